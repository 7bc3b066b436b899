// The small controls as a person uses them: taps and drags through the window, value-changed sent
// only for what a finger did, values kept within their limits, and the switch as it is drawn.
#include <gtest/gtest.h>

#include <cmath>

#include "support/ui/UiEnvironment.h"
#include "sys/MainLoop.h"
#include "ui/Controls.h"
#include "ui/Window.h"

namespace {

using test::UiEnvironment;

// Each test drives controls either through their setters or through touches sent to the window,
// then compares the value read back with a running count of value-changed events. GoogleTest
// builds a new fixture for each test, so the window and its environment are not shared between
// tests. Tests that loop over cases on screen take their control out of the window after each
// round, so the next one at the same place gets the touches alone. Checks on plain values need no
// window and use controls on the stack. The drawing checks read single pixels from a snapshot.
class SmallControls : public ::testing::Test {
 protected:
  // Puts the control on screen and counts its value-changed events.
  template <class C>
  std::shared_ptr<int> watch(const std::shared_ptr<C>& control) {
    // The handler and the test share ownership of the counter, so it stays valid whichever of them
    // goes first. The handler captures only the counter and not the control, which would otherwise
    // keep itself alive.
    auto count = std::make_shared<int>(0);
    control->addAction([count](ui::Control&) { ++*count; }, ui::ControlEvent::ValueChanged);
    env.window().addSubview(control);
    return count;
  }
  UiEnvironment env;
};

// --- Switch ---

TEST_F(SmallControls, TappingASwitchFlipsItAndSendsValueChangedOncePerTap) {
  auto sw = std::make_shared<ui::Switch>(ui::Rect(100, 100, 0, 0));
  auto changes = watch(sw);
  // The zero size passed in gives way to the switch's own 51 by 31. Touch points and pixels in the
  // other switch tests rely on this: the switch covers x 100 to 151 and y 100 to 131.
  ASSERT_EQ(sw->frame().size, (ui::Size{51, 31}));

  env.tap(*sw);
  EXPECT_TRUE(sw->isOn());
  EXPECT_EQ(*changes, 1);
  env.tap(*sw);
  EXPECT_FALSE(sw->isOn());
  EXPECT_EQ(*changes, 2);
}

TEST_F(SmallControls, SwitchSetInCodeSendsNothing) {
  auto sw = std::make_shared<ui::Switch>(ui::Rect(100, 100, 0, 0));
  auto changes = watch(sw);
  sw->setOn(true, true);
  sw->setOn(false);
  // Letting the loop run dry first means an event sent late, after the setters have returned,
  // would be counted too.
  env.runUntilIdle();
  EXPECT_EQ(*changes, 0);
}

TEST_F(SmallControls, SwitchKeepsItsValueWhenTheFingerLeavesOrItIsDisabled) {
  auto sw = std::make_shared<ui::Switch>(ui::Rect(100, 100, 0, 0));
  auto changes = watch(sw);
  // Pressed, then dragged far away before lifting: no flip.
  env.swipe({125, 115}, {125, 500});
  EXPECT_FALSE(sw->isOn());
  sw->setEnabled(false);
  env.tap(*sw);
  EXPECT_FALSE(sw->isOn());
  EXPECT_EQ(*changes, 0);
}

// --- Slider ---

struct ClampCase {
  double min, max, set, expected;
};

TEST_F(SmallControls, SliderValueStaysWithinItsLimits) {
  // Values inside, below, above and exactly on a limit. NaN needs its own case because every
  // ordered comparison with it is false, so it can slip through a plain clamp; here it must end at
  // the minimum.
  const ClampCase cases[] = {
      {0, 1, 0.25, 0.25}, {0, 1, -3, 0}, {0, 1, 7, 1}, {10, 20, 5, 10}, {10, 20, 25, 20}, {-5, 5, -5, -5},
      {10, 20, std::nan(""), 10},  // a share of an empty total
  };
  for (auto c : cases) {
    ui::Slider s(ui::Rect(0, 0, 200, 30));
    // The maximum goes first because a minimum above the current maximum pushes the maximum up.
    // With 20 already in place, a minimum of 10 leaves it alone.
    s.setMaximumValue(c.max);
    s.setMinimumValue(c.min);
    s.setValue(c.set);
    EXPECT_DOUBLE_EQ(s.value(), c.expected) << c.min << ".." << c.max << " set " << c.set;
  }
}

TEST_F(SmallControls, MovingASliderLimitDragsTheValueAlong) {
  ui::Slider s(ui::Rect(0, 0, 200, 30));
  s.setMaximumValue(100);
  s.setValue(80);
  // The value 80 no longer fits and comes down to 50, which is where the next step finds it when
  // the minimum rises to 60.
  s.setMaximumValue(50);
  EXPECT_DOUBLE_EQ(s.value(), 50);
  s.setMinimumValue(60);  // above the maximum: both limits meet there
  EXPECT_DOUBLE_EQ(s.minimumValue(), 60);
  EXPECT_DOUBLE_EQ(s.maximumValue(), 60);
  EXPECT_DOUBLE_EQ(s.value(), 60);
}

// A continuous slider reports while the finger moves, the other kind once for the whole drag. Both
// must end at the same value.
TEST_F(SmallControls, DraggingASliderMovesItsValueWithTheFinger) {
  struct Case {
    bool continuous;
    bool severalChanges;
  };
  for (auto c : {Case{true, true}, Case{false, false}}) {
    auto s = std::make_shared<ui::Slider>(ui::Rect(50, 200, 200, 30));
    s->setMaximumValue(10);
    auto changes = watch(s);
    s->setContinuous(c.continuous);

    // From the left end to three quarters along, then on past the right end.
    env.swipe({50, 215}, {200, 215});
    // The slider spans x 50 to 250, so lifting at 200 is (200 - 50) / 200 = 0.75 of the way, or
    // 7.5 of 10.
    EXPECT_NEAR(s->value(), 7.5, 1e-9) << "continuous " << c.continuous;
    if (c.severalChanges) EXPECT_GT(*changes, 1);
    else EXPECT_EQ(*changes, 1);
    // This drag starts where the last one left the value and ends 150 points past the right end,
    // so the value stops at exactly 10.
    env.swipe({200, 215}, {400, 215});
    EXPECT_DOUBLE_EQ(s->value(), 10);
    s->removeFromSuperview();
  }
}

TEST_F(SmallControls, SliderSetInCodeSendsNothing) {
  auto s = std::make_shared<ui::Slider>(ui::Rect(50, 200, 200, 30));
  auto changes = watch(s);
  s->setValue(0.7, true);
  // The new minimum lies above 0.7, so the value itself has to move, and even that must not count
  // as a change by the user.
  s->setMinimumValue(0.8);
  EXPECT_EQ(*changes, 0);
}

// --- Segmented control ---

TEST_F(SmallControls, TapSelectsTheSegmentUnderTheFinger) {
  struct Case {
    double x;  // in the control
    int selected;
  };
  // Three segments over 300 points: 0..100, 100..200, 200..300.
  for (auto c : {Case{10, 0}, Case{150, 1}, Case{299, 2}}) {
    auto seg = std::make_shared<ui::SegmentedControl>(std::vector<std::string>{"今天", "本周", "本月"});
    seg->setFrame(ui::Rect(30, 100, 300, 29));
    auto changes = watch(seg);
    env.tapAt({30 + c.x, 114});
    EXPECT_EQ(seg->selectedSegmentIndex(), c.selected) << "x " << c.x;
    // One change is expected for segment 0 as well, so a new control must not start with its first
    // segment already selected.
    EXPECT_EQ(*changes, 1) << "x " << c.x;
    // The same segment again changes nothing.
    env.tapAt({30 + c.x, 114});
    EXPECT_EQ(*changes, 1) << "x " << c.x;
    seg->removeFromSuperview();
  }
}

TEST_F(SmallControls, SegmentSelectedInCodeSendsNothing) {
  auto seg = std::make_shared<ui::SegmentedControl>(std::vector<std::string>{"A", "B"});
  auto changes = watch(seg);
  seg->setSelectedSegmentIndex(1);
  EXPECT_EQ(seg->selectedSegmentIndex(), 1);
  // An index out of range clears the selection instead of moving to the nearest segment, unlike
  // the page control, which clamps.
  seg->setSelectedSegmentIndex(5);  // no such segment
  EXPECT_EQ(seg->selectedSegmentIndex(), ui::SegmentedControl::kNoSegment);
  EXPECT_EQ(*changes, 0);
}

TEST_F(SmallControls, DisabledSegmentIgnoresTapsAndMomentaryOnesDoNotStaySelected) {
  auto seg = std::make_shared<ui::SegmentedControl>(std::vector<std::string>{"A", "B"});
  seg->setFrame(ui::Rect(0, 100, 200, 29));
  auto changes = watch(seg);
  // Selecting the first segment beforehand lets the ignored tap show as an unchanged 0.
  seg->setSelectedSegmentIndex(0);
  seg->setEnabledForSegment(false, 1);
  env.tapAt({150, 114});
  EXPECT_EQ(seg->selectedSegmentIndex(), 0);
  EXPECT_EQ(*changes, 0);

  seg->setMomentary(true);
  env.tapAt({50, 114});
  // The tap is still reported, but no selection remains afterwards for a handler's owner to read
  // later.
  EXPECT_EQ(seg->selectedSegmentIndex(), ui::SegmentedControl::kNoSegment);
  EXPECT_EQ(*changes, 1);
}

TEST_F(SmallControls, SelectionFollowsItsSegmentWhenSegmentsComeAndGo) {
  // B starts at index 1, moves to 2 when Z goes in front, and returns to 1 when Z is removed.
  // Removing index 1 then takes B itself, and the selection must not pass to C, which slides into
  // its place.
  ui::SegmentedControl seg({"A", "B", "C"});
  seg.setSelectedSegmentIndex(1);
  seg.insertSegment("Z", 0);
  EXPECT_EQ(seg.titleForSegment(seg.selectedSegmentIndex()), "B");
  seg.removeSegment(0);
  EXPECT_EQ(seg.titleForSegment(seg.selectedSegmentIndex()), "B");
  seg.removeSegment(1);
  EXPECT_EQ(seg.selectedSegmentIndex(), ui::SegmentedControl::kNoSegment);
}

// --- Page control ---

TEST_F(SmallControls, CurrentPageStaysAmongThePages) {
  struct Case {
    int pages, set, expected;
  };
  for (auto c : {Case{5, 3, 3}, Case{5, 9, 4}, Case{5, -2, 0}, Case{0, 2, 0}, Case{1, 1, 0}}) {
    ui::PageControl pc;
    // The page count has to be set before the current page, which is clamped against it: with 5
    // pages, 9 becomes 4 and -2 becomes 0. With no pages the answer is still 0.
    pc.setNumberOfPages(c.pages);
    pc.setCurrentPage(c.set);
    EXPECT_EQ(pc.currentPage(), c.expected) << c.pages << " pages, set " << c.set;
  }
  ui::PageControl pc;
  pc.setNumberOfPages(5);
  pc.setCurrentPage(4);
  // Page 4 no longer exists among two pages, so the current page falls back to the last index, 1.
  pc.setNumberOfPages(2);
  EXPECT_EQ(pc.currentPage(), 1);
}

TEST_F(SmallControls, TapOnASideOfThePageControlStepsOnePage) {
  struct Case {
    int start;
    double x;  // in the 160-point control
    int expected;
    int changes;
  };
  const Case cases[] = {
      {2, 150, 3, 1},  // right side: next
      {2, 10, 1, 1},   // left side: previous
      {4, 150, 4, 0},  // already on the last page
      {0, 10, 0, 0},   // already on the first
  };
  for (auto c : cases) {
    auto pc = std::make_shared<ui::PageControl>(ui::Rect(100, 400, 160, 37));
    pc->setNumberOfPages(5);
    pc->setCurrentPage(c.start);
    auto changes = watch(pc);
    env.tapAt({100 + c.x, 418});
    EXPECT_EQ(pc->currentPage(), c.expected) << "from " << c.start << " at " << c.x;
    // Taps at either end expect no event, so the event follows a real change of page and not the
    // touch.
    EXPECT_EQ(*changes, c.changes) << "from " << c.start << " at " << c.x;
    pc->removeFromSuperview();
  }
}

// --- Spinner and progress bar ---

TEST_F(SmallControls, SpinnerShowsOnlyWhileTurningAndStopsItsTicks) {
  auto spinner = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Gray);
  spinner->setCenter({187, 300});
  env.window().setBackgroundColor(ui::Color::white());
  env.window().addSubview(spinner);
  EXPECT_FALSE(UiEnvironment::isShown(*spinner));

