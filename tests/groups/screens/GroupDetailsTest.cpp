/*
 * Checks the group details screen and the screens reached from it: renaming, the member list,
 * quitting, nickname, clearing history and do-not-disturb. open() stores a group, prepares
 * matching service replies and puts the details above a group list, and the tests then act on the
 * screen and look at the requests, the tables and the stack. The group has two ids that must not
 * be mixed up: the service and the tables use 3002, the messaging kit uses 90002. The last part
 * covers timing, with a database that is locked during a read and an answer that arrives after
 * another parent has signed in.
 */
#include <functional>
#include <memory>
#include <string>

#include "GroupScreensFixture.h"
#include "support/core/BeforeTheReply.h"
#include "support/sql/FileLocks.h"
#include "groups/ZQVChatGroupListDB.h"
#include "kits/ChatClient.h"
#include "kits/ChatHub.h"
#include "kits/LocalChatClient.h"
#include "groups/ZQVChatGroupMemberDB.h"
#include "groups/ZQVChatGroupMembersModel.h"
#include "groups/ZQVChatGroupModel.h"
#include "groups/screens/ChatGroupDetailCell.h"
#include "groups/screens/ZQVChatGroupCardViewController.h"
#include "groups/screens/ZQVChatGroupDetailViewController.h"
#include "groups/screens/ZQVGroupListViewController.h"
#include "groups/screens/ZQVGroupMembersListVIewController.h"
#include "groups/screens/ZQVModifyGroupNameViewController.h"
#include "sys/NotificationCenter.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"

using sys::Json;

namespace {

// One group as the service sends it, with numbers and flags as text. owner sets isMaster, while
// managers lists user ids, so being the owner and being a manager can be varied apart.
Json groupJson(bool owner, const Json& managers) {
  return {{"groupId", "3002"}, {"imGroupId", "90002"}, {"groupName", "王家群"}, {"groupType", "9"},
          {"userCount", "3"},  {"isMaster", owner ? "1" : "0"}, {"managers", managers}, {"groupNickName", "王芳"}};
}

// The signed-in parent's own row in group 3002, with the same nickname as in groupJson(), so the
// stored group and the stored member agree.
std::shared_ptr<ZQVChatGroupMember> ownMember(bool manager) {
  auto m = std::make_shared<ZQVChatGroupMember>();
  m->userId = "20001";
  m->groupId = "3002";
  m->groupNickName = "王芳";
  m->isManager = manager;
  return m;
}

}  // namespace

class GroupDetails : public GroupScreensFixture {
 protected:
  // The same group goes into the tables and into the replies for /05/1 and /05/14, so a refresh
  // from the service changes nothing a test relies on. Without the manager flag, 20009 is listed
  // as the manager instead of 20001. The group list lies at the bottom of the stack, as the place
  // to return to after quitting. Handlers for other paths can be set before or after this call.
  std::shared_ptr<ZQVChatGroupDetailViewController> open(bool owner, bool manager) {
    ZQVChatGroupListDB::deleteAllGroups();
    ZQVChatGroupListDB::insertOrUpdateGroups(
        {ZQVChatGroupModel::initNSDictionary(groupJson(owner, manager ? Json{"20001"} : Json{"20009"}))});
    ZQVChatGroupMemberDB::insertOrUpdateGroupMembers({ownMember(manager)}, "3002");
    service.reply("/05/1", {{"result", "1"}, {"msg", ""}, {"data", Json::array({groupJson(owner, manager ? Json{"20001"} : Json{"20009"})})}});
    service.reply("/05/14", {{"result", "1"}, {"msg", ""}, {"data", {{"userId", "20001"}, {"groupNickName", "王芳"}, {"isManager", manager ? "1" : "0"}}}});
    list = std::make_shared<ZQVGroupListViewController>();
    showNavigation(list);
    // Opened by the messaging id; the screen finds the group with service id 3002 from it.
    auto details = ZQVChatGroupDetailViewController::initWithIMGroupID("90002");
    push(details);
    env.advance(1);
    env.runUntilIdle();
    return details;
  }
  // Null when the table has no such cell or the cell is of another type, so callers use it only
  // for rows that are known to exist.
  std::shared_ptr<ChatGroupDetailCell> row(ZQVChatGroupDetailViewController& details, int section, int index) {
    return std::dynamic_pointer_cast<ChatGroupDetailCell>(details.tableview()->cellForRowAtIndexPath({section, index}));
  }
  // Replaced by each open(), so it is the list below the details opened last.
  std::shared_ptr<ZQVGroupListViewController> list;
};

