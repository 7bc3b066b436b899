/*
 * Drives the learning tab through the launched app, from a stored parent sign-in to the screen
 * that ends up on top of the navigation stack. The number of children decides the path taken by a
 * tap on a section: none leads to the child list, one goes straight to the product, and several
 * open a chooser overlay first. The rest covers the cards' look and height, and how signing in or
 * out changes the tab. Screens are read only after the app's clock has been advanced or its
 * pending work run.
 */
#include <gtest/gtest.h>

#include "VerboTestParts.h"
#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "accounts/screens/ZQVPromptLoginView.h"
#include "accounts/screens/ZQVScanQrcodeViewController.h"
#include "app/ZQVAppDelegate.h"
#include "app/ZQVRootNaviController.h"
#include "app/ZQVTabBarCtrl.h"
#include "children/screens/ZQVMyChildViewController.h"
#include "english/ZQVAutoLearningViewController.h"
#include "english/ZQVVerboToBoxViewController.h"
#include "server/ZQVUserDefaults.h"
#include "studyfeed/products/ZQVProbeworksViewController.h"
#include "support/app/AppEnvironment.h"
#include "sys/Json.h"
#include "sys/NotificationCenter.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"
#include "ui/Window.h"

using sys::Json;
using namespace verbo_test;

namespace learning_tab_test {

// Children get the ids 3001, 3002 and so on, with names numbered the same way, so a test can tell
// from an id which child was chosen. A count of 0 still stores an empty array.
Json parentWithChildren(int count) {
  Json parent = test::AppEnvironment::parent();
  Json children = Json::array();
  for (int i = 0; i < count; ++i) {
    Json child = test::AppEnvironment::student("300" + std::to_string(i + 1));
    child["realName"] = "孩子" + std::to_string(i + 1);
    // A file URL as avatar must not be loaded; the chooser test expects the placeholder picture
    // instead.
    child["avatar"] = "file:///etc/hosts";
    // Only the second child lacks classes, so any parent with two or more children also covers the
    // blank school line.
    if (i == 1) child.erase("classes");
    children.push_back(child);
  }
  parent["genearChilds"] = children;
  return parent;
}

}  // namespace learning_tab_test

using namespace learning_tab_test;

