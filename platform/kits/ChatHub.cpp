#include "kits/ChatHub.h"

#include <QImage>
#include <QImageReader>
#include <QString>
#include <algorithm>

#include "kits/ChatClient.h"
#include "kits/ChatDelegate.h"
#include "kits/KitIds.h"
#include "kits/LocalChatClient.h"
#include "media/VideoExportSession.h"
#include "sys/Sandbox.h"

namespace kits {

namespace fs = std::filesystem;

namespace {

constexpr const char* kRemotePrefix = "loopback://files/";
constexpr int kThumbnailSide = 200;

}  // namespace

// Kept out of an anonymous namespace: ChatHub::State holds them.
namespace chat_hub_detail {

struct Account {
  std::string salt;
  std::string digest;
  std::string deviceToken;
};

struct Session {
  std::weak_ptr<LocalChatClient> client;
  const LocalChatClient* key = nullptr;
  std::string username;
};

}  // namespace chat_hub_detail

using chat_hub_detail::Account;
using chat_hub_detail::Session;

struct ChatHub::Held {
  std::weak_ptr<LocalChatClient> sender;
  const LocalChatClient* senderKey = nullptr;
  std::string senderName;
  ChatMessage message;
};

struct ChatHub::State {
  fs::path folder;
  std::map<std::string, Account> accounts;
  std::vector<Session> sessions;
  bool reachable = true;
  SendPolicy policy = SendPolicy::Deliver;
  sys::Error failure;
  std::vector<Held> held;
  std::map<std::string, std::vector<ChatMessage>> offline;
  std::map<std::string, ChatGroup> groups;
  std::map<std::string, std::set<std::string>> buddies;
  std::map<std::string, std::map<std::string, std::string>> requests;  // receiver -> requester -> message
  std::map<std::string, fs::path> files;
};

std::shared_ptr<ChatHub> ChatHub::create(fs::path fileFolder) {
  return std::shared_ptr<ChatHub>(new ChatHub(std::move(fileFolder)));
}

std::shared_ptr<ChatHub> ChatHub::shared() {
  static const std::shared_ptr<ChatHub> hub = create();
  return hub;
}

ChatHub::ChatHub(fs::path fileFolder) : d_(std::make_unique<State>()) { d_->folder = std::move(fileFolder); }
ChatHub::~ChatHub() = default;

// --- Accounts ---

void ChatHub::registerAccount(const std::string& username, const std::string& password) {
  std::lock_guard lock(mutex_);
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
  if (!d_->reachable) return chatError(chat_error::kServerNotReachable, "The service cannot be reached");
  auto it = d_->accounts.find(username);
  if (it == d_->accounts.end()) return chatError(chat_error::kUserNotFound, "No such user");
  if (sha256Hex(it->second.salt + password) != it->second.digest) {
    return chatError(chat_error::kAuthenticationFailed, "Wrong user name or password");
  }
  if (!deviceToken.empty()) it->second.deviceToken = deviceToken;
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
  if (failure.domain.empty()) failure = chatError(chat_error::kSendFailed, "The message could not be sent");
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
  Held held{sender, sender.get(), sender->username(), message};
  SendPolicy policy;
  {
    std::lock_guard lock(mutex_);
    policy = d_->policy;
    // The sender is the signed-in account, whatever the message claims.
    held.message.from = held.senderName;
    if (!d_->reachable) {
      refusal = chatError(chat_error::kServerNotReachable, "The service cannot be reached");
    } else if (message.messageType == ChatType::GroupChat) {
      auto group = d_->groups.find(message.to);
      if (group == d_->groups.end() ||
          std::find(group->second.members.begin(), group->second.members.end(), held.senderName) ==
              group->second.members.end()) {
        refusal = chatError(chat_error::kGroupNotFound, "Not a member of this group");
      }
    } else if (!d_->accounts.count(message.to)) {
      refusal = chatError(chat_error::kUserNotFound, "No such user");
    }
    if (!refusal && policy == SendPolicy::Fail) refusal = d_->failure;
    if (!refusal && policy == SendPolicy::Hold) {
      std::erase_if(d_->held, [&](const Held& h) { return h.message.messageId == message.messageId; });
      d_->held.push_back(held);
      return;
    }
  }
  if (!refusal) deliver(held);
  sender->sendSettled(message.messageId, refusal);
}

bool ChatHub::settleSend(const std::string& messageId, const std::optional<sys::Error>& error) {
  std::optional<Held> held;
  {
    std::lock_guard lock(mutex_);
    auto it = std::find_if(d_->held.begin(), d_->held.end(),
                           [&](const Held& h) { return h.message.messageId == messageId; });
    if (it == d_->held.end()) return false;
    held = std::move(*it);
    d_->held.erase(it);
  }
  if (!error) deliver(*held);
  if (auto sender = held->sender.lock()) sender->sendSettled(messageId, error);
  return true;
}

void ChatHub::settleAllSends(const std::optional<sys::Error>& error) {
  for (const auto& id : pendingSends()) settleSend(id, error);
}

void ChatHub::deliver(const Held& held) {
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
    copy.from = held.message.to;
    copy.groupSenderName = held.senderName;
    copy.conversationChatter = held.message.to;
    std::vector<std::string> members;
    {
      std::lock_guard lock(mutex_);
      if (auto group = d_->groups.find(held.message.to); group != d_->groups.end()) members = group->second.members;
    }
    for (const auto& member : members) {
      if (member != held.senderName) deliverTo(member, copy, held.senderKey);
    }
  } else {
    copy.conversationChatter = held.senderName;
    deliverTo(held.message.to, copy, held.senderKey);
  }
}

