// The group bulletins as the app wires them: a bulletin command arriving through the messaging kit
// is stored by the app's event hub and shows at the top of an open bulletin list.
#include "ShellFixture.h"
#include "app/ZQVTabBarCtrl.h"
#include "groups/ZQVChatGroupModel.h"
#include "groups/ZQVChatManager.h"
#include "kits/ChatHub.h"
#include "kits/ChatMessage.h"
#include "notices/ZQVGroupNoticeModel.h"
#include "notices/screens/ZQVGroupNoticeGroupListViewController.h"
#include "notices/screens/ZQVHomeSchoolViewController.h"
#include "sys/Json.h"
#include "ui/NavigationController.h"

namespace {

// Starts with the main screen up and five seconds of app time already run, so the test's group and
// bulletin come after launch.
class GroupBulletinRoad : public ShellFixture {
 protected:
  void SetUp() override {
    app.hub->registerAccount("20009", "pw");
    tabBar = mainScreen();
    // A fatal failure in SetUp keeps the test body from running, so the body uses `tabBar`
    // unchecked.
    ASSERT_TRUE(tabBar);
    app.advance(5.0);
    app.runUntilIdle();
  }
  std::shared_ptr<ZQVTabBarCtrl> tabBar;
};

TEST_F(GroupBulletinRoad, ABulletinArrivingThroughTheKitShowsAtTheTopOfAnOpenList) {
  app.hub->putGroup({"g1", "三年级二班", "20009", {"20009", "20001"}, true});
  app.advance(0.1);
  // The bulletin carries only "g1" and no group name; the name expected in its row has to come
  // from group data set up beforehand.
  ZQVChatManager::sharedInstance()->setGroupInfo(
      {std::make_shared<ZQVChatGroupModel>(ZQVChatGroupModel{"三年级二班", "g1", "101"})});

  auto navigation = tabBar->homeSchoolViewCtrl()->navigationController();
  ASSERT_TRUE(navigation);
  auto list = std::make_shared<ZQVGroupNoticeGroupListViewController>();
  navigation->pushViewController(list, false);
  app.advance(0.5);
  app.runUntilIdle();
  // Empty before the injection, so the single row found later can only be the bulletin's, added
  // while the list was open.
  EXPECT_TRUE(list->dataSource().empty());

  kits::ChatMessage bulletin("g1", kits::ChatMessageBody::makeCommand("group_notice"), kits::ChatType::GroupChat);
  // Both ends are the group; the person who sent it goes in groupSenderName.
  bulletin.from = "g1";
  bulletin.to = "g1";
  bulletin.groupSenderName = "20009";
  bulletin.setExt(sys::Json{{"noticeid", "n1"}, {"title", "家长会"}, {"content", "周五下午"}, {"sendName", "李老师"}});
  app.hub->injectMessage(bulletin);
  app.runUntilIdle();
  ASSERT_EQ(list->dataSource().size(), 1u);
  EXPECT_EQ(list->dataSource()[0]->title, "家长会");
  EXPECT_EQ(list->dataSource()[0]->groupName, "三年级二班");
  // The count is text, "1" for the one bulletin not yet opened.
  EXPECT_EQ(list->dataSource()[0]->unreadCount, "1");
}

}  // namespace
