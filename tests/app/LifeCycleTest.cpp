#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "app/ZQVAppDelegate.h"
#include "kits/ChatHub.h"
#include "kits/ChatMessage.h"
#include "kits/ChatMessageBody.h"
#include "kits/LocalChatClient.h"
#include "notices/ZQVNoticeRequests.h"
#include "server/ZQVUserDefaults.h"
#include "StoredNotices.h"
#include "support/app/AppEnvironment.h"
#include "ui/Application.h"

namespace {

using sys::Json;

// A parent signed in on the main screen, and the messaging service holding five unread messages.
class LifeCycle : public ::testing::Test {
 protected:
  void SetUp() override {
    app.storeSignIn(test::AppEnvironment::parent());
    app.hub->registerAccount("friend", "pw");
    app.launch();
    app.advance(3.1);
    app.runUntilIdle();
    ASSERT_TRUE(app.chat->isLoggedIn());
    // The start-up pull left the welcome notice; the parent has read it.
    ASSERT_TRUE(ZQVOperationNotificatio::getSysNewItem());
    ZQVOperationNotificatio::updateSysNotificationCount();
    kits::ChatMessage message("20001", kits::ChatMessageBody::makeText("你好"));
    message.from = "friend";
    message.conversationChatter = "friend";
    for (int i = 0; i < 5; ++i) {
      message.messageId = "m" + std::to_string(i);
      app.hub->injectMessage(message);
    }
    app.runUntilIdle();
    app.service.clearLog();
  }
  std::string reportedCount() {
    auto reports = app.requestsTo("/02/9");
    return reports.empty() ? "" : reports.back().params.value("count", "");
  }

  test::AppEnvironment app;
};

TEST_F(LifeCycle, BackgroundBadgeIsTheNoticeSumOrElseTheMessages) {
  auto application = ui::Application::shared();
  application->enterBackground();
  app.runUntilIdle();
  EXPECT_EQ(application->applicationIconBadgeNumber(), 5);
  EXPECT_EQ(reportedCount(), "0");
  const auto& posted = app.posted();
  EXPECT_NE(std::find(posted.begin(), posted.end(), "applicationDidEnterBackground"), posted.end());

  // One unread class notice: the badge shows the notices only.
  application->enterForeground();
  storeUnreadNotices("1", 1);
  application->enterBackground();
  app.runUntilIdle();
  EXPECT_EQ(application->applicationIconBadgeNumber(), 1);
  EXPECT_EQ(reportedCount(), "1");

  // Hidden kinds do not count; the activity notices always do.
  application->enterForeground();
  ZQVUserDefaults::setClassNotificationChatListHide(true);
  storeUnreadNotices("4", 2);
  ZQVUserDefaults::setActivityNotificationCount(3);
  application->enterBackground();
  app.runUntilIdle();
  EXPECT_EQ(application->applicationIconBadgeNumber(), 5);
  EXPECT_EQ(reportedCount(), "5");
  EXPECT_EQ(app.chat->lifeCycleCalls().back(), "applicationDidEnterBackground");
}

TEST_F(LifeCycle, ReturningRefreshesAfterAMomentAndPackagesOnlyAfterADay) {
  auto application = ui::Application::shared();
  application->enterBackground();
  application->enterForeground();
  app.runUntilIdle();
  EXPECT_TRUE(app.requestsTo("/04/2").empty());
  app.advance(0.3);
  app.runUntilIdle();
  EXPECT_EQ(app.requestsTo("/001/07/1").size(), 1u);
  EXPECT_EQ(app.requestsTo("/02/5/0").size(), 1u);
  EXPECT_EQ(app.requestsTo("/04/2").size(), 1u);
  EXPECT_TRUE(app.requestsTo("/01/1/0").empty());

  // Exactly a day is not more than a day.
  app.delegate->setOpenAppDate(app.now() - 86400);
  app.delegate->upDatehtmlVersion();
  app.runUntilIdle();
  EXPECT_TRUE(app.requestsTo("/01/1/0").empty());

  app.delegate->setOpenAppDate(app.now() - 86401);
  app.delegate->upDatehtmlVersion();
  app.runUntilIdle();
  EXPECT_FALSE(app.requestsTo("/01/1/0").empty());
  EXPECT_EQ(app.delegate->openAppDate(), app.now());
}

TEST_F(LifeCycle, SignOutLogsOffMessagingButKeepsTheDeviceBound) {
  ZQVUserDefaults::setDevToken("a1b2c3");
  app.clearPosted();
  app.delegate->logOutMethod();
  app.runUntilIdle();
  EXPECT_EQ(ZQVUserInformation::loginUser(), nullptr);
  EXPECT_FALSE(app.chat->isLoggedIn());
  EXPECT_EQ(app.hub->deviceTokenOf("20001"), app.chat->deviceToken());
  // The last of the sign-out's own notifications (the record's change is told after it).
  auto posted = app.posted();
  std::erase(posted, std::string(ZQVUserInformation::kRecordChanged));
  ASSERT_FALSE(posted.empty());
  EXPECT_EQ(posted.back(), "removeBageValue");
  EXPECT_EQ(app.requestsTo("/001/01/2").at(0).params["appUserId"], "a1b2c3");
  EXPECT_EQ(ZQVUserDefaults::userName(), "wangfang");

  // A server's "result" 2 signs out through the same road; signed out already, nothing happens.
  app.clearPosted();
  app.delegate->logOutMethod();
  EXPECT_TRUE(app.posted().empty());
}

}  // namespace
