#include <algorithm>

#include "ShellFixture.h"
#include "accounts/ZQVClassInfoModel.h"
#include "contacts/screens/ZQVClassAddressChooseMemberListViewController.h"
#include "groups/ZQVChatContactDB.h"
#include "groups/screens/ZQVChatPersonCardViewController.h"
#include "kits/ChatHub.h"
#include "kits/LocalChatClient.h"
#include "messaging/ChatViewController.h"
#include "ui/Button.h"
#include "ui/ViewController.h"

namespace {

// A one-to-one chat's settings as the app wires them: the kit reports a new friendship, the tab bar
// stores the friend, the chat opens "聊天设置", and "解除好友关系" ends the friendship in the kit and
// drops the contact row.
class FriendsWiring : public ShellFixture {
 protected:
  // The kit reports the teacher as a new friend; the tab bar stores the friend.
  void befriendTheTeacher() {
    app.hub->seedFriendship("20001", "20009");
    app.hub->injectEvent("20001", [](kits::ChatDelegate& d) { d.didAcceptBuddySucceed("20009"); });
    app.runUntilIdle();
  }
  // The chat with the teacher pushed on `navigation`, then its settings ("聊天设置").
  std::shared_ptr<ZQVChatPersonCardViewController> openChatSettings(ui::NavigationController& navigation) {
    auto chat = ChatViewController::initWithChatter("20009", false, "张老师");
    navigation.pushViewController(chat, false);
    app.runUntilIdle();
    chat->showRoomContactWithPerson();
    app.runUntilIdle();
    app.advance(ui::ViewController::kTransitionDuration);  // slid in before the parent taps on it
    return topAs<ZQVChatPersonCardViewController>();
  }
  // "解除好友关系", answered "确定".
  void removeTheFriend(ZQVChatPersonCardViewController& settings) {
    app.tap(*settings.deleteFriendButton());
    app.runUntilIdle();
    app.tap(*app.findByText("确定"));
    app.runUntilIdle();
  }
};

TEST_F(FriendsWiring, AFriendIsRemovedFromTheChatSettings) {
  ASSERT_TRUE(mainScreen());
  app.advance(10);
  app.runUntilIdle();
  ASSERT_TRUE(app.chat->isLoggedIn());
  app.service.reply("/04/1", {{"result", "1"},
                              {"msg", ""},
                              {"data", {{"userId", "20009"}, {"realName", "张老师"}, {"isImUser", "1"}}}});
  app.hub->registerAccount("20009", "pw");
  befriendTheTeacher();
  ASSERT_TRUE(ZQVChatContactDB::personIsMyFriendWithUserID("20009", true)) << "the tab bar stored the friend";

  auto navigation = std::dynamic_pointer_cast<ZQVRootNaviController>(app.window().rootViewController());
  ASSERT_TRUE(navigation);
  auto settings = openChatSettings(*navigation);
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->userID(), "20009");
  ASSERT_FALSE(settings->deleteFriendButton()->isHidden());

  removeTheFriend(*settings);
  EXPECT_TRUE(app.findByText("删除成功"));
  EXPECT_FALSE(ZQVChatContactDB::loadPersonWithPersonID("20009"));
  const auto buddies = app.chat->buddyList();
  EXPECT_EQ(std::find(buddies.begin(), buddies.end(), "20009"), buddies.end()) << "the kit's friendship ended";
}

}  // namespace

#include "contacts/screens/ZQVClassAddressListViewController.h"
#include "contacts/screens/ZQVClassAddressMemberListViewController.h"
#include "groups/screens/ZQVChatContactViewController.h"
#include "groups/screens/ZQVContactCardViewController.h"
#include "groups/screens/ZQVGroupListViewController.h"
#include "ui/TableView.h"

