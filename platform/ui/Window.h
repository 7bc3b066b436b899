#pragma once
#include <map>
#include <memory>
#include <string>

#include "ui/TextRange.h"
#include "ui/View.h"

namespace ui {

class GestureRecognizer;
class ScrollView;
class ViewController;

// The window: the root of a view tree, its root view controller, and where touches and typed text
// come in. Views added straight to it sit above every screen.
class Window : public View {
 public:
  explicit Window(const Rect& frame = {});
  ~Window() override;

  void makeKeyAndVisible();
  void makeKeyWindow();
  bool isKeyWindow() const;
  static std::shared_ptr<Window> keyWindow();

  std::shared_ptr<ViewController> rootViewController() const { return root_; }
  void setRootViewController(const std::shared_ptr<ViewController>& controller);
  double windowLevel() const { return level_; }
  void setWindowLevel(double level) { level_ = level; }

  // --- Input (from the desktop shell and the test harness) ---
  // A finger `id` at `location` (window coordinates) in the given phase. Returns the view the touch
  // began in (for Began), else the view it is tracked in.
  std::shared_ptr<View> sendTouch(int id, TouchPhase phase, Point location);
  // Typed text, backspace, cursor keys, pasting and selecting all go to the first responder.
  void sendText(const std::string& text);
  void sendBackspace();
  void sendCursorMove(CursorMove move);
  void sendPaste();
  void sendSelectAll();
  // A mouse wheel or touchpad scroll of `delta` points at `location` (window coordinates): the
  // innermost view under it that takes the turn gets it: a wheel of its own (WheelTarget), or a
  // scroll view that can move that way (ScrollView::scrollByWheel). `notches`: a mouse wheel's
  // clicks behind the points, which a picker's wheel turns by (zero for a touchpad).
  // When none can move, the innermost bouncing scroll view at its edge is pulled past it
  // (ScrollView::pullByWheel). False when none moved, or while a finger is down.
  bool sendWheel(Point location, Point delta, Point notches = {});
  // A touchpad's pinch, or Ctrl with the wheel, by `scale` at `location` (window coordinates): the
  // innermost view under it that zooms (PinchTarget) takes it. False when none did.
  bool sendPinch(Point location, double scale);
  bool isIgnoringInteractionEvents() const;
  // While finger `id` is down: the scroll view whose glide it only stopped as it went down (the
  // whole touch is that scroll view's, nothing in its content was touched); null when the touch
  // went to the view it landed on, or no such finger is down.
  std::shared_ptr<ScrollView> glideStoppedBy(int id) const;
  // Cancels every touch in progress, in its view and its recognizers; their later moves and lifts
  // reach nothing.
  void cancelTouches();

  // A recognizer on touches of this window has recognized: the others on the same touches fail and
  // the touches are cancelled in their view.
  void gestureRecognized(GestureRecognizer& recognizer);
  // A scroll view follows `touch` as a drag: the recognizers still waiting on it fail (a pan of a
  // zoomed picture is no swipe of the screen around it), all but the screen-edge back gesture,
  // which comes before any scroll view.
  void scrollViewFollowsTouch(const Touch& touch);

  std::shared_ptr<Responder> nextResponder() const override;
  const char* className() const override { return "Window"; }

 protected:
  void layoutSubviews() override;

 private:
  struct ActiveTouch;
  void endTouch(int id, bool cancelled);
  std::shared_ptr<ViewController> root_;
  double level_ = 0;
  std::map<int, std::shared_ptr<ActiveTouch>> touches_;
  // A touch whose end the recognizers are hearing: no longer listed, but one that recognizes on its
  // end (a tap) still cancels it in the view.
  std::shared_ptr<ActiveTouch> ending_;
  double lastTapTime_ = -1;
  Point lastTapPoint_;
  int lastTapCount_ = 0;
};

}  // namespace ui
