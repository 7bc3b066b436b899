// Scroll views report drags, deceleration and paging in the platform's order on the virtual clock,
// land pages on their boundaries and keep zoom within its limits.
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ToolkitFixture.h"
#include "ui/Button.h"
#include "ui/Controls.h"
#include "ui/DatePicker.h"
#include "ui/GestureRecognizer.h"
#include "ui/ScrollView.h"
#include "ui/TextField.h"
#include "ui/Window.h"

namespace {

class ScrollRecorder : public ui::ScrollViewDelegate {
 public:
  std::vector<std::string> calls;
  ui::ViewPtr zoomView;
  void note(const std::string& call) {
    // Runs of scroll reports count once, so orders read plainly.
    if (call == "scroll" && !calls.empty() && calls.back() == "scroll") return;
    calls.push_back(call);
  }
  void scrollViewDidScroll(ui::ScrollView&) override { note("scroll"); }
  void scrollViewWillBeginDragging(ui::ScrollView&) override { note("willBeginDragging"); }
  void scrollViewDidEndDragging(ui::ScrollView&, bool decelerate) override {
    note(decelerate ? "didEndDragging(decelerate)" : "didEndDragging");
  }
  void scrollViewWillBeginDecelerating(ui::ScrollView&) override { note("willBeginDecelerating"); }
  void scrollViewDidEndDecelerating(ui::ScrollView&) override { note("didEndDecelerating"); }
  void scrollViewDidEndScrollingAnimation(ui::ScrollView&) override { note("didEndScrollingAnimation"); }
  ui::ViewPtr viewForZoomingInScrollView(ui::ScrollView&) override { return zoomView; }
  void scrollViewWillBeginZooming(ui::ScrollView&, const ui::ViewPtr&) override { note("willBeginZooming"); }
  void scrollViewDidZoom(ui::ScrollView&) override { note("zoom"); }
  void scrollViewDidEndZooming(ui::ScrollView&, const ui::ViewPtr&, double) override { note("didEndZooming"); }
};

class ScrollViewTest : public ToolkitTest {
 protected:
  ScrollViewTest() {
    scroll = std::make_shared<ui::ScrollView>(ui::Rect(0, 0, 300, 400));
    scroll->setContentSize({300, 4000});
    scroll->setDelegate(recorder);
    env.window().addSubview(scroll);
  }
  // A picture (300 by 400) zoomed in twice on the middle page of a sideways pager of three pages
  // on the window.
  std::pair<std::shared_ptr<ui::ScrollView>, std::shared_ptr<ui::ScrollView>> zoomedInPictureInAPager() {
    auto pages = std::make_shared<ui::ScrollView>(ui::Rect(0, 0, 300, 400));
    pages->setPagingEnabled(true);
    pages->setContentSize({900, 400});
    pages->setContentOffset({300, 0});
    env.window().addSubview(pages);
    auto page = std::make_shared<ui::ScrollView>(ui::Rect(300, 0, 300, 400));
    pages->addSubview(page);
    auto picture = std::make_shared<ui::View>(ui::Rect(0, 0, 300, 400));
    page->addSubview(picture);
    page->setDelegate(recorder);
    recorder->zoomView = picture;
    page->setMaximumZoomScale(3);
    page->setZoomScale(2);
    return {pages, page};
  }
  std::shared_ptr<ScrollRecorder> recorder = std::make_shared<ScrollRecorder>();
  std::shared_ptr<ui::ScrollView> scroll;
};

using Calls = std::vector<std::string>;

TEST_F(ScrollViewTest, FlingDecelaratesInOrderOnTheClock) {
  // A quick upward swipe of a finger on the screen.
  env.swipe({150, 350}, {150, 150}, 0.1, 4);
  EXPECT_FALSE(scroll->isDragging());
  EXPECT_TRUE(scroll->isDecelerating());
  double released = scroll->contentOffset().y;
  EXPECT_EQ(released, 200);
  env.advance(0.1);
  EXPECT_GT(scroll->contentOffset().y, released);
  env.advance(10);
  EXPECT_FALSE(scroll->isDecelerating());
  EXPECT_EQ(recorder->calls, (Calls{"willBeginDragging", "scroll", "didEndDragging(decelerate)",
                                    "willBeginDecelerating", "scroll", "didEndDecelerating"}));
  EXPECT_LE(scroll->contentOffset().y, scroll->maximumContentOffset().y);
}

TEST_F(ScrollViewTest, SlowReleaseStopsWithoutDeceleration) {
  scroll->beginTracking();
  scroll->dragTo({0, -120});
  scroll->endDrag({0, 0});
  EXPECT_EQ(scroll->contentOffset().y, 120);
  EXPECT_EQ(recorder->calls, (Calls{"willBeginDragging", "scroll", "didEndDragging"}));
}

TEST_F(ScrollViewTest, PulledPastTheTopSpringsBack) {
  scroll->beginTracking();
  scroll->dragTo({0, 70});
  EXPECT_EQ(scroll->contentOffset().y, -70);  // follows the finger past the edge
  scroll->endDrag({0, 0});
  env.advance(2);
  EXPECT_EQ(scroll->contentOffset().y, 0);
  EXPECT_EQ(recorder->calls.back(), "didEndDecelerating");
  // Without bouncing the content stops at the edge.
  scroll->setBounces(false);
  scroll->beginTracking();
  scroll->dragTo({0, 70});
  EXPECT_EQ(scroll->contentOffset().y, 0);
  scroll->endDrag({0, 0});
}

// Content that shrinks under the offset (a page laid out shorter, a header taken away) leaves none
// past its new end: at rest it moves there at once; under a finger that drags it, once the finger
// lifts; gliding, it glides there instead. Content that grows stays where it is.
TEST_F(ScrollViewTest, ContentThatShrinksUnderTheOffsetRestsInsideItsNewEdges) {
  struct Case {
    const char* name;
    ui::Size size;
    std::function<void()> before;  // what holds or moves the content as it changes
    std::optional<ui::Point> whileHeld;
  } const cases[] = {
      {"shorter, at rest", {300, 2000}, [] {}, std::nullopt},
      {"taller, at rest", {300, 5000}, [] {}, std::nullopt},
      {"shorter, under a finger that drags it", {300, 2000},
       [&] {
         env.window().sendTouch(90, ui::TouchPhase::Began, {150, 200});
         env.window().sendTouch(90, ui::TouchPhase::Moved, {150, 220});
         env.window().sendTouch(90, ui::TouchPhase::Moved, {150, 240});
       },
       ui::Point{0, 3560}},
      {"shorter, gliding towards its old end", {300, 2000},
       [&] {
         scroll->setContentOffset({0, 1800});
         env.swipe({150, 350}, {150, 150}, 0.1, 4);
         ASSERT_TRUE(scroll->isGliding());
       },
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    scroll->setContentSize({300, 4000});
    scroll->setContentOffset({0, 3600});
    env.advance(1);
    c.before();
    scroll->setContentSize(c.size);
    if (c.whileHeld) {
      EXPECT_EQ(scroll->contentOffset(), *c.whileHeld);
      env.window().sendTouch(90, ui::TouchPhase::Ended, {150, 240});
    }
    const ui::Point rest{0, std::min(3600.0, c.size.height - 400)};
    if (!c.whileHeld && !scroll->isGliding()) EXPECT_EQ(scroll->contentOffset(), rest) << "at once";
    env.advance(3);
    EXPECT_EQ(scroll->contentOffset(), rest);
  }
}

// A list at its end that grows taller (the keyboard going down gives it back its height) rests at
// its new end: at once when at rest, once the finger lifts when one holds it. Shrinking leaves it.
TEST_F(ScrollViewTest, AViewGrownPastItsRestingOffsetRestsInsideItsNewEdges) {
  const struct {
    const char* name;
    double height;
    bool fingerDown;
    double rests;
  } cases[] = {
      {"taller, at rest", 600, false, 3400},
      {"taller, under a resting finger", 600, true, 3400},
      {"shorter, at rest", 300, false, 3600},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    scroll->setFrame({0, 0, 300, 400});
    scroll->setContentOffset({0, 3600});
    env.advance(1);
    if (c.fingerDown) env.window().sendTouch(91, ui::TouchPhase::Began, {150, 200});
    scroll->setFrame({0, 0, 300, c.height});
    if (c.fingerDown) {
      EXPECT_EQ(scroll->contentOffset().y, 3600) << "under the finger";
      env.window().sendTouch(91, ui::TouchPhase::Ended, {150, 200});
    } else {
      EXPECT_EQ(scroll->contentOffset().y, c.rests) << "at once";
    }
    env.advance(3);
    EXPECT_EQ(scroll->contentOffset().y, c.rests);
  }
}

TEST_F(ScrollViewTest, AnimatedOffsetReportsItsEndAfterTheAnimation) {
  scroll->setContentOffset({0, 500}, true);
  EXPECT_EQ(scroll->contentOffset().y, 500);
  EXPECT_EQ(recorder->calls, (Calls{"scroll"}));
  env.advance(0.29);
  EXPECT_EQ(recorder->calls.size(), 1u);
  env.advance(0.02);
  EXPECT_EQ(recorder->calls, (Calls{"scroll", "didEndScrollingAnimation"}));
}

struct PageCase {
  const char* name;
  double startPage;
  double drag;      // finger movement, points (negative: leftwards)
  double velocity;  // finger speed at release, points per second
  double page;      // where it lands
};

class ScrollPaging : public ScrollViewTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(ScrollPaging, LandsOnAPageBoundary) {
  const PageCase& c = GetParam();
  scroll->setContentSize({300 * 5, 400});
  scroll->setPagingEnabled(true);
  scroll->setContentOffset({c.startPage * 300, 0});
  scroll->beginTracking();
  scroll->dragTo({c.drag, 0});
  scroll->endDrag({c.velocity, 0});
  env.advance(3);
  EXPECT_EQ(scroll->contentOffset().x, c.page * 300) << c.name;
  EXPECT_FALSE(scroll->isDecelerating());
}

INSTANTIATE_TEST_SUITE_P(Pages, ScrollPaging,
                         ::testing::Values(PageCase{"short drag falls back", 1, -100, 0, 1},
                                           PageCase{"past half moves on", 1, -160, 0, 2},
                                           PageCase{"a flick moves on", 1, -40, -800, 2},
                                           PageCase{"a flick back", 2, 40, 800, 1},
                                           PageCase{"one page at most", 1, -290, -3000, 2},
                                           PageCase{"not past the last page", 4, -200, -900, 4},
                                           PageCase{"not before the first", 0, 120, 900, 0}));

TEST_F(ScrollViewTest, ZoomStaysWithinItsLimits) {
  auto content = std::make_shared<ui::View>(ui::Rect(0, 0, 600, 800));
  scroll->addSubview(content);
  recorder->zoomView = content;
  scroll->setMinimumZoomScale(0.5);
  scroll->setMaximumZoomScale(3);

  scroll->pinch(10);
  EXPECT_EQ(scroll->zoomScale(), 3);
  EXPECT_EQ(scroll->contentSize(), (ui::Size{1800, 2400}));
  scroll->pinch(0.01);
  EXPECT_EQ(scroll->zoomScale(), 0.5);
  EXPECT_EQ(content->frame(), ui::Rect(0, 0, 300, 400));
  EXPECT_EQ(recorder->calls, (Calls{"willBeginZooming", "zoom", "didEndZooming", "willBeginZooming", "zoom",
                                    "didEndZooming"}));

  // Zooming to a rectangle centres it at the scale that fits it.
  scroll->zoomToRect({100, 100, 150, 200}, false);
  EXPECT_EQ(scroll->zoomScale(), 2);
  EXPECT_EQ(scroll->contentOffset(), (ui::Point{2 * 175 - 150, 2 * 200 - 200}));
  scroll->zoomToRect({0, 0, 10, 10}, false);
  EXPECT_EQ(scroll->zoomScale(), 3);
}

// Setting a zoom lays the content out as the zoomed view at that scale, also when the scale is the
// one it had (a page that sets its picture's own size as the content, then its fitting zoom), and
// keeps the offset inside the content it leaves.
TEST_F(ScrollViewTest, AZoomSetLaysTheContentOutAsTheZoomedView) {
  struct Case {
    const char* name;
    std::function<void()> before;  // with the picture fitted at 0.5
    double zoom;
    ui::Size content;
    ui::Point offset;
  };
  const Case cases[] = {
      {"the fitting zoom again after the picture's own size was set", [&] { scroll->setContentSize({600, 800}); }, 0.5,
       {300, 400}, {0, 0}},
      {"the same after a pan of that content", [&] {
         scroll->setContentSize({600, 800});
         scroll->setContentOffset({250, 300});
       }, 0.5, {300, 400}, {0, 0}},
      {"zoomed out after a pan of the zoomed-in picture", [&] {
         scroll->setZoomScale(2);
         scroll->setContentOffset({900, 1200});
       }, 0.5, {300, 400}, {0, 0}},
      {"zoomed out part of the way after a pan", [&] {
         scroll->setZoomScale(3);
         scroll->setContentOffset({1500, 2000});
       }, 1, {600, 800}, {300, 400}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto content = std::make_shared<ui::View>(ui::Rect(0, 0, 600, 800));
    scroll->addSubview(content);
    recorder->zoomView = content;
    scroll->setMinimumZoomScale(0.5);
    scroll->setMaximumZoomScale(3);
    scroll->setZoomScale(0.5);
    c.before();
    scroll->setZoomScale(c.zoom);
    EXPECT_EQ(scroll->contentSize(), c.content);
    EXPECT_EQ(scroll->contentOffset(), c.offset);
    content->removeFromSuperview();
  }
}

// A picture fitted again to its page, inside a sideways pager: a sideways drag on it turns the page
// instead of panning the picture.
TEST_F(ScrollViewTest, ASidewaysDragOnAPictureFittedAgainTurnsThePager) {
  auto pages = std::make_shared<ui::ScrollView>(ui::Rect(0, 0, 300, 400));
  pages->setPagingEnabled(true);
  pages->setContentSize({900, 400});
  env.window().addSubview(pages);
  auto page = std::make_shared<ui::ScrollView>(ui::Rect(0, 0, 300, 400));
  pages->addSubview(page);
  auto picture = std::make_shared<ui::View>(ui::Rect(0, 0, 600, 800));
  page->addSubview(picture);
  page->setDelegate(recorder);
  recorder->zoomView = picture;
  page->setMinimumZoomScale(0.5);
  page->setMaximumZoomScale(3);
  page->setZoomScale(0.5);
  // Fitted again: its own size, then the fitting zoom it already had.
  page->setContentSize({600, 800});
  page->setZoomScale(0.5);
  env.swipe({250, 200}, {50, 200}, 0.3, 6);
  env.advance(2);
  env.runUntilIdle();
  EXPECT_EQ(pages->contentOffset(), (ui::Point{300, 0}));
  EXPECT_EQ(page->contentOffset(), (ui::Point{0, 0}));
}

// A zoomed-in picture on the middle page of a sideways pager pans under a drag; resting at its side,
// the next drag past that side turns the page instead.
TEST_F(ScrollViewTest, AZoomedInPicturePansAndFromItsSideTheDragTurnsThePage) {
  struct Case {
    const char* name;
    double restsAt;   // the picture's offset, 0 to 300
    double finger;    // the drag's sideways travel
    int pans;         // the way the picture's offset moves
    double pagerAt;   // where the pager rests
  };
  const Case cases[] = {
      {"a pan from the middle", 150, -120, +1, 300},
      {"a pan back from the right side", 300, 120, -1, 300},
      {"past the right side", 300, -200, 0, 600},
      {"past the left side", 0, 200, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto [pages, page] = zoomedInPictureInAPager();
    page->setContentOffset({c.restsAt, 200});
    env.swipe({150 - c.finger / 2, 200}, {150 + c.finger / 2, 200}, 0.5, 10);
    env.advance(2);
    env.runUntilIdle();
    EXPECT_EQ(pages->contentOffset(), (ui::Point{c.pagerAt, 0}));
    const double moved = page->contentOffset().x - c.restsAt;
    EXPECT_EQ(moved > 0 ? 1 : moved < 0 ? -1 : 0, c.pans) << moved;
    pages->removeFromSuperview();
  }
}

// A fling that would carry the content past an edge stops at that edge as it reaches it, instead of
// creeping up to it for seconds: a list flung towards its end rests there and says so, and a
// zoomed-in picture flung to its side rests there, so the next swipe that way, soon after, turns the
// page instead of nudging the picture its last few points.
TEST_F(ScrollViewTest, AFlingPastAnEdgeStopsAtThatEdge) {
  scroll->setContentOffset({0, 3000});
  env.swipe({150, 350}, {150, 150}, 0.1, 4);
  ASSERT_TRUE(scroll->isDecelerating());
  env.advance(0.5);
  EXPECT_EQ(scroll->contentOffset().y, scroll->maximumContentOffset().y);
  EXPECT_FALSE(scroll->isDecelerating());
  EXPECT_EQ(recorder->calls.back(), "didEndDecelerating");

  struct Case {
    const char* name;
    double from;     // the picture's offset, 0 to 300
    double finger;   // the flick's and the next swipe's sideways travel
    double side;     // the picture's offset at that side
    double pagerAt;  // where the pager rests after the next swipe
  };
  const Case cases[] = {{"to its right side", 50, -200, 300, 600}, {"to its left side", 250, 200, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto [pages, page] = zoomedInPictureInAPager();
    page->setContentOffset({c.from, 200});
    const auto swipe = [&] { env.swipe({150 - c.finger / 2, 200}, {150 + c.finger / 2, 200}, 0.2, 10); };
    swipe();
    ASSERT_TRUE(page->isDecelerating()) << "a flick";
    env.advance(0.5);
    EXPECT_EQ(page->contentOffset().x, c.side) << "at its side";
    EXPECT_FALSE(page->isDecelerating());
    swipe();
    env.advance(2);
    EXPECT_EQ(pages->contentOffset(), (ui::Point{c.pagerAt, 0})) << "the page turns";
    EXPECT_EQ(page->contentOffset().x, c.side);
    pages->removeFromSuperview();
  }
}

// A scroll view counts the times a person took it, and only those: a finger on it, a drag, the wheel
// moving or pulling it, a pinch; not what the program does to it, nor a wheel that moved nothing.
TEST_F(ScrollViewTest, OnlyAPersonsActsCountAsTakingIt) {
  struct Case {
    const char* what;
    std::function<void()> act;
    bool takes;
  };
  auto content = std::make_shared<ui::View>(ui::Rect(0, 0, 300, 4000));
  const Case cases[] = {
      {"a finger resting on it", [&] { env.window().sendTouch(80, ui::TouchPhase::Began, {150, 200}); }, true},
      {"a finger resting on a button in its content",
       [&] {
         auto button = std::make_shared<ui::Button>(ui::Rect(100, 150, 100, 100));
         scroll->addSubview(button);
         env.window().sendTouch(80, ui::TouchPhase::Began, {150, 200});
         button->removeFromSuperview();
       },
       true},
      {"a drag", [&] { env.swipe({150, 300}, {150, 200}, 0.3, 6); }, true},
      {"the wheel scrolling it", [&] { env.window().sendWheel({150, 200}, {0, -40}); }, true},
      {"the wheel pulling it past its top", [&] { env.window().sendWheel({150, 200}, {0, 40}); }, true},
      {"a pinch zooming it",
       [&] {
         recorder->zoomView = content;
         scroll->setMaximumZoomScale(2);
         env.window().sendPinch({150, 200}, 1.5);
       },
       true},
      {"an offset set", [&] { scroll->setContentOffset({0, 300}); }, false},
      {"an offset set with animation", [&] { scroll->setContentOffset({0, 600}, true); }, false},
      {"its content grown and shrunk", [&] {
         scroll->setContentSize({300, 8000});
         scroll->setContentSize({300, 500});
       }, false},
      {"a scroll to the top", [&] { scroll->scrollToTop(); }, false},
      {"the wheel at the end it turns towards, not bouncing",
       [&] {
         scroll->setBounces(false);
         scroll->setContentOffset(scroll->maximumContentOffset());
         env.window().sendWheel({150, 200}, {0, -40});
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    scroll->setContentSize({300, 4000});
    scroll->setContentOffset({0, 0});
    env.advance(1);
    const auto before = scroll->timesTaken();
    c.act();
    EXPECT_EQ(scroll->timesTaken() > before, c.takes);
    env.window().sendTouch(80, ui::TouchPhase::Cancelled, {150, 200});
    scroll->setBounces(true);
    scroll->setMaximumZoomScale(1);
    scroll->setZoomScale(1);
    recorder->zoomView = nullptr;
    env.advance(1);
  }
}

TEST_F(ScrollViewTest, ScrollRectToVisibleMovesTheLeast) {
  scroll->scrollRectToVisible({0, 900, 10, 50}, false);
  EXPECT_EQ(scroll->contentOffset().y, 550);
  scroll->scrollRectToVisible({0, 600, 10, 50}, false);
  EXPECT_EQ(scroll->contentOffset().y, 550);
  scroll->scrollRectToVisible({0, 100, 10, 50}, false);
  EXPECT_EQ(scroll->contentOffset().y, 100);
}

// A mouse wheel moves the content by its turn within the edges, without a drag. Turned again at
// an edge it pulls the content past it as a finger would (a pull-to-refresh header or a load-more
// footer sees a drag), and lets go once the wheel is quiet; turned back, the pull ends at the edge
// and the rest of the turn scrolls.
TEST_F(ScrollViewTest, TheWheelMovesTheContentWithinItsEdgesAndPullsPastThem) {
  struct Step {
    bool newGesture;  // after a pause longer than the gap between one gesture's events
    ui::Point delta;
    double offset;
    bool moved, dragging;
  } steps[] = {
      {true, {0, -120}, 120, true, false},     // towards the bottom
      {false, {0, 200}, 0, true, false},       // back past the top: stops at it
      {false, {0, 50}, 0, false, false},       // the turn that got there stops there
      {true, {-40, 0}, 0, false, false},       // it does not scroll sideways
      {true, {0, 50}, -50, true, true},        // a new turn at the top pulls by the turn
      {false, {0, 60}, -110, true, true},
      {false, {0, -150}, 40, true, false},     // back: the pull ends at the top and the rest scrolls
      {true, {0, -10000}, 3600, true, false},  // to the bottom edge
      {true, {0, -1}, 3601, true, true},       // and past it
      {false, {0, -1000}, 3720, true, true},   // a pull goes so far and no further
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.delta.y);
    if (s.newGesture) env.advance(ui::ScrollView::kWheelGestureGap + 0.01);
    EXPECT_EQ(env.window().sendWheel({150, 200}, s.delta), s.moved);
    EXPECT_EQ(scroll->contentOffset(), (ui::Point{0, s.offset}));
    EXPECT_EQ(scroll->isDragging(), s.dragging);
  }
  env.advance(ui::ScrollView::kWheelGestureGap + 0.01);
  EXPECT_FALSE(scroll->isDragging()) << "the quiet wheel lets go";
  env.advance(2);
  EXPECT_EQ(scroll->contentOffset(), (ui::Point{0, 3600})) << "and the content springs back";
  EXPECT_EQ(recorder->calls,
            (Calls{"scroll", "willBeginDragging", "scroll", "didEndDragging", "scroll", "willBeginDragging", "scroll",
                   "didEndDragging(decelerate)", "willBeginDecelerating", "scroll", "didEndDecelerating"}));

  // Without bouncing the wheel stops at the edge.
  scroll->setBounces(false);
  EXPECT_FALSE(env.window().sendWheel({150, 200}, {0, -60}));
  EXPECT_EQ(scroll->contentOffset(), (ui::Point{0, 3600}));
  EXPECT_FALSE(scroll->isDragging());
}

// A list whose refresh begins as the wheel's pull past its top ends: the header gives the list a
// top inset as its delegate hears the pull end.
class RefreshOnRelease : public ui::ScrollViewDelegate {
 public:
  void scrollViewDidEndDragging(ui::ScrollView& scroll, bool) override {
    if (scroll.contentOffset().y <= -kTrigger) scroll.setContentInset({kLoadingInset, 0, 0, 0});
  }
  static constexpr double kTrigger = 65, kLoadingInset = 60;
};

// A finger that lands on content the wheel pulls past its top holds it there, also when the pull's
// end sets a refresh going whose loading inset moves the top edge: nothing moves under the resting
// finger. Once it lifts, the content settles at the loading inset, or at the top when the refresh
// ended meanwhile.
TEST_F(ScrollViewTest, AFingerHoldsAWheelPullWhoseEndStartsARefresh) {
  auto refresh = std::make_shared<RefreshOnRelease>();
  scroll->setDelegate(refresh);
  const struct {
    const char* name;
    bool refreshEndsUnderFinger;
    double rests;
  } cases[] = {
      {"the refresh still loading", false, -RefreshOnRelease::kLoadingInset},
      {"the refresh ended before the lift", true, 0},
  };
  const ui::Point at{150, 200};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    scroll->setContentInset({});
    scroll->setContentOffset({0, 0});
    env.advance(3);
    for (int notch = 0; notch < 3; ++notch) {
      env.window().sendWheel(at, {0, 60}, {0, 1});
      env.advance(0.1);
    }
    const ui::Point pulled = scroll->contentOffset();
    ASSERT_LT(pulled.y, -RefreshOnRelease::kTrigger);
    ASSERT_TRUE(scroll->isDragging()) << "the wheel still holds the pull";
    env.window().sendTouch(80, ui::TouchPhase::Began, at);
    EXPECT_EQ(scroll->contentInset().top, RefreshOnRelease::kLoadingInset) << "the refresh began";
    EXPECT_EQ(scroll->contentOffset(), pulled) << "as the finger went down";
    env.advance(0.3);
    if (c.refreshEndsUnderFinger) scroll->setContentInset({});
    env.advance(0.3);
    EXPECT_EQ(scroll->contentOffset(), pulled) << "while the finger rested";
    env.window().sendTouch(80, ui::TouchPhase::Ended, at);
    env.advance(2);
    EXPECT_EQ(scroll->contentOffset(), (ui::Point{0, c.rests}));
    EXPECT_FALSE(scroll->isGliding());
  }
}

// A sideways wheel or touchpad gesture over a pager turns one page, however long the gesture; a
// pause longer than the gap starts the next gesture. The delegate hears what a flick would tell.
TEST_F(ScrollViewTest, ASidewaysWheelGestureTurnsAPagerOnePage) {
  scroll->setContentSize({900, 400});
  scroll->setPagingEnabled(true);
  auto gesture = [&](double dx, int events) {
    bool took = false;
    for (int i = 0; i < events; ++i) {
      took = env.window().sendWheel({150, 200}, {dx, 0}) || took;
      env.advance(0.02);
    }
    env.advance(ui::ScrollView::kWheelGestureGap + 1);
    return took;
  };
  struct Case {
    const char* name;
    double dx;
    int events;
    bool took;
    double page;
  } const cases[] = {
      {"a long touchpad swipe", -4, 40, true, 1},
      {"one notch of a sideways wheel", -60, 1, true, 2},
      {"on past the last page", -60, 3, false, 2},
      {"back", 60, 5, true, 1},
      {"a nudge below the turn", -3, 2, true, 1},
  };
  for (const auto& c : cases) {
    recorder->calls.clear();
    EXPECT_EQ(gesture(c.dx, c.events), c.took) << c.name;
    EXPECT_EQ(scroll->contentOffset(), (ui::Point{c.page * 300, 0})) << c.name;
    if (c.took && c.events * std::abs(c.dx) >= 10)
      EXPECT_EQ(recorder->calls, (Calls{"willBeginDragging", "didEndDragging(decelerate)", "willBeginDecelerating",
                                        "scroll", "didEndDecelerating"}))
          << c.name;
  }
  EXPECT_FALSE(env.window().sendWheel({150, 200}, {0, -60})) << "an upright turn is not the pager's";
}

// A pinch, or Ctrl with the wheel, zooms a zooming scroll view around the pointer.
TEST_F(ScrollViewTest, APinchAtThePointerZoomsAroundIt) {
  auto content = std::make_shared<ui::View>(ui::Rect(0, 0, 300, 400));
  scroll->setContentSize({300, 400});
  scroll->addSubview(content);
  EXPECT_FALSE(env.window().sendPinch({100, 100}, 2)) << "nothing to zoom";
  recorder->zoomView = content;
  scroll->setMaximumZoomScale(4);
  EXPECT_TRUE(env.window().sendPinch({100, 100}, 2));
  EXPECT_EQ(scroll->zoomScale(), 2);
  EXPECT_EQ(scroll->contentOffset(), (ui::Point{100, 100})) << "the point under the pointer stays there";
  EXPECT_TRUE(env.window().sendPinch({100, 100}, 10));
  EXPECT_EQ(scroll->zoomScale(), 4);
  EXPECT_TRUE(env.window().sendPinch({150, 200}, 0.01));
  EXPECT_EQ(scroll->zoomScale(), 1);
  EXPECT_EQ(scroll->contentOffset(), (ui::Point{0, 0}));
  EXPECT_EQ(recorder->calls.front(), "willBeginZooming");
  EXPECT_EQ(recorder->calls.back(), "scroll");
}

TEST_F(ScrollViewTest, TheWheelGoesToTheInnermostScrollViewThatCanMove) {
  // A strip scrolling sideways inside the list, and a paged one beside it.
  auto strip = std::make_shared<ui::ScrollView>(ui::Rect(0, 0, 300, 100));
  strip->setContentSize({900, 100});
  scroll->addSubview(strip);
  auto pages = std::make_shared<ui::ScrollView>(ui::Rect(0, 100, 300, 100));
  pages->setContentSize({900, 100});
  pages->setPagingEnabled(true);
  scroll->addSubview(pages);
  struct Case {
    ui::Point at, delta;
    double stripX, pagesX, listY;
    bool moved;
  } cases[] = {
      {{150, 50}, {-60, 0}, 60, 0, 0, true},      // sideways over the strip: the strip
      {{150, 150}, {-60, 0}, 60, 0, 0, true},     // a paged view turns a page (as it settles)
      {{150, 50}, {0, -60}, 60, 0, 60, true},     // down over the strip: the list
      {{150, 300}, {0, -40}, 60, 0, 100, true},   // the list itself
      {{350, 300}, {0, -40}, 60, 0, 100, false},  // beside the list: nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.at.y) + " " + std::to_string(c.delta.x) + "," + std::to_string(c.delta.y));
    EXPECT_EQ(env.window().sendWheel(c.at, c.delta), c.moved);
    EXPECT_EQ(strip->contentOffset().x, c.stripX);
    EXPECT_EQ(pages->contentOffset().x, c.pagesX);
    EXPECT_EQ(scroll->contentOffset().y, c.listY);
  }
  // A finger on the list holds it: the wheel waits.
  env.window().sendTouch(1, ui::TouchPhase::Began, {150, 300});
  EXPECT_FALSE(env.window().sendWheel({150, 300}, {0, -40}));
  env.window().sendTouch(1, ui::TouchPhase::Ended, {150, 300});
  EXPECT_TRUE(env.window().sendWheel({150, 300}, {0, -40}));
  EXPECT_EQ(scroll->contentOffset().y, 140);
  env.advance(1);
  EXPECT_EQ(pages->contentOffset().x, 300) << "the paged view settled on its next page";
}

// A pull by a mouse's notches waits longer for the next notch than a touchpad's for its next points,
// unless it is as deep as it goes.
TEST_F(ScrollViewTest, APullByNotchesWaitsForTheNextNotch) {
  struct Case {
    const char* what;
    ui::Point notches;  // per turn of 60 points
    int turns;
    double heldFor;  // how long the pull waits after the last turn
  } const cases[] = {
      {"a touchpad's 60 points", {0, 0}, 1, ui::ScrollView::kWheelGestureGap},
      {"a notch", {0, -1}, 1, ui::ScrollView::kWheelNotchGap},
      {"two notches, as deep as it goes", {0, -1}, 2, ui::ScrollView::kWheelGestureGap},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    scroll->setContentOffset({0, 3600});
    env.advance(2);
    recorder->calls.clear();
    for (int turn = 0; turn < c.turns; ++turn) EXPECT_TRUE(env.window().sendWheel({150, 200}, {0, -60}, c.notches));
    env.advance(c.heldFor - 0.01);
    EXPECT_TRUE(scroll->isDragging()) << "held";
    env.advance(0.02);
    EXPECT_FALSE(scroll->isDragging()) << "let go";
    env.advance(2);
    EXPECT_EQ(scroll->contentOffset().y, 3600) << "sprung back";
    EXPECT_EQ(std::count(recorder->calls.begin(), recorder->calls.end(), "willBeginDragging"), 1) << "one pull";
  }
  // Notches nearly a second apart keep pulling, and a turn back inside ends the pull at the edge.
  for (int turn = 0; turn < 3; ++turn) {
    if (turn) env.advance(ui::ScrollView::kWheelNotchGap - 0.05);
    EXPECT_TRUE(env.window().sendWheel({150, 200}, {0, turn < 2 ? -50.0 : 120.0}, {0, turn < 2 ? -1.0 : 2.0}));
    EXPECT_EQ(scroll->isDragging(), turn < 2);
  }
  EXPECT_EQ(scroll->contentOffset().y, 3580) << "the pull of 100 ended at the edge, the rest of the turn scrolled";
  EXPECT_EQ(std::count(recorder->calls.begin(), recorder->calls.end(), "willBeginDragging"), 2) << "one pull more";
}

// A turn that heads further past an edge the content is still springing back from catches it where
// it is and pulls on from there, as a finger would; it never throws the content to the edge, against
// the turn. A notch clicked just after the pull let go so keeps what is left of it.
TEST_F(ScrollViewTest, ATurnPastAnEdgeCatchesTheContentSpringingBackFromIt) {
  struct Case {
    const char* what;
    ui::Point notches;  // per turn of 60 points
    double lateBy;      // how long after the pull let go the next turn comes
  } const cases[] = {
      {"a notch just after the pull let go", {0, -1}, 0.05},
      {"a notch a fifth of a second after", {0, -1}, 0.2},
      {"a touchpad's points", {0, 0}, 0.1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    scroll->setContentOffset({0, 3600});
    env.advance(2);
    recorder->calls.clear();
    EXPECT_TRUE(env.window().sendWheel({150, 200}, {0, -60}, c.notches));
    env.advance((c.notches.y != 0 ? ui::ScrollView::kWheelNotchGap : ui::ScrollView::kWheelGestureGap) + c.lateBy);
    ASSERT_FALSE(scroll->isDragging()) << "let go";
    const double springing = scroll->contentOffset().y;
    ASSERT_GT(springing, 3600) << "still past the end";
    ASSERT_LT(springing, 3660) << "springing back";
    EXPECT_TRUE(env.window().sendWheel({150, 200}, {0, -60}, c.notches));
    EXPECT_TRUE(scroll->isDragging()) << "caught by the turn";
    EXPECT_EQ(scroll->contentOffset().y, springing + 60) << "pulled on from where it was";
    env.advance(3);
    EXPECT_FALSE(scroll->isDragging());
    EXPECT_EQ(scroll->contentOffset().y, 3600) << "sprung back";
    EXPECT_EQ(std::count(recorder->calls.begin(), recorder->calls.end(), "willBeginDragging"), 2) << "a pull each";
  }
}

// Writes down, in order, what the delegate hears of drags and decelerations and what the test does
// (each step noted once it has returned, so an end heard inside a step comes before the step's
// name), and whether the content rests in its place when the end of a deceleration is heard.
class EndTrace : public ui::ScrollViewDelegate {
 public:
  std::vector<std::string> heard;
  void scrollViewWillBeginDragging(ui::ScrollView&) override { heard.push_back("drag("); }
  void scrollViewDidEndDragging(ui::ScrollView&, bool) override { heard.push_back(")drag"); }
  void scrollViewWillBeginDecelerating(ui::ScrollView&) override { heard.push_back("decel("); }
  void scrollViewDidEndDecelerating(ui::ScrollView& scroll) override {
    heard.push_back(inPlace(scroll) ? ")decel" : ")decel, out of place");
  }
  std::string said() const {
    std::string all;
    for (const auto& h : heard) all += (all.empty() ? "" : " ") + h;
    return all;
  }

 private:
  // Still, within the edges, and on a page when paging.
  static bool inPlace(const ui::ScrollView& scroll) {
    const ui::Point at = scroll.contentOffset();
    const ui::Point lo = scroll.minimumContentOffset(), hi = scroll.maximumContentOffset();
    const double width = scroll.bounds().width();
    const bool onPage = !scroll.isPagingEnabled() || std::fmod(at.x, width) == 0 || at.x == hi.x;
    return !scroll.isGliding() && !scroll.isDecelerating() && !scroll.isTracking() && at.x >= lo.x && at.x <= hi.x &&
           at.y >= lo.y && at.y <= hi.y && onPage;
  }
};

// However the content comes to rest, each drag the delegate hears begin ends once; a deceleration
// is heard to end only where the content comes to rest by itself, or where it has settled in place
// after the finger that stopped it lifted (a pager reads its page there). The wheel or the program
// stopping it, or a finger dragging on from it, ends it without a word, and begins no second one.
TEST_F(ScrollViewTest, EveryDragEndsOnceAndADecelerationEndsOnlyAtRest) {
  const ui::Point at{150, 200};
  std::shared_ptr<EndTrace> trace;
  // Runs a step of the test, then notes its name.
  auto step = [&](const char* name, const std::function<void()>& act) {
    act();
    trace->heard.push_back(name);
  };
  auto flick = [&] {
    env.swipe({150, 350}, {150, 150}, 0.1, 4);
    env.advance(0.05);
  };
  auto pullPastTop = [&] {
    env.swipe({150, 100}, {150, 260}, 0.5, 6);
    env.advance(0.05);
  };
  auto turnPage = [&] {
    scroll->setContentSize({1500, 400});
    scroll->setPagingEnabled(true);
    env.swipe({280, 200}, {120, 200}, 0.1, 6);
    env.advance(0.05);
  };
  auto wheel = [&](ui::Point delta) {
    step("wheel", [&] { env.window().sendWheel(at, delta, {delta.x / 60, delta.y / 60}); });
  };
  // Notch by notch to the end and one notch more: the wheel holds the content past it.
  auto pullPastEndByWheel = [&] {
    scroll->setContentOffset({0, scroll->maximumContentOffset().y - 90});
    for (int notch = 0; notch < 3; ++notch) {
      if (notch > 0) env.advance(0.3);
      wheel({0, -60});
    }
  };
  auto fingerDownAndUp = [&] {
    step("down", [&] { env.window().sendTouch(70, ui::TouchPhase::Began, at); });
    env.advance(0.02);
    step("up", [&] { env.window().sendTouch(70, ui::TouchPhase::Ended, at); });
  };
  auto program = [&] { step("program", [&] { scroll->setContentOffset({0, 100}, true); }); };
  struct Case {
    const char* name;
    std::function<void()> act;
    const char* said;
  } const cases[] = {
      {"a flick that runs out", flick, "drag( )drag decel( )decel"},
      {"a flick a finger stops: it rests in place as the finger lifts",
       [&] {
         flick();
         fingerDownAndUp();
       },
       "drag( )drag decel( down )decel up"},
      {"a flick the wheel catches",
       [&] {
         flick();
         wheel({0, -60});
       },
       "drag( )drag decel( wheel"},
      {"a flick the program stops",
       [&] {
         flick();
         program();
       },
       "drag( )drag decel( program"},
      {"a spring-back from past the top", pullPastTop, "drag( )drag decel( )decel"},
      {"a spring-back a finger stops: it goes on once the finger lifts",
       [&] {
         pullPastTop();
         fingerDownAndUp();
       },
       "drag( )drag decel( down up )decel"},
      {"a page settling", turnPage, "drag( )drag decel( )decel"},
      {"a page settling a finger stops: it goes on to the nearest page once the finger lifts",
       [&] {
         turnPage();
         fingerDownAndUp();
       },
       "drag( )drag decel( down up )decel"},
      {"a page settling a finger drags on",
       [&] {
         turnPage();
         step("swipe", [&] { env.swipe({280, 200}, {120, 200}, 0.1, 6); });
       },
       "drag( )drag decel( drag( )drag decel( swipe )decel"},
      {"a page settling the wheel turns on",
       [&] {
         turnPage();
         wheel({-60, 0});
       },
       "drag( )drag decel( drag( )drag decel( wheel )decel"},
      {"a page settling the program stops",
       [&] {
         turnPage();
         step("program", [&] { scroll->setContentOffset({600, 0}, false); });
       },
       "drag( )drag decel( program"},
      {"the wheel's pull let go", pullPastEndByWheel, "wheel wheel drag( wheel )drag decel( )decel"},
      {"the wheel's pull held by a finger",
       [&] {
         pullPastEndByWheel();
         env.advance(0.5);
         fingerDownAndUp();
       },
       "wheel wheel drag( wheel )drag decel( down up )decel"},
      {"the wheel's spring-back held by a finger",
       [&] {
         pullPastEndByWheel();
         env.advance(ui::ScrollView::kWheelNotchGap + 0.1);
         fingerDownAndUp();
       },
       "wheel wheel drag( wheel )drag decel( down up )decel"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    trace = std::make_shared<EndTrace>();
    scroll->setPagingEnabled(false);
    scroll->setContentSize({300, 4000});
    scroll->setContentOffset({0, 0});
    env.advance(3);
    scroll->setDelegate(trace);
    c.act();
    env.advance(10);
    EXPECT_FALSE(scroll->isDragging());
    EXPECT_FALSE(scroll->isDecelerating());
    EXPECT_EQ(trace->said(), c.said);
  }
}

// A scroll view in another, on the window: a sideways pager (three pages) in a header view of a
// vertical list, as a child switcher over a list of homework; else a list on a pager's first page.
std::pair<std::shared_ptr<ui::ScrollView>, std::shared_ptr<ui::ScrollView>> nestedScrollViews(ui::Window& window,
                                                                                                bool pagerInList) {
  auto outer = std::make_shared<ui::ScrollView>(ui::Rect(0, 0, 300, 400));
  std::shared_ptr<ui::ScrollView> inner;
  if (pagerInList) {
    outer->setContentSize({300, 2000});
    auto header = std::make_shared<ui::View>(ui::Rect(0, 0, 300, 150));
    inner = std::make_shared<ui::ScrollView>(ui::Rect(0, 0, 300, 150));
    inner->setPagingEnabled(true);
    inner->setContentSize({900, 150});
    header->addSubview(inner);
    outer->addSubview(header);
  } else {
    outer->setPagingEnabled(true);
    outer->setContentSize({900, 400});
    inner = std::make_shared<ui::ScrollView>(ui::Rect(0, 0, 300, 400));
    inner->setContentSize({300, 3000});
    outer->addSubview(inner);
  }
  window.addSubview(outer);
  return {outer, inner};
}

// A finger that catches a scroll view on its way (a page turning, content springing back, a list
// gliding) and then drags across it moves the scroll view around it instead. Once the finger lifts,
// both come to rest as after any lift: the caught one in place (on its page, inside its edges), and
// it hears the deceleration it was in end there, once; the one that took the drag ends its own.
TEST_F(ScrollViewTest, AViewCaughtOnItsWayThenDraggedAcrossSettlesAndEndsOnce) {
  scroll->removeFromSuperview();
  struct Case {
    const char* name;
    bool pagerInList;      // a sideways pager in a vertical list's header; else a list on a pager's page
    ui::Point from, to;    // the release that sets the inner view going
    double seconds;        // that release's drag time
    double after;          // when the finger catches it
    std::optional<ui::Point> innerRests;  // none: where the finger stopped it (inside its edges)
    ui::Point outerRests;
    const char* innerHeard;
    const char* outerHeard;
  } const cases[] = {
      {"a page turning, caught early", true, {280, 75}, {120, 75}, 0.1, 0.05, ui::Point{300, 0}, {0, 60},
       "drag( )drag decel( down up )decel", "drag( )drag up"},
      {"a page turning, caught late", true, {280, 75}, {120, 75}, 0.1, 0.3, ui::Point{300, 0}, {0, 60},
       "drag( )drag decel( down up )decel", "drag( )drag up"},
      {"a pager springing back from before its first page", true, {40, 75}, {200, 75}, 0.5, 0.05, ui::Point{0, 0},
       {0, 60}, "drag( )drag decel( down up )decel", "drag( )drag up"},
      {"a list gliding", false, {150, 350}, {150, 150}, 0.1, 0.1, std::nullopt, {300, 0},
       "drag( )drag decel( down )decel up", "drag( )drag decel( up )decel"},
      {"a list springing back from past its top", false, {150, 100}, {150, 260}, 0.5, 0.05, ui::Point{0, 0},
       {300, 0}, "drag( )drag decel( down up )decel", "drag( )drag decel( up )decel"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto [outer, inner] = nestedScrollViews(env.window(), c.pagerInList);
    auto innerTrace = std::make_shared<EndTrace>(), outerTrace = std::make_shared<EndTrace>();
    inner->setDelegate(innerTrace);
    outer->setDelegate(outerTrace);

    env.swipe(c.from, c.to, c.seconds, 6);
    env.advance(c.after);
    ASSERT_TRUE(inner->isGliding());
    // Down on the inner view, then across it: up the list for the pager, to the left for the list,
    // and held still before the lift, so nothing is flung.
    const ui::Point down = c.pagerInList ? ui::Point{150, 100} : ui::Point{250, 200};
    const ui::Point across = c.pagerInList ? ui::Point{0, -60} : ui::Point{-200, 0};
    env.window().sendTouch(80, ui::TouchPhase::Began, down);
    innerTrace->heard.push_back("down");
    const ui::Point caught = inner->contentOffset();
    for (int i = 1; i <= 6; ++i) {
      env.advance(0.05);
      env.window().sendTouch(80, ui::TouchPhase::Moved, {down.x + across.x * i / 6, down.y + across.y * i / 6});
    }
    env.advance(0.1);
    env.window().sendTouch(80, ui::TouchPhase::Moved, {down.x + across.x, down.y + across.y});
    EXPECT_EQ(inner->contentOffset(), caught) << "the drag moves the view around it";
    env.window().sendTouch(80, ui::TouchPhase::Ended, {down.x + across.x, down.y + across.y});
    innerTrace->heard.push_back("up");
    outerTrace->heard.push_back("up");
    env.advance(3);

    EXPECT_FALSE(inner->isTracking() || inner->isDragging() || inner->isDecelerating() || inner->isGliding());
    EXPECT_EQ(inner->contentOffset(), c.innerRests.value_or(caught));
    EXPECT_EQ(outer->contentOffset(), c.outerRests);
    EXPECT_EQ(innerTrace->said(), c.innerHeard);
    EXPECT_EQ(outerTrace->said(), c.outerHeard);
    outer->removeFromSuperview();
  }
}

// A finger that lands while a scroll view glides and the one around it glides too (a pager springing
// back around a list springing back; a list springing back around a pager settling) holds both
// where they are while it rests, whichever one it stops. Once it lifts, each settles in place and
// hears its deceleration end there, once.
TEST_F(ScrollViewTest, AFingerHoldsEveryGlideAroundWhereItLands) {
  scroll->removeFromSuperview();
  struct Swipe {
    ui::Point from, to;
    double seconds;
  };
  struct Case {
    const char* name;
    bool pagerInList;  // a sideways pager in a vertical list's header; else a list on a pager's page
    std::vector<Swipe> swipes;  // what sets both going, one after the other
    ui::Point down;             // where the finger lands, on the inner view
    ui::Point innerRests, outerRests;
  } const cases[] = {
      {"a list springing back, and the pager it was dragged across springing back around it", false,
       {{{150, 100}, {150, 260}, 0.5}, {{50, 200}, {250, 200}, 0.5}}, {200, 200}, {0, 0}, {0, 0}},
      {"a pager settling on its page, and the list around it springing back from past its top", true,
       {{{280, 75}, {120, 75}, 0.1}, {{150, 200}, {150, 300}, 0.1}}, {150, 130}, {300, 0}, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto [outer, inner] = nestedScrollViews(env.window(), c.pagerInList);
    for (const auto& s : c.swipes) {
      env.swipe(s.from, s.to, s.seconds, 6);
      env.advance(0.05);
    }
    ASSERT_TRUE(inner->isGliding());
    ASSERT_TRUE(outer->isGliding());
    auto innerTrace = std::make_shared<EndTrace>(), outerTrace = std::make_shared<EndTrace>();
    inner->setDelegate(innerTrace);
    outer->setDelegate(outerTrace);

    env.window().sendTouch(81, ui::TouchPhase::Began, c.down);
    const ui::Point innerHeld = inner->contentOffset(), outerHeld = outer->contentOffset();
    env.advance(0.3);
    EXPECT_EQ(inner->contentOffset(), innerHeld);
    EXPECT_EQ(outer->contentOffset(), outerHeld);
    env.window().sendTouch(81, ui::TouchPhase::Ended, c.down);
    env.advance(3);

    EXPECT_EQ(inner->contentOffset(), c.innerRests);
    EXPECT_EQ(outer->contentOffset(), c.outerRests);
    for (const auto& [view, trace] : {std::pair{inner, innerTrace}, std::pair{outer, outerTrace}}) {
      EXPECT_FALSE(view->isTracking() || view->isDragging() || view->isDecelerating() || view->isGliding());
      EXPECT_EQ(trace->said(), ")decel");
    }
    outer->removeFromSuperview();
  }
}

// A finger that lands on a row of a moving list and rests there until the row's long press takes
// the touch (a message's menu) stops the list and holds it: the recognizer taking the touch does
// not let the content settle under the resting finger. Once it lifts, the list settles in place
// and hears its deceleration end there, once.
TEST_F(ScrollViewTest, ALongPressTakingTheTouchLeavesTheListWhereTheFingerHoldsIt) {
  struct Case {
    const char* name;
    ui::Point from, to;  // the drag that sets the list going
    double seconds;
    bool pastTop;  // it springs back from past its top, else it glides inside its edges
  } const cases[] = {
      {"springing back from past its top", {150, 100}, {150, 260}, 0.5, true},
      {"gliding after a flick", {150, 350}, {150, 150}, 0.1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto list = std::make_shared<ui::ScrollView>(ui::Rect(0, 0, 300, 400));
    list->setContentSize({300, 4000});
    auto row = std::make_shared<ui::View>(ui::Rect(0, 0, 300, 4000));
    int pressed = 0;
    row->addGestureRecognizer(std::make_shared<ui::LongPressGestureRecognizer>([&](ui::GestureRecognizer& r) {
      if (r.state() == ui::GestureState::Began) ++pressed;
    }));
    list->addSubview(row);
    scroll->removeFromSuperview();
    env.window().addSubview(list);
    env.swipe(c.from, c.to, c.seconds, 6);
    env.advance(0.05);
    ASSERT_TRUE(list->isGliding());
    ASSERT_EQ(list->contentOffset().y < 0, c.pastTop);
    auto trace = std::make_shared<EndTrace>();
    list->setDelegate(trace);

    env.window().sendTouch(82, ui::TouchPhase::Began, {150, 200});
    const ui::Point held = list->contentOffset();
    env.advance(1.0);
    EXPECT_EQ(pressed, 1) << "the long press took the touch";
    EXPECT_EQ(list->contentOffset(), held) << "while the finger rests";
    env.window().sendTouch(82, ui::TouchPhase::Ended, {150, 200});
    env.advance(3);

    if (c.pastTop) EXPECT_EQ(list->contentOffset(), (ui::Point{0, 0}));
    else EXPECT_EQ(list->contentOffset(), held) << "a glide the finger stopped inside its edges stays stopped";
    EXPECT_FALSE(list->isTracking() || list->isDragging() || list->isDecelerating() || list->isGliding());
    EXPECT_EQ(trace->said(), ")decel");
    list->removeFromSuperview();
  }
}

}  // namespace

namespace {

// A drag that begins on a control of a scrolling form: the form takes it from a button or a text
// field once the finger moves its way (the control hears TouchCancel, so nothing is pressed and no
// editing begins), while a drag it cannot follow, a tap, and the controls that follow a drag
// themselves (switch, slider, picker wheel) stay with the control.
TEST_F(ScrollViewTest, ADragFromAControlScrollsTheFormItCanMove) {
  using Make = std::function<std::shared_ptr<ui::Control>()>;
  const Make button = [] { return std::make_shared<ui::Button>(ui::Rect(20, 300, 200, 44)); };
  const Make field = [] { return std::make_shared<ui::TextField>(ui::Rect(20, 300, 200, 44)); };
  const Make toggle = [] { return std::make_shared<ui::Switch>(ui::Rect(20, 300, 51, 31)); };
  const Make slider = [] { return std::make_shared<ui::Slider>(ui::Rect(20, 300, 200, 31)); };
  const Make wheels = [] { return std::make_shared<ui::DatePicker>(ui::Rect(0, 240, 300, 216)); };
  struct Case {
    const char* name;
    Make make;
    ui::Point by;  // the finger's travel; none for a tap
    std::optional<bool> scrolls;  // none: the form may bring an edited field into view
    unsigned ends;  // the one touch-ending event the control sends
    int changes;  // ValueChanged
    int edits;  // EditingDidBegin
  } const cases[] = {
      {"button dragged up", button, {0, -150}, true, ui::ControlEvent::TouchCancel, 0, 0},
      {"button dragged down", button, {5, 60}, true, ui::ControlEvent::TouchCancel, 0, 0},
      {"button dragged sideways", button, {40, 5}, false, ui::ControlEvent::TouchUpInside, 0, 0},
      {"button tapped", button, {0, 0}, false, ui::ControlEvent::TouchUpInside, 0, 0},
      {"button nudged within the slop", button, {0, -8}, false, ui::ControlEvent::TouchUpInside, 0, 0},
      {"text field dragged up", field, {0, -150}, true, ui::ControlEvent::TouchCancel, 0, 0},
      {"text field tapped", field, {0, 0}, std::nullopt, ui::ControlEvent::TouchUpInside, 0, 1},
      {"switch dragged up", toggle, {0, -60}, false, ui::ControlEvent::TouchUpInside, 1, 0},
      {"slider dragged up", slider, {0, -60}, false, ui::ControlEvent::TouchUpInside, 1, 0},
      {"picker wheel dragged up", wheels, {0, -80}, false, ui::ControlEvent::TouchUpInside, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    scroll->setContentOffset({0, 200});
    auto control = c.make();
    scroll->addSubview(control);
    std::vector<unsigned> ended;
    for (unsigned e : {ui::ControlEvent::TouchUpInside, ui::ControlEvent::TouchUpOutside, ui::ControlEvent::TouchCancel})
      control->addAction([&ended, e](ui::Control&) { ended.push_back(e); }, e);
    int edits = 0, changes = 0;
    control->addAction([&](ui::Control&) { ++edits; }, ui::ControlEvent::EditingDidBegin);
    control->addAction([&](ui::Control&) { ++changes; }, ui::ControlEvent::ValueChanged);
    const ui::Point from = test::UiEnvironment::centerInWindow(*control);
    if (c.by == ui::Point{0, 0}) {
      env.tapAt(from);
    } else {
      env.swipe(from, {from.x + c.by.x, from.y + c.by.y}, 0.3, 6);
    }
    env.advance(3);
    if (c.scrolls) EXPECT_EQ(scroll->contentOffset().y != 200, *c.scrolls) << scroll->contentOffset().y;
    EXPECT_EQ(ended, std::vector<unsigned>{c.ends});
    EXPECT_EQ(changes, c.changes);
    EXPECT_EQ(edits, c.edits);
    EXPECT_FALSE(control->isHighlighted());
    EXPECT_FALSE(scroll->isTracking());
    EXPECT_FALSE(scroll->isDragging());
    control->resignFirstResponder();
    control->removeFromSuperview();
    env.advance(3);  // the keyboard is gone
  }
}

}  // namespace
