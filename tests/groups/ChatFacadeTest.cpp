/*
 * Runs the group chat requests against a fake service and compares what was sent, what the
 * completion received, what the delegates heard and what the group and member tables hold
 * afterwards. The request facade and ZQVChatManager are shared instances that outlive a test, so
 * the fixture attaches one recording delegate to both and takes it off again. Most tests follow
 * one path: set the reply, start the call, run the loop until idle, then compare. Refusals for a
 * missing id come within the call, and several tests check them before the loop runs.
 */
#include "GroupsFixture.h"
#include "groups/ZQVChatAsyncBlockRequest.h"
#include "groups/ZQVChatGroupListDB.h"
#include "groups/ZQVChatGroupMemberDB.h"
#include "groups/ZQVChatGroupMembersModel.h"
#include "groups/ZQVChatGroupModel.h"
#include "groups/ZQVChatManager.h"
#include "groups/ZQVChatRequests.h"
#include "sys/Json.h"

using sys::Json;

namespace {

// One object takes both delegate roles, so a test can see which side was told. Counters rather
// than flags reveal a callback that comes twice. Both fetch callbacks overwrite lastError, with
// nothing on success, so it describes only the latest fetch.
struct RecordingDelegate : ZQVChatAsyncBlockRequestDelegate, ZQVChatManagerDelegate {
  int groupLists = 0;
  int memberFetches = 0;
  int managerUpdates = 0;
  std::optional<sys::Error> lastError;
  void asyncFetchMyGroupsListFinished(const std::optional<std::vector<std::shared_ptr<ZQVChatGroupModel>>>&,
                                      const std::optional<sys::Error>& error) override {
    ++groupLists;
    lastError = error;
  }
  void asyncFetchGroupMembersFinished(const std::shared_ptr<ZQVChatGroupModel>&,
                                      const std::optional<sys::Error>& error) override {
    ++memberFetches;
    lastError = error;
  }
  void groupUpdated() override { ++managerUpdates; }
};

// The records differ where the tests look. Only the first has a classId, for the lookup by class;
// only the second is marked isMaster and lists 20001 as a manager. Their order matters too: the
// list test expects it kept, and the detail test expects the last record to be taken.
const Json kTwoGroups = Json::array({{{"groupId", "3001"}, {"imGroupId", "90001"}, {"classId", "7001"},
                                      {"groupName", "一年级一班"}, {"groupType", "1"}, {"managers", {"20009"}}},
                                     {{"groupId", "3002"}, {"imGroupId", "90002"}, {"groupName", "王家群"},
                                      {"groupType", "9"}, {"isMaster", "1"}, {"managers", {"20001"}}}});

}  // namespace

class ChatFacade : public GroupsFixture {
 protected:
  ChatFacade() {
    facade->addDelegate(delegate);
    ZQVChatManager::sharedInstance()->addDelegate(delegate);
  }
  ~ChatFacade() override {
    // The facade outlives this fixture, so a delegate left attached could still be told during a
    // later test. Its removal names the delegate, while the manager's takes no argument.
    facade->removeDelegate(delegate);
    ZQVChatManager::sharedInstance()->removeDelegate();
  }

  // An empty group list leaves both optionals empty, just like a completion that never ran; the
  // call count tells the two apart.
  struct GroupsOutcome {
    int calls = 0;
    std::optional<ZQVChatAsyncBlockRequest::Groups> groups;
    std::optional<sys::Error> error;
  };
  GroupsOutcome fetchGroups() {
    // The completion shares ownership of the outcome, so it may run after this method has
    // returned. The caller gets a copy of the state once the loop is idle.
    auto outcome = std::make_shared<GroupsOutcome>();
    facade->asyncFetchMyGroupsList([outcome](const auto& groups, const auto& error) {
      ++outcome->calls;
      outcome->groups = groups;
      outcome->error = error;
    });
    env.runUntilIdle();
    return *outcome;
  }

