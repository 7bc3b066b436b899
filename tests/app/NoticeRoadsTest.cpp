/*
 * Runs the app against a fake service and checks how notices and activities travel from server
 * replies into local storage, unread counts and screens. The fixture queues its replies and then
 * brings up the main screen, so each test begins with the start-up data already loaded. From there
 * the tests call the app's own handlers directly and move simulated time forward before looking at
 * the result.
 */
#include "ShellFixture.h"
#include "app/ZQVSocialView.h"
#include "contacts/screens/ZQVCommunicationViewController.h"
#include "kits/ShareKit.h"
#include "notices/ZQVActivityNotificationDB.h"
#include "notices/ZQVNotificationModel.h"
#include "notices/ZQVOperationNotificatio.h"
#include "notices/screens/ZQVActivityNotificationDetailViewController.h"
#include "notices/screens/ZQVHomeSchoolViewController.h"
#include "server/ZQVUserDefaults.h"
#include "sys/Json.h"
#include "ui/Application.h"
#include "ui/TableView.h"

namespace {

using sys::Json;

// A parent whose service holds two new notices and two activities when the app starts.
class NoticeRoads : public ShellFixture {
 protected:
  void SetUp() override {
    // Both replies must be queued before mainScreen(), since start-up itself makes these requests.
    // The differing noticeType values send 301 and 302 to separate lookups: getNewItem() finds the
    // first, getHomeWorkNewItem() the second.
    app.service.reply("/02/5/0", fake::Reply::result(1, "", Json{
        Json{{"noticeId", "301"}, {"noticeType", 1}, {"title", "春游"}, {"sendTime", "2026-03-01 09:00:00"}},
        Json{{"noticeId", "302"}, {"noticeType", 4}, {"title", "作业"}, {"sendTime", "2026-03-01 10:00:00"}}}));
    // The second activity has no startTime, yet it is still expected to be stored and counted.
    app.service.reply("/001/07/1", fake::Reply::result(1, "", Json{
        Json{{"activityId", "a1"}, {"name", "书展"}, {"url", "http://127.0.0.1/a1"}, {"startTime", "2026-03-01 08:00:00"}},
        Json{{"activityId", "a2"}, {"name", "运动会"}, {"url", "http://127.0.0.1/a2"}}}));
    tabBar = mainScreen();
    // A fatal failure here makes the test framework skip the test body, so the tests can use
    // tabBar without checking it.
    ASSERT_TRUE(tabBar);
  }
  std::shared_ptr<ZQVTabBarCtrl> tabBar;
};

TEST_F(NoticeRoads, StartUpPullsStoresAndCountsNotices) {
  EXPECT_EQ(app.requestsTo("/02/5/0").size(), 1u);
  ASSERT_TRUE(ZQVOperationNotificatio::getNewItem());
  EXPECT_EQ(ZQVOperationNotificatio::getNewItem()->title, "春游");
  EXPECT_EQ(ZQVOperationNotificatio::getHomeWorkNewItem()->notieId, "302");
  EXPECT_EQ(ZQVOperationNotificatio::getSysNewItem()->notieId, "0") << "and the welcome notice";
  EXPECT_EQ(ZQVActivityNotificationDB::getArray().size(), 2u);
  EXPECT_EQ(ZQVUserDefaults::getActivityNotificationCount(), 2);
  // One class notice, one homework notice, the welcome notice and two activities make 5, the total
  // the background report must carry as text.
  EXPECT_EQ(ZQVTabBarCtrl::noticeUnreadCount(), 1 + 1 + 1 + 2);

  // Leaving for the background reports the same total.
  ui::Application::shared()->enterBackground();
  app.runUntilIdle();
  const auto reports = app.requestsTo("/02/9");
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back().params["count"], "5");
}

TEST_F(NoticeRoads, AnActivityPushOpensThePageWhichSharesThroughTheApp) {
  auto kit = std::make_shared<kits::LocalShareKit>();
  kits::ShareKit::setShared(kit);
  ui::Application::shared()->enterBackground();
  // Activity a3 is not among the start-up replies, so finding it in the database later shows that
  // the push caused it to be fetched and stored.
  app.service.reply("/001/07/2", fake::Reply::result(1, "", Json{{"activityId", "a3"}, {"name", "新活动"},
                                                                 {"url", "http://127.0.0.1/a3"}, {"isShare", "1"}}));
  app.delegate->notificationToPage(Json{{"noticeType", 6}, {"contentId", "a3"}});
  app.runUntilIdle();
  app.advance(1.0);
  auto page = topAs<ZQVActivityNotificationDetailViewController>();
  ASSERT_TRUE(page);
  EXPECT_TRUE(ZQVActivityNotificationDB::getItem("a3")) << "the new activity is stored";
  page->rightItemAction();
  app.advance(0.5);
  EXPECT_FALSE(app.findAllOf<ZQVSocialView>().empty()) << "the app's share panel";
  // The share result is handed to the page directly; no share target is chosen in the panel.
  page->socialFinish("2");
  app.advance(0.1);
  EXPECT_TRUE(app.findByText("分享成功"));
  kits::ShareKit::setShared(nullptr);
}

}  // namespace

namespace {

TEST_F(NoticeRoads, TheHomeSchoolMenuOpensTheClassAddressBook) {
  auto home = tabBar->homeSchoolViewCtrl();
  // The menu action is called on the controller rather than tapped, so this first confirms that
  // its tab is the one selected.
  ASSERT_EQ(tabBar->selectedViewController(), home);
  home->rightItemAction();
  app.advance(0.4);
  ASSERT_TRUE(home->upDownView());
  home->upDownView()->tableViewDidSelectRowAtIndexPath(*home->upDownView()->tableview(), ui::IndexPath::forRow(0, 0));
  app.advance(0.6);
  EXPECT_TRUE(topAs<ZQVCommunicationViewController>());
}

}  // namespace
