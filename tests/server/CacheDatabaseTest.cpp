/*
 * Exercises the SQLite layer from both sides: cache databases opened by file name through
 * ZQVCacheDB, and the one shared connection behind ZQVUserInfoOperation. The fixture builds a
 * small chat table and fills it with rows one second apart, and the tests then look at ids,
 * columns, log lines and SQLite's own statement counters. The early tests cover tables, columns,
 * trimming and failure results. The later ones cover prepared statements that stay with an open
 * connection: how often they are compiled, what a rerun binds, and what they read after a schema
 * change. The last two cover the shared connection's lifetime and its use from several threads.
 */
#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ServerFixture.h"
#include "accounts/ReferenceTable.h"
#include "accounts/ZQVUserInfoDB.h"
#include "accounts/ZQVUserInfoModel.h"
#include "server/SqlConnection.h"
#include "server/SqlValue.h"
#include "server/ZQVCacheDB.h"
#include "server/ZQVUserInfoOperation.h"
#include "spoken/ZQVDownLoadVoice.h"
#include "spoken/ZQVDownLoadVoiceDB.h"
#include "sys/DateFormat.h"
#include "sys/DebugLog.h"
#include "sys/Sandbox.h"
#include "sys/Text.h"

namespace {

namespace fs = std::filesystem;

// All helpers work on the one database named by db. path() dereferences the result of
// dbPathWithDBName without a check, so it needs a name for which a path exists.
class CacheDatabase : public ServerFixture {
 protected:
  const std::string db = "chat.db";
  fs::path path() { return *ZQVCacheDB::dbPathWithDBName(db); }

