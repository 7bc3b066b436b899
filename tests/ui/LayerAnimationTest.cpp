// Layer animations as they are drawn: the value each key path shows at a time on the virtual clock,
// pictures at two times, and the repaints they cause (only while one shows).
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "support/ui/UiEnvironment.h"
#include "ui/Animation.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace {

using Shown = ui::View::Presentation;

// The ease-in curve at half its time: the pulse of the scan button is there a second in.
constexpr double kEaseInAtHalf = 0.31536;

// An end left empty is taken from the view's own value: position.x from nothing to 170, on a view
// centred at 70, shows 120 at half time. Curve, repeat count and reversing keep their defaults for
// the caller to set.
ui::LayerAnimation animationOf(const std::string& keyPath, std::optional<double> from, std::optional<double> to,
                               double duration) {
  ui::LayerAnimation a;
  a.keyPath = keyPath;
  a.fromValue = from;
  a.toValue = to;
  a.duration = duration;
  return a;
}

TEST(LayerAnimations, EachDrawnKeyPathShowsItsValueAtTheTime) {
  struct Case {
    const char* what;
    ui::LayerAnimation animation;
    double at;
    // A plain function pointer, so the readers in the table must be lambdas that capture nothing.
    double (*read)(const Shown&);
    double expected;
  };
  auto alpha = [](const Shown& s) { return s.alpha; };
  auto ty = [](const Shown& s) { return s.transform.ty; };
  // One round lasts 4 seconds, 2 out and 2 back, and repeats without end. Second 41 is therefore 1
  // second into a round and shows the same value as second 1.
  auto pulse = [] {
    auto a = animationOf("opacity", 0.2, 0, 2);
    a.autoreverses = true;
    a.repeatCount = HUGE_VAL;
    a.timingFunction = "easeIn";
    return a;
  };
  // Repeats without reversing, so 2.5 seconds is 0.5 into the second round: 100 + 253 * 0.25 =
  // 163.25.
  auto sweep = [] {
    auto a = animationOf("transform.translation.y", 100, 353, 2);
    a.repeatCount = 9.2e18;
    return a;
  };
  // Going from 0 to 1 in one second, the opacity shown is the curve's own output.
  auto eased = [](const char* curve) {
    auto a = animationOf("opacity", 0, 1, 1);
    a.timingFunction = curve;
    return a;
  };
  // Linear values follow from + (to - from) * share: 0.2 falling to 0 is 0.15 after a quarter. The
  // scale rows add both axes: a scale of 2 on each gives 4, while scaling y alone to 0.25 leaves x
  // at 1 and gives 1.25.
  const Case cases[] = {
      {"opacity, linear when no curve is named", animationOf("opacity", 0.2, 0, 2), 0.5, alpha, 0.15},
      {"pulse on its way out", pulse(), 1, alpha, 0.2 - 0.2 * kEaseInAtHalf},
      {"pulse clear at the turn", pulse(), 2, alpha, 0},
      {"pulse on its way back plays the curve backwards", pulse(), 3, alpha, 0.2 - 0.2 * kEaseInAtHalf},
      {"pulse back at the start", pulse(), 4, alpha, 0.2},
      {"pulse many rounds later", pulse(), 41, alpha, 0.2 - 0.2 * kEaseInAtHalf},
      {"ease out mirrors ease in", eased("easeOut"), 0.5, alpha, 1 - kEaseInAtHalf},
      {"ease in and out is half way at half time", eased("easeInEaseOut"), 0.5, alpha, 0.5},
      {"sweep a quarter down", sweep(), 0.5, ty, 163.25},
      {"sweep starts again from the top", sweep(), 2.5, ty, 163.25},
      {"translation x", animationOf("transform.translation.x", 0, 40, 1), 0.25,
       [](const Shown& s) { return s.transform.tx; }, 10},
      {"position x from the view's own", animationOf("position.x", std::nullopt, 170, 1), 0.5,
       [](const Shown& s) { return s.center.x; }, 120},
      {"position y to the view's own", animationOf("position.y", 0, std::nullopt, 1), 0.5,
       [](const Shown& s) { return s.center.y; }, 55},
      {"scale", animationOf("transform.scale", 1, 3, 1), 0.5,
       [](const Shown& s) { return s.transform.a + s.transform.d; }, 4},
      {"scale y alone", animationOf("transform.scale.y", 1, 0, 1), 0.75,
       [](const Shown& s) { return s.transform.d + s.transform.a; }, 1.25},
      {"an ended animation leaves the view's own", animationOf("opacity", 1, 0, 1), 1.5, alpha, 0.5},
      {"a key path not drawn leaves the view's own", animationOf("cornerRadius", 0, 10, 1), 0.5, alpha, 0.5},
  };
  for (const auto& c : cases) {
    test::UiEnvironment env;
    // The frame puts the centre at (70, 110), which the two position rows start from or end at.
    auto view = std::make_shared<ui::View>(ui::Rect(50, 100, 40, 20));
    // Differs from the end value of the animation that has ended, so falling back to the view's
    // own opacity can be told from stopping at the last value shown.
    view->setAlpha(0.5);
    view->addAnimation(c.animation, "a");
    env.advance(c.at);
    // The animated value appears only in the presentation; the two checks below make sure that it
    // is not written into the view.
    EXPECT_NEAR(c.read(view->presentation()), c.expected, 1e-3) << c.what;
    EXPECT_EQ(view->alpha(), 0.5) << c.what << ": the view's own value stays";
    EXPECT_EQ(view->center(), (ui::Point{70, 110})) << c.what;
  }
}

