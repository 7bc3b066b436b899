#include "kits/LocalChatClient.h"

#include <mutex>

#include "kits/ChatAttachmentFiles.h"
#include "kits/ChatDelegate.h"
#include "kits/ChatHub.h"
#include "kits/ChatKitBase.h"
#include "kits/ChatKitShared.h"
#include "kits/ChatStore.h"
#include "kits/KitIds.h"
#include "sys/DispatchQueue.h"
#include "sys/Json.h"
#include "sys/Sandbox.h"

namespace kits {

namespace fs = std::filesystem;

namespace {

using chat_kit::isCommand;
using chat_kit::kPushOptionsKey;
using chat_kit::notLoggedIn;
using chat_kit::pushOptionsFrom;
using chat_kit::toJson;

}  // namespace

// --- State ---

struct LocalChatClient::State : ChatKitState {
  std::string apnsCertName;
  std::vector<std::string> lifeCycle;
  std::string deviceToken;
  ConnectionState connection = ConnectionState::Disconnected;
  std::map<std::string, std::shared_ptr<PendingSend>> pending;
  std::shared_ptr<sys::DispatchQueue> downloads;
  // Sends waiting for their films' stills, and those written after them, which wait in line so the
  // hub takes every message in the order it was sent.
  std::shared_ptr<sys::DispatchQueue> sendLine;
  int sendsInLine = 0;
};

std::shared_ptr<LocalChatClient> LocalChatClient::create(std::shared_ptr<ChatHub> hub) {
  return std::shared_ptr<LocalChatClient>(new LocalChatClient(std::move(hub)));
}

LocalChatClient::LocalChatClient(std::shared_ptr<ChatHub> hub)
    : ChatKitBase(true), hub_(std::move(hub)), d_(std::make_unique<State>()) {}

ChatKitState& LocalChatClient::kitState() const { return *d_; }
std::weak_ptr<ChatKitBase> LocalChatClient::weakKit() { return weak_from_this(); }

LocalChatClient::~LocalChatClient() {
  if (d_->loggedIn) hub_->logoff(this, d_->username, false);
}

std::string LocalChatClient::appKey() const {
  std::lock_guard lock(mutex_);
  return d_->appKey;
}

std::string LocalChatClient::apnsCertName() const {
  std::lock_guard lock(mutex_);
  return d_->apnsCertName;
}

std::vector<std::string> LocalChatClient::lifeCycleCalls() const {
  std::lock_guard lock(mutex_);
  return d_->lifeCycle;
}

std::string LocalChatClient::deviceToken() const {
  std::lock_guard lock(mutex_);
  return d_->deviceToken;
}

fs::path LocalChatClient::userFolder() const {
  std::lock_guard lock(mutex_);
  // The folder is named by a digest of the user name, so no name can reach outside it.
  return sys::Sandbox::library() / "IMKit" / sha256Hex(d_->username);
}

// --- Registration and life cycle ---

void LocalChatClient::registerSDKWithAppKey(const std::string& appKey, const std::string& apnsCertName,
                                            const sys::Json& otherConfig) {
  std::lock_guard lock(mutex_);
  d_->appKey = appKey;
  d_->apnsCertName = apnsCertName;
  d_->registered = true;
}

void LocalChatClient::recordLifeCycle(const std::string& call) {
  std::lock_guard lock(mutex_);
  d_->lifeCycle.push_back(call);
}

void LocalChatClient::applicationDidFinishLaunching(const sys::Json&) { recordLifeCycle("applicationDidFinishLaunching"); }
void LocalChatClient::applicationDidEnterBackground() { recordLifeCycle("applicationDidEnterBackground"); }
void LocalChatClient::applicationWillEnterForeground() { recordLifeCycle("applicationWillEnterForeground"); }
void LocalChatClient::applicationDidBecomeActive() { recordLifeCycle("applicationDidBecomeActive"); }
void LocalChatClient::applicationWillResignActive() { recordLifeCycle("applicationWillResignActive"); }
void LocalChatClient::applicationWillTerminate() { recordLifeCycle("applicationWillTerminate"); }

void LocalChatClient::didRegisterForRemoteNotificationsWithDeviceToken(const std::string& deviceToken) {
  recordLifeCycle("didRegisterForRemoteNotificationsWithDeviceToken");
  std::string user;
  {
    std::lock_guard lock(mutex_);
    d_->deviceToken = deviceToken;
    if (d_->loggedIn) user = d_->username;
  }
  if (!user.empty()) hub_->bindDeviceToken(user, deviceToken);
}

void LocalChatClient::didFailToRegisterForRemoteNotificationsWithError(const sys::Error&) {
  recordLifeCycle("didFailToRegisterForRemoteNotificationsWithError");
}
void LocalChatClient::didReceiveLocalNotification(const sys::Json&) { recordLifeCycle("didReceiveLocalNotification"); }
void LocalChatClient::didReceiveRemoteNotification(const sys::Json&) { recordLifeCycle("didReceiveRemoteNotification"); }

// --- Login ---

void LocalChatClient::asyncLogin(const std::string& username, const std::string& password,
                                 LoginCompletion completion) {
  auto fail = [this, completion](sys::Error error) {
    sys::mainQueue().async([completion, error] {
      if (completion) completion(std::nullopt, error);
    });
    notify([error](ChatDelegate& d) { d.didLoginWithInfo(std::nullopt, error); });
  };
  std::string deviceToken;
  bool autoFetchBuddies;
  {
    std::lock_guard lock(mutex_);
    if (!d_->registered) return fail(chatError(chat_error::kGeneral, "聊天服务尚未启动"));
    if (d_->loggedIn || d_->loggingIn) return fail(chatError(chat_error::kAlreadyLoggedIn, "已经登录聊天服务"));
    d_->loggingIn = true;
    deviceToken = d_->deviceToken;
    autoFetchBuddies = d_->autoFetchBuddyList;
  }
  struct LoginDone {
    LocalChatClient* self;
    ~LoginDone() {
      std::lock_guard lock(self->mutex_);
      self->d_->loggingIn = false;
    }
  } done{this};
  if (username.empty()) return fail(chatError(chat_error::kInvalidArgument, "用户名为空"));

  // The store is open before the hub can deliver anything to this session. A user whose store is
  // open already (kept while the service could not be reached) goes on with it, so the
  // conversations handed out meanwhile keep reading it.
  std::shared_ptr<ChatStore> store;
  {
    std::lock_guard lock(mutex_);
    if (d_->username == username) store = d_->store;
  }
  if (!store) store = ChatStore::open(sys::Sandbox::library() / "IMKit" / sha256Hex(username) / "chat.db");
  if (!store) return fail(chatError(chat_error::kGeneral, "无法打开聊天记录"));
  {
    std::lock_guard lock(mutex_);
    // Conversations handed out for someone else read another store.
    if (d_->username != username) d_->conversations.clear();
    d_->username = username;
    d_->store = store;
    d_->pushOptions = pushOptionsFrom(store->setting(kPushOptionsKey).value_or(sys::Json()));
  }
  if (auto error = hub_->login(shared_from_this(), username, password, deviceToken)) {
    // Out of reach of the service the user's own messages stay at hand, and what they write is
    // kept as failed; a refused user gets nothing of the store.
    if (error->code != chat_error::kServerNotReachable) {
      std::lock_guard lock(mutex_);
      d_->username.clear();
      d_->store.reset();
      d_->conversations.clear();
    }
    return fail(*error);
  }
  auto groups = hub_->groupsOf(username);
  {
    std::lock_guard lock(mutex_);
    d_->loggedIn = true;
    d_->connection = ConnectionState::Connected;
    d_->groups = groups;
    d_->conversations.clear();
  }
  const ChatLoginInfo info{username};
  sys::mainQueue().async([completion, info] {
    if (completion) completion(info, std::nullopt);
  });
  notify([info](ChatDelegate& d) { d.didLoginWithInfo(info, std::nullopt); });

  // What waited on the service while this user was away. The service lets go of each message only
  // once it is stored here: what the store could not take waits for the next login.
  hub_->releaseOffline(username, receiveOffline(hub_->offlineFor(username)));
  for (const auto& [from, request] : hub_->pendingBuddyRequests(username)) {
    notify([from = from, request = request](ChatDelegate& d) {
      d.didReceiveBuddyRequest(from, request.message, request.requestId);
    });
  }
  if (autoFetchBuddies) {
    auto buddies = hub_->buddiesOf(username);
    notify([buddies](ChatDelegate& d) { d.didUpdateBuddyList(buddies, buddies, true); });
  }
}

void LocalChatClient::asyncLogoff(bool unbindDeviceToken, ErrorCompletion completion) {
  std::string user;
  {
    std::lock_guard lock(mutex_);
    if (d_->loggedIn) user = d_->username;
    d_->loggedIn = false;
    d_->connection = ConnectionState::Disconnected;
    d_->store.reset();
    d_->conversations.clear();
    d_->groups.clear();
    d_->username.clear();
  }
  if (!user.empty()) hub_->logoff(this, user, unbindDeviceToken);
  sys::mainQueue().async([completion] {
    if (completion) completion(std::nullopt);
  });
  notify([](ChatDelegate& d) { d.didLogoffWithError(std::nullopt); });
}

void LocalChatClient::endSession(bool removedFromServer) {
  {
    std::lock_guard lock(mutex_);
    d_->loggedIn = false;
    d_->connection = ConnectionState::Disconnected;
    d_->store.reset();
    d_->conversations.clear();
    d_->groups.clear();
  }
  if (removedFromServer) {
    notify([](ChatDelegate& d) { d.didRemovedFromServer(); });
  } else {
    notify([](ChatDelegate& d) { d.didLoginFromOtherDevice(); });
  }
}

void LocalChatClient::connectionChanged(ConnectionState state) {
  {
    std::lock_guard lock(mutex_);
    if (!d_->loggedIn || d_->connection == state) return;
    d_->connection = state;
  }
  notify([state](ChatDelegate& d) { d.didConnectionStateChanged(state); });
}

bool LocalChatClient::isConnected() const {
  std::lock_guard lock(mutex_);
  return d_->loggedIn && d_->connection == ConnectionState::Connected;
}

// The store has a single layout, so there is never older data to import: the caller then loads.
bool LocalChatClient::importDataToNewDatabase() { return false; }

// --- Receiving ---

void LocalChatClient::receive(ChatMessage message) {
  std::vector<ChatMessage> one;
  one.push_back(std::move(message));
  deliverIncoming(std::move(one), false);
}

std::vector<std::string> LocalChatClient::receiveOffline(std::vector<ChatMessage> messages) {
  if (messages.empty()) return {};
  return deliverIncoming(std::move(messages), true);
}

std::vector<std::string> LocalChatClient::deliverIncoming(std::vector<ChatMessage> messages, bool offline) {
  std::shared_ptr<ChatStore> store;
  std::string user;
  {
    std::lock_guard lock(mutex_);
    store = d_->store;
    user = d_->username;
  }
  if (!store) return {};
  std::vector<std::string> kept;
  std::vector<ChatMessagePtr> received, commands;
  bool newConversation = false;
  for (auto& incoming : messages) {
    auto message = std::make_shared<ChatMessage>(std::move(incoming));
    // Only the service's copy of a message this user wrote (on another device) is one they sent.
    const std::string writer = message->messageType == ChatType::GroupChat ? message->groupSenderName : message->from;
    message->isOutgoing = message->isOutgoing && !user.empty() && writer == user;
    // Command messages are handed over and never kept in a conversation.
    if (isCommand(*message)) {
      kept.push_back(message->messageId);
      commands.push_back(std::move(message));
      continue;
    }
    // A message whose id is already here (delivered twice, or an id that is taken) is dropped; one
    // the store could not write is not kept.
    if (!store->insertMessage(*message, false)) {
      if (store->message(message->messageId)) kept.push_back(message->messageId);
      continue;
    }
    kept.push_back(message->messageId);
    newConversation = listConversationOf(*message, store) || newConversation;
    received.push_back(std::move(message));
  }
  afterIncoming(received, commands, offline, newConversation, false);
  return kept;
}

// --- Sending ---

// The sender keeps a thumbnail of its own, so its bubble shows the picture from now on.
void LocalChatClient::keepOwnThumbnail(const ChatHub& hub, ChatMessageBody& body, const fs::path& folder) {
  const auto thumbnail = hub.fileForRemotePath(body.thumbnailRemotePath);
  if (!thumbnail) return;
  std::error_code ignored;
  const fs::path own = folder / "files" / (randomId() + ".png");
  fs::create_directories(own.parent_path(), ignored);
  if (fs::copy_file(*thumbnail, own, fs::copy_options::overwrite_existing, ignored)) {
    body.thumbnailLocalPath = own.string();
    body.thumbnailDownloadStatus = DownloadStatus::Succeeded;
  }
}

std::optional<sys::Error> LocalChatClient::submit(const ChatMessagePtr& message, bool resend,
                                                  std::shared_ptr<PendingSend> pending) {
  const SendSession session = sendSession();
  const bool loggedIn = session.loggedIn;
  const std::shared_ptr<ChatStore> store = session.store;
  const std::string user = session.user;
  const auto stamp = [&] { chat_kit::stampOutgoing(*message, resend); };
  const auto own = [&] {
    stamp();
    message->from = user;
    // In a group the writer of one's own message is oneself, as the other members see it.
    if (message->messageType == ChatType::GroupChat) message->groupSenderName = user;
  };
  if (!loggedIn) {
    // Written while no session is open: it is still the writer's own message, one that failed. With
    // the writer's store at hand it is kept in its conversation, to be sent again later.
    const bool keep = store && !message->to.empty() && !message->messageBodies.empty() && !isCommand(*message);
    if (!keep) {
      stamp();
      message->deliveryState = DeliveryState::Failed;
      return notLoggedIn();
    }
    own();
    message->deliveryState = DeliveryState::Failed;
    for (auto& body : message->messageBodies) keepOwnFilm(body);
    store->insertMessage(*message);
    {
      std::lock_guard lock(mutex_);
      if (d_->store == store) conversationLocked(message->conversationChatter, message->messageType, nullptr);
    }
    return notLoggedIn();
  }
  if (message->to.empty() || message->messageBodies.empty()) {
    return chatError(chat_error::kInvalidArgument, "消息缺少接收人或内容");
  }
  own();
  message->deliveryState = DeliveryState::Delivering;

  // A film's still is decoded from the film, too slow for the main loop: an asynchronous send makes
  // it on the send line. One who waits for the outcome waits for the still as well.
  const bool stillsInLine = !pending->sync;
  const fs::path folder = userFolder();
  std::vector<std::size_t> stillsWanted;
  std::optional<sys::Error> uploadError;
  for (auto& body : message->messageBodies) {
    if (!body.hasAttachment() || !body.remotePath.empty()) continue;
    // Taken before the upload: a message the service cannot take is stored failed, and its resend
    // (after a relaunch, too) needs a film that outlives the file it was given.
    keepOwnFilm(body);
    body.remotePath = body.type == BodyType::Image ? hub_->storeImage(body.localPath, body.compressionQuality)
                                                   : hub_->storeFile(body.localPath);
    const auto stored = hub_->fileForRemotePath(body.remotePath);
    if (body.remotePath.empty() || !stored) {
      uploadError = chatError(chat_error::kFileNotFound, "无法读取附件");
      break;
    }
    std::error_code ignored;
    body.fileLength = static_cast<std::int64_t>(fs::file_size(*stored, ignored));
    if (body.type == BodyType::Image) {
      attachment_files::readImageSize(body);
      body.thumbnailRemotePath = hub_->storeThumbnail(body.localPath);
      keepOwnThumbnail(*hub_, body, folder);
    }
    if (body.type == BodyType::Video) {
      // As a phone's kit does, the film goes out with its first picture as its still.
      if (stillsInLine) {
        stillsWanted.push_back(static_cast<std::size_t>(&body - message->messageBodies.data()));
      } else {
        body.thumbnailRemotePath = hub_->storeFilmThumbnail(body.localPath);
        keepOwnThumbnail(*hub_, body, folder);
      }
    }
    // What the sender sends is on this device already.
    body.attachmentDownloadStatus = DownloadStatus::Succeeded;
  }
  if (uploadError) message->deliveryState = DeliveryState::Failed;

  if (!isCommand(*message)) {
    store->insertMessage(*message);
    if (listConversationOf(*message, store)) announceConversationList();
  }
  if (uploadError) return uploadError;

  std::shared_ptr<sys::DispatchQueue> line;
  {
    std::lock_guard lock(mutex_);
    if (stillsInLine && (!stillsWanted.empty() || d_->sendsInLine > 0)) {
      if (!d_->sendLine) d_->sendLine = sys::DispatchQueue::serial("IMKIT_SEND");
      line = d_->sendLine;
      ++d_->sendsInLine;
    } else {
      d_->pending[message->messageId] = std::move(pending);
    }
  }
  if (!line) {
    hub_->submit(shared_from_this(), *message);
    return std::nullopt;
  }
  // The worker reads only what it was handed; the message changes on the main loop, where the app
  // reads it.
  std::vector<ChatMessageBody> stills;
  for (const auto index : stillsWanted) stills.push_back(message->messageBodies[index]);
  line->async([weak = weak_from_this(), hub = hub_, message, pending, store, folder, stillsWanted, stills]() mutable {
    for (auto& body : stills) {
      body.thumbnailRemotePath = hub->storeFilmThumbnail(body.localPath);
      keepOwnThumbnail(*hub, body, folder);
    }
    sys::mainQueue().async([weak, message, pending, store, stillsWanted, stills] {
      if (auto self = weak.lock()) self->leaveSendLine(message, pending, store, stillsWanted, stills);
    });
  });
  return std::nullopt;
}

void LocalChatClient::leaveSendLine(const ChatMessagePtr& message, std::shared_ptr<PendingSend> pending,
                                    const std::shared_ptr<ChatStore>& store, const std::vector<std::size_t>& indexes,
                                    const std::vector<ChatMessageBody>& stills) {
  for (std::size_t i = 0; i < indexes.size() && indexes[i] < message->messageBodies.size(); ++i) {
    auto& body = message->messageBodies[indexes[i]];
    body.thumbnailRemotePath = stills[i].thumbnailRemotePath;
    body.thumbnailLocalPath = stills[i].thumbnailLocalPath;
    body.thumbnailDownloadStatus = stills[i].thumbnailDownloadStatus;
  }
  if (!indexes.empty()) {
    store->updateBodies(message->messageId, message->messageBodies);
    notify([message](ChatDelegate& d) { d.didMessageAttachmentsStatusChanged(message, std::nullopt); });
  }
  bool inSession;
  {
    std::lock_guard lock(mutex_);
    --d_->sendsInLine;
    inSession = d_->loggedIn && d_->store == store;
    d_->pending[message->messageId] = std::move(pending);
  }
  if (inSession) {
    hub_->submit(shared_from_this(), *message);
  } else {
    // The session the message was written in ended while it waited: it failed, as a send does that
    // the service never took.
    store->updateDelivery(message->messageId, DeliveryState::Failed);
    sendSettled(message->messageId, notLoggedIn());
  }
}

void LocalChatClient::keepOwnFilm(ChatMessageBody& body) const {
  if (body.type != BodyType::Video || body.localPath.empty()) return;
  // A film is kept in the kit's own folder, so the sender's copy outlives the file it was given (a
  // film exported for sending is removed once sent). A link where the disk allows, since films are
  // large. A film the kit holds already (a resend) stays where it is.
  const fs::path files = userFolder() / "files";
  if (fs::path(body.localPath).parent_path() == files) return;
  std::error_code ignored;
  const fs::path own = files / (randomId() + safeExtension(body.localPath));
  fs::create_directories(own.parent_path(), ignored);
  std::error_code linked;
  fs::create_hard_link(body.localPath, own, linked);
  if (!linked || fs::copy_file(body.localPath, own, fs::copy_options::overwrite_existing, ignored))
    body.localPath = own.string();
}

void LocalChatClient::sendSettled(const std::string& messageId, const std::optional<sys::Error>& error) {
  std::shared_ptr<PendingSend> pending;
  std::shared_ptr<ChatStore> store;
  {
    std::lock_guard lock(mutex_);
    store = d_->store;
    if (auto it = d_->pending.find(messageId); it != d_->pending.end()) {
      pending = std::move(it->second);
      d_->pending.erase(it);
    }
  }
  const DeliveryState state = error ? DeliveryState::Failed : DeliveryState::Delivered;
  if (store) store->updateDelivery(messageId, state);
  if (!pending) return;
  if (pending->sync) {
    pending->outcome.set_value(error);
    return;
  }
  sys::mainQueue().async([pending, state, error] {
    pending->message->deliveryState = state;
    if (pending->completion) pending->completion(pending->message, error);
  });
  notify([message = pending->message, error](ChatDelegate& d) { d.didSendMessage(message, error); });
}

void LocalChatClient::syncSendTimedOut(const ChatMessagePtr& message) {
  {
    std::lock_guard lock(mutex_);
    d_->pending.erase(message->messageId);
  }
  if (auto store = this->store()) store->updateDelivery(message->messageId, DeliveryState::Failed);
}

void LocalChatClient::sendReadAckForMessage(const ChatMessagePtr& message) {
  if (!message || message->isOutgoing || message->isReadAcked) return;
  std::string user;
  std::shared_ptr<ChatStore> store;
  {
    std::lock_guard lock(mutex_);
    if (!d_->loggedIn) return;
    user = d_->username;
    store = d_->store;
  }
  message->isReadAcked = true;
  store->updateReadAcked(message->messageId, true);
  // Receipts exist for one-to-one chats only.
  if (message->messageType == ChatType::Chat) hub_->readAck(user, message->from, message->messageId);
}

void LocalChatClient::readAckReceived(const std::string& messageId, const std::string& reader) {
  auto store = this->store();
  if (!store) return;
  auto message = store->message(messageId);
  // Only the receiver of our own message may acknowledge it.
  if (!message || !message->isOutgoing || message->to != reader) return;
  store->updateReadAcked(messageId, true);
  notify([receipt = ChatReadReceipt{messageId, reader}](ChatDelegate& d) { d.didReceiveHasReadResponse(receipt); });
}

// --- Attachments ---

void LocalChatClient::download(const ChatMessagePtr& message, ChatMessageBody& body, bool thumbnail, FetchFinish finish) {
  const std::string remote = thumbnail ? body.thumbnailRemotePath : body.remotePath;
  (thumbnail ? body.thumbnailDownloadStatus : body.attachmentDownloadStatus) = DownloadStatus::Downloading;
  const auto source = hub_->fileForRemotePath(remote);
  const fs::path target =
      userFolder() / "files" / (randomId() + (thumbnail ? std::string(".png") : safeExtension(remote)));
  std::shared_ptr<sys::DispatchQueue> queue;
  {
    std::lock_guard lock(mutex_);
    if (!d_->downloads) d_->downloads = sys::DispatchQueue::serial("IMKIT_DOWNLOAD");
    queue = d_->downloads;
  }
  // Copying runs off the main loop; the message changes on the main loop, as the app reads it there.
  queue->async([weak = weak_from_this(), message, thumbnail, source, target, finish] {
    bool copied = false;
    if (source) {
      std::error_code error;
      fs::create_directories(target.parent_path(), error);
      copied = fs::copy_file(*source, target, fs::copy_options::overwrite_existing, error);
    }
    sys::mainQueue().async([weak, message, thumbnail, copied, target, finish] {
      if (auto self = weak.lock()) self->downloadEnded(message, thumbnail, copied, target, finish);
    });
  });
}

// --- Groups ---

void LocalChatClient::asyncFetchMyGroupsList(GroupsCompletion completion) {
  const std::string user = username();
  if (!isLoggedIn()) {
    sys::mainQueue().async([completion] {
      if (completion) completion({}, notLoggedIn());
    });
    return;
  }
  {
    auto groups = hub_->groupsOf(user);
    std::lock_guard lock(mutex_);
    d_->groups = std::move(groups);
  }
  auto groups = groupList();
  sys::mainQueue().async([completion, groups] {
    if (completion) completion(groups, std::nullopt);
  });
  notify([groups](ChatDelegate& d) { d.didUpdateGroupList(groups, std::nullopt); });
}

void LocalChatClient::groupsChanged() {
  const std::string user = username();
  {
    auto groups = hub_->groupsOf(user);
    std::lock_guard lock(mutex_);
    if (!d_->loggedIn) return;
    d_->groups = std::move(groups);
  }
  auto groups = groupList();
  notify([groups](ChatDelegate& d) { d.didUpdateGroupList(groups, std::nullopt); });
}

void LocalChatClient::groupInfoUpdated(const ChatGroup& group, const std::optional<sys::Error>& error) {
  {
    auto groups = hub_->groupsOf(username());
    std::lock_guard lock(mutex_);
    if (!d_->loggedIn) return;
    d_->groups = std::move(groups);
  }
  ChatGroup told = group;
  for (const auto& kept : groupList()) {
    if (kept.groupId == group.groupId) told.isPushNotificationEnabled = kept.isPushNotificationEnabled;
  }
  notify([told, error](ChatDelegate& d) { d.groupDidUpdateInfo(told, error); });
}

void LocalChatClient::groupLeft(const ChatGroup& group, const std::string& reason) {
  {
    std::lock_guard lock(mutex_);
    std::erase_if(d_->groups, [&](const ChatGroup& g) { return g.groupId == group.groupId; });
  }
  auto groups = groupList();
  notify([group, reason, groups](ChatDelegate& d) {
    d.groupDidLeave(group, reason, std::nullopt);
    d.didUpdateGroupList(groups, std::nullopt);
  });
}


// --- Friends ---

std::vector<std::string> LocalChatClient::buddyList() {
  if (!isLoggedIn()) return {};
  return hub_->buddiesOf(username());
}

std::optional<sys::Error> LocalChatClient::addBuddy(const std::string& username, const std::string& message) {
  if (!isLoggedIn()) return notLoggedIn();
  return hub_->buddyRequest(this->username(), username, message);
}

std::optional<sys::Error> LocalChatClient::acceptBuddyRequest(const std::string& username) {
  if (!isLoggedIn()) return notLoggedIn();
  return hub_->acceptBuddy(this->username(), username);
}

std::optional<sys::Error> LocalChatClient::rejectBuddyRequest(const std::string& username, const std::string&) {
  if (!isLoggedIn()) return notLoggedIn();
  return hub_->rejectBuddy(this->username(), username);
}

std::optional<sys::Error> LocalChatClient::removeBuddy(const std::string& username, bool removeFromRemote) {
  if (!isLoggedIn()) return notLoggedIn();
  return hub_->removeBuddy(this->username(), username, removeFromRemote);
}

// --- Push options ---

}  // namespace kits
