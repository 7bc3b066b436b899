/*
 * Sends the group requests through the fixture's scripted service and checks what each one posts,
 * how often it is sent and which callbacks run. A test scripts a reply for a path, starts the
 * request, runs the loop until idle, and then compares its counters with the service's log. The
 * callbacks capture the test's locals by reference, so the loop has to be drained before those
 * locals go out of scope.
 */
#include "GroupsFixture.h"
#include "accounts/requests/ZQVOneKeyAddGroupRequest.h"
#include "groups/ZQVGroupRequests.h"
#include "sys/Json.h"

using sys::Json;
using GroupRequests = GroupsFixture;

TEST_F(GroupRequests, EachRequestPostsItsPath) {
  struct Case {
    const char* path;
    std::function<void(BMNetWorkBase::Success, BMNetWorkBase::ErrorOnly, const Json&)> send;
  };
  // No path appears twice here, so the log needs no clearing between rounds: one entry per path is
  // still the exact count for its own request.
  const Case cases[] = {
      {"/05/16", [](auto s, auto e, const Json& p) { ZQVModifyGroupNameRequest::modifyGroupNameRequestNetWork()->modifyGroupNameAction(s, e, p); }},
      {"/05/15", [](auto s, auto e, const Json& p) { ZQVModifyGroupNickNameRequest::modifyGroupNickNameRequestNetWork()->modifyGroupNickNameAction(s, e, p); }},
      {"/05/12", [](auto s, auto e, const Json& p) { ZQVQuitGroupRequest::quitGroupRequestNetWork()->quitGroupAction(s, e, p); }},
      {"/05/18", [](auto s, auto e, const Json& p) { ZQVKickOutGroupRequest::kickOutGroupRequestNetWork()->kickOutGroupAction(s, e, p); }},
      {"/05/19", [](auto s, auto e, const Json& p) { ZQVSearchGroupRequest::searchGroupRequestNetWork()->searchGroupAction(s, e, p); }},
      {"/001/03/17/1", [](auto s, auto e, const Json& p) { ZQVBatchAddGroupRequest::batchAddGroupRequestNetWork()->batchAddGroupAction(s, e, p); }},
      {"/001/03/10", [](auto s, auto e, const Json& p) { ZQVCreationGroupRequest::creationGroupRequestNetWork()->creationGroupAction(s, e, p); }},
  };
  for (const auto& c : cases) {
    service.reply(c.path, {{"result", "1"}, {"msg", ""}});
    int successes = 0;
    c.send([&](const Json&) { ++successes; }, [](const sys::Error&) {}, {{"userId", "20001"}, {"groupId", "3002"}});
    env.runUntilIdle();
    EXPECT_EQ(successes, 1) << c.path;
    ASSERT_EQ(service.requestsTo(c.path).size(), 1u) << c.path;
    // The caller's parameters must arrive in the posted request, not just the path; groupId stands
    // in for the rest.
    EXPECT_EQ(service.requestsTo(c.path)[0].params["groupId"], "3002") << c.path;
  }
}

TEST_F(GroupRequests, RetriedRequestsReportOnlyTheThirdFailure) {
  // This one reply answers every try, so all three sends are refused. The first two refusals stay
  // inside the request and the caller's error callback runs for the last one alone.
  service.reply("/05/11", fake::Reply::result(0, "忙"));
  int errors = 0;
  ZQVAddGroupRequest::addGroupRequestNetWork()->addGroupAction([](const Json&) {}, [&](const sys::Error&) { ++errors; }, {});
  env.runUntilIdle();
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(service.requestsTo("/05/11").size(), 3u);
}

