#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/BaseTableViewCell.h"
#include "foundation/BaseTableViewController.h"
#include "foundation/VexoRefreshTableView.h"
#include "foundation/ZQVShowGifImage.h"
#include "ScreenFixture.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"

namespace test {
namespace {

// A paged list of 44-point rows whose loads the test ends by hand (or at once).
class SampleList : public BaseTableViewController {
 public:
  void viewDidLoad() override {
    BaseTableViewController::viewDidLoad();
    tableviewShow();
    createHeaderView();
  }
  int tableViewNumberOfRowsInSection(ui::TableView&, int) override { return rows; }
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override {
    auto cell = std::dynamic_pointer_cast<BaseTableViewCell>(table.dequeueReusableCellWithIdentifier("row"));
    if (!cell) cell = BaseTableViewCell::create(ui::TableViewCellStyle::Default, "row");
    cell->textLabel()->setText("第" + std::to_string(path.row) + "行");
    cell->setIndexPath(path);
    return cell;
  }
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 44.0; }
  void refreshLoad() override {
    ++firstPages;
    EXPECT_TRUE(reloading());
    if (finishAtOnce) finish(20, false);
  }
  void refreshLoadMoreLoad() override {
    ++nextPages;
    EXPECT_TRUE(reloading());
  }
  // What a subclass does at the end of every load.
  void finish(int total, bool all) {
    rows = total;
    tableview()->reloadData();
    setAllLoad(all);
    testFinishedLoadData();
  }
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override {
    ++dragsBegun;
    BaseTableViewController::scrollViewWillBeginDragging(scrollView);
  }
  void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool decelerate) override {
    ++dragsEnded;
    BaseTableViewController::scrollViewDidEndDragging(scrollView, decelerate);
  }
  int rows = 0, firstPages = 0, nextPages = 0;
  int dragsBegun = 0, dragsEnded = 0;
  bool finishAtOnce = false;
};

struct ListTest : ScreenTest {
  std::shared_ptr<SampleList> list = std::make_shared<SampleList>();
  void SetUp() override {
    showInNavigation(list);
    list->finish(20, false);  // the first load, started by the screen itself
  }
  ui::TableView& table() { return *list->tableview(); }
  // A finger drags the list by `dy` (down is positive) and, unless told otherwise, lets go.
  void drag(double dy, bool release = true) {
    table().beginTracking();
    table().dragTo({0, dy});
    if (release) table().endDrag({0, 0});
  }
  double maxOffset() { return table().contentSize().height - table().frame().height(); }
};

TEST_F(ListTest, TheTableSitsUnderTheBarWithTheHeaderJustAboveTheFirstRow) {
  EXPECT_EQ(table().frame(), ui::Rect(0, 0, 375, 667 - 64));
  auto header = list->tableHeadView();
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->frame(), ui::Rect(0, -603, 375, 603));
  EXPECT_EQ(header->statusLabel()->text(), "下拉即可刷新");
  ASSERT_NE(list->tableFootView(), nullptr) << "a further page may exist";
  EXPECT_DOUBLE_EQ(list->tableFootView()->frame().y(), 20 * 44);
  list->createHeaderView();
  int headers = 0;
  for (auto& v : table().subviews()) headers += dynamic_cast<VexoRefreshTableHeaderView*>(v.get()) != nullptr;
  EXPECT_EQ(headers, 1);
}

TEST_F(ListTest, ThePullDownHeaderChangesStateOnlyPastTheThreshold) {
  auto header = list->tableHeadView();
  drag(65, false);
  EXPECT_EQ(header->state(), VexoRefreshState::Normal) << "exactly 65 is not past it";
  table().dragTo({0, 66});
  EXPECT_EQ(header->state(), VexoRefreshState::Pulling);
  EXPECT_EQ(header->statusLabel()->text(), "松开即可刷新");
  env.advance(0.2);
  EXPECT_NEAR(header->arrow()->transform().b, 0, 1e-9);  // turned by π: sin π
  EXPECT_NEAR(header->arrow()->transform().a, -1, 1e-9);
  table().dragTo({0, 64});
  EXPECT_EQ(header->state(), VexoRefreshState::Normal);
  table().endDrag({0, 0});
  EXPECT_EQ(list->firstPages, 0);
}

