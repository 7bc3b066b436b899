// Gesture recognizers and animations on the virtual clock.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

#include "support/ui/UiEnvironment.h"
#include "ui/Animation.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"
#include "ui/TextView.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace {

class Gestures : public ::testing::Test {
 protected:
  void SetUp() override {
    pad = std::make_shared<ui::View>(ui::Rect(0, 100, 375, 400));
    env.window().addSubview(pad);
  }
  test::UiEnvironment env;
  std::shared_ptr<ui::View> pad;
  std::vector<std::string> seen;
};

TEST_F(Gestures, SingleTapWaitsForTheDoubleTapToFail) {
  auto single = std::make_shared<ui::TapGestureRecognizer>([&](ui::GestureRecognizer&) { seen.push_back("single"); });
  auto twice = std::make_shared<ui::TapGestureRecognizer>([&](ui::GestureRecognizer&) { seen.push_back("double"); });
  twice->setNumberOfTapsRequired(2);
  single->requireGestureRecognizerToFail(twice);
  pad->addGestureRecognizer(single);
  pad->addGestureRecognizer(twice);

  env.tapAt({100, 200});
  EXPECT_TRUE(seen.empty());  // still waiting: a second tap may come
  env.advance(ui::TapGestureRecognizer::kTapInterval);
  EXPECT_EQ(seen, (std::vector<std::string>{"single"}));

  seen.clear();
  env.doubleTapAt({100, 200});
  env.advance(1);
  EXPECT_EQ(seen, (std::vector<std::string>{"double"}));
}

// A touch that strays past the tap slop is a drag: a text view does not take the focus from it,
// and a touch right after it on the same spot is a first tap, not a second.
TEST_F(Gestures, ADragIsNoTapAndStartsTheTapCountAfresh) {
  struct Counter : ui::View {
    using ui::View::View;
    std::vector<int> counts;
    void touchesBegan(const ui::Touches& touches, const ui::Event&) override { counts.push_back(touches.front()->tapCount); }
  };
  auto counter = std::make_shared<Counter>(ui::Rect(0, 0, 375, 100));
  pad->addSubview(counter);
  env.swipe({100, 150}, {160, 160}, 0.1, 3);
  env.tapAt({160, 160});
  env.tapAt({160, 160});
  EXPECT_EQ(counter->counts, (std::vector<int>{1, 1, 2}));

  auto text = std::make_shared<ui::TextView>(ui::Rect(0, 200, 375, 100));
  pad->addSubview(text);
  env.swipe({60, 350}, {300, 360}, 0.2, 4);
  EXPECT_FALSE(text->isFirstResponder()) << "a sideways drag over it";
  env.advance(1);
  env.tapAt({60, 350});
  EXPECT_TRUE(text->isFirstResponder()) << "a tap";
}

TEST_F(Gestures, LongPressBeginsAfterItsMinimumDuration) {
  auto press = std::make_shared<ui::LongPressGestureRecognizer>([&](ui::GestureRecognizer& r) {
    seen.push_back(r.state() == ui::GestureState::Began ? "began" : r.state() == ui::GestureState::Ended ? "ended" : "other");
  });
  press->setMinimumPressDuration(0.8);
  pad->addGestureRecognizer(press);
  env.tapAt({100, 200});
  EXPECT_TRUE(seen.empty());
  env.longPress(*pad, 1.0);
  EXPECT_EQ(seen, (std::vector<std::string>{"began", "ended"}));
}

TEST_F(Gestures, SwipeRecognizesOnlyItsDirection) {
  auto left = std::make_shared<ui::SwipeGestureRecognizer>([&](ui::GestureRecognizer&) { seen.push_back("left"); });
  left->setDirection(ui::SwipeDirection::Left);
  pad->addGestureRecognizer(left);
  env.swipe({300, 200}, {100, 200});
  env.swipe({100, 200}, {300, 200});
  env.swipe({300, 200}, {100, 200}, 2.0);  // too slow for a swipe
  EXPECT_EQ(seen, (std::vector<std::string>{"left"}));
}

