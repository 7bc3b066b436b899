/*
 * Hands push tokens, device-binding results and notification payloads to the app delegate and
 * checks the outcome: registration requests, an alert, a posted notice, or the tab or screen that
 * opens. An article or activity opens when the notification arrives in the background, so those
 * tests leave the foreground first. Opening is delayed, so they also advance the clock by a second
 * before looking at the top screen.
 */
#include "ShellFixture.h"
#include "accounts/ZQVUserInformation.h"
#include "app/LoginVoradEduzRequest.h"
#include "app/ZQVAppDelegate.h"
#include "kits/LocalChatClient.h"
#include "notices/screens/ZQVActivityNotificationDetailViewController.h"
#include "studyfeed/parentschool/NewsDetailViewCtrl.h"
#include "sys/Config.h"
#include "ui/AlertView.h"
#include "ui/Application.h"

namespace {

using sys::Json;

class Push : public ShellFixture {
 protected:
  void SetUp() override {
    // The count is static and outlives a test. It is reset before the main screen comes up because
    // the launch registers a token of its own.
    LoginVoradEduzRequest::resetPendingCount();
    tabBar = mainScreen();
    ASSERT_TRUE(tabBar);
    app.clearPosted();
  }
  void TearDown() override { LoginVoradEduzRequest::resetPendingCount(); }
  // Runs queued work but does not move the clock, so a test that expects a delayed opening has to
  // advance the time itself.
  void route(const Json& payload) {
    app.delegate->notificationToPage(payload);
    app.runUntilIdle();
  }
  std::shared_ptr<ZQVTabBarCtrl> tabBar;
};

TEST_F(Push, TheTokenIsStoredAndRegisteredOneAtATime) {
  app.service.reply("/002/01/1", Json{{"result", 1}, {"msg", ""}, {"data", {{"deviceId", 7788}}}});
  // Finishes the launch's own registration, so that it falls into the counts taken next and the
  // pending count starts from zero.
  app.runUntilIdle();
  const auto sentBefore = app.requestsTo("/001/01/1").size();
  const auto registeredBefore = app.requestsTo("/002/01/1").size();  // the launch's own token
  auto application = ui::Application::shared();
  const std::vector<std::uint8_t> token{0x0a, 0xbc, 0xde, 0xf0};
  for (int i = 0; i < 3; ++i) app.delegate->didRegisterForRemoteNotificationsWithDeviceToken(*application, token);
  // Each byte becomes two lowercase hex digits with its leading zero kept: 0x0a gives "0a", and
  // the four bytes give "0abcdef0".
  EXPECT_EQ(app.delegate->deviceToken(), "0abcdef0");
  EXPECT_EQ(ZQVUserDefaults::devToken(), "0abcdef0");
  EXPECT_EQ(app.chat->deviceToken(), "0abcdef0");
  // Read before the queue runs: the three calls are waiting, and after the run below the count is
  // back at 0.
  EXPECT_EQ(LoginVoradEduzRequest::pendingCount(), 3);
  app.runUntilIdle();
  const auto tokens = app.requestsTo("/001/01/1");
  ASSERT_GE(tokens.size(), sentBefore + 3);
  EXPECT_EQ(tokens.back().params["appUserId"], "0abcdef0");
  const auto registrations = app.requestsTo("/002/01/1");
  ASSERT_EQ(registrations.size(), registeredBefore + 3);
  EXPECT_EQ(registrations.back().params["appUserId"], "0abcdef0");
  EXPECT_EQ(registrations.back().params["sysType"], "4");
  EXPECT_EQ(registrations.back().params["channelId"], sys::Config::string("pushChannelId"));
  EXPECT_EQ(LoginVoradEduzRequest::pendingCount(), 0);
  EXPECT_EQ(ZQVUserDefaults::getVoradEduzDeviceId(), "7788");
}

TEST_F(Push, AFailedDeviceBindingIsShownInAPlainAlert) {
  // No error means the binding worked, and that must stay silent.
  app.delegate->didBindDeviceWithError(std::nullopt);
  EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
  app.delegate->didBindDeviceWithError(sys::Error{"push", 3, {}});
  const auto alerts = ui::AlertView::visibleAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]->title(), "");
  EXPECT_EQ(alerts[0]->message(), "消息推送与设备绑定失败");
  EXPECT_EQ(alerts[0]->buttonTitleAtIndex(0), "OK");
  // Closed so that the count of one below belongs to the next alert.
  alerts[0]->dismissWithClickedButtonIndex(0, false);

  ZQVShowAlertMessage("网络异常");
  ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
  EXPECT_EQ(ui::AlertView::visibleAlerts()[0]->message(), "网络异常");
}

