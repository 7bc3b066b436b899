#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace kits {
class ChatHub;
}

// Fills the local messaging hub (the shared one when none is given) with a demo history: groups
// and messages read from a JSON file (see tools/demo/chat/history.json). Attachment paths are
// relative to the file's folder; the hub takes the files in as their senders' uploads. Each
// message goes to its receivers and into its sender's own history, as sent. Each message's
// "minutesAgo" dates it from the first time the history was seeded on this data folder, and its id
// follows from its entry; a message or friend request the hub took in on an earlier launch on this
// data folder is not sent again (the hub's folder keeps what it has not handed over yet and the
// requests not answered yet), so what the parent deleted or answered stays so. Returns the error
// text of a file it cannot use.
std::optional<std::string> seedDemoChat(const std::filesystem::path& file, std::shared_ptr<kits::ChatHub> hub = nullptr);