TEST_F(ListTest, AReleaseAtSixtyFiveRefreshesAndTheEndOfTheLoadSettlesTheHeader) {
  auto header = list->tableHeadView();
  drag(65);
  EXPECT_EQ(list->firstPages, 1);
  EXPECT_EQ(header->state(), VexoRefreshState::Loading);
  EXPECT_TRUE(header->gifImage()->isAnimating());
  EXPECT_TRUE(header->arrow()->isHidden());
  EXPECT_DOUBLE_EQ(table().contentInset().top, 60);

  drag(10);
  EXPECT_EQ(list->firstPages, 1) << "no new trigger while a load runs";

  list->finish(20, false);
  EXPECT_FALSE(list->reloading());
  EXPECT_EQ(header->state(), VexoRefreshState::Normal);
  EXPECT_FALSE(header->gifImage()->isAnimating());
  EXPECT_DOUBLE_EQ(table().contentInset().top, 0);
}

// A release past the trigger eases the list from where the finger let go to where the loading
// header (above the first row) or footer (below the last) shows whole, frame by frame, and it
// rests there while the page loads.
TEST_F(ListTest, AReleasePastTheTriggerEasesIntoTheLoadingPlace) {
  struct Case {
    const char* name;
    bool footer;
    double pull;  // past the edge, down the screen for the header
  };
  const Case cases[] = {{"the header", false, 90}, {"the footer", true, -90}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    list->finish(20, false);
    table().setContentOffset({0, c.footer ? maxOffset() : 0});
    drag(c.pull);
    const double released = table().contentOffset().y;
    ASSERT_EQ(c.footer ? list->nextPages : list->firstPages, 1);
    const double loading = c.footer ? maxOffset() + VexoRefreshView::kThreshold : -60;
    EXPECT_EQ(released, c.footer ? maxOffset() + 90 : -90) << "not moved by the release";
    double was = released;
    for (int frame = 0; frame < 60; ++frame) {
      env.advance(1.0 / 60);
      const double y = table().contentOffset().y;
      EXPECT_LE(std::abs(y - was), 6) << "frame " << frame << ": from " << was << " to " << y;
      EXPECT_LE(std::abs(y - loading), std::abs(was - loading)) << "frame " << frame;
      was = y;
    }
    EXPECT_EQ(table().contentOffset().y, loading) << "the loading view whole, resting";
    EXPECT_FALSE(table().isDecelerating());
    env.advance(2);
    EXPECT_EQ(table().contentOffset().y, loading) << "while the page loads";
    EXPECT_EQ(c.footer ? table().contentInset().bottom : table().contentInset().top, c.footer ? 65 : 60);
    list->finish(20, false);
    env.advance(1);
  }
}

// The end of a load takes the loading header (or footer) back: the list glides from the loading
// place to its edge over 0.3 s, frame by frame along the curve, and rests there.
TEST_F(ListTest, TheEndOfALoadGlidesBackFromTheLoadingPlace) {
  struct Case {
    const char* name;
    bool footer;
    double pull;
  };
  const Case cases[] = {{"the header", false, 90}, {"the footer", true, -90}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    list->finish(20, false);
    env.advance(1);
    table().setContentOffset({0, c.footer ? maxOffset() : 0});
    drag(c.pull);
    env.advance(2);
    const double loading = c.footer ? maxOffset() + VexoRefreshView::kThreshold : -60;
    const double rest = c.footer ? maxOffset() : 0;
    ASSERT_EQ(table().contentOffset().y, loading);
    list->finish(20, false);
    EXPECT_EQ(table().contentOffset().y, loading) << "not in one step";
    EXPECT_FALSE(table().isGliding()) << "the screen's glide, not a fling: a finger on a row taps the row";
    double was = loading;
    int between = 0;
    for (int frame = 0; frame < 18; ++frame) {
      env.advance(1.0 / 60);
      const double y = table().contentOffset().y;
      EXPECT_LE(std::abs(y - rest), std::abs(was - rest)) << "frame " << frame;
      EXPECT_LE(std::abs(y - was), 10) << "frame " << frame << ": from " << was << " to " << y;
      between += y != rest && y != loading;
      was = y;
    }
    EXPECT_GE(between, 12) << "on its way for most of the 0.3 s";
    env.advance(1.0 / 60);
    EXPECT_EQ(table().contentOffset().y, rest) << "at its edge once the 0.3 s have passed";
    EXPECT_FALSE(table().isGliding());
  }
}