TEST_F(Push, RoutingByNoticeTypeWhileActive) {
  ui::Application::shared()->setApplicationIconBadgeNumber(5);
  route(Json());
  EXPECT_EQ(ui::Application::shared()->applicationIconBadgeNumber(), 0) << "every call clears the badge";

  const auto fetches = app.requestsTo("/02/5/0").size();
  // The type may arrive as a number or as a string. These six types fetch the notices once apiece,
  // hence the rise of 6 over the count taken before.
  for (const Json& type : {Json(1), Json("2"), Json(4), Json("7"), Json(8), Json(9)}) route({{"noticeType", type}});
  EXPECT_EQ(app.requestsTo("/02/5/0").size(), fetches + 6);

  route({{"noticeType", 3}, {"contentId", 12}});
  EXPECT_EQ(app.postedMatching("NOTI_SUBSCRIPTIONVARIATION").size(), 1u);
  EXPECT_FALSE(app.delegate->pushNewsModel());
  EXPECT_EQ(top(), tabBar) << "nothing opens while active";

  // Types 98 and 5 must leave the user signed in; the check between them and type "100" makes sure
  // the sign-out comes from the latter.
  route({{"noticeType", 98}});
  route({{"noticeType", 5}});
  ASSERT_TRUE(ZQVUserInformation::loginUser());
  route({{"noticeType", "100"}});
  EXPECT_EQ(ZQVUserInformation::loginUser(), nullptr) << "signed out even while active";
}

TEST_F(Push, RoutingWhenOpenedFromTheNotification) {
  // Starts on another tab, so that landing on the home-school tab is a visible change.
  tabBar->selectZazariRchoolViewCtrl();
  ui::Application::shared()->enterBackground();
  route({{"noticeType", "4"}});
  app.advance(1.0);
  EXPECT_EQ(tabBar->selectedViewController(), tabBar->homeSchoolViewCtrl());

  route({{"noticeType", 3}, {"contentId", 12}});
  app.advance(1.0);
  auto article = topAs<NewsDetailViewCtrl>();
  ASSERT_TRUE(article) << "the article opens over the main screen";
  EXPECT_EQ(article->contentId(), 12);
  // The model waiting to be opened is empty again once the article shows, leaving nothing to open
  // a second time.
  EXPECT_FALSE(app.delegate->pushNewsModel());
  EXPECT_TRUE(app.postedMatching("NOTI_SUBSCRIPTIONVARIATION").empty());

  // An activity push carries just an id: the delegate asks the service for the activity with it
  // and opens the screen from the answer.
  app.service.reply("/001/07/2", Json{{"result", 1}, {"msg", ""},
                                      {"data", {{"activityId", "a9"}, {"name", "亲子运动会"}, {"url", "http://127.0.0.1/a9"}}}});
  route({{"noticeType", 6}, {"contentId", "a9"}});
  app.advance(1.0);
  const auto asked = app.requestsTo("/001/07/2");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].params["activityId"], "a9");
  auto activity = topAs<ZQVActivityNotificationDetailViewController>();
  ASSERT_TRUE(activity);
  EXPECT_EQ(activity->activityModel()->activityId, "a9");
  EXPECT_FALSE(app.delegate->activityNotificationModel());
}

TEST_F(Push, AFailedActivityFetchOpensNothing) {
  ui::Application::shared()->enterBackground();
  app.service.reply("/001/07/2", Json{{"result", 0}, {"msg", "活动不存在"}});
  route({{"noticeType", 6}, {"contentId", 5}});
  app.advance(1.0);
  EXPECT_EQ(top(), tabBar);
  EXPECT_FALSE(app.delegate->activityNotificationModel());
}

// A payload without a noticeType but with "aps" counts as a chat push, and it switches tabs even
// while the app is active. The two steps pin the delay: unchanged at 0.9 s, switched at 1.0 s.
TEST_F(Push, AChatPushOpensTheHomeSchoolTabASecondLater) {
  tabBar->selectLearningGardenViewCtrl();
  route({{"aps", {{"alert", "新消息"}}}});
  app.advance(0.9);
  EXPECT_EQ(tabBar->selectedViewController(), tabBar->getLearningGardenViewController());
  app.advance(0.1);
  EXPECT_EQ(tabBar->selectedViewController(), tabBar->homeSchoolViewCtrl());
}

TEST_F(Push, TheLocalChatNotificationOpensHomeSchoolOnlyWhenNotActive) {
  auto application = ui::Application::shared();
  ui::LocalNotification chat;
  chat.userInfo = Json{{"localNotification_PushType", "1111"}};
  tabBar->selectLearningGardenViewCtrl();
  app.delegate->didReceiveLocalNotification(*application, chat);
  // Waits as long as the background round below needs to switch, so an unchanged tab means the
  // notification was ignored and not merely late.
  app.advance(1.0);
  EXPECT_EQ(tabBar->selectedViewController(), tabBar->getLearningGardenViewController());

  application->enterBackground();
  app.delegate->didReceiveLocalNotification(*application, chat);
  app.advance(1.0);
  EXPECT_EQ(tabBar->selectedViewController(), tabBar->homeSchoolViewCtrl());
}

}  // namespace
