/*
 * Checks the grid of five shortcuts on its own, then the page that carries it. The grid is built
 * for four device profiles and compared in layout, titles and the index it hands its delegate. The
 * page is made by calling its builder by hand, pushed over the main screen and closed with its own
 * button, which relies on the tab bar remembering the tab selected before the current one.
 */
#include "app/ZQVAddBotItemViewController.h"
#include "ShellFixture.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TabBar.h"

namespace {

class RecordingItems : public ZQVAddBotItemViewDelegate {
 public:
  void isClickItem(long index) override { clicked.push_back(index); }
  std::vector<long> clicked;
};

TEST(AddPageGrid, FiveShortcutsFillTwoRows) {
  struct Case {
    sys::DeviceProfile profile;
    double fontSize;
  };
  const Case cases[] = {
      {sys::DeviceProfile::iPhone6Plus(), 15},
      {sys::DeviceProfile::iPhone6(), 15},
      {sys::DeviceProfile::iPhone5(), 14},
      {sys::DeviceProfile::iPhone4(), 14},
  };
  const std::vector<std::string> titles = {"线下作业", "发布同步作业", "发布通知", "发起群聊", "邀请朋友"};
  for (const auto& c : cases) {
    test::UiEnvironment env(c.profile);
    const double width = sys::Device::screenWidth();
    auto delegate = std::make_shared<RecordingItems>();
    // The height passed in is 100 but the grid ends up 240 tall: its second row starts at 140 and
    // holds buttons 100 high.
    auto grid = ZQVAddBotItemView::creatorAddBotItemView(ui::Rect(0, 60, width, 100), delegate);
    EXPECT_EQ(grid->frame(), ui::Rect(0, 60, width, 240));
    ASSERT_EQ(grid->buttons().size(), 5u);
    const double column = width / 3;
    for (std::size_t i = 0; i < 5; ++i) {
      const auto& button = grid->buttons()[i];
      // i / 3 is integer division and gives the row. With a width of 375 a column is 125, so
      // button 4 sits at x = 17.5 + 125 = 142.5, y = 140.
      EXPECT_EQ(button->frame(), ui::Rect((column - 90) / 2 + column * (i % 3), 140.0 * (i / 3), 90, 100)) << i;
      EXPECT_EQ(button->tag(), 7000 + static_cast<long>(i));
      EXPECT_EQ(button->titleLabel()->text(), titles[i]);
      EXPECT_EQ(button->titleLabel()->font().pointSize, c.fontSize);
    }
    EXPECT_EQ(grid->rArray().size(), 5u);
    EXPECT_EQ(grid->rArray()[4]["imagePath"], "");
    grid->butOnClick(*grid->buttons()[3]);
    EXPECT_EQ(delegate->clicked, std::vector<long>{3});
  }
}

// The "+" tab's page shown on the main screen, as its (never run) builder would install it.
class AddPage : public ShellFixture {};

TEST_F(AddPage, ClosingReturnsToTheTabShownBeforeAndBringsTheBarsBack) {
  auto tabBar = mainScreen();
  ASSERT_TRUE(tabBar);
  EXPECT_FALSE(tabBar->addViewCtrl()) << "the app never builds the add tab";
  tabBar->creatorAddViewCtrl();
  auto page = tabBar->addViewCtrl();
  ASSERT_TRUE(page);
  EXPECT_EQ(page->tabBarItem()->tag(), 9);

  // Two selections leave tab 0 current and 2 remembered, so the check after closing can tell a
  // return to 2 from merely staying on 0.
  tabBar->setSelectedIndex(2);
  tabBar->setSelectedIndex(0);
  ASSERT_EQ(tabBar->selectItem_old(), 2u);
  auto navigation = tabBar->navigationController();
  ASSERT_TRUE(navigation);
  navigation->pushViewController(page, false);
  app.runUntilIdle();
  page->hideTabBar(true);
  EXPECT_TRUE(tabBar->tabBar()->isHidden());
  EXPECT_TRUE(navigation->isNavigationBarHidden());

  EXPECT_EQ(page->view()->frame(), ui::Rect(0, 0, 375, 667));
  EXPECT_EQ(page->closeBgView()->frame(), ui::Rect(0, 667 - 49, 375, 49));
  EXPECT_EQ(page->closeButton()->frame(), ui::Rect((375 - 49) / 2.0, 0, 49, 49));
  ASSERT_TRUE(page->tabBarItem()->selectedImage());
  EXPECT_EQ(page->tabBarItem()->imageInsets(), (ui::EdgeInsets{6, 0, -6, 0}));
  app.screenshot(std::filesystem::current_path() / "screenshots" / "social" / "add-page.png");

  // A shortcut leads nowhere.
  app.tap(*page->addBotBgView()->buttons()[0]);
  EXPECT_EQ(navigation->topViewController(), page);

  app.tap(*page->closeButton());
  EXPECT_EQ(tabBar->selectedIndex(), 2u);
  EXPECT_FALSE(tabBar->tabBar()->isHidden());
  EXPECT_FALSE(navigation->isNavigationBarHidden());
}

}  // namespace