TEST_F(Gestures, RecognizersObeyHiddenAndDisabledTouchHandling) {
  auto tap = std::make_shared<ui::TapGestureRecognizer>([&](ui::GestureRecognizer&) { seen.push_back("tap"); });
  pad->addGestureRecognizer(tap);
  pad->setUserInteractionEnabled(false);
  env.tapAt({100, 200});
  pad->setUserInteractionEnabled(true);
  pad->setHidden(true);
  env.tapAt({100, 200});
  pad->setHidden(false);
  tap->setEnabled(false);
  env.tapAt({100, 200});
  EXPECT_TRUE(seen.empty());
  tap->setEnabled(true);
  env.tapAt({100, 200});
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(Gestures, AButtonKeepsItsTapsFromASuperviewRecognizer) {
  auto tap = std::make_shared<ui::TapGestureRecognizer>([&](ui::GestureRecognizer&) { seen.push_back("pad"); });
  pad->addGestureRecognizer(tap);
  auto button = std::make_shared<ui::Button>(ui::Rect(10, 10, 100, 44));
  button->addAction([&](ui::Control&) { seen.push_back("button"); }, ui::ControlEvent::TouchUpInside);
  pad->addSubview(button);
  env.tap(*button);
  env.tapAt({300, 300});
  EXPECT_EQ(seen, (std::vector<std::string>{"button", "pad"}));
}

// A tap in a text view one can type in is the text view's: it places the caret, editing or not,
// and a superview's tap (a screen's "tap anywhere ends editing") stays out of it. A text view that
// only shows its text leaves the tap to the superview.
TEST_F(Gestures, ATextViewOneCanTypeInKeepsItsTapsFromASuperviewRecognizer) {
  const struct {
    const char* what;
    bool editable;
    bool editingBefore;
    int padTaps;
    bool editingAfter;
  } cases[] = {
      {"editable, not yet editing", true, false, 0, true},
      {"editable, editing", true, true, 0, true},
      {"shown only", false, false, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int padTaps = 0;
    auto holder = std::make_shared<ui::View>(ui::Rect(0, 0, 375, 400));
    pad->addSubview(holder);
    auto tap = std::make_shared<ui::TapGestureRecognizer>([&](ui::GestureRecognizer&) {
      ++padTaps;
      holder->endEditing(true);
    });
    tap->setCancelsTouchesInView(false);
    holder->addGestureRecognizer(tap);
    auto text = std::make_shared<ui::TextView>(ui::Rect(10, 10, 300, 80));
    text->setText("abc");
    text->setEditable(c.editable);
    holder->addSubview(text);
    if (c.editingBefore) text->becomeFirstResponder();
    env.advance(1);
    env.tapAt({test::UiEnvironment::frameInWindow(*text).minX() + 2, test::UiEnvironment::centerInWindow(*text).y});
    env.advance(1);
    EXPECT_EQ(padTaps, c.padTaps);
    EXPECT_EQ(text->isFirstResponder(), c.editingAfter);
    if (c.editable) EXPECT_EQ(text->selectedRange().location, 0u) << "the caret went where the tap was";
    // A tap beside the text is the superview's.
    env.tapAt({340, 300});
    EXPECT_EQ(padTaps, c.padTaps + 1);
    EXPECT_FALSE(text->isFirstResponder());
    holder->removeFromSuperview();
  }
}

// One row whose cell holds the given control; a selection of the row is written down.
class RowHoldingAControl : public ui::TableViewDataSource, public ui::TableViewDelegate {
 public:
  RowHoldingAControl(std::shared_ptr<ui::Control> control, std::vector<std::string>& seen)
      : control_(std::move(control)), seen_(seen) {}
  int tableViewNumberOfRowsInSection(ui::TableView&, int) override { return 1; }
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "row");
    cell->contentView()->addSubview(control_);
    return cell;
  }
  void tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { seen_.push_back("row"); }

 private:
  std::shared_ptr<ui::Control> control_;
  std::vector<std::string>& seen_;
};

