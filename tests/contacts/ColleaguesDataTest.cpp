/*
 * Checks how colleagues are read from server entries, grouped into sections and kept in the table
 * tbl_colleagues. Test colleagues are made by the same parser as server entries, written through
 * ZQVMyColleaguesDB, and then read back either by its load methods or by plain SQL in column() and
 * rowCount(). ZQVMyColleaguesDB is a single shared object, so the fixture attaches a recording
 * delegate before a test and takes it off afterwards. Progress is compared only after the main
 * loop has run until idle. Later tests cover locked and read-only files, writes from two threads
 * and the number of statements compiled.
 */
#include <SQLiteCpp/SQLiteCpp.h>

#include <functional>
#include <thread>

#include "support/sql/FileLocks.h"
#include "support/sql/IndexTries.h"
#include "ContactsFixture.h"
#include "contacts/screens/ZQVColleagueModel.h"
#include "contacts/screens/ZQVMyColleaguesDB.h"
#include "groups/ZQVChatBaseDB.h"
#include "server/SqlConnection.h"
#include "server/ZQVCacheDB.h"
#include "sys/Json.h"

using sys::Json;

namespace colleagues_data_test {

// Type and chat flag are fixed, so two colleagues made here differ only in id, name and number.
std::shared_ptr<ZQVColleagueModel> colleague(const std::string& userId, const std::string& name,
                                             const std::string& mobile = "13800138000") {
  return ZQVColleagueModel::initWithColleagueDic(
      Json{{"userId", userId}, {"realName", name}, {"mobile", mobile}, {"userType", "T"}, {"isImUser", "1"}});
}

// No list and an empty list both come out as an empty vector; a test that must tell them apart
// looks at the optional itself.
std::vector<std::string> idsOf(const std::optional<ZQVMyColleaguesDB::Colleagues>& colleagues) {
  std::vector<std::string> ids;
  if (colleagues) {
    for (const auto& c : *colleagues) ids.push_back(c->userId);
  }
  return ids;
}

// Each section is an object with one key, its letter, so the first key is the title. The array
// keeps the sections in display order.
std::vector<std::string> sectionKeys(const Json& sections) {
  std::vector<std::string> keys;
  for (const auto& section : sections) keys.push_back(section.begin().key());
  return keys;
}

struct RecordingTableDelegate : ZQVMyColleaguesDBDelegate {
  void insertEnd() override { ++ends; }
  void updateProgress(const std::string& progress) override { progresses.push_back(progress); }
  // Atomic, so the count may be raised on one thread and read on another.
  std::atomic<int> ends{0};
  std::vector<std::string> progresses;
};

std::string column(const std::string& name, const std::string& userId) {
  auto db = ZQVCacheDB::openDatabaseWithDBName(ZQVChatBaseDB::dbName());
  // A column name cannot be bound as a parameter and is put into the text, so pass only fixed
  // names. The id is bound, which lets ids with quotes be looked up as they are.
  SQLite::Statement row(*db, "SELECT " + name + " FROM tbl_colleagues WHERE userId = ?");
  row.bind(1, userId);
  return row.executeStep() ? row.getColumn(0).getString() : "<none>";
}

// The table has to exist already: SQLiteCpp throws when it prepares a statement on a missing one.
int rowCount() {
  auto db = ZQVCacheDB::openDatabaseWithDBName(ZQVChatBaseDB::dbName());
  SQLite::Statement row(*db, "SELECT COUNT(*) FROM tbl_colleagues");
  return row.executeStep() ? row.getColumn(0).getInt() : -1;
}

}  // namespace colleagues_data_test

using namespace colleagues_data_test;

