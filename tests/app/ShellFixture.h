#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <utility>

#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "accounts/screens/ZQVParentLogViewController.h"
#include "app/ZQVAppDelegate.h"
#include "app/ZQVRootNaviController.h"
#include "app/ZQVTabBarCtrl.h"
#include "children/screens/ZQVAddChildViewController.h"
#include "children/screens/ZQVMyChildViewController.h"
#include "english/ZQVAutoLearningViewController.h"
#include "foundation/ZQVTitleAndContentView.h"
#include "homework/screens/ZQVLearningGardenViewController.h"
#include "kits/Analytics.h"
#include "kits/ChatHub.h"
#include "kits/LocalChatClient.h"
#include "notices/screens/ZQVHomeSchoolViewController.h"
#include "server/ZQVUserDefaults.h"
#include "settings/ZQVSettingTableViewController.h"
#include "studyfeed/parentschool/ZQVZazarirchoolViewCtrl.h"
#include "support/app/AppEnvironment.h"
#include "support/core/BeforeTheReply.h"
#include "support/core/Patience.h"
#include "sys/Device.h"
#include "sys/Text.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

// Launches the app on `app`'s screen and waits out the start page.
inline void launchPastStartPage(test::AppEnvironment& app) {
  app.launch();
  app.advance(0.1);
  app.runUntilIdle();
  app.advance(3.0);
  app.runUntilIdle();
}

// The app launched on a test's screen: to the welcome screen without a stored user, to the main
// screen with one.
class ShellFixture : public ::testing::Test {
 protected:
  ShellFixture() = default;
  // The app on that phone's screen.
  explicit ShellFixture(const sys::DeviceProfile& phone) : app(phone) {}

