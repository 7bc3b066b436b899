// Touches on lists that move by themselves or hand their drags on: a touch that lands while a list
// glides only stops it, whatever lies under the finger; a list whose scrolling is off leaves drags
// to the list around it and to the recognizers; a drag handed on ends once in the list that took it.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ToolkitFixture.h"
#include "ui/Button.h"
#include "ui/CollectionView.h"
#include "ui/GestureRecognizer.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"
#include "ui/Window.h"

namespace {

using ui::IndexPath;

// 100 rows; with `buttons`, each row holds a button on its right. A selected row and a pressed
// button both count as a tap.
class TappableRows : public ui::TableViewDataSource, public ui::TableViewDelegate {
 public:
  TappableRows(int& taps, bool buttons) : taps_(taps), buttons_(buttons) {}
  int tableViewNumberOfRowsInSection(ui::TableView&, int) override { return 100; }
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& table, const IndexPath&) override {
    auto cell = table.dequeueReusableCellWithIdentifier("row");
    if (cell) return cell;
    cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "row");
    if (buttons_) {
      auto button = std::make_shared<ui::Button>(ui::Rect(220, 4, 90, 36));
      button->addAction([&taps = taps_](ui::Control&) { ++taps; }, ui::ControlEvent::TouchUpInside);
      cell->contentView()->addSubview(button);
    }
    return cell;
  }
  void tableViewDidSelectRowAtIndexPath(ui::TableView&, const IndexPath&) override { ++taps_; }

 private:
  int& taps_;
  bool buttons_;
};

// 300 items of 106 × 106 points, three a line.
class TappableItems : public ui::CollectionViewDataSource, public ui::CollectionViewDelegate {
 public:
  explicit TappableItems(int& taps) : taps_(taps) {}
  int collectionViewNumberOfItemsInSection(ui::CollectionView&, int) override { return 300; }
  ui::CollectionViewCellPtr collectionViewCellForItemAtIndexPath(ui::CollectionView& c, const IndexPath& p) override {
    return c.dequeueReusableCellWithReuseIdentifier("item", p);
  }
  std::optional<ui::Size> collectionViewLayoutSizeForItemAtIndexPath(ui::CollectionView&, const IndexPath&) override {
    return ui::Size{106, 106};
  }
  std::optional<double> collectionViewLayoutMinimumInteritemSpacingForSectionAtIndex(ui::CollectionView&, int) override {
    return 1;
  }
  std::optional<double> collectionViewLayoutMinimumLineSpacingForSectionAtIndex(ui::CollectionView&, int) override {
    return 1;
  }
  void collectionViewDidSelectItemAtIndexPath(ui::CollectionView&, const IndexPath&) override { ++taps_; }

 private:
  int& taps_;
};

// A view that takes a touch lifted where it went down as a tap, as a picture's tap-detecting view does.
class LiftTapView : public ui::View {
 public:
  LiftTapView(const ui::Rect& frame, int& taps) : View(frame), taps_(taps) {}
  void touchesEnded(const ui::Touches& touches, const ui::Event& event) override {
    if (!touches.empty() && !touches.front()->movedPastTapSlop) ++taps_;
    View::touchesEnded(touches, event);
  }

 private:
  int& taps_;
};

enum class Tapped { Row, Item, ButtonInARow, RecognizerOnACard, ViewTappingOnItsLift };

struct TappedCase {
  const char* name;
  Tapped what;
};

// Each thing under a list that takes a tap.
auto tappedCases() {
  return ::testing::Values(TappedCase{"row", Tapped::Row}, TappedCase{"item", Tapped::Item},
                           TappedCase{"buttonInARow", Tapped::ButtonInARow},
                           TappedCase{"recognizerOnACard", Tapped::RecognizerOnACard},
                           TappedCase{"viewTappingOnItsLift", Tapped::ViewTappingOnItsLift});
}

