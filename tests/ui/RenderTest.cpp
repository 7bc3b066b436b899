// Screens drawn by the renderer: checked at known points, not against golden pictures.
#include <gtest/gtest.h>

#include <QGlyphRun>
#include <QRawFont>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "render/QtText.h"
#include "support/ui/LabelDrawn.h"
#include "support/ui/UiEnvironment.h"
#include "sys/Sandbox.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Text.h"
#include "ui/Window.h"

namespace {

namespace fs = std::filesystem;

class Rendering : public ::testing::Test {
 protected:
  void SetUp() override {
    // A bundle of our own with one picture: a 20×20-point green square at 2×.
    bundle = env.root() / "bundle";
    fs::create_directories(bundle);
    auto square = ui::Image::withColor(ui::Color::rgb255(0, 200, 0), {20, 20}, 2);
    const auto png = square->pngData();
    std::ofstream(bundle / "green_square@2x.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
    sys::Sandbox::setUp(env.root() / "sandbox", bundle);
    ui::Image::clearCache();
    env.window().setBackgroundColor(ui::Color::white());
  }
  test::UiEnvironment env;
  fs::path bundle;
};

TEST_F(Rendering, LabelTextAndButtonPictureShowAtTheirPlaces) {
  auto label = std::make_shared<ui::Label>(ui::Rect(20, 100, 200, 40));
  label->setText("HHHH");
  label->setFont(ui::Font::boldSystemFont(30));
  label->setTextColor(ui::Color::black());
  env.window().addSubview(label);
  auto button = std::make_shared<ui::Button>(ui::Rect(100, 300, 60, 60));
  button->setImage(ui::Image::named("green_square"));
  env.window().addSubview(button);

  const QImage shot = env.snapshot(2);
  ASSERT_EQ(shot.width(), 750);
  // Somewhere along the label's middle row there is dark ink; the label's right part is empty.
  int dark = 0;
  for (int x = 20; x < 120; ++x)
    if (test::UiEnvironment::colorAt(shot, {double(x), 120}).r < 0.3) ++dark;
  EXPECT_GT(dark, 10);
  EXPECT_TRUE(test::near(test::UiEnvironment::colorAt(shot, {210, 120}), ui::Color::white()));
  // The picture is centred in the button: 20 points of green around (130, 330).
  EXPECT_TRUE(test::near(test::UiEnvironment::colorAt(shot, {130, 330}), ui::Color::rgb255(0, 200, 0)));
  EXPECT_TRUE(test::near(test::UiEnvironment::colorAt(shot, {125, 325}), ui::Color::rgb255(0, 200, 0)));
  EXPECT_TRUE(test::near(test::UiEnvironment::colorAt(shot, {105, 305}), ui::Color::white()));
  EXPECT_TRUE(env.screenshot(env.root() / "shot.png"));
  EXPECT_TRUE(fs::file_size(env.root() / "shot.png") > 1000);
}

// Faces come out of the colour emoji font in every font the app names (the face keys' own, the
// bubbles', names', notices' and the brand's), measured as they are drawn; digits, '#' and '*',
// which that font has as well, Latin and Chinese keep the text fonts.
TEST_F(Rendering, FacesDrawInColourWhileDigitsLatinAndChineseKeepTheirFonts) {
  env.window().setBackgroundColor(ui::Color::rgb256(241, 241, 241));
  const std::string ordinary = "0123456789 #* Amy 李老师";
  struct Case {
    const char* what;
    ui::Font font;
    ui::Color ink;
  };
  const Case cases[] = {
      {"face key", ui::Font::named("AppleColorEmoji", 29), ui::Color::white()},
      {"bubble", ui::Font::systemFont(16), ui::Color::black()},
      {"name", ui::Font::systemFont(12), ui::Color::gray()},
      {"bold title", ui::Font::boldSystemFont(17), ui::Color::black()},
      {"Latin font", ui::Font::named("Helvetica-Bold", 14), ui::Color::black()},
      {"Chinese font", ui::Font::named("PingFang SC", 15), ui::Color::black()},
      {"brand font", ui::Font::named("BrandSans-Semibold", 15), ui::Color::black()},
  };
  std::vector<std::shared_ptr<ui::Label>> faces, lines;
  double y = 30;
  for (const auto& c : cases) {
    auto face = std::make_shared<ui::Label>();
    face->setFont(c.font);
    face->setTextColor(c.ink);
    face->setText("好😊");
    face->sizeToFit();
    face->setFrame({40, y, face->frame().width(), face->frame().height()});
    auto line = std::make_shared<ui::Label>(ui::Rect(120, y, 250, 40));
    line->setFont(c.font);
    line->setTextColor(c.ink);
    line->setText(ordinary);
    env.window().addSubview(face);
    env.window().addSubview(line);
    faces.push_back(face);
    lines.push_back(line);
    y += 60;
  }
  const QImage shot = env.snapshot(2);
  EXPECT_TRUE(env.screenshot("screenshots/render/faces.png"));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.what);
    const ui::Rect measured = faces[i]->frame();
    const int inside = test::UiEnvironment::colourfulPixels(shot, measured);
    const int around = test::UiEnvironment::colourfulPixels(shot, measured.insetBy(-20, -20));
    // At two pixels a point, a face of 12 points or more holds well over a hundred coloured pixels.
    EXPECT_GT(inside, 100) << "the face is drawn in colour";
    EXPECT_GE(inside, around * 95 / 100) << "and within the size measured for it";
    EXPECT_EQ(test::UiEnvironment::colourfulPixels(shot, lines[i]->frame()), 0);
    const auto laid = render::layoutText(ui::AttributedString(ordinary, c.font, c.ink), 1000, 1000, 1);
    for (const QGlyphRun& run : laid.layout->glyphRuns())
      EXPECT_NE(run.rawFont().familyName(), QStringLiteral("Noto Color Emoji")) << run.glyphIndexes().size() << " glyphs";
  }
}

