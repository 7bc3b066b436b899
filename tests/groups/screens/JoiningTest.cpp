/*
 * Follows a group application from both ends: the applicant searches for a group and submits, and
 * a manager answers from the row or the detail screen. The fixture replaces the app's command hook
 * with one that records commands or fails for chosen receivers, and it stores group 3002 as owned
 * and managed by the signed-in user 20001. Tests script the service, drive the screens and call
 * settle to let time pass, then compare requests, commands, stored records and the top screen. The
 * last test removes the hook and sends through a chat kit instead. Action 10 marks an application
 * and 11 an acceptance, as text in records and as a number in commands.
 */
#include <mutex>
#include <set>
#include <string>

#include "GroupScreensFixture.h"
#include "groups/GroupsHooks.h"
#include "groups/ZQVChatAddGroupDB.h"
#include "groups/ZQVChatGroupListDB.h"
#include "groups/ZQVChatGroupModel.h"
#include "groups/ZQVChatRecords.h"
#include "groups/screens/ZQVAddGroupCell.h"
#include "groups/screens/ZQVAddGroupViewController.h"
#include "groups/screens/ZQVApplyGroupDetailViewController.h"
#include "groups/screens/ZQVApplyGroupViewController.h"
#include "groups/screens/ZQVGroupListViewController.h"
#include "groups/screens/ZQVSearchGroupInfoViewController.h"
#include "kits/ChatHub.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TextField.h"

using sys::Json;

namespace {

// Builds the record from the fields of a message, the way an incoming application would supply
// them. The name follows the id: 20001, the signed-in user, is 王芳 and any other applicant is 陈红.
std::shared_ptr<ZQVChatAddGroupsModel> application(const std::string& applicant, const std::string& groupId,
                                                   const std::string& action) {
  return ZQVChatAddGroupsModel::addGroupsWithMessageExt({{"groupId", groupId},
                                                         {"groupName", "王家群"},
                                                         {"reason", "我是陈红"},
                                                         {"fromUserId", applicant},
                                                         {"fromUserName", applicant == "20001" ? "王芳" : "陈红"},
                                                         {"fromAvatar", ""},
                                                         {"action", action}});
}

}  // namespace

// Finding a group by number, applying to its managers, and a manager's answers.
class Joining : public GroupScreensFixture {
 protected:
  Joining() {
    GroupsHooks hooks;
    hooks.sendCmdGroupApplyMessage = [this](const GroupApplyCommand& command) -> std::optional<sys::Error> {
      // sentMutex guards both sent and failingManagers, here and in the helpers, so the hook may
      // run on another thread than the test.
      std::lock_guard lock(sentMutex);
      // A failing receiver returns before the push_back, so commands() holds only what went out.
      if (failingManagers.count(command.chatter)) return sys::Error{"kits", 300, {}};
      sent.push_back(command);
      return std::nullopt;
    };
    setGroupsHooks(hooks);
    // Makes 3002 a group the user has already joined and manages. The search test needs the first,
    // the tests that accept an application need the second.
    ZQVChatGroupListDB::insertOrUpdateGroups({ZQVChatGroupModel::initNSDictionary(
        {{"groupId", "3002"}, {"imGroupId", "90002"}, {"groupName", "王家群"}, {"groupType", "9"}, {"isMaster", "1"},
         {"managers", {"20001"}}})});
  }
  // The hook captures this and is kept outside the fixture, so it has to be removed before the
  // fixture is gone.
  ~Joining() override { setGroupsHooks({}); }
  // Returns a copy taken under the lock, so a test can index it without holding the mutex.
  std::vector<GroupApplyCommand> commands() {
    std::lock_guard lock(sentMutex);
    return sent;
  }
  // Splits the time into ten steps and drains the queue after each, so a timer started by work in
  // one step can still fire in a later one. settle(3) advances 0.3 s ten times; one advance of 3 s
  // would leave such a timer waiting.
  void settle(double seconds = 3) {
    for (int i = 0; i < 10; ++i) {
      env.advance(seconds / 10);
      env.runUntilIdle();
    }
  }

