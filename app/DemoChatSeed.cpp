#include "app/DemoChatSeed.h"

#include <fstream>
#include <map>

#include "kits/ChatHub.h"
#include "kits/ChatMessage.h"
#include "sys/DurableFile.h"
#include "sys/Json.h"
#include "sys/MainLoop.h"
#include "sys/Sandbox.h"
#include "sys/Text.h"

namespace demo_chat_seed_detail {

kits::ChatMessageBody bodyOf(const sys::Json& item, const std::filesystem::path& folder) {
  const std::string type = item.value("type", "text");
  const std::string path = item.contains("path") ? (folder / item.value("path", "")).string() : std::string();
  if (type == "image") {
    // The hub takes the file in as the sender's upload; the parent's kit fetches its copies.
    auto body = kits::ChatMessageBody::makeImage(path);
    body.width = item.value("width", 0.0);
    body.height = item.value("height", 0.0);
    return body;
  }
  if (type == "voice") {
    return kits::ChatMessageBody::makeVoice(path, item.value("duration", 1));
  }
  if (type == "command") return kits::ChatMessageBody::makeCommand(item.value("action", ""));
  if (type == "location") {
    return kits::ChatMessageBody::makeLocation(item.value("latitude", 0.0), item.value("longitude", 0.0),
                                               item.value("address", ""));
  }
  return kits::ChatMessageBody::makeText(item.value("text", ""));
}

// When the demo's history was first seeded on this data folder, so a later launch dates every
// message as the first did; the first launch records now. Kept beside the app's container: it is
// the demo service's memory, not the app's.
double firstSeedTime(double now) {
  if (!sys::Sandbox::isSetUp()) return now;
  const auto file = sys::Sandbox::root() / "demo-chat" / "seeded.json";
  std::ifstream in(file);
  const sys::Json stored = in ? sys::Json::parse(in, nullptr, false) : sys::Json();
  if (stored.is_object() && stored.contains("seededAt") && stored["seededAt"].is_number()) {
    return stored["seededAt"].get<double>();
  }
  std::error_code ignored;
  std::filesystem::create_directories(file.parent_path(), ignored);
  sys::writeFileAtomically(file, sys::Json{{"seededAt", now}}.dump());
  return now;
}

// A message's id follows from what the history says of it, so every launch delivers the same
// message under the same id (the kit keeps one message per id); a second identical entry gets a
// numbered id of its own.
std::string stableId(const sys::Json& item, std::map<std::string, int>& seen) {
  const std::string digest = sys::md5Hex(item.dump());
  const int repeat = seen[digest]++;
  return "demo-" + digest + (repeat ? "-" + std::to_string(repeat) : std::string());
}

}  // namespace demo_chat_seed_detail

std::optional<std::string> seedDemoChat(const std::filesystem::path& file, std::shared_ptr<kits::ChatHub> hub) {
  std::ifstream in(file);
  if (!in) return "cannot read " + file.string();
  const sys::Json seed = sys::Json::parse(in, nullptr, false);
  if (!seed.is_object()) return file.string() + " is not a JSON object";
  if (!hub) hub = kits::ChatHub::shared();
  for (const auto& account : seed.value("accounts", sys::Json::array())) {
    hub->registerAccount(account.value("username", ""), account.value("password", ""));
  }
  for (const auto& group : seed.value("groups", sys::Json::array())) {
    kits::ChatGroup made;
    made.groupId = group.value("groupId", "");
    made.groupSubject = group.value("groupSubject", "");
    made.owner = group.value("owner", "");
    made.members = group.value("members", std::vector<std::string>{});
    hub->putGroup(made);
  }
  for (const auto& pair : seed.value("friendships", sys::Json::array())) {
    if (pair.is_array() && pair.size() == 2 && pair[0].is_string() && pair[1].is_string())
      hub->seedFriendship(pair[0].get<std::string>(), pair[1].get<std::string>());
  }
  for (const auto& request : seed.value("friendRequests", sys::Json::array())) {
    hub->requestBuddy(request.value("from", ""), request.value("to", ""), request.value("message", ""));
  }
  const auto folder = file.parent_path();
  const double seededAt = demo_chat_seed_detail::firstSeedTime(sys::now());
  std::map<std::string, int> seen;
  for (const auto& item : seed.value("messages", sys::Json::array())) {
    const bool group = item.value("group", false);
    kits::ChatMessage message(item.value("to", ""), demo_chat_seed_detail::bodyOf(item, folder),
                              group ? kits::ChatType::GroupChat : kits::ChatType::Chat);
    message.from = item.value("from", "");
    message.to = item.value("to", "");
    // A group message comes from its sender, or from the group itself (a command) naming its sender.
    if (group) message.groupSenderName = item.value("sender", message.from);
    message.messageId = demo_chat_seed_detail::stableId(item, seen);
    message.timestamp = static_cast<std::int64_t>((seededAt - item.value("minutesAgo", 0.0) * 60) * 1000);
    if (item.contains("ext")) message.setExt(item["ext"]);
    hub->injectMessage(message);
  }
  return std::nullopt;
}