// A one-line label that shrinks its text to fit draws it whole at the largest half-point size that
// fits as the text is drawn, and elides it only at its smallest size. Sizes the text layer draws
// alike (20.5 and 21 points) make a size chosen from the text's first measure alone a little too wide.
TEST_F(Rendering, AShrinkingLabelDrawsItsTextWholeAtTheLargestSizeThatFits) {
  struct Case {
    const char* text;
    double width;
    double size;
    double minimumScale;
    bool whole;
  } const cases[] = {
      {"3月", 32, 23, 0.1, true},         {"3月", 37.5, 24, 0.1, true},       {"10月", 32, 23, 0.1, true},
      {"10月", 37.5, 24, 0.1, true},      {"10月", 41.4, 24, 0.1, true},      {"12月", 37.5, 24, 0.1, true},
      {"11月", 41.4, 24, 0.1, true},      {"48", 24, 16, 0.1, true},          {"3月", 80, 24, 0.1, true},
      {"当前赛季剩余时间 31 天", 213.3, 16, 0.1, true},
      {"当前赛季剩余时间 31 天", 60, 16, 0.5, false},
  };
  for (const auto& c : cases) {
    std::ostringstream trace;
    trace << c.text << " in " << c.width << " pt at " << c.size;
    SCOPED_TRACE(trace.str());
    auto label = std::make_shared<ui::Label>(ui::Rect(0, 0, c.width, 29));
    label->setFont(ui::Font::systemFont(c.size));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumScaleFactor(c.minimumScale);
    label->setText(c.text);
    const ui::AttributedString drawn = label->effectiveText();
    const auto laid = render::layoutText(drawn, c.width, 29, 1);
    EXPECT_EQ(laid.elidedLastLine.isEmpty(), c.whole) << laid.elidedLastLine.toStdString();
    EXPECT_EQ(test::drawsWhole(*label), c.whole);
    const double size = drawn.runs.at(0).font->pointSize;
    if (!c.whole) {
      EXPECT_EQ(size, std::floor(c.size * c.minimumScale * 2) / 2) << "elided at its smallest size only";
    } else if (size < c.size) {
      ui::AttributedString larger = drawn;
      larger.runs.at(0).font = larger.runs.at(0).font->withSize(size + 0.5);
      EXPECT_GT(ui::measureText(larger, ui::TextBox{{ui::kUnboundedLength, ui::kUnboundedLength}, 1, true}).width, c.width)
          << "half a point larger would fit as well: " << size;
    }
  }
}

