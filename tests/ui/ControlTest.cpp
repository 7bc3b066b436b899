// Controls send their target actions per event, as a finger moves.
#include <gtest/gtest.h>

#include "support/ui/UiEnvironment.h"
#include "ui/Button.h"
#include "ui/Window.h"

namespace {

struct Recorder {
  std::vector<std::string> events;
  void upInside(ui::Control&) { events.push_back("upInside"); }
  void noArgument() { events.push_back("noArgument"); }
};

class ControlEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    button = std::make_shared<ui::Button>(ui::Rect(100, 100, 100, 44));
    env.window().addSubview(button);
    const std::pair<unsigned, const char*> names[] = {
        {ui::ControlEvent::TouchDown, "down"},           {ui::ControlEvent::TouchUpInside, "upInside"},
        {ui::ControlEvent::TouchUpOutside, "upOutside"}, {ui::ControlEvent::TouchDragExit, "exit"},
        {ui::ControlEvent::TouchDragEnter, "enter"},     {ui::ControlEvent::TouchCancel, "cancel"}};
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
  w.sendTouch(1, ui::TouchPhase::Moved, {150, 400});
  EXPECT_FALSE(button->isHighlighted());
  w.sendTouch(1, ui::TouchPhase::Moved, {150, 130});
  w.sendTouch(1, ui::TouchPhase::Moved, {150, 400});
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
  EXPECT_EQ(env.tapAt({150, 120}), button);
  EXPECT_TRUE(seen.empty());
}

TEST_F(ControlEvents, CancelledTouchSendsCancel) {
  auto& w = env.window();
  w.sendTouch(1, ui::TouchPhase::Began, {150, 120});
  w.sendTouch(1, ui::TouchPhase::Cancelled, {150, 120});
  EXPECT_EQ(seen, (std::vector<std::string>{"down", "cancel"}));
}

TEST(ControlTargets, TargetsAreHeldWeaklyAndCanBeRemoved) {
  test::UiEnvironment env;
  auto button = std::make_shared<ui::Button>(ui::Rect(0, 100, 100, 44));
  env.window().addSubview(button);
  auto recorder = std::make_shared<Recorder>();
  button->addTarget(recorder, &Recorder::upInside, ui::ControlEvent::TouchUpInside);
  button->addTarget(recorder, &Recorder::noArgument, ui::ControlEvent::TouchUpInside);
  env.tap(*button);
  EXPECT_EQ(recorder->events, (std::vector<std::string>{"upInside", "noArgument"}));
  button->removeTarget(recorder.get(), ui::ControlEvent::TouchUpInside);
  env.tap(*button);
  EXPECT_EQ(recorder->events.size(), 2u);
  // A dead target is skipped, not called.
  auto gone = std::make_shared<Recorder>();
  button->addTarget(gone, &Recorder::upInside, ui::ControlEvent::TouchUpInside);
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
  EXPECT_EQ(b->titleColorForState(ui::ControlState::Disabled), ui::Color::red());
}

}  // namespace
