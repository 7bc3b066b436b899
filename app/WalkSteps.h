#pragma once

// Small steps the demo walks share: the screen on top of a navigation stack, and a tap.

#include <functional>
#include <memory>

#include "ui/Button.h"
#include "ui/NavigationController.h"

namespace walk_steps {

template <typename T>
std::shared_ptr<T> topAs(const std::shared_ptr<ui::NavigationController>& navigation) {
  return std::dynamic_pointer_cast<T>(navigation->topViewController());
}

// Runs the loop until `done` holds, `limit` seconds at most; answers whether it held.
template <typename Done>
bool waitFor(const std::function<void(double seconds)>& runFor, Done done, double limit) {
  for (double waited = 0; waited < limit && !done(); waited += 0.1) runFor(0.1);
  return done();
}

inline void tap(const std::shared_ptr<ui::Button>& button) {
  if (button) button->sendActionsForControlEvents(unsigned(ui::ControlEvent::TouchUpInside));
}

}  // namespace walk_steps
