#include "ui/WheelPicker.h"

#include <cmath>
#include <cstdlib>

#include "ui/Touch.h"

namespace ui {

WheelPicker::WheelPicker(const Rect& frame) : Control(frame) {}

bool WheelPicker::turnWheelBy(int wheel, int rows) {
  if (!isEnabled() || wheel < 0) return false;
  wheelTurnBegins(wheel);
  if (rows != 0) moveWheel(wheel, rows);
  return wheelTurnEnds(wheel);
}

bool WheelPicker::beginTracking(const Touch& touch) {
  const Point p = touch.locationInView(this);
  trackedWheel_ = wheelAt(p.x);
  trackStart_ = p;
  trackedRows_ = 0;
  wandered_ = false;
  if (trackedWheel_ < 0) return false;
  wheelTurnBegins(trackedWheel_);
  return true;
}

bool WheelPicker::continueTracking(const Touch& touch) {
  if (trackedWheel_ < 0) return false;
  const Point p = touch.locationInView(this);
  if (std::hypot(p.x - trackStart_.x, p.y - trackStart_.y) > kTapSlop) wandered_ = true;
  // The finger going up brings the rows below the band in: later rows.
  const int rows = static_cast<int>(std::trunc((trackStart_.y - p.y) / wheelRowHeight(trackedWheel_)));
  // Only the rows the wheel really turned count: past its end the finger runs on alone, and the
  // wheel turns back only once the finger is back where the wheel stopped.
  if (rows != trackedRows_) trackedRows_ += moveWheel(trackedWheel_, rows - trackedRows_);
  return true;
}

void WheelPicker::endTracking(const Touch& touch) {
  if (trackedWheel_ < 0) return;
  if (!wandered_ && trackedRows_ == 0) {
    // A tap: the row under the finger comes into the band.
    const double h = wheelRowHeight(trackedWheel_);
    const double bandTop = (bounds().height() - h) / 2;
    const int rows = static_cast<int>(std::floor((touch.locationInView(this).y - bandTop) / h));
    if (rows != 0 && std::abs(rows) <= kRowsAround) moveWheel(trackedWheel_, rows);
  }
  endTurnUnderFinger();
}

void WheelPicker::cancelTracking() {
  if (trackedWheel_ >= 0) endTurnUnderFinger();
}

void WheelPicker::endTurnUnderFinger() {
  const int wheel = trackedWheel_;
  trackedWheel_ = -1;
  wheelTurnEnds(wheel);
}

bool WheelPicker::turnByWheel(Point location, Point delta, Point notches) {
  const int wheel = wheelAt(location.x);
  if (wheel < 0 || !isEnabled() || isHidden()) return false;
  if (wheel != wheelWheel_) {
    wheelWheel_ = wheel;
    wheelRest_ = 0;
  }
  // A turn towards the top of the content brings earlier rows in, as a drag downwards does. A
  // mouse wheel's notch is a row, whatever the desktop scrolls a page by for it.
  wheelRest_ -= notches.y != 0 ? notches.y : delta.y / wheelRowHeight(wheel);
  const int rows = static_cast<int>(std::trunc(wheelRest_));
  wheelRest_ -= rows;
  // Taken even at an end: the page behind the picker does not scroll under it.
  if (rows != 0) turnWheelBy(wheel, rows);
  return true;
}

}  // namespace ui
