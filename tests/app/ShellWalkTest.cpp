#include <filesystem>

#include "accounts/screens/ZQVParentLogViewController.h"
#include "app/ZQVStartPageViewController.h"
#include "app/ZQVWelComeViewController.h"
#include "ShellFixture.h"
#include "sys/Text.h"
#include "ui/Button.h"

namespace {

using sys::Json;

class ShellWalk : public ShellFixture {
 protected:
  // The steps' pictures stay beside the test binary (screenshots/walk/) for a person to look at.
  std::filesystem::path shot(const std::string& name) {
    const auto path = std::filesystem::current_path() / "screenshots" / "walk" / (name + ".png");
    std::filesystem::create_directories(path.parent_path());
    EXPECT_TRUE(app.screenshot(path)) << name;
    return path;
  }
};

// A parent opens the app for the first time, pages through the welcome screen, signs in with the
// demo account and lands on the main screen.
TEST_F(ShellWalk, LaunchWelcomeSignInMainScreen) {
  Json parent = test::AppEnvironment::parent();
  parent["accountMobile"] = "13800138000";
  parent["password"] = sys::md5Hex("123456");
  app.service.reply("/00/1", Json{{"result", 1}, {"msg", "登录成功"}, {"data", parent}});
  app.service.reply("/04/2", Json{{"result", 1}, {"msg", ""}, {"data", parent}});
  app.hub->registerAccount("20001", test::AppEnvironment::chatSecret("20001"));

  app.launch();
  EXPECT_TRUE(std::dynamic_pointer_cast<ZQVStartPageViewController>(app.window().rootViewController()));
  shot("1-start");
  app.advance(0.1);
  app.runUntilIdle();
  app.advance(3.0);
  app.runUntilIdle();

  auto welcome = topAs<ZQVWelComeViewController>();
  ASSERT_TRUE(welcome);
  shot("2-welcome");
  app.swipe({300, 300}, {40, 300});
  app.advance(1.0);
  shot("3-welcome-page-2");

  app.tap(*welcome->loginButton());
  auto signIn = topAs<ZQVParentLogViewController>();
  ASSERT_TRUE(signIn);
  app.tap(*signIn->tf_Account());
  app.type("wangfang");
  app.tap(*signIn->tf_Secrect());
  app.type("123456");
  shot("4-sign-in");
  app.tap(*signIn->logBtn());
  app.runUntilIdle();

  auto tabBar = topAs<ZQVTabBarCtrl>();
  ASSERT_TRUE(tabBar);
  EXPECT_EQ(tabBar, ZQVTabBarCtrl::synchronizationTabBar());
  app.advance(5.0);  // the messaging login follows the sign-in
  app.runUntilIdle();
  EXPECT_TRUE(app.chat->isLoggedIn());
  const auto main = shot("5-main-screen");
  EXPECT_GT(std::filesystem::file_size(main), 1000u);

  // Unread messages and notices, homework waiting and new articles.
  tabBar->setHomeSchoolUnreadCount(120);
  ZQVTabBarCtrl::communicationRedPointShow(true);
  ZQVTabBarCtrl::discoveryRedPointShow(true);
  shot("6-main-screen-badge-dots");

  // Signed in on another phone: signed out, with the alert over the main screen.
  app.hub->signInElsewhere("20001");
  app.runUntilIdle();
  EXPECT_TRUE(app.findByText("你的帐号已在其他地方登录"));
  shot("7-signed-in-elsewhere");
}

}  // namespace
