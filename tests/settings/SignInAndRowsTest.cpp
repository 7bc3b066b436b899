/*
 * Covers the way from a signed-out tab to the sign-in screen, and the model and cell behind a
 * settings row. The first test launches the app through SettingsFixture, presses each tab root's
 * login button and passes what is then presented to expectSignInPresentation(). The other two need
 * no running app: one compares plain model values, and the other builds a cell under each of
 * several screen profiles.
 */
#include "SettingsFixture.h"
#include "accounts/screens/ZQVParentLogViewController.h"
#include "accounts/screens/ZQVPromptLoginView.h"
#include "english/ZQVAutoLearningViewController.h"
#include "homework/screens/ZQVLearningGardenViewController.h"
#include "notices/screens/ZQVHomeSchoolViewController.h"
#include "settings/ZQVSettingCellShowModel.h"
#include "settings/ZQVSettingTableViewCell.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"

namespace {

const ui::Color kThemeGreen = ui::Color::rgb256(99, 163, 9);

// The sign-in screen in the green bar without a line under it, presented modally.
void expectSignInPresentation(const std::shared_ptr<ui::ViewController>& presented) {
  // A null argument casts to null and fails the next assertion, so callers may pass on the result
  // of presentedFrom() unchecked.
  auto navigation = std::dynamic_pointer_cast<ZQVRootNaviController>(presented);
  ASSERT_TRUE(navigation);
  EXPECT_TRUE(std::dynamic_pointer_cast<ZQVParentLogViewController>(navigation->topViewController()));
  auto bar = navigation->navigationBar();
  ASSERT_TRUE(bar->backgroundImage());
  EXPECT_TRUE(test::near(bar->backgroundImage()->pixelColor(0, 0), kThemeGreen));
  ASSERT_TRUE(bar->shadowImage());
  // The image must be there and be fully transparent. As in UIKit, a bar without a shadow image of
  // its own would draw the default line.
  EXPECT_EQ(bar->shadowImage()->pixelColor(0, 0).a, 0.0);
}

// Adds nothing to the fixture and only gives these tests a suite name of their own.
class SignInPresentation : public SettingsFixture {};

TEST_F(SignInPresentation, EveryTabRootsPromptShowsTheSignInScreenInAGreenBar) {
  auto tabBar = signedOut();
  ASSERT_TRUE(tabBar);
  struct Case {
    const char* tab;
    std::shared_ptr<BaseViewController> root;
    // A function and not a pointer, so that the prompt is asked for only after the root's view()
    // has been called in the loop.
    std::function<std::shared_ptr<ZQVPromptLoginView>()> prompt;
  };
  const Case cases[] = {
      {"home-school", tabBar->homeSchoolViewCtrl(), [&] { return tabBar->homeSchoolViewCtrl()->promptLoginView(); }},
      {"homework", tabBar->getLearningGardenViewController(),
       [&] { return tabBar->getLearningGardenViewController()->promptLoginView(); }},
      {"learning", tabBar->autoLearningViewCtrl(), [&] { return tabBar->autoLearningViewCtrl()->promptLoginView(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tab);
    c.root->view();
    auto prompt = c.prompt();
    ASSERT_TRUE(prompt);
    // The test does not switch tabs, so the button is pressed through its event and not by a touch
    // on the window.
    prompt->loginButton()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    app.runUntilIdle();
    auto presented = presentedFrom(c.root);
    expectSignInPresentation(presented);
    if (std::string(c.tab) == "home-school") {
      // The sign-in screen keeps its bar hidden while it shows; what a person sees is the screen
      // over the tab.
      EXPECT_TRUE(shows("登录"));
      EXPECT_TRUE(shows("忘记密码?"));
      screenshot("sign-in-presentation");
    }
    // Closed before the next case; otherwise presentedFrom() could find this screen again on a
    // shared parent and pass without a new one.
    if (presented) presented->dismissViewController(false);
    app.runUntilIdle();
  }
}

TEST(SettingRowModel, AMissingDetailReadsEmptyAndAnIconIsOnlySetWhenGiven) {
  struct Case {
    ZQVSettingCellShowModel model;
    const char* cellId;
    const char* icon;
    const char* name;
    const char* detail;
  };
  // The three-argument form takes id, name and detail and leaves the icon empty; the four-argument
  // form has the icon second. A detail of nullopt must read as an empty string, as for 1003, while
  // "2个" is kept as given.
  const Case cases[] = {
      {ZQVSettingCellShowModel::initCellId("1003", "我的孩子", std::nullopt), "1003", "", "我的孩子", ""},
      {ZQVSettingCellShowModel::initCellId("1016", "账户与安全", "已绑定"), "1016", "", "账户与安全", "已绑定"},
      {ZQVSettingCellShowModel::initCellId("1001", "setting_icon_child", "我的孩子", std::nullopt), "1001",
       "setting_icon_child", "我的孩子", ""},
      {ZQVSettingCellShowModel::initCellId("1002", "setting_icon_help", "帮助", "2个"), "1002", "setting_icon_help",
       "帮助", "2个"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cellId);
    EXPECT_EQ(c.model.cellId, c.cellId);
    EXPECT_EQ(c.model.iconName, c.icon);
    EXPECT_EQ(c.model.name, c.name);
    EXPECT_EQ(c.model.specifier, c.detail);
  }
}

TEST(SettingRowCell, AFreshCellShowsItsDefaultColoursAndTheFontForTheScreen) {
  struct Case {
    const sys::DeviceProfile& profile;
    double size;
  };
  // The two larger screens get 17 points and the two smaller ones 16.
  const Case cases[] = {{sys::DeviceProfile::iPhone6Plus(), 17},
                        {sys::DeviceProfile::iPhone6(), 17},
                        {sys::DeviceProfile::iPhone5(), 16},
                        {sys::DeviceProfile::iPhone4(), 16}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.profile.name);
    // create() takes no profile, so the environment for the screen has to exist before the cell is
    // made. Being declared first, it also outlives the cell in each round.
    test::UiEnvironment env(c.profile);
    auto cell = ZQVSettingTableViewCell::create();
    EXPECT_EQ(cell->nameLabel()->textColor(), ui::Color::rgb256(72, 72, 72));
    EXPECT_EQ(cell->specifierLabel()->textColor(), ui::Color::rgb256(166, 166, 166));
    EXPECT_EQ(cell->nameLabel()->font(), ui::Font::systemFont(c.size));
    EXPECT_EQ(cell->specifierLabel()->font(), ui::Font::systemFont(c.size));
    EXPECT_TRUE(cell->arrowImageView() && cell->line());
  }
}

}  // namespace
