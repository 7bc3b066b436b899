#include "kits/ChatStore.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <cstdio>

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

}  // namespace

namespace {
// Recomputes a conversation's kept latest time and unread count from its messages (both read
// through indexes); nothing in a store that keeps neither (`kept` false).
void refreshKept(SQLite::Database& db, const std::string& chatter, bool kept) {
  if (!kept) return;
  SQLite::Statement q(db,
                      "UPDATE conversations SET latest = IFNULL((SELECT MAX(timestamp) FROM messages "
                      "WHERE chatter = ?1), 0), unread = (SELECT COUNT(*) FROM messages WHERE chatter = ?1 "
                      "AND is_read = 0 AND is_outgoing = 0) WHERE chatter = ?1");
  q.bind(1, chatter);
  q.exec();
}
// A new conversation row for messages that may already be stored (a conversation removed without
// its messages comes back whole).
void ensureConversationRow(SQLite::Database& db, const std::string& chatter, int type, bool kept) {
  SQLite::Statement c(db, "INSERT OR IGNORE INTO conversations (chatter, type) VALUES (?, ?)");
  c.bind(1, chatter);
  c.bind(2, type);
  if (c.exec() > 0) refreshKept(db, chatter, kept);
}
}  // namespace

template <class Fn>
auto ChatStore::guarded(Fn&& fn) {
  using Result = decltype(fn(*db_));
  std::lock_guard lock(mutex_);
  try {
    return fn(*db_);
  } catch (const std::exception& e) {
    // A failing statement (disk full, a damaged file) reads as "nothing"; it never throws out.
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
    std::shared_ptr<ChatStore> store(new ChatStore(std::move(db)));
    store->createTables();
    return store;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "chat store: cannot open the store: %s\n", e.what());
    return nullptr;
  }
}

ChatStore::ChatStore(std::unique_ptr<SQLite::Database> db) : db_(std::move(db)) {}
ChatStore::~ChatStore() = default;