// Shared fixture. The two controller pointers are declared after the app environment, so they are
// released before it is destroyed. A test must call launch() first, because both are null until
// then.
class LearningTab : public ::testing::Test {
 protected:
  // The app launched with a parent of `children` children, on the learning tab.
  void launch(int children) {
    // The sign-in is stored before launching so that the app starts with the parent already
    // present.
    app.storeSignIn(parentWithChildren(children));
    ZQVUserDefaults::setIsLogin(true);
    app.launch();
    app.advance(0.1);
    app.runUntilIdle();
    app.advance(3.0);
    app.runUntilIdle();
    tabBar = ZQVTabBarCtrl::synchronizationTabBar();
    ASSERT_TRUE(tabBar);
    tabBar->setSelectedIndex(2);
    app.runUntilIdle();
    tab = tabBar->autoLearningViewCtrl();
  }
  // Null when the window's root is not the app's navigation controller, which makes the casts in
  // the tests fail cleanly.
  std::shared_ptr<ui::ViewController> top() {
    auto navigation = std::dynamic_pointer_cast<ZQVRootNaviController>(app.window().rootViewController());
    return navigation ? navigation->topViewController() : nullptr;
  }
  // A table view returns no cell for a row that is off screen, so scroll to the row before asking
  // for it.
  std::shared_ptr<ZQVAutoLearningTableViewCell> card(int row) {
    return std::dynamic_pointer_cast<ZQVAutoLearningTableViewCell>(
        tab->tableview()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
  }

  test::AppEnvironment app;
  std::shared_ptr<ZQVTabBarCtrl> tabBar;
  std::shared_ptr<ZQVAutoLearningViewController> tab;
};

TEST_F(LearningTab, FiveCardsTheSectionsWithTheRecommendMark) {
  launch(1);
  ASSERT_EQ(tab->dataSource().size(), 5u);
  EXPECT_FALSE(tab->tableview()->isHidden());
  const char* pictures[] = {"auto_learning_lexigo", "auto_learning_probeworks", "auto_learning_numbrook",
                            "auto_learning_skybridge@2x", "auto_learning_story_gala"};
  for (int row = 0; row < 5; ++row) {
    tab->tableview()->scrollToRowAtIndexPath(ui::IndexPath::forRow(row, 0), ui::TableViewScrollPosition::Top, false);
    auto cell = card(row);
    ASSERT_TRUE(cell) << row;
    // The model's image name is the same for all five rows, while the picture shown differs by
    // row, so the cell cannot be taking its picture from this field.
    EXPECT_EQ(tab->dataSource()[std::size_t(row)].image, "auto_learning_lexigo");
    EXPECT_EQ(pictureOf(*cell->moduleImageView()), pictures[row]) << row;
    EXPECT_FALSE(cell->moduleImageView()->image()->isPlaceholder()) << row;
    // The first card alone carries the recommend mark, and it is also the one card without the
    // computer note.
    EXPECT_EQ(cell->recommendIcon()->isHidden(), row != 0) << row;
    const bool webNote = cell->tipLabel2() && !cell->tipLabel2()->isHidden();
    EXPECT_EQ(webNote, row != 0) << row;
    if (webNote) {
      EXPECT_EQ(cell->tipLabel2()->attributedText()->string(), "本功能需要在电脑上访问 www.vavo.example 学习");
    }
    // The height computed from the model has to match the bottom of the background view as laid
    // out, since the two come from separate paths.
    EXPECT_DOUBLE_EQ(ZQVAutoLearningTableViewCell::cellHeightWithModel(tab->dataSource()[std::size_t(row)]),
                     cell->bgView()->frame().maxY())
        << row;
  }
  const double note = ZQVCustomExtraUI::attributedText(ZQVAutoLearningTableViewCell::attsWithType(5012),
                                                       {verbo::screenWidth() - 88, 100}).height;
  // Changing only the type of a copy of row 1 isolates what the note adds to the height: its
  // measured text plus 5 points.
  auto same = tab->dataSource()[1];
  same.type = "5013";
  EXPECT_DOUBLE_EQ(ZQVAutoLearningTableViewCell::cellHeightWithModel(tab->dataSource()[1]) -
                       ZQVAutoLearningTableViewCell::cellHeightWithModel(same),
                   note + 5);
}

// With a single child no overlay is needed, and each product receives that child's id, 3001. The
// stack is popped without animation between steps so that the next top() cannot return the
// previous screen.
TEST_F(LearningTab, OneChildGoesStraightToTheProduct) {
  launch(1);
  tab->tableViewDidSelectRowAtIndexPath(*tab->tableview(), ui::IndexPath::forRow(0, 0));
  app.advance(1.0);
  auto box = std::dynamic_pointer_cast<ZQVVerboToBoxViewController>(top());
  ASSERT_TRUE(box);
  EXPECT_EQ(str(box->student->userId), "3001");
  tabBar->navigationController()->popToRootViewControllerAnimated(false);

  tab->tableViewDidSelectRowAtIndexPath(*tab->tableview(), ui::IndexPath::forRow(1, 0));
  app.advance(1.0);
  auto banner = std::dynamic_pointer_cast<ZQVProbeworksViewController>(top());
  ASSERT_TRUE(banner);
  EXPECT_EQ(banner->moduleType(), "4");
  EXPECT_EQ(banner->studentUserId(), "3001");
  tabBar->navigationController()->popToRootViewControllerAnimated(false);

  // From here the section is opened by its type number instead of by a table row.
  tab->clickAutoLearningType(5009);
  app.advance(1.0);
  auto scanner = std::dynamic_pointer_cast<ZQVScanQrcodeViewController>(top());
  ASSERT_TRUE(scanner);
  EXPECT_TRUE(app.findByText("扫码进入数溪") || scanner->title() == "扫码进入数溪");
  tabBar->navigationController()->popToRootViewControllerAnimated(false);

  tab->clickAutoLearningType(5013);
  app.advance(1.0);
  EXPECT_TRUE(std::dynamic_pointer_cast<ZQVVerboToBoxViewController>(top()));
}

TEST_F(LearningTab, NoChildOpensMyChildren) {
  launch(0);
  tab->clickAutoLearningType(5012);
  app.advance(1.0);
  EXPECT_TRUE(std::dynamic_pointer_cast<ZQVMyChildViewController>(top()));
}

// The overlay for `children` children: its card's height, whether its list scrolls, and a row
// opening the section for that child.
class LearningTabChooser : public LearningTab, public ::testing::WithParamInterface<std::tuple<int, double, bool>> {};

TEST_P(LearningTabChooser, SeveralChildrenAreChosenInTheOverlay) {
  const auto [children, cardHeight, scrolls] = GetParam();
  launch(children);
  tab->tableViewDidSelectRowAtIndexPath(*tab->tableview(), ui::IndexPath::forRow(0, 0));
  app.runUntilIdle();
  auto chooser = tab->changeChildView();
  // The local strong reference keeps the overlay alive after the tab lets go of it, so its window
  // can still be checked below.
  ASSERT_TRUE(chooser);
  EXPECT_TRUE(chooser->window());
  EXPECT_EQ(chooser->contentView()->frame().height(), cardHeight);
  EXPECT_EQ(chooser->listView()->contentSize().height > chooser->listView()->frame().height(), scrolls);
  EXPECT_TRUE(app.findByText("选择要学习的孩子"));
  EXPECT_TRUE(app.findByText(" 3班"));
  EXPECT_TRUE(app.findByText(" ")) << "a child without classes has a blank school line";
  int placeholders = 0;
  for (const auto& picture : app.findAllOf<ui::ImageView>())
    if (picture->isDescendantOf(chooser.get()) && pictureOf(*picture) == "chat_head_image") ++placeholders;
  // With four children the list scrolls and the last row may have no cell yet, so at most three
  // placeholders are required.
  EXPECT_GE(placeholders, std::min(children, 3)) << "a file avatar is never loaded";
  // The second name belongs to id 3002, which shows that the tapped row, not the first child,
  // reaches the product.
  app.tap(*app.findByText("孩子2"));
  app.advance(1.0);
  EXPECT_FALSE(tab->changeChildView());
  EXPECT_FALSE(chooser->window());
  auto box = std::dynamic_pointer_cast<ZQVVerboToBoxViewController>(top());
  ASSERT_TRUE(box);
  EXPECT_EQ(str(box->student->userId), "3002");
}

// The third child adds 86 points to the card, from 258 to 344. A fourth adds nothing, and the list
// scrolls instead.
INSTANTIATE_TEST_SUITE_P(Children, LearningTabChooser,
                         ::testing::Values(std::make_tuple(2, 258.0, false), std::make_tuple(3, 344.0, false),
                                           std::make_tuple(4, 344.0, true)));

TEST_F(LearningTab, SignInAndOutWhileSelectedGoBackToTheTabAndCloseTheChooser) {
  launch(2);
  tab->tableViewDidSelectRowAtIndexPath(*tab->tableview(), ui::IndexPath::forRow(0, 0));
  app.runUntilIdle();
  ASSERT_TRUE(tab->changeChildView());
  // A weak reference, so the test itself does not keep the overlay alive; being destroyed and
  // being off the window both pass below.
  std::weak_ptr<ZQVAutoLearningChooseChildView> chooser = tab->changeChildView();
  // Pushes the section directly while the overlay is still open, giving the sign-out both a pushed
  // screen and an overlay to undo.
  tab->pushItemViewControllerStudent(ZQVUserInformation::loginUser()->genearChilds[0], 0);
  app.advance(1.0);
  ASSERT_TRUE(std::dynamic_pointer_cast<ZQVVerboToBoxViewController>(top()));

  app.delegate->logOutMethod();
  app.runUntilIdle();
  EXPECT_EQ(top(), tabBar);
  EXPECT_FALSE(chooser.lock() && chooser.lock()->window()) << "a previous parent's chooser is gone";
  ASSERT_TRUE(tab->promptLoginView());
  EXPECT_EQ(tab->promptLoginView()->superview(), tab->view());
  EXPECT_TRUE(tab->tableview()->isHidden());
}

TEST_F(LearningTab, ASignInNoticeOnAnotherTabRemovesThePromptAndLeavesTheStack) {
  launch(1);
  // Signed out: the prompt covers the tab.
  ZQVUserInformation::outLogin();
  app.runUntilIdle();
  ASSERT_TRUE(tab->promptLoginView());
  ASSERT_EQ(tab->promptLoginView()->superview(), tab->view());
  ASSERT_TRUE(tab->tableview()->isHidden());

  tabBar->setSelectedIndex(0);
  app.runUntilIdle();
  auto pushed = std::make_shared<ui::ViewController>();
  // This screen reveals an unwanted pop: it must still be on top after the notice.
  tabBar->navigationController()->pushViewController(pushed, false);
  app.runUntilIdle();
  // A parent signs in; the sign-in notice comes while the learning tab is not selected.
  app.storeSignIn(parentWithChildren(1));
  ASSERT_TRUE(ZQVUserInformation::loginUser());
  sys::NotificationCenter::defaultCenter().post(ZQVAutoLearningViewController::kLoginComplete);
  app.runUntilIdle();
  EXPECT_EQ(top(), pushed);
  // The prompt object may live on, provided it is no longer in a view.
  EXPECT_FALSE(tab->promptLoginView() && tab->promptLoginView()->superview());
  EXPECT_FALSE(tab->tableview()->isHidden());
}
