#pragma once
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kits/ChatMessage.h"
#include "sys/JsonFwd.h"

namespace SQLite {
class Database;
}

namespace kits {

// The messaging kit's own store: one SQLite file per signed-in user with the messages, the
// conversations and the kit's settings. One connection, guarded by a mutex, so any thread may
// call in. Every statement takes its values as bound arguments.
class ChatStore : public std::enable_shared_from_this<ChatStore> {
 public:
  // Opens (and creates when missing) the store at `file`; nullptr when it cannot be opened.
  static std::shared_ptr<ChatStore> open(const std::filesystem::path& file);
  ~ChatStore();

  // Conversations: chatter and type, newest activity first.
  std::vector<std::pair<std::string, ChatType>> conversations();
  void ensureConversation(const std::string& chatter, ChatType type);
  void removeConversation(const std::string& chatter, bool deleteMessages);

  // Adds a message, or replaces the one with its id when `replaceExisting`; links it to this
  // store. False when nothing was written.
  bool insertMessage(ChatMessage& message, bool replaceExisting = true);
  ChatMessagePtr message(const std::string& messageId);
  ChatMessagePtr latestMessage(const std::string& chatter);
  // Up to `count` messages older than `before` (ms since 1970), oldest first.
  std::vector<ChatMessagePtr> loadMessages(const std::string& chatter, int count, std::int64_t before);
  int unreadCount(const std::string& chatter);
  // Marks every received message of the conversation read (or unread); returns how many changed.
  int markAllRead(const std::string& chatter, bool read = true);
  bool markRead(const std::string& messageId, bool read);
  bool removeMessage(const std::string& chatter, const std::string& messageId);
  void removeAllMessages(const std::string& chatter);

  bool updateExt(const std::string& messageId, const sys::Json& ext);
  bool updateDelivery(const std::string& messageId, DeliveryState state);
  bool updateBodies(const std::string& messageId, const std::vector<ChatMessageBody>& bodies);
  bool updateReadAcked(const std::string& messageId, bool acked);

  // Kit settings kept as JSON values by key.
  std::optional<sys::Json> setting(const std::string& key);
  void setSetting(const std::string& key, const sys::Json& value);

 private:
  explicit ChatStore(std::unique_ptr<SQLite::Database> db);
  void createTables();
  void upgradeConversations();
  template <class Fn>
  auto guarded(Fn&& fn);

  std::mutex mutex_;
  std::unique_ptr<SQLite::Database> db_;
  // Whether the conversations keep their latest time and unread count (a store whose upgrade could
  // not add or fill them does not, until a later opening).
  bool kept_ = false;
};

}  // namespace kits
