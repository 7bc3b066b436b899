#include <gtest/gtest.h>

#include "app/ZQVRootNaviController.h"
#include "app/ZQVTestRootNaviController.h"
#include "foundation/BaseViewController.h"
#include "support/ui/UiEnvironment.h"
#include "ui/Application.h"
#include "ui/NavigationBar.h"

namespace {

// A screen that turns every way.
class Turning : public ui::ViewController {
 public:
  bool shouldAutorotate() const override { return true; }
  unsigned supportedInterfaceOrientations() const override { return ui::InterfaceOrientationMask::All; }
};

// Both root navigations leave rotation to the top screen and call their back item "返回"; only the
// app's own one makes the status bar light.
TEST(RootNavigation, RotationFollowsTheTopScreenInBoth) {
  test::UiEnvironment env;
  struct Case {
    const char* name;
    std::shared_ptr<ui::NavigationController> navigation;
    ui::StatusBarStyle statusBar;
  };
  const Case cases[] = {
      {"root", std::make_shared<ZQVRootNaviController>(std::make_shared<ui::ViewController>()),
       ui::StatusBarStyle::LightContent},
      {"test root", std::make_shared<ZQVTestRootNaviController>(std::make_shared<ui::ViewController>()),
       ui::StatusBarStyle::Default},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    env.show(c.navigation);
    env.runUntilIdle();
    EXPECT_FALSE(c.navigation->shouldAutorotate());
    EXPECT_EQ(c.navigation->supportedInterfaceOrientations(), ui::InterfaceOrientationMask::Portrait);
    c.navigation->pushViewController(std::make_shared<Turning>(), false);
    env.runUntilIdle();
    EXPECT_TRUE(c.navigation->shouldAutorotate());
    EXPECT_EQ(c.navigation->supportedInterfaceOrientations(), ui::InterfaceOrientationMask::All);
    ASSERT_TRUE(c.navigation->navigationItem()->backBarButtonItem());
    EXPECT_EQ(c.navigation->navigationItem()->backBarButtonItem()->title(), "返回");
    EXPECT_EQ(c.navigation->preferredStatusBarStyle(), c.statusBar);
  }
}

// Under the root navigation the status bar follows the screen on top where it asks for a style: an
// app screen is light until it asks for dark, and its request counts while it is on top; a plain
// screen says nothing and the light default stays.
TEST(RootNavigation, TheStatusBarFollowsTheTopScreensRequest) {
  test::UiEnvironment env;
  auto app = ui::Application::shared();
  auto navigation = std::make_shared<ZQVRootNaviController>(std::make_shared<ui::ViewController>());
  env.show(navigation);
  env.runUntilIdle();
  navigation->setNeedsStatusBarAppearanceUpdate();
  EXPECT_EQ(app->statusBarStyle(), 1) << "a plain screen at the root";

  auto list = std::make_shared<BaseViewController>();
  navigation->pushViewController(list, true);
  env.advance(1);
  EXPECT_EQ(app->statusBarStyle(), 1) << "an app screen that asked nothing";
  list->setStatusWithUIStatusBarStyleDefault();
  EXPECT_EQ(app->statusBarStyle(), 0) << "it asks for dark text";

  navigation->pushViewController(std::make_shared<BaseViewController>(), true);
  env.advance(1);
  EXPECT_EQ(app->statusBarStyle(), 1) << "a card pushed over it";
  navigation->popViewControllerAnimated(true);
  env.advance(1);
  EXPECT_EQ(app->statusBarStyle(), 0) << "the list on top again";

  navigation->pushViewController(std::make_shared<ui::ViewController>(), false);
  env.runUntilIdle();
  EXPECT_EQ(app->statusBarStyle(), 1) << "a plain screen over it";
  navigation->popToRootViewControllerAnimated(false);
  env.runUntilIdle();
  EXPECT_EQ(app->statusBarStyle(), 1) << "down to the root";
}

}  // namespace