  spinner->startAnimating();
  EXPECT_TRUE(UiEnvironment::isShown(*spinner));
  const QImage first = env.snapshot(2);
  // Without moving the clock, both snapshots could show the same spokes.
  env.advance(1.0 / 12);
  const QImage second = env.snapshot(2);
  EXPECT_NE(first, second) << "the spokes turn with the clock";

  spinner->stopAnimating();
  EXPECT_FALSE(spinner->isAnimating());
  EXPECT_FALSE(UiEnvironment::isShown(*spinner));
  env.runUntilIdle();  // nothing left ticking

  spinner->setHidesWhenStopped(false);
  EXPECT_TRUE(UiEnvironment::isShown(*spinner));
}

// A spinner let go while it turns is freed at once (its tick holds it weakly), and its last tick,
// finding it gone, schedules nothing more.
TEST_F(SmallControls, SpinnerGoneWhileTurningLeavesNothingBehind) {
  std::weak_ptr<ui::ActivityIndicatorView> gone;
  {
    auto spinner = std::make_shared<ui::ActivityIndicatorView>();
    spinner->startAnimating();
    gone = spinner;
  }
  EXPECT_TRUE(gone.expired()) << "nothing keeps a turning spinner alive";
  // Time must pass the pending tick so that it runs and finds the spinner gone.
  env.advance(1);
  env.runUntilIdle();
  EXPECT_LT(sys::MainLoop::shared().runDue(), 0) << "no tick is left scheduled";
}

