// Controls send their target actions per event, as a finger moves.
#include <gtest/gtest.h>

#include "support/ui/UiEnvironment.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Window.h"

namespace {

// Drives buttons through a simulated window and checks the events they report, the titles they
// show and where they place their content. The ControlEvents fixture puts one button in the window
// and logs six control events as words in a shared list, so a test sends touches and compares the
// whole list, order included. The remaining tests build their own buttons, with Recorder standing
// in as a target whose lifetime the test controls. Touches go through the window's hit testing, so
// a button must be added to it before it is tapped.
struct Recorder {
  std::vector<std::string> events;
  void upInside(ui::Control&) { events.push_back("upInside"); }
  void noArgument() { events.push_back("noArgument"); }
};

class ControlEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    // Covers x 100 to 200 and y 100 to 144; the touch points in the tests below are chosen against
    // these edges.
    button = std::make_shared<ui::Button>(ui::Rect(100, 100, 100, 44));
    env.window().addSubview(button);
    const std::pair<unsigned, const char*> names[] = {
        {ui::ControlEvent::TouchDown, "down"},           {ui::ControlEvent::TouchUpInside, "upInside"},
        {ui::ControlEvent::TouchUpOutside, "upOutside"}, {ui::ControlEvent::TouchDragExit, "exit"},
        {ui::ControlEvent::TouchDragEnter, "enter"},     {ui::ControlEvent::TouchCancel, "cancel"}};
    // The closures outlive this loop, so each takes its own copy of the word. An event missing
    // from the table leaves no trace in seen, so the expected lists say nothing about it.
    for (auto [event, name] : names) button->addAction([this, n = std::string(name)](ui::Control&) { seen.push_back(n); }, event);
  }
  test::UiEnvironment env;
  std::shared_ptr<ui::Button> button;
  std::vector<std::string> seen;
};

TEST_F(ControlEvents, TapSendsDownThenUpInside) {
  env.tapAt({150, 120});
  EXPECT_EQ(seen, (std::vector<std::string>{"down", "upInside"}));
  EXPECT_FALSE(button->isHighlighted());
}

TEST_F(ControlEvents, DraggingFarAwayAndBackSendsExitAndEnter) {
  auto& w = env.window();
  w.sendTouch(1, ui::TouchPhase::Began, {150, 120});
  EXPECT_TRUE(button->isHighlighted());
  // 400 is 256 points below the bottom edge at 144, far enough to count as leaving and to drop the
  // highlight.
  w.sendTouch(1, ui::TouchPhase::Moved, {150, 400});
  EXPECT_FALSE(button->isHighlighted());
  w.sendTouch(1, ui::TouchPhase::Moved, {150, 130});
  w.sendTouch(1, ui::TouchPhase::Moved, {150, 400});
  // The finger is lifted while still outside, so the press ends in upOutside and no upInside
  // follows.
  w.sendTouch(1, ui::TouchPhase::Ended, {150, 400});
  EXPECT_EQ(seen, (std::vector<std::string>{"down", "exit", "enter", "exit", "upOutside"}));
}

TEST_F(ControlEvents, ReleaseJustOutsideStillCountsAsInside) {
  auto& w = env.window();
  w.sendTouch(1, ui::TouchPhase::Began, {150, 120});
  w.sendTouch(1, ui::TouchPhase::Moved, {150, 180});  // 36 points below the bottom edge
  w.sendTouch(1, ui::TouchPhase::Ended, {150, 180});
  EXPECT_EQ(seen, (std::vector<std::string>{"down", "upInside"}));
}

TEST_F(ControlEvents, DisabledControlSwallowsTouchesSilently) {
  button->setEnabled(false);
  // The disabled button is still the view that gets hit, so the tap does not fall through to
  // whatever lies behind it.
  EXPECT_EQ(env.tapAt({150, 120}), button);
  EXPECT_TRUE(seen.empty());
}

TEST_F(ControlEvents, CancelledTouchSendsCancel) {
  auto& w = env.window();
  w.sendTouch(1, ui::TouchPhase::Began, {150, 120});
  // The point is inside the button, yet a cancelled touch must not count as a tap.
  w.sendTouch(1, ui::TouchPhase::Cancelled, {150, 120});
  EXPECT_EQ(seen, (std::vector<std::string>{"down", "cancel"}));
}

