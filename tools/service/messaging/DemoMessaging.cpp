/*
 * Carries the demo service's accounts, friends, groups and chat history over to an XMPP server.
 * Accounts are registered on the caller's thread through a callback; the rest becomes jobs that
 * one worker thread runs in the order they were posted. Rooms and news of groups go through one
 * long-lived admin session, while friendships and old messages are sent in short sessions opened
 * as the demo accounts themselves. The calls go create, start, then the hooks: create registers
 * the admin account before the thread runs, and start registers the demo accounts, then queues the
 * rooms ahead of the history that is sent into them.
 */
#include "tools/service/messaging/DemoMessaging.h"

#include <openssl/rand.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <deque>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>
#include <utility>

#include "kits/ChatWire.h"
#include "sys/Text.h"
#include "tools/service/DemoText.h"
#include "tools/service/FakeService.h"
#include "tools/service/messaging/XmppSession.h"

namespace fake {

namespace fs = std::filesystem;

namespace {

// The resource the service's sessions as a demo account use: never the app's own, which a second
// login of would knock off.
constexpr const char* kSeedResource = "demo-seed";
// How often, and how far apart, the admin session is tried again while the server is away.
constexpr int kAdminAttempts = 20;
// Twenty attempts have nineteen pauses between them, so a job waits about 9.5 seconds, plus the
// time of the logins, before it gives up.
constexpr auto kAdminPause = std::chrono::milliseconds(500);

// Gives nothing both for a file that cannot be opened and for one that is not valid JSON; parsing
// is told not to throw.
std::optional<sys::Json> readChatFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  auto json = sys::Json::parse(in, nullptr, false);
  if (json.is_discarded()) return std::nullopt;
  return json;
}

// Nothing means the file could not be opened; an empty file gives an empty string.
std::optional<std::string> fileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Turns 16 random bytes into 32 hex digits, the byte 0xa7 giving "a7". The result is empty when no
// random bytes could be had, so a caller must test for that before registering an account with it.
std::string freshSecret() {
  unsigned char bytes[16];
  if (RAND_bytes(bytes, sizeof bytes) != 1) return "";
  static const char* digits = "0123456789abcdef";
  std::string secret;
  for (unsigned char b : bytes) {
    secret += digits[b >> 4];
    secret += digits[b & 15];
  }
  return secret;
}

// Bytes that are not valid UTF-8 are replaced instead of making dump throw, since an exception
// leaving a job would end the whole process.
std::string dumped(const sys::Json& json) { return json.dump(-1, ' ', false, sys::Json::error_handler_t::replace); }

// A message body as the kit's payload carries one: every field a body has, but those of a device.
sys::Json wireBody(const sys::Json& given) {
  sys::Json body = {{"type", 1},          {"text", ""},       {"action", ""},  {"displayName", ""},
                    {"remotePath", ""},   {"thumbnailRemotePath", ""},         {"fileLength", 0},
                    {"compressionQuality", 0.6}, {"width", 0.0}, {"height", 0.0}, {"duration", 0},
                    {"latitude", 0.0},    {"longitude", 0.0}, {"address", ""}};
  // The given values win over the defaults: {"type": 2, "width": 640} ends with width 640 and an
  // empty text.
  for (const auto& [key, value] : given.items()) body[key] = value;
  return body;
}

// A history entry's id, as the app's in-process seeding gives it: what the entry says of the
// message, a second identical entry numbered.
std::string seededId(const sys::Json& item, std::map<std::string, int>& seen) {
  // The same entry has the same id at each start. The first of two identical entries gets "demo-"
  // and the digest, the second the same with "-1" behind it; `seen` must therefore be shared by
  // the whole history.
  const std::string digest = sys::md5Hex(item.dump());
  const int repeat = seen[digest]++;
  return "demo-" + digest + (repeat ? "-" + std::to_string(repeat) : std::string());
}

std::string groupIdOf(const sys::Json& group) { return demo_text::textOf(group, "imGroupId"); }

// The first manager counts as the owner. An id given as the number 12 becomes "12"; a group
// without managers gives the empty string, which makeRoom takes as no owner to set.
std::string ownerOf(const sys::Json& group) {
  if (group.contains("managers") && group["managers"].is_array() && !group["managers"].empty()) {
    const auto& first = group["managers"][0];
    return first.is_string() ? first.get<std::string>() : first.dump();
  }
  return "";
}

}  // namespace

