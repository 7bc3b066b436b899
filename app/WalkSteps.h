#pragma once

// Small steps the demo walks share: the screen on top of a navigation stack, a tap, an answer to
// the alert shown over a navigation stack, and waiting for something to happen.

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "ui/AlertController.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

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

// The same for a step of a walk: when `done` does not hold in time the walk stops there, and `step`
// (what the walk waited for) is named on the error output.
template <typename Done>
bool waitFor(const std::function<void(double seconds)>& runFor, const char* step, Done done, double limit) {
  if (waitFor(runFor, done, limit)) return true;
  std::fprintf(stderr, "vavo: walk step \"%s\" did not happen within %g s\n", step, limit);
  return false;
}

// How long a walk's step waits for what it needs (a screen, rows, a reply) before it stops the walk:
// on the virtual clock the time passes only while transfers or workers are busy, at their pace.
constexpr double kStepLimit = 30;

// The screen of type T on top of `navigation` once it has come (another than `before`, the one a
// step leaves), within `limit` seconds; null, with `step` named on the error output, when it did not.
template <typename T>
std::shared_ptr<T> screenOnTop(const std::function<void(double seconds)>& runFor, ui::NavigationController& navigation,
                               const char* step, const std::shared_ptr<ui::ViewController>& before = nullptr,
                               double limit = kStepLimit) {
  std::shared_ptr<T> screen;
  waitFor(runFor, step, [&] {
    auto top = navigation.topViewController();
    screen = top != before ? std::dynamic_pointer_cast<T>(top) : nullptr;
    return bool(screen);
  }, limit);
  return screen;
}

template <typename T>
std::shared_ptr<T> screenOnTop(const std::function<void(double seconds)>& runFor,
                               const std::shared_ptr<ui::NavigationController>& navigation, const char* step,
                               const std::shared_ptr<ui::ViewController>& before = nullptr, double limit = kStepLimit) {
  return screenOnTop<T>(runFor, *navigation, step, before, limit);
}

// Whether a label reading `text` is shown under `view`: neither it nor a view it lies in is hidden
// or transparent.
inline bool labelShown(const std::shared_ptr<ui::View>& view, const std::string& text) {
  if (!view || view->isHidden() || view->alpha() <= 0.001) return false;
  if (auto label = std::dynamic_pointer_cast<ui::Label>(view); label && label->text() == text) return true;
  for (const auto& sub : view->subviews())
    if (labelShown(sub, text)) return true;
  return false;
}

// The same for the whole of `window`, laid out first as it is about to be drawn.
inline bool showsText(const std::shared_ptr<ui::Window>& window, const std::string& text) {
  if (!window) return false;
  window->layoutIfNeeded();
  return labelShown(window, text);
}

// Whether the screen a step of a walk expected opened: when not, the walk stops there, and the
// screen it expected is named on the error output.
inline bool opened(bool shown, const char* screen) {
  if (!shown) std::fprintf(stderr, "vavo: walk step \"%s\" did not open\n", screen);
  return shown;
}

inline void tap(const std::shared_ptr<ui::Button>& button) {
  if (button) button->sendActionsForControlEvents(unsigned(ui::ControlEvent::TouchUpInside));
}

// Taps the button titled `title` of the alert shown over `navigation`; false when there is none.
inline bool answerAlert(const std::shared_ptr<ui::NavigationController>& navigation, const std::string& title) {
  auto alert = std::dynamic_pointer_cast<ui::AlertController>(navigation->presentedViewController());
  if (!alert) return false;
  for (std::size_t i = 0; i < alert->actions().size(); ++i)
    if (alert->actions()[i].title == title) {
      alert->tapAction(i);
      return true;
    }
  return false;
}

}  // namespace walk_steps
