/*
 * Exercises the local tables for classes, subjects, phases, grades, users and places, together
 * with the refreshes that fill some of them from the fake service. A class or grade list read that
 * finds no rows returns empty at once and starts a refresh, whose completion runs later on the
 * main loop; a read after that finds the rows. The tests check this cycle, the order and defaults
 * of stored rows, and what happens when replies are bad or the database file refuses writes, is
 * locked or cannot be opened.
 */
#include <SQLiteCpp/SQLiteCpp.h>

#include <filesystem>
#include <functional>
#include <string>

#include "ClassesFixture.h"
#include "accounts/ReferenceTable.h"
#include "accounts/ZQVClassInfoModel.h"
#include "accounts/ZQVUserInfoDB.h"
#include "accounts/ZQVUserInfoModel.h"
#include "classes/ZQVCityDbOperation.h"
#include "classes/ZQVClassInfoDB.h"
#include "server/ZQVUserInfoOperation.h"
#include "support/sql/FileLocks.h"
#include "support/sql/IndexTries.h"
#include "sys/MainLoop.h"

namespace {

using sys::Json;

class ReferenceTables : public ClassesFixture {
 protected:
  ReferenceTables() {
    ZQVClassInfoDB::create();
    ZQVSubjectInfoDB::create();
    ZQVPhaseOfStudyingDB::create();
    ZQVGradeDB::create();
  }
  // Counts with plain SQL, apart from the table classes and what they filter or build in. The
  // condition is appended as it stands, so it must begin with a space, as in " WHERE subjectId =
  // '7'".
  int rowsOf(const char* table, const std::string& where = "") {
    auto db = ZQVUserInfoOperation::openDatabase();
    return db->execAndGet(std::string("SELECT COUNT(*) FROM ") + table + where).getInt();
  }
};

TEST_F(ReferenceTables, StartUpMakesTheFourTablesOnce) {
  auto db = ZQVUserInfoOperation::openDatabase();
  for (const char* table : {"CLASSINFO_TABLE", "SUBJECT_TABLE", "PHASEOFSTUDYING_TABLE", "GRADEDB_TABLE"})
    EXPECT_TRUE(db->tableExists(table)) << table;
  // The answer is false because the fixture's constructor has already made these tables.
  EXPECT_FALSE(ZQVClassInfoDB::create());
  EXPECT_FALSE(ZQVGradeDB::create());
}

TEST_F(ReferenceTables, AnEmptyClassReadRefreshesThenTheSecondReadIsSorted) {
  service.reply("/001/03/7/0", ok({{"9", "九班"}, {"10", "十班"}}));
  bool onMain = false;
  int calls = 0;
  auto first = ZQVClassInfoDB::getArrayLoadBlock([&] {
    ++calls;
    onMain = sys::MainLoop::shared().isMainThread();
  });
  EXPECT_TRUE(first.empty());
  env.runUntilIdle();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(onMain);
  auto second = ZQVClassInfoDB::getArrayLoadBlock([] { ADD_FAILURE() << "no refresh when rows are stored"; });
  ASSERT_EQ(second.size(), 2u);
  // As text "10" sorts before "9", although the reply had "9" first.
  EXPECT_EQ(second[0]->classId, "10") << "ordered as text";
  EXPECT_EQ(second[1]->className, "九班");
  EXPECT_EQ(second[0]->classCode, "");
  env.runUntilIdle();
  EXPECT_EQ(service.requestsTo("/001/03/7/0").size(), 1u);
}

TEST_F(ReferenceTables, BackToBackClassRefreshesStoreEachClassOnce) {
  service.reply("/001/03/7/0", ok({{"1", "一班"}, {"2", "二班"}}));
  int calls = 0;
  ZQVClassInfoDB::getArrayLoadBlock([&] { ++calls; });
  // The loop has not run since the first read, so this one finds the table empty too. Both
  // callbacks must run, and the two classes must end up as 2 rows, not 4.
  ZQVClassInfoDB::getArrayLoadBlock([&] { ++calls; });
  env.runUntilIdle();
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(rowsOf("CLASSINFO_TABLE"), 2);
}

// A file that can never take the class index (read-only) costs its making once on a connection,
// not at every refresh of the classes; one that cannot take it for now (full) tries at every
// refresh. The next connection tries again.
TEST_F(ReferenceTables, AClassIndexAFileNeverTakesIsTriedOncePerConnectionOthersAtEveryUse) {
  service.reply("/001/03/7/0", ok({{"1", "一班"}}));
  IndexTries tries;
  for (const auto& c : kUnwritableFiles) {
    SCOPED_TRACE(c.file);
    ZQVUserInfoOperation::closeDatabase();
    {
      auto db = ZQVUserInfoOperation::openDatabase();
      dropIndexesOf(*db, "CLASSINFO_TABLE");
      db->exec(c.pragma);
    }
    // Discards the tries made while preparing the file, so the next take() counts the three
    // refreshes alone.
    tries.take();
    for (int refresh = 0; refresh < 3; ++refresh) {
      ZQVClassInfoDB::loadPhasegrade([] {});
      env.runUntilIdle();
    }
    EXPECT_EQ(tries.take(), c.forGood ? 1 : 3) << "tried once on the connection, or at every refresh";

    ZQVUserInfoOperation::closeDatabase();
    ZQVClassInfoDB::loadPhasegrade([] {});
    env.runUntilIdle();
    EXPECT_EQ(tries.take(), 1) << "the next connection tries again";
  }
  // Each kind of file costs 3 + 1 refreshes, so 8 stands for two kinds; one more kind would raise
  // it by 4.
  EXPECT_EQ(service.requestsTo("/001/03/7/0").size(), 8u);
  ZQVUserInfoOperation::closeDatabase();
}

TEST_F(ReferenceTables, BadReferenceRepliesStoreNothingButTheClassAndGradeCallersHearBack) {
  // Grades keep their replies: once a reply is stored its completion runs for it as well. A reply
  // holding a JSON null is never stored, so the first stored one is the array's.
  const struct {
    const char* name;
    fake::Reply reply;
    // Completions expected for one grade read. The cases share one fixture, so their order
    // matters: the last one hears twice, for the array reply stored just before it and for its own
    // fresh reply.
    int gradeCalls;
  } replies[] = {
      {"refused", fake::Reply::result(3, ""), 1},
      {"HTTP 500", fake::Reply::withStatus(500), 1},
      {"data null", fake::Reply::json(ok(nullptr)), 1},
      {"data an array", fake::Reply::json(ok(Json::array({"一班"}))), 1},
      {"data a text", fake::Reply::json(ok("一班")), 2},
  };
  for (const auto& r : replies) {
    SCOPED_TRACE(r.name);
    service.reply("/001/03/7/0", r.reply);
    service.reply("/05/8", r.reply);
    int classCalls = 0, gradeCalls = 0;
    // Empty in every round, as no bad reply may leave rows behind; that is also why each round
    // refreshes again.
    EXPECT_TRUE(ZQVClassInfoDB::getArrayLoadBlock([&] { ++classCalls; }).empty());
    EXPECT_TRUE(ZQVGradeDB::getArrayLoadBlock([&] { ++gradeCalls; }).empty());
    env.runUntilIdle();
    EXPECT_EQ(classCalls, 1);
    EXPECT_EQ(gradeCalls, r.gradeCalls);
    EXPECT_EQ(rowsOf("CLASSINFO_TABLE"), 0);
    EXPECT_EQ(rowsOf("GRADEDB_TABLE"), 0);
  }
}

TEST_F(ReferenceTables, GradesReadAsOneToSixInNumberOrder) {
  // Reading keeps only ids from 1 to 6, so "0", "7" and "x" do not come back, and "1" precedes "3"
  // although it was added later.
  for (const char* id : {"0", "3", "1", "7", "x"}) ZQVGradeDB::addItem({std::string("年级") + id, id});
  auto grades = ZQVGradeDB::getArrayLoadBlock([] { ADD_FAILURE() << "rows are stored"; });
  ASSERT_EQ(grades.size(), 2u);
  EXPECT_EQ(grades[0].gradeId, "1");
  EXPECT_EQ(grades[1].gradeId, "3");
  // As a number 10 is out of range, which leaves 2 and 6.
  const std::vector<ZQVGradeModel> mixed{{"", "10"}, {"", "2"}, {"", "6"}};
  auto kept = ZQVGradeDB::gradeArrAorting(mixed);
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].gradeId, "2");
  EXPECT_EQ(kept[1].gradeId, "6");
  env.runUntilIdle();
  EXPECT_TRUE(service.requestsTo("/05/8").empty());
}

