/*
 * Starts the app against prepared service replies and checks how an update offer reaches the user.
 * A launch sends one request to /01/1; UpdateVersionEngine reads the reply's data and
 * ZQVUpdateView shows it, as an alert in style 1 or as a covering overlay in style 2. Replies have
 * to be set before launch(), and runUntilIdle() lets the answer arrive before anything is checked.
 * Other tests skip the request and hand the data straight to the engine. The engine and the view
 * are shared objects, reached through static calls, while the app environment is built anew for
 * each test.
 */
#include <gtest/gtest.h>

#include "app/UpdateVersionEngine.h"
#include "app/ZQVAppDelegate.h"
#include "app/ZQVUpdateView.h"
#include "support/app/AppEnvironment.h"
#include "sys/Device.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Window.h"

namespace {

using sys::Json;

Json offer(const Json& data) { return {{"result", 1}, {"msg", ""}, {"data", data}}; }

class VersionCheck : public ::testing::Test {
 protected:
  std::shared_ptr<ui::View> overlay() { return ZQVUpdateView::sharedUpdateView()->view(); }
  test::AppEnvironment app;
};

TEST_F(VersionCheck, ACurrentVersionOffersNothing) {
  // An empty data object means there is nothing newer, although result is 1 here as in the other
  // replies.
  app.service.reply("/01/1", offer(Json::object()));
  app.launch();
  app.runUntilIdle();
  auto asked = app.requestsTo("/01/1");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].params["appName"], "ZQVParentEnd.plist");
  EXPECT_EQ(asked[0].params["version"], sys::Device::appInfo().shortVersion);
  EXPECT_FALSE(UpdateVersionEngine::upDateVersionSynchronous()->isNewVersion());
  EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
}

TEST_F(VersionCheck, ANewerOptionalVersionIsOfferedByAnAlert) {
  ui::LocalNotification later;
  // The notification is due 60 seconds ahead, so it is still pending when the offer arrives; an
  // empty list afterwards means it was cancelled, not delivered.
  later.fireDate = app.now() + 60;
  ui::Application::shared()->scheduleLocalNotification(later);
  ui::Application::shared()->setApplicationIconBadgeNumber(4);
  app.service.reply("/01/1", offer({{"isForcedUpdate", "0"}, {"appUrl", "https://vavo.example/parents/download"}}));
  app.launch();
  app.runUntilIdle();
  EXPECT_TRUE(UpdateVersionEngine::upDateVersionSynchronous()->isNewVersion());
  EXPECT_EQ(ui::Application::shared()->applicationIconBadgeNumber(), 0);
  EXPECT_TRUE(ui::Application::shared()->scheduledLocalNotifications().empty());
  auto alerts = ui::AlertView::visibleAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]->message(), "你的当前版本过低，请升级后使用");

  app.tap(*app.findByText("确定"));
  EXPECT_EQ(ui::Application::shared()->openedURLs(),
            (std::vector<std::string>{"https://vavo.example/parents/download"}));
}

TEST_F(VersionCheck, CancellingTheOptionalOfferLeavesTheAppUsable) {
  // The flag is left out here, which counts as optional, just like "0".
  app.service.reply("/01/1", offer({{"appUrl", "https://vavo.example/parents/download"}}));
  app.launch();
  app.runUntilIdle();
  auto alerts = ui::AlertView::visibleAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  app.tap(*app.findByText("取消"));
  app.advance(3.1);
  EXPECT_TRUE(ui::Application::shared()->openedURLs().empty());
  EXPECT_EQ(app.findByText("立即更新"), nullptr);
  EXPECT_TRUE(app.findByText("登录/注册"));  // the welcome screen
}

TEST_F(VersionCheck, ForcedIsReadFromTextsAndNumbers) {
  // Style 2 is forced and style 1 optional. The nullptr entry stands for a missing key: the loop
  // then leaves isForcedUpdate out instead of sending a null.
  const std::pair<Json, long> cases[] = {{"1", 2}, {"true", 2}, {1, 2}, {true, 2}, {"0", 1}, {nullptr, 1}};
  for (const auto& [flag, style] : cases) {
    Json data = {{"appUrl", "https://x"}};
    if (!flag.is_null()) data["isForcedUpdate"] = flag;
    UpdateVersionEngine::upDateVersionSynchronous()->updateWithUpdateDic(data);
    EXPECT_EQ(ZQVUpdateView::sharedUpdateView()->currentStyle(), style) << flag.dump();
  }
}

