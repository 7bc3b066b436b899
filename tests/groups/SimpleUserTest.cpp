/*
 * Checks how short user records are stored for a day and how the request in front of that store
 * uses them. The first tests call the store directly: age, id matching and rows per signed-in
 * user. The later ones go through fetch(), which starts the request and hands back an outcome that
 * the completion fills in, either at once or while the loop runs. Time moves only through
 * env.advance, and the service's log shows whether the network was asked at all.
 */
#include "GroupsFixture.h"
#include "accounts/ZQVUserInfoModel.h"
#include "groups/ZQVChatAsyncBlockRequest.h"
#include "groups/screens/ZQVSimpleUserInfoDB.h"
#include "sys/Json.h"

using sys::Json;

namespace {

// Leaves relationName unset on purpose: the first test loads the record back and expects that
// field to hold a value, which shows that blank fields are filled on the way through the store.
std::shared_ptr<ZQVUserInfoModel> shortUser(const std::string& id, const std::string& name) {
  auto user = std::make_shared<ZQVUserInfoModel>();
  user->userId = id;
  user->realName = name;
  user->avatar = "http://pic/" + id + ".png";
  user->mobile = "13800000000";
  user->userType = "T";
  user->sex = "1";
  user->isImUser = "1";
  user->status = 1;
  return user;
}

// Here sex is a number and status is text, the reverse of the model, where sex is text and status
// a number. A fetched record therefore has to be converted both ways: 2 becomes "2", and "0"
// becomes 0.
const Json kTeacher = {{"userId", "20009"}, {"realName", "李老师"}, {"avatar", "http://pic/li.png"},
                       {"userType", "T"},   {"sex", 2},             {"mobile", "13900000009"},
                       {"isImUser", "1"},   {"status", "0"}};

// The count separates "not answered yet" (0) from "answered with nothing", and it would also
// reveal a completion that ran twice.
struct SimpleOutcome {
  int calls = 0;
  std::shared_ptr<ZQVUserInfoModel> user;
  std::optional<sys::Error> error;
};

}  // namespace

class SimpleUsers : public GroupsFixture {
 protected:
  // Does not run the loop, so a count of 1 right after the call means the answer came
  // synchronously. The completion shares ownership of the outcome, so a late reply still writes to
  // live memory.
  std::shared_ptr<SimpleOutcome> fetch(const std::string& userId) {
    auto outcome = std::make_shared<SimpleOutcome>();
    ZQVChatAsyncBlockRequest::sharedInstance()->asyncFetchSimpleInfoWithUserID(
        userId, [outcome](const auto& user, const auto& error) {
          ++outcome->calls;
          outcome->user = user;
          outcome->error = error;
        });
    return outcome;
  }
};

TEST_F(SimpleUsers, RowsAnswerForOneDayAfterTheirLastWrite) {
  ASSERT_TRUE(ZQVSimpleUserInfoDB::insertOrUpdateUserInfo(shortUser("20009", "李老师")));
  auto stored = ZQVSimpleUserInfoDB::loadUserInfoWithUserID("20009");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->realName.value_or(""), "李老师");
  EXPECT_EQ(stored->avatar.value_or(""), "http://pic/20009.png");
  EXPECT_EQ(stored->mobile.value_or(""), "13800000000");
  EXPECT_EQ(stored->userType.value_or(""), "T");
  EXPECT_EQ(stored->isImUser.value_or(""), "1");
  EXPECT_EQ(stored->status, 1);
  EXPECT_TRUE(stored->relationName) << "blank fields are filled";

  // The first step ends 60 seconds short of a day and the row still answers. The next 120 bring
  // its age to 86460 seconds, 60 past the limit. The load in between must not renew the row, since
  // age counts from the write.
  env.advance(86400 - 60);
  ASSERT_TRUE(ZQVSimpleUserInfoDB::loadUserInfoWithUserID("20009"));
  env.advance(120);
  EXPECT_FALSE(ZQVSimpleUserInfoDB::loadUserInfoWithUserID("20009")) << "a day old";

  // A write makes it fresh again and keeps one row per user.
  ASSERT_TRUE(ZQVSimpleUserInfoDB::insertOrUpdateUserInfo(shortUser("20009", "李华")));
  auto again = ZQVSimpleUserInfoDB::loadUserInfoWithUserID("20009");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->realName.value_or(""), "李华");
  EXPECT_TRUE(ZQVSimpleUserInfoDB::removeUserInfoWithUserID("20009"));
  EXPECT_EQ(ZQVSimpleUserInfoDB::checkSimpleUsersExistWithSimpleUserID("20009"), false) << "one row, now gone";
}

