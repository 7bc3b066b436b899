/*
 * Carries out the shared work of a chat kit over one state object reached through kitState():
 * conversations, sends, attachment fetches, groups and push options. Sends go through startSend()
 * to submit(), and their outcome comes back through a PendingSend; fetches go through fetch() to
 * download() and finish in downloadEnded(). Session fields are read under mutex_, which is
 * released before this code waits for a send or calls notify(). Because the session can change in
 * between, a store pointer taken earlier is in places compared with the current one before its
 * data is used.
 */
#include "kits/ChatKitBase.h"

#include <chrono>

#include "kits/ChatDelegate.h"
#include "kits/ChatStore.h"
#include "kits/StoredChatConversation.h"
#include "sys/Json.h"

namespace kits {

void ChatKitBase::setSendTimeout(double seconds) {
  std::lock_guard lock(mutex_);
  kitState().sendTimeout = seconds;
}

void ChatKitBase::setIsAutoFetchBuddyList(bool autoFetch) {
  std::lock_guard lock(mutex_);
  kitState().autoFetchBuddyList = autoFetch;
}

void ChatKitBase::addDelegate(const std::shared_ptr<ChatDelegate>& delegate) { kitState().delegates.add(delegate); }

void ChatKitBase::removeDelegate(const ChatDelegate* delegate) { kitState().delegates.remove(delegate); }

void ChatKitBase::notify(std::function<void(ChatDelegate&)> event) { kitState().delegates.notify(std::move(event)); }

void ChatKitBase::notifyUnreadChanged() {
  notify([](ChatDelegate& d) { d.didUnreadMessagesCountChanged(); });
}

std::string ChatKitBase::username() const {
  std::lock_guard lock(mutex_);
  return kitState().username;
}

std::shared_ptr<ChatStore> ChatKitBase::store() const {
  std::lock_guard lock(mutex_);
  return kitState().store;
}

bool ChatKitBase::isLoggedIn() const {
  std::lock_guard lock(mutex_);
  return kitState().loggedIn;
}

std::optional<ChatLoginInfo> ChatKitBase::loginInfo() const {
  std::lock_guard lock(mutex_);
  // The username and store can outlast a session, so the flag decides here, not whether a name is
  // set.
  if (!kitState().loggedIn) return std::nullopt;
  return ChatLoginInfo{kitState().username};
}

void ChatKitBase::loadDataFromDatabase() {
  auto list = conversations();
  notify([list](ChatDelegate& d) { d.didUpdateConversationList(list); });
}

// --- Conversations ---

ChatConversationPtr ChatKitBase::conversationLocked(const std::string& chatter, ChatType type, bool* created) {
  // Call with mutex_ held. Indexing inserts an empty slot for an unknown chatter, which is filled
  // at once, so later calls return the same object. `type` counts only on creation: asking for
  // "bob" twice sets `created` to true, then false, and the second type is ignored.
  auto& state = kitState();
  auto& slot = state.conversations[chatter];
  if (created) *created = !slot;
  if (!slot) {
    // The state's map owns the conversation, so a strong pointer to the kit in this callback would
    // form a cycle and keep both alive. Once the kit is gone the callback does nothing.
    slot = std::make_shared<StoredChatConversation>(chatter, type, state.store, [weak = weakKit()] {
      if (auto client = weak.lock()) client->notifyUnreadChanged();
    });
  }
  return slot;
}

std::vector<ChatConversationPtr> ChatKitBase::conversations() {
  auto store = this->store();
  if (!store) return {};
  auto rows = store->conversations();
  std::lock_guard lock(mutex_);
  auto& state = kitState();
  // The rows were read without the lock, so a login or logoff may have swapped the store since;
  // rows of another store must not be turned into conversations of this one.
  if ((conversationsNeedSession_ && !state.loggedIn) || state.store != store) return {};
  return chat_kit::listConversations(rows, state.conversations, [this](const std::string& chatter, ChatType type) {
    return conversationLocked(chatter, type, nullptr);
  });
}

ChatConversationPtr ChatKitBase::conversationForChatter(const std::string& chatter, ChatType type) {
  if (chatter.empty()) return nullptr;
  // Without a session the store of the user the service could not be reached for still answers.
  auto store = this->store();
  if (!store) return nullptr;
  store->ensureConversation(chatter, type);
  std::lock_guard lock(mutex_);
  return conversationLocked(chatter, type, nullptr);
}

bool ChatKitBase::removeConversationByChatter(const std::string& chatter, bool deleteMessages, bool append2Chat) {
  auto store = this->store();
  if (!store) return false;
  // mutex_ is passed along, not held here, since the second callback locks it itself by way of
  // conversations().
  return chat_kit::removeConversation(
      *store, kitState().conversations, mutex_, chatter, deleteMessages, append2Chat, [this] { notifyUnreadChanged(); },
      [this] {
        announceConversationList();
      });
}

void ChatKitBase::announceConversationList() {
  auto list = conversations();
  notify([list](ChatDelegate& d) { d.didUpdateConversationList(list); });
}

bool ChatKitBase::listConversationOf(const ChatMessage& message, const std::shared_ptr<ChatStore>& store) {
  bool created = false;
  std::lock_guard lock(mutex_);
  // A message that belongs to an earlier session's store creates nothing in the current user's
  // list, and the result stays false.
  if (kitState().store == store) conversationLocked(message.conversationChatter, message.messageType, &created);
  return created;
}

// --- Receiving ---

void ChatKitBase::afterIncoming(const std::vector<ChatMessagePtr>& received, const std::vector<ChatMessagePtr>& commands,
                                bool offline, bool newConversation, bool thumbnailNeedsAddress) {
  // Thumbnails and voices are fetched as they arrive; a full picture or film waits for a tap.
  for (const auto& message : received) {
    // front() on an empty vector is undefined, and a message without bodies has nothing to fetch.
    // Only the first body decides what is fetched.
    if (message->messageBodies.empty()) continue;
    const auto& first = message->messageBodies.front();
    if ((first.type == BodyType::Image || first.type == BodyType::Video) &&
        (!thumbnailNeedsAddress || !first.thumbnailRemotePath.empty()))
      fetch(message, true, {});
    if (first.type == BodyType::Voice) fetch(message, false, {});
  }
  chat_kit::announceIncoming(kitState().delegates, received, commands, offline);
  if (newConversation) announceConversationList();
  // Commands alone leave the unread count unannounced; only `received` is looked at.
  if (!received.empty()) notifyUnreadChanged();
}

// --- Sending ---

void ChatKitBase::asyncSendMessage(const ChatMessagePtr& message, MessageCompletion completion) {
  // The lambda holds `message` by reference, so it has to be run before this call returns.
  chat_kit::sendAsync(kitState().delegates, message, std::move(completion),
                      [&](std::shared_ptr<chat_kit::PendingSend> pending) { return startSend(message, false, std::move(pending)); });
}

void ChatKitBase::asyncResendMessage(const ChatMessagePtr& message, MessageCompletion completion) {
  chat_kit::sendAsync(kitState().delegates, message, std::move(completion),
                      [&](std::shared_ptr<chat_kit::PendingSend> pending) { return startSend(message, true, std::move(pending)); });
}

std::optional<sys::Error> ChatKitBase::startSend(const ChatMessagePtr& message, bool resend,
                                                 std::shared_ptr<chat_kit::PendingSend> pending) {
  if (!message) return chatError(chat_error::kInvalidArgument, "没有要发送的消息");
  return submit(message, resend, std::move(pending));
}

// Blocks the calling thread until the send is settled or sendTimeout seconds have passed.
std::optional<sys::Error> ChatKitBase::sendMessage(const ChatMessagePtr& message) {
  auto pending = std::make_shared<chat_kit::PendingSend>();
  pending->message = message;
  pending->sync = true;
  // Taken before the pending send is handed over, since it may be settled at any moment after
  // that.
  auto outcome = pending->outcome.get_future();
  double timeout;
  {
    // The timeout is copied so that the wait runs without mutex_; a change made meanwhile applies
    // to the next send.
    std::lock_guard lock(mutex_);
    timeout = kitState().sendTimeout;
  }
  if (auto error = startSend(message, false, pending)) {
    // A null message is refused by startSend() and ends up here, so past this block the pointer is
    // known to be set.
    if (message) message->deliveryState = DeliveryState::Failed;
    return error;
  }
  std::optional<sys::Error> error;
  if (outcome.wait_for(std::chrono::duration<double>(timeout)) == std::future_status::ready) {
    error = outcome.get();
  } else {
    syncSendTimedOut(message);
    error = chatError(chat_error::kSendTimedOut, "消息发送超时");
  }
  message->deliveryState = error ? DeliveryState::Failed : DeliveryState::Delivered;
  return error;
}

// All three values are taken under one lock and so describe the same session; separate calls could
// mix two users around a login.
ChatKitBase::SendSession ChatKitBase::sendSession() const {
  std::lock_guard lock(mutex_);
  return {kitState().loggedIn, kitState().store, kitState().username};
}

// --- Attachments ---

void ChatKitBase::asyncFetchMessage(const ChatMessagePtr& message, MessageCompletion completion) {
  fetch(message, false, std::move(completion));
}

void ChatKitBase::asyncFetchMessageThumbnail(const ChatMessagePtr& message, MessageCompletion completion) {
  fetch(message, true, std::move(completion));
}

void ChatKitBase::fetch(const ChatMessagePtr& message, bool thumbnail, MessageCompletion completion) {
  // Built first so that each early exit, even for a null message, reports through the same path. A
  // missing attachment is reported ahead of a missing login.
  auto finish = chat_kit::fetchFinish(kitState().delegates, message, std::move(completion));
  ChatMessageBody* body = message ? chat_kit::fetchedBody(*message, thumbnail) : nullptr;
  if (!body) return finish(chatError(chat_error::kInvalidArgument, "消息没有附件"));
  if (!isLoggedIn()) return finish(chat_kit::notLoggedIn());
  download(message, *body, thumbnail, std::move(finish));
}

void ChatKitBase::downloadEnded(const ChatMessagePtr& message, bool thumbnail, bool ok, const std::filesystem::path& target,
                                const FetchFinish& finish) {
  // Must come before updateBodies(), which saves the bodies as the message holds them; the other
  // way round the store would keep the state from before the download.
  chat_kit::markFetched(*message, thumbnail, ok, target);
  if (auto store = this->store()) store->updateBodies(message->messageId, message->messageBodies);
  if (ok) {
    finish(std::nullopt);
    // Thumbnails are reported through `finish` alone; delegates hear here only of full
    // attachments.
    if (!thumbnail) notify([message](ChatDelegate& d) { d.didFetchingMessageAttachments(message); });
  } else {
    std::error_code ignored;
    // Removes what a failed download may have left at the target; the error is ignored because
    // there may be no file.
    std::filesystem::remove(target, ignored);
    finish(chatError(chat_error::kFileNotFound, "服务器上找不到该附件"));
  }
}

// --- Groups ---

std::vector<ChatGroup> ChatKitBase::groupList() {
  // Fetched before locking, because it takes mutex_ itself through store().
  auto ignored = ignoredGroupIds();
  std::lock_guard lock(mutex_);
  return chat_kit::withPushSettings(kitState().groups, ignored);
}

std::optional<ChatGroup> ChatKitBase::groupWithId(const std::string& groupId) {
  // Searches groupList() and not the stored groups, so the result carries the push settings too.
  return chat_kit::findGroup(groupList(), groupId);
}

std::optional<sys::Error> ChatKitBase::ignoreGroupPushNotification(const std::string& groupId, bool ignore) {
  return chat_kit::ignoreGroup(store(), groupId, ignore);
}

std::vector<std::string> ChatKitBase::ignoredGroupIds() { return chat_kit::ignoredGroupIds(store()); }

// --- Push options (kept on this device) ---

PushOptions ChatKitBase::pushNotificationOptions() {
  std::lock_guard lock(mutex_);
  return kitState().pushOptions;
}

std::optional<sys::Error> ChatKitBase::updatePushOptions(const PushOptions& options) {
  // Checked first, so refused options change neither the state nor the store.
  if (auto error = chat_kit::pushOptionsError(options)) return error;
  std::shared_ptr<ChatStore> store;
  {
    std::lock_guard lock(mutex_);
    if (!kitState().loggedIn) return chat_kit::notLoggedIn();
    kitState().pushOptions = options;
    store = kitState().store;
  }
  // Written after the lock is released, to the store of the session that passed the login check,
  // even if another login follows.
  store->setSetting(chat_kit::kPushOptionsKey, chat_kit::toJson(options));
  return std::nullopt;
}

}  // namespace kits