TEST_F(ListTest, WhileLoadingTheTopInsetFollowsTheOffsetUpToSixty) {
  drag(70);
  ASSERT_EQ(list->tableHeadView()->state(), VexoRefreshState::Loading);
  struct Case {
    double y, inset;
  } cases[] = {{-30, 30}, {-100, 60}, {0, 0}, {40, 0}};
  for (auto& c : cases) {
    table().setContentOffset({0, c.y});
    EXPECT_DOUBLE_EQ(table().contentInset().top, c.inset) << c.y;
  }
}

TEST_F(ListTest, ALoadThatEndsBeforeTheTriggerReturnsLeavesTheHeaderIdle) {
  list->finishAtOnce = true;
  drag(80);
  EXPECT_EQ(list->firstPages, 1);
  EXPECT_EQ(list->tableHeadView()->state(), VexoRefreshState::Normal);
  EXPECT_DOUBLE_EQ(table().contentInset().top, 0);
  EXPECT_EQ(list->nextPages, 0) << "the footer is not triggered by a pull-down";
}

TEST_F(ListTest, PullingUpPastTheContentEndAsksForTheNextPage) {
  auto footer = list->tableFootView();
  table().setContentOffset({0, maxOffset()});
  drag(-65);
  EXPECT_EQ(list->nextPages, 0) << "P must exceed 65";
  table().setContentOffset({0, maxOffset()});
  drag(-66, false);
  EXPECT_EQ(footer->state(), VexoRefreshState::Pulling);
  table().endDrag({0, 0});
  EXPECT_EQ(list->nextPages, 1);
  EXPECT_EQ(footer->state(), VexoRefreshState::Loading);
  EXPECT_DOUBLE_EQ(table().contentInset().bottom, 65);

  list->finish(40, false);
  EXPECT_EQ(list->tableFootView()->state(), VexoRefreshState::Normal);
  EXPECT_DOUBLE_EQ(list->tableFootView()->frame().y(), 40 * 44) << "moved under the new rows";
  EXPECT_EQ(list->tableFootView()->statusLabel()->text(), "上拉加载更多");
}

TEST_F(ListTest, AShortListsFooterTriggersOnAnyReleaseTheHeaderDoesNotTake) {
  list->finish(5, false);  // 220 points of rows in a 603-point table
  drag(-5);
  EXPECT_EQ(list->nextPages, 1);
  EXPECT_EQ(list->firstPages, 0);
}