// The thread, its queue and what its jobs do on the messaging server. Other threads reach it
// through post and registerAccount; the methods that open sessions belong to the worker's thread,
// as they use the admin session and the secrets without a lock.
struct DemoMessaging::Worker {
  Options options;
  std::string adminSecret;
  // The demo accounts' secrets, for the sessions that speak as them while the demo is made.
  std::map<std::string, std::string> secrets;
  // Accounts are made one at a time (the service's requests and its start may ask at once).
  std::mutex registering;
  // Uses a lock of its own, so a slow registration does not hold up post or the worker's queue.
  bool registerAccount(const std::string& user, const std::string& secret, std::string* error) {
    std::lock_guard lock(registering);
    return options.registerAccount(user, secret, error);
  }

  // Guards the queue, the two counters and `stopping`; it is not held while a job runs.
  std::mutex mutex;
  // Signalled for a new job, a finished job and the stop. The worker, flush and the pause in
  // adminSession wait on it for different things, hence notify_all throughout.
  std::condition_variable changed;
  std::deque<std::function<void()>> jobs;
  // Jobs posted and jobs run to their end since the start. As jobs run in order, `finished`
  // reaching an earlier value of `queued` means that what was posted up to then is done.
  std::uint64_t queued = 0, finished = 0;
  bool stopping = false;
  std::thread thread;
  // Only the worker's thread touches the admin session.
  std::unique_ptr<XmppSession> admin;

  std::string userJid(const std::string& userId) const { return userId + "@" + options.domain; }
  std::string roomOf(const std::string& groupId) const {
    return groupId + "@" + std::string(kits::wire::kRoomsSubdomain) + "." + options.domain;
  }
  void problem(const std::string& what) const {
    if (options.problem) options.problem(what);
  }

  // Once stopping, a job is dropped and not counted, so flush does not wait for work that will not
  // run.
  void post(std::function<void()> job) {
    std::lock_guard lock(mutex);
    if (stopping) return;
    jobs.push_back(std::move(job));
    ++queued;
    changed.notify_all();
  }

