// The kit's store: conversations listed by their kept latest time, which follows inserts and
// removals, and a store written before that time was kept gets it on opening.
#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <tuple>
#include <string>
#include <thread>
#include <vector>

#include "kits/ChatStore.h"
#include "support/core/Environment.h"
#include "support/core/Patience.h"
#include "support/sql/FullDisk.h"
#include "support/sql/RefusedWrites.h"
#include "sys/Json.h"

namespace {

kits::ChatMessage messageOf(const std::string& chatter, const std::string& id, std::int64_t stamp, bool outgoing = false) {
  kits::ChatMessage message(chatter, kits::ChatMessageBody::makeText("t"));
  message.messageId = id;
  message.conversationChatter = chatter;
  message.from = outgoing ? "me" : chatter;
  message.timestamp = stamp;
  message.isOutgoing = outgoing;
  message.isRead = outgoing;
  return message;
}

std::vector<std::string> order(kits::ChatStore& store) {
  std::vector<std::string> out;
  for (const auto& [chatter, type] : store.conversations()) out.push_back(chatter);
  return out;
}

class ChatStoreTest : public ::testing::Test {
 protected:
  test::Environment env;
  std::filesystem::path file = env.root() / "store" / "chat.db";
};

TEST_F(ChatStoreTest, ConversationsFollowTheirLatestMessage) {
  auto store = kits::ChatStore::open(file);
  ASSERT_TRUE(store);
  struct Step {
    const char* name;
    std::function<void()> change;
    std::vector<std::string> order;
  };
  const Step steps[] = {
      {"three chats",
       [&] {
         for (auto [chatter, id, stamp] : {std::tuple{"a", "a1", 100}, {"b", "b1", 300}, {"c", "c1", 200}}) {
           auto m = messageOf(chatter, id, stamp);
           store->insertMessage(m);
         }
       },
       {"b", "c", "a"}},
      {"an older message moves nothing",
       [&] {
         auto m = messageOf("a", "a0", 50);
         store->insertMessage(m);
       },
       {"b", "c", "a"}},
      {"a newer one moves its chat up",
       [&] {
         auto m = messageOf("a", "a2", 400);
         store->insertMessage(m);
       },
       {"a", "b", "c"}},
      {"removing the latest falls back to the one before", [&] { store->removeMessage("a", "a2"); },
       {"b", "c", "a"}},
      {"emptied chats go last", [&] { store->removeAllMessages("b"); }, {"c", "a", "b"}},
      {"a chat without messages", [&] { store->ensureConversation("d", kits::ChatType::Chat); }, {"c", "a", "b", "d"}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    EXPECT_EQ(order(*store), step.order);
  }
  // Unread counts only count received unread messages.
  auto mine = messageOf("c", "c2", 500, true);
  store->insertMessage(mine);
  EXPECT_EQ(store->unreadCount("c"), 1);
  EXPECT_EQ(store->markAllRead("c"), 1);
  EXPECT_EQ(store->unreadCount("c"), 0);
}

TEST_F(ChatStoreTest, UnreadCountsAreKeptThroughEveryChange) {
  auto store = kits::ChatStore::open(file);
  ASSERT_TRUE(store);
  auto put = [&](const std::string& chatter, const std::string& id, std::int64_t stamp, bool outgoing = false) {
    auto m = messageOf(chatter, id, stamp, outgoing);
    return store->insertMessage(m);
  };
  struct Step {
    const char* name;
    std::function<void()> change;
    int a;
    int b;
  };
  const Step steps[] = {
      {"three received, one sent", [&] { put("a", "1", 1), put("a", "2", 2), put("b", "3", 3), put("a", "4", 4, true); }, 2, 1},
      {"the same id again", [&] { put("a", "2", 5); }, 2, 1},
      {"an id moved to another chat", [&] { put("b", "1", 6); }, 1, 2},
      {"one marked read", [&] { store->markRead("2", true); }, 0, 2},
      {"and unread again", [&] { store->markRead("2", false); }, 1, 2},
      {"one removed", [&] { store->removeMessage("b", "3"); }, 1, 1},
      {"all read", [&] { store->markAllRead("b"); }, 1, 0},
      {"conversation removed, messages kept", [&] { store->removeConversation("a", false); }, 1, 0},
      {"a new message brings the old unread back", [&] { put("a", "5", 7); }, 2, 0},
      {"all removed", [&] { store->removeAllMessages("a"); }, 0, 0},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    EXPECT_EQ(store->unreadCount("a"), step.a);
    EXPECT_EQ(store->unreadCount("b"), step.b);
  }
}

// Writes queued for the store's thread: every call of the store sees them at once and follows
// them, an id queued is not queued again, the thread writes them by itself in the end, and
// closing the store writes what is still queued.
TEST_F(ChatStoreTest, QueuedWritesAreSeenAtOnceAndKeptWhenTheStoreCloses) {
  // What the file holds, read past the store: the message's delivery state, or nothing.
  const auto inFile = [&](const std::string& id) -> std::optional<int> {
    SQLite::Database db(file.string(), SQLite::OPEN_READONLY);
    SQLite::Statement q(db, "SELECT delivery FROM messages WHERE msg_id = ?");
    q.bind(1, id);
    if (!q.executeStep()) return std::nullopt;
    return q.getColumn(0).getInt();
  };
  auto store = kits::ChatStore::open(file);
  ASSERT_TRUE(store);
  auto first = messageOf("a", "q1", 100);
  ASSERT_TRUE(store->queueMessage(first, false));
  const auto read = store->message("q1");
  ASSERT_TRUE(read) << "a read right after the queue sees the message";
  EXPECT_EQ(read->timestamp, 100);
  EXPECT_EQ(order(*store), (std::vector<std::string>{"a"}));
  EXPECT_EQ(store->unreadCount("a"), 1);

  auto again = messageOf("a", "q1", 200);
  EXPECT_FALSE(store->queueMessage(again, false)) << "stored already";
  auto second = messageOf("a", "q2", 300);
  ASSERT_TRUE(store->queueMessage(second, false));
  EXPECT_FALSE(store->queueMessage(second, false)) << "queued already";
  store->queueDelivery("q2", kits::DeliveryState::Failed);
  EXPECT_TRUE(store->markRead("q2", true)) << "a write made at once follows the queued ones";
  const auto written = store->message("q2");
  ASSERT_TRUE(written);
  EXPECT_EQ(written->deliveryState, kits::DeliveryState::Failed);
  EXPECT_TRUE(written->isRead);
  EXPECT_EQ(store->unreadCount("a"), 1);

  // Nobody reads: the store's thread writes it.
  auto third = messageOf("b", "q3", 400);
  ASSERT_TRUE(store->queueMessage(third));
  while (!inFile("q3")) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  // Closed at once: the rest is written on the way out.
  auto last = messageOf("b", "q4", 500, true);
  last.deliveryState = kits::DeliveryState::Delivering;
  ASSERT_TRUE(store->queueMessage(last));
  store->queueDelivery("q4", kits::DeliveryState::Delivered);
  store.reset();
  EXPECT_EQ(inFile("q4"), static_cast<int>(kits::DeliveryState::Delivered));
  store = kits::ChatStore::open(file);
  EXPECT_EQ(order(*store), (std::vector<std::string>{"b", "a"}));
}

// Neither a write at once nor the store's thread writing queued messages waits for the disk's flush:
// the log is synced when it is copied into the file, which a few messages never call for.
TEST_F(ChatStoreTest, WritesDoNotWaitForTheDisksFlush) {
  RefusedWrites disk;  // takes every write, counts the syncs
  auto store = kits::ChatStore::open(file);
  ASSERT_TRUE(store);
  auto opening = messageOf("a", "m0", 10);
  ASSERT_TRUE(store->insertMessage(opening, false));
  const int before = disk.syncs();
  const auto inFile = [&](const std::string& id) {
    SQLite::Database db(file.string(), SQLite::OPEN_READONLY);
    SQLite::Statement q(db, "SELECT 1 FROM messages WHERE msg_id = ?");
    q.bind(1, id);
    return q.executeStep();
  };
  for (int i = 1; i <= 4; ++i) {
    auto now = messageOf("a", "m" + std::to_string(i), 10 + i);
    ASSERT_TRUE(store->insertMessage(now, false));
    // Each queued one is written by the store's thread, in a write of its own.
    auto queued = messageOf("b", "q" + std::to_string(i), 10 + i, true);
    ASSERT_TRUE(store->queueMessage(queued));
    ASSERT_TRUE(test::waitFor([&] { return inFile("q" + std::to_string(i)); }));
  }
  EXPECT_EQ(disk.syncs() - before, 0);
}

// A store an older version wrote: conversations without their kept times, messages without
// their indexes. Its connection, for more rows.
SQLite::Database writeOlderStore(const std::filesystem::path& file) {
  std::filesystem::create_directories(file.parent_path());
  SQLite::Database db(file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
  db.exec(
      "CREATE TABLE messages (msg_id TEXT PRIMARY KEY, chatter TEXT NOT NULL, sender TEXT, receiver TEXT, "
      "group_sender TEXT, chat_type INTEGER, timestamp INTEGER, delivery INTEGER, is_read INTEGER, "
      "is_read_acked INTEGER, is_encrypted INTEGER, is_outgoing INTEGER, bodies TEXT, ext TEXT)");
  db.exec("CREATE TABLE conversations (chatter TEXT PRIMARY KEY, type INTEGER)");
  db.exec("CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT)");
  db.exec("INSERT INTO conversations VALUES ('old', 0), ('new', 0)");
  db.exec("INSERT INTO messages (msg_id, chatter, timestamp, is_read, is_outgoing, bodies, ext) VALUES "
          "('o1', 'old', 10, 0, 0, '[]', '{}'), ('n1', 'new', 20, 0, 0, '[]', '{}')");
  return db;
}

// An older store gets the kept times on opening, with or without room for its indexes: an index
// only speeds reading up, and the chat goes on without it.
TEST_F(ChatStoreTest, AnOlderStoreGetsTheLatestTimesWhenOpened) {
  for (const bool full : {false, true}) {
    SCOPED_TRACE(full ? "a full disk" : "room to spare");
    std::filesystem::remove_all(file.parent_path());
    writeOlderStore(file);
    std::optional<FullDisk> disk;
    if (full) disk.emplace();
    auto store = kits::ChatStore::open(file);
    ASSERT_TRUE(store);
    EXPECT_EQ(order(*store), (std::vector<std::string>{"new", "old"}));
    EXPECT_EQ(store->unreadCount("old"), 1);
    EXPECT_EQ(store->loadMessages("old", 10, 100).size(), 1u);
    // Opening again changes nothing.
    store.reset();
    store = kits::ChatStore::open(file);
    EXPECT_EQ(order(*store), (std::vector<std::string>{"new", "old"}));
    disk.reset();
    SQLite::Database db(file.string(), SQLite::OPEN_READONLY);
    EXPECT_EQ(db.execAndGet("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name LIKE 'messages_%'").getInt(),
              full ? 0 : 2);
  }
}

// Filling the kept times of an older store with many conversations needs room (its rows grow): on a
// full disk the fill fails and the conversations are listed and counted from their messages, newest
// first (not in the order of their names) and every unread message counted; the next opening with
// room fills them.
TEST_F(ChatStoreTest, KeptTimesAFullDiskCouldNotFillAreFilledAtTheNextOpening) {
  constexpr int kChats = 2000;
  const auto chatter = [](int i) { return "chat-" + std::to_string(10000 + i); };  // in the order of their names
  {
    auto db = writeOlderStore(file);
    SQLite::Transaction transaction(db);
    SQLite::Statement conversation(db, "INSERT INTO conversations VALUES (?, 0)");
    SQLite::Statement message(db, "INSERT INTO messages (msg_id, chatter, timestamp, is_read, is_outgoing, bodies, ext) "
                                  "VALUES (?1, ?1, ?2, 0, 0, '[]', '{}')");
    for (int i = 0; i < kChats; ++i) {
      conversation.bind(1, chatter(i));
      conversation.exec();
      conversation.reset();
      message.bind(1, chatter(i));
      message.bind(2, 1000 + i);  // the later the name, the newer its message
      message.exec();
      message.reset();
    }
    transaction.commit();
  }
  const auto filled = [&] {
    SQLite::Database db(file.string(), SQLite::OPEN_READONLY);
    return db.execAndGet("SELECT COUNT(*) FROM conversations WHERE latest != 0").getInt() == kChats + 2;
  };
  for (int opening = 0; opening < 3; ++opening) {
    SCOPED_TRACE(opening == 0 ? "on a full disk" : "opened with room");
    std::optional<FullDisk> disk;
    if (opening == 0) disk.emplace();
    auto store = kits::ChatStore::open(file);
    ASSERT_TRUE(store);
    if (opening == 0) ASSERT_FALSE(filled()) << "the fill needs room the disk does not have";
    const auto listed = order(*store);
    ASSERT_EQ(listed.size(), kChats + 2u);
    EXPECT_EQ(listed.front(), chatter(kChats - 1));
    EXPECT_EQ(listed[kChats - 1], chatter(0));
    EXPECT_EQ((std::vector<std::string>(listed.end() - 2, listed.end())), (std::vector<std::string>{"new", "old"}));
    EXPECT_EQ(store->unreadCount(chatter(0)), 1);
    EXPECT_EQ(store->unreadCount(chatter(kChats - 1)), 1);
    EXPECT_EQ(store->unreadCount("old"), 1);
    store.reset();
    disk.reset();
    EXPECT_EQ(filled(), opening > 0);
  }
}

// What an opening left of the kept columns in a store an older version wrote: none, added and
// still to fill (every value 0), or filled from the messages (the times of 'old' and 'new', one
// unread message each).
enum class Kept { None, Unfilled, Filled, HalfDone };
Kept keptIn(const std::filesystem::path& file) {
  SQLite::Database db(file.string(), SQLite::OPEN_READWRITE);
  int columns = 0;
  SQLite::Statement info(db, "PRAGMA table_info(conversations)");
  while (info.executeStep()) {
    const std::string column = info.getColumn(1).getString();
    columns += column == "latest" || column == "unread";
  }
  if (columns == 0) return Kept::None;
  if (columns != 2) return Kept::HalfDone;
  const std::string values =
      db.execAndGet("SELECT GROUP_CONCAT(chatter || ':' || latest || ':' || unread, ' ') FROM "
                    "(SELECT * FROM conversations ORDER BY chatter)")
          .getString();
  return values == "new:0:0 old:0:0" ? Kept::Unfilled : values == "new:20:1 old:10:1" ? Kept::Filled : Kept::HalfDone;
}

// The upgrade of an older store on a disk that fills up at one of its writes, each write in turn
// (the first, the last and every one between: the log's switch, the columns with their mark, the
// fill with the mark's removal, the log's copy into the file): the store opens all the same and
// lists its conversations, what the file keeps is never half-done (columns without their mark,
// or the mark gone with the columns unfilled), and the next opening with room finishes it.
TEST_F(ChatStoreTest, AnUpgradeTheDiskStopsAtAnyWriteIsNeverHalfDoneAndIsFinishedLater) {
  std::vector<std::string> points;
  writeOlderStore(file);
  {
    RefusedWrites counting;
    auto store = kits::ChatStore::open(file);
    ASSERT_TRUE(store);
    store.reset();
    points = counting.writes();
  }
  ASSERT_EQ(keptIn(file), Kept::Filled);
  ASSERT_GE(std::count(points.begin(), points.end(), "COMMIT"), 2) << "both steps of the upgrade write";
  std::size_t refused = 0;  // points at which the disk refused a write
  for (std::size_t n = 0; n < points.size(); ++n) {
    SCOPED_TRACE("the disk full from write " + std::to_string(n + 1) + " of " + std::to_string(points.size()) +
                 ", under \"" + points[n] + "\"");
    std::filesystem::remove_all(file.parent_path());
    writeOlderStore(file);
    {
      RefusedWrites disk{static_cast<int>(n)};
      auto store = kits::ChatStore::open(file);
      ASSERT_TRUE(store) << "a full disk still lets the store open";
      EXPECT_EQ(order(*store).size(), 2u) << "the conversations still list";
      store.reset();
      refused += disk.refused() > 0;
    }
    const Kept left = keptIn(file);
    EXPECT_NE(left, Kept::HalfDone);
    auto store = kits::ChatStore::open(file);
    ASSERT_TRUE(store);
    EXPECT_EQ(order(*store), (std::vector<std::string>{"new", "old"}));
    EXPECT_EQ(store->unreadCount("old"), 1);
    store.reset();
    EXPECT_EQ(keptIn(file), Kept::Filled) << "the next opening with room finishes the upgrade";
  }
  EXPECT_GT(refused, points.size() / 2) << "most points find a write that needs room";
}

}  // namespace
