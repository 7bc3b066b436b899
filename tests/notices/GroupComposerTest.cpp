/*
 * Tests writing a bulletin to chat groups: the checks on the form, the choice of groups, the
 * commands sent out, the copy the author keeps, and the screen that leads to the composers. The
 * constructor signs in an author, stores three groups with different roles and replaces the
 * sending hook, so a send ends up in a vector and fails for the groups a test names. A test opens
 * a screen, chooses groups, fills the form and publishes, then compares the commands with the kept
 * copy. The second fixture adds a record of analytics events.
 */
#include <gtest/gtest.h>

#include <mutex>

#include "NoticeFixture.h"
#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "classes/ZQVNoticeSendObjectTableViewCell.h"
#include "foundation/FoundationHooks.h"
#include "groups/ZQVChatGroupListDB.h"
#include "groups/ZQVChatGroupMemberDB.h"
#include "groups/ZQVChatGroupMembersModel.h"
#include "groups/ZQVChatGroupModel.h"
#include "notices/NoticesHooks.h"
#include "notices/ZQVGroupNoticeModel.h"
#include "notices/ZQVOperationGroupNotice.h"
#include "notices/screens/ZQVGroupNoticeGroupListViewController.h"
#include "notices/screens/ZQVGroupNoticeObjectTableViewController.h"
#include "notices/screens/ZQVSelectSendNotificationViewController.h"
#include "notices/screens/ZQVSendGroupNoticeViewController.h"
#include "notices/screens/ZQVSendNotificationViewController.h"
#include "sys/Json.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"

using sys::Json;
using GroupComposerScreen = ZQVSendGroupNoticeViewController;

namespace {

// The messaging id is the group id with "im" in front, so 3001 becomes im3001. Checks can then
// tell which of the two ids a value was made from.
std::shared_ptr<ZQVChatGroupModel> chatGroup(const std::string& id, const std::string& name, bool master, bool manager) {
  auto group = std::make_shared<ZQVChatGroupModel>();
  group->groupId = id;
  group->imGroupId = "im" + id;
  group->groupName = name;
  group->isMaster = master;
  group->isManager = manager;
  return group;
}

// One command as the messaging kit was handed it.
struct SentCommand {
  // Holds the arguments in the order in which the hook gets them, since the record is filled by
  // position.
  std::string chatter, title, content, sendName, groupName, noticeid;
};

}  // namespace

// Sets up global state in the constructor and takes it down in the destructor, so each test starts
// with the same author, groups and hook.
class GroupComposer : public NoticeFixture {
 protected:
  GroupComposer() {
    auto author = std::make_shared<ZQVLoginUserInfoModel>();
    author->userId = "20001";
    author->realName = "王芳";
    ZQVUserInformation::synchronousInfo()->setLoginUserInfo(author);
    // One group is owned, one managed and one merely joined. A bulletin may go to the first two,
    // and the third shows that membership is not enough.
    ZQVChatGroupListDB::insertOrUpdateGroups({chatGroup("3001", "一班家长群", true, false),
                                              chatGroup("3002", "足球队", false, true),
                                              chatGroup("3003", "邻居群", false, false)});
    NoticesHooks hooks;
    hooks.sendGroupNotice = [this](const std::string& chatter, const std::string& title, const std::string& content,
                                   const std::string& sendName, const std::string& groupName,
                                   const std::string& noticeid) {
      // The lock keeps the vector whole if sends are made from another thread.
      std::lock_guard<std::mutex> lock(mutex);
      // Recorded before success is decided, so commands also holds the attempts that fail.
      commands.push_back({chatter, title, content, sendName, groupName, noticeid});
      return failing.count(chatter) == 0;
    };
    setNoticesHooks(std::move(hooks));
  }
  ~GroupComposer() override {
    // The hook captures this fixture, so it has to be removed before the fixture is gone. The user
    // information is shared and is reset for the same reason: the next test must not find this
    // author.
    setNoticesHooks({});
    ZQVUserInformation::resetShared();
  }

