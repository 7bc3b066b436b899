#include <gtest/gtest.h>

#include "app/ZQVRootNaviController.h"
#include "app/ZQVTestRootNaviController.h"
#include "support/ui/UiEnvironment.h"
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

}  // namespace
