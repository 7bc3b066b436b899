// The sample screen of each widget family, drawn by the renderer; each test checks the pixels that
// matter. With VAVO_SCREENSHOT_DIR set, the pictures are also written there for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>

#include "foundation/HeadView.h"
#include "foundation/SmallViews.h"
#include "foundation/ZQVImageAlertView.h"
#include "foundation/ZQVNODataErrView.h"
#include "foundation/ZQVTabsView.h"
#include "foundation/ZQVThumbnailViews.h"
#include "foundation/ZQVTitleAndContentView.h"
#include "ScreenFixture.h"
#include "tools/foundation-samples/FoundationSamples.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace test {
namespace {

// Shared steps of the picture tests: shoot() puts a named sample on screen and returns the drawn
// image, only() finds the view under test, and origin() gives a view's top left corner in the
// window coordinates that at() samples. Content below the bar starts at y 64, hence the 64 in many
// of the sample points.
struct WidgetShots : ScreenTest {
  // Shows the sample on the green bar and draws the screen.
  QImage shoot(const std::string& name) {
    env.show(samples::makeNavigation(samples::makeSample(name)));
    env.advance(1);
    auto shot = env.snapshot();
    // getenv gives null when the variable is not set, and then no file is written. The file is
    // named after the sample.
    if (const char* dir = std::getenv("VAVO_SCREENSHOT_DIR"))
      shot.save(QString::fromStdString(std::string(dir) + "/" + name + ".png"));
    return shot;
  }
  // Gives the first view of type T. When there is none it records a failure and returns null, but
  // the test runs on, because EXPECT does not stop it.
  template <class T>
  std::shared_ptr<T> only() {
    auto all = env.findAllOf<T>();
    EXPECT_FALSE(all.empty());
    return all.empty() ? nullptr : all.front();
  }
  static ui::Color at(const QImage& shot, ui::Point p) { return UiEnvironment::colorAt(shot, p); }
  static ui::Point origin(const ui::View& v) { return v.convertPoint({0, 0}, nullptr); }
  const ui::Color green = ui::Color::rgb256(99, 163, 9);
};

TEST_F(WidgetShots, BaseScreenWithNoContent) {
  auto shot = shoot("base");
  EXPECT_TRUE(near(at(shot, {100, 10}), green)) << "the status bar area is green too";
  EXPECT_TRUE(near(at(shot, {5, 400}), ui::Color::rgb256(241, 241, 241)));
  auto empty = only<ZQVNODataErrView>();
  auto picture = empty->container()->subviews().front();
  auto p = UiEnvironment::centerInWindow(*picture);
  // The window is 375 points wide, so a centred picture has its middle at 187.5.
  EXPECT_NEAR(p.x, 375 / 2.0, 1e-9);
  EXPECT_TRUE(near(at(shot, {p.x, origin(*picture).y + 8}), ui::Color::rgb255(0xE6, 0xE6, 0xE6)));
  EXPECT_NE(env.findByText("暂无通知"), nullptr);
  EXPECT_NE(env.findByText("三年二班"), nullptr);
}

TEST_F(WidgetShots, EmptyStateButtonIsGreen) {
  auto shot = shoot("empty");
  // The button has no accessor used here, so it is picked out of the container's children by its
  // type.
  std::shared_ptr<ui::View> button;
  for (auto& v : only<ZQVNODataErrView>()->container()->subviews())
    if (dynamic_cast<ui::Button*>(v.get())) button = v;
  ASSERT_NE(button, nullptr);
  // Four points in from the corner lands on the fill, away from the title in the middle.
  EXPECT_TRUE(near(at(shot, {origin(*button).x + 4, origin(*button).y + 4}), green));
}

// The backdrop value follows from the screen's grey: 241 / 256 is about 0.94, and 40 % of that is
// about 0.38. The point {5, 600} lies outside the card, so it shows the backdrop alone.
TEST_F(WidgetShots, PicturePromptCardOverADimmedScreen) {
  auto shot = shoot("prompt");
  auto prompt = only<ZQVImageAlertView>();
  auto card = origin(*prompt->card());
  EXPECT_TRUE(near(at(shot, {card.x + 10, card.y + prompt->card()->frame().height() - 5}), ui::Color::white()));
  // The backdrop darkens the grey screen to about 40 %.
  EXPECT_TRUE(near(at(shot, {5, 600}), ui::Color::white(241 / 256.0 * 0.4), 0.05));
  auto button = origin(*prompt->buttons[0]);
  EXPECT_TRUE(near(at(shot, {button.x + 5, button.y + 5}), green));
}

TEST_F(WidgetShots, TabStripsFocusLinesAndBadges) {
  auto shot = shoot("tabs");
  // The y values add the strip's top to the line's place inside it: 64 + 42.5 for the slide strip,
  // and 64 + 60 + 38.5 for the second strip, which starts 60 points lower.
  EXPECT_TRUE(near(at(shot, {20, 64 + 42.5}), green)) << "slide focus line";
  EXPECT_TRUE(near(at(shot, {20, 64 + 60 + 38.5}), green)) << "tabs focus line";
  auto badge = only<ZQVTabsSlideView>()->badgeAt(1);
  EXPECT_EQ(badge->text(), "99+");
  auto c = UiEnvironment::centerInWindow(*badge);
  // Sampled five points above the centre so that the badge's text is less likely to cover the red.
  // The wider tolerance allows for smoothed edges.
  EXPECT_TRUE(near(at(shot, {c.x, c.y - 5}), ui::Color::rgb256(250, 58, 48), 0.08));
  EXPECT_TRUE(near(at(shot, {80 + 20, 64 + 135}), ui::Color::rgb256(7, 90, 128), 0.08)) << "the filled segment";
}

TEST_F(WidgetShots, FormRowsAndSmallViews) {
  auto shot = shoot("forms");
  EXPECT_TRUE(near(at(shot, {100, 64 + 45}), ui::Color::white())) << "the row is white";
  // The outline is thin and blends with its neighbours when drawn, so it gets a looser tolerance
  // than the flat areas.
  EXPECT_TRUE(near(at(shot, {15.25, 64 + 45}), ui::Color::rgb256(214, 214, 214), 0.1)) << "its grey outline";
  EXPECT_TRUE(near(at(shot, {2, 64 + 160}), ui::Color::rgb256(241, 241, 241), 0.03)) << "the notch";
  EXPECT_TRUE(near(at(shot, {13.5, 64 + 160}), ui::Color::white(), 0.03)) << "between two dashes";
  // Together with the point at 13.5 this proves that the line is broken: 2.5 points apart, one
  // sample is ink and the other is plain white.
  EXPECT_FALSE(near(at(shot, {11, 64 + 160}), ui::Color::white(), 0.03)) << "on a dash";
  for (auto& row : env.findAllOf<ZQVTitleAndContentView>())
    if (row->aImageView()) {
      // The picture ends 10 points before the row's right edge. Rows without a picture are
      // skipped.
      EXPECT_NEAR(row->aImageView()->frame().maxX(), row->frame().width() - 10, 1e-9);
    }
}

TEST_F(WidgetShots, AvatarsAndPictureGrid) {
  auto shot = shoot("avatars");
  // This point is in the corner of the avatar's square, which the round clipping leaves showing
  // the screen's grey.
  EXPECT_TRUE(near(at(shot, {21, 64 + 21}), ui::Color::rgb256(241, 241, 241), 0.05)) << "outside the circle";
  EXPECT_TRUE(near(at(shot, {45, 64 + 30}), ui::Color::rgb255(0xC8, 0xCD, 0xD2), 0.1)) << "the placeholder head";
  EXPECT_TRUE(near(at(shot, {37.5, 64 + 100 + 37.5}), ui::Color::rgb256(80, 140, 220))) << "the first picture";
  auto grid = only<ZQVThumbnailViews>();
  // The point is given in the button's own coordinates and converted to the window's; the sample
  // is then taken 8 points above it, off the sign in the middle.
  auto badge = grid->thumbnailViews()[0]->deleteButton()->convertPoint({12.5, 12.5}, nullptr);
  EXPECT_TRUE(near(at(shot, {badge.x, badge.y - 8}), ui::Color::rgb255(0xFA, 0x3A, 0x30), 0.1)) << "a red delete badge";
}

TEST_F(WidgetShots, TheSampleListOpensEachSample) {
  auto nav = samples::makeNavigation();
  env.show(nav);
  env.advance(1);
  for (std::size_t i = 0; i < samples::all().size(); ++i) {
    env.tap(*env.findByText(samples::all()[i].title));
    env.advance(1);
    // Two controllers on the stack are the list and the sample just opened.
    ASSERT_EQ(nav->viewControllers().size(), 2u) << samples::all()[i].name;
    // The prompt hangs on the window and not on the sample's screen, so popping the screen would
    // leave it covering the list for the next tap.
    for (auto& v : env.window().subviews())
      if (dynamic_cast<ZQVImageAlertView*>(v.get())) v->removeFromSuperview();
    nav->popViewControllerAnimated(false);
    env.advance(1);
  }
}

}  // namespace
}  // namespace test