  // The key is AUTOINCREMENT on a new table, so rows get the ids 1, 2, 3 and so on in insertion
  // order; the trim tests name rows by these ids. A failed ASSERT in here leaves only the helper,
  // and the calling test runs on.
  void makeChatTable() {
    ASSERT_TRUE(ZQVCacheDB::createTableWithDBName(
        db, "chat", "CREATE TABLE chat (id INTEGER PRIMARY KEY AUTOINCREMENT, userID TEXT, insertTime TEXT, typeID TEXT)"));
  }
  // Row i is stamped env.now() + firstSecond + i, so the rows of one call are one second apart and
  // no two tie. A later call passes a larger firstSecond to be newer: after 50 rows at seconds 0
  // to 49, insertRows(owner, 1, 50) adds the newest.
  void insertRows(const std::string& owner, int count, int firstSecond = 0) {
    for (int i = 0; i < count; ++i) {
      const std::string stamp = sys::formatDate(env.now() + firstSecond + i, "yyyy-MM-dd HH:mm:ss");
      ASSERT_TRUE(ZQVCacheDB::executeUpdateDBName(db, "INSERT INTO chat (userID, insertTime) VALUES (?, ?)", {owner, stamp}));
    }
  }
  // Reads through a connection of its own, so it sees what is committed to the file. A query that
  // fails leaves rs empty and gives an empty list, which looks the same as an owner without rows.
  std::vector<long long> idsOf(const std::string& owner) {
    auto conn = ZQVCacheDB::openDatabaseWithDBName(db);
    auto rs = ZQVCacheDB::executeQueryDB(conn, "SELECT id FROM chat WHERE userID = ? ORDER BY id", {owner});
    std::vector<long long> ids;
    while (rs && rs->executeStep()) ids.push_back(rs->getColumn(0).getInt64());
    ZQVCacheDB::closeDatabaseWithDB(conn, rs);
    return ids;
  }
};

TEST_F(CacheDatabase, UserIdFallsBackToTenZeros) {
  EXPECT_EQ(ZQVCacheDB::userID(), "0000000000");
  // An empty id counts the same as no user, so the fallback has to cover both.
  user = "";
  EXPECT_EQ(ZQVCacheDB::userID(), "0000000000");
  user = "u7";
  EXPECT_EQ(ZQVCacheDB::userID(), "u7");
  // The user's database is named by the MD5 of the id, so characters in an id never reach the file
  // name.
  EXPECT_EQ(ZQVCacheDB::userDBName(), sys::md5Hex("u7") + ".db");
}

TEST_F(CacheDatabase, DataTypeCodes) {
  // Codes outside 1 to 6 fall back to TEXT; 0 and 99 stand for both sides of the range.
  const std::pair<int, const char*> cases[] = {{1, "INTEGER"}, {2, "BOOL"}, {3, "DOUBLE"}, {4, "FLOAT"},
                                               {5, "TEXT"},    {6, "BLOB"}, {0, "TEXT"},   {99, "TEXT"}};
  for (const auto& [code, type] : cases) EXPECT_EQ(ZQVCacheDB::getDataTypeWithSqlDataType(code), type) << code;
}

TEST_F(CacheDatabase, CreatingAnExistingTableRunsNothing) {
  makeChatTable();
  // The text cannot be parsed, so success here proves that the existing table was found first and
  // the SQL was not run. The same text for an absent table fails on the next line.
  EXPECT_TRUE(ZQVCacheDB::createTableWithDBName(db, "chat", "this is not SQL"));
  EXPECT_FALSE(ZQVCacheDB::createTableWithDBName(db, "other", "this is not SQL"));
  EXPECT_TRUE(ZQVCacheDB::tableExistWithDBName(db, "chat"));
  EXPECT_FALSE(ZQVCacheDB::tableExistWithDBName(db, "other"));
}

TEST_F(CacheDatabase, AddsMissingColumnsByExactName) {
  makeChatTable();
  // "type" is part of "typeID" and of the table's SQL, but it is not a column.
  EXPECT_FALSE(ZQVCacheDB::columnExistWithDBPath(path(), "chat", "type"));
  EXPECT_TRUE(ZQVCacheDB::alterTableAddColumnWithDBPath(path(), "chat", "type", 1));
  EXPECT_TRUE(ZQVCacheDB::columnExistWithDBPath(path(), "chat", "type"));
  EXPECT_TRUE(ZQVCacheDB::alterTableAddColumnWithDBPath(path(), "chat", "type", 1));  // present: nothing to do

  // Looks at the file through a plain SQLite connection, so the result does not rest on the class
  // under test.
  SQLite::Database check(path().string());
  SQLite::Statement info(check, "SELECT type FROM pragma_table_info('chat') WHERE name = 'type'");
  ASSERT_TRUE(info.executeStep());
  EXPECT_EQ(info.getColumn(0).getString(), "INTEGER");
  SQLite::Statement count(check, "SELECT COUNT(*) FROM pragma_table_info('chat')");
  ASSERT_TRUE(count.executeStep());
  // The four columns of makeChatTable plus "type" make five, so the repeated call above added
  // nothing.
  EXPECT_EQ(count.getColumn(0).getInt(), 5);
  EXPECT_FALSE(ZQVCacheDB::alterColumnWithDBPath(path(), "missing", "x", 5));
}

TEST_F(CacheDatabase, NamesAndValuesCannotChangeTheStatement) {
  makeChatTable();
  // Pasted into the SQL, the quote and parenthesis would end the literal and start a second
  // statement. Bound to the placeholder, the whole text is stored as one value and found again
  // unchanged by idsOf.
  const std::string hostile = "x'); DROP TABLE chat; --";
  EXPECT_TRUE(ZQVCacheDB::executeUpdateDBName(db, "INSERT INTO chat (userID) VALUES (?)", {hostile}));
  EXPECT_EQ(idsOf(hostile).size(), 1u);
  // Table and column names cannot be bound, so they have to be quoted within the SQL. The double
  // quote in this name must not end the quoted name: the call looks for a table of exactly this
  // name and fails.
  EXPECT_FALSE(ZQVCacheDB::alterColumnWithDBPath(path(), "chat\"; DROP TABLE chat; --", "c", 5));
  // A double quote inside a column name is legal once escaped, so this column is created and is
  // found under the same spelling.
  EXPECT_TRUE(ZQVCacheDB::alterTableAddColumnWithDBPath(path(), "chat", "odd \"name\"", 5));
  EXPECT_TRUE(ZQVCacheDB::columnExistWithDBPath(path(), "chat", "odd \"name\""));
  EXPECT_TRUE(ZQVCacheDB::tableExistWithDBName(db, "chat"));
}

TEST_F(CacheDatabase, TrimKeepsTheUsersNewestRows) {
  makeChatTable();
  user = "u1";
  insertRows("u1", 50);
  // With exactly as many rows as the limit, the trim succeeds and removes nothing.
  EXPECT_TRUE(ZQVCacheDB::clearCacheWithDBName(db, "chat", 50));
  EXPECT_EQ(idsOf("u1").size(), 50u);
  // The 51st row, at second 50, is the newest. Trimming to 50 then drops only id 1, which leaves
  // ids 2 to 51.
  insertRows("u1", 1, 50);
  EXPECT_TRUE(ZQVCacheDB::clearCacheWithDBName(db, "chat", 50));
  const auto ids = idsOf("u1");
  ASSERT_EQ(ids.size(), 50u);
  EXPECT_EQ(ids.front(), 2);  // the oldest went
}

TEST_F(CacheDatabase, TrimLeavesOtherUsersAlone) {
  makeChatTable();
  insertRows("other", 5);
  user = "u1";
  insertRows("u1", 10, 10);
  insertRows("other", 5, 30);
  EXPECT_TRUE(ZQVCacheDB::clearCacheWithDBName(db, "chat", 3));
  // The rows were inserted as ids 1 to 5 for "other", 6 to 15 for "u1" and 16 to 20 for "other".
  // Keeping three of u1's leaves 13, 14 and 15, although five rows of the other user are newer,
  // and the other user's ten rows do not count towards the limit.
  EXPECT_EQ(idsOf("u1"), (std::vector<long long>{13, 14, 15}));
  EXPECT_EQ(idsOf("other").size(), 10u);
  EXPECT_FALSE(ZQVCacheDB::clearCacheWithDBName(db, "missing", 3));
}

TEST_F(CacheDatabase, TrimWithAStatementOfTheCaller) {
  makeChatTable();
  user = "u1";
  insertRows("u1", 4);
  // The caller's statement takes the place of the built-in trim and gets the current user's id for
  // its placeholder. It deletes all four rows, so the limit of 2 does not protect the newest ones
  // here.
  EXPECT_TRUE(ZQVCacheDB::clearCacheWithDBName(db, "chat", 2, std::string("DELETE FROM chat WHERE userID = ?")));
  EXPECT_TRUE(idsOf("u1").empty());
}

TEST_F(CacheDatabase, QueryWithoutConnectionGivesNothing) {
  // A missing connection and a statement that cannot be prepared both give an empty result instead
  // of an exception, so callers have to test the result before stepping it.
  EXPECT_FALSE(ZQVCacheDB::executeQueryDB(nullptr, "SELECT 1"));
  auto conn = ZQVCacheDB::openDatabaseWithDBName(db);
  EXPECT_FALSE(ZQVCacheDB::executeQueryDB(conn, "SELECT * FROM nowhere"));
  EXPECT_FALSE(ZQVCacheDB::executeUpdateDBName(db, "INSERT INTO nowhere VALUES (?)", {1LL}));
}

// Both kinds of connection tell the debug log each statement they run and each one that fails;
// the values bound to a statement stay out of it.
TEST_F(CacheDatabase, StatementsAndFailuresGoToTheDebugLog) {
  // The sink owns what it fills: a statement on a worker may still be writing to it after it was
  // swapped out.
  struct Lines {
    std::mutex mutex;
    std::vector<std::string> lines;
  };
  auto log = std::make_shared<Lines>();
  // Installing a sink returns the one it replaces, which is put back once the statements have run.
  // The lambda holds the shared pointer by value, which keeps Lines alive for as long as a copy of
  // the sink exists.
  auto previous = sys::setDebugLogSink([log](const std::string& line) {
    std::lock_guard lock(log->mutex);
    log->lines.push_back(line);
  });
  makeChatTable();
  EXPECT_TRUE(ZQVCacheDB::executeUpdateDBName(db, "INSERT INTO chat (userID) VALUES (?)", {std::string("20001-secret")}));
  EXPECT_FALSE(ZQVCacheDB::executeUpdateDBName(db, "INSERT INTO nowhere (userID) VALUES (?)", {std::string("x")}));
  ZQVUserInfoOperation::closeDatabase();  // opened afresh below
  EXPECT_TRUE(ZQVUserInfoOperation::executeUpdateWithSqlString("CREATE TABLE IF NOT EXISTS logged (v INTEGER)"));
  sys::setDebugLogSink(previous);

  std::vector<std::string> lines;
  {
    // Copies the lines under the lock, so the searches below work on a list that no late writer
    // can change.
    std::lock_guard lock(log->mutex);
    lines = log->lines;
  }
  auto logged = [&](const std::string& text) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; });
  };
  EXPECT_TRUE(logged("SQL: INSERT INTO chat (userID) VALUES (?)"));
  // A failure line carries the SQL with its placeholders, followed by SQLite's own message.
  EXPECT_TRUE(logged("SQL failed: INSERT INTO nowhere (userID) VALUES (?): no such table: nowhere"));
  EXPECT_TRUE(logged("SQL: CREATE TABLE IF NOT EXISTS logged (v INTEGER)"));
  EXPECT_FALSE(logged("20001-secret"));
}

