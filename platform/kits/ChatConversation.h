#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kits/ChatMessage.h"
#include "kits/ChatTypes.h"

namespace kits {

// One conversation: with a user, or in a group. Reads and changes go to the kit's store.
class ChatConversation {
 public:
  virtual ~ChatConversation() = default;

  virtual const std::string& chatter() const = 0;
  virtual ChatType conversationType() const = 0;

  virtual ChatMessagePtr latestMessage() = 0;
  virtual int unreadMessagesCount() = 0;
  // Up to `count` messages older than `before` (ms since 1970), oldest first.
  virtual std::vector<ChatMessagePtr> loadNumbersOfMessages(int count, std::int64_t before) = 0;
  virtual ChatMessagePtr loadMessageWithId(const std::string& messageId) = 0;
  // Marks every received message read (or unread); true when something changed.
  virtual bool markAllMessagesAsRead(bool read) = 0;
  virtual bool markMessageWithId(const std::string& messageId, bool asRead) = 0;
  virtual bool removeMessageWithId(const std::string& messageId) = 0;
  virtual void removeAllMessages() = 0;
};

using ChatConversationPtr = std::shared_ptr<ChatConversation>;

}  // namespace kits
