#include "kits/ChatStore.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <thread>
#include <unordered_map>

#include "sys/Json.h"

namespace kits {

namespace {

// The mark, among the kit's settings, of conversations' kept columns still to be filled from their
// messages. No setting of the kit has a key of this form.
constexpr const char* kKeptColumnsToFill = "store: kept columns to fill";

constexpr const char* kMessageColumns =
    "msg_id, chatter, sender, receiver, group_sender, chat_type, timestamp, delivery, is_read, is_read_acked, "
    "is_encrypted, is_outgoing, bodies, ext";

sys::Json parseOr(const std::string& text, sys::Json fallback) {
  auto json = sys::Json::parse(text, nullptr, false);
  return json.is_discarded() ? fallback : json;
}

// The log's size in pages past which it is copied into the file (SQLite's own default).
constexpr int kCheckpointPages = 1000;
// How long the writer thread lets queued writes gather before it writes them together.
constexpr std::chrono::milliseconds kWriteGathering{10};

}  // namespace

// The store's statements, each prepared at its first use and kept: preparing one again at every
// call costs more than running it.
class ChatStatements {
 public:
  explicit ChatStatements(SQLite::Database& db) : db_(db) {}
  SQLite::Database& db() { return db_; }

  // One use of the statement `sql`: reset (ending any read it holds open) and its values cleared
  // when the use ends, however it ends. A statement already in use (a use within a use) is
  // prepared anew for this one.
  class Use {
   public:
    Use(ChatStatements& statements, const std::string& sql) {
      auto& entry = statements.kept_[sql];
      if (!entry.statement) entry.statement = std::make_unique<SQLite::Statement>(statements.db_, sql);
      if (entry.busy) {
        own_ = std::make_unique<SQLite::Statement>(statements.db_, sql);
        statement_ = own_.get();
      } else {
        entry.busy = true;
        busy_ = &entry.busy;
        statement_ = entry.statement.get();
      }
    }
    ~Use() {
      statement_->tryReset();
      try {
        statement_->clearBindings();
      } catch (const std::exception&) {
      }
      if (busy_) *busy_ = false;
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;
    SQLite::Statement* operator->() { return statement_; }
    SQLite::Statement& operator*() { return *statement_; }

   private:
    SQLite::Statement* statement_ = nullptr;
    std::unique_ptr<SQLite::Statement> own_;
    bool* busy_ = nullptr;
  };

 private:
  struct Kept {
    std::unique_ptr<SQLite::Statement> statement;
    bool busy = false;
  };
  SQLite::Database& db_;
  std::unordered_map<std::string, Kept> kept_;
};

namespace {
// A further connection to the store's file, for a thread of the store's own. It syncs as the
// store's first connection does: the log at each copy into the file, not at each write (a write
// that syncs stalls its thread for the disk's flush, once for every batch of messages).
std::unique_ptr<SQLite::Database> openOwnConnection(const std::filesystem::path& file) {
  auto db = std::make_unique<SQLite::Database>(file.string(), SQLite::OPEN_READWRITE);
  db->setBusyTimeout(2000);
  db->exec("PRAGMA synchronous=NORMAL");
  return db;
}
}  // namespace

// Copies the log into the file on a thread of its own, over a connection of its own, so the write
// that made the log grow (on the main loop, say) does not wait for the disk's flushes. A copy that
// cannot be made there (its connection does not open) is made as SQLite makes it by itself: by the
// writer, at the end of its write.
class ChatStore::Checkpointer {
 public:
  explicit Checkpointer(std::filesystem::path file) : file_(std::move(file)) {}
  ~Checkpointer() {
    {
      std::lock_guard lock(mutex_);
      quit_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
  }
  Checkpointer(const Checkpointer&) = delete;
  Checkpointer& operator=(const Checkpointer&) = delete;

  // SQLite's call after each write, with the log's size in pages.
  static int logGrew(void* self, sqlite3* db, const char* name, int pages) {
    if (pages < kCheckpointPages) return SQLITE_OK;
    if (!static_cast<Checkpointer*>(self)->ask()) sqlite3_wal_checkpoint(db, name);
    return SQLITE_OK;
  }

 private:
  // Asks the thread for a copy; false when it cannot make one.
  bool ask() {
    {
      std::lock_guard lock(mutex_);
      if (failed_) return false;
      due_ = true;
      if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    }
    changed_.notify_all();
    return true;
  }

  void run() {
    std::unique_ptr<SQLite::Database> db;
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return due_ || quit_; });
      if (quit_) return;
      due_ = false;
      lock.unlock();
      bool opened = true;
      try {
        if (!db) db = openOwnConnection(file_);
        // Passive: copies what no reader still needs and never waits for the writer.
        sqlite3_wal_checkpoint_v2(db->getHandle(), "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "chat store: the log is copied by its writer: %s\n", e.what());
        opened = false;
      }
      lock.lock();
      if (!opened) {
        failed_ = true;
        return;
      }
    }
  }

