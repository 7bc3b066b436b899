#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <filesystem>

#include "NoticeFixture.h"
#include "notices/ZQVGRoupNoticeSessionDB.h"
#include "notices/ZQVGroupNoticeDatabaseOperation.h"
#include "notices/ZQVGroupNoticeModel.h"
#include "sys/Sandbox.h"

using Sessions = ZQVGRoupNoticeSessionDB;

namespace {

std::shared_ptr<ZQVGroupNoticeModel> groupRow(const std::string& groupid, const std::string& name,
                                              const std::string& unread, const std::string& time) {
  auto row = std::make_shared<ZQVGroupNoticeModel>();
  row->groupid = groupid;
  row->groupName = name;
  row->unreadCount = unread;
  row->sendTime = time;
  return row;
}

std::vector<std::string> groupIds(const Sessions::Sessions& rows) {
  std::vector<std::string> ids;
  for (const auto& row : rows) ids.push_back(row->groupid);
  return ids;
}

}  // namespace

using GroupNoticeTables = NoticeFixture;

TEST_F(GroupNoticeTables, TheFileAndTheUsersTableAreMadeOnFirstUse) {
  ZQVGroupNoticeDatabaseOperation::closeDatabase();
  std::filesystem::remove(ZQVGroupNoticeDatabaseOperation::dbPath());
  EXPECT_EQ(ZQVGroupNoticeDatabaseOperation::dbPath(), sys::Sandbox::documents() / "groupnotificationdatabase.db");
  EXPECT_TRUE(Sessions::getArray().empty());
  EXPECT_TRUE(ZQVGroupNoticeDatabaseOperation::dbExists());
  EXPECT_FALSE(Sessions::create(Sessions::tableName())) << "already made by the first call";
  EXPECT_TRUE(Sessions::create("NOTIFICATION_GROUP_other"));
  {
    auto db = ZQVGroupNoticeDatabaseOperation::openDatabase();
    ASSERT_TRUE(db);
    EXPECT_TRUE(db->tableExists("NOTIFICATION_GROUP_20001"));
  }
  ZQVGroupNoticeDatabaseOperation::closeDatabase();
  EXPECT_TRUE(ZQVGroupNoticeDatabaseOperation::openDatabase()) << "a fresh connection after closing";
}

TEST_F(GroupNoticeTables, RowsSumsAndSearchPerUser) {
  ASSERT_TRUE(Sessions::addItem(groupRow("g1", "三班家长群", "1", "2026-03-01 09:00:00")));
  ASSERT_TRUE(Sessions::addItem(groupRow("g2", "足球队", "0", "2026-03-02 09:00:00")));
  ASSERT_TRUE(Sessions::addItem(groupRow("g3", "50%_'群", "3", "2026-02-28 09:00:00")));
  EXPECT_FALSE(Sessions::addItem(nullptr));

  struct Case {
    const char* name;
    Sessions::Sessions rows;
    std::vector<std::string> ids;
  } const cases[] = {
      {"all, newest first", Sessions::getArray(), {"g2", "g1", "g3"}},
      {"part of a name", Sessions::searchKey("家长"), {"g1"}},
      {"percent, underscore and quote match themselves", Sessions::searchKey("%_'"), {"g3"}},
      {"a percent alone", Sessions::searchKey("%"), {"g3"}},
      {"no match", Sessions::searchKey("篮球"), {}},
  };
  for (const auto& c : cases) EXPECT_EQ(groupIds(c.rows), c.ids) << c.name;
  EXPECT_EQ(Sessions::countSession(), 4);

  // Updates by group; a second row of a group reads as its last one; deleting takes the group.
  auto changed = groupRow("g1", "三班家长群", "x", "2026-03-03 09:00:00");
  ASSERT_TRUE(Sessions::updateItem(changed));
  EXPECT_EQ(Sessions::countSession(), 3) << "a text that is no number counts 0";
  ASSERT_TRUE(Sessions::addItem(groupRow("g2", "足球队新名", "2", "2026-03-04 09:00:00")));
  ASSERT_TRUE(Sessions::getItem("g2"));
  EXPECT_EQ(Sessions::getItem("g2")->groupName, "足球队新名");
  EXPECT_FALSE(Sessions::getItem("g9"));
  Sessions::deleteItem("g2");
  EXPECT_FALSE(Sessions::getItem("g2"));

  // Another user has a table of their own; nobody signed in reaches none.
  user = "20002";
  EXPECT_TRUE(Sessions::getArray().empty());
  EXPECT_EQ(Sessions::countSession(), 0);
  user = std::nullopt;
  EXPECT_FALSE(Sessions::addItem(groupRow("g1", "x", "1", "")));
  EXPECT_TRUE(Sessions::getArray().empty());
  user = "20001";
  EXPECT_EQ(groupIds(Sessions::getArray()), (std::vector<std::string>{"g1", "g3"}));
}
