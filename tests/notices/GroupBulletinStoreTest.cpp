/*
 * Tests the bulletin store without any screen: the table of received bulletins, the summary row
 * kept for each group, and the unread sum over the groups. Writes go through
 * ZQVOperationGroupNotice, which has to keep the three in step, while reads also go straight to
 * the two tables to see what was really stored. Data belongs to the current user, so changing or
 * clearing the fixture's user changes what the calls return. The last test makes a table by hand
 * without the group list columns and expects it to keep working.
 */
#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include "NoticeFixture.h"
#include "foundation/ZQVCustomExtra.h"
#include "notices/ZQVGRoupNoticeSessionDB.h"
#include "notices/ZQVGroupNoticeDatabaseOperation.h"
#include "notices/ZQVGroupNoticeReceiveDB.h"
#include "notices/ZQVOperationGroupNotice.h"

using Bulletins = ZQVOperationGroupNotice;
using BulletinTable = ZQVGroupNoticeReceiveDB;

namespace {

// Builds a bulletin without storing it. Id and group together identify it, so a second model with
// the same two values can stand for a replacement or a deletion.
ZQVGroupNoticeModel bulletin(const std::string& id, const std::string& groupid, const std::string& time,
                             const std::string& unread = "1", const std::string& groupName = "三班家长群") {
  ZQVGroupNoticeModel b;
  b.noticeid = id;
  b.groupid = groupid;
  b.groupName = groupName;
  b.sendTime = time;
  b.unreadCount = unread;
  b.title = "标题" + id;
  b.content = "内容" + id;
  b.sendid = "20009";
  b.sendName = "李老师";
  return b;
}

std::vector<std::string> bulletinIds(const Bulletins::Notices& notices) {
  std::vector<std::string> ids;
  for (const auto& n : notices) ids.push_back(n->noticeid);
  return ids;
}

// Reads the summary row itself. A group without a row gives "(no row)", which keeps it apart from
// a group whose count is "0".
std::string groupUnread(const std::string& groupid) {
  auto row = ZQVGRoupNoticeSessionDB::getItem(groupid);
  return row ? row->unreadCount : "(no row)";
}

}  // namespace

using GroupBulletinStore = NoticeFixture;

// Each step runs on what the steps before it stored.
TEST_F(GroupBulletinStore, StoringOpeningAndDeletingKeepEachGroupsUnreadSum) {
  // The same id and group as n2 but with unread 0, which is how opening n2 is written back to the
  // store.
  auto opened = bulletin("n2", "g1", "2026-03-01 10:00:00");
  opened.unreadCount = "0";
  // The author's own copy is read from the start and filed under one group, g2, while the two
  // lists name both groups it went to.
  auto copy = bulletin("s1", "g2", "2026-03-01 11:00:00", "0", "足球队");
  copy.groupids = "g3,g2";
  copy.groupNames = "篮球队,足球队";
  // The steps form one story, so their order matters. For g1 the count goes 1, 2, stays 2 when n2
  // is repeated, drops to 1 when n2 is opened, rises to 2 with n3 and drops to 1 when n1 is
  // deleted. Deleting n3 empties the group, and the row and its 1 remain. The row's time stays at
  // 09:00 while newer bulletins arrive and moves to n3's only when n1 is deleted.
  struct Step {
    const char* name;
    std::function<void()> run;
    std::string g1, g2;  // the groups' summary counts after the step
    long long sum;       // the cached unread sum after the step
    std::string g1Time;  // the g1 summary row's time
  } const steps[] = {
      {"first bulletin of a group makes its row", [] { Bulletins::addReceiveModelToDB(bulletin("n1", "g1", "2026-03-01 09:00:00")); },
       "1", "(no row)", 1, "2026-03-01 09:00:00"},
      {"second one counts", [] { Bulletins::addReceiveModelToDB(bulletin("n2", "g1", "2026-03-01 10:00:00")); },
       "2", "(no row)", 2, "2026-03-01 09:00:00"},
      {"the same id again replaces it", [] { Bulletins::addReceiveModelToDB(bulletin("n2", "g1", "2026-03-01 10:00:00")); },
       "2", "(no row)", 2, "2026-03-01 09:00:00"},
      {"author's copy as a group's first makes a read row", [&] { Bulletins::addReceiveModelToDB(copy); },
       "2", "0", 2, "2026-03-01 09:00:00"},
      {"opening a bulletin lowers its group", [&] { Bulletins::addReceiveModelToDB(opened); },
       "1", "0", 1, "2026-03-01 09:00:00"},
      {"deleting the read one leaves the count", [&] { Bulletins::deleteReceiveItem(opened); },
       "1", "0", 1, "2026-03-01 09:00:00"},
      {"a newer unread one", [] { Bulletins::addReceiveModelToDB(bulletin("n3", "g1", "2026-03-02 08:00:00")); },
       "2", "0", 2, "2026-03-01 09:00:00"},
      {"deleting an unread one lowers the count; the row shows the newest left",
       [] { Bulletins::deleteReceiveItem(bulletin("n1", "g1", "2026-03-01 09:00:00")); }, "1", "0", 1,
       "2026-03-02 08:00:00"},
      {"deleting it twice lowers nothing", [] { Bulletins::deleteReceiveItem(bulletin("n1", "g1", "2026-03-01 09:00:00")); },
       "1", "0", 1, "2026-03-02 08:00:00"},
      {"the last of a group leaves its row", [] { Bulletins::deleteReceiveItem(bulletin("n3", "g1", "2026-03-02 08:00:00")); },
       "1", "0", 1, "2026-03-02 08:00:00"},
  };
  for (const auto& step : steps) {
    step.run();
    EXPECT_EQ(groupUnread("g1"), step.g1) << step.name;
    EXPECT_EQ(groupUnread("g2"), step.g2) << step.name;
    // The sum must equal the two groups' counts added together, with a missing row counting as
    // nothing, so a stale cached value shows up at once.
    EXPECT_EQ(Bulletins::countReceiveSession(), step.sum) << step.name;
    auto row = ZQVGRoupNoticeSessionDB::getItem("g1");
    if (row) {
      EXPECT_EQ(row->sendTime, step.g1Time) << step.name;
    }
  }
  // Just the author's copy is left, although g1's summary row still exists.
  EXPECT_EQ(bulletinIds(Bulletins::getReceiveNotificatioDBItem(0)), (std::vector<std::string>{"s1"}));
  EXPECT_EQ(BulletinTable::getItem("s1", "g2")->groupNames, "篮球队,足球队");
}