TEST_F(ReferenceTables, AStoredGradeReplyRunsTheCompletionForItAndAgainForTheFreshOne) {
  service.reply("/05/8", ok({{"1", "一年级"}, {"2", "二年级"}}));
  int calls = 0;
  ZQVGradeDB::loadPhasegrade([&] { ++calls; });
  env.runUntilIdle();
  EXPECT_EQ(calls, 1);
  // The first load had no stored reply and counted 1. This one runs the completion for the stored
  // reply and again for the fresh one, so 1 + 2 = 3, while the rows stay at 2.
  ZQVGradeDB::loadPhasegrade([&] { ++calls; });
  env.runUntilIdle();
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(rowsOf("GRADEDB_TABLE"), 2);
  auto one = ZQVGradeDB::getItem("1", nullptr);
  ASSERT_TRUE(one);
  EXPECT_EQ(one->gradeName, "一年级");
}

TEST_F(ReferenceTables, GradeLookUpsRefreshOnlyForAnIdTheyMiss) {
  service.reply("/05/8", ok({{"4", "四年级"}}));
  // An empty id does not count as a miss: nothing is returned and nothing is asked for, even with
  // an empty table.
  EXPECT_FALSE(ZQVGradeDB::getItem("", [] {}));
  env.runUntilIdle();
  EXPECT_TRUE(service.requestsTo("/05/8").empty());
  bool loaded = false;
  // A missed id gives nothing now and starts the refresh; the grade can be looked up once the
  // completion has run.
  EXPECT_FALSE(ZQVGradeDB::getItem("4", [&] { loaded = true; }));
  env.runUntilIdle();
  EXPECT_TRUE(loaded);
  EXPECT_EQ(ZQVGradeDB::getOneItem1("四年级")->gradeId, "4");
}

