#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "NoticeFixture.h"
#include "notices/ZQVGroupNoticeDatabaseOperation.h"
#include "notices/ZQVGroupNoticeModel.h"
#include "notices/ZQVNoticeRequests.h"
#include "notices/ZQVNotificationDatabaseOperation.h"
#include "notices/ZQVNotificationModel.h"
#include "notices/ZQVNotificationReceiveDB.h"
#include "notices/ZQVOperationGroupNotice.h"
#include "studyfeed/feed/ZQVStudyDynamicDatabaseOperation.h"
#include "support/sql/FileLocks.h"
#include "sys/Json.h"

using sys::Json;
using Op = ZQVOperationNotificatio;

namespace notice_looks_test {

// The first column of the first row of a query on the file, read through a connection of its own.
long long countIn(const std::filesystem::path& file, const std::string& sql) {
  SQLite::Database db(file.string(), SQLite::OPEN_READONLY);
  return db.execAndGet(sql).getInt64();
}

Json message(const std::string& id, const std::string& kind) {
  Json m{{"noticeId", id}, {"noticeType", kind}, {"sendTime", "2026-03-01 09:00:00"}, {"title", "t" + id},
         {"content", "c" + id}, {"sendUserId", "9"}};
  if (kind == "9") m["learningDynaContent"] = "{}";
  return m;
}

ZQVGroupNoticeModel bulletin(const std::string& id) {
  ZQVGroupNoticeModel b;
  b.noticeid = id;
  b.groupid = "g1";
  b.groupName = "三班家长群";
  b.sendTime = "2026-03-01 09:00:00";
  b.unreadCount = "1";
  b.title = "标题" + id;
  b.sendid = "20009";
  return b;
}

std::shared_ptr<ZQVNotificationSendModel> sentCopy() {
  auto sent = std::make_shared<ZQVNotificationSendModel>();
  sent->notieId = "1772409600000";
  sent->pushType = "1";
  sent->title = "春游";
  sent->sendTime = "2026-03-02 08:00:00";
  return sent;
}

std::filesystem::path notices() { return ZQVNotificationDatabaseOperation::dbPath(); }
std::filesystem::path bulletins() { return ZQVGroupNoticeDatabaseOperation::dbPath(); }
std::filesystem::path feed() { return ZQVStudyDynamicDatabaseOperation::dbPath(); }

}  // namespace notice_looks_test

using namespace notice_looks_test;

class NoticeLooks : public NoticeFixture {
 protected:
  // Fetches the activity "9" by its id, as opening it from a push does.
  void fetchActivity() {
    service.reply("/001/07/2", fake::Reply::result(1, "", Json{{"activityId", "9"}, {"name", "活动"}, {"url", "http://a/9"}}));
    ZQVActivityNotificationListRequest::activityNotificationId("9", [](auto) {});
    env.runUntilIdle();
  }
};