TEST_F(GroupDetails, RowsShowTheGroupAndTheFooterFitsTheUser) {
  struct Case {
    bool owner;
    std::string button;
  } cases[] = {{true, "解散该群"}, {false, "退出该群"}};
  // The owner is also made a manager here, and the other user is neither. The footer offers
  // dissolving to the first and leaving to the second.
  for (const auto& c : cases) {
    auto details = open(c.owner, c.owner);
    ASSERT_TRUE(details->zqvGroup());
    EXPECT_TRUE(shows("群资料"));
    EXPECT_TRUE(shows(c.button)) << c.button;
    EXPECT_EQ(row(*details, 0, 0)->detailLabel()->text(), "王家群");
    EXPECT_EQ(row(*details, 0, 1)->detailLabel()->text(), "3002");
    EXPECT_EQ(row(*details, 0, 3)->detailLabel()->text(), "3 人");
    // No avatars are set, so the count of "3" alone yields the three circles.
    EXPECT_EQ(row(*details, 0, 3)->headsView()->subviews().size(), 3u) << "three placeholder circles";
    auto button = c.owner ? details->dissolveButton() : details->exitButton();
    ASSERT_TRUE(button);
    auto image = c.owner ? screenshot("group-details") : env.snapshot();
    const ui::Point centre = test::UiEnvironment::centerInWindow(*button);
    // Sampled 120 to the left of the centre, to meet the button's background and not its title.
    EXPECT_TRUE(test::near(test::UiEnvironment::colorAt(image, {centre.x - 120, centre.y}), ui::Color::rgb256(141, 201, 55)))
        << "the green footer button";
  }
}

TEST_F(GroupDetails, StripHeadsFollowAvatarsAndCount) {
  // Avatars decide when there are any, up to six heads: eight avatars give 6, and one avatar gives
  // 1 even with a count of "0". Without avatars the count decides, so "3" gives 3 and a count that
  // is no number gives 0.
  struct Case {
    std::vector<std::string> avatars;
    std::string count;
    std::size_t heads;
  } cases[] = {{{}, "3", 3}, {{"a", "b", "c", "d", "e", "f", "g", "h"}, "8", 6}, {{}, "abc", 0}, {{"a"}, "0", 1}};
  for (const auto& c : cases) {
    ZQVChatGroupModel group;
    group.avatars = c.avatars;
    group.userCount = c.count;
    EXPECT_EQ(ChatGroupDetailCell::stripHeads(group).size(), c.heads) << c.count;
  }
}

TEST_F(GroupDetails, QuittingRemovesTheGroupAndReturnsToTheList) {
  struct Case {
    bool owner;
    std::string title, wait;
  } cases[] = {{true, "解散该群", "解散"}, {false, "退出该群", "退出"}};
  for (const auto& c : cases) {
    // Both rounds use the same path, so without this the second would find two requests where
    // exactly one is expected.
    service.clearLog();
    service.reply("/05/12", {{"result", "1"}, {"msg", ""}});
    auto details = open(c.owner, c.owner);
    env.tap(*env.findByText(c.title));
    env.runUntilIdle();
    auto alerts = ui::AlertView::visibleAlerts();
    ASSERT_FALSE(alerts.empty());
    EXPECT_EQ(alerts.back()->title(), c.title);
    // For the owner this is the title 解散该群, the warning, and on the second line 确定解散吗？; the other
    // user gets 退出 in both places.
    EXPECT_EQ(alerts.back()->message(), c.title + "将失去与大家的联系\n确定" + c.wait + "吗？");
    env.tap(*env.findByText("确定"));
    env.advance(1);
    env.runUntilIdle();
    ASSERT_EQ(service.requestsTo("/05/12").size(), 1u);
    // Dissolving and leaving send the same request, with the service's group id and not the
    // messaging id.
    EXPECT_EQ(service.requestsTo("/05/12")[0].params, (Json{{"userId", "20001"}, {"groupId", "3002"}}));
    EXPECT_FALSE(ZQVChatGroupListDB::loadGroupWithGroupID("3002"));
    EXPECT_EQ(top(), list);
  }
}