  void run() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return stopping || !jobs.empty(); });
        // Tested before a job is taken: jobs still queued at the stop are left undone.
        if (stopping) break;
        job = std::move(jobs.front());
        jobs.pop_front();
      }
      // Runs without the mutex, so routes can go on posting while it waits for the server. Holding
      // it here would also deadlock, as adminSession locks the same mutex for its pauses.
      job();
      std::lock_guard lock(mutex);
      ++finished;
      changed.notify_all();
    }
    // Ends the admin session on the thread that used it, before stop's join returns.
    admin.reset();
  }

  // The admin session, logged in again when the server closed it (a restart): it is tried for a
  // while before what it was to do is given up. Null when the server does not let it in.
  XmppSession* adminSession() {
    if (!admin) admin = std::make_unique<XmppSession>();
    // Being open is not enough: a session that fails its sync is opened again below, so a job does
    // not start on a dead connection.
    if (admin->isOpen() && admin->sync()) return admin.get();
    std::string error;
    for (int attempt = 0; attempt < kAdminAttempts; ++attempt) {
      if (attempt > 0) {
        std::unique_lock lock(mutex);
        // New jobs wake this wait too but do not shorten it, as the condition looks at `stopping`
        // alone. A stop ends it at once, and nothing is reported then.
        if (changed.wait_for(lock, kAdminPause, [&] { return stopping; })) return nullptr;
      }
      if (admin->open(userJid(kits::wire::kServiceLocalpart) + "/service", adminSecret, options.host, options.port,
                      &error))
        return admin.get();
    }
    // Reported once, after the last attempt, and not for each failed login.
    problem(error);
    return nullptr;
  }

  // Runs `speak` in a session of the demo account `userId`; false when it has no secret or the
  // server does not let it in.
  bool as(const std::string& userId, const std::function<void(XmppSession&)>& speak) {
    auto secret = secrets.find(userId);
    if (secret == secrets.end()) {
      problem("the demo gives " + userId + " no messaging secret");
      return false;
    }
    XmppSession session;
    std::string error;
    if (!session.open(userJid(userId) + "/" + kSeedResource, secret->second, options.host, options.port, &error)) {
      problem(error);
      return false;
    }
    speak(session);
    // What `speak` sends often has no answer to wait for, so the sync stands between the last
    // stanza and the close.
    session.sync();
    session.close();
    // True says that the session was opened, not that `speak` got what it wanted; it reports its
    // own failures.
    return true;
  }

  // Enters a room as `nick`; false when the room refuses.
  static bool enter(XmppSession& session, const std::string& room, const std::string& nick) {
    const std::string occupant = room + "/" + nick;
    // Asks the room for none of its earlier messages, so a wait for a message after entering does
    // not have to read through the backlog.
    session.send("<presence to='" + XmppSession::escaped(occupant) +
                 "'><x xmlns='http://jabber.org/protocol/muc'><history maxstanzas='0'/></x></presence>");
    // The room answers from the occupant's own address, be it with the presence or with an error.
    // Matching the full address passes over the presences of the others in the room.
    auto answer = session.waitFor([&](const XmppSession::Stanza& s) { return s.name == "presence" && s.from == occupant; });
    return answer && answer->type != "error";
  }
  static void leave(XmppSession& session, const std::string& room, const std::string& nick) {
    session.send("<presence type='unavailable' to='" + XmppSession::escaped(room + "/" + nick) + "'/>");
  }

  // Tells a refusal from silence in the report: an answer of another type than "result" was
  // refused, an empty one did not come.
  bool check(const std::optional<XmppSession::Stanza>& answer, const std::string& what) const {
    if (answer && answer->type == "result") return true;
    problem(what + (answer ? " was refused" : " got no answer"));
    return false;
  }

  // The room's configuration: members-only, persistent, archived, its members' real addresses
  // seen by all, its name the group's.
  bool configure(XmppSession& session, const std::string& room, const std::string& name) {
    auto field = [](const char* var, const std::string& value) {
      return std::string("<field var='") + var + "'><value>" + XmppSession::escaped(value) + "</value></field>";
    };
    // The id ties the server's answer to this request; ask is given the same one to wait for.
    const std::string id = session.newId();
    // By the MUC protocol a newly made room stays locked to others until its owner submits this
    // form, so it has to come before members can enter.
    const std::string form =
        "<iq type='set' id='" + id + "' to='" + XmppSession::escaped(room) +
        "'><query xmlns='http://jabber.org/protocol/muc#owner'><x xmlns='jabber:x:data' type='submit'>" +
        field("FORM_TYPE", "http://jabber.org/protocol/muc#roomconfig") + field("muc#roomconfig_roomname", name) +
        field("muc#roomconfig_persistentroom", "1") + field("muc#roomconfig_membersonly", "1") +
        field("muc#roomconfig_publicroom", "0") + field("muc#roomconfig_whois", "anyone") +
        field("muc#roomconfig_enablearchiving", "1") + "</x></query></iq>";
    return check(session.ask(form, id), "the configuration of " + room);
  }

  // Sets the affiliation of each of `users` in the room ("owner", "member" or "none"), one request
  // each (the server takes the first item of a request only).
  bool affiliate(XmppSession& session, const std::string& room, const std::vector<std::string>& users,
                 const std::string& affiliation) {
    bool all = true;
    for (const auto& user : users) {
      const std::string id = session.newId();
      // The request stands left of the &&, so it is sent even when an earlier user failed. With
      // the operands swapped, one refusal would leave the remaining users without their
      // affiliation. An empty list counts as success.
      all = check(session.ask("<iq type='set' id='" + id + "' to='" + XmppSession::escaped(room) +
                                  "'><query xmlns='http://jabber.org/protocol/muc#admin'><item affiliation='" +
                                  affiliation + "' jid='" + XmppSession::escaped(userJid(user)) + "'/></query></iq>",
                              id),
                  "the affiliation of " + user + " in " + room) &&
            all;
    }
    return all;
  }

  // Makes the room (or finds it made) and gives it the group's name, as its name and its subject.
  bool nameRoom(XmppSession& session, const std::string& room, const std::string& name) {
    const std::string nick = kits::wire::kServiceLocalpart;
    if (!enter(session, room, nick)) {
      problem("the room " + room + " could not be entered");
      return false;
    }
    const bool named = configure(session, room, name);
    // Sent between entering and leaving, since a subject is taken from an occupant of the room. No
    // answer is awaited, so the returned value speaks of the configuration alone.
    session.send("<message type='groupchat' to='" + XmppSession::escaped(room) + "'><subject>" +
                 XmppSession::escaped(name) + "</subject></message>");
    leave(session, room, nick);
    return named;
  }

  // Makes the group's room with its manager its owner and `members` its members.
  bool makeRoom(const sys::Json& group, const std::vector<std::string>& members) {
    XmppSession* session = adminSession();
    const std::string room = roomOf(groupIdOf(group));
    // The room must exist before affiliations can be set in it, so a failure here ends the work on
    // the group.
    if (!session || !nameRoom(*session, room, demo_text::textOf(group, "groupName"))) return false;
    const std::string owner = ownerOf(group);
    // The owner is left out of the members: with owner 7 and members 7, 8 and 9, just 8 and 9 are
    // made members. A later "member" for 7 would take the ownership away again.
    std::vector<std::string> others;
    for (const auto& member : members)
      if (member != owner) others.push_back(member);
    const bool owned = owner.empty() || affiliate(*session, room, {owner}, "owner");
    // The members are set even when the owner was refused; the result is true only if both went
    // through.
    return affiliate(*session, room, others, "member") && owned;
  }

  // One member's affiliation in the group's room.
  bool affiliate(const sys::Json& group, const std::string& userId, const std::string& affiliation) {
    XmppSession* session = adminSession();
    return session && affiliate(*session, roomOf(groupIdOf(group)), {userId}, affiliation);
  }

  // Tells `userId` of a change of their groups: a stored message from the service.
  void tell(const std::string& userId, const sys::Json& news, const std::string& text, const std::string& invitedTo) {
    // The body is the text a plain chat client shows, the payload element the same news as JSON
    // for the app. `invitedTo` names a room to add an invitation to, or is empty for news without
    // one.
    XmppSession* session = adminSession();
    if (!session) return;
    std::string xml = "<message type='chat' to='" + XmppSession::escaped(userJid(userId)) + "' id='" +
                      session->newId() + "'><body>" + XmppSession::escaped(text) + "</body>";
    if (!invitedTo.empty()) xml += "<x xmlns='jabber:x:conference' jid='" + XmppSession::escaped(invitedTo) + "'/>";
    // The JSON is dumped first and then escaped as XML text, so quotes and angle brackets in a
    // group's name do not break the stanza.
    xml += std::string("<") + kits::wire::kPayloadElement + " xmlns='" + kits::wire::kPayloadNamespace + "'>" +
           XmppSession::escaped(dumped({{"group", news}})) + "</" + kits::wire::kPayloadElement + ">" +
           "<store xmlns='urn:xmpp:hints'/></message>";
    session->send(xml);
  }
  // Call it once the affiliation is set: the invitation points at a members-only room, which would
  // refuse someone not yet a member.
  void tellJoined(const sys::Json& group, const std::string& userId) {
    const std::string name = demo_text::textOf(group, "groupName");
    tell(userId,
         {{"op", kits::wire::kGroupOpJoined}, {"groupId", groupIdOf(group)}, {"subject", name}, {"owner", ownerOf(group)}},
         "你已加入群“" + name + "”", roomOf(groupIdOf(group)));
  }
  // Sends no invitation, as there is no room left for this user to enter; `reason` tells a removal
  // from the end of the group.
  void tellLeft(const sys::Json& group, const std::string& userId, const char* reason) {
    tell(userId, {{"op", kits::wire::kGroupOpLeft}, {"groupId", groupIdOf(group)}, {"reason", reason}},
         "你已不在群“" + demo_text::textOf(group, "groupName") + "”中", "");
  }
  // Syncs a session that is already open and does not log in, so a flush while the server is away
  // does not go through the attempts of adminSession.
  void settle() {
    if (admin && admin->isOpen()) admin->sync();
  }

  // --- The demo as it starts ---

  void makeGroups(const sys::Json& groups) {
    for (const auto& group : groups) {
      // The room's address is built from this id, so a group without one has no room to make.
      if (groupIdOf(group).empty()) continue;
      const std::vector<std::string> members = group.value("members", std::vector<std::string>{});
      // When the room could not be made in full, its members are not told of it, and the next
      // group is tried.
      if (!makeRoom(group, members)) continue;
      // The news goes to demo accounts start has registered; other members get their place in the
      // room without it.
      for (const auto& member : members)
        if (secrets.count(member)) tellJoined(group, member);
    }
    settle();
  }

  // Builds a subscription in both directions: `a` asks, `b` grants it and asks back, then `a`
  // grants that.
  void makeFriends(const std::string& a, const std::string& b) {
    auto presence = [&](const std::string& to, const char* type) {
      return "<presence to='" + XmppSession::escaped(userJid(to)) + "' type='" + type + "'/>";
    };
    XmppSession first;
    std::string error;
    // The count test comes first, so secrets[a] finds an entry and does not add an empty one. When
    // it fails no login was tried and `error` is still empty, which is how the report below tells
    // the two cases apart.
    if (!secrets.count(a) ||
        !first.open(userJid(a) + "/" + kSeedResource, secrets[a], options.host, options.port, &error)) {
      problem(error.empty() ? "the demo gives " + a + " no messaging secret" : error);
      return;
    }
    first.send(presence(b, "subscribe"));
    // Puts the request of `a` ahead of the session of `b`, whose grant answers it.
    first.sync();
    as(b, [&](XmppSession& second) {
      second.send(presence(a, "subscribed"));
      second.send(presence(a, "subscribe"));
    });
    first.send(presence(b, "subscribed"));
    first.sync();
    first.close();
  }

  // Sends one half of what makeFriends does: nobody answers, so the request stays open for `to`.
  // Its id is a digest of the entry and so the same at each start.
  void requestFriend(const sys::Json& request) {
    const std::string to = demo_text::textOf(request, "to");
    const std::string requestId = "demo-" + sys::md5Hex(request.dump());
    as(demo_text::textOf(request, "from"), [&](XmppSession& session) {
      session.send("<presence to='" + XmppSession::escaped(userJid(to)) + "' type='subscribe'><status>" +
                   XmppSession::escaped(demo_text::textOf(request, "message")) + "</status><" +
                   kits::wire::kPayloadElement + " xmlns='" + kits::wire::kPayloadNamespace + "'>" +
                   XmppSession::escaped(dumped({{"requestId", requestId}})) + "</" + kits::wire::kPayloadElement +
                   "></presence>");
    });
  }

  // The body of a history entry as the payload carries it; its attachment served by the service.
  sys::Json bodyOf(const sys::Json& item) {
    const std::string type = item.value("type", "text");
    auto attachment = [&](sys::Json body) {
      // Folders in the entry's path are dropped: "media/cat.png" is looked for as cat.png directly
      // in the chat folder.
      const std::string name = fs::path(item.value("path", "")).filename().string();
      const auto bytes = fileBytes(options.chatFolder / name);
      if (name.empty() || !bytes || !options.service) {
        problem("the demo's file " + name + " cannot be served");
        // The message is still sent, with its attachment fields at their defaults, so one missing
        // file does not leave a gap in the conversation.
        return wireBody(body);
      }
      const std::string path = "/demo-chat/" + name;
      options.service->serveFile(path, *bytes);
      body["displayName"] = name;
      body["remotePath"] = options.service->url() + path;
      body["fileLength"] = static_cast<std::int64_t>(bytes->size());
      return wireBody(body);
    };
    if (type == "image") {
      // The type numbers here and below are the ones plainText switches on; a new kind needs an
      // entry in both.
      sys::Json body = attachment({{"type", 2}, {"width", item.value("width", 0.0)}, {"height", item.value("height", 0.0)}});
      // A picture this small is its own thumbnail.
      body["thumbnailRemotePath"] = body["remotePath"];
      return body;
    }
    if (type == "voice") return attachment({{"type", 5}, {"duration", item.value("duration", 1)}});
    if (type == "command") return wireBody({{"type", 7}, {"action", item.value("action", "")}});
    if (type == "location")
      return wireBody({{"type", 4}, {"latitude", item.value("latitude", 0.0)}, {"longitude", item.value("longitude", 0.0)},
                       {"address", item.value("address", "")}});
    // An entry of an unknown type ends here too and is sent as text, empty if it has none.
    return wireBody({{"type", 1}, {"text", item.value("text", "")}});
  }

  // The line a client sees that reads the body alone: the text itself, a command's action, or a
  // label in brackets for the kinds without words.
  static std::string plainText(const sys::Json& body) {
    switch (body.value("type", 1)) {
      case 1: return body.value("text", "");
      case 2: return "[图片]";
      case 4: return "[位置]";
      case 5: return "[语音]";
      case 7: return body.value("action", "");
      default: return "[消息]";
    }
  }

  void seedMessage(const sys::Json& item, const std::string& id, double seededAt) {
    const bool group = item.value("group", false);
    // In a group "sender" names who speaks, with "from" as the fallback; in a chat of two it is
    // "from".
    const std::string sender = group ? item.value("sender", item.value("from", "")) : item.value("from", "");
    const std::string to = item.value("to", "");
    const sys::Json body = bodyOf(item);
    // The message is sent now, so its past time travels in the payload, in milliseconds. With
    // seededAt 1000000 and minutesAgo 5, the time is (1000000 - 300) * 1000 = 999700000.
    const sys::Json payload = {
        {"id", id},
        {"time", static_cast<std::int64_t>((seededAt - item.value("minutesAgo", 0.0) * 60) * 1000)},
        {"chatType", group ? 1 : 0},
        {"bodies", sys::Json::array({body})},
        {"ext", item.value("ext", sys::Json::object())}};
    const std::string target = group ? roomOf(to) : userJid(to);
    // The same id stands on the message, in its origin-id and in the payload; the wait for the
    // room's copy below goes by the one on the message.
    const std::string xml = "<message type='" + std::string(group ? "groupchat" : "chat") + "' to='" +
                            XmppSession::escaped(target) + "' id='" + XmppSession::escaped(id) + "'><body>" +
                            XmppSession::escaped(plainText(body)) + "</body><origin-id xmlns='urn:xmpp:sid:0' id='" +
                            XmppSession::escaped(id) + "'/><" + kits::wire::kPayloadElement + " xmlns='" +
                            kits::wire::kPayloadNamespace + "'>" + XmppSession::escaped(dumped(payload)) + "</" +
                            kits::wire::kPayloadElement + "><store xmlns='urn:xmpp:hints'/></message>";
    as(sender, [&](XmppSession& session) {
      if (!group) {
        session.send(xml);
        return;
      }
      // The rooms are members-only, so this works only after makeGroups has given the sender a
      // place there.
      if (!enter(session, target, sender)) {
        problem(sender + " cannot enter " + target);
        return;
      }
      session.send(xml);
      // The room has it once it hands it back.
      if (!session.waitFor([&](const XmppSession::Stanza& s) { return s.name == "message" && s.id == id; }))
        problem("the room " + target + " did not take " + id);
      // Comes after the wait above, so the sender is still an occupant when the room handles the
      // message.
      leave(session, target, sender);
    });
  }

  // Runs on the worker's thread and finishes each message's session before the next, so messages
  // reach the server in the order the history lists them.
  void seed(const sys::Json& history, double seededAt) {
    for (const auto& pair : history.value("friendships", sys::Json::array()))
      if (pair.is_array() && pair.size() == 2 && pair[0].is_string() && pair[1].is_string())
        makeFriends(pair[0].get<std::string>(), pair[1].get<std::string>());
    for (const auto& request : history.value("friendRequests", sys::Json::array())) requestFriend(request);
    // Lives across the whole loop so that identical entries far apart still get different ids.
    std::map<std::string, int> seen;
    for (const auto& item : history.value("messages", sys::Json::array()))
      seedMessage(item, seededId(item, seen), seededAt);
  }
};

