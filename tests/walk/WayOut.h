#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "ui/Geometry.h"

namespace ui {
class ViewController;
class Window;
}  // namespace ui

// Invariant 8 of the walk: a screen on top offers a person a way out. It has a back item (or a left
// item) in a navigation bar that shows, an edge swipe back, or a tab bar; or else one of its
// controls leaves it. A screen that offers none of the first, whose every control the walk has
// clicked while it stayed on top, and that is still there a while later (a start page or a success
// page that closes by itself is gone by then), is a dead end. A way back that showed at any time
// while the screen stayed on top counts: a picture browser hides its bar at a tap and brings it
// back at the next, so the walk may find it hidden without the parent ever being stuck.
namespace walk {

class WayOut {
 public:
  // How long a screen without a way back stays on top, its every control clicked, before it counts
  // as a dead end: events played, and seconds of the clock.
  static constexpr std::size_t kEvents = 20;
  static constexpr double kSeconds = 15;

  // A click at `at`, aimed at the target `described` that the point `aim` names, is about to be
  // given to `window`: it counts as tried when it lands on that target of the screen being watched
  // (not on a cover over it, nor while the window takes no touches).
  void clicking(ui::Window& window, ui::Point at, const std::string& described, ui::Point aim);
  // After event `event`, at `now` on the clock: what is wrong, if the screen on top is a dead end.
  std::optional<std::string> check(ui::Window& window, std::size_t event, double now);

 private:
  std::weak_ptr<ui::ViewController> screen_;
  std::size_t since_ = 0;
  double sinceTime_ = 0;
  std::set<std::string> clicked_;
  bool wayBackSeen_ = false;  // a back item, an edge swipe or tabs showed since the screen came
};

}  // namespace walk
