#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <memory>
#include <optional>
#include <string>

#include "ServerFixture.h"
#include "server/SqlConnection.h"
#include "server/SqlIndexes.h"
#include "server/ZQVCacheDB.h"
#include "support/sql/IndexTries.h"

namespace {

class TableIndexes : public ServerFixture {
 protected:
  TableIndexes() {
    SQLite::Database file(path(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    file.exec("CREATE TABLE notes (owner TEXT, body TEXT)");
  }
  std::string path() { return ZQVCacheDB::dbPathWithDBName("notes.db")->string(); }
  static void make(SqlConnection& db) { makeTableIndexes(db, "notes", {SqlIndex::on("notes", "_owner", "(owner)")}, false); }
  bool indexed() {
    SQLite::Database file(path(), SQLite::OPEN_READONLY);
    return file.execAndGet("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = 'notes_owner'").getInt() == 1;
  }
};

// An index a file cannot take now is tried again on the same connection only when another
// connection held the file: a read-only or full file would fail at every try.
TEST_F(TableIndexes, OnlyABusyFileIsTriedAgainOnTheConnection) {
  const struct {
    const char* file;
    const char* pragma;  // on the connection that makes the index
    bool held;           // another connection in the middle of a write
    int tries;           // over three calls
  } cases[] = {
      {"read-only", "PRAGMA query_only = 1", false, 1},
      {"full", "PRAGMA max_page_count = 1", false, 1},
      {"busy", nullptr, true, 3},
  };
  IndexTries tries;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    SqlConnection db(path(), SQLite::OPEN_READWRITE);
    if (c.pragma) db.exec(c.pragma);
    {
      std::optional<SQLite::Database> other;
      std::optional<SQLite::Transaction> write;
      if (c.held) {
        other.emplace(path(), SQLite::OPEN_READWRITE);
        write.emplace(*other, SQLite::TransactionBehavior::IMMEDIATE);
      }
      tries.take();
      for (int call = 0; call < 3; ++call) make(db);
      EXPECT_EQ(tries.take(), c.tries);
    }
    EXPECT_FALSE(indexed());
    make(db);
    EXPECT_EQ(tries.take(), c.held ? 1 : 0) << "once the other connection let go, the busy file takes it";
    EXPECT_EQ(indexed(), c.held);
  }
}

// Connections opened one after another for one operation each, as the cache files' are, share
// what was tried: a read-only file costs the index once while the app runs.
TEST_F(TableIndexes, ConnectionsSharingTheirNotesTryOnceBetweenThem) {
  markReadOnly(path());
  auto notes = std::make_shared<SqlConnection::TasksDone>();
  IndexTries tries;
  for (int use = 0; use < 3; ++use) {
    SqlConnection db(path(), SQLite::OPEN_READWRITE, 0, notes);
    make(db);
  }
  EXPECT_EQ(tries.take(), 1);
  SqlConnection own(path(), SQLite::OPEN_READWRITE);
  make(own);
  EXPECT_EQ(tries.take(), 1) << "a connection with notes of its own tries again";
  EXPECT_FALSE(indexed());
}

}  // namespace