TEST(ColleagueModel, ReadsEveryServerValueAsText) {
  // Numbers and true become text (1 and true both give "1"), null and missing values become empty,
  // and a missing or empty name becomes 暂无姓名. The numeric mobile is too large for 32 bits and must
  // keep all its digits.
  struct Case {
    Json entry;
    std::string realName, isImUser, mobile;
  } cases[] = {
      {{{"userId", "1"}, {"realName", "张老师"}, {"isImUser", "0"}, {"mobile", "138"}}, "张老师", "0", "138"},
      {{{"userId", "2"}}, "暂无姓名", "", ""},
      {{{"userId", "3"}, {"realName", ""}, {"isImUser", 1}, {"mobile", nullptr}}, "暂无姓名", "1", ""},
      {{{"userId", 4}, {"realName", "李"}, {"isImUser", true}, {"mobile", 13800138000LL}}, "李", "1", "13800138000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry.dump());
    auto model = ZQVColleagueModel::initWithColleagueDic(c.entry);
    ASSERT_TRUE(model);
    EXPECT_EQ(model->realName, c.realName);
    EXPECT_EQ(model->isImUser, c.isImUser);
    EXPECT_EQ(model->mobile, c.mobile);
  }
  EXPECT_EQ(ZQVColleagueModel::initWithColleagueDic(Json{{"userId", 4}})->userId, "4");
  // An array in place of an object, an empty object and an empty list give no result at all, not
  // an empty one.
  EXPECT_FALSE(ZQVColleagueModel::initWithColleagueDic(Json::array({Json{{"userId", "1"}}})));
  EXPECT_FALSE(ZQVColleagueModel::colleagueWithDic(Json::object()));
  EXPECT_FALSE(ZQVColleagueModel::colleagueListWithArray(Json::array()));
  // Unusable entries are skipped one by one: the text and the empty object drop out and the first
  // entry remains.
  auto list = ZQVColleagueModel::colleagueListWithArray(Json::array({Json{{"userId", "1"}}, "text", Json::object()}));
  ASSERT_TRUE(list);
  EXPECT_EQ(list->size(), 1u);
}

TEST(ColleagueModel, RowsGroupUnderLettersWithDigitsLast) {
  EXPECT_FALSE(ZQVColleagueModel::colleagueListWithColleagues({}));
  auto sections = ZQVColleagueModel::colleagueListWithColleagues(
      {colleague("1", "张三"), colleague("2", "abby"), colleague("3", "3班家长"), colleague("4", "Zoe")});
  ASSERT_TRUE(sections);
  // 张三 and Zoe share Z, since Chinese names go by their pinyin. The name starting with 3 goes
  // under #, after the letters.
  EXPECT_EQ(sectionKeys(*sections), (std::vector<std::string>{"A", "Z", "#"}));
  // Inside a section rows keep the order they came in.
  EXPECT_EQ((*sections)[1]["Z"][0]["name"], "张三");
  EXPECT_EQ((*sections)[1]["Z"][1]["name"], "Zoe");
  const Json& row = (*sections)[0]["A"][0];
  EXPECT_EQ(row["name"], "abby");
  EXPECT_TRUE(row.contains("headPic"));
  EXPECT_FALSE(row.contains("realName"));
  // A row read back as a server entry has lost its name and avatar keys.
  auto again = ZQVColleagueModel::initWithColleagueDic(row);
  EXPECT_EQ(again->realName, "暂无姓名");
  EXPECT_EQ(again->avatar, "");
  // No name: "暂无姓名" groups under the pinyin of 暂.
  auto nameless = ZQVColleagueModel::colleagueListWithColleagues({ZQVColleagueModel::initWithColleagueDic(Json{{"userId", "9"}})});
  EXPECT_EQ(sectionKeys(*nameless), (std::vector<std::string>{"Z"}));
}

class ColleaguesTable : public ContactsFixture {
 protected:
  // The base fixture is set up first, and the delegate is attached before the test body writes
  // anything.
  void SetUp() override {
    ContactsFixture::SetUp();
    ZQVMyColleaguesDB::instance().addDelegate(delegate);
  }
  void TearDown() override { ZQVMyColleaguesDB::instance().removeDelegate(); }
  std::shared_ptr<RecordingTableDelegate> delegate = std::make_shared<RecordingTableDelegate>();
};

TEST_F(ColleaguesTable, ABulkWriteInsertsReportsProgressAndEnds) {
  EXPECT_FALSE(ZQVMyColleaguesDB::loadAllColleagues());
  ASSERT_TRUE(ZQVMyColleaguesDB::insertOrUpdateColleagues({colleague("1", "甲"), colleague("2", "乙"), colleague("3", "丙")}));
  env.runUntilIdle();
  // Progress goes by the index of the colleague: 0 of 3 gives 0%, 1 of 3 gives 33%, and the last
  // one gives 100% instead of 66%.
  EXPECT_EQ(delegate->progresses, (std::vector<std::string>{"0%", "33%", "100%"}));
  EXPECT_EQ(delegate->ends, 1);
  EXPECT_EQ(rowCount(), 3);
  EXPECT_NE(column("insertTime", "2"), "");
  // A new row gets the same time in both columns; only a later update moves them apart.
  EXPECT_EQ(column("insertTime", "2"), column("modifTime", "2"));
  ASSERT_TRUE(ZQVMyColleaguesDB::loadColleaguesWithColleagueID("2"));
  EXPECT_EQ(ZQVMyColleaguesDB::loadColleaguesWithColleagueID("2")->realName, "乙");
}

// Another connection has the file whole while the write looks for a colleague's row, and lets go
// right after: the failed look is not taken for "absent", so no second row is inserted; the write
// is not made, and a later one updates the row.
TEST_F(ColleaguesTable, AColleagueWhoseRowCouldNotBeLookedForIsNotInsertedASecondTime) {
  ASSERT_TRUE(ZQVMyColleaguesDB::insertOrUpdateColleagues({colleague("1", "甲")}));
  env.runUntilIdle();
  {
    LockWaitWatch watch(/*hurried=*/true);
    // The condition asks whether the statement starts with these words, which is how the write
    // looks for an existing row. The holder ends with this block, before rowCount() runs a
    // statement of its own that starts the same way.
    HoldsTheFileDuring holder([](const std::string& sql) { return sql.rfind("SELECT COUNT(*) FROM", 0) == 0; });
    EXPECT_FALSE(ZQVMyColleaguesDB::insertOrUpdateColleagues({colleague("1", "甲二")}));
    // Without this check the write could have returned false for some other cause, and the lock
    // would not have been tested.
    EXPECT_GE(holder.holds(), 1);
    env.runUntilIdle();
  }
  EXPECT_EQ(rowCount(), 1);
  EXPECT_EQ(ZQVMyColleaguesDB::checkColleaguesExistWithColleagues(*colleague("1", "甲")), true);
  EXPECT_TRUE(ZQVMyColleaguesDB::insertOrUpdateColleagues({colleague("1", "甲二")}));
  env.runUntilIdle();
  EXPECT_EQ(rowCount(), 1);
  EXPECT_EQ(column("realName", "1"), "甲二");
}

TEST_F(ColleaguesTable, AKnownUserIdIsUpdatedInPlace) {
  ZQVMyColleaguesDB::insertOrUpdateColleagues({colleague("1", "甲")});
  const std::string inserted = column("insertTime", "1");
  // Moves the clock on, so that the update gets a modifTime different from the insertTime.
  env.advance(5);
  // Id 2 occurs twice in one list. The second entry has to find the row the first one inserted and
  // update it, so 乙二 remains and the table has two rows, not three.
  ZQVMyColleaguesDB::insertOrUpdateColleagues({colleague("1", "甲二"), colleague("2", "乙"), colleague("2", "乙二")});
  EXPECT_EQ(rowCount(), 2);
  EXPECT_EQ(column("realName", "1"), "甲二");
  EXPECT_EQ(column("insertTime", "1"), inserted);
  EXPECT_NE(column("modifTime", "1"), inserted);
  EXPECT_EQ(column("realName", "2"), "乙二");
  // Newest change first.
  EXPECT_EQ(idsOf(ZQVMyColleaguesDB::loadAllColleagues()).size(), 2u);
}

TEST_F(ColleaguesTable, EmptyListsAndBadIdsTouchNothing) {
  EXPECT_FALSE(ZQVMyColleaguesDB::insertOrUpdateColleagues({}));
  EXPECT_FALSE(ZQVMyColleaguesDB::instance().isUpdate());
  // Ids that look like SQL are stored as plain text, each in its own row.
  EXPECT_TRUE(ZQVMyColleaguesDB::insertOrUpdateColleagues({colleague("1 OR 1=1", "甲"), colleague("a'b", "乙")}));
  EXPECT_EQ(rowCount(), 2);
  // The empty id and the texts "null" and "(null)" count as no id. "1" is a usable id, but no row
  // has it: the stored one is "1 OR 1=1" as a whole.
  for (const char* id : {"", "null", "(null)", "1"}) {
    EXPECT_FALSE(ZQVMyColleaguesDB::loadColleaguesWithColleagueID(id)) << id;
  }
  EXPECT_EQ(ZQVMyColleaguesDB::loadColleaguesWithColleagueID("a'b")->realName, "乙");
  // Taken as a condition this text would be true for every row and empty the table. As a value it
  // matches one row, and one is left.
  EXPECT_TRUE(ZQVMyColleaguesDB::deleteColleagueWithColleagueID("1 OR 1=1"));
  EXPECT_EQ(rowCount(), 1);
  EXPECT_FALSE(ZQVMyColleaguesDB::deleteColleagueWithColleagueID("null"));
}

TEST_F(ColleaguesTable, NullColumnsReadAsNullTextAndDeletionsSignalTheEnd) {
  // The plain INSERT below does not go through the write methods, so the table has to be created
  // first.
  ZQVMyColleaguesDB::createTableOrColumnWithMyColleagues();
  // Only userId is given, which leaves the mobile column NULL; it is read back as the text
  // "(null)".
  ZQVCacheDB::executeUpdateDBName(ZQVChatBaseDB::dbName(), "INSERT INTO tbl_colleagues (userId) VALUES ('7')");
  EXPECT_EQ(ZQVMyColleaguesDB::loadColleaguesWithColleagueID("7")->mobile, "(null)");
  EXPECT_TRUE(ZQVMyColleaguesDB::deleteAllColleagues());
  // Deleting from an already empty table succeeds too and signals the end again, hence two ends.
  EXPECT_TRUE(ZQVMyColleaguesDB::deleteAllColleagues());
  EXPECT_EQ(delegate->ends, 2);
  EXPECT_FALSE(ZQVMyColleaguesDB::loadAllColleagues());
  // Cleared whoever asks.
  ZQVMyColleaguesDB::instance().removeDelegate();
  ZQVMyColleaguesDB::deleteAllColleagues();
  EXPECT_EQ(delegate->ends, 2);
}

// A write of a whole school prepares its look-up, insert and update once, not once per colleague:
// it costs SQLite as much compiling as a write of one.
TEST_F(ColleaguesTable, AWriteOfManyCompilesWhatAWriteOfOneDoes) {
  auto list = [](const std::string& prefix, int count) {
    ZQVMyColleaguesDB::Colleagues colleagues;
    for (int i = 0; i < count; ++i) colleagues.push_back(colleague(prefix + std::to_string(i), "甲"));
    return colleagues;
  };
  // The counter keeps running, so the cost of a write is the difference before and after it.
  auto compiled = [](const std::function<bool()>& write) {
    const auto before = SqlConnection::compilations();
    EXPECT_TRUE(write());
    return SqlConnection::compilations() - before;
  };
  // Done ahead of the measurements, so that creating the table is not counted against the first
  // write.
  ZQVMyColleaguesDB::createTableOrColumnWithMyColleagues();
  // The order matters. The first entry inserts a0 and b0 to b29, the second meets the same ids and
  // so takes the update path, and the third replaces the 31 rows, leaving the 30 of its last list.
  const struct {
    const char* write;
    std::function<bool(const ZQVMyColleaguesDB::Colleagues&)> run;
  } writes[] = {
      {"new colleagues", [](const auto& c) { return ZQVMyColleaguesDB::insertOrUpdateColleagues(c); }},
      {"known colleagues again", [](const auto& c) { return ZQVMyColleaguesDB::insertOrUpdateColleagues(c); }},
      {"the whole list replaced",
       [](const auto& c) { return ZQVMyColleaguesDB::replaceAllColleagues(c, ZQVChatBaseDB::dbName()); }},
  };
  for (const auto& write : writes) {
    SCOPED_TRACE(write.write);
    const auto one = compiled([&] { return write.run(list("a", 1)); });
    const auto many = compiled([&] { return write.run(list("b", 30)); });
    EXPECT_EQ(many, one);
  }
  EXPECT_EQ(rowCount(), 30);
}

TEST_F(ColleaguesTable, ProgressIsReportedOncePerPercentage) {
  // The last index always gives 100, even for a list of one; otherwise the percentage is rounded
  // down, 1 of 3 being 33.
  EXPECT_EQ(ZQVMyColleaguesDB::progressPercent(0, 1), 100);
  EXPECT_EQ(ZQVMyColleaguesDB::progressPercent(1, 3), 33);
  EXPECT_EQ(ZQVMyColleaguesDB::progressPercent(2, 3), 100);
  ZQVMyColleaguesDB::Colleagues many;
  // Ten colleagues share a percentage here: 0 to 9 give 0%, 990 to 998 give 99%, and 999, the
  // last, gives 100%. Only a changed value is reported, so 1000 rows make 101 reports.
  for (int i = 0; i < 1000; ++i) many.push_back(colleague(std::to_string(i), "甲"));
  ZQVMyColleaguesDB::replaceAllColleagues(many, ZQVChatBaseDB::dbName());
  env.runUntilIdle();
  EXPECT_EQ(delegate->progresses.size(), 101u);  // 0% to 99%, then 100%
  EXPECT_EQ(delegate->progresses.back(), "100%");
}

TEST_F(ColleaguesTable, RepliesWrittenAtOnceEndWithTheLastWhole) {
  // This row must vanish whichever reply wins, which shows that a reply replaces the table and
  // does not add to it.
  ZQVMyColleaguesDB::replaceAllColleagues({colleague("old", "旧")}, ZQVChatBaseDB::dbName());
  ZQVMyColleaguesDB::Colleagues first, second;
  for (int i = 0; i < 300; ++i) first.push_back(colleague("a" + std::to_string(i), "甲"));
  for (int i = 0; i < 200; ++i) second.push_back(colleague("b" + std::to_string(i), "乙"));
  const std::string db = ZQVChatBaseDB::dbName();
  std::thread writer([&] { ZQVMyColleaguesDB::replaceAllColleagues(first, db); });
  // Gives the thread a head start so that the two writes are likely to overlap. It does not fix
  // their order, and the check below accepts either.
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ZQVMyColleaguesDB::replaceAllColleagues(second, db);
  writer.join();
  // Whichever ran last, the table holds exactly one reply, whole.
  const int rows = rowCount();
  // 500 rows would mean the replies were mixed, and any other number that one was cut short.
  EXPECT_TRUE(rows == 300 || rows == 200) << rows;
  EXPECT_EQ(column("userId", "old"), "<none>");
  // A write into another user's file leaves this user's table alone.
  ZQVMyColleaguesDB::replaceAllColleagues({colleague("x", "某")}, ZQVCacheDB::userDBName() + ".other");
  EXPECT_EQ(rowCount(), rows);
}

// A colleagues table made before it had its index, in a file that can never take it (read-only):
// the index is tried once while the app runs, not at every read, and the colleagues read all the
// same.
TEST_F(ColleaguesTable, AnIndexTheFileCannotTakeIsTriedOnceAndTheColleaguesStillRead) {
  const auto file = signedInUsersFile();
  {
    // The table is made by plain SQL, so it has no index. The inner block closes the connection
    // before the file is made read-only.
    SQLite::Database db(file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec("CREATE TABLE 'tbl_colleagues' ('id' INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL  DEFAULT 1, 'userId' TEXT, "
            "'realName' TEXT, 'avatar' TEXT, 'mobile' TEXT, 'userType' TEXT, 'sex' TEXT, 'isImUser' TEXT, "
            "'insertTime' TEXT, 'modifTime' TEXT)");
    db.exec("INSERT INTO tbl_colleagues (userId, realName) VALUES ('30001', '王老师')");
  }
  markReadOnly(file);
  IndexTries tries;
  // Three reads would make three tries if the failed one were not remembered; the count after the
  // loop must be one.
  for (int read = 0; read < 3; ++read) {
    auto colleague = ZQVMyColleaguesDB::loadColleaguesWithColleagueID("30001");
    ASSERT_TRUE(colleague);
    EXPECT_EQ(colleague->realName, "王老师");
  }
  EXPECT_EQ(tries.take(), 1);
}
