#include "app/DemoChatSeed.h"

#include <fstream>

#include "kits/ChatHub.h"
#include "kits/ChatMessage.h"
#include "sys/Json.h"
#include "sys/MainLoop.h"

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
  const double now = sys::now();
  for (const auto& item : seed.value("messages", sys::Json::array())) {
    const bool group = item.value("group", false);
    kits::ChatMessage message(item.value("to", ""), demo_chat_seed_detail::bodyOf(item, folder),
                              group ? kits::ChatType::GroupChat : kits::ChatType::Chat);
    message.from = item.value("from", "");
    message.to = item.value("to", "");
    // A group message comes from its sender, or from the group itself (a command) naming its sender.
    if (group) message.groupSenderName = item.value("sender", message.from);
    message.timestamp = static_cast<std::int64_t>((now - item.value("minutesAgo", 0.0) * 60) * 1000);
    if (item.contains("ext")) message.setExt(item["ext"]);
    hub->injectMessage(message);
  }
  return std::nullopt;
}
