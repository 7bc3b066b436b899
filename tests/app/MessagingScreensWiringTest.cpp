// The screens the conversation list and the chat open, as the app wires them: the notice and
// application lists of the home-school rows, a group's details, a member's card and the "@"
// member chooser.
#include "ShellFixture.h"
#include "app/AppHooks.h"
#include "app/ZQVTabBarCtrl.h"
#include "classes/apply/ZQVApplyClassListViewController.h"
#include "foundation/BaseViewController.h"
#include "groups/ZQVChatGroupMembersModel.h"
#include "groups/ZQVChatGroupModel.h"
#include "groups/ZQVChatManager.h"
#include "groups/screens/ZQVApplyGroupViewController.h"
#include "groups/screens/ZQVChatGroupCardViewController.h"
#include "groups/screens/ZQVChatGroupDetailViewController.h"
#include "groups/screens/ZQVGroupMembersListVIewControllerWithChoose.h"
#include "messaging/ChatListCell.h"
#include "messaging/ChatListViewController.h"
#include "messaging/ChatViewController.h"
#include "messaging/IMMessageTextView.h"
#include "messaging/IMMessageToolBar.h"
#include "messaging/MessagingHooks.h"
#include "notices/NoticesHooks.h"
#include "notices/screens/ZQVActivityNotificationListViewController.h"
#include "notices/screens/ZQVNotificationListViewController.h"
#include "notices/screens/ZQVSysInNotificationViewController.h"
#include "ui/NavigationController.h"

