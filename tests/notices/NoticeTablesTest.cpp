/*
 * Exercises the storage of received, sent, session, group and activity notices in SQLite, mostly
 * through the Op facade and in places through the table classes under it. The fixture's store
 * builds a row from an id, a push type, an age in days and an unread count, and its user picks
 * whose tables are used. Tables are made and upgraded as a side effect of ordinary reads, so
 * several cases shape a table by hand and then simply read it. That shaping has to come before the
 * first use on a connection, because a connection remembers changes the file refused for good.
 */
#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include "NoticeFixture.h"
#include "accounts/ZQVClassInfoModel.h"
#include "notices/ZQVActivityNotificationDB.h"
#include "notices/ZQVActivityNotificationModel.h"
#include "notices/ZQVGRoupNoticeSessionDB.h"
#include "notices/ZQVGroupNoticeDatabaseOperation.h"
#include "notices/ZQVGroupNoticeModel.h"
#include "notices/ZQVGroupNoticeReceiveDB.h"
#include "notices/ZQVNotificationDatabaseOperation.h"
#include "notices/ZQVNotificationReceiveDB.h"
#include "notices/ZQVNotificationSendDB.h"
#include "notices/ZQVNotificationSessionDB.h"
#include "support/sql/IndexTries.h"
#include "sys/MainLoop.h"

namespace {

// Keeps the order of the rows, so comparing with a literal list checks the sorting as well as the
// selection.
std::vector<std::string> idsOf(const ZQVNotificationReceiveDB::Notices& notices) {
  std::vector<std::string> ids;
  for (const auto& n : notices) ids.push_back(n->notieId);
  return ids;
}

// Fills in the class id alone, which is all the class queries in these cases are given to select
// by.
ZQVClassInfoModel classOf(const std::string& id) {
  ZQVClassInfoModel info;
  info.classId = id;
  return info;
}

}  // namespace

using V = std::vector<std::string>;
using Receive = ZQVNotificationReceiveDB;
using Op = ZQVOperationNotificatio;

class NoticeTables : public NoticeFixture {};

// The user id is the suffix of the table name, so both users share one file but not one table.
// Notice 1 belongs to 20001 and notice 2 to 20002, and each stays the newest for its own user
// after the other has stored something.
TEST_F(NoticeTables, FirstUseCreatesTheFileAndEachUserGetsOwnTables) {
  // Has to run before the first store, because storing is what brings the file into being.
  EXPECT_FALSE(ZQVNotificationDatabaseOperation::dbExists());
  store("1", "1");
  EXPECT_TRUE(ZQVNotificationDatabaseOperation::dbExists());
  EXPECT_EQ(ZQVNotificationDatabaseOperation::dbPath().filename(), "notificationdatabase.db");
  user = "20002";
  // The new user has no notice yet, so the result is empty rather than notice 1 of the previous
  // user.
  EXPECT_FALSE(Op::getNewItem());
  store("2", "1");
  EXPECT_EQ(Op::getNewItem()->notieId, "2");
  user = "20001";
  EXPECT_EQ(Op::getNewItem()->notieId, "1");
  auto db = ZQVNotificationDatabaseOperation::openDatabase();
  ASSERT_TRUE(db);
  EXPECT_TRUE(db->tableExists("NOTIFICATION_RECEIVE_20001"));
  EXPECT_TRUE(db->tableExists("NOTIFICATION_RECEIVE_20002"));
}

// Push types select the kind: 1 is a class notice, 7 a class-join application and 2 a system
// notice. With i from 0 to 24 the age runs from 25 days down to 1, so higher ids are newer.
TEST_F(NoticeTables, NewestAndPagesPerKind) {
  for (int i = 0; i < 25; ++i) {
    store(std::to_string(100 + i), "1", 25 - i);  // 124 newest
    store(std::to_string(200 + i), "7", 25 - i);
  }
  store("300", "2");
  EXPECT_EQ(Op::getNewItem()->notieId, "124");
  EXPECT_EQ(Op::getApplyClassNewItem()->notieId, "224");
  EXPECT_EQ(Op::getSysNewItem()->notieId, "300");
  // No notice of the school kind (push type 8) was stored, and the rows of other kinds must not
  // stand in for it.
  EXPECT_FALSE(Op::getSchoolNewItem());

  // The offset counts from the newest row. Offset 0 selects 124 down to 115, and that page is then
  // turned round, so it starts with 115.
  EXPECT_EQ(idsOf(Op::getReceiveClassNotificatioDB(0)),
            (V{"115", "116", "117", "118", "119", "120", "121", "122", "123", "124"}))
      << "a page is the ten newest, oldest first";
  // Offset 20 skips 124 to 105 and leaves five rows, so the last page is shorter than ten.
  EXPECT_EQ(idsOf(Op::getReceiveClassNotificatioDB(20)), (V{"100", "101", "102", "103", "104"}));
  // An offset equal to the number of stored class notices gives an empty page, which tells a
  // caller that pages on that it has reached the end.
  EXPECT_TRUE(Op::getReceiveClassNotificatioDB(25).empty());
  // The same offset on the applications skips 224 to 205. The remaining five come back without
  // being turned round, unlike the class pages above.
  EXPECT_EQ(idsOf(Op::getArrayApplyStartItem(20)), (V{"204", "203", "202", "201", "200"}))
      << "class-join applications list newest first";
}

