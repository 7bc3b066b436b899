#include "app/DemoChatSeed.h"

#include <fstream>
#include <map>
#include <set>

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

// What the demo's messaging service remembers of its history on this data folder: when it was
// first seeded (a later launch dates every message as the first did) and the messages and friend
// requests it has already taken in (its own folder keeps those it could not hand over yet, and the
// requests still waiting for an answer, so a later launch sends none of them again: a history the
// parent cleared stays cleared, a request she answered stays answered). Kept beside the app's
// container: it is the service's memory, not the app's.
class SeedMemory {
 public:
  explicit SeedMemory(double now) : seededAt_(now) {
    if (!sys::Sandbox::isSetUp()) return;
    file_ = sys::Sandbox::root() / "demo-chat" / "seeded.json";
    std::ifstream in(file_);
    const sys::Json stored = in ? sys::Json::parse(in, nullptr, false) : sys::Json();
    if (!stored.is_object()) return;
    if (stored.contains("seededAt") && stored["seededAt"].is_number()) seededAt_ = stored["seededAt"].get<double>();
    for (const auto& id : stored.value("sent", sys::Json::array()))
      if (id.is_string()) sent_.insert(id.get<std::string>());
    for (const auto& id : stored.value("requests", sys::Json::array()))
      if (id.is_string()) requests_.insert(id.get<std::string>());
  }
  double seededAt() const { return seededAt_; }
  // False for a message taken in before; true (and remembered) for a new one.
  bool firstTime(const std::string& messageId) { return sent_.insert(messageId).second; }
  // Friend requests, named by their entries: whether one was taken in before, and that it is now.
  bool takenBefore(const sys::Json& request) const { return requests_.count(sys::md5Hex(request.dump())) > 0; }
  void taken(const sys::Json& request) { requests_.insert(sys::md5Hex(request.dump())); }
  void save() const {
    if (file_.empty()) return;
    std::error_code ignored;
    std::filesystem::create_directories(file_.parent_path(), ignored);
    sys::writeFileAtomically(file_, sys::Json{{"seededAt", seededAt_}, {"sent", sent_}, {"requests", requests_}}.dump());
  }

 private:
  std::filesystem::path file_;
  double seededAt_;
  std::set<std::string> sent_;
  std::set<std::string> requests_;
};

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
  const auto folder = file.parent_path();
  demo_chat_seed_detail::SeedMemory memory(sys::now());
  for (const auto& request : seed.value("friendRequests", sys::Json::array())) {
    if (memory.takenBefore(request)) continue;
    if (!hub->requestBuddy(request.value("from", ""), request.value("to", ""), request.value("message", "")))
      memory.taken(request);
  }
  const double seededAt = memory.seededAt();
  std::map<std::string, int> seen;
  for (const auto& item : seed.value("messages", sys::Json::array())) {
    const std::string messageId = demo_chat_seed_detail::stableId(item, seen);
    if (!memory.firstTime(messageId)) continue;
    const bool group = item.value("group", false);
    kits::ChatMessage message(item.value("to", ""), demo_chat_seed_detail::bodyOf(item, folder),
                              group ? kits::ChatType::GroupChat : kits::ChatType::Chat);
    message.from = item.value("from", "");
    message.to = item.value("to", "");
    // A group message comes from its sender, or from the group itself (a command) naming its sender.
    if (group) message.groupSenderName = item.value("sender", message.from);
    message.messageId = messageId;
    message.timestamp = static_cast<std::int64_t>((seededAt - item.value("minutesAgo", 0.0) * 60) * 1000);
    if (item.contains("ext")) message.setExt(item["ext"]);
    // Its sender has it too, as sent: the teacher sees what the parents got from her.
    hub->injectSentMessage(message);
  }
  memory.save();
  return std::nullopt;
}