// A connection keeps the statements it prepared for as long as it is open: a statement run again
// runs the same prepared statement, with the values of this run only, and one that failed is ready
// for the next run. Kept statements are reset after each run, so they hold no lock on the file.
TEST_F(CacheDatabase, AConnectionPreparesEachStatementOnceInItsLife) {
  makeChatTable();
  const std::string insert = "INSERT INTO chat (id, userID) VALUES (?, ?)";
  // Walks SQLite's list of the statements now prepared on the connection and collects the run
  // count of each one whose text equals sql. The list has one entry per prepared copy, so its
  // length tells how often the text is prepared, and its value how often that copy ran. The final
  // 0 reads the counter without resetting it.
  auto runsOf = [](SQLite::Database& connection, const std::string& sql) {
    std::vector<int> runs;
    for (sqlite3_stmt* s = sqlite3_next_stmt(connection.getHandle(), nullptr); s;
         s = sqlite3_next_stmt(connection.getHandle(), s)) {
      if (sqlite3_sql(s) == sql) runs.push_back(sqlite3_stmt_status(s, SQLITE_STMTSTATUS_RUN, 0));
    }
    return runs;
  };
  {
    auto conn = ZQVCacheDB::openDatabaseWithDBName(db);
    ASSERT_TRUE(conn);
    EXPECT_TRUE(execSql(*conn, insert, {1LL, std::string("a")}));
    EXPECT_TRUE(execSql(*conn, insert, {2LL, std::string("b")}));
    EXPECT_FALSE(execSql(*conn, insert, {2LL, std::string("c")})) << "the key is taken";
    // Only the id is given, so the second placeholder must come out as NULL. Without clearing the
    // bindings between runs, the row would take over a text left by an earlier run; the rows read
    // back below show "3:NULL".
    EXPECT_TRUE(execSql(*conn, insert, {3LL})) << "the second value is not bound this time";
    // One element of value 4: a single prepared statement ran four times, and the run that failed
    // on the taken key counts too.
    EXPECT_EQ(runsOf(*conn, insert), std::vector<int>{4});
    // Another connection writes while this one is open.
    EXPECT_TRUE(ZQVCacheDB::executeUpdateDBName(db, "UPDATE chat SET typeID = 'x'"));
  }
  auto conn = ZQVCacheDB::openDatabaseWithDBName(db);
  auto rs = ZQVCacheDB::executeQueryDB(conn, "SELECT id, userID FROM chat ORDER BY id");
  std::vector<std::string> rows;
  while (rs && rs->executeStep()) {
    rows.push_back(std::to_string(rs->getColumn(0).getInt64()) + ":" +
                   (rs->getColumn(1).isNull() ? "NULL" : rs->getColumn(1).getString()));
  }
  EXPECT_EQ(rows, (std::vector<std::string>{"1:a", "2:b", "3:NULL"}));
  ZQVCacheDB::closeDatabaseWithDB(conn, rs);

  auto shared = ZQVUserInfoOperation::openDatabase();
  ASSERT_TRUE(shared);
  shared->exec("CREATE TABLE IF NOT EXISTS kept (v INTEGER)");
  for (long long v : {1LL, 2LL}) EXPECT_TRUE(execSql(*shared, "INSERT INTO kept VALUES (?)", {v}));
  EXPECT_EQ(runsOf(*shared, "INSERT INTO kept VALUES (?)"), std::vector<int>{2}) << "the shared connection too";
}

