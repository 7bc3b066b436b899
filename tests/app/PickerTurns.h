#pragma once
#include <algorithm>

#include "support/ui/UiEnvironment.h"
#include "ui/PickerView.h"
#include "ui/Window.h"

// The ways a person turns a picker's wheel on screen.
enum class TurnBy { Drag, Tap, Wheel };

// Turns wheel `component` of `picker` (its wheels share its width) by `rows` rows (positive: later
// rows): a finger dragged up that many rows, a tap on the row that many rows below the middle band,
// or that many notches of a mouse wheel turned towards the person.
inline void turnPicker(test::UiEnvironment& env, ui::PickerView& picker, TurnBy by, int rows, int component = 0) {
  env.window().layoutIfNeeded();
  const ui::Rect frame = test::UiEnvironment::frameInWindow(picker);
  const double wheelWidth = frame.width() / std::max(1, picker.numberOfComponents());
  const ui::Point band{frame.minX() + wheelWidth * (component + 0.5), frame.minY() + frame.height() / 2};
  const double row = ui::PickerView::kDefaultRowHeight;
  switch (by) {
    case TurnBy::Drag: env.swipe(band, {band.x, band.y - rows * row}); break;
    case TurnBy::Tap: env.tapAt({band.x, band.y + rows * row}); break;
    // A notch of the desktop's wheel also scrolls a page by three lines of 20 points.
    case TurnBy::Wheel: env.window().sendWheel(band, {0, -60.0 * rows}, {0, -1.0 * rows}); break;
  }
  env.runUntilIdle();
}