  const std::filesystem::path file_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool due_ = false;
  bool quit_ = false;
  bool failed_ = false;
  std::thread thread_;
};

namespace {
// Recomputes a conversation's kept latest time and unread count from its messages (both read
// through indexes); nothing in a store that keeps neither (`kept` false).
void refreshKept(ChatStatements& db, const std::string& chatter, bool kept) {
  if (!kept) return;
  ChatStatements::Use q(db,
                        "UPDATE conversations SET latest = IFNULL((SELECT MAX(timestamp) FROM messages "
                        "WHERE chatter = ?1), 0), unread = (SELECT COUNT(*) FROM messages WHERE chatter = ?1 "
                        "AND is_read = 0 AND is_outgoing = 0) WHERE chatter = ?1");
  q->bind(1, chatter);
  q->exec();
}
// A new conversation row for messages that may already be stored (a conversation removed without
// its messages comes back whole).
void ensureConversationRow(ChatStatements& db, const std::string& chatter, int type, bool kept) {
  int added;
  {
    ChatStatements::Use c(db, "INSERT OR IGNORE INTO conversations (chatter, type) VALUES (?, ?)");
    c->bind(1, chatter);
    c->bind(2, type);
    added = c->exec();
  }
  if (added > 0) refreshKept(db, chatter, kept);
}
}  // namespace

template <class Fn>
auto ChatStore::guarded(Fn&& fn) {
  using Result = decltype(fn(*statements_));
  std::lock_guard lock(mutex_);
  // What was queued is written first, so every call sees it (and follows it).
  writeQueuedLocked();
  try {
    return fn(*statements_);
  } catch (const std::exception& e) {
    // A failing statement (disk full, a damaged file) reads as "nothing"; it never throws out.
    std::fprintf(stderr, "chat store: %s\n", e.what());
    return Result{};
  }
}

template <class Fn>
auto ChatStore::guardedAsIs(Fn&& fn) {
  using Result = decltype(fn(*statements_));
  std::lock_guard lock(mutex_);
  try {
    return fn(*statements_);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "chat store: %s\n", e.what());
    return Result{};
  }
}

std::shared_ptr<ChatStore> ChatStore::open(const std::filesystem::path& file) {
  try {
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    auto db = std::make_unique<SQLite::Database>(file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db->setBusyTimeout(2000);
    // Write-ahead logging: readers on other threads never wait for a writer. A file the switch
    // cannot be written to (a full disk) is used in the mode it has, and switched at a later opening:
    // the chat reads its history all the same.
    try {
      db->exec("PRAGMA journal_mode=WAL");
    } catch (const std::exception& e) {
      std::fprintf(stderr, "chat store: keeps its journal: %s\n", e.what());
    }
    db->exec("PRAGMA synchronous=NORMAL");
    std::shared_ptr<ChatStore> store(new ChatStore(std::move(db), file));
    // Taking SQLite's call after each write turns its own copying of the log off: the store's
    // thread makes the copies.
    sqlite3_wal_hook(store->db_->getHandle(), &Checkpointer::logGrew, store->checkpointer_.get());
    store->createTables();
    return store;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "chat store: cannot open the store: %s\n", e.what());
    return nullptr;
  }
}

ChatStore::ChatStore(std::unique_ptr<SQLite::Database> db, std::filesystem::path file)
    : file_(std::move(file)),
      db_(std::move(db)),
      statements_(std::make_unique<ChatStatements>(*db_)),
      checkpointer_(std::make_unique<Checkpointer>(file_)) {}