// Every road that reads or writes through a connection kept open (the shared reference and voice
// databases, a cache database held for a whole operation) runs its statements from the kept ones:
// run a second time, it makes SQLite compile nothing.
TEST_F(CacheDatabase, EveryRoadOnAKeptConnectionCompilesItsStatementsOnce) {
  // Gives each road something to find: three chat rows, one user and one voice record. A road that
  // read nothing would return false and fail before its compilations were compared.
  makeChatTable();
  insertRows("u1", 3);
  ZQVUserInfoDB::create();
  ZQVUserInfoModel parent;
  parent.userId = "20001";
  parent.realName = "王丽";
  ASSERT_TRUE(ZQVUserInfoDB::addItemUser(parent));
  ZQVRecordingVoiceModel voice;
  voice.url = "http://h/v/1.amr";
  voice.voicAmrFileName = "1.amr";
  ASSERT_TRUE(ZQVDownLoadVoiceDB::addItem(voice));
  {
    // Puts the file named by the voice record on disk, so that the voice roads meet a complete
    // entry.
    std::ofstream file(ZQVDownLoadVoice::voiceAmrFilePath("1.amr"));
    file << "AMR";
  }
  // Stays open until the test ends; a connection closed between the two runs would take its kept
  // statements with it.
  auto held = ZQVCacheDB::openDatabaseWithDBName(db);
  ASSERT_TRUE(held);

  const struct {
    const char* road;
    std::function<bool()> run;  // true when it read what is there
  } roads[] = {
      {"a query's result set on a cache connection",
       [&] {
         auto rows = ZQVCacheDB::executeQueryDB(held, "SELECT id FROM chat WHERE userID = ?", {std::string("u1")});
         int count = 0;
         while (rows && rows->executeStep()) ++count;
         return count == 3;
       }},
      {"the users' reader", [] { return ZQVUserInfoDB::getItem("20001") != nullptr; }},
      {"the users' list", [] { return ZQVUserInfoDB::getArray().size() == 1; }},
      {"the reference tables' text rows",
       [] { return lastUserInfoRow("SELECT * FROM USERINFO_TABLE WHERE userId = ?", "20001").has_value(); }},
      // A value bound to the right of LIKE, as the searches of the notices and the feed bind theirs.
      {"a search with LIKE",
       [] {
         // The doubled backslash is one backslash in the SQL, the ESCAPE character. The pattern
         // matches the name stored above, whose second character is the one searched for.
         return lastUserInfoRow("SELECT * FROM USERINFO_TABLE WHERE realName LIKE ? ESCAPE '\\'", "%丽%").has_value();
       }},
      {"a search with LIKE in a result set on a cache connection",
       [&] {
         auto rows = ZQVCacheDB::executeQueryDB(held, "SELECT id FROM chat WHERE userID LIKE ? ESCAPE '\\'",
                                                {std::string("%u%")});
         int count = 0;
         while (rows && rows->executeStep()) ++count;
         return count == 3;
       }},
      {"the voice table's look-up", [&] { return ZQVDownLoadVoiceDB::getOneItem1(voice.url).has_value(); }},
      {"the voice table's list", [] { return ZQVDownLoadVoiceDB::getArray().size() == 1; }},
      {"the voice table's write", [&] { return ZQVDownLoadVoiceDB::updateItem(voice); }},
  };
  for (const auto& road : roads) {
    SCOPED_TRACE(road.road);
    EXPECT_TRUE(road.run());
    // Taken after the first run, which may compile. The counter belongs to the class and not to
    // one connection, so a road that opened a connection of its own and compiled there would show
    // up as well.
    const auto before = SqlConnection::compilations();
    EXPECT_TRUE(road.run());
    EXPECT_EQ(SqlConnection::compilations() - before, 0u);
  }
}