class MovingListTouchTest : public ToolkitTest {
 protected:
  // A list filling the window's top 440 points, with something that taps under every point of it.
  void showList(Tapped what) {
    const ui::Rect frame(0, 0, 320, 440);
    switch (what) {
      case Tapped::Row:
      case Tapped::ButtonInARow: {
        auto rows = std::make_shared<TappableRows>(taps, what == Tapped::ButtonInARow);
        auto table = std::make_shared<ui::TableView>(frame);
        table->setDataSource(rows);
        table->setDelegate(rows);
        keep = rows;
        list = table;
        break;
      }
      case Tapped::Item: {
        auto items = std::make_shared<TappableItems>(taps);
        auto grid = std::make_shared<ui::CollectionView>(frame, std::make_shared<ui::CollectionViewFlowLayout>());
        grid->registerCellFactory("item", [] { return std::make_shared<ui::CollectionViewCell>(); });
        grid->setDataSource(items);
        grid->setDelegate(items);
        keep = items;
        list = grid;
        break;
      }
      case Tapped::RecognizerOnACard: {
        list = std::make_shared<ui::ScrollView>(frame);
        list->setContentSize({320, 4000});
        auto card = std::make_shared<ui::View>(ui::Rect(0, 0, 320, 4000));
        card->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { ++taps; }));
        list->addSubview(card);
        break;
      }
      case Tapped::ViewTappingOnItsLift:
        list = std::make_shared<ui::ScrollView>(frame);
        list->setContentSize({320, 4000});
        list->addSubview(std::make_shared<LiftTapView>(ui::Rect(0, 0, 320, 4000), taps));
        break;
    }
    env.window().addSubview(list);
    list->layoutIfNeeded();
  }

  int taps = 0;
  std::shared_ptr<void> keep;
  std::shared_ptr<ui::ScrollView> list;
};

class ATouchOnAGlidingList : public MovingListTouchTest, public ::testing::WithParamInterface<TappedCase> {};

// A flick (300 points released within 0.1 s) sets the list gliding; a touch on it then only stops
// it, whatever passes under the finger: no row or item is selected, no button is pressed and no
// recognizer or view takes it as a tap. Once the list rests, a touch at the same point taps.
TEST_P(ATouchOnAGlidingList, OnlyStopsItAndATouchOnTheRestingListTaps) {
  showList(GetParam().what);
  const ui::Point at{265, 200};  // over a row's button where rows have one
  env.swipe({160, 420}, {160, 120}, 0.1, 6);
  env.advance(0.05);
  ASSERT_TRUE(list->isGliding());
  const double stoppedAt = list->contentOffset().y;
  ASSERT_GT(stoppedAt, 300);

  // The window says what it did with the touch while the finger is down.
  env.window().sendTouch(71, ui::TouchPhase::Began, at);
  EXPECT_EQ(env.window().glideStoppedBy(71), list);
  env.advance(0.05);
  env.window().sendTouch(71, ui::TouchPhase::Ended, at);
  env.runUntilIdle();
  EXPECT_EQ(taps, 0);
  EXPECT_FALSE(list->isGliding());
  EXPECT_FALSE(list->isTracking());
  EXPECT_FALSE(env.window().glideStoppedBy(71)) << "no such finger is down any more";
  env.advance(2);
  EXPECT_EQ(list->contentOffset().y, stoppedAt);

  env.window().sendTouch(72, ui::TouchPhase::Began, at);
  EXPECT_FALSE(env.window().glideStoppedBy(72)) << "the resting list's content takes the touch";
  env.advance(0.05);
  env.window().sendTouch(72, ui::TouchPhase::Ended, at);
  env.runUntilIdle();
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(list->contentOffset().y, stoppedAt);
}

INSTANTIATE_TEST_SUITE_P(Lists, ATouchOnAGlidingList,
                         tappedCases(),
                         [](const auto& info) { return std::string(info.param.name); });

class AClickOnAListTheWheelHoldsPastItsEnd : public MovingListTouchTest,
                                             public ::testing::WithParamInterface<TappedCase> {};