ChatStore::~ChatStore() {
  {
    std::lock_guard queueLock(queueMutex_);
    quitting_ = true;
  }
  queueChanged_.notify_all();
  if (writer_.joinable()) writer_.join();
  flush();
  // The connection's last copy of the log, at its closing, is its own.
  sqlite3_wal_hook(db_->getHandle(), nullptr, nullptr);
  checkpointer_.reset();
  statements_.reset();
}

void ChatStore::createTables() {
  // Each table is made on its own, and the indexes apart from them: an index the file cannot take
  // (a full disk) only makes reading slower, and the chat goes on without it.
  guarded([](ChatStatements& db) {
    db.db().exec(
        "CREATE TABLE IF NOT EXISTS messages (msg_id TEXT PRIMARY KEY, chatter TEXT NOT NULL, sender TEXT, "
        "receiver TEXT, group_sender TEXT, chat_type INTEGER, timestamp INTEGER, delivery INTEGER, "
        "is_read INTEGER, is_read_acked INTEGER, is_encrypted INTEGER, is_outgoing INTEGER, bodies TEXT, ext TEXT)");
    return 0;
  });
  for (const char* index : {"CREATE INDEX IF NOT EXISTS messages_by_chatter ON messages (chatter, timestamp)",
                            // Unread counts read only the unread received rows of a conversation.
                            "CREATE INDEX IF NOT EXISTS messages_unread ON messages (chatter) "
                            "WHERE is_read = 0 AND is_outgoing = 0"}) {
    guarded([index](ChatStatements& db) {
      db.db().exec(index);
      return 0;
    });
  }
  guarded([](ChatStatements& db) {
    db.db().exec("CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, value TEXT)");
    return 0;
  });
  upgradeConversations();
}

void ChatStore::upgradeConversations() {
  // Each conversation keeps the time of its latest message and its unread count, so listing them
  // reads no messages. A store written before they were kept gets the two columns and a mark in
  // one step, and the columns are filled from the messages in another, which takes the mark away:
  // filling a large store needs room the disk may not have, and a fill that fails is done at the
  // next opening. A store whose columns are not filled yet (the first step or the fill could not
  // be written: a full disk) goes on without them until a later opening, its conversations listed
  // and counted from their messages as before.
  kept_ = guarded([](ChatStatements& db) {
    db.db().exec(
        "CREATE TABLE IF NOT EXISTS conversations (chatter TEXT PRIMARY KEY, type INTEGER, "
        "latest INTEGER NOT NULL DEFAULT 0, unread INTEGER NOT NULL DEFAULT 0)");
    bool hasLatest = false;
    bool hasUnread = false;
    {
      ChatStatements::Use columns(db, "PRAGMA table_info(conversations)");
      while (columns->executeStep()) {
        const std::string column = columns->getColumn(1).getString();
        hasLatest = hasLatest || column == "latest";
        hasUnread = hasUnread || column == "unread";
      }
    }
    if (hasLatest && hasUnread) return true;
    SQLite::Transaction transaction(db.db());
    if (!hasLatest) db.db().exec("ALTER TABLE conversations ADD COLUMN latest INTEGER NOT NULL DEFAULT 0");
    if (!hasUnread) db.db().exec("ALTER TABLE conversations ADD COLUMN unread INTEGER NOT NULL DEFAULT 0");
    ChatStatements::Use mark(db, "INSERT OR REPLACE INTO settings (key, value) VALUES (?, 'true')");
    mark->bind(1, kKeptColumnsToFill);
    mark->exec();
    transaction.commit();
    return true;
  });
  if (!kept_) return;
  kept_ = guarded([](ChatStatements& db) {
    ChatStatements::Use marked(db, "SELECT COUNT(*) FROM settings WHERE key = ?");
    marked->bind(1, kKeptColumnsToFill);
    if (!marked->executeStep()) return false;
    if (marked->getColumn(0).getInt() == 0) return true;
    SQLite::Transaction transaction(db.db());
    db.db().exec(
        "UPDATE conversations SET latest = IFNULL((SELECT MAX(timestamp) FROM messages "
        "WHERE messages.chatter = conversations.chatter), 0), unread = (SELECT COUNT(*) FROM messages "
        "WHERE messages.chatter = conversations.chatter AND is_read = 0 AND is_outgoing = 0)");
    ChatStatements::Use unmark(db, "DELETE FROM settings WHERE key = ?");
    unmark->bind(1, kKeptColumnsToFill);
    unmark->exec();
    transaction.commit();
    return true;
  });
}

