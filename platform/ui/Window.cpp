#include "ui/Window.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "sys/MainLoop.h"
#include "ui/Application.h"
#include "ui/Control.h"
#include "ui/GestureRecognizer.h"
#include "ui/Keyboard.h"
#include "ui/MenuController.h"
#include "ui/ScrollView.h"
#include "ui/ViewController.h"
#include "ui/WheelTarget.h"

namespace ui {

namespace {
std::weak_ptr<Window>& keySlot() {
  static std::weak_ptr<Window> key;
  return key;
}
}  // namespace

struct Window::ActiveTouch {
  TouchPtr touch;
  std::shared_ptr<View> view;
  std::vector<std::shared_ptr<GestureRecognizer>> recognizers;
  bool cancelledInView = false;
  // The scroll views around `view` when the touch began, innermost first.
  std::vector<std::weak_ptr<ScrollView>> scrollViews;
  // The control the touch began on (null when none), whether its drag was weighed yet (once, when
  // the finger first passes the tap slop), and the scroll view that follows the rest of the touch
  // instead of `view`: one that took the drag from the control, or one whose glide the touch stopped.
  std::weak_ptr<Control> control;
  bool dragWeighed = false;
  std::shared_ptr<ScrollView> dragTakenBy;
  // The touch went down while a scroll view around `view` glided: it only stopped it.
  bool stoppedGlide = false;
  // The scroll views around `view` the wheel held past an edge when the touch began: the touch
  // holds them there instead, until it ends.
  std::vector<std::weak_ptr<ScrollView>> held;
};

namespace {

// A view that leaves the window while a finger is on it (a row scrolled off and taken away by its
// table) no longer passes the finger's moves up to the scroll view that is following it, and that
// scroll view would never hear the finger lift. Such a stranded scroll view is the innermost one the
// touch began in, when the view is no longer inside it and it still tracks; the rest of the touch
// goes to it too. While the view is still inside it (the whole row of an outer list went, with an
// inner scroll view that handed its drag to that list), the touch reaches it, and through it the
// list that took the drag, by the view as before: a second road would end the drag twice.
std::shared_ptr<ScrollView> strandedScrollView(const View& window, const std::shared_ptr<View>& view,
                                               const std::vector<std::weak_ptr<ScrollView>>& scrollViews) {
  if (!view || view->isDescendantOf(&window) || scrollViews.empty()) return nullptr;
  auto scroll = scrollViews.front().lock();
  if (!scroll || view->isDescendantOf(scroll.get())) return nullptr;
  return scroll->isTracking() ? scroll : nullptr;
}

// A wheel or a pinch moved the content: the edit menu would stand over something else now.
bool contentMovedUnderMenu() {
  MenuController::sharedMenuController().setMenuVisible(false);
  return true;
}

}  // namespace

Point Touch::locationInView(const View* v) const { return v ? v->convertPointFrom(locationInWindow, nullptr) : locationInWindow; }
Point Touch::previousLocationInView(const View* v) const {
  return v ? v->convertPointFrom(previousLocationInWindow, nullptr) : previousLocationInWindow;
}

Window::Window(const Rect& frame) : View(frame) {}
Window::~Window() = default;

void Window::makeKeyAndVisible() {
  makeKeyWindow();
  setHidden(false);
}

void Window::makeKeyWindow() { keySlot() = self<Window>(); }
bool Window::isKeyWindow() const { return keySlot().lock().get() == this; }
std::shared_ptr<Window> Window::keyWindow() { return keySlot().lock(); }

void Window::setRootViewController(const std::shared_ptr<ViewController>& controller) {
  if (controller == root_) return;
  auto old = root_;
  if (old) {
    // Whatever the old root presented goes with it.
    old->beginAppearanceTransition(false, false);
    if (old->isViewLoaded()) old->view()->removeFromSuperview();
    old->endAppearanceTransition();
  }
  root_ = controller;
  if (!controller) return;
  auto view = controller->view();
  view->setFrame(bounds());
  view->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
  controller->beginAppearanceTransition(true, false);
  insertSubview(view, 0);
  controller->endAppearanceTransition();
}

void Window::layoutSubviews() {
  if (root_ && root_->isViewLoaded()) root_->view()->setFrame(bounds());
}

std::shared_ptr<Responder> Window::nextResponder() const { return Application::shared(); }

bool Window::isIgnoringInteractionEvents() const { return Application::shared()->isIgnoringInteractionEvents(); }

bool Window::sendWheel(Point location, Point delta, Point notches) {
  if (isIgnoringInteractionEvents() || !touches_.empty()) return false;
  auto keep = self<Window>();
  layoutIfNeeded();
  const ViewPtr hit = hitTest(convertPointFrom(location, nullptr), nullptr);
  for (ViewPtr v = hit; v; v = v->superview()) {
    if (auto* wheels = dynamic_cast<WheelTarget*>(v.get());
        wheels && wheels->turnByWheel(v->convertPointFrom(location, nullptr), delta, notches))
      return contentMovedUnderMenu();
    if (auto* scroll = dynamic_cast<ScrollView*>(v.get()); scroll && scroll->scrollByWheel(delta, notches))
      return contentMovedUnderMenu();
  }
  // Nothing moves that way: the innermost view at its edge is pulled past it, as a finger would.
  for (ViewPtr v = hit; v; v = v->superview())
    if (auto* scroll = dynamic_cast<ScrollView*>(v.get()); scroll && scroll->pullByWheel(delta, notches))
      return contentMovedUnderMenu();
  return false;
}

bool Window::sendPinch(Point location, double scale) {
  if (isIgnoringInteractionEvents() || !touches_.empty()) return false;
  auto keep = self<Window>();
  layoutIfNeeded();
  for (ViewPtr v = hitTest(convertPointFrom(location, nullptr), nullptr); v; v = v->superview())
    if (auto* zooms = dynamic_cast<PinchTarget*>(v.get()); zooms && zooms->zoomByPinch(v->convertPointFrom(location, nullptr), scale))
      return contentMovedUnderMenu();
  return false;
}

std::shared_ptr<View> Window::sendTouch(int id, TouchPhase phase, Point location) {
  auto keep = self<Window>();
  const double now = sys::MainLoop::shared().now();
  if (phase == TouchPhase::Began) {
    if (touches_.count(id)) endTouch(id, true);
    if (isIgnoringInteractionEvents()) return nullptr;
    layoutIfNeeded();
    auto at = std::make_shared<ActiveTouch>();
    at->touch = std::make_shared<Touch>();
    Touch& t = *at->touch;
    t.identifier = id;
    t.phase = TouchPhase::Began;
    t.timestamp = now;
    t.locationInWindow = t.previousLocationInWindow = t.startLocationInWindow = location;
    t.window = keep;
    const bool repeat = lastTapTime_ >= 0 && now - lastTapTime_ <= 0.35 &&
                        std::hypot(location.x - lastTapPoint_.x, location.y - lastTapPoint_.y) < 45;
    t.tapCount = repeat ? lastTapCount_ + 1 : 1;
    Event probe{now, {at->touch}};
    at->view = hitTest(convertPointFrom(location, nullptr), &probe);
    t.view = at->view;
    // A touch off the edit menu closes it and goes on where it landed.
    MenuController::sharedMenuController().touchBegan(at->view.get());
    // Content the wheel holds past an edge does not move by itself: the finger holds it instead,
    // and what lies under the finger takes the touch as on content at rest.
    if (at->view)
      for (const auto& scroll : ScrollView::heldByTouchOn(*at->view)) at->held.push_back(scroll);
    // A finger that goes down while a scroll view around the view glides only stops it: the whole
    // touch is that scroll view's, and nothing in its content is tapped (a row, an item, a button,
    // a link, a tap recognizer's view); a drag goes on from where the content stopped.
    const auto stopped = at->view ? ScrollView::stoppedByTouchOn(*at->view) : nullptr;
    // Recognizers of the hit view and its ancestors; a control keeps its taps to itself, unless it
    // is disabled: then it has no action of its own and the tap is its ancestors'. So does a text
    // view one can type in: a tap there places its caret (a screen's tap that ends editing would
    // take the keyboard away under the person typing).
    const View* control = nullptr;
    for (View* v = at->view.get(); v; v = v->superview().get()) {
      if (auto* c = dynamic_cast<Control*>(v)) {
        // A disabled control swallows the touch too: a drag from it is the scroll view's all the same.
        if (at->control.expired()) at->control = c->self<Control>();
        if (!c->isEnabled()) continue;
        control = v;
        break;
      }
      if (dynamic_cast<TextInputTraits*>(v) && v->canBecomeFirstResponder()) {
        control = v;
        break;
      }
    }
    for (View* v = at->view.get(); v; v = v->superview().get()) {
      const bool aboveControl = control && v != control && control->isDescendantOf(v);
      const bool inStopped = stopped && v->isDescendantOf(stopped.get());
      for (auto& r : v->gestureRecognizers()) {
        if (!r->isEnabled()) continue;
        if ((aboveControl || inStopped) && dynamic_cast<TapGestureRecognizer*>(r.get())) continue;
        at->recognizers.push_back(r);
      }
    }
    for (View* v = at->view.get(); v; v = v->superview().get())
      if (auto* scroll = dynamic_cast<ScrollView*>(v)) {
        at->scrollViews.push_back(scroll->self<ScrollView>());
        scroll->fingerOnContent(true);
      }
    if (stopped) {
      at->stoppedGlide = at->dragWeighed = at->cancelledInView = true;
      at->dragTakenBy = stopped;
    }
    touches_[id] = at;
    Event event{now, {at->touch}};
    for (auto& r : std::vector(at->recognizers)) r->deliverBegan(at->touch, event);
    if (at->stoppedGlide) {
      if (at->dragTakenBy) at->dragTakenBy->ScrollView::touchesBegan({at->touch}, event);
    } else if (at->view && !at->cancelledInView) {
      at->view->touchesBegan({at->touch}, event);
    }
    return at->view;
  }
  auto it = touches_.find(id);
  if (it == touches_.end()) return nullptr;
  auto at = it->second;
  Touch& t = *at->touch;
  t.previousLocationInWindow = t.locationInWindow;
  t.locationInWindow = location;
  t.timestamp = now;
  if (std::hypot(location.x - t.startLocationInWindow.x, location.y - t.startLocationInWindow.y) > Touch::kTapSlop)
    t.movedPastTapSlop = true;
  if (phase == TouchPhase::Moved) {
    t.phase = TouchPhase::Moved;
    Event event{now, {at->touch}};
    for (auto& r : std::vector(at->recognizers)) r->deliverMoved(at->touch, event);
    if (t.movedPastTapSlop && !at->dragWeighed) {
      at->dragWeighed = true;
      // A control keeps its touches from the scroll view around it; a drag that scroll view can
      // follow is the scroll view's all the same (a row's button, a form's text field): the
      // control is let go, and the scroll view follows the rest of the touch.
      if (auto control = at->control.lock(); control && at->view && !at->cancelledInView)
        if ((at->dragTakenBy = ScrollView::takeDragFromControl(*control, t))) {
          at->cancelledInView = true;
          at->view->touchesCancelled({at->touch}, event);
        }
    }
    if (at->dragTakenBy) {
      at->dragTakenBy->ScrollView::touchesMoved({at->touch}, event);
    } else if (at->view && !at->cancelledInView) {
      at->view->touchesMoved({at->touch}, event);
      if (auto scroll = strandedScrollView(*this, at->view, at->scrollViews)) scroll->touchesMoved({at->touch}, event);
    }
  } else {
    // Only a tap counts towards the next touch's tap count: a drag just ended, or a touch that
    // stopped a glide, starts it afresh.
    if (phase == TouchPhase::Ended && (t.movedPastTapSlop || at->stoppedGlide)) {
      lastTapTime_ = -1;
    } else if (phase == TouchPhase::Ended) {
      lastTapTime_ = now;
      lastTapPoint_ = location;
      lastTapCount_ = t.tapCount;
    }
    endTouch(id, phase == TouchPhase::Cancelled);
  }
  return at->view;
}

void Window::endTouch(int id, bool cancelled) {
  auto it = touches_.find(id);
  if (it == touches_.end()) return;
  auto at = it->second;
  touches_.erase(it);
  for (const auto& on : at->scrollViews)
    if (auto scroll = on.lock()) scroll->fingerOnContent(false);
  Touch& t = *at->touch;
  t.phase = cancelled ? TouchPhase::Cancelled : TouchPhase::Ended;
  Event event{t.timestamp, {at->touch}};
  {
    auto previous = std::exchange(ending_, at);
    for (auto& r : std::vector(at->recognizers)) r->deliverEnded(at->touch, event, cancelled);
    ending_ = std::move(previous);
  }
  if (auto scroll = std::exchange(at->dragTakenBy, nullptr)) {
    if (cancelled) scroll->ScrollView::touchesCancelled({at->touch}, event);
    else scroll->ScrollView::touchesEnded({at->touch}, event);
  }
  if (at->view && !at->cancelledInView) {
    auto stranded = strandedScrollView(*this, at->view, at->scrollViews);
    if (cancelled) at->view->touchesCancelled({at->touch}, event);
    else at->view->touchesEnded({at->touch}, event);
    if (stranded && cancelled) stranded->touchesCancelled({at->touch}, event);
    else if (stranded) stranded->touchesEnded({at->touch}, event);
  }
  for (const auto& held : at->held)
    if (auto scroll = held.lock()) scroll->touchLifted();
}

std::shared_ptr<ScrollView> Window::glideStoppedBy(int id) const {
  auto it = touches_.find(id);
  if (it == touches_.end() || !it->second->stoppedGlide) return nullptr;
  return it->second->dragTakenBy;
}

void Window::cancelTouches() {
  auto keep = self<Window>();
  std::vector<int> ids;
  for (const auto& [id, touch] : touches_) ids.push_back(id);
  for (int id : ids) endTouch(id, true);
}

void Window::gestureRecognized(GestureRecognizer& recognizer) {
  std::vector<std::shared_ptr<ActiveTouch>> listed;
  for (const auto& [id, at] : touches_) listed.push_back(at);
  if (ending_) listed.push_back(ending_);
  for (auto& at : listed) {
    auto mine = std::find_if(at->recognizers.begin(), at->recognizers.end(), [&](auto& r) { return r.get() == &recognizer; });
    if (mine == at->recognizers.end()) continue;
    for (auto& other : std::vector(at->recognizers)) {
      if (other.get() == &recognizer) continue;
      auto d1 = recognizer.delegate();
      auto d2 = other->delegate();
      const bool together = (d1 && d1->gestureRecognizerShouldRecognizeSimultaneously(recognizer, *other)) ||
                            (d2 && d2->gestureRecognizerShouldRecognizeSimultaneously(*other, recognizer));
      if (!together) other->preventedByOther();
    }
    if (recognizer.cancelsTouchesInView() && (at->dragTakenBy || !at->cancelledInView)) {
      // The finger stays where it is: the lists under it (the one whose glide it stopped too) stay
      // with it until it lifts.
      auto hold = [&](ScrollView& scroll) {
        const bool listed = std::any_of(at->held.begin(), at->held.end(),
                                        [&](const auto& held) { return held.lock().get() == &scroll; });
        if (!listed && scroll.holdForRecognizer()) at->held.push_back(scroll.self<ScrollView>());
      };
      if (at->dragTakenBy) hold(*at->dragTakenBy);
      for (View* v = at->view.get(); v; v = v->superview().get())
        if (auto* scroll = dynamic_cast<ScrollView*>(v)) hold(*scroll);
    }
    if (auto scroll = recognizer.cancelsTouchesInView() ? std::exchange(at->dragTakenBy, nullptr) : nullptr)
      scroll->ScrollView::touchesCancelled({at->touch}, {at->touch->timestamp, {at->touch}});
    if (recognizer.cancelsTouchesInView() && at->view && !at->cancelledInView) {
      at->cancelledInView = true;
      const Event event{at->touch->timestamp, {at->touch}};
      auto stranded = strandedScrollView(*this, at->view, at->scrollViews);
      at->view->touchesCancelled({at->touch}, event);
      if (stranded) stranded->touchesCancelled({at->touch}, event);
    }
  }
}

void Window::scrollViewFollowsTouch(const Touch& touch) {
  for (auto& [id, at] : std::map(touches_)) {
    if (at->touch.get() != &touch) continue;
    for (auto& r : std::vector(at->recognizers))
      if (!dynamic_cast<ScreenEdgePanGestureRecognizer*>(r.get())) r->preventedByOther();
  }
}

void Window::sendText(const std::string& text) {
  if (auto r = Responder::currentFirstResponder()) r->insertText(text);
}

void Window::sendBackspace() {
  if (auto r = Responder::currentFirstResponder()) r->deleteBackward();
}

void Window::sendCursorMove(CursorMove move) {
  if (auto r = Responder::currentFirstResponder()) r->moveCursor(move);
}

void Window::sendPaste() {
  if (auto r = Responder::currentFirstResponder()) r->paste();
}

void Window::sendSelectAll() {
  if (auto r = Responder::currentFirstResponder()) r->selectAll();
}

}  // namespace ui