TEST(ControlTargets, TargetsAreHeldWeaklyAndCanBeRemoved) {
  test::UiEnvironment env;
  auto button = std::make_shared<ui::Button>(ui::Rect(0, 100, 100, 44));
  env.window().addSubview(button);
  auto recorder = std::make_shared<Recorder>();
  button->addTarget(recorder, &Recorder::upInside, ui::ControlEvent::TouchUpInside);
  // A second action for the same target and event adds to the first; both run, in the order they
  // were added.
  button->addTarget(recorder, &Recorder::noArgument, ui::ControlEvent::TouchUpInside);
  env.tap(*button);
  EXPECT_EQ(recorder->events, (std::vector<std::string>{"upInside", "noArgument"}));
  // No method is named, so both of the recorder's actions for this event go, and the count stays
  // at 2 after the next tap.
  button->removeTarget(recorder.get(), ui::ControlEvent::TouchUpInside);
  env.tap(*button);
  EXPECT_EQ(recorder->events.size(), 2u);
  // A dead target is skipped, not called.
  auto gone = std::make_shared<Recorder>();
  button->addTarget(gone, &Recorder::upInside, ui::ControlEvent::TouchUpInside);
  // The button holds its target weakly, so this destroys the Recorder while its action is still
  // registered.
  gone.reset();
  env.tap(*button);
}

TEST(ButtonStates, StateLooksFallBackToNormal) {
  test::UiEnvironment env;
  auto b = std::make_shared<ui::Button>();
  b->setTitle("Go");
  b->setTitle("Chosen", ui::ControlState::Selected);
  b->setTitleColor(ui::Color::red());
  EXPECT_EQ(b->currentTitle(), "Go");
  b->setHighlighted(true);
  EXPECT_EQ(b->currentTitle(), "Go");
  b->setSelected(true);
  EXPECT_EQ(b->currentTitle(), "Chosen");  // highlighted+selected falls back to selected
  // The colour was set without naming a state, so it belongs to the normal one and a disabled
  // button reads it too.
  EXPECT_EQ(b->titleColorForState(ui::ControlState::Disabled), ui::Color::red());
}

TEST(ButtonInsets, AnInsetMovesTheContentTheWayTheAlignmentReadsItAndKeepsTheTitleWhole) {
  test::UiEnvironment env;
  using Align = ui::ContentHorizontalAlignment;
  auto make = [](Align align, const ui::EdgeInsets& title, const ui::EdgeInsets& image) {
    auto b = std::make_shared<ui::Button>(ui::Rect(0, 0, 160, 44));
    b->setTitle("新建");
    b->setImage(ui::Image::withColor(ui::Color::red(), {20, 20}));
    b->setContentHorizontalAlignment(align);
    b->setTitleEdgeInsets(title);
    b->setImageEdgeInsets(image);
    return b;
  };
  struct Case {
    Align align;
    ui::EdgeInsets title, image;
    // Expected shift along x, compared with the same button without insets. Centred content moves
    // by half of left minus right: insets of 5 and -5 give 5. Left-aligned content moves by the
    // left inset alone, right-aligned content back by the right one.
    double titleDx, imageDx;
  } const cases[] = {
      {Align::Center, {0, 2, 0, 0}, {0, 0, 0, 2}, 1, -1},     // the bulletin bar's gap
      {Align::Center, {0, 5, 0, -5}, {0, -5, 0, 5}, 5, -5},   // moved apart, as several screens do
      {Align::Center, {0, 10, 0, 0}, {}, 5, 0},
      {Align::Center, {4, 0, 0, 0}, {}, 0, 0},
      {Align::Left, {0, 10, 0, 3}, {0, 4, 0, 0}, 10, 4},
      {Align::Right, {0, 3, 0, 10}, {0, 0, 0, 6}, -10, -6},
  };
  for (const auto& c : cases) {
    // Measuring against a button without insets keeps the expectations independent of the font's
    // metrics.
    const auto plain = make(c.align, {}, {});
    const auto moved = make(c.align, c.title, c.image);
    const ui::Rect t = plain->titleRect(), i = plain->imageRect();
    // The title is centred vertically, so a top inset of 4 lowers it by 2. Its size must not
    // change.
    EXPECT_EQ(moved->titleRect(), ui::Rect(t.x() + c.titleDx, t.y() + c.title.top / 2, t.width(), t.height()))
        << c.titleDx;
    EXPECT_EQ(moved->imageRect(), ui::Rect(i.x() + c.imageDx, i.y(), i.width(), i.height())) << c.imageDx;
  }
  // Only a box too small for the title and its insets narrows it.
  auto narrow = std::make_shared<ui::Button>(ui::Rect(0, 0, 50, 44));
  narrow->setTitle("新建新建");
  narrow->setImage(ui::Image::withColor(ui::Color::red(), {20, 20}));
  narrow->setTitleEdgeInsets({0, 2, 0, 0});
  // The box's 50 less the image's 20 and the left inset of 2 leaves 28.
  EXPECT_DOUBLE_EQ(narrow->titleRect().width(), 28);
  // A title filling the box spans it less its insets.
  auto fill = std::make_shared<ui::Button>(ui::Rect(0, 0, 160, 44));
  fill->setTitle("新建");
  fill->setContentHorizontalAlignment(Align::Fill);
  fill->setTitleEdgeInsets({0, 12, 0, 8});
  EXPECT_DOUBLE_EQ(fill->titleRect().x(), 12);
  // 160 less 12 and 8.
  EXPECT_DOUBLE_EQ(fill->titleRect().width(), 140);
}

}  // namespace