// A creation is sent again only when nothing reached the service: a refusal or a broken answer may
// mean the group exists already.
TEST_F(GroupRequests, ACreationIsNeverSentTwiceToTheService) {
  // Three ways to fail after the service has been reached: a refusal with result 0, an HTTP 500
  // and a connection dropped before the answer.
  const fake::Reply failures[] = {fake::Reply::result(0, "名字重复"), fake::Reply::withStatus(500), fake::Reply::dropped()};
  for (const auto& failure : failures) {
    // The log outlives a round, and all three rounds use one path. Without clearing it, the second
    // round would count 2 requests and look like a resend.
    service.clearLog();
    service.reply("/001/03/10", failure);
    int errors = 0;
    ZQVCreationGroupRequest::creationGroupRequestNetWork()->creationGroupAction(
        [](const Json&) {}, [&](const sys::Error&) { ++errors; }, {{"groupName", "新群"}});
    env.runUntilIdle();
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(service.requestsTo("/001/03/10").size(), 1u);
  }
  struct Case {
    sys::Error error;
    bool retry;
  };
  // The first two errors mean no connection was ever made, so a resend cannot create a second
  // group. A timeout or a lost connection can come after the request was delivered, so they count
  // as reached, as does an error outside the URL domain.
  const Case cases[] = {{{sys::url_error::kDomain, sys::url_error::kCannotConnectToHost, {}}, true},
                        {{sys::url_error::kDomain, sys::url_error::kNotConnectedToInternet, {}}, true},
                        {{sys::url_error::kDomain, sys::url_error::kTimedOut, {}}, false},
                        {{sys::url_error::kDomain, sys::url_error::kNetworkConnectionLost, {}}, false},
                        {{"err", 0, {{"ZQVMsg", "x"}}}, false}};
  for (const auto& c : cases) EXPECT_EQ(ZQVCreationGroupRequest::neverReachedTheService(c.error), c.retry) << c.error.code;

  // Nothing listening: every attempt fails to connect, three in all.
  sys::Config::set("apiHost", "127.0.0.1:1");
  // However many attempts are made, the caller hears one error, and it is still of the kind that
  // permits a resend.
  int errors = 0;
  ZQVCreationGroupRequest::creationGroupRequestNetWork()->creationGroupAction(
      [](const Json&) {}, [&](const sys::Error& e) {
        ++errors;
        EXPECT_TRUE(ZQVCreationGroupRequest::neverReachedTheService(e));
      },
      {{"groupName", "新群"}});
  env.runUntilIdle();
  EXPECT_EQ(errors, 1);
}

TEST_F(GroupRequests, TheCreationCountAnswersFromTheStoreThenFresh) {
  service.reply("/001/03/18", {{"result", "1"}, {"data", {{"count", "1"}}}});
  std::vector<std::string> counts;
  // Every delivery appends to the list, so a request that answers twice leaves two entries and
  // their order shows which came first.
  auto ask = [&] {
    ZQVCreationGroupCountRequest::creationGroupCountRequestNetWork()->creationGroupCountAction(
        [&](const Json& reply) { counts.push_back(reply["data"]["count"].get<std::string>()); }, [](const sys::Error&) {},
        {{"userId", "20001"}});
  };
  ask();
  env.runUntilIdle();
  EXPECT_EQ(counts, (std::vector<std::string>{"1"}));
  service.reply("/001/03/18", {{"result", "1"}, {"data", {{"count", "2"}}}});
  // The second ask answers before the loop runs, which means the stored count is delivered inside
  // the call itself. The service's new count follows once the loop has run, taking the list from
  // 1, 1 to 1, 1, 2.
  ask();
  EXPECT_EQ(counts, (std::vector<std::string>{"1", "1"}));  // the stored count at once
  env.runUntilIdle();
  EXPECT_EQ(counts, (std::vector<std::string>{"1", "1", "2"}));
}

TEST_F(GroupRequests, TheOneKeyRequestIgnoresItsOutcome) {
  // The one-key request posts to the same path as a creation, and a 500 is treated the same way:
  // reported once to the caller and not sent again.
  service.reply("/001/03/10", fake::Reply::withStatus(500));
  int errors = 0;
  ZQVOneKeyAddGroupRequest::oneKeyAddGroupRequestNetWork()->oneKeyAddGroupAction(
      [](const Json&) {}, [&](const sys::Error&) { ++errors; }, {{"userId", "20001"}});
  env.runUntilIdle();
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(service.requestsTo("/001/03/10").size(), 1u);
}