std::vector<std::pair<std::string, ChatType>> ChatStore::conversations() {
  return guarded([this](ChatStatements& db) {
    std::vector<std::pair<std::string, ChatType>> list;
    ChatStatements::Use q(db, kept_ ? "SELECT chatter, type FROM conversations ORDER BY latest DESC, chatter"
                                  : "SELECT chatter, type FROM conversations ORDER BY IFNULL((SELECT MAX(timestamp) "
                                    "FROM messages WHERE messages.chatter = conversations.chatter), 0) DESC, chatter");
    while (q->executeStep()) {
      list.emplace_back(q->getColumn(0).getString(), static_cast<ChatType>(q->getColumn(1).getInt()));
    }
    return list;
  });
}

void ChatStore::ensureConversation(const std::string& chatter, ChatType type) {
  guarded([&](ChatStatements& db) {
    ensureConversationRow(db, chatter, static_cast<int>(type), kept_);
    return 0;
  });
}

void ChatStore::removeConversation(const std::string& chatter, bool deleteMessages) {
  guarded([&](ChatStatements& db) {
    SQLite::Transaction transaction(db.db());
    ChatStatements::Use q(db, "DELETE FROM conversations WHERE chatter = ?");
    q->bind(1, chatter);
    q->exec();
    if (deleteMessages) {
      ChatStatements::Use m(db, "DELETE FROM messages WHERE chatter = ?");
      m->bind(1, chatter);
      m->exec();
    }
    transaction.commit();
    return 0;
  });
}