DemoMessaging::DemoMessaging(std::unique_ptr<Worker> worker) : worker_(std::move(worker)) {}

// The thread works on the Worker through a plain pointer, so it must be joined before worker_ is
// destroyed.
DemoMessaging::~DemoMessaging() { stop(); }

// Registration in create and the login in adminSession must use the same name; both take it from
// this constant.
std::string DemoMessaging::adminUser() { return kits::wire::kServiceLocalpart; }

std::shared_ptr<DemoMessaging> DemoMessaging::create(Options options, std::string* error) {
  auto worker = std::make_unique<Worker>();
  worker->options = std::move(options);
  worker->adminSecret = freshSecret();
  // An empty secret means the random source failed; without the callback no account could be made
  // at all. Both end here, before a thread exists.
  if (worker->adminSecret.empty() || !worker->options.registerAccount) {
    if (error) *error = "no secret for the service's messaging account";
    return nullptr;
  }
  // Done before the thread starts, as the first job may need to log in with this account.
  if (!worker->registerAccount(adminUser(), worker->adminSecret, error)) return nullptr;
  // Taken before the owning pointer is moved away; the move leaves the Worker itself where it is,
  // so this pointer stays good for the thread.
  Worker* running = worker.get();
  auto messaging = std::make_shared<DemoMessaging>(std::move(worker));
  running->thread = std::thread([running] { running->run(); });
  return messaging;
}