// A quick, long pull up a short list, lifted over the navigation bar: the footer asks for the next
// page, and the rows spring back to the top whether the page comes while they move or later, also
// when the row the finger went down on left the screen on the way (the table took it away).
TEST_F(ListTest, AQuickLongPullUpAShortListLiftedOverTheBarSpringsBackToTheTop) {
  struct Press {
    const char* where;
    double y;
    bool pageWhileMoving;
  };
  const Press presses[] = {{"on the last row", 64 + 4 * 44 + 22, true},
                           {"on the first row", 64 + 22, false},
                           {"below the rows", 64 + 5 * 44 + 150, false}};
  int id = 10;
  for (const Press& press : presses) {
    list->finish(5, false);  // 220 points of rows in a 603-point table
    const int asked = list->nextPages;
    const int begun = list->dragsBegun, ended = list->dragsEnded;
    env.window().sendTouch(++id, ui::TouchPhase::Began, {187, press.y});
    for (int step = 1; step <= 14; ++step) {
      env.advance(1.0 / 60);
      env.window().sendTouch(id, ui::TouchPhase::Moved, {187, press.y - 30 * step});
      env.window().layoutIfNeeded();  // a frame is drawn between the moves, as on the desktop
    }
    EXPECT_GT(table().contentOffset().y, 400) << press.where;
    env.window().sendTouch(id, ui::TouchPhase::Ended, {187, std::max(40.0, press.y - 30 * 14)});
    EXPECT_EQ(list->nextPages, asked + 1) << press.where;
    // One drag, begun once and ended once: the lift reaches the table by one road only.
    EXPECT_EQ(list->dragsBegun, begun + 1) << press.where;
    EXPECT_EQ(list->dragsEnded, ended + 1) << press.where;
    env.advance(0.1);
    if (press.pageWhileMoving) list->finish(5, false);
    env.advance(2);
    if (!press.pageWhileMoving) list->finish(5, false);
    env.advance(1);
    EXPECT_FALSE(table().isTracking()) << press.where;
    EXPECT_DOUBLE_EQ(table().contentOffset().y, 0) << press.where;
    EXPECT_TRUE(table().cellForRowAtIndexPath({0, 4})) << press.where << ": the rows are back";
  }
}