bool ChatStore::writeMessage(ChatStatements& db, const ChatMessage& message, bool replaceExisting) {
  sys::Json bodies = sys::Json::array();
  for (const auto& body : message.messageBodies) bodies.push_back(body.toJson());
  ensureConversationRow(db, message.conversationChatter, static_cast<int>(message.messageType), kept_);
  // A message replaced under its id leaves its old conversation's count.
  std::optional<std::string> replacedChatter;
  {
    ChatStatements::Use old(db, "SELECT chatter FROM messages WHERE msg_id = ?");
    old->bind(1, message.messageId);
    if (old->executeStep()) replacedChatter = old->getColumn(0).getString();
  }
  ChatStatements::Use q(db, std::string(replaceExisting ? "INSERT OR REPLACE" : "INSERT OR IGNORE") +
                              " INTO messages (" + kMessageColumns +
                              ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  q->bind(1, message.messageId);
  q->bind(2, message.conversationChatter);
  q->bind(3, message.from);
  q->bind(4, message.to);
  q->bind(5, message.groupSenderName);
  q->bind(6, static_cast<int>(message.messageType));
  q->bind(7, static_cast<std::int64_t>(message.timestamp));
  q->bind(8, static_cast<int>(message.deliveryState));
  q->bind(9, message.isRead ? 1 : 0);
  q->bind(10, message.isReadAcked ? 1 : 0);
  q->bind(11, message.isEncrypted ? 1 : 0);
  q->bind(12, message.isOutgoing ? 1 : 0);
  q->bind(13, bodies.dump());
  q->bind(14, message.ext().dump());
  if (q->exec() == 0) return false;
  if (replacedChatter) {
    refreshKept(db, *replacedChatter, kept_);
    if (*replacedChatter != message.conversationChatter) refreshKept(db, message.conversationChatter, kept_);
  } else if (kept_) {
    ChatStatements::Use t(db, "UPDATE conversations SET latest = MAX(latest, ?), unread = unread + ? WHERE chatter = ?");
    t->bind(1, static_cast<std::int64_t>(message.timestamp));
    t->bind(2, !message.isRead && !message.isOutgoing ? 1 : 0);
    t->bind(3, message.conversationChatter);
    t->exec();
  }
  return true;
}

bool ChatStore::insertMessage(ChatMessage& message, bool replaceExisting) {
  if (message.messageId.empty() || message.conversationChatter.empty()) return false;
  const bool written = guarded([&](ChatStatements& db) {
    SQLite::Transaction transaction(db.db());
    if (!writeMessage(db, message, replaceExisting)) return false;
    transaction.commit();
    return true;
  });
  if (written) message.store_ = weak_from_this();
  return written;
}

bool ChatStore::queueMessage(ChatMessage& message, bool replaceExisting) {
  if (message.messageId.empty() || message.conversationChatter.empty()) return false;
  if (!replaceExisting) {
    {
      std::lock_guard queueLock(queueMutex_);
      if (queuedIds_.count(message.messageId)) return false;
    }
    // The stored messages are read without writing the queue first: nothing queued removes one.
    const bool stored = guardedAsIs([&](ChatStatements& db) {
      ChatStatements::Use q(db, "SELECT 1 FROM messages WHERE msg_id = ?");
      q->bind(1, message.messageId);
      return q->executeStep();
    });
    if (stored) return false;
  }
  queue(message.messageId, [this, message, replaceExisting](ChatStatements& db) { writeMessage(db, message, replaceExisting); });
  message.store_ = weak_from_this();
  return true;
}

void ChatStore::queueDelivery(const std::string& messageId, DeliveryState state) {
  queue({}, [messageId, state](ChatStatements& db) {
    ChatStatements::Use q(db, "UPDATE messages SET delivery = ? WHERE msg_id = ?");
    q->bind(1, static_cast<int>(state));
    q->bind(2, messageId);
    q->exec();
  });
}

void ChatStore::flush() {
  std::lock_guard lock(mutex_);
  writeQueuedLocked();
}

void ChatStore::queue(std::string messageId, std::function<void(ChatStatements&)> write) {
  bool first;
  {
    std::lock_guard queueLock(queueMutex_);
    first = queued_.empty();
    if (!messageId.empty()) ++queuedIds_[messageId];
    queued_.push_back({std::move(messageId), std::move(write)});
    if (!writer_.joinable()) writer_ = std::thread([this] { writeInTurn(); });
    // Only a writer waiting for work needs waking; one gathering takes this with the rest.
    first = first && writerIdle_;
  }
  if (first) queueChanged_.notify_all();
}

void ChatStore::writeInTurn() {
  // A connection of the thread's own, so that the store's other callers never wait for its
  // writes; without one (it does not open), it writes through the store's.
  std::unique_ptr<SQLite::Database> db;
  std::unique_ptr<ChatStatements> statements;
  try {
    db = openOwnConnection(file_);
    sqlite3_wal_hook(db->getHandle(), &Checkpointer::logGrew, checkpointer_.get());
    statements = std::make_unique<ChatStatements>(*db);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "chat store: queued writes go through the store's connection: %s\n", e.what());
    db.reset();
  }
  for (;;) {
    {
      std::unique_lock queueLock(queueMutex_);
      writerIdle_ = true;
      queueChanged_.wait(queueLock, [this] { return !queued_.empty() || quitting_; });
      writerIdle_ = false;
      // What comes in the next moments joins this write: one transaction for a run of messages,
      // not one each, and one wake-up of this thread.
      queueChanged_.wait_for(queueLock, kWriteGathering, [this] { return quitting_; });
      if (quitting_) return;  // what is left is written by the destructor
    }
    if (!statements) {
      std::lock_guard lock(mutex_);
      writeQueuedLocked();
      continue;
    }
    std::vector<QueuedWrite> batch;
    {
      std::lock_guard queueLock(queueMutex_);
      batch.swap(queued_);
      writing_ = true;
    }
    writeBatch(*statements, batch);
    {
      std::lock_guard queueLock(queueMutex_);
      writing_ = false;
      forgetIds(batch);
    }
    queueChanged_.notify_all();
  }
}

void ChatStore::writeQueuedLocked() {
  std::vector<QueuedWrite> batch;
  {
    // A batch the writer thread is writing is waited for: what is read after this sees it.
    std::unique_lock queueLock(queueMutex_);
    queueChanged_.wait(queueLock, [this] { return !writing_; });
    batch.swap(queued_);
  }
  if (batch.empty()) return;
  writeBatch(*statements_, batch);
  std::lock_guard queueLock(queueMutex_);
  forgetIds(batch);
}

void ChatStore::forgetIds(const std::vector<QueuedWrite>& batch) {
  for (const auto& write : batch) {
    if (write.messageId.empty()) continue;
    auto it = queuedIds_.find(write.messageId);
    if (it != queuedIds_.end() && --it->second <= 0) queuedIds_.erase(it);
  }
}

