#pragma once
#include <functional>
#include <memory>

namespace ui {

class ViewController;
class Window;

// Who an alert or a sheet belongs to while it shows. Each belongs to the screen on top when it
// came (or, for an alert controller, the screen it was presented over): a question is that
// screen's, so a screen that leaves the window (popped, dismissed, covered, its root replaced)
// takes down what it raised, and no answer given later reaches a screen that is gone. One raised
// over the whole application (a version or device message, a sign-out's notice) belongs to no
// screen and stays until it is answered. Taking one down runs none of its buttons' actions.
class RaisedAlerts {
 public:
  // `alert` shows until `gone(alert)`; `takeDown` closes it without an answer. A null `owner`
  // ties it to no screen.
  static void raised(const void* alert, const std::shared_ptr<ViewController>& owner, std::function<void()> takeDown);
  static void gone(const void* alert);
  // The screen's view has left the window: what it raised goes (and what a screen since gone raised).
  static void screenLeft(const ViewController& screen);
  // Takes down every alert and sheet a screen raised, whichever screen (a sign-out); the
  // application's own stay.
  static void takeDownScreensAlerts();

  // The screen a person sees on top of `window`: through presented screens (not one being
  // dismissed), a navigation's top and a tab bar's selected page.
  static std::shared_ptr<ViewController> screenOnTop(const Window& window);
  // The same from `screen` down, not following into `except` (an alert controller looking for the
  // screen beneath it).
  static std::shared_ptr<ViewController> screenOnTop(std::shared_ptr<ViewController> screen,
                                                     const ViewController* except = nullptr);
};

}  // namespace ui