  // A fresh navigation over a plain root with `Screen` pushed on it.
  template <class Screen>
  std::shared_ptr<Screen> openOver() {
    // The plain root matters for tests of a finished send: with no bulletin list below, the
    // composer returns to this root.
    navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    navigation->navigationBar()->setTranslucent(false);
    env.show(navigation);
    auto screen = std::make_shared<Screen>();
    navigation->pushViewController(screen, false);
    env.runUntilIdle();
    return screen;
  }
  std::shared_ptr<GroupComposerScreen> open() { return openOver<GroupComposerScreen>(); }
  // Returns the text of the first message in text mode, or an empty text if none is up; messages
  // in other modes, such as a progress display, are passed over.
  std::string notice() {
    for (const auto& hud : env.findAllOf<ui::ProgressHUD>()) {
      if (hud->mode() == ui::ProgressHUDMode::Text) return hud->labelText();
    }
    return "";
  }
  static void fill(GroupComposerScreen& composer, const std::string& title, const std::string& text) {
    composer.noftTitleField()->setText(title);
    composer.tv()->setText(text);
    // The change is reported by hand, as typing would do, so that the count of characters left is
    // brought up to date.
    composer.textViewDidChange(*composer.tv());
  }
  // Presses the publish item and then runs the environment until it is idle, moves the clock on
  // and runs it again, so that work started by a timer or a transition is finished too.
  void publish(GroupComposerScreen& composer) {
    composer.rightItemAction();
    env.runUntilIdle();
    env.advance(0.5);
    env.runUntilIdle();
  }
  // Looks the groups up by group id, not by messaging id, and keeps the order given, which is also
  // the order of sending.
  static ZQVChatManager::Groups groups(std::initializer_list<const char*> ids) {
    ZQVChatManager::Groups chosen;
    for (const char* id : ids) chosen.push_back(ZQVChatManager::sharedInstance()->getGroupWithGroupID(id));
    return chosen;
  }
  // The first page of stored bulletins; in these tests it holds nothing but the author's kept
  // copies.
  ZQVOperationGroupNotice::Notices kept() { return ZQVOperationGroupNotice::getReceiveNotificatioDBItem(0); }

