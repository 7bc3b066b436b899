// Gesture recognizers and animations on the virtual clock.
#include <gtest/gtest.h>

#include "support/ui/UiEnvironment.h"
#include "ui/Animation.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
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
