/*
 * Checks how activity notices travel from a service reply into models, the database table, the
 * stored count of new activities and the posted notifications. Tests set a canned reply, start a
 * request, run the loop until idle, then read the table and the count back. What was stored before
 * a fetch decides what counts as new, so the table and count are set up before each fetch that
 * checks them.
 */
#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include "NoticeFixture.h"
#include "notices/ZQVActivityNotificationDB.h"
#include "notices/ZQVActivityNotificationModel.h"
#include "notices/ZQVNotificationDatabaseOperation.h"
#include "notices/ZQVNoticeRequests.h"
#include "server/ZQVUserDefaults.h"
#include "sys/Json.h"

using sys::Json;
using Activities = ZQVActivityNotificationListRequest::Activities;

namespace {

// The default start time is the same for every activity, so tests that care about order pass their
// own.
Json activity(const std::string& id, const std::string& startTime = "2026-03-01 09:00:00") {
  return Json{{"activityId", id}, {"name", "活动" + id}, {"startTime", startTime}, {"url", "http://a/" + id}};
}

// Keeps the order getArray() returns, which the ordering test relies on.
std::vector<std::string> storedIds() {
  std::vector<std::string> ids;
  for (const auto& a : ZQVActivityNotificationDB::getArray()) ids.push_back(a->activityId);
  return ids;
}

}  // namespace

class ActivityNotices : public NoticeFixture {
 protected:
  // Returns what the callback received, which may be no list at all. The callback itself is
  // expected for every reply, failures included, so `done` is checked here for all callers.
  std::optional<Activities> fetch(const fake::Reply& reply) {
    service.reply("/001/07/1", reply);
    std::optional<Activities> got;
    bool done = false;
    ZQVActivityNotificationListRequest::activityNotificationList([&](std::optional<Activities> list) {
      got = std::move(list);
      done = true;
    });
    env.runUntilIdle();
    EXPECT_TRUE(done);
    return got;
  }
  // Empties the table first, so rows left by an earlier case cannot pass for old activities.
  void storeOld(std::initializer_list<const char*> ids) {
    ZQVActivityNotificationDB::emptyTable();
    for (const char* id : ids) ZQVActivityNotificationDB::addItem(ZQVActivityNotificationModel::initDictionary(activity(id)));
  }
};

TEST_F(ActivityNotices, ModelFromADictionary) {
  // Numbers and booleans arrive as JSON values but are kept as text: 1024 becomes "1024" and true
  // becomes "1".
  auto a = ZQVActivityNotificationModel::initDictionary(
      Json{{"activityId", 1024}, {"name", "书展"}, {"keyword", nullptr}, {"count", 35}, {"display", true}});
  EXPECT_EQ(a->activityId, "1024");
  EXPECT_EQ(a->keyword, "") << "null reads as empty";
  EXPECT_EQ(a->count, "35");
  EXPECT_EQ(a->display, "1");
  // A key left out stays without a value, unlike the null keyword, which became an empty string.
  // Storing depends on that difference.
  EXPECT_FALSE(a->isShare) << "not sent";
  EXPECT_EQ(a->displayTitle(), "书展");
  a->keyword = "春季";
  // A keyword goes in brackets before the name; with none, the title is the name alone.
  EXPECT_EQ(a->displayTitle(), "[春季]书展");
  ZQVActivityNotificationDB::addItem(a);
  EXPECT_EQ(ZQVActivityNotificationDB::getItem("1024")->isShare, "1") << "stored without isShare it may be shared";
  auto noShare = ZQVActivityNotificationModel::initDictionary(Json{{"activityId", "2"}, {"isShare", "0"}});
  ZQVActivityNotificationDB::addItem(noShare);
  EXPECT_EQ(ZQVActivityNotificationDB::getItem("2")->isShare, "0");
}

// Only an activity that says nothing of sharing is stored as shareable.
TEST_F(ActivityNotices, SharingDefaultsOnlyWhenTheReplyLeavesItOut) {
  const struct {
    const char* id;
    Json isShare;  // null: the key is left out
    const char* stored;
  } cases[] = {{"1", Json(), "1"}, {"2", "", ""}, {"3", "0", "0"}, {"4", "1", "1"}};
  for (const auto& c : cases) {
    Json data = activity(c.id);
    // Null here means the key is omitted, so the case of a null actually sent is tested separately
    // after the loop.
    if (!c.isShare.is_null()) data["isShare"] = c.isShare;
    ZQVActivityNotificationDB::addItem(ZQVActivityNotificationModel::initDictionary(data));
    EXPECT_EQ(ZQVActivityNotificationDB::getItem(c.id)->isShare, c.stored) << c.id;
  }
  // The key is present, so its null reads as an empty string, and the default of "1", meant for a
  // missing value, does not apply.
  ZQVActivityNotificationDB::addItem(ZQVActivityNotificationModel::initDictionary(Json{{"activityId", "5"}, {"isShare", nullptr}}));
  EXPECT_EQ(ZQVActivityNotificationDB::getItem("5")->isShare, "") << "sent as null is not shareable";
}

