/*
 * Runs the login and user-information requests against the fake service and checks what reaches
 * their callbacks. A test sets the reply for a path, starts the request and drains the loop with
 * env.runUntilIdle(), so the expectations that follow see the finished exchange. The callbacks
 * write to locals captured by reference, so the loop has to be drained before the test returns.
 */
#include "AccountsFixture.h"
#include "accounts/requests/ZQVLoginRequest.h"
#include "accounts/requests/ZQVUserInformationRequest.h"

namespace {

using sys::Json;

class AccountRequests : public AccountsFixture {};

TEST_F(AccountRequests, AWrongPasswordIsTriedThreeTimesThenReported) {
  // One reply() keeps answering its path, so the repeated tries get result 3 as well.
  service.reply("/00/1", Json{{"result", 3}, {"msg", "密码错误"}});
  auto request = ZQVLoginRequest::loginRequestNetWork();
  int successes = 0, failures = 0;
  Json seen;
  request->loginAction([&](const Json&) { ++successes; },
                       [&](const Json& reply, const sys::Error& error) {
                         ++failures;
                         seen = reply;
                         EXPECT_EQ(error.userInfo.at("ZQVMsg"), "密码错误");
                       },
                       {{"account", "wangfang"}, {"password", "5f4d"}});
  env.runUntilIdle();
  EXPECT_EQ(service.requestsTo("/00/1").size(), 3u);
  EXPECT_EQ(successes, 0);
  // Three requests end in one failure call: the caller doesn't hear of the tries in between.
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(seen["result"], 3);
}

TEST_F(AccountRequests, ASocialIdentityWithoutAccountGivesTheReply) {
  service.reply("/00/1/0", Json{{"result", 5}, {"msg", "未注册"}});
  auto request = ZQVLoginRequest::loginRequestNetWork();
  Json seen;
  request->loginSocialAction([](const Json&) {}, [&](const Json& reply, const sys::Error&) { seen = reply; },
                             {{"dataOrigin", "11"}, {"openid", "o1"}});
  env.runUntilIdle();
  EXPECT_EQ(seen["result"], 5);
}

TEST_F(AccountRequests, AccountManagementHandsACachedReplyFirst) {
  ZQVUserInformation::userInforMationDic({{"userId", "20001"}});
  service.reply("/04/6", Json{{"result", 1}, {"msg", ""}, {"data", {{"mobile", "138"}}}});
  auto request = ZQVUserInformationRequest::userInformationRequestNetWork();
  std::vector<Json> replies;
  auto ask = [&] {
    request->userAccountnumberManageAction([&](const Json& reply) { replies.push_back(reply); },
                                           [](const sys::Error&) {}, {{"userId", "20001"}});
    env.runUntilIdle();
  };
  ask();
  ASSERT_EQ(replies.size(), 1u);
  service.reply("/04/6", Json{{"result", 1}, {"msg", ""}, {"data", {{"mobile", "139"}}}});
  ask();
  // The second ask adds two replies to the first one, 1 + 2 = 3: the cached "138", then the fresh
  // "139" from the service.
  ASSERT_EQ(replies.size(), 3u);
  EXPECT_EQ(replies[1]["data"]["mobile"], "138");
  EXPECT_EQ(replies[2]["data"]["mobile"], "139");
}

}  // namespace