// A centred label keeps a line whose glyphs fit its box, judged by that line's largest run: a line
// whose later run is larger is left out when that run's glyphs would stand out of the box, and a
// line of small text after a large one is kept when its own glyphs fit. Nothing is drawn below the box.
TEST_F(Rendering, ACentredLabelKeepsALineByItsOwnLargestRun) {
  const auto lineHeight = [](double size) {
    return ui::measureText("甲", ui::Font::systemFont(size), {1000, 1000}).height;
  };
  struct Case {
    const char* what;
    const char* first;  // the first run, ending the first line
    double firstSize;
    const char* second;  // the second line's run
    double secondSize;
    double room;  // the box's height beyond the first line
    int lines;    // lines drawn
  } const cases[] = {
      {"a larger run later on the line", "甲\n乙", 10, "丙", 30, 20, 1},
      {"smaller text after a larger line", "甲\n", 30, "乙", 10, 12, 2},
  };
  double y = 80;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ui::AttributedString text;
    text.runs.push_back({c.first, ui::Font::systemFont(c.firstSize), ui::Color::black()});
    text.runs.push_back({c.second, ui::Font::systemFont(c.secondSize), ui::Color::black()});
    const double firstLine = lineHeight(c.firstSize);
    const ui::Rect box(20, y, 200, std::round(firstLine + c.room));
    y += 120;
    ASSERT_LT(box.height(), firstLine + lineHeight(std::max(c.firstSize, c.secondSize))) << "two whole line boxes do not fit";
    auto label = std::make_shared<ui::Label>(box);
    label->setNumberOfLines(0);
    label->setAttributedText(text);
    env.window().addSubview(label);
    const auto laid = render::layoutText(label->effectiveText(), box.width(), box.height(), 0, render::LinesKept::WholeGlyphs);
    EXPECT_EQ(laid.lineCount, c.lines);
    const QImage shot = env.snapshot(2);
    EXPECT_GT(test::UiEnvironment::pixelsNear(shot, box, ui::Color::black()), 10) << "the text shows";
    EXPECT_EQ(test::UiEnvironment::pixelsNear(shot, {box.x(), box.maxY(), box.width(), 30}, ui::Color::black(), 2, 0.6), 0)
        << "nothing below the box";
  }
}

// A screen that asks for no status bar.
class ScreenWithoutStatusBar : public ui::ViewController {
 public:
  bool prefersStatusBarHidden() const override { return true; }
};

TEST_F(Rendering, TheStatusBarFollowsTheScreenOnTopOfTheStack) {
  auto first = std::make_shared<ui::ViewController>();
  auto navigation = std::make_shared<ui::NavigationController>(first);
  navigation->setNavigationBarHidden(true);
  env.window().setRootViewController(navigation);
  auto clockInk = [&] { return test::UiEnvironment::pixelsNear(env.snapshot(2), {150, 2, 75, 16}, ui::Color::black()); };
  EXPECT_GT(clockInk(), 30) << "an ordinary screen shows the clock";

  navigation->pushViewController(std::make_shared<ScreenWithoutStatusBar>(), false);
  env.runUntilIdle();
  EXPECT_EQ(clockInk(), 0) << "the pushed screen asked for no status bar";

  navigation->popViewControllerAnimated(false);
  env.runUntilIdle();
  EXPECT_GT(clockInk(), 30) << "back on the first screen the clock shows again";
}