// objectIds holds a comma-separated list, and a class matches when one whole entry equals its id.
// A plain substring search for 12 would also find it inside 112.
TEST_F(NoticeTables, ClassPagesMatchWholeClassIds) {
  auto a = notice("1", "1");
  a->objectIds = "112,5";
  auto b = notice("2", "1", 1);
  b->objectIds = "5,12";
  auto c = notice("3", "8");
  c->objectIds = "12";
  auto d = notice("4", "4");
  d->objectIds = "1%2";
  for (const auto& n : {a, b, c, d}) Op::addReceiveModelToDB(n);
  EXPECT_EQ(idsOf(Op::getReceiveClassNotificatioDB(classOf("12"), 0)), (V{"2"})) << "class 112 is not class 12";
  // Both lists contain 5, once at the end and once at the start. Notice 2 is a day older, so it
  // comes first in the oldest-first page.
  EXPECT_EQ(idsOf(Op::getReceiveClassNotificatioDB(classOf("5"), 0)), (V{"2", "1"}));
  EXPECT_EQ(idsOf(Op::getAllSchoolArray(classOf("12"), 0)), (V{"3"}));
  // Here the stored entry 1%2 is the risk: used as a LIKE pattern it would fit 112, since % stands
  // for any run of characters there.
  EXPECT_TRUE(Op::getReceiveClassHomeWorkNotificatioDB(classOf("112"), 0).empty()) << "% matches itself only";
  EXPECT_EQ(idsOf(Op::getReceiveClassHomeWorkNotificatioDB(classOf("1%2"), 0)), (V{"4"}));
}

// A quote in a value would end an SQL string literal if the value were pasted into the statement,
// and % or _ would act as a wildcard in LIKE. Ids, titles and search keys therefore all have to be
// handled as plain text.
TEST_F(NoticeTables, QuotesAndWildcardsAreData) {
  auto n = notice("1", "1");
  n->classId = "7'); DROP TABLE x; --";
  n->title = "it's 100% done";
  Op::addReceiveModelToDB(n);
  auto other = notice("2", "1");
  other->classId = n->classId;
  other->title = "100 done";
  Op::addReceiveModelToDB(other);
  // As a wildcard search, 100% would find both titles. Taken literally it is found in "it's 100%
  // done" but not in "100 done".
  EXPECT_EQ(idsOf(Op::searchReceiveClassModel(classOf(n->classId), "100%")), (V{"1"}));
  EXPECT_EQ(idsOf(Op::searchReceiveClassModel(classOf(n->classId), "it's")), (V{"1"}));
  // An unescaped _ matches any single character and would return both notices, yet neither title
  // contains an underscore.
  EXPECT_EQ(idsOf(Op::searchReceiveClassModel(classOf(n->classId), "_")), (V{}));
  EXPECT_EQ(Receive::getItem("1", "")->classId, n->classId);
  EXPECT_EQ(Receive::tableCount(n->classId), 1);
  EXPECT_EQ(Receive::tableCount("nothing"), 0);
}