TEST_F(SimpleUsers, IdsAreMatchedAsPlainText) {
  ASSERT_TRUE(ZQVSimpleUserInfoDB::insertOrUpdateUserInfo(shortUser("20009", "李老师")));
  ASSERT_TRUE(ZQVSimpleUserInfoDB::insertOrUpdateUserInfo(shortUser("a'b", "引号")));
  // The quote has to survive a query unharmed, "1 OR 1=1" must stay a plain id that matches no
  // row, and "020009" would equal 20009 if ids were compared as numbers.
  struct Case {
    std::string id;
    bool found;
  } cases[] = {{"20009", true}, {"a'b", true}, {"1 OR 1=1", false}, {"020009", false}, {"", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(ZQVSimpleUserInfoDB::checkSimpleUsersExistWithSimpleUserID(c.id), c.found) << c.id;
    EXPECT_EQ(ZQVSimpleUserInfoDB::loadUserInfoWithUserID(c.id) != nullptr, c.found) << c.id;
  }
  for (const std::string id : {"", "null", "(null)"}) EXPECT_FALSE(ZQVSimpleUserInfoDB::removeUserInfoWithUserID(id));
  EXPECT_FALSE(ZQVSimpleUserInfoDB::insertOrUpdateUserInfo(nullptr));
}

TEST_F(SimpleUsers, EachUserHasTheirOwnRows) {
  ASSERT_TRUE(ZQVSimpleUserInfoDB::insertOrUpdateUserInfo(shortUser("20009", "李老师")));
  // The hooks read the signed-in user through this object, so the assignment switches accounts at
  // once. The row is hidden from 20002 but not deleted: it answers again after the switch back.
  user = "20002";
  EXPECT_FALSE(ZQVSimpleUserInfoDB::loadUserInfoWithUserID("20009"));
  user = "20001";
  EXPECT_TRUE(ZQVSimpleUserInfoDB::loadUserInfoWithUserID("20009"));
}

TEST_F(SimpleUsers, AFreshRowAnswersAtOnceWithoutAsking) {
  ASSERT_TRUE(ZQVSimpleUserInfoDB::insertOrUpdateUserInfo(shortUser("20009", "李老师")));
  auto outcome = fetch("20009");
  EXPECT_EQ(outcome->calls, 1) << "answered before any wait";
  ASSERT_TRUE(outcome->user);
  EXPECT_EQ(outcome->user->realName.value_or(""), "李老师");
  // Draining the loop first gives a request sent in the background time to reach the log; without
  // this the empty log would prove little.
  env.runUntilIdle();
  EXPECT_TRUE(service.requestsTo("/04/1").empty());
}

TEST_F(SimpleUsers, AMissingOrOldRowIsFetchedAndStored) {
  service.reply("/04/1", {{"result", "1"}, {"msg", ""}, {"data", kTeacher}});
  for (bool old : {false, true}) {
    SCOPED_TRACE(old ? "old row" : "no row");
    service.clearLog();
    if (old) {
      ASSERT_TRUE(ZQVSimpleUserInfoDB::insertOrUpdateUserInfo(shortUser("20009", "旧名")));
      // One second past the day: the old row is still in the table but no longer answers, so the
      // request has to go out and the reply has to replace the old name.
      env.advance(86400 + 1);
    }
    auto outcome = fetch("20009");
    env.runUntilIdle();
    ASSERT_EQ(outcome->calls, 1);
    ASSERT_TRUE(outcome->user) << zqvMessageOf(outcome->error);
    EXPECT_EQ(outcome->user->realName.value_or(""), "李老师");
    EXPECT_EQ(outcome->user->sex.value_or(""), "2") << "numbers become text";
    EXPECT_EQ(outcome->user->status, 0);
    ASSERT_EQ(service.requestsTo("/04/1").size(), 1u);
    EXPECT_EQ(service.requestsTo("/04/1")[0].params, (Json{{"userId", "20009"}, {"isCurUser", "0"}}));
    auto stored = ZQVSimpleUserInfoDB::loadUserInfoWithUserID("20009");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->realName.value_or(""), "李老师");
    EXPECT_EQ(stored->mobile.value_or(""), "13900000009");
    // Leaves no fresh row behind, which would otherwise answer a following fetch without a
    // request.
    ZQVSimpleUserInfoDB::removeUserInfoWithUserID("20009");
  }
}

