#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "ui/Geometry.h"

namespace ui {
class View;
class ViewController;
class Window;
}  // namespace ui

// Invariant 8 of the walk: a screen on top offers a person a way out, and a way out counts once it
// was taken and the screen was seen to leave. Every way the screen offers is one to try: each of its
// controls, rows and fields, each item of its navigation bar (a back or left item among them) and of
// a tab bar, and its edge swipe back. A screen still on top a while after it came (a start page or a
// success page that closes by itself is gone by then), whose every way the walk has taken while it
// stayed there, is a dead end. A way that showed at any time while the screen stayed on top is one
// to try: a picture browser hides its bar at a tap and brings it back at the next. A wait over the
// screen (a spinner) holds it while what it waits for is in flight; one that is still shown a while
// after nothing is left in flight outlived its request, and fails.
namespace walk {

class WayOut {
 public:
  // How long a screen stays on top, its every way out taken, before it counts as a dead end: events
  // played, and seconds of the clock.
  static constexpr std::size_t kEvents = 20;
  static constexpr double kSeconds = 15;
  // How long a wait may still show once nothing is in flight: its fade and the least time it shows.
  static constexpr double kWaitOutlives = 3;

  // A click at `at`, aimed at the target `described` that the point `aim` names, is about to be
  // given to `window`: it counts as taken when it lands on that target of the screen being watched
  // (not on a cover over it, nor while the window takes no touches).
  void clicking(ui::Window& window, ui::Point at, const std::string& described, ui::Point aim);
  // A finger is about to drag from the window's left edge across it: the edge swipe back is taken
  // when the screen being watched offers it and nothing covers the screen.
  void swipingFromEdge(ui::Window& window);
  // After event `event`, at `now` on the clock: what is wrong, if the screen on top is a dead end
  // or a wait over it outlived its request.
  std::optional<std::string> check(ui::Window& window, std::size_t event, double now);

 private:
  std::optional<std::string> checkWait(ui::Window& window, double now);

  std::weak_ptr<ui::ViewController> screen_;
  std::size_t since_ = 0;
  double sinceTime_ = 0;
  std::set<std::string> clicked_;
  // Items of a navigation bar or a tab bar seen while the screen stayed on top: ways to try, whether
  // or not the bar shows now.
  std::set<std::string> barItems_;
  bool swipeOffered_ = false;
  bool swiped_ = false;
  // The wait shown over the screen, and since when nothing has been in flight while it showed.
  std::weak_ptr<ui::View> wait_;
  double idleSince_ = -1;
};

}  // namespace walk
