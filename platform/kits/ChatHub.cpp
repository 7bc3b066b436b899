/*
 * Plays the messaging service inside the process: it checks logins, routes messages between
 * signed-in clients, and keeps messages and friend requests that wait for someone. A send goes
 * through submit, perhaps rests in the held list until settleSend, and reaches deliver and
 * deliverTo, which hand it to the receiver's clients or to the offline list. State changes happen
 * under mutex_; clients are called and the offline list is written after it is released, so a
 * client may call back into the hub. Attachments are stored in the hub's folder and named to
 * receivers by a remote path.
 */
#include "kits/ChatHub.h"

#include <QImageReader>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <set>
#include <utility>

#include "kits/ChatAttachmentFiles.h"
#include "kits/ChatClient.h"
#include "kits/ChatDelegate.h"
#include "kits/KitIds.h"
#include "kits/LocalChatClient.h"
#include "sys/DurableFile.h"
#include "sys/Json.h"
#include "sys/Sandbox.h"

namespace kits {

namespace fs = std::filesystem;

namespace {

// Waiting messages on disk carry paths that begin with this, and fileForRemotePath refuses other
// beginnings. Changing it would cut those messages off from their attachments.
constexpr const char* kRemotePrefix = "loopback://files/";
constexpr const char* kOfflineFile = "offline.json";

}  // namespace

// Kept out of an anonymous namespace: ChatHub::State holds them.
namespace chat_hub_detail {

// The password itself is not kept: `digest` is the SHA-256 of the salt followed by the password,
// and login repeats that sum to compare.
struct Account {
  std::string salt;
  std::string digest;
  std::string deviceToken;
};

struct Session {
  std::weak_ptr<LocalChatClient> client;
  // Used only to compare identity, never followed. It still matches after the weak reference can
  // no longer be locked, which lets logoff find the entry of a client that is going away.
  const LocalChatClient* key = nullptr;
  std::string username;
};

// The keys and the numeric enum values are the format of the offline file. messageFromJson must
// read the same names, and renumbering an enum would change the meaning of messages already on
// disk.
sys::Json messageToJson(const ChatMessage& message) {
  sys::Json bodies = sys::Json::array();
  for (const auto& body : message.messageBodies) bodies.push_back(body.toJson());
  return sys::Json{{"messageId", message.messageId},
                   {"conversationChatter", message.conversationChatter},
                   {"from", message.from},
                   {"to", message.to},
                   {"groupSenderName", message.groupSenderName},
                   {"messageType", static_cast<int>(message.messageType)},
                   {"timestamp", message.timestamp},
                   {"deliveryState", static_cast<int>(message.deliveryState)},
                   {"isRead", message.isRead},
                   {"isReadAcked", message.isReadAcked},
                   {"isEncrypted", message.isEncrypted},
                   {"isOutgoing", message.isOutgoing},
                   {"bodies", bodies},
                   {"ext", message.ext()}};
}

std::optional<ChatMessage> messageFromJson(const sys::Json& json) {
  // The id is the one required field, since duplicates and releases are matched by it. Other
  // absent fields take the defaults below.
  if (!json.is_object() || !json.contains("messageId") || !json["messageId"].is_string()) return std::nullopt;
  try {
    ChatMessage message;
    message.messageId = json.value("messageId", std::string());
    message.conversationChatter = json.value("conversationChatter", std::string());
    message.from = json.value("from", std::string());
    message.to = json.value("to", std::string());
    message.groupSenderName = json.value("groupSenderName", std::string());
    // Only 1 reads as a group chat; other numbers fall back to a one-to-one chat.
    message.messageType = json.value("messageType", 0) == 1 ? ChatType::GroupChat : ChatType::Chat;
    message.timestamp = json.value("timestamp", std::int64_t{0});
    // The clamp keeps a stray number within 0 to 3 before the cast: 7 becomes 3, -1 becomes 0, and
    // an absent field becomes 2.
    message.deliveryState = static_cast<DeliveryState>(std::clamp(json.value("deliveryState", 2), 0, 3));
    message.isRead = json.value("isRead", false);
    message.isReadAcked = json.value("isReadAcked", false);
    message.isEncrypted = json.value("isEncrypted", false);
    message.isOutgoing = json.value("isOutgoing", false);
    if (json.contains("bodies") && json["bodies"].is_array()) {
      for (const auto& body : json["bodies"]) message.messageBodies.push_back(ChatMessageBody::fromJson(body));
    }
    if (json.contains("ext") && json["ext"].is_object()) message.setExt(json["ext"]);
    return message;
  } catch (const sys::Json::exception&) {
    return std::nullopt;  // a field of the wrong kind: the entry is dropped, the rest kept
  }
}

// Where the hub keeps its files when no folder is configured: the sandbox's caches.
fs::path folderOrDefault(const fs::path& configured) {
  return configured.empty() ? sys::Sandbox::caches() / "IMHub" : configured;
}

// A name of the form the hub gives a stored attachment: 32 lower-case hex digits, then nothing or
// a short extension of letters and digits. Nothing else in its folder (the list of waiting
// messages among them) is ever served.
bool isStoredFileName(const std::string& name) {
  // Must equal the length of the ids that storeFile and storeMade put in front of the extension.
  // "offline.json" has 12 characters and already fails the length test.
  constexpr std::size_t kIdLength = 32;
  if (name.size() < kIdLength) return false;
  for (std::size_t i = 0; i < kIdLength; ++i) {
    const char c = name[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  const std::string extension = name.substr(kIdLength);
  // The extension passes only when safeExtension hands it back unchanged. The "x" gives it a stem,
  // so for ".jpg" the call sees "x.jpg".
  return extension.empty() || safeExtension("x" + extension) == extension;
}

// The message of that id among `messages`, or their end.
std::vector<ChatMessage>::const_iterator findMessage(const std::vector<ChatMessage>& messages, const std::string& id) {
  return std::find_if(messages.begin(), messages.end(), [&](const ChatMessage& m) { return m.messageId == id; });
}

// Adds `message` unless one of its id is there already; whether it was added.
bool addOnce(std::vector<ChatMessage>& messages, ChatMessage message) {
  // The first copy wins: a second message with the same id is dropped even if its content differs.
  if (findMessage(messages, message.messageId) != messages.end()) return false;
  messages.push_back(std::move(message));
  return true;
}

// A waiting request as the hub's folder keeps it. A list written before requests had ids kept the
// words alone: such a request is named by what it is, so every later login hands it in under one id.
std::optional<BuddyRequest> buddyRequestFromJson(const std::string& receiver, const std::string& requester,
                                                 const sys::Json& kept) {
  if (kept.is_string()) {
    const std::string message = kept.get<std::string>();
    // The id depends on nothing but the three texts, so reading the same old entry twice gives the
    // same id. Hashing a JSON array keeps the borders between them: "ab","c" and "a","bc" give
    // different input. The first 32 digits are kept.
    return BuddyRequest{message, sha256Hex(sys::Json::array({receiver, requester, message}).dump()).substr(0, 32)};
  }
  if (!kept.is_object()) return std::nullopt;
  // An entry in object form needs both texts and a non-empty id; without them the one request is
  // skipped and the others are still read.
  const auto message = kept.find("message");
  const auto id = kept.find("requestId");
  if (message == kept.end() || !message->is_string() || id == kept.end() || !id->is_string() || id->empty())
    return std::nullopt;
  return BuddyRequest{message->get<std::string>(), id->get<std::string>()};
}

}  // namespace chat_hub_detail

using chat_hub_detail::Account;
using chat_hub_detail::Session;

// The complete text of the offline file at one moment, built under mutex_ and written later
// without it. `number` tells which of two snapshots is newer when their writes change places.
struct ChatHub::OfflineSnapshot {
  std::uint64_t number = 0;
  fs::path file;
  std::string content;
};

// A send waiting for settleSend. The sender is held weakly, so a waiting message does not keep a
// client alive; its name and pointer are copied because deliver needs them even when the client is
// gone.
struct ChatHub::Held {
  std::weak_ptr<LocalChatClient> sender;
  const LocalChatClient* senderKey = nullptr;
  std::string senderName;
  ChatMessage message;
};

// After construction mutex_ guards these fields, apart from offlineFile and offlineWritten, which
// belong to fileMutex_. offlineLocked takes fileMutex_ while holding mutex_, so code that needs
// both must take them in that order or risk a deadlock.
struct ChatHub::State {
  fs::path folder;
  std::map<std::string, Account> accounts;
  std::vector<Session> sessions;
  bool reachable = true;
  SendPolicy policy = SendPolicy::Deliver;
  sys::Error failure;
  std::vector<Held> held;
  std::map<std::string, std::vector<ChatMessage>> offline;
  // Stays false while there is no folder to read from. Until then `offline` and `requests` may
  // already hold new entries, which offlineLocked merges with the kept ones later.
  bool offlineRead = false;
  std::uint64_t offlineTaken = 0;  // lists taken for writing
  // Under fileMutex_: the file (one object, so a save keeps the content before it as the file's
  // backup) and the newest list written to it.
  std::unique_ptr<sys::DurableFile> offlineFile;
  std::uint64_t offlineWritten = 0;
  std::map<std::string, ChatGroup> groups;
  std::map<std::string, std::set<std::string>> buddies;
  std::map<std::string, std::map<std::string, BuddyRequest>> requests;  // receiver -> requester -> request
  // Remote path to stored file, for this run only. It is not written to disk; after a relaunch
  // fileForRemotePath looks in the folder instead.
  std::map<std::string, fs::path> files;
};

std::shared_ptr<ChatHub> ChatHub::create(fs::path fileFolder) {
  return std::shared_ptr<ChatHub>(new ChatHub(std::move(fileFolder)));
}

std::shared_ptr<ChatHub> ChatHub::shared() {
  // A function's static is set up once, even when several threads make the first call together.
  static const std::shared_ptr<ChatHub> hub = create();
  return hub;
}

ChatHub::ChatHub(fs::path fileFolder) : d_(std::make_unique<State>()) { d_->folder = std::move(fileFolder); }
ChatHub::~ChatHub() = default;

// --- Accounts ---

void ChatHub::registerAccount(const std::string& username, const std::string& password) {
  std::lock_guard lock(mutex_);
  // Registering a known name again replaces the salt and digest, so the old password stops
  // working, but the bound device token stays.
  Account& account = d_->accounts[username];
  account.salt = randomId();
  account.digest = sha256Hex(account.salt + password);
}

bool ChatHub::hasAccount(const std::string& username) const {
  std::lock_guard lock(mutex_);
  return d_->accounts.count(username) > 0;
}

void ChatHub::setServerReachable(bool reachable) {
  std::lock_guard lock(mutex_);
  d_->reachable = reachable;
}

std::string ChatHub::deviceTokenOf(const std::string& username) const {
  std::lock_guard lock(mutex_);
  auto it = d_->accounts.find(username);
  return it == d_->accounts.end() ? "" : it->second.deviceToken;
}

std::optional<sys::Error> ChatHub::login(const ClientPtr& client, const std::string& username,
                                         const std::string& password, const std::string& deviceToken) {
  std::lock_guard lock(mutex_);
  // The order decides which error the caller sees: an unreachable server hides an unknown user,
  // and an unknown user comes before a wrong password.
  if (!d_->reachable) return chatError(chat_error::kServerNotReachable, "无法连接聊天服务器");
  auto it = d_->accounts.find(username);
  if (it == d_->accounts.end()) return chatError(chat_error::kUserNotFound, "该用户不存在");
  if (sha256Hex(it->second.salt + password) != it->second.digest) {
    return chatError(chat_error::kAuthenticationFailed, "用户名或密码错误");
  }
  // An empty token means the client has none yet, so the one bound earlier is kept.
  if (!deviceToken.empty()) it->second.deviceToken = deviceToken;
  // Clients that vanished without logging off are cleared out here. Sessions of the same user on
  // other clients stay, so one account can be signed in several times.
  std::erase_if(d_->sessions, [](const Session& s) { return s.client.expired(); });
  d_->sessions.push_back(Session{client, client.get(), username});
  return std::nullopt;
}

void ChatHub::bindDeviceToken(const std::string& username, const std::string& deviceToken) {
  std::lock_guard lock(mutex_);
  if (auto it = d_->accounts.find(username); it != d_->accounts.end()) it->second.deviceToken = deviceToken;
}

void ChatHub::logoff(const LocalChatClient* client, const std::string& username, bool unbindDeviceToken) {
  std::lock_guard lock(mutex_);
  std::erase_if(d_->sessions, [&](const Session& s) { return s.key == client; });
  if (unbindDeviceToken) {
    if (auto it = d_->accounts.find(username); it != d_->accounts.end()) it->second.deviceToken.clear();
  }
}

// The caller must hold mutex_. The result holds strong references, so the clients stay alive while
// they are called after the lock is released.
std::vector<ChatHub::ClientPtr> ChatHub::sessionsOf(const std::string& username) const {
  std::vector<ClientPtr> clients;
  for (const auto& session : d_->sessions) {
    if (session.username != username) continue;
    if (auto client = session.client.lock()) clients.push_back(std::move(client));
  }
  return clients;
}

// --- Sends ---

void ChatHub::setSendPolicy(SendPolicy policy, sys::Error failure) {
  std::lock_guard lock(mutex_);
  d_->policy = policy;
  // An empty domain stands for "no error given" and is replaced by the general send failure, so
  // the Fail policy has an error with a domain to report.
  if (failure.domain.empty()) failure = chatError(chat_error::kSendFailed, "消息发送失败");
  d_->failure = std::move(failure);
}

std::vector<std::string> ChatHub::pendingSends() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> ids;
  for (const auto& held : d_->held) ids.push_back(held.message.messageId);
  return ids;
}

void ChatHub::submit(const ClientPtr& sender, const ChatMessage& message) {
  std::optional<sys::Error> refusal;
  // The name is asked of the client before the hub's lock is taken, in keeping with the rule that
  // no client method runs under it.
  Held held{sender, sender.get(), sender->username(), message};
  SendPolicy policy;
  {
    std::lock_guard lock(mutex_);
    policy = d_->policy;
    // The sender is the signed-in account, whatever the message claims.
    held.message.from = held.senderName;
    if (!d_->reachable) {
      refusal = chatError(chat_error::kServerNotReachable, "无法连接聊天服务器");
    } else if (message.messageType == ChatType::GroupChat) {
      // A group message needs a group the hub knows and a sender on its member list; both failures
      // give the same error.
      auto group = d_->groups.find(message.to);
      if (group == d_->groups.end() ||
          std::find(group->second.members.begin(), group->second.members.end(), held.senderName) ==
              group->second.members.end()) {
        refusal = chatError(chat_error::kGroupNotFound, "你不是该群的成员");
      }
    } else if (!d_->accounts.count(message.to)) {
      refusal = chatError(chat_error::kUserNotFound, "该用户不存在");
    }
    // A refusal found above stands over the configured failure, so under the Fail policy an
    // unknown receiver is still reported as unknown.
    if (!refusal && policy == SendPolicy::Fail) refusal = d_->failure;
    if (!refusal && policy == SendPolicy::Hold) {
      // Sending a message again while it is held replaces the earlier entry, so at most one waits
      // under an id and settleSend settles the latest content. The sender hears nothing until
      // then.
      std::erase_if(d_->held, [&](const Held& h) { return h.message.messageId == message.messageId; });
      d_->held.push_back(held);
      return;
    }
  }
  // Receivers are served before the sender learns the outcome. A refused message skips delivery,
  // but its sender is still told.
  if (!refusal) deliver(held);
  sender->sendSettled(message.messageId, refusal);
}

bool ChatHub::settleSend(const std::string& messageId, const std::optional<sys::Error>& error) {
  std::optional<Held> held;
  {
    std::lock_guard lock(mutex_);
    // Finding and removing happen under one lock, so of two calls with the same id only the first
    // delivers; the second finds nothing and returns false.
    auto it = std::find_if(d_->held.begin(), d_->held.end(),
                           [&](const Held& h) { return h.message.messageId == messageId; });
    if (it == d_->held.end()) return false;
    held = std::move(*it);
    d_->held.erase(it);
  }
  if (!error) deliver(*held);
  // When the sender is gone the message has still been delivered, and only the report is dropped.
  if (auto sender = held->sender.lock()) sender->sendSettled(messageId, error);
  return true;
}

void ChatHub::settleAllSends(const std::optional<sys::Error>& error) {
  // pendingSends returns a copy of the ids, so settleSend may shrink the list during the loop.
  // Messages held after that copy was taken keep waiting.
  for (const auto& id : pendingSends()) settleSend(id, error);
}

void ChatHub::deliver(const Held& held) {
  // The receiver's view is built on a copy, as the sender's own fields must not travel: what is
  // outgoing and read for one is incoming and unread for the other.
  ChatMessage copy = held.message;
  copy.isOutgoing = false;
  copy.isRead = false;
  copy.isReadAcked = false;
  copy.deliveryState = DeliveryState::Delivered;
  for (auto& body : copy.messageBodies) {
    // The receiver has only the remote copies until it fetches them.
    body.localPath.clear();
    body.thumbnailLocalPath.clear();
    body.attachmentDownloadStatus = DownloadStatus::Pending;
    body.thumbnailDownloadStatus = DownloadStatus::Pending;
  }
  if (copy.messageType == ChatType::GroupChat) {
    // In a group the conversation is the group and the author moves to groupSenderName. When ann
    // writes to g1, receivers see from g1, groupSenderName ann and chatter g1; in a direct chat
    // the chatter is ann.
    copy.from = held.message.to;
    copy.groupSenderName = held.senderName;
    copy.conversationChatter = held.message.to;
    std::vector<std::string> receivers;
    {
      std::lock_guard lock(mutex_);
      // Members are read at delivery, not at submission, so a held message goes to those who are
      // in the group when it is settled.
      if (auto group = d_->groups.find(held.message.to); group != d_->groups.end()) receivers = group->second.members;
    }
    std::erase(receivers, held.senderName);
    deliverTo(receivers, copy, held.senderKey);
  } else {
    copy.conversationChatter = held.senderName;
    deliverTo({held.message.to}, copy, held.senderKey);
  }
}

void ChatHub::deliverTo(const std::vector<std::string>& usernames, const ChatMessage& message,
                        const LocalChatClient* except) {
  std::vector<ClientPtr> clients;
  std::optional<OfflineSnapshot> kept;
  {
    std::lock_guard lock(mutex_);
    // One flag for the whole loop, so a message kept for five absent members causes one file
    // write. addOnce stands left of the `||`, since the short circuit would otherwise skip it for
    // later users.
    bool added = false;
    for (const auto& username : usernames) {
      auto sessions = sessionsOf(username);
      // Leaves out the client that sent the message. A user with no other client left counts as
      // absent here, and the message goes to the offline list.
      std::erase_if(sessions, [except](const ClientPtr& client) { return client.get() == except; });
      if (sessions.empty()) {
        // The service keeps one copy of a message for its receiver, however often it is handed in.
        added = chat_hub_detail::addOnce(offlineLocked()[username], message) || added;
      }
      for (auto& client : sessions) clients.push_back(std::move(client));
    }
    if (added) kept = offlineSnapshotLocked();
  }
  // The list goes to disk before any client is told, so a receiver's reaction cannot come ahead of
  // the record.
  writeOffline(kept);
  for (const auto& client : clients) client->receive(message);
}

// --- Injection ---

void ChatHub::injectMessage(const ChatMessage& message) { inject(message, false); }

void ChatHub::injectSentMessage(const ChatMessage& message) { inject(message, true); }

// Delivers a message from outside the send path, without the reachability, membership and policy
// checks of submit. It works on a copy: attachments are taken in first, then blanks are filled,
// then receivers are served, and last comes the sender's own copy when asked for. The order
// matters because later steps copy the paths and id set by earlier ones.
void ChatHub::inject(const ChatMessage& message, bool senderCopy) {
  ChatMessage copy = message;
  // A message the hub still keeps for someone (handed in again after a relaunch) keeps the copies
  // of its attachments the hub made the first time.
  if (!copy.messageId.empty()) {
    std::lock_guard lock(mutex_);
    for (const auto& [username, waiting] : offlineLocked()) {
      auto kept = chat_hub_detail::findMessage(waiting, copy.messageId);
      if (kept == waiting.end()) continue;
      // The kept bodies already have remote paths and no local ones, so the loop below passes over
      // them and nothing is stored twice.
      copy.messageBodies = kept->messageBodies;
      break;
    }
  }
  // An attachment named by a local file is taken in as its sender's upload: receivers get only
  // the service's copies and fetch them.
  for (auto& body : copy.messageBodies) {
    if (!body.hasAttachment() || body.localPath.empty() || !body.remotePath.empty()) continue;
    const fs::path local = body.localPath;
    // Pictures are re-encoded at the body's quality; other attachments keep their bytes. If
    // storing fails the path is empty, the lookup below finds nothing, and the length stays as
    // given.
    body.remotePath = body.type == BodyType::Image ? storeImage(local, body.compressionQuality) : storeFile(local);
    if (auto stored = fileForRemotePath(body.remotePath)) {
      std::error_code ignored;
      // Measured on the stored file, because re-encoding can change a picture's size from that of
      // the local one.
      body.fileLength = static_cast<std::int64_t>(fs::file_size(*stored, ignored));
    }
    if (body.type == BodyType::Image) {
      const QSize size = QImageReader(QString::fromStdString(local.string())).size();
      // A complete size given by the caller is kept; if either side is 0, both are taken from the
      // file.
      if (size.isValid() && (body.width == 0 || body.height == 0)) {
        body.width = size.width();
        body.height = size.height();
      }
      body.thumbnailRemotePath = storeThumbnail(local);
    }
    if (body.type == BodyType::Video) body.thumbnailRemotePath = storeFilmThumbnail(local);
    body.localPath.clear();
    body.thumbnailLocalPath.clear();
    body.attachmentDownloadStatus = DownloadStatus::Pending;
    body.thumbnailDownloadStatus = DownloadStatus::Pending;
  }
  // The id is settled before the first delivery, so the receivers' copies and the sender's copy
  // carry the same one and later duplicates can be recognised.
  if (copy.messageId.empty()) copy.messageId = randomId();
  if (copy.timestamp == 0) copy.timestamp = nowMilliseconds();
  copy.isOutgoing = false;
  copy.isRead = false;
  // Failed is the one state that survives; others become Delivered.
  if (copy.deliveryState != DeliveryState::Failed) copy.deliveryState = DeliveryState::Delivered;
  if (copy.messageType == ChatType::GroupChat) {
    // The group may be named in either field; `to` wins, and afterwards both hold the same id.
    const std::string groupId = copy.to.empty() ? copy.conversationChatter : copy.to;
    copy.to = groupId;
    copy.conversationChatter = groupId;
    if (copy.from.empty()) copy.from = groupId;
    auto found = group(groupId);
    // With no such group there is nobody to serve, and the sender's copy is not made either.
    if (!found) return;
    std::vector<std::string> receivers = found->members;
    std::erase(receivers, copy.groupSenderName);
    deliverTo(receivers, copy, nullptr);
  } else {
    copy.conversationChatter = copy.from;
    deliverTo({copy.to}, copy, nullptr);
  }
  // The last body decides whether this is a command. Commands get no sender's copy.
  const bool command = !copy.messageBodies.empty() && copy.messageBodies.back().type == BodyType::Command;
  if (!senderCopy || command) return;
  // The sender's own copy, as their kit keeps what it sent: in the conversation with the receiver
  // (or the group), read, with the service's copies of its attachments.
  ChatMessage own = copy;
  own.isOutgoing = true;
  own.isRead = true;
  if (own.messageType == ChatType::GroupChat) {
    // The author has to be in `from` here, because that name is the delivery address below. For
    // ann in g1 the copy goes to ann with chatter g1; in a direct message to bob the chatter
    // becomes bob.
    own.from = own.groupSenderName;
  } else {
    own.conversationChatter = own.to;
  }
  // Without a known author there is no one to hold the copy.
  if (!own.from.empty()) deliverTo({own.from}, own, nullptr);
}

void ChatHub::injectEvent(const std::string& username, std::function<void(ChatDelegate&)> event) {
  std::vector<ClientPtr> clients;
  {
    std::lock_guard lock(mutex_);
    // Only clients signed in at this moment hear the event; it is not kept for absent users. What
    // must survive, such as a friend request, is stored by the caller beforehand.
    clients = sessionsOf(username);
  }
  for (const auto& client : clients) client->notify(event);
}

void ChatHub::endSessions(const std::string& username, bool removedFromServer) {
  std::vector<ClientPtr> clients;
  std::optional<OfflineSnapshot> kept;
  {
    std::lock_guard lock(mutex_);
    clients = sessionsOf(username);
    // Sessions leave the list before the clients are told, so a message arriving in between
    // already finds the user absent.
    std::erase_if(d_->sessions, [&](const Session& s) { return s.username == username; });
    if (removedFromServer) {
      d_->accounts.erase(username);
      // Removing the account also drops its waiting messages, and the file is rewritten only if
      // there were some. With a plain sign-out elsewhere both stay.
      if (offlineLocked().erase(username)) kept = offlineSnapshotLocked();
    }
  }
  writeOffline(kept);
  for (const auto& client : clients) client->endSession(removedFromServer);
}

void ChatHub::signInElsewhere(const std::string& username) { endSessions(username, false); }
void ChatHub::removeFromServer(const std::string& username) { endSessions(username, true); }

void ChatHub::setConnectionState(const std::string& username, ConnectionState state) {
  std::vector<ClientPtr> clients;
  {
    std::lock_guard lock(mutex_);
    clients = sessionsOf(username);
  }
  // Passes the state on and nothing more; whether sends and logins succeed is decided by
  // setServerReachable.
  for (const auto& client : clients) client->connectionChanged(state);
}

void ChatHub::readAck(const std::string& reader, const std::string& sender, const std::string& messageId) {
  std::vector<ClientPtr> clients;
  {
    std::lock_guard lock(mutex_);
    // The receipt goes to every client the sender has signed in now. With none it is lost, as
    // receipts have no offline list.
    clients = sessionsOf(sender);
  }
  for (const auto& client : clients) client->readAckReceived(messageId, reader);
}

std::vector<ChatMessage> ChatHub::offlineFor(const std::string& username) {
  std::lock_guard lock(mutex_);
  auto& offline = offlineLocked();
  auto it = offline.find(username);
  // Returns a copy and leaves the list as it is. Messages go only when releaseOffline names them,
  // so a client that stops before storing them gets them again.
  return it == offline.end() ? std::vector<ChatMessage>{} : it->second;
}

void ChatHub::releaseOffline(const std::string& username, const std::vector<std::string>& messageIds) {
  if (messageIds.empty()) return;
  std::optional<OfflineSnapshot> kept;
  {
    std::lock_guard lock(mutex_);
    auto& offline = offlineLocked();
    auto it = offline.find(username);
    if (it == offline.end()) return;
    const std::set<std::string> stored(messageIds.begin(), messageIds.end());
    // When none of the ids was waiting, the list has not changed and the write is spared.
    // Repeating a release is therefore harmless.
    if (std::erase_if(it->second, [&](const ChatMessage& m) { return stored.count(m.messageId) > 0; }) == 0) return;
    // The snapshot must come after this removal, or the file would still name messages that were
    // released.
    if (it->second.empty()) offline.erase(it);
    kept = offlineSnapshotLocked();
  }
  writeOffline(kept);
}

std::optional<fs::path> ChatHub::folderLocked() const {
  // No configured folder and no sandbox yet means there is nowhere to read or write. Callers then
  // work in memory alone.
  if (d_->folder.empty() && !sys::Sandbox::isSetUp()) return std::nullopt;
  return chat_hub_detail::folderOrDefault(d_->folder);
}

// The caller must hold mutex_, and the reference is good only while it does. Code that changes the
// waiting messages or requests calls this first: a snapshot taken before the file was read would
// overwrite what the file holds.
std::map<std::string, std::vector<ChatMessage>>& ChatHub::offlineLocked() {
  if (d_->offlineRead) return d_->offline;
  const auto folder = folderLocked();
  if (!folder) return d_->offline;  // read once there is a folder to read
  // Set before the read, so a missing or broken file is tried once and not again on every call.
  d_->offlineRead = true;
  std::optional<std::string> text;
  {
    std::lock_guard fileLock(fileMutex_);
    // Parsing without exceptions gives a discarded value for broken text, and that is no object,
    // so the check turns it down just as it does an array or a number.
    text = offlineFileLocked(*folder / kOfflineFile).load([](const std::string& content) {
      return sys::Json::parse(content, nullptr, false).is_object();
    });
  }
  if (!text) return d_->offline;
  const sys::Json kept = sys::Json::parse(*text, nullptr, false);
  // Friend requests still waiting for an answer, as the service keeps them. One made before the
  // folder could be read stands over the one kept.
  const auto requests = kept.find("requests");
  if (requests != kept.end() && requests->is_object()) {
    for (const auto& [receiver, from] : requests->items()) {
      if (!from.is_object()) continue;
      for (const auto& [requester, request] : from.items()) {
        // emplace leaves an entry that is already there untouched, which is how the newer request
        // wins over the one from the file.
        if (auto read = chat_hub_detail::buddyRequestFromJson(receiver, requester, request))
          d_->requests[receiver].emplace(requester, std::move(*read));
      }
    }
  }
  const auto users = kept.find("users");
  // The requests are merged by now; without a list of users the messages held in memory simply
  // stay.
  if (users == kept.end() || !users->is_object()) return d_->offline;
  std::map<std::string, std::vector<ChatMessage>> read;
  for (const auto& [username, messages] : users->items()) {
    if (!messages.is_array()) continue;
    for (const auto& entry : messages) {
      if (auto message = chat_hub_detail::messageFromJson(entry)) read[username].push_back(std::move(*message));
    }
  }
  // What came in before the folder could be read follows what was kept, once each.
  for (auto& [username, messages] : d_->offline) {
    for (auto& message : messages) chat_hub_detail::addOnce(read[username], std::move(message));
  }
  // Replaces the list in one step: kept messages come first, then those that arrived before the
  // read, so the order of arrival holds for each user.
  d_->offline = std::move(read);
  return d_->offline;
}

// The caller must hold mutex_ and have called offlineLocked. The text has two parts: "users" maps
// a receiver to a list of messages, and "requests" maps a receiver to requesters with message and
// id. Without a folder there is no snapshot, and writeOffline does nothing.
std::optional<ChatHub::OfflineSnapshot> ChatHub::offlineSnapshotLocked() {
  const auto folder = folderLocked();
  if (!folder) return std::nullopt;
  sys::Json users = sys::Json::object();
  for (const auto& [username, messages] : d_->offline) {
    if (messages.empty()) continue;
    sys::Json list = sys::Json::array();
    for (const auto& message : messages) list.push_back(chat_hub_detail::messageToJson(message));
    users[username] = std::move(list);
  }
  sys::Json requests = sys::Json::object();
  for (const auto& [receiver, from] : d_->requests) {
    // A receiver's key appears only when there is a request to write, so the empty maps left by
    // answered requests do not reach the file.
    for (const auto& [requester, request] : from)
      requests[receiver][requester] = {{"message", request.message}, {"requestId", request.requestId}};
  }
  // Counting starts at 1, above the initial offlineWritten of 0, so the first snapshot passes the
  // test in writeOffline.
  return OfflineSnapshot{++d_->offlineTaken, *folder / kOfflineFile,
                         sys::Json{{"users", users}, {"requests", requests}}.dump()};
}

sys::DurableFile& ChatHub::offlineFileLocked(const fs::path& file) {
  // The caller must hold fileMutex_. A new object is made only when the path has changed.
  if (!d_->offlineFile || d_->offlineFile->path() != file) d_->offlineFile = std::make_unique<sys::DurableFile>(file);
  return *d_->offlineFile;
}

// Call it without mutex_, so slow disk work does not hold up the hub. If snapshot 5 is written
// before 4, the late 4 is dropped, as 5 already contains its changes.
void ChatHub::writeOffline(const std::optional<OfflineSnapshot>& snapshot) {
  if (!snapshot) return;
  std::lock_guard fileLock(fileMutex_);
  // Taken under the hub's lock in order, written here in any order: an older list never replaces
  // a newer one.
  if (snapshot->number <= d_->offlineWritten) return;
  std::error_code ignored;
  fs::create_directories(snapshot->file.parent_path(), ignored);
  // Only a save that worked moves the mark, so after a failure an older snapshot still on its way
  // may be written.
  if (offlineFileLocked(snapshot->file).save(snapshot->content)) d_->offlineWritten = snapshot->number;
}

std::map<std::string, BuddyRequest> ChatHub::pendingBuddyRequests(const std::string& username) {
  std::lock_guard lock(mutex_);
  offlineLocked();  // the requests kept in the hub's folder
  auto it = d_->requests.find(username);
  return it == d_->requests.end() ? std::map<std::string, BuddyRequest>{} : it->second;
}

// --- Groups ---

void ChatHub::putGroup(const ChatGroup& group) {
  std::vector<ClientPtr> clients;
  {
    std::lock_guard lock(mutex_);
    // Replaces the whole group, members included. Those on the new list are told; updateGroupInfo
    // also tells those who were only on the old one.
    d_->groups[group.groupId] = group;
    for (const auto& member : group.members) {
      for (auto& client : sessionsOf(member)) clients.push_back(std::move(client));
    }
  }
  for (const auto& client : clients) client->groupsChanged();
}

std::optional<ChatGroup> ChatHub::group(const std::string& groupId) const {
  std::lock_guard lock(mutex_);
  auto it = d_->groups.find(groupId);
  if (it == d_->groups.end()) return std::nullopt;
  return it->second;
}

std::vector<ChatGroup> ChatHub::groupsOf(const std::string& username) const {
  std::lock_guard lock(mutex_);
  std::vector<ChatGroup> groups;
  for (const auto& [id, group] : d_->groups) {
    if (std::find(group.members.begin(), group.members.end(), username) != group.members.end()) {
      groups.push_back(group);
    }
  }
  return groups;
}

void ChatHub::updateGroupInfo(const ChatGroup& group, const std::optional<sys::Error>& error) {
  ChatGroup told = group;
  std::vector<ClientPtr> clients;
  {
    std::lock_guard lock(mutex_);
    // A set joins the old and new members, so someone on both lists is collected once, and someone
    // just taken out still hears of it.
    std::set<std::string> members(group.members.begin(), group.members.end());
    auto stored = d_->groups.find(group.groupId);
    if (stored != d_->groups.end()) {
      members.insert(stored->second.members.begin(), stored->second.members.end());
      // With an error the stored group stays unchanged and is what the clients are told. If the
      // hub has none, they get the group passed in.
      if (error) told = stored->second;
    }
    if (!error) d_->groups[group.groupId] = group;
    for (const auto& member : members) {
      for (auto& client : sessionsOf(member)) clients.push_back(std::move(client));
    }
  }
  for (const auto& client : clients) client->groupInfoUpdated(told, error);
}

void ChatHub::leaveGroup(const std::string& groupId, const std::string& username, const std::string& reason) {
  ChatGroup left;
  std::vector<ClientPtr> clients;
  {
    std::lock_guard lock(mutex_);
    auto it = d_->groups.find(groupId);
    if (it == d_->groups.end()) return;
    auto& members = it->second.members;
    // Leaving a group one is not in changes nothing and tells nobody, so a second call has no
    // effect.
    if (std::find(members.begin(), members.end(), username) == members.end()) return;
    std::erase(members, username);
    // Copied after the removal, so the group handed to the leaver's clients no longer lists them.
    // The remaining members are not told here.
    left = it->second;
    clients = sessionsOf(username);
  }
  for (const auto& client : clients) client->groupLeft(left, reason);
}

// --- Friends ---

std::vector<std::string> ChatHub::buddiesOf(const std::string& username) const {
  std::lock_guard lock(mutex_);
  auto it = d_->buddies.find(username);
  if (it == d_->buddies.end()) return {};
  return {it->second.begin(), it->second.end()};
}

std::optional<sys::Error> ChatHub::buddyRequest(const std::string& from, const std::string& to,
                                                const std::string& message) {
  BuddyRequest request;
  std::optional<OfflineSnapshot> kept;
  {
    std::lock_guard lock(mutex_);
    if (!d_->accounts.count(to) || to == from) return chatError(chat_error::kUserNotFound, "该用户不存在");
    if (d_->buddies[from].count(to)) return chatError(chat_error::kInvalidArgument, "你们已经是好友了");
    // Reads the kept requests in first, as the snapshot below replaces the whole file.
    offlineLocked();
    request = BuddyRequest{message, randomId()};
    // A second request from the same person takes the place of the first and gets a new id; only
    // the latest waits for an answer.
    d_->requests[to][from] = request;
    kept = offlineSnapshotLocked();
  }
  writeOffline(kept);
  // The lambda holds its own copies. An absent receiver misses the event, but the request is
  // stored and pendingBuddyRequests returns it later.
  injectEvent(to, [from, request](ChatDelegate& d) { d.didReceiveBuddyRequest(from, request.message, request.requestId); });
  return std::nullopt;
}

void ChatHub::seedFriendship(const std::string& a, const std::string& b) {
  if (a == b) return;
  std::lock_guard lock(mutex_);
  // Friendship is stored in both directions, and code that changes it must keep the two sides
  // alike. It lives in memory only; the offline file has no part for it.
  d_->buddies[a].insert(b);
  d_->buddies[b].insert(a);
}

std::optional<sys::Error> ChatHub::acceptBuddy(const std::string& me, const std::string& requester) {
  std::vector<std::string> mine, theirs;
  std::optional<OfflineSnapshot> kept;
  {
    std::lock_guard lock(mutex_);
    offlineLocked();
    auto& requests = d_->requests[me];
    // Erasing doubles as the check: it gives 0 when no request is waiting, so a request can be
    // accepted only once.
    if (!requests.erase(requester)) return chatError(chat_error::kBuddyRequestNotFound, "该好友申请不存在");
    d_->buddies[me].insert(requester);
    d_->buddies[requester].insert(me);
    // Both lists are copied under the lock, so the events show the friendship as it stood right
    // after this change.
    mine = {d_->buddies[me].begin(), d_->buddies[me].end()};
    theirs = {d_->buddies[requester].begin(), d_->buddies[requester].end()};
    kept = offlineSnapshotLocked();
  }
  writeOffline(kept);
  // The two sides get mirrored events: the requester hears who accepted, the accepter that it
  // worked, and each then gets its own full list.
  injectEvent(requester, [me, theirs](ChatDelegate& d) {
    d.didAcceptedByBuddy(me);
    d.didUpdateBuddyList(theirs, {me}, true);
  });
  injectEvent(me, [requester, mine](ChatDelegate& d) {
    d.didAcceptBuddySucceed(requester);
    d.didUpdateBuddyList(mine, {requester}, true);
  });
  return std::nullopt;
}

std::optional<sys::Error> ChatHub::rejectBuddy(const std::string& me, const std::string& requester) {
  std::optional<OfflineSnapshot> kept;
  {
    std::lock_guard lock(mutex_);
    offlineLocked();
    // Rejecting removes the request and leaves the friend lists alone, so the same person may ask
    // again.
    if (!d_->requests[me].erase(requester)) {
      return chatError(chat_error::kBuddyRequestNotFound, "该好友申请不存在");
    }
    kept = offlineSnapshotLocked();
  }
  writeOffline(kept);
  injectEvent(requester, [me](ChatDelegate& d) { d.didRejectedByBuddy(me); });
  return std::nullopt;
}

std::optional<sys::Error> ChatHub::removeBuddy(const std::string& me, const std::string& other, bool notify) {
  std::vector<std::string> mine, theirs;
  {
    std::lock_guard lock(mutex_);
    // Erases one side and checks it at once; the other side follows below, so neither keeps a
    // one-way friend.
    if (!d_->buddies[me].erase(other)) return chatError(chat_error::kInvalidArgument, "对方不是你的好友");
    d_->buddies[other].erase(me);
    mine = {d_->buddies[me].begin(), d_->buddies[me].end()};
    theirs = {d_->buddies[other].begin(), d_->buddies[other].end()};
  }
  // `notify` decides only whether the other user is told. The friendship ends on both sides either
  // way.
  if (notify) {
    injectEvent(other, [me, theirs](ChatDelegate& d) {
      d.didRemovedByBuddy(me);
      d.didUpdateBuddyList(theirs, {me}, false);
    });
  }
  injectEvent(me, [other, mine](ChatDelegate& d) { d.didUpdateBuddyList(mine, {other}, false); });
  return std::nullopt;
}

// --- Files ---

namespace {
fs::path hubFolder(const fs::path& configured) {
  fs::path folder = chat_hub_detail::folderOrDefault(configured);
  std::error_code ignored;
  // A folder that cannot be made is not reported here; the write into it fails instead and the
  // caller returns an empty path.
  fs::create_directories(folder, ignored);
  return folder;
}
}  // namespace

std::string ChatHub::storeFile(const fs::path& localFile) {
  std::error_code error;
  if (!fs::is_regular_file(localFile, error)) return "";
  std::lock_guard lock(mutex_);
  // Random id plus cleaned extension, the form isStoredFileName expects. A name of another form
  // would not be found again after a relaunch.
  const std::string name = randomId() + safeExtension(localFile.filename().string());
  const fs::path target = hubFolder(d_->folder) / name;
  // The service keeps the bytes as they were sent: a link where the disk allows (a film is large and
  // the sender waits for this), else a copy. Files handed to the kit are never written over.
  fs::create_hard_link(localFile, target, error);
  // The copy runs only when linking failed, for example across two disks. An empty string tells
  // the caller nothing was stored.
  if (error && !fs::copy_file(localFile, target, fs::copy_options::overwrite_existing, error)) return "";
  const std::string remote = kRemotePrefix + name;
  d_->files[remote] = target;
  return remote;
}

// Chooses a name under the lock, lets `make` write the file without it, and registers the path
// under it again. Encoding is slow, and storeFile, used as the fallback, takes the lock itself, so
// neither may run while it is held.
std::string ChatHub::storeMade(const std::string& extension,
                               const std::function<attachment_files::Made(const fs::path&)>& make,
                               const std::function<std::string()>& notAPicture) {
  fs::path target;
  {
    std::lock_guard lock(mutex_);
    target = hubFolder(d_->folder) / (randomId() + extension);
  }
  const auto made = make(target);
  // Only a source that is no picture gets the fallback; a failed write gives an empty path.
  if (made == attachment_files::Made::NotAPicture) return notAPicture ? notAPicture() : std::string();
  if (made != attachment_files::Made::Done) return "";
  const std::string remote = kRemotePrefix + target.filename().string();
  std::lock_guard lock(mutex_);
  // Registered only once the file is finished, so a lookup cannot return a half-written one.
  d_->files[remote] = target;
  return remote;
}

// What Qt cannot read as a picture is stored byte for byte under its own extension, so the
// receiver still gets the file.
std::string ChatHub::storeImage(const fs::path& localImage, double quality) {
  return storeMade(
      ".jpg", [&](const fs::path& target) { return attachment_files::writeJpeg(localImage, quality, target); },
      [&] { return storeFile(localImage); });
}

std::string ChatHub::storeThumbnail(const fs::path& localImage) {
  return storeMade(
      ".png", [&](const fs::path& target) { return attachment_files::writeThumbnail(localImage, target); },
      [&] { return storeFile(localImage); });
}

std::string ChatHub::storeFilmThumbnail(const fs::path& localFilm) {
  // No fallback here: a film without a decodable first frame gets an empty thumbnail path, not the
  // film itself as its thumbnail.
  return storeMade(".png", [&](const fs::path& target) { return attachment_files::writeFilmStill(localFilm, target); }, {});
}

std::optional<fs::path> ChatHub::fileForRemotePath(const std::string& remotePath) const {
  std::lock_guard lock(mutex_);
  auto it = d_->files.find(remotePath);
  std::error_code error;
  if (it != d_->files.end()) {
    // A path known from this run whose file has since gone counts as not found; the folder is not
    // searched for it.
    if (!fs::is_regular_file(it->second, error)) return std::nullopt;
    return it->second;
  }
  // A file stored before a relaunch on the same folder (a message kept for someone not signed in
  // names it) is still in the folder under its name.
  const std::string prefix = kRemotePrefix;
  // Searching backwards from position 0 can match only at the start, so this asks whether the path
  // begins with the prefix.
  if (remotePath.rfind(prefix, 0) != 0) return std::nullopt;
  const std::string name = remotePath.substr(prefix.size());
  const auto folder = folderLocked();
  // The name is checked before it is joined to the folder: "offline.json" and "../x" both stop
  // here.
  if (!folder || !chat_hub_detail::isStoredFileName(name)) return std::nullopt;
  const fs::path stored = *folder / name;
  if (!fs::is_regular_file(stored, error)) return std::nullopt;
  return stored;
}

}  // namespace kits
