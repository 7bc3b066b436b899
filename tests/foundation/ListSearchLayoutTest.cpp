/*
 * Exercises the shared layout steps that move a list with a search bar into and out of search. A
 * small list screen stands in for the real ones and hands its bar and status view to each step, in
 * the order a search goes through them. The tests read the result from three places that must
 * agree: the navigation bar, the status bar style and the frames of bar and table. Time is
 * advanced by hand for the step that is delayed.
 */
#include <gtest/gtest.h>

#include "foundation/BaseTableViewCell.h"
#include "foundation/BaseTableViewController.h"
#include "foundation/IMSearchBar.h"
#include "foundation/ListSearchLayout.h"
#include "ScreenFixture.h"
#include "ui/TableView.h"

namespace test {
namespace {

// A list with a search bar over it, laid out as the contact and member lists do.
class SearchList : public BaseTableViewController {
 public:
  void viewDidLoad() override {
    BaseTableViewController::viewDidLoad();
    // The bar has to exist before showTable, which takes it as an argument and places the table
    // beneath it.
    bar = ListSearchLayout::makeSearchBar(view()->frame().width(), nullptr);
    view()->addSubview(bar);
    ListSearchLayout::showTable(*this, *bar);
  }
  int tableViewNumberOfRowsInSection(ui::TableView&, int) override { return 5; }
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath&) override {
    // A reused cell of another type makes the cast null, and a new cell is then created just as
    // when the queue is empty.
    auto cell = std::dynamic_pointer_cast<BaseTableViewCell>(table.dequeueReusableCellWithIdentifier("row"));
    return cell ? cell : BaseTableViewCell::create(ui::TableViewCellStyle::Default, "row");
  }
  void beginSearch() {
    // Editing begins before the search layout starts. The status view is null before the first
    // start and set after it.
    ListSearchLayout::beganEditing(*this, *bar);
    ListSearchLayout::start(*this, *bar, status);
  }
  void cancelLayout() { ListSearchLayout::cancel(*this, *bar, status); }