// The id alone is not the key. Storing or deleting n1 for g2 must leave n1 of g1 with its title
// and its row.
TEST_F(GroupBulletinStore, AReusedIdOfAnotherGroupIsAnotherBulletin) {
  Bulletins::addReceiveModelToDB(bulletin("n1", "g1", "2026-03-01 09:00:00"));
  auto other = bulletin("n1", "g2", "2026-03-01 10:00:00", "1", "足球队");
  other.title = "覆盖";
  Bulletins::addReceiveModelToDB(other);
  EXPECT_EQ(BulletinTable::getItem("n1", "g1")->title, "标题n1") << "g2's command must not overwrite g1's bulletin";
  Bulletins::deleteReceiveItem(other);
  EXPECT_TRUE(BulletinTable::getItem("n1", "g1")) << "nor delete it";
  EXPECT_FALSE(BulletinTable::getItem("n1", "g2"));
  // Storing g2's bulletin did not add a second row to g1.
  EXPECT_EQ(BulletinTable::tableCount("g1"), 1);
}

TEST_F(GroupBulletinStore, PagesSearchAndTheNewestBulletin) {
  // With nothing stored there is no newest bulletin, its time is 0 and its id reads "0", not an
  // empty text.
  EXPECT_FALSE(BulletinTable::latestMessage());
  EXPECT_EQ(BulletinTable::latestMessageTime(), 0);
  EXPECT_EQ(BulletinTable::getNewItemNotieId(), "0");
  // One bulletin a minute from 09:00 to 09:14. Multiples of three, 0, 3, 6, 9 and 12, go to g2,
  // which gives g2 five bulletins and g1 ten.
  for (int i = 0; i < 15; ++i) {
    char time[32];
    std::snprintf(time, sizeof time, "2026-03-01 09:%02d:00", i);
    Bulletins::addReceiveModelToDB(bulletin("n" + std::to_string(i), i % 3 == 0 ? "g2" : "g1", time));
  }
  // Dated a month earlier, so it sorts last everywhere, and read, so it adds nothing to the
  // counts. Its quote, percent and underscore are characters that have a meaning in SQL.
  auto quoted = bulletin("q", "g3", "2026-02-01 09:00:00", "0", "篮球队");
  quoted.title = "50%_'s day";
  quoted.groupNames = "O'Neil班,足球队";
  Bulletins::addReceiveModelToDB(quoted);

  // The group id is the one field filled in for asking for a group's page.
  ZQVGroupNoticeModel g2;
  g2.groupid = "g2";
  struct Case {
    const char* name;
    // The calls run while the table is being built, so the results are all taken before the user
    // is cleared further down.
    Bulletins::Notices got;
    std::vector<std::string> ids;
  } const cases[] = {
      {"first page", Bulletins::getReceiveNotificatioDBItem(0),
       {"n14", "n13", "n12", "n11", "n10", "n9", "n8", "n7", "n6", "n5"}},
      {"second page", Bulletins::getReceiveNotificatioDBItem(10), {"n4", "n3", "n2", "n1", "n0", "q"}},
      {"past the end", Bulletins::getReceiveNotificatioDBItem(40), {}},
      {"a group's page", Bulletins::getReceiveClassNotificatioDB(g2, 0), {"n12", "n9", "n6", "n3", "n0"}},
      {"title", Bulletins::searchKey("标题n1"), {"n14", "n13", "n12", "n11", "n10", "n1"}},
      {"content is not searched", Bulletins::searchKey("内容n1"), {}},
      {"group names of a sent copy", Bulletins::searchKey("足球"), {"q"}},
      {"a quote", Bulletins::searchKey("O'Neil"), {"q"}},
      {"percent and underscore match themselves", Bulletins::searchKey("%_'"), {"q"}},
      {"summaries, newest first", Bulletins::getSessionArr(), {"n14", "n12", "q"}},
      {"summaries by group name", Bulletins::searchSessionKey("家长"), {"n14", "n12"}},
  };
  for (const auto& c : cases) EXPECT_EQ(bulletinIds(c.got), c.ids) << c.name;
  EXPECT_EQ(BulletinTable::latestMessage()->noticeid, "n14");
  EXPECT_EQ(BulletinTable::getNewItemNotieId(), "n14");
  // The expected time is the converted send time multiplied by 1000.
  EXPECT_EQ(BulletinTable::latestMessageTime(), ZQVCustomExtra::changeTimeToTimeSp("2026-03-01 09:14:00") * 1000);
  // Counted from the bulletins of the group: five unread in g2, and "0" for a group that has none.
  EXPECT_EQ(BulletinTable::getClassUnreadCount("g2"), "5");
  EXPECT_EQ(BulletinTable::getClassUnreadCount("g9"), "0");
  auto session = Bulletins::getSessionArr().front();
  EXPECT_EQ(session->unreadCount, "10") << "the summary row's count";

  // The bulletins are still stored, but without a user each of these reads comes back empty or
  // null.
  user = std::nullopt;
  EXPECT_TRUE(Bulletins::getReceiveNotificatioDBItem(0).empty());
  EXPECT_FALSE(BulletinTable::latestMessage());
  EXPECT_TRUE(Bulletins::searchKey("标题").empty());
  EXPECT_TRUE(Bulletins::getSessionArr().empty());
}