// A result of "0" must leave both the stored group and the screen as they were. The notice is the
// app's own text, not the msg from the service.
TEST_F(GroupDetails, AFailedQuitSaysSoAndStays) {
  service.reply("/05/12", {{"result", "0"}, {"msg", "不能退出"}});
  auto details = open(false, false);
  env.tap(*env.findByText("退出该群"));
  env.runUntilIdle();
  env.tap(*env.findByText("确定"));
  env.advance(1);
  env.runUntilIdle();
  EXPECT_TRUE(shows("退出群组失败"));
  EXPECT_EQ(top(), details);
  EXPECT_TRUE(ZQVChatGroupListDB::loadGroupWithGroupID("3002"));
}

TEST_F(GroupDetails, RenameOpensOnlyForAManagerAndMembersOpenTheList) {
  // owner stays false in both rounds, so only the manager flag can make the difference.
  for (bool manager : {false, true}) {
    auto details = open(false, manager);
    details->tableViewDidSelectRowAtIndexPath(*details->tableview(), {0, 0});
    env.runUntilIdle();
    EXPECT_EQ(std::dynamic_pointer_cast<ZQVModifyGroupNameViewController>(top()) != nullptr, manager) << manager;
    // Works for both outcomes: it removes the rename screen if one was opened and otherwise leaves
    // the details on top.
    navigation->popToViewController(details, false);
    env.runUntilIdle();
  }
  auto details = open(false, false);
  // The reply carries no members at all, and the list still has to open.
  service.reply("/05/13", {{"result", "1"}, {"msg", ""}, {"data", nullptr}});
  details->tableViewDidSelectRowAtIndexPath(*details->tableview(), {0, 3});
  env.runUntilIdle();
  EXPECT_TRUE(std::dynamic_pointer_cast<ZQVGroupMembersListVIewController>(top()));
}

// 群名称 saved while another connection has the chat file whole just as the groups are read back
// after the new name was written: that read fails, and is not taken for "no groups", which would
// empty the group list. The list keeps the group, with its new name.
TEST_F(GroupDetails, ARenameWhoseGroupsCannotBeReadBackKeepsTheGroupList) {
  service.reply("/05/16", {{"result", "1"}, {"msg", ""}});
  auto details = open(false, true);
  details->tableViewDidSelectRowAtIndexPath(*details->tableview(), {0, 0});
  env.runUntilIdle();
  auto editor = std::dynamic_pointer_cast<ZQVModifyGroupNameViewController>(top());
  ASSERT_TRUE(editor);
  editor->nameField()->setText("王家亲友");
  {
    LockWaitWatch watch(/*hurried=*/true);
    bool written = false;
    // Called with the text of the statements as they run. The first UPDATE of the group table arms
    // it, and only then does the full read match, so reads made before the new name is written go
    // through.
    HoldsTheFileDuring holder([&written](const std::string& sql) {
      const std::string table = "\"tbl_groupList\"";
      if (sql.rfind("UPDATE " + table, 0) == 0) written = true;
      return written && sql == "SELECT * FROM " + table + " ORDER BY id";
    });
    editor->rightItemAction();
    env.advance(1);
    env.runUntilIdle();
    ASSERT_EQ(service.requestsTo("/05/16").size(), 1u);
    // The read is recognised by its exact text. If that text ever changes, nothing is held and
    // this check fails, so the test cannot pass without having met the lock.
    EXPECT_GE(holder.holds(), 1) << "the groups were read back while the file was held";
  }
  EXPECT_EQ(top(), details);
  // The holder went out of scope with the block above, so this read is no longer blocked and shows
  // what is really stored.
  const auto groups = ZQVChatGroupListDB::loadAllGroups();
  ASSERT_EQ(groups.size(), 1u) << "the group list survives";
  EXPECT_EQ(groups[0]->groupName, "王家亲友");
  // The list on screen is checked as well as the table, since it could have been emptied by the
  // failed read.
  navigation->popToViewController(list, false);
  env.runUntilIdle();
  ASSERT_EQ(list->dataSource().size(), 1u);
  EXPECT_EQ(list->dataSource()[0]->groupName, "王家亲友");
}