  // Replaces the whole set; an empty set lets every send succeed again.
  void failSendsTo(std::set<std::string> managers) {
    std::lock_guard lock(sentMutex);
    failingManagers = std::move(managers);
  }

  std::mutex sentMutex;
  // Commands the hook accepted, in the order they were sent.
  std::vector<GroupApplyCommand> sent;
  std::set<std::string> failingManagers;
};

TEST_F(Joining, ASearchRefusesAJoinedGroupAndOpensAnotherOne) {
  showNavigation();
  auto search = std::make_shared<ZQVAddGroupViewController>();
  push(search);
  // A null reply means that none is scripted, as for the empty number, where no request may go
  // out. For 3002 the request is still made, and the refusal comes although the service found the
  // group. An empty list and an entry that is not an object both open nothing. Of two groups, 3004
  // and 3003, the last is taken.
  struct Case {
    std::string number;
    Json reply;
    bool opens;
    std::string notice;
  } cases[] = {
      {"", Json(), false, "请输入群编号"},
      {"3002", {{"result", "1"}, {"data", Json::array({{{"groupId", "3002"}, {"groupName", "王家群"}}})}}, false, "你已经加入了该群"},
      {"3003", {{"result", "1"}, {"data", Json::array()}}, false, ""},
      {"3003", {{"result", "1"}, {"data", Json::array({"x"})}}, false, ""},
      {"3003",
       {{"result", "1"},
        {"data", Json::array({{{"groupId", "3004"}}, {{"groupId", "3003"}, {"groupName", "足球群"}, {"managers", {"20009"}}}})}},
       true, ""},
  };
  for (const auto& c : cases) {
    service.clearLog();
    if (!c.reply.is_null()) service.reply("/05/19", c.reply);
    search->classCodeField()->setText(c.number);
    search->searchClick();
    settle(1);
    // The log was cleared for this case, so the count covers this search alone.
    EXPECT_EQ(service.requestsTo("/05/19").size(), c.number.empty() ? 0u : 1u) << c.number;
    auto found = std::dynamic_pointer_cast<ZQVSearchGroupInfoViewController>(top());
    EXPECT_EQ(found != nullptr, c.opens) << c.number << " " << c.reply;
    if (found) {
      EXPECT_EQ(found->group()->groupId, "3003") << "the last group of the reply";
    }
    if (!c.notice.empty()) {
      EXPECT_TRUE(shows(c.notice)) << c.notice;
    }
    // Returns to the same search screen whether or not a result opened, then waits for the notice
    // to go before the next number is typed.
    navigation->popToViewController(search, false);
    settle(4);
  }
}

TEST_F(Joining, AnApplicationGoesToEachManagerOnce) {
  // The group list is the root here, so the return to it after a successful application can be
  // checked.
  auto list = std::make_shared<ZQVGroupListViewController>();
  showNavigation(list);
  auto group = ZQVChatGroupModel::initNSDictionary(
      {{"groupId", "3003"}, {"groupName", "足球群"}, {"groupType", "9"}, {"managers", {"20009", "20010", "20011"}}});
  auto info = std::make_shared<ZQVSearchGroupInfoViewController>();
  info->setGroup(group);
  push(info);
  screenshot("group-join");
  // The limit counts characters, not bytes, and includes 30: 31 are refused here and 30 pass
  // below.
  info->verifyField()->setText(repeatText("字", 31));
  info->submitClick();
  settle(2);
  EXPECT_TRUE(commands().empty()) << "31 units are refused";
  EXPECT_TRUE(shows("验证信息不能超出30个字符"));
  // Lets the refusal's notice go before the second attempt.
  settle(4);

  info->verifyField()->setText(repeatText("字", 30));
  // Submitted twice without a pause: three managers must give three commands, not six.
  info->submitClick();
  info->submitClick();
  settle(2);
  auto sentCommands = commands();
  ASSERT_EQ(sentCommands.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    // One command for each manager, in the order of the group's manager list.
    EXPECT_EQ(sentCommands[i].chatter, group->managers[i]);
    EXPECT_EQ(sentCommands[i].action, 10);
    EXPECT_EQ(sentCommands[i].fromUserID, "20001");
    EXPECT_EQ(sentCommands[i].reason, repeatText("字", 30));
  }
  EXPECT_TRUE(shows("申请已发送"));
  settle(3);
  EXPECT_EQ(top(), list) << "back to the group list";
}