// Registers the demo accounts before it returns and leaves rooms and history to the worker. True
// means the work is queued, not that the server has it; flush waits for that.
bool DemoMessaging::start(const sys::Json& groups, std::string* error) {
  Worker& w = *worker_;
  // Without a chat folder this stays an empty object: the rooms are still made, and seed finds
  // nothing to send.
  sys::Json history = sys::Json::object();
  if (!w.options.chatFolder.empty()) {
    const auto accounts = readChatFile(w.options.chatFolder / "accounts.json");
    const auto read = readChatFile(w.options.chatFolder / "history.json");
    if (!accounts || !read || !accounts->is_array() || !read->is_object()) {
      if (error) *error = "the demo's chat files in " + w.options.chatFolder.string() + " cannot be read";
      return false;
    }
    history = *read;
    // The accounts file comes first, so its password wins when the history names the same user.
    // Asking the history for a missing "accounts" adds a null, which the array test below skips.
    for (const sys::Json* list : {&*accounts, static_cast<const sys::Json*>(&history["accounts"])}) {
      if (!list->is_array()) continue;
      for (const auto& account : *list) {
        const std::string user = account.value("username", "");
        const std::string secret = account.value("password", "");
        if (user.empty() || secret.empty() || w.secrets.count(user)) continue;
        // One refused account ends the start before a job is posted, so no half-made demo is
        // queued.
        if (!w.registerAccount(user, secret, error)) return false;
        // Written before the jobs are posted below; the worker reads this map without a lock, so
        // it must not change once they are.
        w.secrets[user] = secret;
      }
    }
  }
  // The moment "minutesAgo" counts back from: the given one, which keeps the times the same from
  // run to run, or else now.
  const double seededAt = w.options.seededAt > 0 ? w.options.seededAt : static_cast<double>(std::time(nullptr));
  // Queued ahead of the history, since group messages need the rooms and their members. Both jobs
  // hold copies of their data, as they run after this call has returned.
  w.post([&w, groups] { w.makeGroups(groups); });
  w.post([&w, history, seededAt] { w.seed(history, seededAt); });
  return true;
}