// Class, system and application counts take in unread notices of the last 30 days, while homework
// and school counts ignore age. The ages 29.9 and 30.1 sit on either side of the limit.
TEST_F(NoticeTables, UnreadSumsFollowTheThirtyDayRule) {
  store("1", "1", 29.9);
  store("2", "1", 30.1);
  store("3", "2", 31);
  store("4", "7", 1);
  store("5", "4", 31);
  // Recent but already read, so it adds nothing to the homework count or to the unread total over
  // all kinds.
  store("6", "4", 0, "0");
  store("7", "8", 400);
  // A date without zero padding and an empty one both have to be stored without trouble. Neither
  // adds to the count of class notices.
  auto bad = notice("8", "1");
  bad->sendTime = "2016-3-1";
  Op::addReceiveModelToDB(bad);
  auto noTime = notice("9", "1");
  noTime->sendTime = "";
  Op::addReceiveModelToDB(noTime);
  // Of the class notices 1, 2, 8 and 9, number 1 alone has a readable time within 30 days.
  EXPECT_EQ(Op::countReceiveSession(), 1);
  EXPECT_EQ(Op::countSysinReceiveSession(), 0);
  EXPECT_EQ(Op::countApplyClassReceiveSession(), 1);
  EXPECT_EQ(Op::homeWorkNotificationCount(), 1) << "homework counts every age";
  // The school notice is 400 days old and still counts.
  EXPECT_EQ(Op::getAllSchoolNotificationCount(), 1);
  EXPECT_EQ(Receive::getClassUnreadCount(""), "2") << "notices 1 and 4 of the last 30 days";

  // A reset reads every notice of the kind, of any age.
  Op::updateClassNotificationCount();
  EXPECT_EQ(Op::countReceiveSession(), 0);
  // Notices 2, 8 and 9 were left out of the count above, yet the reset clears them too. Looking at
  // each row is needed here, as a count of 0 would not show whether they had changed.
  for (const char* id : {"1", "2", "8", "9"}) EXPECT_EQ(Receive::getItem(id, "")->unreadCount, "0") << id;
  // Each kind has its own reset, so the four remaining kinds are cleared one by one before their
  // rows are checked.
  Op::updateHomeWorkNotificationCount();
  Op::updateAllSchoolNotificationCount();
  Op::updateClassApplyNotificationCount();
  Op::updateSysNotificationCount();
  EXPECT_EQ(Receive::getItem("3", "")->unreadCount, "0");
  EXPECT_EQ(Receive::getItem("5", "")->unreadCount, "0");
  EXPECT_EQ(Receive::getItem("7", "")->unreadCount, "0");
  EXPECT_EQ(Receive::getHomeWorkNotificationCount(), 0);
}

// The hand-made table has 17 columns and lacks the nine listed at the end. The first ordinary read
// must add them and keep the row that is already there.
TEST_F(NoticeTables, AnOlderTableGainsTheLaterColumns) {
  {
    // Made directly on the connection before any facade call, so that the first use meets an
    // existing table instead of creating a current one.
    auto db = ZQVNotificationDatabaseOperation::openDatabase();
    ASSERT_TRUE(db);
    db->exec(
        "CREATE TABLE NOTIFICATION_RECEIVE_20001 (loginUserId text,classId text,className text,modifTime text,"
        "unreadCount text,notieId text,sendUserId text,sendRealName text,sendAvatar text,pushType text,title text,"
        "content text,sendTime text,status text,imageUrl text,tag text,rUserId text)");
    db->exec("INSERT INTO NOTIFICATION_RECEIVE_20001 (notieId, pushType, sendTime, unreadCount, title) VALUES "
             "('5', '1', '2026-03-01 09:00:00', '1', 'old')");
  }
  // This read is what triggers the upgrade, and the column checks below depend on it.
  auto old = Op::getNewItem();
  ASSERT_TRUE(old);
  EXPECT_EQ(old->title, "old");
  // A row from before the column existed reads as empty text, so callers need no separate case for
  // a missing value.
  EXPECT_EQ(old->contentId, "");
  auto db = ZQVNotificationDatabaseOperation::openDatabase();
  for (const char* column : {"contentId", "applyStatus", "objectNames", "objectType", "objectIds", "objectCodes",
                             "receiveUserName", "teacherIds", "imageThumb"}) {
    EXPECT_TRUE(ZQVNotificationDatabaseOperation::columnExists(*db, "NOTIFICATION_RECEIVE_20001", column)) << column;
  }
}