TEST_F(Joining, AGroupWithoutManagersSendsNothingAndSaysSo) {
  showNavigation();
  auto info = std::make_shared<ZQVSearchGroupInfoViewController>();
  // The group has no managers entry, so there is nobody to send to. The screen must not stay in
  // its applying state, and it remains on top.
  info->setGroup(ZQVChatGroupModel::initNSDictionary({{"groupId", "3005"}, {"groupName", "空群"}, {"groupType", "9"}}));
  push(info);
  info->submitClick();
  settle(3);
  EXPECT_TRUE(commands().empty());
  EXPECT_FALSE(info->applying());
  EXPECT_EQ(top(), info);
}

// A parent without children cannot apply to a class group: the hint says so and nothing is sent.
// A parent with children, a teacher, or an ordinary group: the application goes.
TEST_F(Joining, AParentWithoutChildrenCannotApplyToAClassGroup) {
  // The refusal needs all three conditions together: user type G, group type 1 and no children.
  // Each other row changes one of them, and then the application goes out.
  struct Case {
    const char* who;
    std::string userType, groupType;
    bool children, sent;
  } const cases[] = {
      {"parent without children, class group", "G", "1", false, false},
      {"parent without children, ordinary group", "G", "9", false, true},
      {"parent with children, class group", "G", "1", true, true},
      {"teacher without children, class group", "T", "1", false, true},
  };
  auto list = std::make_shared<ZQVGroupListViewController>();
  showNavigation(list);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.who);
    {
      // The inner braces release the mutex before the submit below. The hook locks the same mutex,
      // which is not recursive, so holding it any longer could block the send.
      std::lock_guard lock(sentMutex);
      sent.clear();
    }
    Json user = parent();
    user["userType"] = c.userType;
    // Applies to the teacher row as well, which shows that the empty list of children matters only
    // for type G.
    if (!c.children) user["genearChilds"] = Json::array();
    signIn(user);
    auto info = std::make_shared<ZQVSearchGroupInfoViewController>();
    info->setGroup(ZQVChatGroupModel::initNSDictionary(
        {{"groupId", "3006"}, {"groupName", "一年级二班"}, {"groupType", c.groupType}, {"managers", {"20009"}}}));
    push(info);
    info->verifyField()->setText("我是王小明的妈妈");
    info->submitClick();
    settle(2);
    EXPECT_EQ(commands().size(), c.sent ? 1u : 0u);
    // The hint and the success text exclude each other, so each row checks that one is shown and
    // the other is not.
    EXPECT_EQ(shows("你还没有绑定孩子哟"), !c.sent);
    EXPECT_EQ(shows("申请已发送"), c.sent);
    EXPECT_FALSE(info->applying());
    if (!c.sent) {
      EXPECT_EQ(top(), info) << "the screen stays";
      EXPECT_FALSE(shows("发送加群申请...")) << "the wait is over";
    }
    // Waits for the texts to go and returns to the list, since a refused case still has its own
    // screen on top.
    settle(4);
    navigation->popToViewController(list, false);
    env.runUntilIdle();
  }
}