TEST_F(SimpleUsers, FailuresGiveAnErrorAndStoreNothing) {
  // The first three replies report success but carry no usable user: null, an object without
  // userId, and a list instead of an object. Their message still has to reach the caller in the
  // error.
  struct Case {
    const char* name;
    fake::Reply reply;
    std::string message;  // "" for an engine error without a service message
  } cases[] = {
      {"no data", fake::Reply::json({{"result", "1"}, {"msg", "查无此人"}, {"data", nullptr}}), "查无此人"},
      {"data without user", fake::Reply::json({{"result", "1"}, {"msg", "x"}, {"data", {{"realName", "无名"}}}}), "x"},
      {"data a list", fake::Reply::json({{"result", "1"}, {"msg", "y"}, {"data", Json::array({kTeacher})}}), "y"},
      {"http 500", fake::Reply::withStatus(500), ""},
      {"not json", fake::Reply::text("<html>"), ""},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    service.reply("/04/1", c.reply);
    auto outcome = fetch("20009");
    env.runUntilIdle();
    ASSERT_EQ(outcome->calls, 1);
    EXPECT_FALSE(outcome->user);
    ASSERT_TRUE(outcome->error);
    if (!c.message.empty()) {
      EXPECT_EQ(zqvMessageOf(outcome->error), c.message);
    }
    // Also keeps the cases independent: they share one id, so a row stored by one would answer the
    // next without its reply being used.
    EXPECT_EQ(ZQVSimpleUserInfoDB::checkSimpleUsersExistWithSimpleUserID("20009"), false);
  }
}

TEST_F(SimpleUsers, AnEmptyIdIsRefusedAtOnce) {
  for (const std::string id : {"", "(null)"}) {
    auto outcome = fetch(id);
    // Checked before the loop runs, so the refusal has to arrive inside the call itself. The text
    // "(null)" counts as an empty id.
    ASSERT_EQ(outcome->calls, 1) << id;
    EXPECT_EQ(zqvMessageOf(outcome->error), "-->[简单用户信息接口] -->userId为空");
    EXPECT_EQ(outcome->error->domain, ZQVChatAsyncBlockRequest::kErrorDomain);
  }
  env.runUntilIdle();
  EXPECT_TRUE(service.requestsTo("/04/1").empty());
}

TEST_F(SimpleUsers, AReplyAfterAUserChangeIsDropped) {
  // The delay of 0.3 seconds keeps the reply on its way while the account changes below.
  service.reply("/04/1", fake::Reply::json({{"result", "1"}, {"msg", ""}, {"data", kTeacher}}).delayed(0.3));
  auto outcome = fetch("20009");
  user = "20002";
  env.runUntilIdle();
  EXPECT_EQ(outcome->calls, 0);
  // Looked up under both accounts, because the late reply must be stored neither for the new user
  // nor for the one who asked.
  EXPECT_EQ(ZQVSimpleUserInfoDB::checkSimpleUsersExistWithSimpleUserID("20009"), false);
  user = "20001";
  EXPECT_EQ(ZQVSimpleUserInfoDB::checkSimpleUsersExistWithSimpleUserID("20009"), false);
}

TEST_F(SimpleUsers, WithoutACompletionTheStoredRowIsRefreshed) {
  ASSERT_TRUE(ZQVSimpleUserInfoDB::insertOrUpdateUserInfo(shortUser("20009", "旧名")));
  service.reply("/04/1", {{"result", "1"}, {"msg", ""}, {"data", kTeacher}});
  // Without a completion there is nobody to answer from the store, so the call serves as a
  // refresh: the same fresh row that spares the request in the test with a completion does not
  // spare it here.
  ZQVChatAsyncBlockRequest::sharedInstance()->asyncFetchSimpleInfoWithUserID("20009");
  env.runUntilIdle();
  EXPECT_EQ(service.requestsTo("/04/1").size(), 1u) << "sent although a fresh row is stored";
  auto stored = ZQVSimpleUserInfoDB::loadUserInfoWithUserID("20009");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->realName.value_or(""), "李老师");
}