// A notice table made before it had its indexes, in a file that can never take them (read-only),
// costs their making once on a connection, not at every use of the table; in one that cannot take
// them for now (full) they are tried at every use. The next connection tries again.
TEST_F(NoticeTables, IndexesAFileNeverTakesAreTriedOncePerConnectionOthersAtEveryUse) {
  // Each row gives the functions of one store and a use that touches its table, so one body covers
  // both databases.
  const struct {
    const char* store;
    SharedDatabase::Lock (*open)();
    void (*close)();
    const char* table;
    void (*use)();
  } stores[] = {
      {"received notices", &ZQVNotificationDatabaseOperation::openDatabase, &ZQVNotificationDatabaseOperation::closeDatabase,
       "NOTIFICATION_RECEIVE_20001", [] { Op::getNewItem(); }},
      {"group notices", &ZQVGroupNoticeDatabaseOperation::openDatabase, &ZQVGroupNoticeDatabaseOperation::closeDatabase,
       "ZQVGROUPNOTICERECEIVE_20001", [] { ZQVGroupNoticeReceiveDB::getItem("n1", "g1"); }},
  };
  // take gives the number of tries since the previous take and starts again from zero.
  IndexTries tries;
  for (const auto& store : stores) {
    for (const auto& file : kUnwritableFiles) {
      SCOPED_TRACE(std::string(store.store) + ", " + file.file);
      // Creates the table with its indexes while the file can still be written, so that there are
      // some to drop.
      store.use();
      int indexes = 0;
      {
        auto db = store.open();
        ASSERT_TRUE(db);
        // Leaves the table as it stood before it had indexes, and tells how many a later use will
        // have to try.
        indexes = dropIndexesOf(*db, store.table);
      }
      // With no indexes every expected number below would be 0, and the comparisons would pass
      // without checking anything.
      ASSERT_GT(indexes, 0);
      // What the connection remembers about the table goes with it, so the restricted connection
      // opened next starts afresh.
      store.close();
      store.open()->exec(file.pragma);
      // Throws away the tries made while setting up, so that the next take covers the three uses
      // alone.
      tries.take();
      for (int use = 0; use < 3; ++use) store.use();
      // With 2 indexes, for example, three uses make 2 tries in a file that refuses for good and 6
      // in one that is full for now.
      EXPECT_EQ(tries.take(), file.forGood ? indexes : 3 * indexes)
          << "each index tried once on the connection, or at every use while it may pass";

      store.close();
      store.use();
      EXPECT_EQ(tries.take(), indexes) << "the next connection tries again";
    }
    store.close();
  }
}