// A desktop's wheel scrolls the list under the pointer, and turned on past an end pulls the list
// as a finger does: past 65 points the footer asks for the next page, the header for the first;
// a shorter pull only springs back.
TEST_F(ListTest, TheWheelScrollsTheRowsAndPastAnEndLoadsAsAPullDoes) {
  const ui::Point inList = test::UiEnvironment::centerInWindow(table());
  EXPECT_FALSE(table().cellForRowAtIndexPath({0, 19})) << "the last row starts off screen";
  for (int turn = 0; turn < 4; ++turn) env.window().sendWheel(inList, {0, -60});
  env.advance(1);
  EXPECT_DOUBLE_EQ(table().contentOffset().y, 240);
  EXPECT_TRUE(table().cellForRowAtIndexPath({0, 19})) << "the last row is laid out";
  EXPECT_EQ(list->nextPages, 0) << "scrolled within the rows";

  struct Case {
    const char* name;
    int rows;
    double from;  // offset the wheel starts at; < 0: the end
    double turn;
    int turns;
    int firstPages, nextPages;
  } const cases[] = {
      {"a notch past the end", 20, -1, -60, 1, 0, 0},
      {"three notches past the end", 20, -1, -60, 3, 0, 1},
      {"a notch past the top", 20, 0, 60, 1, 0, 0},
      {"three notches past the top", 20, 0, 60, 3, 1, 0},
      {"a notch down a short list", 5, 0, -60, 1, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    list->finish(c.rows, false);
    env.advance(1);
    const int first = list->firstPages, next = list->nextPages;
    table().setContentOffset({0, c.from < 0 ? maxOffset() : c.from});
    for (int turn = 0; turn < c.turns; ++turn) {
      EXPECT_TRUE(env.window().sendWheel(inList, {0, c.turn}));
      env.advance(0.05);
    }
    EXPECT_TRUE(table().isDragging()) << "pulled";
    env.advance(ui::ScrollView::kWheelGestureGap);
    EXPECT_FALSE(table().isDragging()) << "let go when the wheel was quiet";
    EXPECT_EQ(list->firstPages - first, c.firstPages);
    EXPECT_EQ(list->nextPages - next, c.nextPages);
    list->finish(c.rows, false);
    env.advance(2);
    EXPECT_EQ(list->tableHeadView()->state(), VexoRefreshState::Normal);
    EXPECT_EQ(list->tableFootView()->state(), VexoRefreshState::Normal);
    EXPECT_DOUBLE_EQ(table().contentOffset().y, c.from < 0 ? maxOffset() : c.from) << "sprung back";
  }
}

TEST_F(ListTest, AllLoadedRemovesTheFooterAndStopsPaging) {
  list->finish(25, true);
  EXPECT_EQ(list->tableFootView(), nullptr);
  table().setContentOffset({0, maxOffset()});
  drag(-120);
  EXPECT_EQ(list->nextPages, 0);
  // A failed load keeps (or brings back) the footer for another pull.
  list->finish(25, false);
  EXPECT_NE(list->tableFootView(), nullptr);
}

TEST_F(ListTest, AnUnknownTriggerCodeBlocksFurtherPullsUntilTheLoadEnds) {
  list->beginToReloadData(7);
  EXPECT_TRUE(list->reloading());
  EXPECT_EQ(list->firstPages + list->nextPages, 0);
  drag(90);
  EXPECT_EQ(list->firstPages, 0);
  list->testFinishedLoadData();
  drag(90);
  EXPECT_EQ(list->firstPages, 1);
}

TEST_F(ListTest, RefreshViewStartsAPullDownFromCode) {
  list->refreshView();
  EXPECT_EQ(list->firstPages, 1);
  EXPECT_EQ(list->tableHeadView()->state(), VexoRefreshState::Loading);
}

TEST_F(ListTest, LeavingTakesTheTableAndTheRefreshViewsOut) {
  list->removeViewAddData();
  EXPECT_EQ(list->tableview()->superview(), nullptr);
  EXPECT_EQ(list->tableHeadView()->superview(), nullptr);
  EXPECT_EQ(list->tableFootView()->superview(), nullptr);
}

struct LongPressDelegate : BaseTableCellDelegate {
  std::vector<ui::IndexPath> pressed;
  void cellImageViewLongPressAtIndexPath(const ui::IndexPath& path) override { pressed.push_back(path); }
};

TEST_F(ListTest, ALongPressReportsTheCellsIndexPathOnlyWithADelegate) {
  auto cell = std::dynamic_pointer_cast<BaseTableViewCell>(table().cellForRowAtIndexPath({0, 2}));
  ASSERT_NE(cell, nullptr);
  env.longPress(*cell);  // no delegate: nothing
  auto delegate = std::make_shared<LongPressDelegate>();
  cell->setDelegate(delegate);
  cell->setIndexPath(std::nullopt);
  env.longPress(*cell);
  EXPECT_TRUE(delegate->pressed.empty());
  cell->setIndexPath(ui::IndexPath{0, 2});
  env.longPress(*cell);
  ASSERT_EQ(delegate->pressed.size(), 1u);
  EXPECT_EQ(delegate->pressed[0], (ui::IndexPath{0, 2}));
  // The cell's own layout: picture, text after it, hairline at the bottom.
  cell->layoutIfNeeded();
  EXPECT_EQ(cell->imageView()->frame(), ui::Rect(10, 8, 34, 34));
  EXPECT_DOUBLE_EQ(cell->textLabel()->frame().x(), 54);
  EXPECT_DOUBLE_EQ(cell->bottomLineView()->frame().height(), 0.5);
}

TEST_F(ListTest, ThePulledHeaderShowsItsGreyAndText) {
  drag(100, false);
  auto shot = env.snapshot();
  if (const char* dir = std::getenv("VAVO_SCREENSHOT_DIR")) shot.save(QString(dir) + "/list-pulled.png");
  // Under the bar, the pulled-in strip of the header is grey 236/256.
  EXPECT_TRUE(near(UiEnvironment::colorAt(shot, {5, 64 + 20}), ui::Color::rgb256(236, 236, 236)));
  EXPECT_NE(env.findByText("松开即可刷新"), nullptr);
  table().endDrag({0, 0});
}

}  // namespace
}  // namespace test