namespace {

// "校通讯录" pushed on the home-school navigation, as the demo walk does: the app fetches the
// friends, the entries open the app's class address screens and the group list, a friend its card.
TEST_F(FriendsWiring, TheChatContactsOpenTheAppsScreens) {
  ASSERT_TRUE(mainScreen());
  app.service.reply("/06/1", {{"result", "1"},
                              {"msg", ""},
                              {"data", sys::Json::array({{{"userId", "20009"}, {"realName", "张老师"}, {"userType", "T"},
                                                          {"isImUser", "1"}}})}});
  auto navigation = std::dynamic_pointer_cast<ZQVRootNaviController>(app.window().rootViewController());
  ASSERT_TRUE(navigation);
  auto contacts = std::make_shared<ZQVChatContactViewController>();
  navigation->pushViewController(contacts, false);
  app.advance(1);
  app.runUntilIdle();
  EXPECT_EQ(app.service.requestsTo("/06/1").size(), 1u);
  ASSERT_TRUE(app.findByText("张老师"));

  auto table = contacts->tableview();
  contacts->tableViewDidSelectRowAtIndexPath(*table, {0, 0});
  app.runUntilIdle();
  const auto classes = ZQVUserInformation::loginUser()->genearChildClassList();
  if (classes.size() == 1) {
    EXPECT_TRUE(topAs<ZQVClassAddressMemberListViewController>());
  } else {
    EXPECT_TRUE(topAs<ZQVClassAddressListViewController>());
  }
  navigation->popToViewController(contacts, false);
  app.runUntilIdle();

  contacts->tableViewDidSelectRowAtIndexPath(*table, {0, 1});
  app.runUntilIdle();
  EXPECT_TRUE(topAs<ZQVGroupListViewController>());
  navigation->popToViewController(contacts, false);
  app.advance(ui::ViewController::kTransitionDuration);  // the group list's slide has ended

  app.tap(*app.findByText("张老师"));
  app.runUntilIdle();
  EXPECT_TRUE(topAs<ZQVContactCardViewController>());
}

}  // namespace

namespace {

// After "解除好友关系" the settings go back to the list the chat was reached through: the chat
// contacts screen or one of the class address screens, as the app wires them.
TEST_F(FriendsWiring, AfterARemovalTheSettingsGoBackToTheListTheyCameThrough) {
  ASSERT_TRUE(mainScreen());
  app.advance(10);
  app.runUntilIdle();
  ASSERT_TRUE(app.chat->isLoggedIn());
  app.service.reply("/06/1", {{"result", "1"}, {"msg", ""}, {"data", sys::Json::array()}});
  app.service.reply("/04/1", {{"result", "1"},
                              {"msg", ""},
                              {"data", {{"userId", "20009"}, {"realName", "张老师"}, {"isImUser", "1"}}}});
  app.hub->registerAccount("20009", "pw");
  auto navigation = std::dynamic_pointer_cast<ZQVRootNaviController>(app.window().rootViewController());
  ASSERT_TRUE(navigation);
  ZQVClassInfoModel classInfo;
  classInfo.classId = "7001";
  classInfo.className = "3班";
  struct Case {
    const char* name;
    std::shared_ptr<ui::ViewController> list;
  } const cases[] = {
      {"chat contacts", std::make_shared<ZQVChatContactViewController>()},
      {"class address list", ZQVClassAddressMemberListViewController::initWithClassInfo(classInfo)},
      {"a pupil's parents", std::make_shared<ZQVClassAddressChooseMemberListViewController>()},
  };
  for (const auto& c : cases) {
    befriendTheTeacher();  // friends again for each round
    ASSERT_TRUE(ZQVChatContactDB::personIsMyFriendWithUserID("20009", true)) << c.name;

    navigation->pushViewController(c.list, false);
    app.runUntilIdle();
    auto settings = openChatSettings(*navigation);
    ASSERT_TRUE(settings) << c.name;
    ASSERT_FALSE(settings->deleteFriendButton()->isHidden()) << c.name;
    removeTheFriend(*settings);
    app.advance(1);
    app.runUntilIdle();
    EXPECT_EQ(top(), c.list) << c.name;
    navigation->popToRootViewControllerAnimated(false);
    app.advance(3);
    app.runUntilIdle();
  }
}

}  // namespace