void ChatHub::deliverTo(const std::string& username, const ChatMessage& message, const LocalChatClient* except) {
  std::vector<ClientPtr> clients;
  {
    std::lock_guard lock(mutex_);
    for (auto& client : sessionsOf(username)) {
      if (client.get() != except) clients.push_back(std::move(client));
    }
    if (clients.empty()) {
      d_->offline[username].push_back(message);
      return;
    }
  }
  for (const auto& client : clients) client->receive(message);
}

// --- Injection ---

void ChatHub::injectMessage(const ChatMessage& message) {
  ChatMessage copy = message;
  // An attachment named by a local file is taken in as its sender's upload: receivers get only
  // the service's copies and fetch them.
  for (auto& body : copy.messageBodies) {
    if (!body.hasAttachment() || body.localPath.empty() || !body.remotePath.empty()) continue;
    const fs::path local = body.localPath;
    body.remotePath = body.type == BodyType::Image ? storeImage(local, body.compressionQuality) : storeFile(local);
    if (auto stored = fileForRemotePath(body.remotePath)) {
      std::error_code ignored;
      body.fileLength = static_cast<std::int64_t>(fs::file_size(*stored, ignored));
    }
    if (body.type == BodyType::Image) {
      const QSize size = QImageReader(QString::fromStdString(local.string())).size();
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
  if (copy.messageId.empty()) copy.messageId = randomId();
  if (copy.timestamp == 0) copy.timestamp = nowMilliseconds();
  copy.isOutgoing = false;
  copy.isRead = false;
  if (copy.deliveryState != DeliveryState::Failed) copy.deliveryState = DeliveryState::Delivered;
  if (copy.messageType == ChatType::GroupChat) {
    const std::string groupId = copy.to.empty() ? copy.conversationChatter : copy.to;
    copy.to = groupId;
    copy.conversationChatter = groupId;
    if (copy.from.empty()) copy.from = groupId;
    auto found = group(groupId);
    if (!found) return;
    for (const auto& member : found->members) {
      if (member != copy.groupSenderName) deliverTo(member, copy, nullptr);
    }
  } else {
    copy.conversationChatter = copy.from;
    deliverTo(copy.to, copy, nullptr);
  }
}

void ChatHub::injectEvent(const std::string& username, std::function<void(ChatDelegate&)> event) {
  std::vector<ClientPtr> clients;
  {
    std::lock_guard lock(mutex_);
    clients = sessionsOf(username);
  }
  for (const auto& client : clients) client->notify(event);
}

void ChatHub::endSessions(const std::string& username, bool removedFromServer) {
  std::vector<ClientPtr> clients;
  {
    std::lock_guard lock(mutex_);
    clients = sessionsOf(username);
    std::erase_if(d_->sessions, [&](const Session& s) { return s.username == username; });
    if (removedFromServer) {
      d_->accounts.erase(username);
      d_->offline.erase(username);
    }
  }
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
  for (const auto& client : clients) client->connectionChanged(state);
}

void ChatHub::readAck(const std::string& reader, const std::string& sender, const std::string& messageId) {
  std::vector<ClientPtr> clients;
  {
    std::lock_guard lock(mutex_);
    clients = sessionsOf(sender);
  }
  for (const auto& client : clients) client->readAckReceived(messageId, reader);
}

std::vector<ChatMessage> ChatHub::takeOffline(const std::string& username) {
  std::lock_guard lock(mutex_);
  auto it = d_->offline.find(username);
  if (it == d_->offline.end()) return {};
  auto messages = std::move(it->second);
  d_->offline.erase(it);
  return messages;
}

std::map<std::string, std::string> ChatHub::pendingBuddyRequests(const std::string& username) const {
  std::lock_guard lock(mutex_);
  auto it = d_->requests.find(username);
  return it == d_->requests.end() ? std::map<std::string, std::string>{} : it->second;
}

// --- Groups ---

void ChatHub::putGroup(const ChatGroup& group) {
  std::vector<ClientPtr> clients;
  {
    std::lock_guard lock(mutex_);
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

void ChatHub::leaveGroup(const std::string& groupId, const std::string& username, const std::string& reason) {
  ChatGroup left;
  std::vector<ClientPtr> clients;
  {
    std::lock_guard lock(mutex_);
    auto it = d_->groups.find(groupId);
    if (it == d_->groups.end()) return;
    auto& members = it->second.members;
    if (std::find(members.begin(), members.end(), username) == members.end()) return;
    std::erase(members, username);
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
  {
    std::lock_guard lock(mutex_);
    if (!d_->accounts.count(to) || to == from) return chatError(chat_error::kUserNotFound, "No such user");
    if (d_->buddies[from].count(to)) return chatError(chat_error::kInvalidArgument, "Already friends");
    d_->requests[to][from] = message;
  }
  injectEvent(to, [from, message](ChatDelegate& d) { d.didReceiveBuddyRequest(from, message); });
  return std::nullopt;
}

void ChatHub::seedFriendship(const std::string& a, const std::string& b) {
  if (a == b) return;
  std::lock_guard lock(mutex_);
  d_->buddies[a].insert(b);
  d_->buddies[b].insert(a);
}

std::optional<sys::Error> ChatHub::acceptBuddy(const std::string& me, const std::string& requester) {
  std::vector<std::string> mine, theirs;
  {
    std::lock_guard lock(mutex_);
    auto& requests = d_->requests[me];
    if (!requests.erase(requester)) return chatError(chat_error::kBuddyRequestNotFound, "No such friend request");
    d_->buddies[me].insert(requester);
    d_->buddies[requester].insert(me);
    mine = {d_->buddies[me].begin(), d_->buddies[me].end()};
    theirs = {d_->buddies[requester].begin(), d_->buddies[requester].end()};
  }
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
  {
    std::lock_guard lock(mutex_);
    if (!d_->requests[me].erase(requester)) {
      return chatError(chat_error::kBuddyRequestNotFound, "No such friend request");
    }
  }
  injectEvent(requester, [me](ChatDelegate& d) { d.didRejectedByBuddy(me); });
  return std::nullopt;
}

std::optional<sys::Error> ChatHub::removeBuddy(const std::string& me, const std::string& other, bool notify) {
  std::vector<std::string> mine, theirs;
  {
    std::lock_guard lock(mutex_);
    if (!d_->buddies[me].erase(other)) return chatError(chat_error::kInvalidArgument, "Not a friend");
    d_->buddies[other].erase(me);
    mine = {d_->buddies[me].begin(), d_->buddies[me].end()};
    theirs = {d_->buddies[other].begin(), d_->buddies[other].end()};
  }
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
  fs::path folder = configured.empty() ? sys::Sandbox::caches() / "IMHub" : configured;
  std::error_code ignored;
  fs::create_directories(folder, ignored);
  return folder;
}
}  // namespace

std::string ChatHub::storeFile(const fs::path& localFile) {
  std::error_code error;
  if (!fs::is_regular_file(localFile, error)) return "";
  std::lock_guard lock(mutex_);
  const std::string name = randomId() + safeExtension(localFile.filename().string());
  const fs::path target = hubFolder(d_->folder) / name;
  // The service keeps the bytes as they were sent: a link where the disk allows (a film is large and
  // the sender waits for this), else a copy. Files handed to the kit are never written over.
  fs::create_hard_link(localFile, target, error);
  if (error && !fs::copy_file(localFile, target, fs::copy_options::overwrite_existing, error)) return "";
  const std::string remote = kRemotePrefix + name;
  d_->files[remote] = target;
  return remote;
}

std::string ChatHub::storeImage(const fs::path& localImage, double quality) {
  QImage image(QString::fromStdString(localImage.string()));
  if (image.isNull()) return storeFile(localImage);
  std::lock_guard lock(mutex_);
  const std::string name = randomId() + ".jpg";
  const fs::path target = hubFolder(d_->folder) / name;
  const int percent = static_cast<int>(std::clamp(quality, 0.0, 1.0) * 100.0 + 0.5);
  if (!image.save(QString::fromStdString(target.string()), "JPEG", percent)) return "";
  const std::string remote = kRemotePrefix + name;
  d_->files[remote] = target;
  return remote;
}

std::string ChatHub::storeThumbnail(const fs::path& localImage) {
  QImage image(QString::fromStdString(localImage.string()));
  if (image.isNull()) return storeFile(localImage);
  return storeThumbnailImage(image);
}

std::string ChatHub::storeFilmThumbnail(const fs::path& localFilm) {
  const auto frame = media::firstFrameOfFilm(localFilm, kThumbnailSide);
  if (!frame) return "";
  const QImage image(frame->rgba.data(), frame->width, frame->height, frame->width * 4, QImage::Format_RGBA8888);
  return storeThumbnailImage(image);
}

std::string ChatHub::storeThumbnailImage(const QImage& image) {
  QImage thumbnail = image.width() > kThumbnailSide || image.height() > kThumbnailSide
                         ? image.scaled(kThumbnailSide, kThumbnailSide, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                         : image;
  std::lock_guard lock(mutex_);
  const std::string name = randomId() + ".png";
  const fs::path target = hubFolder(d_->folder) / name;
  if (!thumbnail.save(QString::fromStdString(target.string()), "PNG")) return "";
  const std::string remote = kRemotePrefix + name;
  d_->files[remote] = target;
  return remote;
}

std::optional<fs::path> ChatHub::fileForRemotePath(const std::string& remotePath) const {
  std::lock_guard lock(mutex_);
  auto it = d_->files.find(remotePath);
  std::error_code error;
  if (it == d_->files.end() || !fs::is_regular_file(it->second, error)) return std::nullopt;
  return it->second;
}

}  // namespace kits
