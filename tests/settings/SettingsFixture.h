/*
 * Starts the app against scripted service replies and gives tests a way to what is on its screen.
 * Replies have to be registered before signedIn() or signedOut(), since both launch the app, and a
 * test calls one of them before it reaches for a page. The controller lookups then work on the
 * live navigation stack and give null where nothing matches, so tests assert on their results.
 */
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/ZQVAppDelegate.h"
#include "app/ZQVRootNaviController.h"
#include "app/ZQVTabBarCtrl.h"
#include "app/ZQVWelComeViewController.h"
#include "server/ZQVUserDefaults.h"
#include "support/app/AppEnvironment.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Window.h"

// The app launched on a test's screen, signed in as a previous run left it or entered from the
// welcome screen without an account; screenshots go under screenshots/settings.
class SettingsFixture : public ::testing::Test {
 protected:
  explicit SettingsFixture(const sys::DeviceProfile& profile = sys::DeviceProfile::iPhone6()) : app(profile) {}
  ~SettingsFixture() override {
    // Visible alerts are reached through a static call, not through app, so one left open could
    // still be there for the next test. This body runs before the member app is destroyed.
    for (auto& alert : ui::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
  }

  void launchAndWait() {
    app.launch();
    app.advance(0.1);
    app.runUntilIdle();
    app.advance(3.0);
    // Work set off during the 3 seconds is finished too, so callers start from a settled app.
    app.runUntilIdle();
  }
  // The user refresh answers with the same record.
  std::shared_ptr<ZQVTabBarCtrl> signedIn(const sys::Json& user = test::AppEnvironment::parent()) {
    // The reply, the stored record and the login flag are all set before the launch, so the app
    // starts as signed in.
    app.service.reply("/04/2", fake::Reply::result(1, "", user));
    app.storeSignIn(user);
    ZQVUserDefaults::setIsLogin(true);
    launchAndWait();
    return ZQVTabBarCtrl::synchronizationTabBar();
  }
  std::shared_ptr<ZQVTabBarCtrl> signedOut() {
    launchAndWait();
    auto welcome = topAs<ZQVWelComeViewController>();
    // Null tells the caller that the launch did not end on the welcome screen.
    if (!welcome) return nullptr;
    app.tap(*welcome->startBtn());
    app.runUntilIdle();
    return ZQVTabBarCtrl::synchronizationTabBar();
  }
  std::shared_ptr<ZQVRootNaviController> navigation() {
    return std::dynamic_pointer_cast<ZQVRootNaviController>(app.window().rootViewController());
  }
  std::shared_ptr<ui::ViewController> top() {
    auto nav = navigation();
    return nav ? nav->topViewController() : nullptr;
  }
  template <class T>
  std::shared_ptr<T> topAs() {
    return std::dynamic_pointer_cast<T>(top());
  }
  // What the controller, or one of its parents, presents.
  static std::shared_ptr<ui::ViewController> presentedFrom(std::shared_ptr<ui::ViewController> controller) {
    // The nearest presentation wins: the controller's own comes before a parent's. A null
    // controller skips the loop and gives null.
    for (auto c = std::move(controller); c; c = c->parentViewController())
      if (auto presented = c->presentedViewController()) return presented;
    return nullptr;
  }
  static std::shared_ptr<ui::AlertView> alert() {
    auto alerts = ui::AlertView::visibleAlerts();
    return alerts.empty() ? nullptr : alerts.back();
  }
  bool shows(const std::string& text) { return app.findByText(text) != nullptr; }
  void screenshot(const std::string& name) {
    const auto path = std::filesystem::current_path() / "screenshots" / "settings" / (name + ".png");
    EXPECT_TRUE(app.screenshot(path)) << name;
  }

  test::AppEnvironment app;
};