// Another connection has a file whole while a writer looks at what is stored, and lets go once
// that look failed: the writer does not take the failed look for "absent", "not deleted" or "no
// unread", so nothing is stored a second time, nothing deleted comes back and no sum drops to 0.
// It says so where it answers (the pull then asks again). Done again once the file is free, the
// write is made as it would have been.
TEST_F(NoticeLooks, AWriterDoesNotTakeAFailedLookForNothing) {
  struct Case {
    const char* name;
    std::filesystem::path (*file)();
    const char* look;  // the start of the statement that fails
    std::function<void()> before;
    std::function<bool()> store;  // false when it says nothing was stored
    bool answers;                 // whether the store says so
    const char* measure;          // SQL on the file
    long long held, after;        // what it measures after the failed store and after the free one
  };
  const Case cases[] = {
      {"a delivered notice stored already", &notices, "SELECT * FROM \"NOTIFICATION_RECEIVE_20001\" WHERE notieId",
       [] { ZQVMessagesRequest::dealPushMessage(message("101", "1")); },
       [] { return ZQVMessagesRequest::dealPushMessage(message("101", "1")); }, true,
       "SELECT COUNT(*) FROM \"NOTIFICATION_RECEIVE_20001\" WHERE notieId = '101'", 1, 1},
      {"a delivered notice the parent deleted", &notices, "SELECT 1 FROM \"NOTIFICATION_DELETED_20001\"",
       [] {
         ZQVMessagesRequest::dealPushMessage(message("102", "1"));
         Op::deleteReceiveItem(ZQVNotificationReceiveDB::getItem("102", ""));
       },
       [] { return ZQVMessagesRequest::dealPushMessage(message("102", "1")); }, true,
       "SELECT COUNT(*) FROM \"NOTIFICATION_RECEIVE_20001\" WHERE notieId = '102'", 0, 0},
      {"a delivered feed item stored already", &feed, "SELECT loginUserId,noticeId,unreadCount,sendTime,learningDynaType,content,jsonString,dataServerDomain FROM \"STUDY_DYNAMIC_20001\" WHERE noticeId",
       [] { ZQVMessagesRequest::dealPushMessage(message("103", "9")); },
       [] { return ZQVMessagesRequest::dealPushMessage(message("103", "9")); }, true,
       "SELECT COUNT(*) FROM \"STUDY_DYNAMIC_20001\" WHERE noticeId = '103'", 1, 1},
      {"a sent copy stored already", &notices, "SELECT * FROM \"NOTIFICATION_SEND_20001\" WHERE notieId",
       [] { Op::addSendModelToDB(sentCopy()); },
       [] {
         Op::addSendModelToDB(sentCopy());
         return true;
       },
       false, "SELECT COUNT(*) FROM \"NOTIFICATION_SEND_20001\"", 1, 1},
      {"a group bulletin stored already", &bulletins, "SELECT * FROM \"ZQVGROUPNOTICERECEIVE_20001\" WHERE noticeid",
       [] { ZQVOperationGroupNotice::addReceiveModelToDB(bulletin("b1")); },
       [] {
         ZQVOperationGroupNotice::addReceiveModelToDB(bulletin("b1"));
         return true;
       },
       false, "SELECT COUNT(*) FROM \"ZQVGROUPNOTICERECEIVE_20001\"", 1, 1},
      {"a group's summary row", &bulletins, "SELECT * FROM \"NOTIFICATION_GROUP_20001\" WHERE groupid",
       [] { ZQVOperationGroupNotice::addReceiveModelToDB(bulletin("b1")); },
       [] {
         ZQVOperationGroupNotice::addReceiveModelToDB(bulletin("b2"));
         return true;
       },
       false, "SELECT COUNT(*) FROM \"NOTIFICATION_GROUP_20001\"", 1, 1},
      {"a group's unread sum as a bulletin comes", &bulletins,
       "SELECT TOTAL(CAST(unreadCount AS INTEGER)) FROM \"ZQVGROUPNOTICERECEIVE_20001\"",
       [] { ZQVOperationGroupNotice::addReceiveModelToDB(bulletin("b1")); },
       [] {
         ZQVOperationGroupNotice::addReceiveModelToDB(bulletin("b2"));
         return true;
       },
       false, "SELECT unreadCount FROM \"NOTIFICATION_GROUP_20001\"", 1, 2},
      {"a group's unread sum as a bulletin goes", &bulletins,
       "SELECT TOTAL(CAST(unreadCount AS INTEGER)) FROM \"ZQVGROUPNOTICERECEIVE_20001\"",
       [] {
         ZQVOperationGroupNotice::addReceiveModelToDB(bulletin("b1"));
         ZQVOperationGroupNotice::addReceiveModelToDB(bulletin("b2"));
       },
       [] {
         ZQVOperationGroupNotice::deleteReceiveItem(bulletin("b2"));
         return true;
       },
       false, "SELECT unreadCount FROM \"NOTIFICATION_GROUP_20001\"", 2, 1},
      {"an activity fetched again", &notices, "SELECT * FROM \"ACTIVITY_NOTIFICATION_RECEIVE\" WHERE activityId",
       [this] { fetchActivity(); },
       [this] {
         fetchActivity();
         return true;
       },
       false, "SELECT COUNT(*) FROM \"ACTIVITY_NOTIFICATION_RECEIVE\"", 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case on files of its own.
    ZQVNotificationDatabaseOperation::closeDatabase();
    ZQVGroupNoticeDatabaseOperation::closeDatabase();
    ZQVStudyDynamicDatabaseOperation::closeDatabase();
    for (const auto& file : {notices(), bulletins(), feed()}) std::filesystem::remove(file);
    c.before();
    ASSERT_EQ(countIn(c.file(), c.measure), c.held) << "before";
    {
      const std::string look = c.look;
      HoldsTheFileDuring holder([&look](const std::string& sql) { return sql.rfind(look, 0) == 0; }, c.file());
      const bool stored = c.store();
      EXPECT_GE(holder.holds(), 1) << "the look was held";
      if (c.answers) EXPECT_FALSE(stored);
    }
    EXPECT_EQ(countIn(c.file(), c.measure), c.held) << "after the failed look";
    EXPECT_TRUE(c.store());
    EXPECT_EQ(countIn(c.file(), c.measure), c.after) << "stored again";
  }
}