void DemoMessaging::flush() {
  Worker& w = *worker_;
  // Goes to the end of the queue and is counted like other jobs: if 5 were posted before, `until`
  // is at least 6, and the wait ends once this sync has run.
  w.post([&w] { w.settle(); });
  std::unique_lock lock(w.mutex);
  const std::uint64_t until = w.queued;
  // A stop ends the wait as well, with jobs possibly left undone. Calling flush from a job would
  // hang, since the worker would wait for a job that it alone can run.
  w.changed.wait(lock, [&] { return w.stopping || w.finished >= until; });
}

// Lets the job in hand come to its end, drops the queued ones and waits for the thread. It may be
// called again, as the destructor does: the thread is then no longer joinable.
void DemoMessaging::stop() {
  Worker& w = *worker_;
  {
    std::lock_guard lock(w.mutex);
    w.stopping = true;
    w.changed.notify_all();
  }
  if (w.thread.joinable()) w.thread.join();
}

// Works on the caller's thread and not as a job, because the record must hold its secret before
// the service answers with it.
void DemoMessaging::accountMade(sys::Json& record) {
  const std::string userId = demo_text::textOf(record, "userId");
  const std::string secret = freshSecret();
  std::string error;
  if (userId.empty() || secret.empty() || !worker_->registerAccount(userId, secret, &error)) {
    worker_->problem("no messaging account for " + userId + (error.empty() ? "" : ": " + error));
    return;
  }
  // Written only after the server took the account. The secret is not added to `secrets`, which
  // the worker reads without a lock.
  record["imPassword"] = secret;
  record["isImUser"] = "1";
}

