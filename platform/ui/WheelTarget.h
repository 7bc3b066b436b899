#pragma once
#include "ui/Geometry.h"

namespace ui {

// A view that a mouse wheel or a touchpad turns itself, such as the wheels of a date picker.
// Window::sendWheel offers the turn to these, innermost first, as it does to scroll views.
class WheelTarget {
 public:
  virtual ~WheelTarget() = default;
  // `delta` in points as the desktop reports it (positive y: towards the top of the content);
  // `notches`, for a mouse wheel, the clicks it was turned in the same direction (a fraction for a
  // finely stepped wheel), zero for a touchpad, whose points are all there is; `location` in the
  // view's own coordinates. True when the view took the turn.
  virtual bool turnByWheel(Point location, Point delta, Point notches) = 0;
};

// A view that a pinch zooms: a zooming scroll view, a map. Window::sendPinch offers the pinch to
// these, innermost first (a touchpad's pinch, or Ctrl with the wheel, on the desktop).
class PinchTarget {
 public:
  virtual ~PinchTarget() = default;
  // `scale` relative to the zoom before this step; `location` in the view's own coordinates stays
  // where it is on the screen. True when the view zooms at all (also when it is at its limit).
  virtual bool zoomByPinch(Point location, double scale) = 0;
};

}  // namespace ui