  // Launches and waits out the start page.
  void launchAndWait() { launchPastStartPage(app); }
  std::shared_ptr<ZQVTabBarCtrl> mainScreen() {
    app.storeSignIn(test::AppEnvironment::parent());
    ZQVUserDefaults::setIsLogin(true);
    launchAndWait();
    return ZQVTabBarCtrl::synchronizationTabBar();
  }
  // The main screen with its start-up work waited out, and in `navigation` the navigation of its
  // home-school tab; null when the main screen does not show.
  std::shared_ptr<ZQVTabBarCtrl> settledMainScreen(std::shared_ptr<ui::NavigationController>& navigation) {
    auto tabBar = mainScreen();
    if (!tabBar) return nullptr;
    app.advance(5.0);
    app.runUntilIdle();
    navigation = tabBar->homeSchoolViewCtrl()->navigationController();
    return tabBar;
  }
  // A new process on the same phone: the kit's memory and the signed-in user's are gone, the
  // stored data stays. `beforeLaunch` runs where the program's own start-up work would, before the
  // app launches.
  void launchAgain(const std::function<void()>& beforeLaunch = {}) {
    app.chat->asyncLogoff(false);
    app.runUntilIdle();
    app.chat = kits::LocalChatClient::create(app.hub);
    kits::ChatClient::setSharedInstance(app.chat);
    ZQVUserInformation::synchronousInfo()->setLoginUserInfo(nullptr);
    if (beforeLaunch) beforeLaunch();
    launchAndWait();
  }
  std::shared_ptr<ui::ViewController> top() {
    auto navigation = std::dynamic_pointer_cast<ZQVRootNaviController>(app.window().rootViewController());
    return navigation ? navigation->topViewController() : nullptr;
  }
  // Runs the main loop until `done` holds, for what comes over loopback on other threads (web
  // pages, pictures); false when it never does.
  bool settleUntil(const std::function<bool()>& done) {
    return test::waitFor(done, [this] { app.runUntilIdle(); });
  }
  // The sign-in screen presented over the main screen (the drawer's "登录/注册"), if it is up.
  static std::shared_ptr<ZQVParentLogViewController> presentedSignIn(const std::shared_ptr<ZQVTabBarCtrl>& tabBar) {
    std::shared_ptr<ui::ViewController> presented;
    for (auto c = tabBar->selectedViewController(); c && !presented; c = c->parentViewController())
      presented = c->presentedViewController();
    auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(presented);
    return navigation ? std::dynamic_pointer_cast<ZQVParentLogViewController>(navigation->topViewController()) : nullptr;
  }
  template <class T>
  std::shared_ptr<T> topAs() {
    return std::dynamic_pointer_cast<T>(top());
  }
  // Signs `user` in from the drawer's sign-in button, as a signed-out person does on the main
  // screen; the service answers the sign-in and the user information with `user`.
  void signInFromDrawer(const std::shared_ptr<ZQVTabBarCtrl>& tabBar, sys::Json user) {
    auto screen = signInScreenFromDrawer(tabBar, user);
    ASSERT_TRUE(screen);
    app.tap(*screen->logBtn());
    settleOneSecond();
    ASSERT_TRUE(ZQVUserInformation::loginUser());
    ASSERT_EQ(str(ZQVUserInformation::loginUser()->userId), user.value("userId", ""));
  }
  // The sign-in screen opened from the drawer's sign-in button and filled in for `user`, whom the
  // service will answer the sign-in and the user information with; null when it does not open.
  std::shared_ptr<ZQVParentLogViewController> signInScreenFromDrawer(const std::shared_ptr<ZQVTabBarCtrl>& tabBar,
                                                                     sys::Json user) {
    ZQVSettingTableViewController::addSettingTableVIewController();
    settleOneSecond();
    auto drawer = ZQVSettingTableViewController::instance();
    if (!drawer) return nullptr;
    app.tap(*drawer->goLoginButton());
    // The sign-in screen has slid in before the person types.
    settleOneSecond();
    auto screen = presentedSignIn(tabBar);
    if (!screen) return nullptr;
    user["accountMobile"] = "13800138000";
    user["password"] = sys::md5Hex("abc123");
    app.service.reply("/00/1", sys::Json{{"result", 1}, {"msg", ""}, {"data", user}});
    app.service.reply("/04/2", sys::Json{{"result", 1}, {"msg", ""}, {"data", user}});
    screen->tf_Account()->setText(user.value("account", "wangfang"));
    screen->tf_Secrect()->setText("abc123");
    return screen;
  }
  // Signs `user` in as the sign-in screen's success leaves the phone: the stored sign-in, the record.
  void signInAs(const sys::Json& user) {
    app.storeSignIn(user);
    ZQVUserInformation::userInformationSucceed({{"result", 1}, {"msg", ""}, {"data", user}});
    ZQVUserDefaults::setIsLogin(true);
  }
  // On the service's thread, inside a handler: `step` runs on the main loop before the reply is made.
  [[nodiscard]] static bool onTheMainLoopBeforeTheReply(std::function<void()> step) {
    return test::onTheMainLoopBeforeTheReply(std::move(step));
  }
  void settleOneSecond() {
    app.runUntilIdle();
    app.advance(1.0);
    app.runUntilIdle();
  }
  // 我的孩子 opened from the drawer's first row, as a parent opens it; null when it does not open.
  std::shared_ptr<ZQVMyChildViewController> childrenFromDrawer() {
    ZQVSettingTableViewController::addSettingTableVIewController();
    settleOneSecond();
    auto drawer = ZQVSettingTableViewController::instance();
    if (!drawer || !app.findByText("我的孩子")) return nullptr;
    app.tap(*drawer->tableview()->cellForRowAtIndexPath({0, 0}));
    settleOneSecond();
    return topAs<ZQVMyChildViewController>();
  }
  // 绑定孩子 opened from 我的孩子 ("+", or the empty list's button) and filled in for the account
  // "s2001", password "pw" and the picker's first relation; null when it does not open.
  std::shared_ptr<ZQVAddChildViewController> filledBindForm(ZQVMyChildViewController& list) {
    if (list.dataSource().empty()) app.tap(*list.addChildButton());
    else list.rightItemAction();
    settleOneSecond();
    auto bind = topAs<ZQVAddChildViewController>();
    if (!bind) return nullptr;
    bind->accountView()->contentField()->setText("s2001");
    bind->passwordView()->contentField()->setText("pw");
    bind->kinshipView()->tap();
    settleOneSecond();
    app.tap(*app.findByText("确定"));
    settleOneSecond();
    return bind;
  }

  test::AppEnvironment app;
};