TEST(LayerAnimations, PicturesAtTwoTimesShowTheMoveAndTheFade) {
  test::UiEnvironment env;
  env.window().setBackgroundColor(ui::Color::white());
  auto square = std::make_shared<ui::View>(ui::Rect(100, 100, 20, 20));
  square->setBackgroundColor(ui::Color::rgb255(220, 0, 0));
  env.window().addSubview(square);
  auto fading = std::make_shared<ui::View>(ui::Rect(200, 100, 40, 40));
  fading->setBackgroundColor(ui::Color::rgb255(0, 0, 255));
  env.window().addSubview(fading);
  // Linear over 2 seconds, so 0.5 seconds in the square covers y 150 to 170 and 1.5 seconds in y
  // 250 to 270; the points read below are the middles of those places.
  square->addAnimation(animationOf("transform.translation.y", 0, 200, 2), "move");
  fading->addAnimation(animationOf("opacity", 1, 0, 2), "fade");

  const ui::Color red = ui::Color::rgb255(220, 0, 0);
  env.advance(0.5);
  const QImage early = env.snapshot();
  // Adds to the half second before: the late picture is at 1.5 seconds, with both animations still
  // running.
  env.advance(1.0);
  const QImage late = env.snapshot();
  using test::UiEnvironment;
  // The square is 50 points down, then 150.
  EXPECT_TRUE(test::near(UiEnvironment::colorAt(early, {110, 160}), red));
  EXPECT_TRUE(test::near(UiEnvironment::colorAt(early, {110, 260}), ui::Color::white()));
  EXPECT_TRUE(test::near(UiEnvironment::colorAt(late, {110, 160}), ui::Color::white()));
  EXPECT_TRUE(test::near(UiEnvironment::colorAt(late, {110, 260}), red));
  EXPECT_TRUE(test::near(UiEnvironment::colorAt(late, {110, 110}), ui::Color::white())) << "not at its own place";
  // The blue square at three quarters, then a quarter: white shows through the rest.
  EXPECT_NEAR(UiEnvironment::colorAt(early, {220, 120}).r, 0.25, 0.02);
  // Blue has no red of its own, so the red seen is the white coming through: 1 - 0.25.
  EXPECT_NEAR(UiEnvironment::colorAt(late, {220, 120}).r, 0.75, 0.02);
  EXPECT_EQ(square->frame().y(), 100) << "the view's own frame stays";
  EXPECT_EQ(fading->alpha(), 1);
}