TEST_F(VersionCheck, AForcedUpdateStaysInFrontOfEveryLaterScreen) {
  app.service.reply("/01/1", offer({{"isForcedUpdate", 1}, {"appUrl", "https://vavo.example/parents/download"}}));
  // With a stored sign-in the start page gives way to the main screen, so the overlay has a later
  // screen to stay in front of.
  app.storeSignIn(test::AppEnvironment::parent());
  app.launch();
  app.runUntilIdle();
  ASSERT_TRUE(app.findByText("立即更新"));
  auto button = overlay()->viewWithTag(1);
  ASSERT_TRUE(button);
  // On a 375 by 667 screen this is x 40, y 516, width 295 and height 47.
  EXPECT_EQ(button->frame(), ui::Rect(40, 667 - 104 - 47, 375 - 80, 47));
  // The last subview is the front one, so this holds only while nothing has been added above the
  // overlay.
  EXPECT_EQ(app.window().subviews().back(), overlay());

  app.advance(3.1);  // the main screen replaces the start page
  app.runUntilIdle();
  EXPECT_EQ(app.window().subviews().back(), overlay());
  app.tap(*button);
  EXPECT_EQ(ui::Application::shared()->openedURLs(),
            (std::vector<std::string>{"https://vavo.example/parents/download"}));
  EXPECT_EQ(app.window().subviews().back(), overlay());  // the overlay stays
}

TEST(ForcedUpdateButton, SitsAboveTheBottomOfASmallScreen) {
  test::AppEnvironment small(sys::DeviceProfile::iPhone5());
  UpdateVersionEngine::upDateVersionSynchronous()->updateWithUpdateDic({{"isForcedUpdate", "1"}});
  auto button = ZQVUpdateView::sharedUpdateView()->view()->viewWithTag(1);
  ASSERT_TRUE(button);
  // Here the margins are smaller: x 32, y 422, width 256 and height 46.
  EXPECT_EQ(button->frame(), ui::Rect(32, 568 - 100 - 46, 320 - 64, 46));
  // Without an address nothing opens.
  small.tap(*button);
  EXPECT_TRUE(ui::Application::shared()->openedURLs().empty());
}

// The in-house build installs from its manifest: the update button opens the "itms-services:"
// address (recorded, as the desktop has nothing to install it with).
TEST(InHouseBuild, InstallsFromTheManifestAddress) {
  test::AppEnvironment app;
  auto engine = UpdateVersionEngine::upDateVersionSynchronous();
  const Json data = {{"appUrl", "https://x/a b.plist"}};
  EXPECT_EQ(engine->getAPPUpdateFrom(), 1);
  EXPECT_EQ(engine->installAddress(data), "https://x/a b.plist");
  sys::AppInfo info = sys::Device::appInfo();
  const sys::AppInfo store = info;
  // The "-app" ending of the bundle identifier is what turns getAPPUpdateFrom() from 1 to 2.
  info.bundleIdentifier += "-app";
  sys::Device::setAppInfo(info);
  EXPECT_EQ(engine->getAPPUpdateFrom(), 2);
  EXPECT_EQ(engine->installAddress(data), "itms-services:///?action=download-manifest&url=https://x/a b.plist");
  // Without an appUrl the result stays empty; the manifest prefix is not returned on its own.
  EXPECT_EQ(engine->installAddress(Json::object()), "");
  const std::string manifest = "itms-services:///?action=download-manifest&url=https://x/a b.plist";
  EXPECT_TRUE(ui::Application::shared()->canOpenURL(manifest));
  engine->updateWithUpdateDic({{"isForcedUpdate", "1"}, {"appUrl", "https://x/a b.plist"}});
  auto button = ZQVUpdateView::sharedUpdateView()->view()->viewWithTag(1);
  ASSERT_TRUE(button);
  app.tap(*button);
  EXPECT_EQ(ui::Application::shared()->openedURLs(), std::vector<std::string>{manifest});
  // Puts back the copy taken before the identifier was changed, since the app info is set through
  // a static call.
  sys::Device::setAppInfo(store);
}

}  // namespace