// The job holds its own copy of the group, since the caller's reference may be gone when it runs;
// the hooks below do likewise.
void DemoMessaging::groupMade(const sys::Json& group) {
  worker_->post([&w = *worker_, group] {
    const std::string owner = ownerOf(group);
    if (w.makeRoom(group, {owner})) w.tellJoined(group, owner);
    w.settle();
  });
}

void DemoMessaging::memberJoined(const sys::Json& group, const std::string& userId) {
  worker_->post([&w = *worker_, group, userId] {
    // The place in the room comes first and the news only if it was given, so the app is not
    // invited to a room that would refuse it.
    if (w.affiliate(group, userId, "member")) w.tellJoined(group, userId);
    w.settle();
  });
}

// Takes the affiliation back with "none", which in a members-only room also shuts the user out;
// the news follows only if the server took it.
void DemoMessaging::memberLeft(const sys::Json& group, const std::string& userId, bool) {
  worker_->post([&w = *worker_, group, userId] {
    // The news has no word for leaving by oneself: the member is out of the group either way.
    if (w.affiliate(group, userId, "none")) w.tellLeft(group, userId, kits::wire::kLeftRemoved);
    w.settle();
  });
}

// Reuses nameRoom, which enters the existing room and submits its whole configuration again with
// the new name. If that fails, no member hears of the change.
void DemoMessaging::groupRenamed(const sys::Json& group, const std::vector<std::string>& members) {
  worker_->post([&w = *worker_, group, members] {
    XmppSession* session = w.adminSession();
    const std::string name = demo_text::textOf(group, "groupName");
    if (!session || !w.nameRoom(*session, w.roomOf(groupIdOf(group)), name)) return;
    for (const auto& member : members)
      w.tell(member, {{"op", kits::wire::kGroupOpUpdated}, {"groupId", groupIdOf(group)}, {"subject", name}},
             "群名称已改为“" + name + "”", "");
    w.settle();
  });
}

void DemoMessaging::groupDissolved(const sys::Json& group, const std::vector<std::string>& members) {
  worker_->post([&w = *worker_, group, members] {
    XmppSession* session = w.adminSession();
    if (!session) return;
    const std::string room = w.roomOf(groupIdOf(group));
    const std::string id = session->newId();
    // The result is not looked at beyond the report: the members are told in either case, since
    // the service's own group is gone.
    w.check(session->ask("<iq type='set' id='" + id + "' to='" + XmppSession::escaped(room) +
                             "'><query xmlns='http://jabber.org/protocol/muc#owner'><destroy/></query></iq>",
                         id),
            "the end of " + room);
    // Sent as direct messages to the users and not through the room, so the news does not depend
    // on the room still being there.
    for (const auto& member : members) w.tellLeft(group, member, kits::wire::kLeftDissolved);
    w.settle();
  });
}

}  // namespace fake