// A container counting its layouts, for "nothing is laid out per frame".
class CountedLayouts : public ui::View {
 public:
  using ui::View::View;
  void layoutSubviews() override { ++layouts; }
  int layouts = 0;
};

TEST(LayerAnimations, TheScreenRepaintsOnlyWhileADrawnAnimationShows) {
  struct Case {
    const char* what;
    // Sets the scene: the container is in the window, the view in the container.
    std::function<void(test::UiEnvironment&, CountedLayouts& container, ui::View& view)> set;
    bool repaints;
  };
  // Endless, so it cannot run out during the second that is measured.
  auto pulse = [] {
    auto a = animationOf("opacity", 0.2, 0, 2);
    a.autoreverses = true;
    a.repeatCount = HUGE_VAL;
    return a;
  };
  const Case cases[] = {
      {"running in the window", [&](auto&, auto&, ui::View& v) { v.addAnimation(pulse(), "p"); }, true},
      {"put into the window after it began",
       [&](auto&, CountedLayouts& c, ui::View& v) {
         // Out of the window before the animation is added; the loop below puts the container
         // back, as this case expects repaints.
         c.removeFromSuperview();
         v.addAnimation(pulse(), "p");
       },
       true},
      {"behind a hidden superview",
       [&](auto&, CountedLayouts& c, ui::View& v) {
         // Added first, so that hiding has to stop the repaints of an animation already running.
         v.addAnimation(pulse(), "p");
         c.setHidden(true);
       },
       false},
      {"taken out of the window",
       [&](auto&, CountedLayouts& c, ui::View& v) {
         v.addAnimation(pulse(), "p");
         c.removeFromSuperview();
       },
       false},
      {"taken off",
       [&](auto&, auto&, ui::View& v) {
         v.addAnimation(pulse(), "p");
         v.removeAllAnimations();
       },
       false},
      {"ended",
       [&](test::UiEnvironment& env, auto&, ui::View& v) {
         v.addAnimation(animationOf("opacity", 1, 0, 0.2), "p");
         // Goes past the 0.2 seconds, so the animation is over before the counting starts.
         env.advance(0.3);
       },
       false},
      {"a transition keeps only its times",
       [&](auto&, auto&, ui::View& v) {
         // Has a type but no key path, so there is no value to draw between its start and its end.
         ui::LayerAnimation fade;
         fade.type = "fade";
         fade.duration = 2;
         v.addAnimation(fade, "t");
       },
       false},
      {"nothing animated", [&](auto&, auto&, ui::View&) {}, false},
  };
  // One environment for all cases: the clock runs on from case to case, so only differences are
  // measured.
  test::UiEnvironment env;
  for (const auto& c : cases) {
    auto container = std::make_shared<CountedLayouts>(ui::Rect(0, 100, 200, 200));
    auto view = std::make_shared<ui::View>(ui::Rect(10, 10, 50, 50));
    view->setBackgroundColor(ui::Color::black());
    container->addSubview(view);
    env.window().addSubview(container);
    c.set(env, *container, *view);
    if (c.repaints && !container->superview()) env.window().addSubview(container);
    // Painted once before the counters are read, so that the layout and repaint due from setting
    // the scene are not counted.
    env.snapshot();
    const auto generation = ui::View::displayGeneration();
    const int layouts = container->layouts;
    // A second of the main loop's clock: sixty frames while the animation shows, none otherwise.
    env.advance(1.0);
    const auto frames = ui::View::displayGeneration() - generation;
    if (c.repaints) {
      // One frame either way is allowed, depending on how the frames fall at the edges of the
      // second.
      EXPECT_GE(frames, 59u) << c.what;
      EXPECT_LE(frames, 61u) << c.what;
    } else {
      EXPECT_EQ(frames, 0u) << c.what;
    }
    // Frames repaint; they lay nothing out.
    env.snapshot();
    env.advance(0.1);
    env.snapshot();
    // The count was read before the second ran, so a layout in any frame or in the later pictures
    // would show here.
    EXPECT_EQ(container->layouts, layouts) << c.what;
    // The endless pulse would otherwise go on repainting the shared window during the next case.
    container->removeFromSuperview();
  }
}

}  // namespace