  std::shared_ptr<IMSearchBar> bar;
  std::shared_ptr<ui::View> status;
};

// The values cStatusBarStyle reports for dark and light status bar text.
constexpr int kDark = 0, kLight = 1;

struct SearchListTest : ScreenTest {
  std::shared_ptr<SearchList> list = std::make_shared<SearchList>();
  void SetUp() override { showInNavigation(list); }
  ui::TableView& table() { return *list->tableview(); }
};

TEST_F(SearchListTest, TheTableStandsUnderTheBarWithoutSeparatorsAndWithGreyIndexLetters) {
  EXPECT_EQ(list->bar->frame(), ui::Rect(0, 0, 375, 44));
  // The view begins below the 64 points of status and navigation bar, so 667 - 44 - 64 = 559
  // points remain for the table.
  EXPECT_EQ(table().frame(), ui::Rect(0, 44, 375, 667 - 44 - 64));
  EXPECT_EQ(table().separatorStyle(), ui::TableViewCellSeparatorStyle::None);
  EXPECT_EQ(table().separatorColor(), ui::Color::clear());
  EXPECT_EQ(table().sectionIndexColor(), ui::Color::rgb256(166, 166, 166));
  EXPECT_NE(table().tableFooterView(), nullptr) << "no lines drawn under the last row";
}

TEST_F(SearchListTest, SearchingMovesTheBarDownAndCancellingPutsEverythingBack) {
  list->bar->setText("王");
  list->beginSearch();
  EXPECT_TRUE(list->bar->showsCancelButton());
  EXPECT_EQ(list->cStatusBarStyle(), kDark);
  EXPECT_TRUE(nav->isNavigationBarHidden());
  // With the navigation bar hidden the view reaches the top of the screen. The bar moves down 20
  // points to clear the status bar, and the table follows at 20 + 44 = 64.
  EXPECT_EQ(list->bar->frame(), ui::Rect(0, 20, 375, 44));
  EXPECT_EQ(table().frame(), ui::Rect(0, 64, 375, 667 - 64));
  ASSERT_NE(list->status, nullptr);
  EXPECT_EQ(list->status->alpha(), 1);

  // Editing ends with text: the search layout and the dark text stay.
  ListSearchLayout::endedEditing(*list, *list->bar, [&] { list->cancelLayout(); });
  EXPECT_EQ(list->cStatusBarStyle(), kDark);
  EXPECT_TRUE(nav->isNavigationBarHidden());

  // Cancelling clears the text and runs the callback, which restores the layout.
  ListSearchLayout::cancelButtonClicked(*list, *list->bar, [&] { list->cancelLayout(); });
  EXPECT_EQ(list->bar->text(), "");
  EXPECT_FALSE(list->bar->showsCancelButton());
  EXPECT_EQ(list->cStatusBarStyle(), kLight);
  EXPECT_FALSE(nav->isNavigationBarHidden());
  EXPECT_EQ(list->bar->frame(), ui::Rect(0, 0, 375, 44));
  EXPECT_EQ(table().frame(), ui::Rect(0, 44, 375, 667 - 44 - 64));
  // The status view is faded out but not released, so the screen still holds it.
  EXPECT_EQ(list->status->alpha(), 0);
}

TEST_F(SearchListTest, EditingEndingWithAnEmptyTextLeavesTheSearchLayout) {
  list->beginSearch();
  // The callback runs here because the text is empty; with text in the bar the same call leaves
  // the search layout alone.
  ListSearchLayout::endedEditing(*list, *list->bar, [&] { list->cancelLayout(); });
  EXPECT_EQ(list->cStatusBarStyle(), kLight);
  EXPECT_FALSE(nav->isNavigationBarHidden());
  EXPECT_EQ(table().frame(), ui::Rect(0, 44, 375, 667 - 44 - 64));
}

TEST_F(SearchListTest, ComingBackShowsTheBarAndTextThatMatchTheSearch) {
  struct Case {
    bool showing;
    double delay;
    bool barHidden;
    int styleAtOnce, styleLater;
  };
  const Case cases[] = {
      {false, 0, false, kLight, kLight},
      {false, 0.6, false, kLight, kLight},
      {true, 0, true, kDark, kDark},
      {true, 0.6, true, kLight, kDark},  // the dark text only once the bar has slid away
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "showing " << c.showing << ", after " << c.delay);
    // The bar starts in the opposite of the expected state, so a call that did nothing would fail.
    // The style likewise starts light for each case.
    nav->setNavigationBarHidden(!c.barHidden, false);
    list->setStatusWithUIStatusBarStyleLightContent();
    ListSearchLayout::appear(*list, c.showing, c.delay);
    EXPECT_EQ(nav->isNavigationBarHidden(), c.barHidden);
    EXPECT_EQ(list->cStatusBarStyle(), c.styleAtOnce);
    // The two advances stop at 0.5 and 0.7 seconds, on either side of the 0.6 second delay.
    env.advance(0.5);
    EXPECT_EQ(list->cStatusBarStyle(), c.styleAtOnce);
    env.advance(0.2);
    EXPECT_EQ(list->cStatusBarStyle(), c.styleLater);
  }
}

TEST_F(SearchListTest, TheDelayedDarkTextDoesNotKeepAClosedScreen) {
  auto gone = std::make_shared<SearchList>();
  nav->pushViewController(gone, false);
  env.runUntilIdle();
  ListSearchLayout::appear(*gone, true, 0.6);
  // A weak pointer watches the screen without holding it. Once it is popped and the test's own
  // pointer is reset, only the pending delayed step could still keep it alive.
  std::weak_ptr<SearchList> weak = gone;
  nav->popViewControllerAnimated(false);
  gone.reset();
  env.runUntilIdle();
  EXPECT_TRUE(weak.expired());
  // Lets the delay run out after the screen is gone; the step must cope with having no screen to
  // change.
  env.advance(1);
}

TEST_F(SearchListTest, LeavingAResultDeselectsItsRowAndBringsTheBarBack) {
  list->bar->setText("王");
  list->beginSearch();
  // The row must really be selected first, or the later check for no selection would prove
  // nothing.
  table().selectRowAtIndexPath({0, 2}, false, ui::TableViewScrollPosition::None);
  ASSERT_TRUE(table().indexPathForSelectedRow().has_value());
  ListSearchLayout::leaveResult(*list, table(), {0, 2}, *list->bar);
  EXPECT_FALSE(table().indexPathForSelectedRow().has_value());
  EXPECT_FALSE(nav->isNavigationBarHidden());
  EXPECT_EQ(list->bar->text(), "王") << "the search text stays for the way back";
}

}  // namespace
}  // namespace test
