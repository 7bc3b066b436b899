// The conversation list as the app wires it: made through the notice screens' maker, refreshed by
// the event hub when a message comes, its total on the home-school tab, a tap into the chat.
#include "ShellFixture.h"
#include "app/AppHooks.h"
#include "app/ZQVRootNaviController.h"
#include "app/ZQVTabBarCtrl.h"
#include "groups/GroupsHooks.h"
#include "kits/ChatConversation.h"
#include "kits/ChatHub.h"
#include "kits/ChatMessage.h"
#include "kits/LocalChatClient.h"
#include "messaging/ChatListViewController.h"
#include "messaging/ChatViewController.h"
#include "notices/NoticesHooks.h"
#include "notices/ZQVOperationNotificatio.h"
#include "notices/screens/ZQVHomeSchoolViewController.h"
#include "sys/Json.h"
#include "ui/TabBar.h"
#include "ui/TableView.h"

namespace {

class HomeSchoolListWiring : public ShellFixture {
 protected:
  void SetUp() override {
    app.hub->registerAccount("20009", "pw");
    tabBar = mainScreen();
    ASSERT_TRUE(tabBar);
    app.advance(5.0);  // the messaging login after launch
    app.runUntilIdle();
    ASSERT_TRUE(app.chat->isLoggedIn());
    ZQVOperationNotificatio::updateSysNotificationCount();  // the start-up welcome notice, read
  }
  std::shared_ptr<ZQVTabBarCtrl> tabBar;
};

TEST_F(HomeSchoolListWiring, TheHubRefreshesTheListAndATapOpensTheChat) {
  ASSERT_TRUE(noticesHooks().makeChatList);
  auto made = noticesHooks().makeChatList();
  auto list = std::dynamic_pointer_cast<ChatListViewController>(made);
  ASSERT_TRUE(list);
  EXPECT_EQ(homeSchoolChatList(), list);

  // Embedded as the home-school screen embeds it.
  auto home = tabBar->homeSchoolViewCtrl();
  auto navigation = home->navigationController();
  ASSERT_TRUE(navigation);
  home->view()->addSubview(list->listView());
  list->registerNotifications();
  list->setParentNav(navigation);
  list->listWillAppear(false);
  app.advance(0.2);
  app.runUntilIdle();

  kits::ChatMessage message("20001", kits::ChatMessageBody::makeText("明天交作业"));
  message.from = "20009";
  message.setExt({{"fromConversavtionName", "李老师"}});
  app.hub->injectMessage(message);
  app.runUntilIdle();
  int row = -1;
  for (std::size_t i = 0; i < list->dataSource().size(); ++i)
    if (ChatListViewController::dataSourceTypeWithDataSource(list->dataSource()[i]) == 1) row = static_cast<int>(i);
  ASSERT_GE(row, 0);
  EXPECT_EQ(tabBar->homeSchoolViewCtrl()->tabBarItem()->badgeValue(), "1");

  // A tap opens the chat on the teacher with the name the message gave.
  list->tableViewDidSelectRowAtIndexPath(*list->tableview(), ui::IndexPath{0, row});
  app.advance(0.5);
  app.runUntilIdle();
  auto chat = std::dynamic_pointer_cast<ChatViewController>(navigation->topViewController());
  ASSERT_TRUE(chat);
  EXPECT_EQ(chat->chatter(), "20009");
  EXPECT_EQ(chat->chatTitle(), "李老师");

  // The group screens open chats through the app's wiring too.
  ASSERT_TRUE(groupsHooks().chatViewController);
  ChatToOpen group;
  group.kind = ChatToOpen::Kind::Group;
  group.chatter = "g1";
  group.chatTitle = "群";
  auto groupChat = std::dynamic_pointer_cast<ChatViewController>(groupsHooks().chatViewController(group));
  ASSERT_TRUE(groupChat);
  EXPECT_TRUE(groupChat->isChatGroup());
}

}  // namespace