// A notice table an older version made, or one the file lacks, in a file that cannot change
// (read-only): every use reads what is there, and the change is tried once on the connection, not
// at every use; the next connection tries again.
TEST_F(NoticeTables, SchemaChangesTheFileRefusesAreTriedOncePerConnection) {
  // One row for each kind of table. The use turns its result into text, so that titles, list sizes
  // and an optional answer can be compared in the same way.
  const struct {
    const char* store;
    SharedDatabase::Lock (*open)();
    void (*close)();
    const char* older;      // what the file holds before it became read-only
    const char* statement;  // the change it refuses
    int changes;            // how many of them
    std::string (*use)();   // what the use reads
    const char* read;
  } stores[] = {
      {"received notices", &ZQVNotificationDatabaseOperation::openDatabase, &ZQVNotificationDatabaseOperation::closeDatabase,
       "CREATE TABLE NOTIFICATION_RECEIVE_20001 (loginUserId text,classId text,className text,modifTime text,"
       "unreadCount text,notieId text,sendUserId text,sendRealName text,sendAvatar text,pushType text,title text,"
       "content text,sendTime text,status text,imageUrl text,tag text,rUserId text);"
       "INSERT INTO NOTIFICATION_RECEIVE_20001 (notieId, pushType, title) VALUES ('5', '1', 'old')",
       "ALTER TABLE", 9, [] {
         // The text "old" shows that the row is still found although none of the nine columns
         // could be added; "none" would mean that the refused upgrade had hidden it.
         auto notice = Op::getNewItem();
         return notice ? notice->title : std::string("none");
       },
       "old"},
      {"group notices", &ZQVGroupNoticeDatabaseOperation::openDatabase, &ZQVGroupNoticeDatabaseOperation::closeDatabase,
       "CREATE TABLE ZQVGROUPNOTICERECEIVE_20001 (noticeid text,sendid text,sendName text,groupid text,"
       "groupName text,content text,title text,unreadCount text,sendTime text);"
       "INSERT INTO ZQVGROUPNOTICERECEIVE_20001 (noticeid, groupid, title) VALUES ('n1', 'g1', 'old')",
       "ALTER TABLE", 2,
       [] {
         auto notice = ZQVGroupNoticeReceiveDB::getItem("n1", "g1");
         return notice ? notice->title : std::string("none");
       },
       "old"},
      {"activities", &ZQVNotificationDatabaseOperation::openDatabase, &ZQVNotificationDatabaseOperation::closeDatabase,
       "CREATE TABLE ACTIVITY_NOTIFICATION_RECEIVE (activityId text,name text,keyword text,count text,display text,"
       "startTime text,endTime text,releaseTime text,url text,image text);"
       "INSERT INTO ACTIVITY_NOTIFICATION_RECEIVE (activityId, name) VALUES ('a1', 'old')",
       "ALTER TABLE", 1,
       [] {
         auto activity = ZQVActivityNotificationDB::getItem("a1");
         return activity ? activity->name : std::string("none");
       },
       "old"},
      {"deleted notices", &ZQVNotificationDatabaseOperation::openDatabase, &ZQVNotificationDatabaseOperation::closeDatabase,
       nullptr, "CREATE TABLE", 1,
       [] { return std::string(Receive::wasDeleted("5").has_value() ? "read" : "unknown"); }, "unknown"},
      {"class sessions", &ZQVNotificationDatabaseOperation::openDatabase, &ZQVNotificationDatabaseOperation::closeDatabase,
       nullptr, "CREATE TABLE", 1, [] { return std::to_string(ZQVNotificationSessionDB::getArray().size()); }, "0"},
      {"group sessions", &ZQVGroupNoticeDatabaseOperation::openDatabase, &ZQVGroupNoticeDatabaseOperation::closeDatabase,
       nullptr, "CREATE TABLE", 1, [] { return std::to_string(ZQVGRoupNoticeSessionDB::getArray().size()); }, "0"},
  };
  for (const auto& store : stores) {
    SCOPED_TRACE(store.store);
    // Three of the stores start from an older table with a row in it. For the other three older is
    // null: the table itself is missing, its creation is the refused change, and the read yields
    // an empty list or an unknown answer.
    if (store.older) store.open()->exec(store.older);
    // Ends the connection that was used for setting up, so the read-only one has no earlier tries
    // to remember.
    store.close();
    store.open()->exec("PRAGMA query_only = 1");
    // Created after the setup, so it counts just the statements of the given kind that the uses
    // below try.
    IndexTries tries(store.statement);
    for (int use = 0; use < 3; ++use) EXPECT_EQ(store.use(), store.read) << "use " << use;
    // For received notices this is 9, not 27, over three uses. It is not 1 either: one refused
    // column must not keep the others from being tried.
    EXPECT_EQ(tries.take(), store.changes) << "each change tried once on the connection";
    store.close();
    // query_only belongs to a connection and not to the file, so it has to be set again after the
    // close.
    store.open()->exec("PRAGMA query_only = 1");
    EXPECT_EQ(store.use(), store.read);
    EXPECT_EQ(tries.take(), store.changes) << "the next connection tries again";
    store.close();
  }
}

// The upgrade functions take the table's name, so they can be checked on a table that belongs to
// no signed-in user. Each one is responsible for a single column.
TEST_F(NoticeTables, EachLaterColumnHasItsOwnUpgradeAndARowReadsAsItStands) {
  const std::string table = "NOTIFICATION_RECEIVE_older";
  auto db = ZQVNotificationDatabaseOperation::openDatabase();
  ASSERT_TRUE(db);
  db->exec("CREATE TABLE " + table +
           " (loginUserId text,classId text,className text,modifTime text,unreadCount text,notieId text,"
           "sendUserId text,sendRealName text,sendAvatar text,pushType text,title text,content text,sendTime text,"
           "status text,imageUrl text,tag text,rUserId text)");
  db->exec("INSERT INTO " + table + " (notieId, pushType, title) VALUES ('5', '1', 'old')");
  const struct {
    const char* column;
    void (*add)(const std::string&);
  } upgrades[] = {
      {"contentId", &Receive::columnContentId},         {"applyStatus", &Receive::columnApplyStatus},
      {"objectNames", &Receive::columnObjectNames},     {"objectType", &Receive::columnObjectType},
      {"objectIds", &Receive::columnObjectIds},         {"objectCodes", &Receive::columnObjectCodes},
      {"receiveUserName", &Receive::columnReceiveUserName}, {"teacherIds", &Receive::columnteacherIds},
      {"imageThumb", &Receive::columnImageThumb},
  };
  for (const auto& upgrade : upgrades) {
    SCOPED_TRACE(upgrade.column);
    // Checked just before each call, which also shows that none of the earlier upgrades added this
    // column along with its own.
    EXPECT_FALSE(ZQVNotificationDatabaseOperation::columnExists(*db, table, upgrade.column));
    upgrade.add(table);
    // SQLite rejects a second ALTER TABLE that adds a column of the same name, so the function has
    // to look before it adds.
    upgrade.add(table);  // a second time finds it there
    EXPECT_TRUE(ZQVNotificationDatabaseOperation::columnExists(*db, table, upgrade.column));
  }
  // SQLite gives existing rows NULL in a column added without a default. The model made from this
  // row must hold empty text instead.
  SQLite::Statement row(*db, "SELECT * FROM " + table);
  ASSERT_TRUE(row.executeStep());
  auto old = Receive::resultSetToModel(row);
  ASSERT_TRUE(old);
  EXPECT_EQ(old->notieId, "5");
  EXPECT_EQ(old->title, "old");
  EXPECT_EQ(old->imageThumb, "") << "no value in a later column";
}