  std::shared_ptr<ZQVChatAsyncBlockRequest> facade = ZQVChatAsyncBlockRequest::sharedInstance();
  std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

TEST_F(ChatFacade, MyGroupsReplaceTheGroupListInTheirOrder) {
  // A stored group that the reply does not list. It must be gone afterwards, which shows that the
  // reply replaces the table instead of being merged into it.
  ZQVChatGroupListDB::insertOrUpdateGroups({ZQVChatGroupModel::initNSDictionary({{"groupId", "old"}})});
  service.reply("/05/0", {{"result", "1"}, {"msg", ""}, {"data", kTwoGroups}});
  auto outcome = fetchGroups();
  ASSERT_EQ(service.requestsTo("/05/0").size(), 1u);
  EXPECT_EQ(service.requestsTo("/05/0")[0].params, (Json{{"avatarCount", "4"}}));
  EXPECT_EQ(outcome.calls, 1);
  ASSERT_TRUE(outcome.groups);
  EXPECT_EQ(outcome.groups->size(), 2u);
  auto stored = ZQVChatManager::sharedInstance()->groupInfo();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0]->groupId, "3001");
  EXPECT_EQ(stored[1]->groupId, "3002");
  EXPECT_TRUE(stored[1]->isManager);
  // The lookup by class has to find the first record, the only one with classId 7001.
  EXPECT_EQ(ZQVChatManager::sharedInstance()->getGroupWithClassID("7001")->imGroupId, "90001");
  EXPECT_EQ(delegate->groupLists, 1);
  // Only a lower bound holds for the manager's notice, whereas the facade's delegate is told
  // exactly once.
  EXPECT_GE(delegate->managerUpdates, 1);
}

TEST_F(ChatFacade, AnEmptyGroupListEmptiesTheTableOnce) {
  // Null, an empty object and an empty array all mean that the user has no groups. Each ends as a
  // success: no groups, and no error either.
  const Json empties[] = {nullptr, Json::object(), Json::array()};
  for (const auto& data : empties) {
    // Every round starts with a stored group, since an empty table at the end would otherwise
    // prove nothing.
    ZQVChatGroupListDB::insertOrUpdateGroups({ZQVChatGroupModel::initNSDictionary({{"groupId", "3001"}})});
    // The request log and the delegate's count carry over between rounds, so both are reset for
    // the exact counts of one below.
    service.clearLog();
    delegate->groupLists = 0;
    service.reply("/05/0", {{"result", "1"}, {"msg", ""}, {"data", data}});
    auto outcome = fetchGroups();
    EXPECT_EQ(outcome.calls, 1) << data;
    EXPECT_FALSE(outcome.groups) << data;
    EXPECT_FALSE(outcome.error) << data << " " << zqvMessageOf(outcome.error);
    EXPECT_EQ(delegate->groupLists, 1) << data;
    EXPECT_TRUE(ZQVChatManager::sharedInstance()->groupInfo().empty()) << data;
    EXPECT_EQ(service.requestsTo("/05/0").size(), 1u) << data;  // no second fetch
  }
}

TEST_F(ChatFacade, FailuresReachTheCallerAndLeaveTheTable) {
  ZQVChatGroupListDB::insertOrUpdateGroups({ZQVChatGroupModel::initNSDictionary({{"groupId", "3001"}})});
  struct Case {
    fake::Reply reply;
    const char* what;
  };
  // A load can fail in a well-formed reply with result 0, in a body that cannot be parsed, or in
  // the HTTP status. All three must reach the completion once and keep the stored group, so that a
  // failure is not taken for an empty list.
  const Case cases[] = {{fake::Reply::result(0, "没有权限"), "refusal"},
                        {fake::Reply::text("not json"), "not JSON"},
                        {fake::Reply::withStatus(500), "HTTP 500"}};
  for (const auto& c : cases) {
    service.reply("/05/0", c.reply);
    auto outcome = fetchGroups();
    EXPECT_EQ(outcome.calls, 1) << c.what;
    EXPECT_TRUE(outcome.error) << c.what;
    EXPECT_EQ(ZQVChatManager::sharedInstance()->groupInfo().size(), 1u) << c.what;
  }
  service.reply("/05/0", fake::Reply::result(0, "没有权限"));
  // The refusal is fetched once more for its text: the service's own message reaches the caller
  // unchanged.
  EXPECT_EQ(zqvMessageOf(fetchGroups().error), "没有权限");
}

