#pragma once
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kits/ChatMessage.h"
#include "sys/JsonFwd.h"

namespace SQLite {
class Database;
}

namespace kits {

class ChatStatements;

// The messaging kit's own store: one SQLite file per signed-in user with the messages, the
// conversations and the kit's settings. One connection, guarded by a mutex, so any thread may
// call in. Every statement takes its values as bound arguments, and is prepared once and kept.
// The log is copied into the file (a checkpoint, which waits for the disk) on a thread of the
// store's own once it has grown, never by the thread whose write made it grow.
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
  // As insertMessage, but written by the store's own thread a moment later, so the caller does not
  // wait for the disk. Every other call of the store (a read above all) writes what is queued first,
  // and closing the store writes the rest: a queued message is as good as stored. False, and nothing
  // queued, when `replaceExisting` is false and the id is already stored or queued.
  bool queueMessage(ChatMessage& message, bool replaceExisting = true);
  // As updateDelivery, queued.
  void queueDelivery(const std::string& messageId, DeliveryState state);
  // Writes what is queued now.
  void flush();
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
  class Checkpointer;

  ChatStore(std::unique_ptr<SQLite::Database> db, std::filesystem::path file);
  void createTables();
  void upgradeConversations();
  struct QueuedWrite {
    std::string messageId;  // of the message it stores; empty for other writes
    std::function<void(ChatStatements&)> write;
  };

  // Runs `fn` on the store's connection: what is queued is written first, unless AsIs.
  template <class Fn>
  auto guarded(Fn&& fn);
  template <class Fn>
  auto guardedAsIs(Fn&& fn);
  bool writeMessage(ChatStatements& db, const ChatMessage& message, bool replaceExisting);
  void queue(std::string messageId, std::function<void(ChatStatements&)> write);
  void writeInTurn();
  // Under mutex_: writes what is queued through the store's connection.
  void writeQueuedLocked();
  void writeBatch(ChatStatements& db, std::vector<QueuedWrite>& batch);
  void forgetIds(const std::vector<QueuedWrite>& batch);

  const std::filesystem::path file_;
  std::mutex mutex_;  // the store's connection; taken before queueMutex_ when both are
  std::unique_ptr<SQLite::Database> db_;
  std::unique_ptr<ChatStatements> statements_;  // under mutex_
  // Writes queued for the writer thread, and the ids of the messages among them and among those
  // it is writing (each with how often it is there).
  std::mutex queueMutex_;
  std::condition_variable queueChanged_;
  std::vector<QueuedWrite> queued_;
  std::unordered_map<std::string, int> queuedIds_;
  bool writing_ = false;     // the writer thread is writing a batch it took
  bool writerIdle_ = false;  // the writer thread waits for work (not gathering, not writing)
  bool quitting_ = false;
  std::thread writer_;  // started by the first queued write
  std::unique_ptr<Checkpointer> checkpointer_;  // set up by open(), before any other thread calls in
  // Whether the conversations keep their latest time and unread count (a store whose upgrade could
  // not add or fill them does not, until a later opening).
  bool kept_ = false;
};

}  // namespace kits