// An enabled control keeps a tap to itself. A disabled one has no action of its own: a tap
// recognizer of a view holding it takes the tap, while a table row holding it is not selected.
TEST_F(Gestures, ADisabledControlLeavesItsTapToARecognizerButNotToItsRow) {
  const struct {
    const char* where;
    bool enabled;
    bool inRow;
    std::vector<std::string> seen;
  } cases[] = {
      {"enabled, under a tap recognizer", true, false, {"button"}},
      {"disabled, under a tap recognizer", false, false, {"pad"}},
      {"enabled, in a table row", true, true, {"button"}},
      {"disabled, in a table row", false, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    seen.clear();
    auto holder = std::make_shared<ui::View>(ui::Rect(0, 0, 375, 400));
    pad->addSubview(holder);
    auto button = std::make_shared<ui::Button>(ui::Rect(10, 10, 100, 44));
    button->addAction([&](ui::Control&) { seen.push_back("button"); }, ui::ControlEvent::TouchUpInside);
    button->setEnabled(c.enabled);
    std::shared_ptr<RowHoldingAControl> rows;
    if (c.inRow) {
      rows = std::make_shared<RowHoldingAControl>(button, seen);
      auto table = std::make_shared<ui::TableView>(ui::Rect(0, 0, 375, 400));
      table->setDataSource(rows);
      table->setDelegate(rows);
      holder->addSubview(table);
      table->layoutIfNeeded();
      ASSERT_TRUE(button->isDescendantOf(table.get()));
    } else {
      holder->addGestureRecognizer(
          std::make_shared<ui::TapGestureRecognizer>([&](ui::GestureRecognizer&) { seen.push_back("pad"); }));
      holder->addSubview(button);
    }
    env.tap(*button);
    env.advance(1);
    EXPECT_EQ(seen, c.seen);
    holder->removeFromSuperview();
  }
}

TEST(Animations, EndStateAtOnceAndCompletionAfterDelayAndDuration) {
  test::UiEnvironment env;
  auto v = std::make_shared<ui::View>(ui::Rect(0, 0, 10, 10));
  std::vector<double> finished;
  ui::View::animateWithDuration(0.3, 0.2, ui::AnimationOptions::CurveEaseOut, [&] { v->setAlpha(0); },
                                [&](bool done) { finished.push_back(env.now() - test::Environment::kStartTime); });
  EXPECT_EQ(v->alpha(), 0);
  env.advance(0.49);
  EXPECT_TRUE(finished.empty());
  env.advance(0.01);
  ASSERT_EQ(finished.size(), 1u);
  EXPECT_NEAR(finished[0], 0.5, 1e-9);
}

// A block animation marks the views its block moved or changed the look of (a frame, a list's
// offset, size or insets, an alpha) until its completion runs; a view it set to what it already
// was, one it left alone and the subviews of one it moved are not marked.
TEST(Animations, TheViewsABlockChangedCountAsAnimatedUntilItsCompletion) {
  test::UiEnvironment env;
  auto moved = std::make_shared<ui::View>(ui::Rect(0, 0, 10, 10));
  auto inside = std::make_shared<ui::View>(ui::Rect(0, 0, 5, 5));
  moved->addSubview(inside);
  auto faded = std::make_shared<ui::View>(ui::Rect(0, 0, 10, 10));
  auto scrolled = std::make_shared<ui::ScrollView>(ui::Rect(0, 0, 10, 10));
  scrolled->setContentSize({10, 100});
  auto inset = std::make_shared<ui::ScrollView>(ui::Rect(0, 0, 10, 10));
  auto grown = std::make_shared<ui::ScrollView>(ui::Rect(0, 0, 10, 10));
  auto unchanged = std::make_shared<ui::View>(ui::Rect(0, 0, 10, 10));
  auto untouched = std::make_shared<ui::View>(ui::Rect(0, 0, 10, 10));
  bool completed = false;
  ui::View::animateWithDuration(
      0.3,
      [&] {
        moved->setFrame({0, 20, 10, 10});
        faded->setAlpha(0.5);
        scrolled->setContentOffset({0, 30});
        inset->setContentInset({60, 0, 0, 0});
        grown->setContentSize({10, 200});
        unchanged->setAlpha(1);
      },
      [&](bool) { completed = true; });
  for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{moved, faded, scrolled, inset, grown})
    EXPECT_TRUE(view->isAnimatedByABlock());
  for (const auto& view : {unchanged, untouched, inside}) EXPECT_FALSE(view->isAnimatedByABlock());
  env.advance(0.29);
  EXPECT_TRUE(moved->isAnimatedByABlock());
  env.advance(0.01);
  EXPECT_TRUE(completed);
  for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{moved, faded, scrolled, inset, grown})
    EXPECT_FALSE(view->isAnimatedByABlock());
  // Outside a block nothing is marked.
  moved->setFrame({0, 40, 10, 10});
  EXPECT_FALSE(moved->isAnimatedByABlock());
}