// Records that name no group the app can read are not "no groups": the user's groups stay.
TEST_F(ChatFacade, RecordsWithoutAUsableGroupKeepTheStoredGroups) {
  // These replies hold data but no usable groupId: the key in another letter case, an empty or
  // null id, entries that are no objects or lack the id, and a lone object instead of a list. Keys
  // are matched exactly, so "GroupId": "3005" gives no group.
  const Json unreadable[] = {Json::array({{{"GroupId", "3005"}, {"groupName", "三班家长群"}}}),
                             Json::array({{{"groupId", ""}}, {{"groupId", nullptr}}}),
                             Json::array({"x", 3, {{"groupName", "无编号"}}}),
                             Json{{"GROUPID", "3005"}}};
  for (const auto& data : unreadable) {
    ZQVChatGroupListDB::insertOrUpdateGroups({ZQVChatGroupModel::initNSDictionary({{"groupId", "3001"}})});
    // The manager gets the same group as the table, so that both can be checked to have kept it.
    ZQVChatManager::sharedInstance()->setGroupInfo(ZQVChatGroupListDB::loadAllGroups());
    delegate->groupLists = 0;
    service.reply("/05/0", {{"result", "1"}, {"msg", ""}, {"data", data}});
    auto outcome = fetchGroups();
    EXPECT_EQ(outcome.calls, 1) << data;
    EXPECT_FALSE(outcome.groups) << data;
    // The error separates this case from an empty list, which also comes without groups but ends
    // as a success and clears the table.
    EXPECT_TRUE(outcome.error) << data;
    EXPECT_EQ(delegate->groupLists, 1) << data;
    ASSERT_EQ(ZQVChatManager::sharedInstance()->groupInfo().size(), 1u) << data;
    EXPECT_EQ(ZQVChatManager::sharedInstance()->groupInfo()[0]->groupId, "3001") << data;
    EXPECT_EQ(ZQVChatGroupListDB::loadAllGroups().size(), 1u) << data;
  }
}

// A reply for one user that arrives after another user signed in writes nothing and calls nothing.
TEST_F(ChatFacade, AHeldReplyNeverReachesTheNextUser) {
  // The delay holds the reply back long enough for the user to change while the request is under
  // way.
  service.reply("/05/0", fake::Reply::json({{"result", "1"}, {"msg", ""}, {"data", kTwoGroups}}).delayed(0.3));
  int calls = 0;
  facade->asyncFetchMyGroupsList([&](const auto&, const auto&) { ++calls; });
  user = "20002";
  env.runUntilIdle();
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(delegate->groupLists, 0);
  EXPECT_TRUE(ZQVChatManager::sharedInstance()->groupInfo().empty());
  // Switching back looks at the first user's groups as well: the late reply was not stored for the
  // one who asked either.
  user = "20001";
  EXPECT_TRUE(ZQVChatManager::sharedInstance()->groupInfo().empty());
}

TEST_F(ChatFacade, GroupDetailStoresTheLastGroupOfTheReply) {
  int calls = 0;
  facade->asyncFetchMyGroupsDetailWithGroupID("", [&](const auto& group, const auto& error) {
    ++calls;
    EXPECT_FALSE(group);
    EXPECT_EQ(zqvMessageOf(error), "-->[群详细接口] -->groupId为空");
  });
  EXPECT_EQ(calls, 1);  // at once
  // The reply carries 3001 and 3002 although only 3002 is asked for. The last record wins, so 3002
  // is handed over and is the only group stored.
  service.reply("/05/1", {{"result", "1"}, {"msg", ""}, {"data", kTwoGroups}});
  std::shared_ptr<ZQVChatGroupModel> found;
  facade->asyncFetchMyGroupsDetailWithGroupID("3002", [&](const auto& group, const auto&) { found = group; });
  env.runUntilIdle();
  ASSERT_TRUE(found);
  EXPECT_EQ(found->groupId, "3002");
  // The single id travels as a list, and the detail call asks for an avatarCount of 6 where the
  // group list asks for 4.
  EXPECT_EQ(service.requestsTo("/05/1")[0].params, (Json{{"groupIds", {"3002"}}, {"avatarCount", "6"}}));
  auto stored = ZQVChatGroupListDB::loadAllGroups();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0]->groupId, "3002");

  // Result 1 without any record is still an error for a detail call, and the service's msg becomes
  // its text.
  service.reply("/05/1", {{"result", "1"}, {"msg", "群不存在"}, {"data", Json::array()}});
  std::optional<sys::Error> error;
  facade->asyncFetchMyGroupsDetailWithGroupID("3009", [&](const auto&, const auto& e) { error = e; });
  env.runUntilIdle();
  EXPECT_EQ(zqvMessageOf(error), "群不存在");
  EXPECT_EQ(error->domain, ZQVChatAsyncBlockRequest::kErrorDomain);
}

