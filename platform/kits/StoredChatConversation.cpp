/*
 * Gives a view of one chatter's messages by forwarding to a store it does not own. Each access
 * locks the weak pointer first; once the store is gone, reads give null, zero or an empty list,
 * and changes report false or do nothing. After a change the store accepts, the callback given at
 * construction runs.
 */
#include "kits/StoredChatConversation.h"

#include "kits/ChatStore.h"

namespace kits {

StoredChatConversation::StoredChatConversation(std::string chatter, ChatType type, std::weak_ptr<ChatStore> store,
                                               std::function<void()> unreadChanged)
    : chatter_(std::move(chatter)), type_(type), store_(std::move(store)), unreadChanged_(std::move(unreadChanged)) {}

ChatMessagePtr StoredChatConversation::latestMessage() {
  auto store = store_.lock();
  return store ? store->latestMessage(chatter_) : nullptr;
}

int StoredChatConversation::unreadMessagesCount() {
  auto store = store_.lock();
  return store ? store->unreadCount(chatter_) : 0;
}

std::vector<ChatMessagePtr> StoredChatConversation::loadNumbersOfMessages(int count, std::int64_t before) {
  auto store = store_.lock();
  return store ? store->loadMessages(chatter_, count, before) : std::vector<ChatMessagePtr>{};
}

ChatMessagePtr StoredChatConversation::loadMessageWithId(const std::string& messageId) {
  auto store = store_.lock();
  auto message = store ? store->message(messageId) : nullptr;
  // The store finds messages by id alone, so one that belongs to another chatter is turned into
  // null here.
  return message && message->conversationChatter == chatter_ ? message : nullptr;
}

bool StoredChatConversation::markAllMessagesAsRead(bool read) {
  auto store = store_.lock();
  // A result of 0 counts as no change, so the callback stays silent.
  if (!store || store->markAllRead(chatter_, read) == 0) return false;
  unreadChanged();
  return true;
}

bool StoredChatConversation::markMessageWithId(const std::string& messageId, bool asRead) {
  // markRead() takes no chatter, so ownership is checked first. The store is locked again
  // afterwards because the lookup's own lock has already ended.
  if (!loadMessageWithId(messageId)) return false;
  auto store = store_.lock();
  if (!store || !store->markRead(messageId, asRead)) return false;
  unreadChanged();
  return true;
}

bool StoredChatConversation::removeMessageWithId(const std::string& messageId) {
  auto store = store_.lock();
  if (!store || !store->removeMessage(chatter_, messageId)) return false;
  unreadChanged();
  return true;
}

void StoredChatConversation::removeAllMessages() {
  if (auto store = store_.lock()) {
    store->removeAllMessages(chatter_);
    unreadChanged();
  }
}

}  // namespace kits
