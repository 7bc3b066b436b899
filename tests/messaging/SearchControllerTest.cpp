/*
 * Checks the search bar's look and the controller that shows results in its own table. Tests call
 * the controller's table methods directly, first with its defaults and then with closures set for
 * height, cell and tap. The load-more footer is driven by setting the table's offset and reporting
 * the end of a drag. All cases share one screen with the bar at its top and four results already
 * in the source.
 */
#include <gtest/gtest.h>

#include "foundation/BaseTableViewCell.h"
#include "foundation/IMSearchBar.h"
#include "foundation/IMSearchDisplayController.h"
#include "support/ui/UiEnvironment.h"
#include "ui/Button.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"

namespace {

class Search : public ::testing::Test {
 protected:
  Search() {
    env.show(screen);
    bar = std::make_shared<IMSearchBar>(ui::Rect{0, 0, 375, 44});
    screen->view()->addSubview(bar);
    controller = IMSearchDisplayController::initWithSearchBar(bar, screen);
    // The values themselves are never looked at; what matters is that there are four rows to count
    // and measure.
    for (int i = 0; i < 4; ++i) controller->resultsSource().push_back(i);
  }
  // Gives the table by reference because the table methods take one; the controller must already
  // have made it.
  ui::TableView& results() { return *controller->searchResultsTableView(); }

  test::UiEnvironment env;
  std::shared_ptr<ui::ViewController> screen = std::make_shared<ui::ViewController>();
  std::shared_ptr<IMSearchBar> bar;
  std::shared_ptr<IMSearchDisplayController> controller;
};

TEST_F(Search, WithoutClosuresPlainCellsOf50) {
  EXPECT_EQ(controller->searchResultsTitle(), "搜索结果");
  EXPECT_EQ(controller->tableViewNumberOfRowsInSection(results(), 0), 4);
  EXPECT_EQ(controller->tableViewHeightForRowAtIndexPath(results(), {0, 0}), 50);
  auto cell = controller->tableViewCellForRowAtIndexPath(results(), {0, 0});
  EXPECT_TRUE(std::dynamic_pointer_cast<BaseTableViewCell>(cell));
  EXPECT_EQ(cell->reuseIdentifier(), "ContactListCell");
  EXPECT_EQ(controller->tableViewCanEditRowAtIndexPath(results(), {0, 0}), false);
  // The style is Delete even though the row cannot be edited; the two answers are independent.
  EXPECT_EQ(controller->tableViewEditingStyleForRowAtIndexPath(results(), {0, 0}),
            ui::TableViewCellEditingStyle::Delete);
  controller->tableViewDidSelectRowAtIndexPath(results(), {0, 0});  // nothing to run
}

TEST_F(Search, ClosuresGiveHeightsCellsAndTaps) {
  int selected = -1;
  controller->setHeightForRowAtIndexPathCompletion([](ui::TableView&, const ui::IndexPath&) { return 62.0; });
  controller->setCellForRowAtIndexPathCompletion([](ui::TableView&, const ui::IndexPath&) {
    return std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "Mine");
  });
  controller->setDidSelectRowAtIndexPathCompletion(
      [&](ui::TableView&, const ui::IndexPath& path) { selected = path.row; });
  EXPECT_EQ(controller->tableViewHeightForRowAtIndexPath(results(), {0, 1}), 62);
  EXPECT_EQ(controller->heightForRowAtIndexPath(), 62);
  EXPECT_EQ(controller->tableViewCellForRowAtIndexPath(results(), {0, 1})->reuseIdentifier(), "Mine");
  // The closure's height applies to all four rows, so the content is 4 * 62 = 248 high.
  EXPECT_EQ(results().contentSize().height, 4 * 62);
  controller->tableViewDidSelectRowAtIndexPath(results(), {0, 2});
  EXPECT_EQ(selected, 2);
  // A negative height is not kept: the value goes back to the default of 50, not to the closure's
  // 62.
  controller->setHeightForRowAtIndexPath(-3);
  EXPECT_EQ(controller->heightForRowAtIndexPath(), 50);
}

TEST_F(Search, TheLoadMoreFooterSitsBelowTheResultsAndAsksForMore) {
  int asked = 0;
  controller->resetTableViewContentSize();
  auto footer = controller->tableFootView();
  ASSERT_TRUE(footer);
  EXPECT_EQ(controller->tableFootView(), footer);  // made once
  EXPECT_EQ(footer->superview().get(), &results());
  // The footer must start at or below the end of the content, or it would cover the last result.
  EXPECT_GE(footer->frame().origin.y, results().contentSize().height);
  // Without a closure a pull past the footer asks nobody.
  results().setContentOffset({0, results().contentSize().height - results().frame().height() + 80});
  // The offset is the content height less the table's height, plus the length of the pull, here
  // 80. The same pull is repeated later with a closure set, so only the closure makes the
  // difference.
  footer->vexoRefreshScrollViewDidEndDragging(results());
  controller->setSearchDisplayRefreshLoadMoreLoad([&] { ++asked; });
  // Reporting the load as finished and letting half a second pass puts the footer at rest, so the
  // first pull cannot affect the count that follows.
  footer->vexoRefreshScrollViewDataSourceDidFinishedLoading(results());
  env.advance(0.5);
  // A short pull does nothing; a pull past it runs the closure once.
  results().setContentOffset({0, results().contentSize().height - results().frame().height() + 20});
  footer->vexoRefreshScrollViewDidEndDragging(results());
  EXPECT_EQ(asked, 0);
  results().setContentOffset({0, results().contentSize().height - results().frame().height() + 80});
  footer->vexoRefreshScrollViewDidEndDragging(results());
  EXPECT_EQ(asked, 1);
}

TEST_F(Search, BarTakesTheScreensGrey) {
  // Layout has to run before frames are read, as the line's position depends on the bar's size.
  bar->layoutIfNeeded();
  EXPECT_EQ(bar->backgroundColor(), ui::Color::rgb256(241, 241, 241));
  EXPECT_EQ(bar->textField()->cornerRadius(), 3);
  // The line fills the last half point of the bar: 43.5 + 0.5 = 44.
  EXPECT_EQ(bar->bottomLine()->frame(), (ui::Rect{0, 43.5, 375, 0.5}));
  const QImage shot = env.snapshot();
  // 43.75 is the middle of that half-point line, and x = 3 is near the left edge, clear of the
  // text field.
  EXPECT_TRUE(test::near(test::UiEnvironment::colorAt(shot, {3, 43.75}), ui::Color::rgb256(204, 204, 204)));
  EXPECT_TRUE(test::near(test::UiEnvironment::colorAt(shot, {3, 20}), ui::Color::rgb256(241, 241, 241)));
  bar->setCancelButtonTitle("关闭");
  EXPECT_EQ(bar->cancelButton()->currentTitle(), "关闭");
}

}  // namespace