// The send to the first manager fails: "申请加群失败", the screen stays with the text as typed, and
// a second submit goes again. Only the first manager's result is looked at.
TEST_F(Joining, AFailedSendToTheFirstManagerKeepsTheScreenAndTheText) {
  // With only 20010 failing, the first manager's send succeeds and the applicant reads 申请已发送. With
  // 20009 failing, the answer is a refusal whatever happens to 20010.
  struct Case {
    const char* what;
    std::set<std::string> failing;
    bool refused;
  } const cases[] = {
      {"the first manager's send fails", {"20009"}, true},
      {"every send fails", {"20009", "20010"}, true},
      {"the second manager's send fails", {"20010"}, false},
  };
  auto list = std::make_shared<ZQVGroupListViewController>();
  showNavigation(list);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Set anew for every case, because the refused ones clear the set before their second submit.
    failSendsTo(c.failing);
    auto info = std::make_shared<ZQVSearchGroupInfoViewController>();
    info->setGroup(ZQVChatGroupModel::initNSDictionary(
        {{"groupId", "3003"}, {"groupName", "足球群"}, {"groupType", "9"}, {"managers", {"20009", "20010"}}}));
    push(info);
    info->verifyField()->setText("我是王芳");
    info->submitClick();
    settle(2);
    EXPECT_EQ(shows("申请加群失败"), c.refused);
    EXPECT_EQ(shows("申请已发送"), !c.refused);
    EXPECT_FALSE(info->applying());
    settle(3);
    if (c.refused) {
      EXPECT_EQ(top(), info) << "the screen stays";
      EXPECT_EQ(info->verifyField()->text(), "我是王芳") << "with the text as typed";
      // Nothing is typed again before the second submit, so it relies on the text the screen kept
      // and on applying having been reset.
      failSendsTo({});
      info->submitClick();
      settle(2);
      EXPECT_TRUE(shows("申请已发送")) << "sent on the second submit";
      settle(3);
    }
    // Both paths end here: an accepted application returns by itself, and a refused one does so
    // after its second submit.
    EXPECT_EQ(top(), list);
    navigation->popToViewController(list, false);
    env.runUntilIdle();
  }
}

TEST_F(Joining, ApplicationRowsShowWhatHappened) {
  // Four applicants with four different actions, so each row shows one outcome. The one from 20001
  // is the signed-in user's own application to another group.
  ZQVChatAddGroupDB::insertOrUpdateRecords({application("20011", "3002", "10")});
  ZQVChatAddGroupDB::insertOrUpdateRecords({application("20012", "3002", "11")});
  ZQVChatAddGroupDB::insertOrUpdateRecords({application("20001", "3003", "12")});
  ZQVChatAddGroupDB::insertOrUpdateRecords({application("20013", "3002", "13")});
  showNavigation();
  auto screen = std::make_shared<ZQVApplyGroupViewController>();
  push(screen);
  settle(1);
  ASSERT_EQ(screen->dataSource().size(), 4u);
  // Keyed by applicant, so the checks do not depend on the order in which the screen sorts its
  // rows.
  std::map<std::string, std::pair<bool, std::string>> seen;  // applicant → (button, result)
  for (int i = 0; i < 4; ++i) {
    auto cell = std::dynamic_pointer_cast<ZQVAddGroupCell>(screen->tableview()->cellForRowAtIndexPath({0, i}));
    ASSERT_TRUE(cell);
    // A hidden result label counts as empty text, so text left over in a hidden label does not
    // matter.
    seen[cell->currentRecord()->userID] = {!cell->agreeBtn()->isHidden(),
                                           cell->resultLabel()->isHidden() ? "" : cell->resultLabel()->text()};
  }
  // Only action 10 offers the button. 11 shows the result text, while 12 and 13 show neither.
  EXPECT_EQ(seen["20011"], std::make_pair(true, std::string()));
  EXPECT_EQ(seen["20012"], std::make_pair(false, std::string("已同意")));
  EXPECT_EQ(seen["20001"], std::make_pair(false, std::string()));
  EXPECT_EQ(seen["20013"], std::make_pair(false, std::string())) << "an unknown action shows no button";
  screenshot("group-applications");
}