// The notices' connection stays open for the process and keeps its statements: a "SELECT *" read
// before a column was added reads the new column afterwards.
TEST_F(NoticeTables, AColumnAddedAfterAReadIsReadByTheSameQuery) {
  using Db = ZQVNotificationDatabaseOperation;
  const std::string table = "NOTIFICATION_RECEIVE_older";
  auto db = Db::openDatabase();
  ASSERT_TRUE(db);
  db->exec("CREATE TABLE " + table + " (notieId text, title text)");
  db->exec("INSERT INTO " + table + " (notieId, title) VALUES ('5', 'old')");
  // userTable has to yield the same table that was created above under its plain name, or the
  // query would find no row.
  const std::string select = "SELECT * FROM " + Db::userTable("NOTIFICATION_RECEIVE_", "older");
  // Runs exactly the same SQL text each time, which is what lets a kept statement be used again.
  auto thumbs = [&] {
    std::vector<std::string> read;
    EXPECT_TRUE(Db::query(*db, select, {}, [&](SQLite::Statement& row) { read.push_back(Db::text(row, "imageThumb")); }));
    return read;
  };
  // One row with an empty thumb, which differs from an empty list: the row was found, and text
  // gives "" for a column the result lacks.
  EXPECT_EQ(thumbs(), V{""});
  Db::addTextColumnIfMissing(*db, table, "imageThumb");
  // Written after the first read, so a statement still working with the two old columns would go
  // on giving "".
  db->exec("UPDATE " + table + " SET imageThumb = 'thumb.png'");
  EXPECT_EQ(thumbs(), V{"thumb.png"});
}

// The table class inserts without looking for an existing id, and its update and delete act on
// every row with that id. Keeping one row per notice is the work of the facade.
TEST_F(NoticeTables, TheTableKeepsDuplicatesTheFacadeDoesNot) {
  auto n = notice("1", "1");
  Receive::addItem(n);
  Receive::addItem(notice("1", "1"));
  n->title = "changed";
  Receive::updateItem(n);
  EXPECT_EQ(Op::getReceiveClassNotificatioDB(0).size(), 2u);
  // Both rows carry id 1, so the single update changes both titles.
  for (const auto& row : Op::getReceiveClassNotificatioDB(0)) EXPECT_EQ(row->title, "changed");
  Receive::deleteItem("1", "");
  EXPECT_TRUE(Op::getReceiveClassNotificatioDB(0).empty());

  store("2", "1");
  // The second store of id 2 leaves one row, whereas the two direct inserts above left two.
  store("2", "1", 0, "0");
  EXPECT_EQ(Op::getReceiveClassNotificatioDB(0).size(), 1u);
}

// The result has three forms: an id, the text "0" when nothing has been received, and no value
// when nobody is signed in.
TEST_F(NoticeTables, NewestReceivedIdSkipsTheUsersOwnNotices) {
  EXPECT_EQ(Receive::getNewItemNotieId(), "0");
  Op::welcomeApp();
  EXPECT_EQ(Receive::getNewItemNotieId(), "0") << "the welcome notice is the user's own";
  store("41", "1", 1);
  EXPECT_EQ(Receive::getNewItemNotieId(), "41");
  // Without a user there is no table to ask, and the caller must be able to tell that from "0".
  user.reset();
  EXPECT_FALSE(Receive::getNewItemNotieId());
}