// A table from before sharing was kept gains the column; its rows read back without a value.
TEST_F(ActivityNotices, AnOlderTableGainsTheSharingColumn) {
  const std::string table = ZQVActivityNotificationDB::activityTableName();
  {
    // The statement below is declared after this handle and so is destroyed before it. Both are
    // gone at the end of the block, before getItem() reads the table.
    auto db = ZQVNotificationDatabaseOperation::openDatabase();
    ASSERT_TRUE(db);
    db->exec("CREATE TABLE " + table +
             " (activityId text,name text,keyword text,count text,display text,startTime text,endTime text,"
             "releaseTime text,url text,image text)");
    // The row goes in before the column exists, so it has no sharing value once the column is
    // added.
    db->exec("INSERT INTO " + table + " (activityId, name) VALUES ('9', 'old')");
    ZQVActivityNotificationDB::columnIsShare(table);
    EXPECT_TRUE(ZQVNotificationDatabaseOperation::columnExists(*db, table, "isShare"));
    SQLite::Statement row(*db, "SELECT * FROM " + table);
    ASSERT_TRUE(row.executeStep());
    auto old = ZQVActivityNotificationDB::resultSetToModel(row);
    EXPECT_EQ(old->name, "old");
    // The default of "1" is applied when an activity is stored, not when it is read, so an old row
    // stays without a value.
    EXPECT_FALSE(old->isShare);
  }
  EXPECT_FALSE(ZQVActivityNotificationDB::getItem("9")->isShare);
}

TEST_F(ActivityNotices, TheFetchRewritesTheTableAndCountsNewActivities) {
  struct Case {
    const char* name;
    std::initializer_list<const char*> old;
    long long storedCount;
    Json data;
    long long count;
    bool refreshed;
  };
  // The new count is the stored count plus the activities not in the old table, capped at the
  // length of the list. In the first case c and d are new: 5 + 2 = 7, capped to 3. With an empty
  // list, 4 + 0 is capped to 0, and no refresh is posted. A list with nothing new still posts one.
  const Case cases[] = {
      {"two new of three, capped at three", {"a", "b"}, 5, Json{activity("a"), activity("c"), activity("d")}, 3, true},
      {"nothing new", {"a", "b"}, 0, Json{activity("a"), activity("b")}, 0, true},
      {"one new", {"a"}, 0, Json{activity("a"), activity("b")}, 1, true},
      {"an empty list", {"a"}, 4, Json::array(), 0, false},
  };
  for (const auto& c : cases) {
    storeOld(c.old);
    ZQVUserDefaults::setActivityNotificationCount(c.storedCount);
    // Drops notices from earlier cases, so the count below belongs to this fetch alone.
    posted.clear();
    auto list = fetch(fake::Reply::result(1, "", c.data));
    ASSERT_TRUE(list) << c.name;
    EXPECT_EQ(list->size(), c.data.size()) << c.name;
    EXPECT_EQ(ZQVUserDefaults::getActivityNotificationCount(), c.count) << c.name;
    // The table is replaced, not merged: in the first case a, b and then a, c, d leave three rows,
    // not four.
    EXPECT_EQ(storedIds().size(), c.data.size()) << c.name;
    EXPECT_EQ(postedCount("RefreshWithChatListExchanged"), c.refreshed ? 1 : 0) << c.name;
  }
}

TEST_F(ActivityNotices, RepliesWithoutAList) {
  struct Case {
    const char* name;
    fake::Reply reply;
    bool emptied;
  };
  // A successful reply with missing or null data counts as an empty list and clears both table and
  // count. Data of the wrong type, an unreadable body or a refusal leaves both as they were.
  const Case cases[] = {
      {"data missing", fake::Reply::result(1, ""), true},
      {"data null", fake::Reply::json(Json{{"result", 1}, {"msg", ""}, {"data", nullptr}}), true},
      {"data an object", fake::Reply::result(1, "", activity("z")), false},
      {"not JSON", fake::Reply::text("oops"), false},
      {"a refusal", fake::Reply::result(0, "失败"), false},
  };
  for (const auto& c : cases) {
    storeOld({"a", "b"});
    ZQVUserDefaults::setActivityNotificationCount(2);
    fetch(c.reply);
    EXPECT_EQ(storedIds().size(), c.emptied ? 0u : 2u) << c.name;
    EXPECT_EQ(ZQVUserDefaults::getActivityNotificationCount(), c.emptied ? 0 : 2) << c.name;
  }
}