void ChatStore::createTables() {
  // Each table is made on its own, and the indexes apart from them: an index the file cannot take
  // (a full disk) only makes reading slower, and the chat goes on without it.
  guarded([](SQLite::Database& db) {
    db.exec(
        "CREATE TABLE IF NOT EXISTS messages (msg_id TEXT PRIMARY KEY, chatter TEXT NOT NULL, sender TEXT, "
        "receiver TEXT, group_sender TEXT, chat_type INTEGER, timestamp INTEGER, delivery INTEGER, "
        "is_read INTEGER, is_read_acked INTEGER, is_encrypted INTEGER, is_outgoing INTEGER, bodies TEXT, ext TEXT)");
    return 0;
  });
  for (const char* index : {"CREATE INDEX IF NOT EXISTS messages_by_chatter ON messages (chatter, timestamp)",
                            // Unread counts read only the unread received rows of a conversation.
                            "CREATE INDEX IF NOT EXISTS messages_unread ON messages (chatter) "
                            "WHERE is_read = 0 AND is_outgoing = 0"}) {
    guarded([index](SQLite::Database& db) {
      db.exec(index);
      return 0;
    });
  }
  guarded([](SQLite::Database& db) {
    db.exec("CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, value TEXT)");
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
  kept_ = guarded([](SQLite::Database& db) {
    db.exec(
        "CREATE TABLE IF NOT EXISTS conversations (chatter TEXT PRIMARY KEY, type INTEGER, "
        "latest INTEGER NOT NULL DEFAULT 0, unread INTEGER NOT NULL DEFAULT 0)");
    bool hasLatest = false;
    bool hasUnread = false;
    {
      SQLite::Statement columns(db, "PRAGMA table_info(conversations)");
      while (columns.executeStep()) {
        const std::string column = columns.getColumn(1).getString();
        hasLatest = hasLatest || column == "latest";
        hasUnread = hasUnread || column == "unread";
      }
    }
    if (hasLatest && hasUnread) return true;
    SQLite::Transaction transaction(db);
    if (!hasLatest) db.exec("ALTER TABLE conversations ADD COLUMN latest INTEGER NOT NULL DEFAULT 0");
    if (!hasUnread) db.exec("ALTER TABLE conversations ADD COLUMN unread INTEGER NOT NULL DEFAULT 0");
    SQLite::Statement mark(db, "INSERT OR REPLACE INTO settings (key, value) VALUES (?, 'true')");
    mark.bind(1, kKeptColumnsToFill);
    mark.exec();
    transaction.commit();
    return true;
  });
  if (!kept_) return;
  kept_ = guarded([](SQLite::Database& db) {
    SQLite::Statement marked(db, "SELECT COUNT(*) FROM settings WHERE key = ?");
    marked.bind(1, kKeptColumnsToFill);
    if (!marked.executeStep()) return false;
    if (marked.getColumn(0).getInt() == 0) return true;
    SQLite::Transaction transaction(db);
    db.exec(
        "UPDATE conversations SET latest = IFNULL((SELECT MAX(timestamp) FROM messages "
        "WHERE messages.chatter = conversations.chatter), 0), unread = (SELECT COUNT(*) FROM messages "
        "WHERE messages.chatter = conversations.chatter AND is_read = 0 AND is_outgoing = 0)");
    SQLite::Statement unmark(db, "DELETE FROM settings WHERE key = ?");
    unmark.bind(1, kKeptColumnsToFill);
    unmark.exec();
    transaction.commit();
    return true;
  });
}

std::vector<std::pair<std::string, ChatType>> ChatStore::conversations() {
  return guarded([this](SQLite::Database& db) {
    std::vector<std::pair<std::string, ChatType>> list;
    SQLite::Statement q(db, kept_ ? "SELECT chatter, type FROM conversations ORDER BY latest DESC, chatter"
                                  : "SELECT chatter, type FROM conversations ORDER BY IFNULL((SELECT MAX(timestamp) "
                                    "FROM messages WHERE messages.chatter = conversations.chatter), 0) DESC, chatter");
    while (q.executeStep()) {
      list.emplace_back(q.getColumn(0).getString(), static_cast<ChatType>(q.getColumn(1).getInt()));
    }
    return list;
  });
}

void ChatStore::ensureConversation(const std::string& chatter, ChatType type) {
  guarded([&](SQLite::Database& db) {
    ensureConversationRow(db, chatter, static_cast<int>(type), kept_);
    return 0;
  });
}

void ChatStore::removeConversation(const std::string& chatter, bool deleteMessages) {
  guarded([&](SQLite::Database& db) {
    SQLite::Transaction transaction(db);
    SQLite::Statement q(db, "DELETE FROM conversations WHERE chatter = ?");
    q.bind(1, chatter);
    q.exec();
    if (deleteMessages) {
      SQLite::Statement m(db, "DELETE FROM messages WHERE chatter = ?");
      m.bind(1, chatter);
      m.exec();
    }
    transaction.commit();
    return 0;
  });
}

bool ChatStore::insertMessage(ChatMessage& message, bool replaceExisting) {
  if (message.messageId.empty() || message.conversationChatter.empty()) return false;
  sys::Json bodies = sys::Json::array();
  for (const auto& body : message.messageBodies) bodies.push_back(body.toJson());
  const bool written = guarded([&](SQLite::Database& db) {
    SQLite::Transaction transaction(db);
    ensureConversationRow(db, message.conversationChatter, static_cast<int>(message.messageType), kept_);
    // A message replaced under its id leaves its old conversation's count.
    std::optional<std::string> replacedChatter;
    {
      SQLite::Statement old(db, "SELECT chatter FROM messages WHERE msg_id = ?");
      old.bind(1, message.messageId);
      if (old.executeStep()) replacedChatter = old.getColumn(0).getString();
    }
    SQLite::Statement q(db, std::string(replaceExisting ? "INSERT OR REPLACE" : "INSERT OR IGNORE") +
                                " INTO messages (" + kMessageColumns +
                                ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    q.bind(1, message.messageId);
    q.bind(2, message.conversationChatter);
    q.bind(3, message.from);
    q.bind(4, message.to);
    q.bind(5, message.groupSenderName);
    q.bind(6, static_cast<int>(message.messageType));
    q.bind(7, static_cast<std::int64_t>(message.timestamp));
    q.bind(8, static_cast<int>(message.deliveryState));
    q.bind(9, message.isRead ? 1 : 0);
    q.bind(10, message.isReadAcked ? 1 : 0);
    q.bind(11, message.isEncrypted ? 1 : 0);
    q.bind(12, message.isOutgoing ? 1 : 0);
    q.bind(13, bodies.dump());
    q.bind(14, message.ext().dump());
    if (q.exec() == 0) return false;
    if (replacedChatter) {
      refreshKept(db, *replacedChatter, kept_);
      if (*replacedChatter != message.conversationChatter) refreshKept(db, message.conversationChatter, kept_);
    } else if (kept_) {
      SQLite::Statement t(db,
                          "UPDATE conversations SET latest = MAX(latest, ?), unread = unread + ? WHERE chatter = ?");
      t.bind(1, static_cast<std::int64_t>(message.timestamp));
      t.bind(2, !message.isRead && !message.isOutgoing ? 1 : 0);
      t.bind(3, message.conversationChatter);
      t.exec();
    }
    transaction.commit();
    return true;
  });
  if (written) message.store_ = weak_from_this();
  return written;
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
  auto message = guarded([&](SQLite::Database& db) -> ChatMessagePtr {
    SQLite::Statement q(db, std::string("SELECT ") + kMessageColumns + " FROM messages WHERE msg_id = ?");
    q.bind(1, messageId);
    return q.executeStep() ? readMessage(q) : nullptr;
  });
  if (message) message->store_ = weak_from_this();
  return message;
}

ChatMessagePtr ChatStore::latestMessage(const std::string& chatter) {
  auto message = guarded([&](SQLite::Database& db) -> ChatMessagePtr {
    SQLite::Statement q(db, std::string("SELECT ") + kMessageColumns +
                                " FROM messages WHERE chatter = ? ORDER BY timestamp DESC, rowid DESC LIMIT 1");
    q.bind(1, chatter);
    return q.executeStep() ? readMessage(q) : nullptr;
  });
  if (message) message->store_ = weak_from_this();
  return message;
}

std::vector<ChatMessagePtr> ChatStore::loadMessages(const std::string& chatter, int count, std::int64_t before) {
  if (count <= 0) return {};
  auto messages = guarded([&](SQLite::Database& db) {
    std::vector<ChatMessagePtr> list;
    SQLite::Statement q(db, std::string("SELECT ") + kMessageColumns +
                                " FROM messages WHERE chatter = ? AND timestamp < ? "
                                "ORDER BY timestamp DESC, rowid DESC LIMIT ?");
    q.bind(1, chatter);
    q.bind(2, static_cast<std::int64_t>(before));
    q.bind(3, count);
    while (q.executeStep()) list.push_back(readMessage(q));
    return list;
  });
  std::reverse(messages.begin(), messages.end());
  for (auto& message : messages) message->store_ = weak_from_this();
  return messages;
}

int ChatStore::unreadCount(const std::string& chatter) {
  return guarded([&](SQLite::Database& db) {
    if (kept_) {
      SQLite::Statement kept(db, "SELECT unread FROM conversations WHERE chatter = ?");
      kept.bind(1, chatter);
      if (kept.executeStep()) return kept.getColumn(0).getInt();
    }
    // No conversation row (removed, messages kept), or no kept counts: count them.
    SQLite::Statement q(db, "SELECT COUNT(*) FROM messages WHERE chatter = ? AND is_read = 0 AND is_outgoing = 0");
    q.bind(1, chatter);
    q.executeStep();
    return q.getColumn(0).getInt();
  });
}

int ChatStore::markAllRead(const std::string& chatter, bool read) {
  return guarded([&](SQLite::Database& db) {
    SQLite::Statement q(db, "UPDATE messages SET is_read = ? WHERE chatter = ? AND is_read != ? AND is_outgoing = 0");
    q.bind(1, read ? 1 : 0);
    q.bind(2, chatter);
    q.bind(3, read ? 1 : 0);
    const int changed = q.exec();
    if (changed > 0) refreshKept(db, chatter, kept_);
    return changed;
  });
}

bool ChatStore::markRead(const std::string& messageId, bool read) {
  return guarded([&](SQLite::Database& db) {
    SQLite::Statement q(db, "UPDATE messages SET is_read = ? WHERE msg_id = ?");
    q.bind(1, read ? 1 : 0);
    q.bind(2, messageId);
    if (q.exec() == 0) return false;
    SQLite::Statement c(db, "SELECT chatter FROM messages WHERE msg_id = ?");
    c.bind(1, messageId);
    if (c.executeStep()) refreshKept(db, c.getColumn(0).getString(), kept_);
    return true;
  });
}

bool ChatStore::removeMessage(const std::string& chatter, const std::string& messageId) {
  return guarded([&](SQLite::Database& db) {
    SQLite::Statement q(db, "DELETE FROM messages WHERE chatter = ? AND msg_id = ?");
    q.bind(1, chatter);
    q.bind(2, messageId);
    const bool removed = q.exec() > 0;
    if (removed) refreshKept(db, chatter, kept_);
    return removed;
  });
}

void ChatStore::removeAllMessages(const std::string& chatter) {
  guarded([&](SQLite::Database& db) {
    SQLite::Statement q(db, "DELETE FROM messages WHERE chatter = ?");
    q.bind(1, chatter);
    const int removed = q.exec();
    refreshKept(db, chatter, kept_);
    return removed;
  });
}

bool ChatStore::updateExt(const std::string& messageId, const sys::Json& ext) {
  return guarded([&](SQLite::Database& db) {
    SQLite::Statement q(db, "UPDATE messages SET ext = ? WHERE msg_id = ?");
    q.bind(1, ext.dump());
    q.bind(2, messageId);
    return q.exec() > 0;
  });
}

bool ChatStore::updateDelivery(const std::string& messageId, DeliveryState state) {
  return guarded([&](SQLite::Database& db) {
    SQLite::Statement q(db, "UPDATE messages SET delivery = ? WHERE msg_id = ?");
    q.bind(1, static_cast<int>(state));
    q.bind(2, messageId);
    return q.exec() > 0;
  });
}

bool ChatStore::updateBodies(const std::string& messageId, const std::vector<ChatMessageBody>& bodies) {
  sys::Json json = sys::Json::array();
  for (const auto& body : bodies) json.push_back(body.toJson());
  return guarded([&](SQLite::Database& db) {
    SQLite::Statement q(db, "UPDATE messages SET bodies = ? WHERE msg_id = ?");
    q.bind(1, json.dump());
    q.bind(2, messageId);
    return q.exec() > 0;
  });
}

bool ChatStore::updateReadAcked(const std::string& messageId, bool acked) {
  return guarded([&](SQLite::Database& db) {
    SQLite::Statement q(db, "UPDATE messages SET is_read_acked = ? WHERE msg_id = ?");
    q.bind(1, acked ? 1 : 0);
    q.bind(2, messageId);
    return q.exec() > 0;
  });
}

std::optional<sys::Json> ChatStore::setting(const std::string& key) {
  auto text = guarded([&](SQLite::Database& db) -> std::optional<std::string> {
    SQLite::Statement q(db, "SELECT value FROM settings WHERE key = ?");
    q.bind(1, key);
    if (!q.executeStep()) return std::nullopt;
    return q.getColumn(0).getString();
  });
  if (!text) return std::nullopt;
  auto json = sys::Json::parse(*text, nullptr, false);
  if (json.is_discarded()) return std::nullopt;
  return json;
}

void ChatStore::setSetting(const std::string& key, const sys::Json& value) {
  guarded([&](SQLite::Database& db) {
    SQLite::Statement q(db, "INSERT OR REPLACE INTO settings (key, value) VALUES (?, ?)");
    q.bind(1, key);
    q.bind(2, value.dump());
    return q.exec();
  });
}

}  // namespace kits