TEST_F(GroupDetails, TheNicknameIsSentOnlyWhenChangedWithTheSignedInId) {
  service.reply("/05/15", {{"result", "1"}, {"msg", ""}});
  auto details = open(false, false);
  ASSERT_TRUE(details->nickNameField());
  // The field still holds the stored nickname, so nothing may be sent.
  details->modifNickName();
  env.runUntilIdle();
  EXPECT_TRUE(service.requestsTo("/05/15").empty()) << "unchanged";
  // An empty text differs from the stored nickname and counts as a change.
  details->nickNameField()->setText("");
  details->modifNickName();
  env.advance(1);
  env.runUntilIdle();
  ASSERT_EQ(service.requestsTo("/05/15").size(), 1u) << "an empty nickname is sent too";
  EXPECT_EQ(service.requestsTo("/05/15")[0].params, (Json{{"userId", "20001"}, {"groupId", "3002"}, {"groupNickName", ""}}));
}

TEST_F(GroupDetails, ClearingHistoryAsksTheChatToEmptyItsConversation) {
  auto details = open(false, false);
  std::string cleared;
  // The details screen does not empty the conversation itself; it posts this notification for the
  // chat to act on. The key is named groupId, but the value expected is the messaging id 90002.
  auto token = sys::NotificationCenter::defaultCenter().addObserverForName(
      "RemoveAllMessages", nullptr, [&](const sys::Notification& n) { cleared = n.userInfo().value("groupId", ""); });
  details->tableViewDidSelectRowAtIndexPath(*details->tableview(), {1, 1});
  env.advance(ui::ViewController::kTransitionDuration);  // the alert has come in
  ASSERT_TRUE(shows("删除此聊天记录"));
  env.tap(*env.findByText("确定"));
  env.runUntilIdle();
  EXPECT_EQ(cleared, "90002");
}

TEST_F(GroupDetails, DoNotDisturbSetsTheGroupsPushOptionOnTheKit) {
  auto hub = kits::ChatHub::create();
  hub->registerAccount("20001", "pw");
  auto chat = kits::LocalChatClient::create(hub);
  chat->registerSDKWithAppKey("vavo#parents", "", Json::object());
  // Must be in place before the switch is used, because the screen reaches the kit through the
  // shared instance.
  kits::ChatClient::setSharedInstance(chat);
  auto details = open(false, false);
  // Not signed in to the messaging service: the kit refuses.
  details->pushSwitchChanged(true);
  env.runUntilIdle();
  EXPECT_TRUE(shows("设置失败"));
  // Lets the failure notice go away before the second try.
  env.advance(4);
  env.runUntilIdle();
  chat->asyncLogin("20001", "pw", {});
  env.runUntilIdle();
  details->pushSwitchChanged(true);
  env.runUntilIdle();
  EXPECT_TRUE(shows("设置成功"));
  // The kit knows the group by its messaging id, so 90002 is listed and not 3002.
  EXPECT_EQ(chat->ignoredGroupIds(), (std::vector<std::string>{"90002"}));
  // Checked without running the loop, so the group has to be off the kit's list by the time the
  // call returns.
  details->pushSwitchChanged(false);
  EXPECT_TRUE(chat->ignoredGroupIds().empty());
  kits::ChatClient::setSharedInstance(nullptr);
}