TEST_F(SmallControls, ProgressBarFillsItsFractionOfTheTrack) {
  struct Case {
    double set, shown;
  };
  for (auto c : {Case{0.25, 0.25}, Case{-1, 0}, Case{3, 1}, Case{std::nan(""), 0}}) {
    ui::ProgressView pv;
    pv.setProgress(c.set, true);
    EXPECT_DOUBLE_EQ(pv.progress(), c.shown) << "set " << c.set;
  }
  // The bar spans x 0 to 200 and is half full, so the colours meet at 100. The samples at 50 and
  // 150 sit well clear of that edge, at the middle of its height.
  auto pv = std::make_shared<ui::ProgressView>(ui::Rect(0, 300, 200, 10));
  pv->setProgressTintColor(ui::Color::red());
  pv->setTrackTintColor(ui::Color::blue());
  pv->setProgress(0.5);
  env.window().addSubview(pv);
  const QImage shot = env.snapshot(2);
  EXPECT_TRUE(test::near(UiEnvironment::colorAt(shot, {50, 305}), ui::Color::red()));
  EXPECT_TRUE(test::near(UiEnvironment::colorAt(shot, {150, 305}), ui::Color::blue()));
}

// --- The switch as drawn ---

TEST_F(SmallControls, SwitchIsDrawnGreenWithTheThumbRightWhenOnAndLightWithTheThumbLeftWhenOff) {
  // Blue differs from the switch's green, white and light grey, so a pixel showing the window
  // cannot pass for part of the switch.
  env.window().setBackgroundColor(ui::Color::blue());
  auto sw = std::make_shared<ui::Switch>(ui::Rect(100, 100, 0, 0));
  env.window().addSubview(sw);
  // Both points lie at mid-height near opposite ends. The thumb covers one and leaves the track
  // visible at the other, and they swap roles when the switch flips.
  const ui::Point leftPart{110, 115}, rightPart{140, 115};
  const ui::Color green = ui::Color::rgb255(76, 217, 100), white = ui::Color::white(), light = ui::Color::white(0.9);

  sw->setOn(true);
  QImage shot = env.snapshot(2);
  EXPECT_TRUE(test::near(UiEnvironment::colorAt(shot, leftPart), green));
  EXPECT_TRUE(test::near(UiEnvironment::colorAt(shot, rightPart), white));

  sw->setOn(false);
  shot = env.snapshot(2);
  EXPECT_TRUE(test::near(UiEnvironment::colorAt(shot, leftPart), white));
  EXPECT_TRUE(test::near(UiEnvironment::colorAt(shot, rightPart), light));
  // Outside the rounded track the window shows through.
  EXPECT_TRUE(test::near(UiEnvironment::colorAt(shot, {100.5, 100.5}), ui::Color::blue()));
}

}  // namespace