void ChatStore::writeBatch(ChatStatements& db, std::vector<QueuedWrite>& batch) {
  // All in one transaction; when that fails (a full disk), each on its own, so that what the disk
  // takes is kept.
  try {
    SQLite::Transaction transaction(db.db(), SQLite::TransactionBehavior::IMMEDIATE);
    for (auto& write : batch) write.write(db);
    transaction.commit();
    return;
  } catch (const std::exception&) {
  }
  for (auto& write : batch) {
    try {
      SQLite::Transaction transaction(db.db(), SQLite::TransactionBehavior::IMMEDIATE);
      write.write(db);
      transaction.commit();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "chat store: %s\n", e.what());
    }
  }
}

namespace {
ChatMessagePtr readMessage(SQLite::Statement& q) {
  auto message = std::make_shared<ChatMessage>();
  message->messageId = q.getColumn(0).getString();
  message->conversationChatter = q.getColumn(1).getString();
  message->from = q.getColumn(2).getString();
  message->to = q.getColumn(3).getString();
  message->groupSenderName = q.getColumn(4).getString();
  message->messageType = static_cast<ChatType>(q.getColumn(5).getInt());
  message->timestamp = q.getColumn(6).getInt64();
  message->deliveryState = static_cast<DeliveryState>(q.getColumn(7).getInt());
  message->isRead = q.getColumn(8).getInt() != 0;
  message->isReadAcked = q.getColumn(9).getInt() != 0;
  message->isEncrypted = q.getColumn(10).getInt() != 0;
  message->isOutgoing = q.getColumn(11).getInt() != 0;
  for (const auto& body : parseOr(q.getColumn(12).getString(), sys::Json::array())) {
    message->messageBodies.push_back(ChatMessageBody::fromJson(body));
  }
  message->setExt(parseOr(q.getColumn(13).getString(), sys::Json::object()));
  return message;
}
}  // namespace

ChatMessagePtr ChatStore::message(const std::string& messageId) {
  auto message = guarded([&](ChatStatements& db) -> ChatMessagePtr {
    ChatStatements::Use q(db, std::string("SELECT ") + kMessageColumns + " FROM messages WHERE msg_id = ?");
    q->bind(1, messageId);
    return q->executeStep() ? readMessage(*q) : nullptr;
  });
  if (message) message->store_ = weak_from_this();
  return message;
}

ChatMessagePtr ChatStore::latestMessage(const std::string& chatter) {
  auto message = guarded([&](ChatStatements& db) -> ChatMessagePtr {
    ChatStatements::Use q(db, std::string("SELECT ") + kMessageColumns +
                                " FROM messages WHERE chatter = ? ORDER BY timestamp DESC, rowid DESC LIMIT 1");
    q->bind(1, chatter);
    return q->executeStep() ? readMessage(*q) : nullptr;
  });
  if (message) message->store_ = weak_from_this();
  return message;
}

std::vector<ChatMessagePtr> ChatStore::loadMessages(const std::string& chatter, int count, std::int64_t before) {
  if (count <= 0) return {};
  auto messages = guarded([&](ChatStatements& db) {
    std::vector<ChatMessagePtr> list;
    ChatStatements::Use q(db, std::string("SELECT ") + kMessageColumns +
                                " FROM messages WHERE chatter = ? AND timestamp < ? "
                                "ORDER BY timestamp DESC, rowid DESC LIMIT ?");
    q->bind(1, chatter);
    q->bind(2, static_cast<std::int64_t>(before));
    q->bind(3, count);
    while (q->executeStep()) list.push_back(readMessage(*q));
    return list;
  });
  std::reverse(messages.begin(), messages.end());
  for (auto& message : messages) message->store_ = weak_from_this();
  return messages;
}

int ChatStore::unreadCount(const std::string& chatter) {
  return guarded([&](ChatStatements& db) {
    if (kept_) {
      ChatStatements::Use kept(db, "SELECT unread FROM conversations WHERE chatter = ?");
      kept->bind(1, chatter);
      if (kept->executeStep()) return kept->getColumn(0).getInt();
    }
    // No conversation row (removed, messages kept), or no kept counts: count them.
    ChatStatements::Use q(db, "SELECT COUNT(*) FROM messages WHERE chatter = ? AND is_read = 0 AND is_outgoing = 0");
    q->bind(1, chatter);
    q->executeStep();
    return q->getColumn(0).getInt();
  });
}