namespace {

// Starts each test on the settled main screen and keeps the navigation that the screens under test
// are pushed onto.
class MessagingScreensWiring : public ShellFixture {
 protected:
  void SetUp() override {
    app.hub->registerAccount("20009", "pw");
    // Returns the tab bar and fills in the navigation through its argument, so both are checked. A
    // fatal failure in SetUp keeps the test body from running on null pointers.
    tabBar = settledMainScreen(navigation);
    ASSERT_TRUE(tabBar);
    ASSERT_TRUE(navigation);
  }
  // Moves the clock half a second so that timed transitions fall due, then runs whatever they
  // queued. Navigation stacks are read only after this.
  void settle() {
    app.advance(0.5);
    app.runUntilIdle();
  }
  std::shared_ptr<ZQVTabBarCtrl> tabBar;
  std::shared_ptr<ui::NavigationController> navigation;
};

// A plain function template, so that each instance fits the function pointer in the table of
// cases. A null screen gives false, because a dynamic cast of null stays null.
template <class Screen>
bool isA(const std::shared_ptr<ui::ViewController>& screen) {
  return std::dynamic_pointer_cast<Screen>(screen) != nullptr;
}

TEST_F(MessagingScreensWiring, HomeSchoolRowsOpenTheirListsWithTheAppsBackTitle) {
  auto list = std::dynamic_pointer_cast<ChatListViewController>(noticesHooks().makeChatList());
  ASSERT_TRUE(list);
  // The list opens its screens on this navigation, whose depth the loop below measures.
  list->setParentNav(navigation);
  ASSERT_TRUE(messagingHooks().listScreen);
  ASSERT_EQ(list->parentNav(), navigation);

  struct Case {
    int kind;
    bool (*expected)(const std::shared_ptr<ui::ViewController>&);  // null: nothing opens
  };
  // Pairs each row kind with the screen it must open. An ordinary conversation has no screen here,
  // so opening that kind must leave the stack alone.
  const Case cases[] = {
      {ZQVChatListModel::kAddGroup, isA<ZQVApplyGroupViewController>},
      {ZQVChatListModel::kActivity, isA<ZQVActivityNotificationListViewController>},
      {ZQVChatListModel::kClassNotice, isA<ZQVNotificationListViewController>},
      {ZQVChatListModel::kSystemNotice, isA<ZQVSysInNotificationViewController>},
      {ZQVChatListModel::kApplyClass, isA<ZQVApplyClassListViewController>},
      {ZQVChatListModel::kAllSchool, isA<ZQVAllSchoolNotificationListViewController>},
      {ZQVChatListModel::kConversation, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    // Measured again on each pass: a row that opens something must add exactly one screen, and one
    // that opens nothing must add none.
    const auto depth = navigation->viewControllers().size();
    list->openKind(c.kind);
    settle();
    if (!c.expected) {
      EXPECT_EQ(navigation->viewControllers().size(), depth);
      continue;
    }
    ASSERT_EQ(navigation->viewControllers().size(), depth + 1);
    auto top = navigation->topViewController();
    EXPECT_TRUE(c.expected(top));
    auto base = std::dynamic_pointer_cast<BaseViewController>(top);
    ASSERT_TRUE(base);
    // The back title is set by the app's wiring and is the same for all of these screens,
    // whichever row opened them.
    EXPECT_EQ(base->backTitle(), "vavo");
    // Takes the opened screen off again, so that the next kind starts from the same stack.
    navigation->popViewControllerAnimated(false);
    settle();
  }
  // The all-school list is the class-notice list over the all-school kind.
  EXPECT_NE(ZQVNotificationListViewController::classKind().pushType,
            ZQVNotificationListViewController::allSchoolKind().pushType);
}

TEST_F(MessagingScreensWiring, AGroupChatOpensTheGroupsDetailsMemberCardAndChooser) {
  auto group = std::make_shared<ZQVChatGroupModel>();
  // This is the id the chat below is opened with, while groupId carries a different value for the
  // same group.
  group->imGroupId = "g-parents";
  group->groupId = "300";
  group->groupName = "家长群";
  group->groupType = "2";
  // The cache is filled before the chat opens, so the group can be found by the chat's id.
  ZQVChatManager::sharedInstance()->setGroupInfo({group});

  auto chat = ChatViewController::initWithChatter("g-parents", true, "家长群");
  navigation->pushViewController(chat, false);
  settle();

  // The right item: the group's details, with the chat's title to go back to.
  chat->showRoomContactWithGroup();
  settle();
  auto details = std::dynamic_pointer_cast<ZQVChatGroupDetailViewController>(navigation->topViewController());
  ASSERT_TRUE(details);
  // Compared with the chat's own title and not with a fixed text, so the check holds however the
  // chat words its title.
  EXPECT_EQ(details->backTitle(), chat->navTitle());
  navigation->popViewControllerAnimated(false);
  settle();

  // "@": the chooser comes in its own green bar; a chosen name goes into the input after the "@".
  ZQVChatManager::sharedInstance()->setGroupInfo({group});  // the group cached when "@" is typed
  chat->presentGroupMemberListViewController();
  settle();
  // The chooser may be presented by the chat itself or by the navigation around it; either is
  // accepted.
  auto shown = chat->presentedViewController() ? chat->presentedViewController() : navigation->presentedViewController();
  auto presented = std::dynamic_pointer_cast<ui::NavigationController>(shown);
  ASSERT_TRUE(presented);
  auto chooser = std::dynamic_pointer_cast<ZQVGroupMembersListVIewControllerWithChoose>(presented->topViewController());
  ASSERT_TRUE(chooser);
  EXPECT_EQ(chooser->backTitle(), "家长群");
  // Calls the chooser's action directly, in place of a tap on a member's row.
  chooser->delegateActionWithUserName("张三");
  settle();
  // Looks for the name anywhere in the input, so the text around it is left open.
  EXPECT_NE(chat->chatToolBar()->inputTextView()->text().find("张三"), std::string::npos);

  // A member's card, for a known member and for one the service did not send.
  auto member = std::make_shared<ZQVChatGroupMember>();
  member->userId = "20011";
  member->realName = "王妈妈";
  auto card = std::dynamic_pointer_cast<ZQVChatGroupCardViewController>(messagingHooks().groupMemberCard(member));
  ASSERT_TRUE(card);
  // Compares pointers: the card must hold the very member it was given, not a copy.
  EXPECT_EQ(card->member(), member);
  // A null member must still give a card, since the service may not have sent the sender of a
  // message.
  EXPECT_TRUE(std::dynamic_pointer_cast<ZQVChatGroupCardViewController>(messagingHooks().groupMemberCard(nullptr)));
}

}  // namespace