TEST_F(ChatFacade, GroupMembersFillTheStoredGroup) {
  service.reply("/05/0", {{"result", "1"}, {"msg", ""}, {"data", kTwoGroups}});
  // The groups must be stored before their members are fetched, because members are attached to a
  // known group; the unknown 3009 below ends with an error.
  fetchGroups();
  const Json members = {{"groupId", "3002"},
                        {"users", {{{"userId", "20001"}, {"realName", "王芳"}}, {{"userId", "20012"}, {"realName", "李"}}}}};
  service.reply("/05/13", {{"result", "1"}, {"msg", ""}, {"data", members}});
  std::shared_ptr<ZQVChatGroupModel> group;
  std::size_t storedWhenTold = 0;
  facade->asyncFetchGroupsListWithGroupID("3002", [&](const auto& g, const auto&) {
    group = g;
    // Counting inside the completion captures the table at that very moment. A count taken after
    // the loop could not show which came first.
    storedWhenTold = ZQVChatGroupMemberDB::loadAllGroupMembersWithGroupID("3002").size();
  });
  env.runUntilIdle();
  ASSERT_TRUE(group);
  EXPECT_EQ(storedWhenTold, 2u) << "the members are stored before the completion runs";
  EXPECT_EQ(group->members.size(), 2u);
  EXPECT_EQ(group->users.size(), 2u);
  EXPECT_EQ(delegate->memberFetches, 1);
  EXPECT_EQ(ZQVChatGroupMemberDB::loadAllGroupMembersWithGroupID("3002").size(), 2u);
  EXPECT_EQ(service.requestsTo("/05/13")[0].params, (Json{{"groupId", "3002"}}));

  struct Case {
    std::string groupId;
    Json data;
    std::string message;
    int delegateCalls;
  };
  // An empty id and an unknown group end with the facade's own text and also tell the delegate.
  // Data that is not an object, here an array or null, ends with the service's msg and reaches the
  // completion alone. The service sends the same msg in all four rounds, so another text can only
  // come from the facade.
  const Case cases[] = {{"", nullptr, "-->[群成员接口] -->groupId为空", 1},
                        {"3009", {{"groupId", "3009"}, {"users", Json::array()}}, "-->[群成员接口] -->找不到对应的群组", 1},
                        {"3002", Json::array({members}), "成员为空", 0},
                        {"3002", nullptr, "成员为空", 0}};
  for (const auto& c : cases) {
    delegate->memberFetches = 0;
    service.reply("/05/13", {{"result", "1"}, {"msg", "成员为空"}, {"data", c.data}});
    std::optional<sys::Error> error;
    facade->asyncFetchGroupsListWithGroupID(c.groupId, [&](const auto&, const auto& e) { error = e; });
    env.runUntilIdle();
    EXPECT_EQ(zqvMessageOf(error), c.message) << c.data;
    EXPECT_EQ(delegate->memberFetches, c.delegateCalls) << c.data;
  }
  // A transport failure without a completion still tells the delegate.
  delegate->memberFetches = 0;
  service.reply("/05/13", fake::Reply::withStatus(500));
  facade->asyncFetchGroupsListWithGroupID("3002");
  env.runUntilIdle();
  EXPECT_EQ(delegate->memberFetches, 1);
  EXPECT_TRUE(delegate->lastError);
}

TEST_F(ChatFacade, MemberDetailNeedsAllThreeIdsButSendsTwo) {
  int refusals = 0;
  // Each round leaves out a different one of the three ids. One text serves all the refusals, and
  // the count is checked before the loop runs, so they must come within the call.
  for (const auto& ids : std::vector<std::array<std::string, 3>>{{"", "3001", "1"}, {"1", "", "1"}, {"1", "3001", ""}}) {
    facade->asyncFetchGroupMemberDetailWithUserID(ids[0], ids[1], ids[2], [&](const auto& m, const auto& e) {
      EXPECT_FALSE(m);
      EXPECT_EQ(zqvMessageOf(e), "-->[群成员接口] -->groupId为空");
      ++refusals;
    });
  }
  EXPECT_EQ(refusals, 3);
  service.reply("/05/14", {{"result", "1"}, {"msg", ""}, {"data", {{"userId", "20009"}, {"realName", "王老师"}}}});
  std::shared_ptr<ZQVChatGroupMember> member;
  facade->asyncFetchGroupMemberDetailWithUserID("20009", "3001", "x", [&](const auto& m, const auto&) { member = m; });
  env.runUntilIdle();
  ASSERT_TRUE(member);
  EXPECT_EQ(member->realName, "王老师");
  // The reply names no group, so the member's groupId has to come from the request.
  EXPECT_EQ(member->groupId, "3001");
  // The third id, "x" here, must not be empty but is not sent to the service.
  EXPECT_EQ(service.requestsTo("/05/14")[0].params, (Json{{"userId", "20009"}, {"groupId", "3001"}}));
}

