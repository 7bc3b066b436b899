#pragma once
#include <functional>
#include <memory>
#include <string>

#include "kits/ChatConversation.h"

namespace kits {

class ChatStore;

// A conversation of a messaging kit whose messages live in the kit's store. It tells its kit
// through `unreadChanged` whenever a change moves the unread count.
class StoredChatConversation final : public ChatConversation {
 public:
  StoredChatConversation(std::string chatter, ChatType type, std::weak_ptr<ChatStore> store,
                         std::function<void()> unreadChanged);

  const std::string& chatter() const override { return chatter_; }
  ChatType conversationType() const override { return type_; }
  ChatMessagePtr latestMessage() override;
  int unreadMessagesCount() override;
  std::vector<ChatMessagePtr> loadNumbersOfMessages(int count, std::int64_t before) override;
  ChatMessagePtr loadMessageWithId(const std::string& messageId) override;
  bool markAllMessagesAsRead(bool read) override;
  bool markMessageWithId(const std::string& messageId, bool asRead) override;
  bool removeMessageWithId(const std::string& messageId) override;
  void removeAllMessages() override;

 private:
  void unreadChanged() {
    if (unreadChanged_) unreadChanged_();
  }

  std::string chatter_;
  ChatType type_;
  std::weak_ptr<ChatStore> store_;
  std::function<void()> unreadChanged_;
};

}  // namespace kits