TEST_F(ReferenceTables, APhaseRefreshStoresThePhasesAndAFailedOneRunsNothing) {
  service.reply("/03/13", fake::Reply::withStatus(500));
  bool loaded = false;
  // Unlike classes and grades, a failed phase refresh leaves the completion uncalled, so a caller
  // cannot count on it to end a wait.
  EXPECT_FALSE(ZQVPhaseOfStudyingDB::getItem("2", [&] { loaded = true; }));
  env.runUntilIdle();
  EXPECT_FALSE(loaded);

  service.reply("/03/13", ok({{"1", "小学"}, {"2", "初中"}}));
  EXPECT_FALSE(ZQVPhaseOfStudyingDB::getItem("2", [&] { loaded = true; }));
  env.runUntilIdle();
  EXPECT_TRUE(loaded);
  auto phase = ZQVPhaseOfStudyingDB::getItem("2", [] { ADD_FAILURE(); });
  ASSERT_TRUE(phase);
  EXPECT_EQ(phase->phaseName, "初中");
  EXPECT_EQ(ZQVPhaseOfStudyingDB::getArray().size(), 2u);
  EXPECT_FALSE(ZQVPhaseOfStudyingDB::getOneItem("", [] {}));
}

TEST_F(ReferenceTables, SubjectsAnswerFromTheBuiltInList) {
  // An id outside the built-in list falls back to the subject with id "5".
  EXPECT_EQ(ZQVSubjectInfoDB::getItem("9").subjectId, "5");
  EXPECT_EQ(ZQVSubjectInfoDB::getItem("9").subjectName, "其他(音乐、体育等副科)");
  EXPECT_EQ(ZQVSubjectInfoDB::getItem("2").subjectName, "数学");
  EXPECT_EQ(ZQVSubjectInfoDB::getArray().size(), 5u);
  // "3" is known, so it is an update (of nothing stored); "7" is not, so it is inserted.
  EXPECT_TRUE(ZQVSubjectInfoDB::addItemSubject({"3", "英语"}));
  EXPECT_TRUE(ZQVSubjectInfoDB::addItemSubject({"7", ""}));
  ZQVTeacherSubjectModel unnamed;
  unnamed.subjectId = "8";
  EXPECT_TRUE(ZQVSubjectInfoDB::addItemSubject(unnamed));
  // The update for "3" answered true but added no row, so only "7" and "8" are counted.
  EXPECT_EQ(rowsOf("SUBJECT_TABLE"), 2);
  EXPECT_EQ(rowsOf("SUBJECT_TABLE", " WHERE subjectId = '7' AND subjectName = ''"), 1) << "a name given empty stays";
  EXPECT_EQ(rowsOf("SUBJECT_TABLE", " WHERE subjectId = '8' AND subjectName = '0'"), 1) << "no name given";
}

TEST_F(ReferenceTables, ClassUpsertsKeepOneRowPerIdAndFillDefaults) {
  auto model = std::make_shared<ZQVClassInfoModel>();
  model->classId = "3";
  EXPECT_TRUE(ZQVClassInfoDB::addItemClass(model));
  model->classCode = "300";
  EXPECT_TRUE(ZQVClassInfoDB::addItemClass(model));
  EXPECT_EQ(rowsOf("CLASSINFO_TABLE"), 1);
  auto stored = ZQVClassInfoDB::getItem("3");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->className, "0");
  EXPECT_EQ(stored->classCode, "300");
  EXPECT_FALSE(ZQVClassInfoDB::addItem(nullptr));
  EXPECT_TRUE(ZQVClassInfoDB::deleteItem("3"));
  EXPECT_FALSE(ZQVClassInfoDB::getItem("3"));
}