TEST_F(ActivityNotices, OrderAndNewestByStartTime) {
  // An empty table has no newest activity.
  EXPECT_FALSE(ZQVActivityNotificationDB::newActivityNotification());
  // Sent as 1, 2, 3 but read back latest start first: February, January, then the previous
  // December. The year-first format makes text order and time order agree.
  fetch(fake::Reply::result(1, "", Json{activity("1", "2026-01-05 10:00:00"), activity("2", "2026-02-01 10:00:00"),
                                        activity("3", "2025-12-31 23:00:00")}));
  EXPECT_EQ(storedIds(), (std::vector<std::string>{"2", "1", "3"}));
  EXPECT_EQ(ZQVActivityNotificationDB::newActivityNotification()->activityId, "2");

  auto changed = ZQVActivityNotificationDB::getItem("1");
  changed->name = "改名";
  // The new name is expected in the table only after this call.
  ZQVActivityNotificationDB::updateItem(changed);
  EXPECT_EQ(ZQVActivityNotificationDB::getItem("1")->name, "改名");
  ZQVActivityNotificationDB::deleteItem("1", "7001");
  EXPECT_FALSE(ZQVActivityNotificationDB::getItem("1"));
}

TEST_F(ActivityNotices, NobodySignedInStillFetches) {
  // With nobody signed in, the fetch must still rewrite the table. Only b is new, so the count
  // becomes 0 + 1 = 1, read back after a user is set.
  user.reset();
  storeOld({"a"});
  auto list = fetch(fake::Reply::result(1, "", Json{activity("a"), activity("b")}));
  ASSERT_TRUE(list);
  EXPECT_EQ(storedIds().size(), 2u);
  user = "20001";
  EXPECT_EQ(ZQVUserDefaults::getActivityNotificationCount(), 1) << "the count read as 0 while signed out";
}

TEST_F(ActivityNotices, TheShellFetchAnnouncesItsEndEvenAfterAFailure) {
  service.reply("/001/07/1", fake::Reply::result(0, "失败"));
  ZQVActivityNotificationListRequest::activityNotification();
  env.runUntilIdle();
  // The refusal still brings exactly one closing notice, so a view waiting for it is not left
  // hanging.
  EXPECT_EQ(postedCount("ACTIVITYNOTIFICATIONLISTSHOWVIEW"), 1);
}

TEST_F(ActivityNotices, OneActivityIsStoredWhenNewAndNeedsAPage) {
  struct Case {
    const char* name;
    fake::Reply reply;
    bool opens;
  };
  // The cases share one table, with no reset between them, so the check after the loop also proves
  // that the replies without a url or an id stored nothing.
  const Case cases[] = {
      {"a new activity", fake::Reply::result(1, "", activity("9")), true},
      {"no url", fake::Reply::result(1, "", Json{{"activityId", "8"}, {"name", "x"}}), false},
      {"no id", fake::Reply::result(1, "", Json{{"url", "http://a"}}), false},
      {"a failure", fake::Reply::result(0, "没有"), false},
  };
  for (const auto& c : cases) {
    service.reply("/001/07/2", c.reply);
    std::shared_ptr<ZQVActivityNotificationModel> got;
    bool done = false;
    ZQVActivityNotificationListRequest::activityNotificationId("9", [&](auto model) {
      got = model;
      done = true;
    });
    env.runUntilIdle();
    EXPECT_TRUE(done) << c.name;
    // The callback runs in every case; an empty model tells the caller there is no page to open.
    EXPECT_EQ(static_cast<bool>(got), c.opens) << c.name;
  }
  EXPECT_EQ(service.requestsTo("/001/07/2")[0].params, (Json{{"activityId", "9"}}));
  EXPECT_EQ(storedIds(), (std::vector<std::string>{"9"}));
  // Fetched again, the stored activity is not added twice.
  service.reply("/001/07/2", fake::Reply::result(1, "", activity("9")));
  ZQVActivityNotificationListRequest::activityNotificationId("9", [](auto) {});
  env.runUntilIdle();
  EXPECT_EQ(storedIds().size(), 1u);
}