int ChatStore::markAllRead(const std::string& chatter, bool read) {
  return guarded([&](ChatStatements& db) {
    ChatStatements::Use q(db, "UPDATE messages SET is_read = ? WHERE chatter = ? AND is_read != ? AND is_outgoing = 0");
    q->bind(1, read ? 1 : 0);
    q->bind(2, chatter);
    q->bind(3, read ? 1 : 0);
    const int changed = q->exec();
    if (changed > 0) refreshKept(db, chatter, kept_);
    return changed;
  });
}

bool ChatStore::markRead(const std::string& messageId, bool read) {
  return guarded([&](ChatStatements& db) {
    ChatStatements::Use q(db, "UPDATE messages SET is_read = ? WHERE msg_id = ?");
    q->bind(1, read ? 1 : 0);
    q->bind(2, messageId);
    if (q->exec() == 0) return false;
    ChatStatements::Use c(db, "SELECT chatter FROM messages WHERE msg_id = ?");
    c->bind(1, messageId);
    if (c->executeStep()) refreshKept(db, c->getColumn(0).getString(), kept_);
    return true;
  });
}

bool ChatStore::removeMessage(const std::string& chatter, const std::string& messageId) {
  return guarded([&](ChatStatements& db) {
    ChatStatements::Use q(db, "DELETE FROM messages WHERE chatter = ? AND msg_id = ?");
    q->bind(1, chatter);
    q->bind(2, messageId);
    const bool removed = q->exec() > 0;
    if (removed) refreshKept(db, chatter, kept_);
    return removed;
  });
}

void ChatStore::removeAllMessages(const std::string& chatter) {
  guarded([&](ChatStatements& db) {
    ChatStatements::Use q(db, "DELETE FROM messages WHERE chatter = ?");
    q->bind(1, chatter);
    const int removed = q->exec();
    refreshKept(db, chatter, kept_);
    return removed;
  });
}

bool ChatStore::updateExt(const std::string& messageId, const sys::Json& ext) {
  return guarded([&](ChatStatements& db) {
    ChatStatements::Use q(db, "UPDATE messages SET ext = ? WHERE msg_id = ?");
    q->bind(1, ext.dump());
    q->bind(2, messageId);
    return q->exec() > 0;
  });
}

bool ChatStore::updateDelivery(const std::string& messageId, DeliveryState state) {
  return guarded([&](ChatStatements& db) {
    ChatStatements::Use q(db, "UPDATE messages SET delivery = ? WHERE msg_id = ?");
    q->bind(1, static_cast<int>(state));
    q->bind(2, messageId);
    return q->exec() > 0;
  });
}

bool ChatStore::updateBodies(const std::string& messageId, const std::vector<ChatMessageBody>& bodies) {
  sys::Json json = sys::Json::array();
  for (const auto& body : bodies) json.push_back(body.toJson());
  return guarded([&](ChatStatements& db) {
    ChatStatements::Use q(db, "UPDATE messages SET bodies = ? WHERE msg_id = ?");
    q->bind(1, json.dump());
    q->bind(2, messageId);
    return q->exec() > 0;
  });
}

bool ChatStore::updateReadAcked(const std::string& messageId, bool acked) {
  return guarded([&](ChatStatements& db) {
    ChatStatements::Use q(db, "UPDATE messages SET is_read_acked = ? WHERE msg_id = ?");
    q->bind(1, acked ? 1 : 0);
    q->bind(2, messageId);
    return q->exec() > 0;
  });
}

std::optional<sys::Json> ChatStore::setting(const std::string& key) {
  auto text = guarded([&](ChatStatements& db) -> std::optional<std::string> {
    ChatStatements::Use q(db, "SELECT value FROM settings WHERE key = ?");
    q->bind(1, key);
    if (!q->executeStep()) return std::nullopt;
    return q->getColumn(0).getString();
  });
  if (!text) return std::nullopt;
  auto json = sys::Json::parse(*text, nullptr, false);
  if (json.is_discarded()) return std::nullopt;
  return json;
}

void ChatStore::setSetting(const std::string& key, const sys::Json& value) {
  guarded([&](ChatStatements& db) {
    ChatStatements::Use q(db, "INSERT OR REPLACE INTO settings (key, value) VALUES (?, ?)");
    q->bind(1, key);
    q->bind(2, value.dump());
    return q->exec();
  });
}

}  // namespace kits
