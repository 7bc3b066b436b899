/*
 * Drives the facade that fetches colleagues and their classes and sends invitations, with a fake
 * service at the other end, and checks the requests sent, the callbacks made and the colleague
 * table left behind. A test sets the reply for a path, starts the call and runs the environment
 * until idle before it looks at the outcome. The cancelling and user-change tests delay the reply
 * and step in between start and run, while the call is still under way. The clock is moved by hand
 * to let a stored reply grow old.
 */
#include "ContactsFixture.h"
#include "accounts/ZQVClassInfoModel.h"
#include "contacts/screens/ZQVColleagueModel.h"
#include "contacts/screens/ZQVCommunicationAsyncBlockRequest.h"
#include "contacts/screens/ZQVCommunicationRequests.h"
#include "contacts/screens/ZQVMyColleaguesDB.h"
#include "sys/Json.h"
#include "sys/NotificationCenter.h"

using sys::Json;

namespace {

// Ids run from 100 upwards after the prefix: three entries with prefix b are b100, b101 and b102.
// Replies with different prefixes share no id, which shows whether old rows were replaced or
// merely added to. The mobile's last digit wraps after ten entries, keeping the number at eleven
// digits.
Json colleagueEntries(int count, const std::string& prefix = "") {
  Json data = Json::array();
  for (int i = 0; i < count; ++i) {
    data.push_back({{"userId", prefix + std::to_string(100 + i)}, {"realName", "老师" + std::to_string(i)},
                    {"mobile", "1380013800" + std::to_string(i % 10)}, {"isImUser", "1"}});
  }
  return data;
}

// Reads the table itself and not through the facade. The ids are sorted so that tests do not
// depend on the stored order; a load that returns nothing reads the same as an empty table.
std::vector<std::string> storedIds() {
  std::vector<std::string> ids;
  if (auto all = ZQVMyColleaguesDB::loadAllColleagues()) {
    for (const auto& c : *all) ids.push_back(c->userId);
  }
  std::sort(ids.begin(), ids.end());
  return ids;
}

// An error without the key and one with an empty message both read as an empty string.
std::string zqvMsg(const sys::Error& error) {
  auto it = error.userInfo.find("ZQVMsg");
  return it != error.userInfo.end() ? it->second : "";
}

}  // namespace

class ContactsFacade : public ContactsFixture {
 protected:
  std::shared_ptr<ZQVCommunicationAsyncBlockRequest> facade = std::make_shared<ZQVCommunicationAsyncBlockRequest>();

  // The call count tells a callback that brought neither colleagues nor an error from no callback
  // at all.
  struct ColleaguesResult {
    int calls = 0;
    std::optional<ZQVCommunicationAsyncBlockRequest::Colleagues> colleagues;
    std::optional<sys::Error> error;
  };
  // The callback writes to a local by reference, so the environment must run until idle before
  // returning; a callback arriving later would write to a result that is gone.
  ColleaguesResult fetchColleagues(bool refresh) {
    ColleaguesResult result;
    facade->asyncFetchMyColleaguesListWithCompletion(
        [&result](const auto& colleagues, const auto& error) {
          ++result.calls;
          result.colleagues = colleagues;
          result.error = error;
        },
        refresh);
    env.runUntilIdle();
    return result;
  }
};

