#pragma once
#include <filesystem>
#include <optional>
#include <string>

// Fills the local messaging hub with a demo history: groups and messages read from a JSON file
// (see tools/demo/chat/history.json). Attachment paths are relative to the file's folder; each
// message's "minutesAgo" dates it. Returns the error text of a file it cannot use.
std::optional<std::string> seedDemoChat(const std::filesystem::path& file);
