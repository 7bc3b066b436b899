// Scroll views report drags, deceleration and paging in the platform's order on the virtual clock,
// land pages on their boundaries and keep zoom within its limits.
#include "ToolkitFixture.h"
#include "ui/ScrollView.h"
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

TEST_F(ScrollViewTest, ScrollRectToVisibleMovesTheLeast) {
  scroll->scrollRectToVisible({0, 900, 10, 50}, false);
  EXPECT_EQ(scroll->contentOffset().y, 550);
  scroll->scrollRectToVisible({0, 600, 10, 50}, false);
  EXPECT_EQ(scroll->contentOffset().y, 550);
  scroll->scrollRectToVisible({0, 100, 10, 50}, false);
  EXPECT_EQ(scroll->contentOffset().y, 100);
}

}  // namespace