TEST_F(ContactsFacade, EveryCallSendsItsPathAndParameters) {
  for (const char* path : {"/06/4", "/001/08/1", "/001/08/2", "/001/08/3"}) service.reply(path, {{"result", "1"}});
  service.reply("/001/04/11", {{"result", "1"}, {"data", {{"classes", Json::array()}}}});
  facade->asyncFetchMyColleaguesListWithneedRefresh(true);
  facade->asyncFetchInviteMyColleagueWithColleagueID("20010");
  facade->asyncFetchInviteMyColleagues();
  facade->asyncFetchInviteMyClassMembersWithClassID("7001");
  facade->asyncFetchMyColleagueClassInfoWithColleagueID("20010");
  env.runUntilIdle();
  struct Case {
    const char* path;
    Json params;
  } cases[] = {
      {"/06/4", nullptr},
      {"/001/08/1", {{"beInviteUserId", "20010"}}},
      {"/001/08/2", nullptr},
      {"/001/08/3", {{"classId", "7001"}}},
      {"/001/04/11", {{"userId", "20010"}, {"isCurUser", "0"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto sent = service.requestsTo(c.path);
    ASSERT_EQ(sent.size(), 1u);
    // Null and an empty object both pass as no parameters.
    if (c.params.is_null()) {
      EXPECT_TRUE(sent[0].params.is_null() || sent[0].params.empty()) << sent[0].params.dump();
    } else {
      EXPECT_EQ(sent[0].params, c.params);
    }
  }
}

TEST_F(ContactsFacade, AStoredColleagueReplyStandsFor150DaysUnlessRefreshed) {
  service.reply("/06/4", {{"result", "1"}, {"data", colleagueEntries(3)}});
  EXPECT_EQ(fetchColleagues(false).calls, 1);
  // The stored reply is still fresh, so nothing is sent and the callback is not called either, not
  // even with the stored rows.
  auto fresh = fetchColleagues(false);
  EXPECT_EQ(fresh.calls, 0);
  EXPECT_EQ(service.requestsTo("/06/4").size(), 1u);
  EXPECT_EQ(fetchColleagues(true).calls, 1);
  EXPECT_EQ(service.requestsTo("/06/4").size(), 2u);
  // One second past the limit after the refresh, the call without refresh goes out again as the
  // third request.
  env.advance(ZQVMyCommunicationRequest::kFreshSeconds + 1);
  EXPECT_EQ(fetchColleagues(false).calls, 1);
  EXPECT_EQ(service.requestsTo("/06/4").size(), 3u);
}

TEST_F(ContactsFacade, AColleagueReplyReplacesTheTable) {
  service.reply("/06/4", {{"result", "1"}, {"data", colleagueEntries(5, "a")}});
  fetchColleagues(true);
  ASSERT_EQ(storedIds().size(), 5u);
  Json three = colleagueEntries(3, "b");
  // An entry that is no object is left out, and the rest of the reply is still taken.
  three.push_back("not a record");
  service.reply("/06/4", {{"result", "1"}, {"data", three}});
  auto result = fetchColleagues(true);
  ASSERT_TRUE(result.colleagues);
  ASSERT_EQ(result.colleagues->size(), 3u);
  EXPECT_EQ((*result.colleagues)[0]->userId, "b100");
  EXPECT_EQ(storedIds(), (std::vector<std::string>{"b100", "b101", "b102"}));

  struct Case {
    const char* name;
    fake::Reply reply;
    // With result 1, an empty list, null, an object or a text as data clears the table, and the
    // callback gets neither colleagues nor an error. A refusal, an unreadable body or an HTTP
    // failure reports an error and leaves the two stored rows alone.
    bool emptied;
    bool errors;
  } cases[] = {
      {"empty data", fake::Reply::json({{"result", "1"}, {"data", Json::array()}}), true, false},
      {"null data", fake::Reply::json({{"result", "1"}, {"data", nullptr}}), true, false},
      {"object data", fake::Reply::json({{"result", "1"}, {"data", Json::object()}}), true, false},
      {"text data", fake::Reply::json({{"result", "1"}, {"data", "text"}}), true, false},
      {"refusal", fake::Reply::result(0, "不行"), false, true},
      {"not JSON", fake::Reply::text("<html>"), false, true},
      {"HTTP 500", fake::Reply::withStatus(500), false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Puts two rows back before each case, since the case before may have cleared the table.
    service.reply("/06/4", {{"result", "1"}, {"data", colleagueEntries(2)}});
    fetchColleagues(true);
    service.reply("/06/4", c.reply);
    auto r = fetchColleagues(true);
    EXPECT_EQ(r.calls, 1);
    EXPECT_FALSE(r.colleagues);
    EXPECT_EQ(r.error.has_value(), c.errors);
    EXPECT_EQ(storedIds().size(), c.emptied ? 0u : 2u);
  }
}

// The three invitations follow one rule: no error means success, a refusal carries the service's
// message, and for an HTTP failure the message reads as empty.
TEST_F(ContactsFacade, InvitationsReportTheReply) {
  struct Case {
    const char* name;
    fake::Reply reply;
    bool ok;
    std::string msg;
  } cases[] = {
      {"success", fake::Reply::result(1, ""), true, ""},
      {"refusal", fake::Reply::result(0, "邀请太频繁"), false, "邀请太频繁"},
      {"transport", fake::Reply::withStatus(500), false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* path : {"/001/08/1", "/001/08/2", "/001/08/3"}) service.reply(path, c.reply);
    std::vector<std::optional<sys::Error>> outcomes;
    auto keep = [&outcomes](const std::optional<sys::Error>& error) { outcomes.push_back(error); };
    facade->asyncFetchInviteMyColleagueWithColleagueID("20010", keep);
    facade->asyncFetchInviteMyColleaguesWithCompletion(keep);
    facade->asyncFetchInviteMyClassMembersWithClassID("7001", keep);
    env.runUntilIdle();
    ASSERT_EQ(outcomes.size(), 3u);
    for (const auto& outcome : outcomes) {
      EXPECT_EQ(!outcome.has_value(), c.ok);
      if (outcome) {
        EXPECT_EQ(zqvMsg(*outcome), c.msg);
      }
    }
  }
}

TEST_F(ContactsFacade, AColleaguesClassesComeOrderedOrEndTheWait) {
  struct Case {
    const char* name;
    fake::Reply reply;
    // An absent value means no classes were handed over, an empty vector that an empty list was;
    // msg likewise tells no error from an error with an empty message. A reply with result 1 but
    // without a class list still ends in an error bearing the reply's msg.
    std::optional<std::vector<std::string>> names;
    std::optional<std::string> msg;
  } cases[] = {
      {"three classes",
       fake::Reply::json({{"result", "1"},
                          {"data",
                           {{"classes", Json::array({{{"classId", "3"}, {"className", "3班"}},
                                                     {{"classId", "1"}, {"className", "1班"}},
                                                     {{"classId", "2"}, {"className", "2班"}}})}}}}),
       std::vector<std::string>{"1班", "2班", "3班"}, std::nullopt},
      {"no classes", fake::Reply::json({{"result", "1"}, {"data", {{"classes", Json::array()}}}}),
       std::vector<std::string>{}, std::nullopt},
      {"classes missing", fake::Reply::json({{"result", "1"}, {"msg", "无班级"}, {"data", {{"other", 1}}}}), std::nullopt,
       "无班级"},
      {"classes not a list", fake::Reply::json({{"result", "1"}, {"msg", "坏"}, {"data", {{"classes", "x"}}}}),
       std::nullopt, "坏"},
      {"no data", fake::Reply::json({{"result", "1"}, {"msg", "无数据"}}), std::nullopt, "无数据"},
      {"empty data", fake::Reply::json({{"result", "1"}, {"msg", ""}, {"data", Json::object()}}), std::nullopt, ""},
      {"refusal", fake::Reply::result(0, "不行"), std::nullopt, "不行"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    service.reply("/001/04/11", c.reply);
    int calls = 0;
    std::optional<std::vector<std::string>> names;
    std::optional<std::string> msg;
    facade->asyncFetchMyColleagueClassInfoWithColleagueID("20010", [&](const auto& classes, const auto& error) {
      // Counted because a caller waits for exactly one callback, whether or not the reply has
      // classes.
      ++calls;
      if (classes) {
        names.emplace();
        for (const auto& k : *classes) names->push_back(k->className);
      }
      if (error) msg = zqvMsg(*error);
    });
    env.runUntilIdle();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(msg, c.msg);
  }
}

TEST_F(ContactsFacade, CancelledCallsCallNothing) {
  // The delay keeps the replies on their way while the calls are cancelled below; an immediate
  // reply could get in first.
  for (const char* path : {"/06/4", "/001/08/1", "/001/08/2", "/001/08/3", "/001/04/11"}) {
    service.reply(path, fake::Reply::json({{"result", "1"}, {"data", {{"classes", Json::array()}}}}).delayed(0.2));
  }
  facade->cancelAsyncFetchMyColleaguesList();  // nothing started: nothing happens
  int calls = 0;
  facade->asyncFetchMyColleaguesListWithCompletion([&](const auto&, const auto&) { ++calls; }, true);
  facade->asyncFetchInviteMyColleagueWithColleagueID("1", [&](const auto&) { ++calls; });
  facade->asyncFetchInviteMyColleaguesWithCompletion([&](const auto&) { ++calls; });
  facade->asyncFetchInviteMyClassMembersWithClassID("7001", [&](const auto&) { ++calls; });
  facade->asyncFetchMyColleagueClassInfoWithColleagueID("1", [&](const auto&, const auto&) { ++calls; });
  facade->cancelAsyncFetchMyColleaguesList();
  facade->cancelAsyncFetchInviteMyColleague();
  facade->cancelAsyncFetchInviteMyColleagues();
  facade->cancelAsyncFetchInviteMyClassMembers();
  facade->cancelAsyncMyColleagueClassInfo();
  env.runUntilIdle();
  EXPECT_EQ(calls, 0);
  // A later call of the same kind runs again.
  facade->asyncFetchInviteMyColleagueWithColleagueID("1", [&](const auto&) { ++calls; });
  // Cancelling ends the call under way and does not shut off the facade. Running until idle also
  // waits out the reply's delay.
  env.runUntilIdle();
  EXPECT_EQ(calls, 1);
}

TEST_F(ContactsFacade, AReplyForOneUserLeavesTheNextAlone) {
  service.reply("/06/4", fake::Reply::json({{"result", "1"}, {"data", colleagueEntries(4, "a")}}).delayed(0.3));
  int calls = 0;
  facade->asyncFetchMyColleaguesListWithCompletion([&](const auto&, const auto&) { ++calls; }, true);
  service.reply("/001/04/11", fake::Reply::json({{"result", "1"}, {"data", {{"classes", Json::array()}}}}).delayed(0.3));
  facade->asyncFetchMyColleagueClassInfoWithColleagueID("1", [&](const auto&, const auto&) { ++calls; });
  user = std::string("20077");  // another teacher signs in while the replies are on their way
  env.runUntilIdle();
  EXPECT_EQ(calls, 0);
  // Looked up under the new user and then under the first, to show that the late reply was stored
  // for neither.
  EXPECT_TRUE(storedIds().empty());
  user = std::string("20009");
  EXPECT_TRUE(storedIds().empty());
}

TEST_F(ContactsFacade, SigningOutCancelsTheSharedFacadesCalls) {
  service.reply("/001/08/1", fake::Reply::result(1, "").delayed(0.2));
  int calls = 0;
  // The shared facade is used in place of the fixture's own, since it is the one that has to drop
  // its calls on this notification. The post comes before the environment runs, so the call is
  // still waiting for its delayed reply.
  auto shared = ZQVCommunicationAsyncBlockRequest::sharedInstance();
  shared->asyncFetchInviteMyColleagueWithColleagueID("1", [&](const auto&) { ++calls; });
  sys::NotificationCenter::defaultCenter().post("HOMESCHOOL_LOGINLOGOUT");
  env.runUntilIdle();
  EXPECT_EQ(calls, 0);
}

TEST_F(ContactsFacade, TheFacadesErrorCarriesTheMessage) {
  // The message travels in userInfo, where zqvMsg reads it; domain and code do not carry it.
  auto error = ZQVCommunicationAsyncBlockRequest::errorWithMsg("出错");
  EXPECT_EQ(error.domain, "-----\n出现异常\n-----\n");
  EXPECT_EQ(error.code, 0);
  EXPECT_EQ(zqvMsg(error), "出错");
}