TEST_F(Rendering, HiddenAlphaClippingAndCornersAreHonoured) {
  auto red = std::make_shared<ui::View>(ui::Rect(0, 100, 100, 100));
  red->setBackgroundColor(ui::Color::red());
  auto hidden = std::make_shared<ui::View>(ui::Rect(0, 100, 50, 50));
  hidden->setBackgroundColor(ui::Color::blue());
  hidden->setHidden(true);
  auto half = std::make_shared<ui::View>(ui::Rect(50, 150, 50, 50));
  half->setBackgroundColor(ui::Color::blue());
  half->setAlpha(0.5);
  auto clip = std::make_shared<ui::View>(ui::Rect(200, 100, 100, 100));
  clip->setClipsToBounds(true);
  clip->setCornerRadius(50);
  clip->setBackgroundColor(ui::Color::red());
  auto overflow = std::make_shared<ui::View>(ui::Rect(50, 50, 100, 100));  // reaches out of `clip`
  overflow->setBackgroundColor(ui::Color::blue());
  clip->addSubview(overflow);
  for (auto& v : {red, hidden, half, clip}) env.window().addSubview(v);

  const QImage shot = env.snapshot(2);
  auto at = [&](double x, double y) { return test::UiEnvironment::colorAt(shot, {x, y}); };
  EXPECT_TRUE(test::near(at(25, 125), ui::Color::red()));             // hidden blue does not show
  EXPECT_TRUE(test::near(at(75, 175), ui::Color{0.5, 0, 0.5, 1}));    // half blue over red
  EXPECT_TRUE(test::near(at(280, 180), ui::Color::blue()));           // inside the circle
  EXPECT_TRUE(test::near(at(298, 198), ui::Color::white()));          // outside the round corner
  EXPECT_TRUE(test::near(at(320, 180), ui::Color::white()));          // clipped overflow
}

// A picture stretched between its caps is drawn in nine pieces; where they meet inside a pixel
// (a frame at a fraction of a pixel) the pixel must show the picture, not a lighter line of the
// background through two half-covering pieces. Checked along a row through every piece.
TEST_F(Rendering, StretchedPicturesShowNoSeamWhereTheirPiecesMeet) {
  const ui::Color green = ui::Color::rgb255(0, 160, 0);
  auto picture = ui::Image::withColor(green, {60, 41}, 2)->stretchableImage(20, 30);
  const ui::Rect frames[] = {{10.3, 20.2, 111.1, 40.7}, {100.45, 80.6, 57.3, 41.35}, {200.7, 140.1, 150.05, 60.9}};
  for (const auto& frame : frames) {
    auto view = std::make_shared<ui::ImageView>(frame);
    view->setImage(picture);
    env.window().addSubview(view);
  }
  for (double scale : {2.0, 3.0}) {
    const QImage shot = env.snapshot(scale);
    const auto off = [&](ui::Point from, ui::Point step, int pixels) {
      int count = 0;
      for (int i = 0; i < pixels; ++i)
        if (!test::near(test::UiEnvironment::colorAt(shot, {from.x + i * step.x, from.y + i * step.y}, scale), green,
                        3.0 / 255))
          ++count;
      return count;
    };
    for (const auto& frame : frames) {
      SCOPED_TRACE("scale " + std::to_string(scale) + ", frame at " + std::to_string(frame.minX()));
      const double pixel = 1 / scale;
      const int across = int(frame.width() * scale) - 3, down = int(frame.height() * scale) - 3;
      for (double y : {frame.minY() + 3, frame.maxY() - 3})
        EXPECT_EQ(off({frame.minX() + 2 * pixel, y}, {pixel, 0}, across), 0) << "along y " << y;
      for (double x : {frame.minX() + 3, frame.midX(), frame.maxX() - 3})
        EXPECT_EQ(off({x, frame.minY() + 2 * pixel}, {0, pixel}, down), 0) << "down x " << x;
    }
  }
}

TEST_F(Rendering, MissingPictureDrawsAPlaceholderInsteadOfFailing) {
  auto image = ui::Image::named("no_such_picture");
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(image->isPlaceholder());
  EXPECT_EQ(ui::Image::named("no_such_picture"), image);  // reported and made once
  EXPECT_EQ(ui::Image::named(""), nullptr);
  auto view = std::make_shared<ui::ImageView>(image);
  view->setFrame(ui::Rect(0, 100, 30, 30));
  env.window().addSubview(view);
  const QImage shot = env.snapshot(2);
  EXPECT_FALSE(test::near(test::UiEnvironment::colorAt(shot, {15, 115}), ui::Color::white()));
}

}  // namespace