// A mouse wheel clicked notch by notch at an ordinary pace (0.3 s apart) to the list's end and one
// notch more pulls the content past the end and holds it there, waiting for the next notch; once the
// wheel lets go, it springs back. Nothing a finger could stop moves, neither while the wheel holds
// it nor as it springs back: a click taps what lies under the pointer, the content stays under it
// while the button is down, and springs back once it is up, where a click taps again.
TEST_P(AClickOnAListTheWheelHoldsPastItsEnd, TapsWhatIsUnderThePointerAndTheListSpringsBack) {
  const struct {
    const char* name;
    double wait;  // from the last notch to the click
    bool held;
  } moments[] = {
      {"held by the wheel", 0.5, true},
      {"springing back once the wheel lets go", ui::ScrollView::kWheelNotchGap + 0.1, false},
  };
  for (const auto& moment : moments) {
    SCOPED_TRACE(moment.name);
    if (list) list->removeFromSuperview();
    taps = 0;
    showList(GetParam().what);
    const ui::Point at{265, 200};  // over a row's button where rows have one
    const double end = list->maximumContentOffset().y;
    list->setContentOffset({0, end - 90});
    env.advance(1);
    for (int notch = 0; notch < 3; ++notch) {
      if (notch > 0) env.advance(0.3);
      ASSERT_TRUE(env.window().sendWheel(at, {0, -60}, {0, -1}));
    }
    const double pulled = list->contentOffset().y;
    ASSERT_EQ(pulled, end + 60) << "the third notch pulls past the end";
    ASSERT_TRUE(list->isDragging()) << "the wheel holds the pull";

    env.advance(moment.wait);
    const double clicked = list->contentOffset().y;
    if (moment.held) {
      EXPECT_EQ(clicked, pulled);
    } else {
      ASSERT_FALSE(list->isDragging()) << "the wheel let go";
      ASSERT_GT(clicked, end + 5) << "still springing back";
      ASSERT_LT(clicked, pulled);
    }
    EXPECT_FALSE(list->isGliding()) << "no finger set it going";
    env.window().sendTouch(70, ui::TouchPhase::Began, at);
    EXPECT_FALSE(env.window().glideStoppedBy(70)) << "the touch is what lies under the pointer's";
    env.advance(0.02);
    EXPECT_EQ(list->contentOffset().y, clicked) << "what was clicked stays under the pointer";
    env.window().sendTouch(70, ui::TouchPhase::Ended, at);
    env.runUntilIdle();
    EXPECT_EQ(taps, 1);
    // Springing back from where the click held it is still the wheel's pull: a click taps again.
    env.advance(0.1);
    ASSERT_GT(list->contentOffset().y, end + 5) << "still springing back";
    EXPECT_FALSE(list->isGliding());
    env.tapAt(at);
    EXPECT_EQ(taps, 2);
    env.advance(2);
    EXPECT_EQ(list->contentOffset().y, end) << "sprung back";
    EXPECT_FALSE(list->isGliding());
    EXPECT_FALSE(list->isDragging());
    EXPECT_FALSE(list->isTracking());
  }
}

INSTANTIATE_TEST_SUITE_P(Lists, AClickOnAListTheWheelHoldsPastItsEnd,
                         tappedCases(),
                         [](const auto& info) { return std::string(info.param.name); });

// A touch that stops content out of its place (springing back from a pull past the top, turning to
// the next page) is no tap either; once the finger lifts, the content goes on to its place.
TEST_F(MovingListTouchTest, ContentStoppedOutOfPlaceGoesOnToItsPlaceWhenTheFingerLifts) {
  const struct {
    const char* name;
    bool paging;
    ui::Point from, to;
    double seconds;
  } cases[] = {
      {"springing back from a pull past the top", false, {160, 100}, {160, 260}, 0.5},
      {"turning to the next page", true, {280, 200}, {120, 200}, 0.1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    showList(Tapped::RecognizerOnACard);
    list->setPagingEnabled(c.paging);
    list->setContentSize(c.paging ? ui::Size{960, 440} : ui::Size{320, 300});
    list->setAlwaysBounceVertical(!c.paging);
    env.swipe(c.from, c.to, c.seconds, 6);
    env.advance(0.05);
    ASSERT_TRUE(list->isGliding());
    const ui::Point stopped = list->contentOffset();
    if (c.paging) {
      ASSERT_GT(stopped.x, 160);
      ASSERT_LT(stopped.x, 320);
    } else {
      ASSERT_LT(stopped.y, -20);
    }

    env.tapAt({160, 300});
    EXPECT_EQ(taps, 0);
    env.advance(2);
    EXPECT_FALSE(list->isGliding());
    EXPECT_EQ(list->contentOffset().x, c.paging ? 320 : 0);
    EXPECT_EQ(list->contentOffset().y, 0);
    list->removeFromSuperview();
  }
}

// A scroll view whose scrolling is turned off drags like one whose content fits: an upright drag
// over it moves the list around it, and alone it leaves the touch to the recognizers around it (an
// upward swipe). One that scrolls keeps the drag and the touch.
TEST_F(MovingListTouchTest, AScrollViewWithScrollingOffLeavesItsDragsToWhatIsAroundIt) {
  const struct {
    const char* name;
    bool scrolls;
    bool insideAList;
    bool innerMoves, outerMoves, swiped;
  } cases[] = {
      {"scrolling on, in a list", true, true, true, false, false},
      {"scrolling off, in a list", false, true, false, true, false},
      {"scrolling on, alone", true, false, true, false, false},
      {"scrolling off, alone", false, false, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::shared_ptr<ui::View> outer = std::make_shared<ui::View>(ui::Rect(0, 0, 320, 440));
    if (c.insideAList) {
      auto list = std::make_shared<ui::ScrollView>(ui::Rect(0, 0, 320, 440));
      list->setContentSize({320, 2000});
      outer = list;
    }
    bool swiped = false;
    auto swipe = std::make_shared<ui::SwipeGestureRecognizer>([&](ui::GestureRecognizer&) { swiped = true; });
    swipe->setDirection(ui::SwipeDirection::Up);
    outer->addGestureRecognizer(swipe);
    auto inner = std::make_shared<ui::ScrollView>(ui::Rect(0, 100, 320, 200));
    inner->setContentSize({320, 600});
    inner->setScrollEnabled(c.scrolls);
    outer->addSubview(inner);
    env.window().addSubview(outer);

    env.swipe({160, 280}, {160, 120}, 0.3, 6);
    env.advance(2);
    EXPECT_EQ(inner->contentOffset().y > 100, c.innerMoves) << inner->contentOffset().y;
    EXPECT_EQ(outer->bounds().origin.y > 100, c.outerMoves) << outer->bounds().origin.y;
    EXPECT_EQ(swiped, c.swiped);
    EXPECT_FALSE(inner->isTracking());
    outer->removeFromSuperview();
  }
}

// Rows, one of which (row 3) holds a scroll view across it.
class RowsWithAScrollView : public ui::TableViewDataSource, public ui::TableViewDelegate {
 public:
  explicit RowsWithAScrollView(std::shared_ptr<ui::ScrollView> inner) : inner_(std::move(inner)) {}
  std::vector<int> selected;
  int dragsBegun = 0, dragsEnded = 0;
  int tableViewNumberOfRowsInSection(ui::TableView&, int) override { return 100; }
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& table, const IndexPath& path) override {
    // Its own identifier, so its cell is not reused while it is off the screen.
    const std::string id = path.row == 3 ? "holder" : "row";
    auto cell = table.dequeueReusableCellWithIdentifier(id);
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, id);
    if (path.row == 3) cell->contentView()->addSubview(inner_);
    return cell;
  }
  void tableViewDidSelectRowAtIndexPath(ui::TableView&, const IndexPath& path) override { selected.push_back(path.row); }
  void scrollViewWillBeginDragging(ui::ScrollView&) override { ++dragsBegun; }
  void scrollViewDidEndDragging(ui::ScrollView&, bool) override { ++dragsEnded; }

 private:
  std::shared_ptr<ui::ScrollView> inner_;
};