// A prepared statement learns its columns when it is prepared; a kept "SELECT *" read again after
// the table changed reads the table as it is now, whoever changed it.
TEST_F(CacheDatabase, AKeptStatementReadsTheTableAsItIsNow) {
  const std::string select = "SELECT * FROM notes";
  auto columnsRead = [&](SqlConnection& connection) {
    std::vector<std::string> names;
    // Each row replaces the names of the one before, and a table without rows gives an empty list.
    // Fetching by name matters because SQLiteCpp throws for a name the statement does not know, so
    // an outdated name lookup would show here even if the column count were right.
    EXPECT_TRUE(readSqlRows(connection, select, {}, [&](SQLite::Statement& row) {
      names.clear();
      for (int i = 0; i < row.getColumnCount(); ++i) names.push_back(row.getColumnName(i));
      // Read by name, as the tables' readers do.
      for (const auto& name : names) row.getColumn(name.c_str());
      return true;
    }));
    return names;
  };
  using Names = std::vector<std::string>;
  const struct {
    const char* change;
    std::function<void(SqlConnection&)> make;
    Names after;
  } changes[] = {
      {"a column added on the same connection",
       [](SqlConnection& c) { EXPECT_TRUE(execSql(c, "ALTER TABLE notes ADD COLUMN extra text", {})); },
       {"a", "b", "extra"}},
      {"the table made again with other columns",
       [](SqlConnection& c) {
         c.exec("DROP TABLE notes");
         c.exec("CREATE TABLE notes (x text, y text, z text)");
         c.exec("INSERT INTO notes VALUES ('1', '2', '3')");
       },
       {"x", "y", "z"}},
      {"a column added through another connection",
       [](SqlConnection& c) {
         // The kept SELECT of c must be reset by now, since a statement still in the middle of a
         // read could hold a lock that stops this ALTER.
         SQLite::Database other(c.getFilename(), SQLite::OPEN_READWRITE);
         other.exec("ALTER TABLE notes ADD COLUMN extra text");
       },
       {"a", "b", "extra"}},
  };
  for (const auto& change : changes) {
    SCOPED_TRACE(change.change);
    // Closing drops the statements kept from the previous case, so each case starts with a new
    // connection and a new two-column table.
    ZQVUserInfoOperation::closeDatabase();
    auto shared = ZQVUserInfoOperation::openDatabase();
    ASSERT_TRUE(shared);
    shared->exec("DROP TABLE IF EXISTS notes");
    shared->exec("CREATE TABLE notes (a text, b text)");
    shared->exec("INSERT INTO notes (a, b) VALUES ('1', '2')");
    // This first read makes the connection keep the SELECT with columns a and b. Without it, the
    // read after the change would prepare the statement for the first time and prove nothing.
    EXPECT_EQ(columnsRead(*shared), (Names{"a", "b"}));
    change.make(*shared);
    EXPECT_EQ(columnsRead(*shared), change.after);

    // A result set of the same connection, stepped by its caller.
    auto rows = (*shared).run(select);
    // Steps before counting columns, because SQLite prepares a statement anew for a changed schema
    // during the step.
    ASSERT_TRUE(rows->executeStep());
    EXPECT_EQ(rows->getColumnCount(), static_cast<int>(change.after.size()));
  }
}

