#pragma once
#include <memory>
#include <vector>

#include "ui/Geometry.h"

namespace ui {

class View;
class Window;

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

// One finger on the screen, from touch-down to lift-off.
class Touch {
 public:
  int identifier = 0;
  TouchPhase phase = TouchPhase::Began;
  int tapCount = 1;
  double timestamp = 0;
  Point locationInWindow;
  Point previousLocationInWindow;
  Point startLocationInWindow;
  // Set by the window once the finger has strayed further than kTapSlop from where it went down:
  // from then on the touch is a drag, whatever it does next, and its end is no tap.
  bool movedPastTapSlop = false;
  static constexpr double kTapSlop = 10;
  std::weak_ptr<View> view;  // the view the touch began in
  std::weak_ptr<Window> window;

  // The location in `view`'s coordinates; in window coordinates when view is null.
  Point locationInView(const View* view) const;
  Point previousLocationInView(const View* view) const;
};

using TouchPtr = std::shared_ptr<Touch>;
using Touches = std::vector<TouchPtr>;

struct Event {
  double timestamp = 0;
  Touches allTouches;
};

}  // namespace ui