// An upright drag from a row's scroll view that cannot follow it (its content fits, or its
// scrolling is off) moves the list, which takes the rest of the drag; the row leaves the screen
// while the finger is down. The lift ends the drag in the list once: no row is tapped by it, not
// even the one the list's previous touch tapped.
TEST_F(MovingListTouchTest, ADragHandedOnFromARowThatLeavesTheScreenEndsOnceInTheList) {
  const struct {
    const char* name;
    ui::Size content;
    bool scrolls;
  } cases[] = {
      {"its content fits", {320, 44}, true},
      {"its scrolling is off", {320, 300}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto inner = std::make_shared<ui::ScrollView>(ui::Rect(0, 0, 320, 44));
    inner->setContentSize(c.content);
    inner->setScrollEnabled(c.scrolls);
    auto rows = std::make_shared<RowsWithAScrollView>(inner);
    auto table = std::make_shared<ui::TableView>(ui::Rect(0, 0, 320, 440));
    table->setDataSource(rows);
    table->setDelegate(rows);
    env.window().addSubview(table);
    table->layoutIfNeeded();
    env.tapAt({160, 44 + 22});
    ASSERT_EQ(rows->selected, std::vector<int>{1});

    // The list follows the finger 30 points a move; the sixth move takes row 3 (down to 176)
    // off the screen, and the finger lifts there.
    const double y = 3 * 44 + 22;
    env.window().sendTouch(50, ui::TouchPhase::Began, {160, y});
    for (int step = 1; step <= 6; ++step) {
      env.advance(1.0 / 60);
      env.window().sendTouch(50, ui::TouchPhase::Moved, {160, y - 30 * step});
      env.window().layoutIfNeeded();  // a frame is drawn between the moves, as on the desktop
      ASSERT_EQ(inner->isDescendantOf(&env.window()), step < 6) << step;
    }
    env.window().sendTouch(50, ui::TouchPhase::Ended, {160, y - 30 * 6});
    env.runUntilIdle();
    EXPECT_EQ(rows->selected, std::vector<int>{1});
    EXPECT_EQ(rows->dragsBegun, 1);
    EXPECT_EQ(rows->dragsEnded, 1);
    EXPECT_FALSE(table->isTracking());
    EXPECT_FALSE(inner->isTracking());
    EXPECT_EQ(inner->contentOffset().y, 0);
    table->removeFromSuperview();
  }
}

}  // namespace
