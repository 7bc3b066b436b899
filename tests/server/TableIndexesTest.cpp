#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "ServerFixture.h"
#include "server/SqlConnection.h"
#include "server/SqlIndexes.h"
#include "server/ZQVCacheDB.h"
#include "support/sql/FullDisk.h"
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

// An index a file cannot take now is tried again at the next call on the same connection, unless
// the file can never take it (read-only): a full disk may get room, another connection lets go.
TEST_F(TableIndexes, OnlyAFileThatNeverTakesItIsNotTriedAgainOnTheConnection) {
  const struct {
    const char* file;
    const char* pragma;  // on the connection that makes the index
    bool held;           // another connection in the middle of a write
    const char* after;   // on that connection after the three calls: the file can take it now
    int tries;           // over three calls
  } cases[] = {
      {"read-only", "PRAGMA query_only = 1", false, "PRAGMA query_only = 0", 1},
      {"full", "PRAGMA max_page_count = 1", false, "PRAGMA max_page_count = 1000000", 3},
      {"busy", nullptr, true, nullptr, 3},
  };
  IndexTries tries;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const bool forGood = c.tries == 1;
    SQLite::Database(path(), SQLite::OPEN_READWRITE).exec("DROP INDEX IF EXISTS notes_owner");  // a case before made it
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
    if (c.after) db.exec(c.after);
    make(db);
    EXPECT_EQ(tries.take(), forGood ? 0 : 1) << "the file that can take it now takes it at the next call";
    EXPECT_EQ(indexed(), !forGood);
  }
}

// A table the disk had no room for is made at the next use once there is room, though the cache
// file is opened anew for each operation and its connections keep their notes for the program's
// run; then it is written and read. A read-only file is not asked again.
TEST_F(TableIndexes, ATableAFullDiskHadNoRoomForIsMadeAtTheNextUse) {
  const std::string table = "later";
  const std::string make = "CREATE TABLE later (owner TEXT)";
  IndexTries tries("CREATE TABLE");
  {
    FullDisk disk;
    for (int use = 0; use < 2; ++use) {
      EXPECT_FALSE(ZQVCacheDB::createTableWithDBName("notes.db", table, make));
      EXPECT_FALSE(ZQVCacheDB::executeUpdateDBName("notes.db", "INSERT INTO later VALUES (?)", {std::string("a")}));
    }
    EXPECT_EQ(tries.take(), 2) << "tried at each use";
  }
  EXPECT_TRUE(ZQVCacheDB::createTableWithDBName("notes.db", table, make));
  EXPECT_TRUE(ZQVCacheDB::executeUpdateDBName("notes.db", "INSERT INTO later VALUES (?)", {std::string("a")}));
  EXPECT_EQ(ZQVCacheDB::integerDB(ZQVCacheDB::openDatabaseWithDBName("notes.db"), "SELECT COUNT(*) FROM later", {}), 1);
  EXPECT_EQ(tries.take(), 1);

  markReadOnly(path());
  for (int use = 0; use < 3; ++use) EXPECT_FALSE(ZQVCacheDB::createTableWithDBName("notes.db", "never", "CREATE TABLE never (a)"));
  EXPECT_EQ(tries.take(), 1) << "a read-only file is asked once while the app runs";
}

// Which failures of a statement say that the file will refuse it at every try.
TEST(SqlFailures, OnlyAReadOnlyDamagedOrForeignFileRefusesForGood) {
  const struct {
    int code;
    bool forGood;
  } cases[] = {
      {SQLITE_READONLY, true},  {SQLITE_READONLY_DBMOVED, true}, {SQLITE_CORRUPT, true}, {SQLITE_NOTADB, true},
      {SQLITE_FULL, false},     {SQLITE_IOERR_WRITE, false},     {SQLITE_NOMEM, false},   {SQLITE_CANTOPEN, false},
      {SQLITE_BUSY, false},     {SQLITE_LOCKED, false},          {SQLITE_ERROR, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SqlConnection::failedForGood(SQLite::Exception("failed", c.code)), c.forGood) << c.code;
  }
  EXPECT_FALSE(SqlConnection::failedForGood(std::runtime_error("not SQLite's")));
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
