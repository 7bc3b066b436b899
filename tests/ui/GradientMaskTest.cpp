// A gradient layer under a mask that rounds chosen corners: the rounded-off corners show what lies
// beneath, the square ones keep the gradient.
#include <gtest/gtest.h>

#include "support/ui/UiEnvironment.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace {

using test::UiEnvironment;

TEST(GradientMask, RoundedCornersMaskClipsTheGradient) {
  struct Case {
    const char* name;
    bool alphaLayer;  // a translucent view is painted through a layer of its own
  };
  for (auto c : {Case{"opaque", false}, Case{"translucent", true}}) {
    UiEnvironment env;
    env.window().setBackgroundColor(ui::Color::white());
    // A 200×100 band going from red at the top to blue at the bottom, rounded by 30 at the top only.
    auto band = std::make_shared<ui::View>(ui::Rect(50, 100, 200, 100));
    ui::Gradient g;
    g.colors = {ui::Color::red(), ui::Color::blue()};
    band->setGradient(g);
    band->setRoundedCornersMask(ui::RectCorner::TopLeft | ui::RectCorner::TopRight, 30);
    if (c.alphaLayer) {
      band->setAlpha(0.99);
      band->addSubview(std::make_shared<ui::View>(ui::Rect(90, 40, 20, 20)));
    }
    env.window().addSubview(band);

    const QImage shot = env.snapshot(2);
    auto at = [&](double x, double y) { return UiEnvironment::colorAt(shot, {x, y}); };
    // Top corners: cut away. The point 3 points in from the corner lies well outside a 30-point arc.
    EXPECT_TRUE(test::near(at(53, 103), ui::Color::white())) << c.name;
    EXPECT_TRUE(test::near(at(246, 103), ui::Color::white())) << c.name;
    // Inside the arc near the top the gradient is still almost red.
    EXPECT_GT(at(80, 103).r, 0.8) << c.name;
    EXPECT_LT(at(80, 103).g, 0.1) << c.name;
    // Bottom corners stay square and almost blue.
    EXPECT_GT(at(52, 198).b, 0.8) << c.name;
    EXPECT_GT(at(247, 198).b, 0.8) << c.name;
    EXPECT_LT(at(247, 198).g, 0.1) << c.name;
  }
}

TEST(GradientMask, CornerRadiusWithClippingRoundsTheGradientToo) {
  UiEnvironment env;
  env.window().setBackgroundColor(ui::Color::white());
  auto chip = std::make_shared<ui::View>(ui::Rect(50, 100, 100, 40));
  ui::Gradient g;
  g.colors = {ui::Color::green(), ui::Color::green()};
  chip->setGradient(g);
  chip->setCornerRadius(20);
  chip->setClipsToBounds(true);
  env.window().addSubview(chip);
  const QImage shot = env.snapshot(2);
  EXPECT_TRUE(test::near(UiEnvironment::colorAt(shot, {52, 102}), ui::Color::white()));
  EXPECT_TRUE(test::near(UiEnvironment::colorAt(shot, {100, 120}), ui::Color::green()));
}

}  // namespace