// Another connection has the file whole while a writer looks for the row it is about to write, and
// lets go once that look failed: the writer does not take the failed look for "absent" and insert
// the row a second time; it says nothing was written. Written again later, the row is updated (or,
// in the tables that never change a stored row, left as it is).
TEST_F(ReferenceTables, ARowThatCouldNotBeLookedForIsNotInsertedASecondTime) {
  auto classInfo = std::make_shared<ZQVClassInfoModel>();
  classInfo->classId = "3";
  ZQVUserInfoModel user;
  user.userId = "20001";
  user.realName = "王丽";
  ZQVProvinceModel province;
  province.provinceName = "浙江";
  ZQVCityModel city;
  city.cityId = "3301";
  city.provinceName = "浙江";
  struct Case {
    const char* table;
    // The tables live in two database files, and both the holder and the row count must open the
    // one that belongs to the table.
    std::filesystem::path (*file)();
    std::function<bool()> store;
    bool storedAgain;  // what a store of a stored row answers
  } const cases[] = {
      {"CLASSINFO_TABLE", &ZQVUserInfoOperation::dbPath, [&] { return ZQVClassInfoDB::addItemClass(classInfo); }, true},
      {"GRADEDB_TABLE", &ZQVUserInfoOperation::dbPath, [] { return ZQVGradeDB::addItemPhase({"二年级", "2"}); }, true},
      {"PHASEOFSTUDYING_TABLE", &ZQVUserInfoOperation::dbPath,
       [] { return ZQVPhaseOfStudyingDB::addItemPhase({"1", "小学"}); }, true},
      {"USERINFO_TABLE", &ZQVUserInfoOperation::dbPath, [&] { return ZQVUserInfoDB::addItemUser(user); }, true},
      {"PROVINCE_TABLE", &ZQVCityDbOperation::dbPath, [&] { return ZQVProvinceTableDB::addItemPhase(province); }, false},
      {"CITY_TABLE", &ZQVCityDbOperation::dbPath, [&] { return ZQVCityTableDB::addItemPhase(city); }, false},
      {"SCHOOL_TABLE", &ZQVCityDbOperation::dbPath,
       [] { return ZQVSchoolTableDB::addItemPhase({"330106", "77", "西湖小学"}); }, false},
  };
  // The fixture does not make USERINFO_TABLE, so it is made here before the first store.
  ZQVUserInfoDB::create();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    // Opens the file read-only on a fresh connection each time, so it counts what has really been
    // written, apart from any connection the table classes keep.
    auto rows = [&] {
      SQLite::Database db(c.file().string(), SQLite::OPEN_READONLY);
      return db.execAndGet(std::string("SELECT COUNT(*) FROM ") + c.table).getInt();
    };
    // Puts the row in place first, because only a row that exists can be doubled by a look wrongly
    // taken for "absent".
    ASSERT_TRUE(c.store());
    ASSERT_EQ(rows(), 1);
    {
      // The look for the row, whichever of its columns it reads.
      const std::string from = std::string(" FROM ") + c.table + " WHERE ";
      // Holds only on SQL that starts with SELECT and contains, for example, " FROM CITY_TABLE
      // WHERE ", so writes and reads of other tables pass. The block ends the holder before rows()
      // opens the file.
      HoldsTheFileDuring holder(
          [&from](const std::string& sql) { return sql.rfind("SELECT ", 0) == 0 && sql.find(from) != std::string::npos; },
          c.file());
      EXPECT_FALSE(c.store());
      // Without this check the false above could have some other cause than the held look.
      EXPECT_GE(holder.holds(), 1) << "the look was held";
    }
    EXPECT_EQ(rows(), 1) << "one row still";
    EXPECT_EQ(c.store(), c.storedAgain);
    EXPECT_EQ(rows(), 1);
  }
}

// Derives from ClassesFixture and not from ReferenceTables, whose constructor would open the
// database before the folder is in place.
class NoReferenceDatabase : public ClassesFixture {
 protected:
  NoReferenceDatabase() {
    // A folder where the database file belongs: it cannot be opened.
    std::filesystem::create_directories(ZQVUserInfoOperation::dbPath());
  }
};

TEST_F(NoReferenceDatabase, AClassReadStillRunsItsCompletionOnTheMainLoop) {
  EXPECT_FALSE(ZQVClassInfoDB::create());
  int calls = 0;
  // With no database to store rows in, no request is sent. The completion still runs, later on the
  // loop, so a caller waiting for it hears back.
  EXPECT_TRUE(ZQVClassInfoDB::getArrayLoadBlock([&] { ++calls; }).empty());
  EXPECT_EQ(calls, 0) << "not within the call";
  env.runUntilIdle();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(service.requestsTo("/001/03/7/0").empty());
  EXPECT_FALSE(ZQVGradeDB::addItem({"一年级", "1"}));
}

}  // namespace