// The parent goes back while a change is on its way, signs out, and another parent of the group
// signs in on the phone before the answer comes: the answer stores nothing into the second
// parent's tables, which hold the group as they did.
TEST_F(GroupDetails, AnAnswerAfterAnotherParentSignedInLeavesThatParentsTablesAlone) {
  // Copied from the parent's own row to keep group 3002, then given another id and nickname. This
  // is the member whom the third road removes.
  auto classmate = std::make_shared<ZQVChatGroupMember>(*ownMember(false));
  classmate->userId = "20011";
  classmate->groupNickName = "陈红";
  // Fills the tables of whoever is signed in at the call. The rows use the same group and member
  // ids as the first parent's, so a late write would hit them.
  auto storeTheGroup = [&] {
    ZQVChatGroupListDB::deleteAllGroups();
    ZQVChatGroupListDB::insertOrUpdateGroups({ZQVChatGroupModel::initNSDictionary(groupJson(false, Json{"20001"}))});
    ZQVChatGroupMemberDB::insertOrUpdateGroupMembers({ownMember(true), classmate}, "3002");
  };
  // One change that waits for an answer: a label for failure messages, the service path to
  // intercept, and the steps that send the request. start must return before the answer is
  // handled, so the final tap is not followed by running the loop.
  const struct {
    const char* road;
    std::string path;
    std::function<void(ZQVChatGroupDetailViewController&)> start;
  } roads[] = {
      {"群名称", "/05/16",
       [&](ZQVChatGroupDetailViewController& details) {
         auto editor = std::make_shared<ZQVModifyGroupNameViewController>();
         editor->setZqvGroup(details.zqvGroup());
         push(editor);
         editor->nameField()->setText("小芳妈妈");
         editor->rightItemAction();
         // Shows that the request is still on its way when start returns.
         EXPECT_TRUE(editor->saving());
       }},
      {"退出该群", "/05/12",
       [&](ZQVChatGroupDetailViewController&) {
         env.tap(*env.findByText("退出该群"));
         env.runUntilIdle();
         env.tap(*env.findByText("确定"));
       }},
      {"移出群组 on a member's card", "/05/18",
       [&](ZQVChatGroupDetailViewController&) {
         // Loaded from the table, so the classmate must have been stored for the first parent
         // beforehand.
         auto card = ZQVChatGroupCardViewController::initWithZQVGroupMember(
             ZQVChatGroupMemberDB::loadGroupMemberWithMemberUserID("20011", "3002"));
         push(card);
         card->rightItemAction();
         ASSERT_TRUE(card->memberMenu());
         env.tap(*env.findByText("移出群组"));
         env.runUntilIdle();
         env.tap(*env.findByText("确定"));
       }},
  };
  for (const auto& road : roads) {
    SCOPED_TRACE(road.road);
    // The second parent signs in first only to have tables filled, then the first parent takes
    // over and opens the screen. Both accounts now hold group 3002.
    signIn(parent("20002"));
    storeTheGroup();
    signIn(parent());
    auto details = open(false, true);
    // open() stores only the parent's own row, and the member card needs the classmate too.
    ZQVChatGroupMemberDB::insertOrUpdateGroupMembers({classmate}, "3002");
    // The service answers once the parent is back at the list, signed out, and the other parent
    // signed in.
    bool changed = false;
    // Runs while the request is waiting. The step leaves the screen, signs out and signs the other
    // parent in, and only then is the reply sent. It reports success, so the app would go on to
    // store the change if it did not notice the new account.
    service.handle(road.path, [&](const fake::Request&) {
      EXPECT_TRUE(test::onTheMainLoopBeforeTheReply([&] {
        navigation->popToViewController(list, false);
        ZQVUserInformation::synchronousInfo()->setLoginUserInfo(nullptr);
        signIn(parent("20002"));
        changed = true;
      })) << "the step ran on the main loop before the reply";
      return fake::Reply::json({{"result", "1"}, {"msg", ""}});
    });
    road.start(*details);
    // Drops the test's own hold on the screen, so after the pop it lives only as long as the app
    // itself keeps it.
    details.reset();
    env.advance(1);
    env.runUntilIdle();
    // Guards the checks below: had the switch of accounts not happened, the untouched tables would
    // prove nothing.
    ASSERT_TRUE(changed);
    EXPECT_EQ(service.requestsTo(road.path).size(), 1u);
    // The request was sent for the first parent, although the second is signed in by now.
    EXPECT_EQ(service.requestsTo(road.path).at(0).params.value("userId", ""), "20001");

    // From here on the reads go to the second parent's tables. The old group name guards against
    // the rename, the group's presence against the quit, and the classmate's row against the
    // removal.
    auto group = ZQVChatGroupListDB::loadGroupWithGroupID("3002");
    ASSERT_TRUE(group) << "the second parent's group is still listed";
    EXPECT_EQ(group->groupName, "王家群");
    auto own = ZQVChatGroupMemberDB::loadGroupMemberWithMemberUserID("20001", "3002");
    ASSERT_TRUE(own);
    EXPECT_EQ(own->groupNickName, "王芳");
    EXPECT_TRUE(ZQVChatGroupMemberDB::loadGroupMemberWithMemberUserID("20011", "3002")) << "陈红 is still a member";
    // Alerts and notices left by one road are cleared, so findByText in the next cannot meet an
    // old button.
    for (auto& alert : ui::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
    env.advance(4);
    env.runUntilIdle();
    // The handler refers to this round's changed flag, so it is removed before that variable goes
    // out of scope.
    service.remove(road.path);
    service.clearLog();
  }
}