  std::mutex mutex;
  std::vector<SentCommand> commands;
  // Messaging ids, such as im3002, for which the hook reports a failure.
  std::set<std::string> failing;
  std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(GroupComposer, WithoutAnOwnedOrManagedGroupThereIsNoForm) {
  // Replaces the groups from the constructor, leaving one that is neither owned nor managed.
  ZQVChatGroupListDB::deleteAllGroups();
  ZQVChatGroupListDB::insertOrUpdateGroups({chatGroup("3003", "邻居群", false, false)});
  auto composer = open();
  EXPECT_TRUE(env.findByText("你当前没有通知对象，不能发通知"));
  EXPECT_FALSE(env.findByText("发布"));
  EXPECT_TRUE(composer->sv()->isHidden());
}

// Each case gets past the checks before it and fails the next one, which fixes the order: group,
// missing title, long title, missing text, long text. The 20 and 140 characters used on the way
// are the longest that pass.
TEST_F(GroupComposer, TheFormIsCheckedInOrderBeforeAnythingIsSent) {
  const std::string twenty(20, 'a');
  const std::string text140(140, 'x');
  const struct {
    const char* name;
    bool chosen;
    std::string title, text;
    const char* shown;
  } cases[] = {
      {"no group", false, "标题", "内容", "请选择群组"},
      {"spaces and tabs only", true, " \t ", "内容", "请输入通知标题"},
      {"title of 21", true, twenty + "b", "内容", "通知标题不能超过20个字符"},
      {"text of spaces", true, twenty, "  ", "请输入通知内容"},
      {"text of 141", true, twenty, text140 + "y", "输入字数超出限制"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto composer = open();
    if (c.chosen) composer->chooseGroupObjects(groups({"3001"}));
    fill(*composer, c.title, c.text);
    publish(*composer);
    EXPECT_EQ(notice(), c.shown);
    EXPECT_TRUE(commands.empty());
    // Gives the message time to go, so the next case does not read an old one.
    env.advance(3.0);
  }
  auto composer = open();
  // The limit is 140: 140 characters leave 0, and 141 are over by 1, shown in red.
  fill(*composer, "", text140);
  EXPECT_EQ(composer->countLabel()->text(), "还可输入0字");
  fill(*composer, "", text140 + "y");
  EXPECT_EQ(composer->countLabel()->text(), "超出1字");
  EXPECT_EQ(composer->countLabel()->textColor(), ui::Color::red());
}

TEST_F(GroupComposer, TwoGroupsGetTwoCommandsAndOneKeptCopy) {
  // Gives the author a name of their own in group 3002. Group 3001 has no such record, so the
  // login name has to be used there.
  ZQVChatGroupMember member;
  member.groupId = "3002";
  member.userId = "20001";
  member.realName = "小明妈妈";
  ZQVChatGroupMemberDB::createTableOrColumnWithGroupMembersWithGroupID("3002");
  ZQVChatGroupMemberDB::insertGroupMember(member);

  auto composer = open();
  composer->chooseGroupObjects(groups({"3001", "3002"}));
  EXPECT_EQ(composer->noftClassLabel()->text(), "一班家长群,足球队");
  // Title and text are both exactly at their limits and must be accepted.
  fill(*composer, std::string(20, 'a'), std::string(140, 'x'));
  publish(*composer);
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(commands[0].chatter, "im3001");
  EXPECT_EQ(commands[1].chatter, "im3002");
  EXPECT_EQ(commands[0].sendName, "王芳");
  EXPECT_EQ(commands[1].sendName, "小明妈妈") << "the member name in that group";
  ASSERT_EQ(commands[0].noticeid.size(), commands[1].noticeid.size());
  // The two ids share everything but the last four characters, which are the group id: the same
  // stem followed by 3001 and by 3002.
  EXPECT_EQ(commands[0].noticeid.substr(0, commands[0].noticeid.size() - 4),
            commands[1].noticeid.substr(0, commands[1].noticeid.size() - 4));
  EXPECT_EQ(commands[0].noticeid.substr(commands[0].noticeid.size() - 4), "3001");
  auto copies = kept();
  // Two commands, but one copy. It is filed under the last group reached, im3002, and lists both
  // groups in the order chosen.
  ASSERT_EQ(copies.size(), 1u);
  const auto& copy = *copies[0];
  EXPECT_EQ(copy.groupid, "im3002");
  EXPECT_EQ(copy.groupids, "im3001,im3002");
  EXPECT_EQ(copy.groupNames, "一班家长群,足球队");
  // The author's own copy must not raise the unread count.
  EXPECT_EQ(copy.unreadCount, "0");
  EXPECT_EQ(navigation->viewControllers().size(), 1u) << "back to the root";
}

TEST_F(GroupComposer, TheCopyListsOnlyTheGroupsReached) {
  auto composer = open();
  composer->chooseGroupObjects(groups({"3001", "3002"}));
  fill(*composer, "周五活动", "请带水杯");
  // The first group is reached and the second is not, so the copy must be filed under im3001 and
  // name no other group.
  failing = {"im3002"};
  publish(*composer);
  auto copies = kept();
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies[0]->groupids, "im3001");
  EXPECT_EQ(copies[0]->groupid, "im3001");
  env.advance(3.0);

  auto again = open();
  again->chooseGroupObjects(groups({"3001", "3002"}));
  fill(*again, "周六活动", "请带水杯");
  // Set before publishing, as the hook looks at it during the send. Now both groups fail, and the
  // count of copies stays at the one from the first send.
  failing = {"im3001", "im3002"};
  publish(*again);
  EXPECT_EQ(kept().size(), 1u) << "nothing kept when no group was reached";
  env.advance(1.0);
  EXPECT_TRUE(env.findByText("网络异常稍后重试"));
  EXPECT_EQ(navigation->topViewController(), again) << "the form stays";
  // The title is still in place and sending has ended, so the author can try again.
  EXPECT_EQ(again->noftTitleField()->text(), "周六活动");
  EXPECT_FALSE(again->isSending());
}

TEST_F(GroupComposer, TheChoiceListsOwnedOrManagedGroupsAndKeepsItsTicks) {
  auto composer = open();
  composer->chooseGroupAction();
  env.advance(1.0);
  env.runUntilIdle();
  auto choice = std::dynamic_pointer_cast<ZQVGroupNoticeObjectTableViewController>(navigation->topViewController());
  ASSERT_TRUE(choice);
  EXPECT_TRUE(env.findByText("公告发送对象"));
  ASSERT_EQ(choice->dataSource().size(), 2u) << "the neighbours' group is neither owned nor managed";
  // Builds a cell for each group and compares its picture with the tick. It looks at choice when
  // called, so it also works after choice is set to the second screen.
  auto ticked = [&] {
    std::vector<bool> ticks;
    for (int r = 0; r < int(choice->dataSource().size()); ++r) {
      auto cell = std::dynamic_pointer_cast<ZQVNoticeSendObjectTableViewCell>(
          choice->tableViewCellForRowAtIndexPath(*choice->tableview(), ui::IndexPath::forRow(r, 0)));
      ticks.push_back(cell && cell->iv()->image() == ui::Image::named("nike_choose_image"));
    }
    return ticks;
  };
  EXPECT_EQ(ticked(), (std::vector<bool>{false, false}));
  // Confirms with nothing ticked; the composer's choice must stay empty.
  choice->rightItemAction();
  env.advance(1.0);
  env.runUntilIdle();
  EXPECT_TRUE(composer->selectedArray().empty()) << "nothing ticked changes nothing";

  // Sets the choice first, so that the newly opened screen has something to tick: the second row,
  // which is 3002.
  composer->chooseGroupObjects(groups({"3002"}));
  composer->chooseGroupAction();
  env.advance(1.0);
  env.runUntilIdle();
  choice = std::dynamic_pointer_cast<ZQVGroupNoticeObjectTableViewController>(navigation->topViewController());
  ASSERT_TRUE(choice);
  EXPECT_EQ(ticked(), (std::vector<bool>{false, true})) << "the current choice is ticked";
  // A tap turns a tick over. Row 0 was off and goes on, row 1 was on and goes off.
  choice->tableViewDidSelectRowAtIndexPath(*choice->tableview(), ui::IndexPath::forRow(0, 0));
  choice->tableViewDidSelectRowAtIndexPath(*choice->tableview(), ui::IndexPath::forRow(1, 0));
  EXPECT_EQ(ticked(), (std::vector<bool>{true, false}));

  // The reload is answered with an error, which must cost neither the groups nor the ticks.
  service.reply("/05/0", fake::Reply::withStatus(500));
  choice->refreshLoad();
  env.advance(1.0);
  env.runUntilIdle();
  EXPECT_EQ(choice->dataSource().size(), 2u) << "a failed pull-down keeps the groups";
  choice->rightItemAction();
  env.advance(1.0);
  env.runUntilIdle();
  // The confirmed ticks replace the earlier choice instead of adding to it, so 3002 is no longer
  // named.
  EXPECT_EQ(composer->noftClassLabel()->text(), "一班家长群");
}

// Opens the composer from the list, so the list lies below it. The send must then return to the
// list, and not to the root under it.
TEST_F(GroupComposer, ASendReturnsToTheBulletinListWhenItIsBelow) {
  auto list = openOver<ZQVGroupNoticeGroupListViewController>();
  list->rightItemAction();
  env.advance(0.6);
  auto composer = std::dynamic_pointer_cast<GroupComposerScreen>(navigation->topViewController());
  ASSERT_TRUE(composer);
  composer->chooseGroupObjects(groups({"3001"}));
  fill(*composer, "周五活动", "请带水杯");
  publish(*composer);
  env.advance(0.6);
  EXPECT_EQ(navigation->topViewController(), list);
  ASSERT_EQ(list->dataSource().size(), 1u) << "the kept copy, read again as the list shows";
  EXPECT_EQ(list->dataSource()[0]->title, "周五活动");
}

// Adds to the composer's setup a hook that records analytics events, for the screen where the kind
// of notice is chosen.
class SendChoice : public GroupComposer {
 protected:
  SendChoice() {
    FoundationHooks hooks;
    hooks.analyticsEvent = [this](const std::string& event) { events.push_back(event); };
    setFoundationHooks(std::move(hooks));
  }
  // This hook captures the fixture too, so it is removed before the fixture's members go.
  ~SendChoice() override { setFoundationHooks({}); }
  std::shared_ptr<ZQVSelectSendNotificationViewController> openChoice() {
    return openOver<ZQVSelectSendNotificationViewController>();
  }
  // Event names in the order they were logged; a test clears it to look at one tap alone.
  std::vector<std::string> events;
};

TEST_F(SendChoice, TheBulletinChoiceShowsOnlyToOwnersAndManagersReadOnEachAppearance) {
  const struct {
    const char* name;
    bool master, manager, shown;
  } cases[] = {
      {"owner", true, false, true},
      {"manager", false, true, true},
      {"member only", false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The groups are replaced in each case, so that a single group's role decides whether the
    // button shows.
    ZQVChatGroupListDB::deleteAllGroups();
    ZQVChatGroupListDB::insertOrUpdateGroups({chatGroup("3001", "一班家长群", c.master, c.manager)});
    auto choice = openChoice();
    EXPECT_TRUE(env.findByText("发送通知"));
    EXPECT_EQ(choice->groupButton()->isHidden(), !c.shown);
    // Writing to a class does not depend on any chat group, so this button stays in all three
    // cases.
    EXPECT_FALSE(choice->classButton()->isHidden());
  }
  // The list is read again when the screen shows again.
  auto choice = openChoice();
  // The last case left a group with membership only, so the button begins hidden.
  EXPECT_TRUE(choice->groupButton()->isHidden());
  ZQVChatGroupListDB::insertOrUpdateGroups({chatGroup("3002", "足球队", true, false)});
  auto other = std::make_shared<ui::ViewController>();
  // Covering the screen and uncovering it makes it appear again, and that is when the newly owned
  // group must be noticed.
  navigation->pushViewController(other, false);
  navigation->popViewControllerAnimated(false);
  env.runUntilIdle();
  EXPECT_FALSE(choice->groupButton()->isHidden());
}

TEST_F(SendChoice, EachButtonOpensItsComposerAndRecordsItsEvent) {
  auto choice = openChoice();
  EXPECT_EQ(choice->groupButton()->backgroundColor(), ui::Color::rgb256(141, 201, 55));
  EXPECT_EQ(choice->groupButton()->titleColorForState(ui::ControlState::Normal), ui::Color::white());
  EXPECT_EQ(choice->classButton()->titleColorForState(ui::ControlState::Normal), ui::Color::rgb256(141, 201, 55));
  EXPECT_EQ(choice->classButton()->borderWidth(), 1);

  // Sends the touch through the button, so the connection between button and action is tested as
  // well.
  choice->groupButton()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
  env.advance(0.6);
  EXPECT_TRUE(std::dynamic_pointer_cast<GroupComposerScreen>(navigation->topViewController()));
  // The composer logs the event as it loads, and the choice logs it again for the tap.
  EXPECT_EQ(events, (std::vector<std::string>{"SendGroupBulletin", "SendGroupBulletin"}));
  // Emptied so that the check after the second tap sees that tap's events alone.
  events.clear();
  navigation->popViewControllerAnimated(false);
  choice->classButton()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
  env.advance(0.6);
  EXPECT_TRUE(std::dynamic_pointer_cast<ZQVSendNotificationViewController>(navigation->topViewController()));
  // Here the event is logged once, unlike the two entries for the group button.
  EXPECT_EQ(events, (std::vector<std::string>{"SendNotificationClass"}));
}