TEST_F(Joining, AManagerAgreesAndTheApplicantIsTold) {
  service.reply("/001/03/11", {{"result", "1"}, {"msg", ""}, {"data", {{"groupId", "3002"}}}});
  ZQVChatAddGroupDB::insertOrUpdateRecords({application("20011", "3002", "10")});
  showNavigation();
  auto screen = std::make_shared<ZQVApplyGroupViewController>();
  push(screen);
  settle(1);
  // Opens the detail through the row, so the record reaches it the way it does for a user.
  screen->tableViewDidSelectRowAtIndexPath(*screen->tableview(), {0, 0});
  settle(1);
  auto detail = std::dynamic_pointer_cast<ZQVApplyGroupDetailViewController>(top());
  ASSERT_TRUE(detail);
  EXPECT_TRUE(shows("我是陈红"));
  screenshot("group-application-detail");
  // Two taps with nothing drained by the test in between; the second must not cause another
  // request.
  env.tap(*detail->agreeBtn());
  env.tap(*detail->agreeBtn());
  settle(1);
  ASSERT_EQ(service.requestsTo("/001/03/11").size(), 1u) << "one answer however often tapped";
  // userId is the applicant, not the manager who answers, and groupNickName is the applicant's
  // name from the record.
  EXPECT_EQ(service.requestsTo("/001/03/11")[0].params,
            (Json{{"userId", "20011"}, {"groupId", "3002"}, {"groupNickName", "陈红"}, {"status", "1"}}));
  auto sentCommands = commands();
  // The applicant is told with one command, action 11, where the application itself had carried
  // 10.
  ASSERT_EQ(sentCommands.size(), 1u);
  EXPECT_EQ(sentCommands[0].chatter, "20011");
  EXPECT_EQ(sentCommands[0].action, 11);
  EXPECT_TRUE(shows("已处理"));
  settle(3);
  EXPECT_EQ(top(), screen);
  auto records = ZQVChatAddGroupDB::loadAllRecord();
  // The answer rewrites the stored record instead of adding one: still a single record, its action
  // changed from 10 to 11.
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]->actionID, "11");
}

// An answer from the row or from the detail is told by the app-wide notice as it comes, and so is
// an applicant's card that cannot be fetched.
TEST_F(Joining, AnswersAndAMissingCardAreToldByTheAppWideNotice) {
  service.reply("/001/03/11", {{"result", "1"}, {"msg", ""}, {"data", {{"groupId", "3002"}}}});
  // Makes the fetch of the applicant's card fail, while answers to applications still succeed.
  service.reply("/04/1", fake::Reply::withStatus(500));
  showNavigation();
  auto list = std::make_shared<ZQVApplyGroupViewController>();
  push(list);
  // The row of an application of `applicant`, waiting for an answer.
  auto rowOf = [&](const std::string& applicant) {
    // Stores the application while the list is already open and gives the list a second to take it
    // up. The row is then looked up by applicant, since its position is not fixed, and -1 means it
    // never appeared.
    ZQVChatAddGroupDB::insertOrUpdateRecords({application(applicant, "3002", "10")});
    settle(1);
    const auto& shown = list->dataSource();
    for (std::size_t i = 0; i < shown.size(); ++i)
      if (shown[i]->userID == applicant) return int(i);
    return -1;
  };

  const int first = rowOf("20011");
  auto row = std::dynamic_pointer_cast<ZQVAddGroupCell>(list->tableview()->cellForRowAtIndexPath({0, first}));
  ASSERT_TRUE(row);
  env.tap(*row->agreeBtn());
  env.runUntilIdle();
  // Compares the whole list of notices, so exactly one may be showing. This is why four seconds
  // pass before each next step.
  EXPECT_EQ(notices(), std::vector<std::string>{"已处理"}) << "from the row";
  settle(4);

  list->tableViewDidSelectRowAtIndexPath(*list->tableview(), {0, rowOf("20012")});
  settle(1);
  auto detail = std::dynamic_pointer_cast<ZQVApplyGroupDetailViewController>(top());
  ASSERT_TRUE(detail);
  env.tap(*detail->userBtn());
  env.runUntilIdle();
  EXPECT_EQ(notices(), std::vector<std::string>{"网络异常稍后重试"}) << "no card";
  // A failed fetch leaves the detail on top, so the application can still be answered from it.
  EXPECT_EQ(top(), detail);
  settle(4);
  env.tap(*detail->agreeBtn());
  env.runUntilIdle();
  EXPECT_EQ(notices(), std::vector<std::string>{"已处理"}) << "from the detail";
  // The log is not cleared in this test, so two is the total: one answer from the row and one from
  // the detail.
  EXPECT_EQ(service.requestsTo("/001/03/11").size(), 2u);
  settle(3);
  EXPECT_EQ(top(), list) << "back 2 s later";
}