TEST_F(CacheDatabase, ReferenceDatabaseIsOneSharedConnection) {
  EXPECT_FALSE(ZQVUserInfoOperation::dbExists());
  {
    auto first = ZQVUserInfoOperation::openDatabase();
    ASSERT_TRUE(first);
    first->exec("CREATE TABLE IF NOT EXISTS grade (id INTEGER)");
  }
  EXPECT_TRUE(ZQVUserInfoOperation::dbExists());
  EXPECT_EQ(ZQVUserInfoOperation::dbPath(), sys::Sandbox::documents() / "userinfodatabase.db");
  // The handles are temporaries that are gone at the end of each line; the raw pointers are only
  // compared, never followed.
  SQLite::Database* a = ZQVUserInfoOperation::openDatabase().get();
  SQLite::Database* b = ZQVUserInfoOperation::openDatabase().get();
  EXPECT_EQ(a, b);
  EXPECT_TRUE(ZQVUserInfoOperation::executeUpdateWithSqlString("INSERT INTO grade VALUES (1)"));
  // Closed, it opens again on the next use.
  ZQVUserInfoOperation::closeDatabase();
  auto again = ZQVUserInfoOperation::openDatabase();
  ASSERT_TRUE(again);
  // The row inserted before the close is still there, so closing ends the connection and not the
  // data.
  EXPECT_EQ(again->execAndGet("SELECT COUNT(*) FROM grade").getInt(), 1);
}

TEST_F(CacheDatabase, SharedConnectionServesOneThreadAtATime) {
  ZQVUserInfoOperation::openDatabase()->exec("CREATE TABLE IF NOT EXISTS n (v INTEGER)");
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([] {
      for (int i = 0; i < 50; ++i) {
        // Taking the handle inside the loop gives the connection up after each insert, so the four
        // threads can take turns. The statement is declared after the handle and so is destroyed
        // first, while the connection is still held.
        auto db = ZQVUserInfoOperation::openDatabase();
        SQLite::Statement insert(*db, "INSERT INTO n VALUES (?)");
        insert.bind(1, i);
        insert.exec();
      }
    });
  }
  for (auto& t : threads) t.join();
  // Four threads with 50 inserts each make 200 rows; a lost or failed insert would lower the
  // count.
  EXPECT_EQ(ZQVUserInfoOperation::openDatabase()->execAndGet("SELECT COUNT(*) FROM n").getInt(), 200);
}

}  // namespace