// Adding a sent notice again under the same id replaces the kept copy. The second add changes the
// status from 2 to 1, and a single row with status 1 remains.
TEST_F(NoticeTables, SentCopiesAreKeptOncePerId) {
  using Send = ZQVNotificationSendDB;
  auto sent = std::make_shared<ZQVNotificationSendModel>();
  sent->notieId = "1772409600000";
  sent->pushType = "1";
  sent->objectIds = "12,13";
  sent->objectNames = "一班,二班";
  sent->title = "春游";
  sent->sendTime = "2026-03-02 08:00:00";
  sent->status = "2";
  Op::addSendModelToDB(sent);
  sent->status = "1";
  Op::addSendModelToDB(sent);
  auto page = Op::getSendArrayStartItem(0);
  ASSERT_EQ(page.size(), 1u);
  EXPECT_EQ(page[0]->status, "1");
  EXPECT_EQ(page[0]->objectNames, "一班,二班");
  // The search looks inside the joined class names, so the second name of the pair is enough to
  // find the notice.
  EXPECT_EQ(Op::searchSendKey("二班").size(), 1u);
  EXPECT_TRUE(Op::searchSendKey("三班").empty());
  // One row is stored, so skipping one leaves nothing.
  EXPECT_TRUE(Op::getSendArrayStartItem(1).empty());
  EXPECT_EQ(Op::getArrayStartItem(0, 5).size(), 1u);
  EXPECT_EQ(Send::tableCount(), 1);

  // Goes past the facade on purpose, to make a second row with the same id for the deletion below.
  Send::addItem(sent);
  EXPECT_EQ(Send::getArrayStartItem(0).size(), 2u) << "the table itself keeps no key";
  Op::deleteSendItem(sent);
  // The delete works by id and removes both copies.
  EXPECT_EQ(Send::tableCount(), 0);
}

// A session row holds a class's unread count and time, while the session list joins it with the
// newest notice of that class.
TEST_F(NoticeTables, ClassSessionsListTheirNewestNotice) {
  auto session = std::make_shared<ZQVNotificationBaseModel>();
  session->classId = "12";
  session->className = "一班";
  session->unreadCount = "3";
  session->modifTime = "2026-03-02 07:00:00";
  ZQVNotificationSessionDB::addItem(session);
  // Copies the model itself and not the pointer, so the changes that follow leave the class
  // session as it was.
  auto system = std::make_shared<ZQVNotificationBaseModel>(*session);
  system->classId = ZQVNotificationBaseModel::kSystemClassId;
  system->className = "系统";
  system->unreadCount = "2";
  system->modifTime = "2026-03-01 07:00:00";
  ZQVNotificationSessionDB::addItem(system);
  // The two sessions hold 3 and 2. The total is 5, and leaving out the one with the system class
  // id gives 3.
  EXPECT_EQ(ZQVNotificationSessionDB::unreadCount(), 5);
  EXPECT_EQ(ZQVNotificationSessionDB::unreadCountWithoutSystem(), 3);
  EXPECT_EQ(ZQVNotificationSessionDB::getArray().front()->classId, "12");
  EXPECT_EQ(ZQVNotificationSessionDB::searchKey("系").size(), 1u);
  session->unreadCount = "0";
  ZQVNotificationSessionDB::updateItem(session);
  EXPECT_EQ(ZQVNotificationSessionDB::getItem("12")->unreadCount, "0");

  auto n = notice("1", "1");
  n->classId = "12";
  Op::addReceiveModelToDB(n);
  // The system session has no notice, so of the two stored sessions only class 12 is listed.
  auto rows = Op::getSessionArr();
  ASSERT_EQ(rows.size(), 1u) << "a session without notices shows nothing";
  EXPECT_EQ(rows[0]->notieId, "1");
  // The notice supplies the id, but the unread count and the time come from the session row: 0 is
  // what the update above wrote.
  EXPECT_EQ(rows[0]->unreadCount, "0");
  EXPECT_EQ(rows[0]->modifTime, "2026-03-02 07:00:00");
  EXPECT_EQ(Op::searchSessionKey("一").size(), 1u);
  ZQVNotificationSessionDB::deleteItem("12");
  EXPECT_FALSE(ZQVNotificationSessionDB::getItem("12"));
}
