#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "foundation/BaseViewController.h"
#include "foundation/FoundationHooks.h"
#include "foundation/ZQVTopNavigationView.h"
#include "support/ui/AppBar.h"
#include "support/ui/UiEnvironment.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace test {

// A screen that does what every app screen does on appearance, with its own texts.
class SampleScreen : public BaseViewController {
 public:
  explicit SampleScreen(std::string title, std::string subTitle = {}, std::string right = {})
      : title_(std::move(title)), sub_(std::move(subTitle)), right_(std::move(right)) {}
  void viewWillAppear(bool animated) override {
    BaseViewController::viewWillAppear(animated);
    if (!title_.empty()) setNavBarWithTitle(title_, sub_);
    if (asTabRoot) setMeBarLeft();
    else setNavBarBackItem();
    if (!right_.empty()) setNavBarRightItemWithTitle(right_);
  }
  void rightItemAction() override { ++rightTaps; }
  void leftItemAction() override { ++leftTaps; }
  bool asTabRoot = false;
  int rightTaps = 0, leftTaps = 0;

 private:
  std::string title_, sub_, right_;
};

// A window with a green-barred navigation controller; the hooks point at the test's window.
struct ScreenTest : ::testing::Test {
  explicit ScreenTest(const sys::DeviceProfile& profile = sys::DeviceProfile::iPhone6()) : env(profile) {
    FoundationHooks hooks;
    auto window = env.windowPtr();
    hooks.appWindow = [window] { return window; };
    setFoundationHooks(hooks);
  }
  ~ScreenTest() override { setFoundationHooks({}); }

  std::shared_ptr<ui::NavigationController> showInNavigation(const std::shared_ptr<ui::ViewController>& root) {
    nav = std::make_shared<ui::NavigationController>(root);
    test::paintAppBar(*nav->navigationBar());
    env.show(nav);
    env.runUntilIdle();
    return nav;
  }
  // The app's views on the shared bar with a tag.
  std::vector<std::shared_ptr<ui::View>> barViews(long tag) const {
    std::vector<std::shared_ptr<ui::View>> out;
    for (auto& v : nav->navigationBar()->subviews())
      if (v->tag() == tag) out.push_back(v);
    return out;
  }

  UiEnvironment env;
  std::shared_ptr<ui::NavigationController> nav;
};

}  // namespace test