TEST_F(Joining, AnAnswerForAGroupTheUserDoesNotManageIsRefused) {
  // Only 20009 manages this group and it is not marked as owned, so the signed-in user 20001 has
  // no right to answer.
  ZQVChatGroupListDB::insertOrUpdateGroups({ZQVChatGroupModel::initNSDictionary(
      {{"groupId", "3001"}, {"imGroupId", "90001"}, {"groupName", "一年级一班"}, {"groupType", "1"}, {"managers", {"20009"}}})});
  service.reply("/001/03/11", {{"result", "1"}, {"msg", ""}});
  auto record = application("20011", "3001", "10");
  ZQVChatAddGroupDB::insertOrUpdateRecords({record});
  showNavigation();
  auto detail = std::make_shared<ZQVApplyGroupDetailViewController>();
  // Uses the record as the table returns it, not the object that was stored.
  detail->setGroupRecord(ZQVChatAddGroupDB::loadAllRecord().front());
  push(detail);
  env.tap(*detail->agreeBtn());
  settle(2);
  // A successful reply is scripted, so the empty log shows that the refusal comes before any
  // request is made.
  EXPECT_TRUE(service.requestsTo("/001/03/11").empty());
  EXPECT_TRUE(commands().empty());
  EXPECT_EQ(top(), detail);
}

// The service accepted, but the command to the applicant could not go out: both screens show the
// kit's own text, and the record stays an application.
TEST_F(Joining, ACommandThatCannotBeSentAfterTheAcceptanceShowsTheKitsText) {
  // Removes the fixture's recording hook, so that the command takes the way through the chat kit
  // set up below.
  setGroupsHooks({});
  ChatKitOnHub kit({"20001", "20011"});
  kit.login("20001");
  env.runUntilIdle();
  // Set after the login, so that the kit is signed in and only the sending fails.
  kit.hub->setSendPolicy(kits::ChatHub::SendPolicy::Fail);
  service.reply("/001/03/11", {{"result", "1"}, {"msg", ""}, {"data", {{"groupId", "3002"}}}});
  ZQVChatAddGroupDB::insertOrUpdateRecords({application("20011", "3002", "10")});
  showNavigation();
  auto list = std::make_shared<ZQVApplyGroupViewController>();
  push(list);
  settle(1);
  // The failed send leaves the record at action 10, which is why the second pass can answer the
  // same application again, this time from the detail.
  for (const bool fromDetail : {false, true}) {
    service.clearLog();
    if (fromDetail) {
      list->tableViewDidSelectRowAtIndexPath(*list->tableview(), {0, 0});
      settle(1);
      auto detail = std::dynamic_pointer_cast<ZQVApplyGroupDetailViewController>(top());
      ASSERT_TRUE(detail);
      env.tap(*detail->agreeBtn());
    } else {
      auto row = std::dynamic_pointer_cast<ZQVAddGroupCell>(list->tableview()->cellForRowAtIndexPath({0, 0}));
      ASSERT_TRUE(row);
      env.tap(*row->agreeBtn());
    }
    settle(1);
    EXPECT_EQ(service.requestsTo("/001/03/11").size(), 1u) << fromDetail;
    EXPECT_TRUE(shows("消息发送失败")) << fromDetail;
    // The request succeeded, so the network text would name the wrong cause.
    EXPECT_FALSE(shows("网络异常稍后重试")) << fromDetail;
    auto records = ZQVChatAddGroupDB::loadAllRecord();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->actionID, "10") << "still an application";
    // Waits for the text to go, so the second pass has to show its own.
    settle(4);
  }
}