TEST_F(ChatFacade, ACancelledCallReportsNothing) {
  // The delay keeps the reply on its way until the cancel. The completion is then dropped
  // altogether, not called with an error.
  service.reply("/05/14", fake::Reply::json({{"result", "1"}, {"data", {{"userId", "20009"}}}}).delayed(0.3));
  int calls = 0;
  facade->asyncFetchGroupMemberDetailWithUserID("20009", "3001", "x", [&](const auto&, const auto&) { ++calls; });
  facade->cancelAsyncFetchGroupMemberDetail();
  env.runUntilIdle();
  EXPECT_EQ(calls, 0);
}

TEST_F(ChatFacade, AcceptingSendsAllFourParametersAndStoresNothing) {
  int refusals = 0;
  facade->asyncApplyAddGroupWithGroupID("", "20012", "", true, [&](const auto&, const auto& e) {
    EXPECT_EQ(zqvMessageOf(e), "-->[加群接口] -->群ID或用户ID为空");
    ++refusals;
  });
  EXPECT_EQ(refusals, 1);
  service.reply("/001/03/11", {{"result", "1"}, {"msg", ""}, {"data", {{"groupId", "3002"}, {"imGroupId", "90002"}}}});
  std::shared_ptr<ZQVChatGroupModel> joined;
  facade->asyncApplyAddGroupWithGroupID("3002", "20012", "", true, [&](const auto& g, const auto&) { joined = g; });
  env.runUntilIdle();
  ASSERT_TRUE(joined);
  EXPECT_EQ(joined->imGroupId, "90002");
  // An empty nickname is no reason to refuse and is sent as an empty string; the flag true becomes
  // the status "1".
  EXPECT_EQ(service.requestsTo("/001/03/11")[0].params,
            (Json{{"userId", "20012"}, {"groupId", "3002"}, {"groupNickName", ""}, {"status", "1"}}));
  // The joined group goes to the completion only, so the table stays empty until some other fetch
  // fills it.
  EXPECT_TRUE(ZQVChatGroupListDB::loadAllGroups().empty());
}

TEST_F(ChatFacade, TheDelegateStaysUntilItRemovesItself) {
  auto other = std::make_shared<RecordingDelegate>();
  // Removing an object that is not the attached delegate changes nothing, so the next fetch still
  // tells the attached one.
  facade->removeDelegate(other);
  service.reply("/05/0", {{"result", "1"}, {"data", kTwoGroups}});
  fetchGroups();
  EXPECT_EQ(delegate->groupLists, 1);
  facade->removeDelegate(delegate);
  // Nobody is attached now, so the count stays at 1. The fixture's destructor later removes the
  // same delegate again, which has to be harmless.
  fetchGroups();
  EXPECT_EQ(delegate->groupLists, 1);
}

TEST_F(ChatFacade, TheClassMemberRequestAsksAtMostHourly) {
  service.reply("/001/04/1", {{"result", "1"}, {"data", {{"classId", "7001"}}}});
  auto request = ChatClassMemberRequest::classMemberRequestNetWork();
  int successes = 0;
  bool cacheCalled = false;
  // classMemberAction answers whether it sent a request, and refresh makes it ask even within the
  // hour.
  auto ask = [&](bool refresh) {
    return request->classMemberAction([&](const Json&) { ++successes; }, [](const sys::Error&) {},
                                      [&](const Json&) { cacheCalled = true; }, {{"classId", "7001"}}, refresh);
  };
  EXPECT_TRUE(ask(false));
  env.runUntilIdle();
  EXPECT_FALSE(ask(false));
  env.runUntilIdle();
  EXPECT_TRUE(ask(true));
  env.runUntilIdle();
  // Two of the three calls went out, the first and the refreshed one. The one held back ran
  // neither the success nor the cache callback, so its false return is all a caller gets.
  EXPECT_EQ(successes, 2);
  EXPECT_EQ(service.requestsTo("/001/04/1").size(), 2u);
  EXPECT_FALSE(cacheCalled);
  // One second more than an hour, so a call without refresh may ask again.
  env.advance(3601);
  EXPECT_TRUE(ask(false));
  env.runUntilIdle();
  EXPECT_EQ(service.requestsTo("/001/04/1").size(), 3u);

  service.reply("/06/1", {{"result", "1"}, {"data", Json::array()}});
  ChatFriendListRequest::friendListRequestRequestNetWork()->friendListAction([](const Json&) {}, [](const sys::Error&) {},
                                                                            {}, nullptr);
  env.runUntilIdle();
  ASSERT_EQ(service.requestsTo("/06/1").size(), 1u);
  // Null parameters are passed on as null and not turned into an empty object.
  EXPECT_TRUE(service.requestsTo("/06/1")[0].params.is_null());
}