TEST_F(GroupBulletinStore, UsersKeepTheirOwnBulletinsAndSums) {
  Bulletins::addReceiveModelToDB(bulletin("n1", "g1", "2026-03-01 09:00:00"));
  Bulletins::addReceiveModelToDB(bulletin("n2", "g1", "2026-03-01 10:00:00"));
  EXPECT_EQ(Bulletins::countReceiveSession(), 2);
  // The sum of 2 was just cached for the first user, so this catches a cache that is not tied to
  // the user.
  user = "20002";
  EXPECT_EQ(Bulletins::countReceiveSession(), 0) << "the next user's sum is not the cached one";
  EXPECT_TRUE(Bulletins::getReceiveNotificatioDBItem(0).empty());
  Bulletins::addReceiveModelToDB(bulletin("m1", "g5", "2026-03-01 09:00:00"));
  EXPECT_EQ(Bulletins::countReceiveSession(), 1);
  user = std::nullopt;
  EXPECT_EQ(Bulletins::countReceiveSession(), 0);
  // With no user there is no table to write to. If this went to the first user's g1 instead, the
  // sum below would be 3.
  Bulletins::addReceiveModelToDB(bulletin("x", "g1", "2026-03-01 11:00:00"));
  user = "20001";
  EXPECT_EQ(Bulletins::countReceiveSession(), 2) << "nothing was stored without a user";
}

TEST_F(GroupBulletinStore, AnOlderTableGainsTheGroupListColumns) {
  {
    // Opened in a block of its own, so the connection is given up before the store's own calls use
    // the table.
    auto db = ZQVGroupNoticeDatabaseOperation::openDatabase();
    ASSERT_TRUE(db);
    db->exec("DROP TABLE IF EXISTS ZQVGROUPNOTICERECEIVE_20001");
    // The same name as the table of user 20001, but without groupids and groupNames.
    db->exec("CREATE TABLE ZQVGROUPNOTICERECEIVE_20001 (noticeid text,sendid text,sendName text,groupid text,"
             "groupName text,content text,title text,unreadCount text,sendTime text)");
    db->exec("INSERT INTO ZQVGROUPNOTICERECEIVE_20001 (noticeid,groupid,title,unreadCount,sendTime) "
             "VALUES ('old','g1','旧公告','1','2026-01-01 09:00:00')");
  }
  EXPECT_FALSE(BulletinTable::create(BulletinTable::tableName())) << "an existing table is not made again";
  auto old = BulletinTable::getItem("old", "g1");
  // The row stored before the columns existed must still be found, and its two new fields must
  // read as empty text.
  ASSERT_TRUE(old);
  EXPECT_EQ(old->title, "旧公告");
  EXPECT_EQ(old->groupids, "");
  EXPECT_EQ(old->groupNames, "");
  auto copy = bulletin("s1", "g1", "2026-03-01 09:00:00", "0");
  // Shows that the added columns can be written as well as read.
  copy.groupids = "g1,g2";
  Bulletins::addReceiveModelToDB(copy);
  EXPECT_EQ(BulletinTable::getItem("s1", "g1")->groupids, "g1,g2");
}