// Asked to interpolate, an animation moves the frames its block changed along its curve on the
// main loop's clock, after its delay, and ends on the block's frames.
TEST(Animations, InterpolatedFramesFollowTheirCurveOnTheClock) {
  test::UiEnvironment env;
  using namespace ui::AnimationOptions;
  struct Case {
    const char* what;
    unsigned curve;
    double at;  // seconds after the delay
    double least, most;  // the share of the way gone by then
  };
  const Case cases[] = {
      {"linear, a quarter of the time", CurveLinear, 0.1, 0.25, 0.25},
      {"ease in and out, half the time", CurveEaseInOut, 0.2, 0.5, 0.5},
      {"ease in, half the time", CurveEaseIn, 0.2, 0.1, 0.45},
      {"ease out, half the time", CurveEaseOut, 0.2, 0.55, 0.9},
      {"the whole time", CurveEaseInOut, 0.4, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto v = std::make_shared<ui::View>(ui::Rect(0, 0, 100, 100));
    env.window().addSubview(v);
    int completions = 0;
    ui::View::animateWithDuration(0.4, 0.1, Interpolate | c.curve, [&] { v->setFrame({100, 200, 300, 100}); },
                                  [&](bool finished) { completions += finished; });
    EXPECT_EQ(v->frame(), ui::Rect(0, 0, 100, 100)) << "it starts where it was";
    env.advance(0.1);
    EXPECT_EQ(v->frame(), ui::Rect(0, 0, 100, 100)) << "nothing moves during the delay";
    env.advance(c.at);
    const ui::Rect f = v->frame();
    const double gone = f.x() / 100;
    EXPECT_GE(gone, c.least - 1e-9);
    EXPECT_LE(gone, c.most + 1e-9);
    EXPECT_NEAR(f.y(), 200 * gone, 1e-9);
    EXPECT_NEAR(f.width(), 100 + 200 * gone, 1e-9);
    EXPECT_EQ(f.height(), 100);
    env.advance(0.5);
    EXPECT_EQ(v->frame(), ui::Rect(100, 200, 300, 100));
    EXPECT_EQ(completions, 1);
    v->removeFromSuperview();
  }
}

TEST(Animations, AnInterpolationLetsGoOfAViewMovedOtherwise) {
  test::UiEnvironment env;
  using namespace ui::AnimationOptions;
  auto v = std::make_shared<ui::View>(ui::Rect(0, 0, 100, 100));
  auto moveTo = [&](double y, double duration) {
    ui::View::animateWithDuration(duration, 0, Interpolate | CurveLinear, [&] { v->setFrame({0, y, 100, 100}); });
  };
  // A later interpolation takes the view over from where it is; the earlier one's steps leave it.
  moveTo(100, 0.4);
  env.advance(0.2);
  EXPECT_EQ(v->frame().y(), 50);
  moveTo(0, 0.2);
  env.advance(0.1);
  EXPECT_EQ(v->frame().y(), 25);
  env.advance(0.3);
  EXPECT_EQ(v->frame().y(), 0);
  // So does one that puts it where it shows, at once (there and back in one moment) or on the
  // way: it stays there.
  moveTo(100, 0.4);
  moveTo(0, 0.4);
  env.advance(0.5);
  EXPECT_EQ(v->frame().y(), 0);
  moveTo(100, 0.4);
  env.advance(0.2);
  moveTo(50, 0.4);
  env.advance(0.5);
  EXPECT_EQ(v->frame().y(), 50);
  // Scrolling in a later block is no move of the frame: the earlier interpolation goes on.
  auto scroll = std::make_shared<ui::ScrollView>(ui::Rect(0, 0, 100, 100));
  scroll->setContentSize({100, 1000});
  ui::View::animateWithDuration(0.4, 0, Interpolate | CurveLinear, [&] { scroll->setFrame({0, 0, 100, 300}); });
  env.advance(0.2);
  ui::View::animateWithDuration(0.3, 0, Interpolate, [&] { scroll->setContentOffset({0, 40}); });
  env.advance(0.3);
  EXPECT_EQ(scroll->frame(), ui::Rect(0, 0, 100, 300));
  EXPECT_EQ(scroll->contentOffset().y, 40);
  moveTo(0, 0.1);
  env.advance(0.2);
  // A frame set plainly stays.
  moveTo(100, 0.4);
  env.advance(0.1);
  v->setFrame({0, 300, 100, 100});
  env.advance(0.4);
  EXPECT_EQ(v->frame().y(), 300);
  // With animations off the end shows at once.
  ui::View::setAnimationsEnabled(false);
  moveTo(0, 0.4);
  EXPECT_EQ(v->frame().y(), 0);
  ui::View::setAnimationsEnabled(true);
}

TEST(Animations, KeyedLayerAnimationsCompleteOrStopEarly) {
  test::UiEnvironment env;
  auto v = std::make_shared<ui::View>();
  std::vector<std::string> seen;
  ui::LayerAnimation t;
  t.type = "push";
  t.duration = 0.4;
  t.didStop = [&](bool finished) { seen.push_back(finished ? "finished" : "stopped"); };
  v->addAnimation(t, "animation");
  EXPECT_EQ(v->animationKeys(), (std::vector<std::string>{"animation"}));
  env.advance(0.4);
  v->addAnimation(t, "animation");
  v->addAnimation(t, "animation");  // replaces the running one under the same key
  v->removeAllAnimations();
  EXPECT_EQ(seen, (std::vector<std::string>{"finished", "stopped", "stopped"}));
  EXPECT_TRUE(v->animationKeys().empty());
}

}  // namespace
