/*
 * Turns the touches a window delivers into recognized gestures through one shared state machine.
 * The deliver methods keep the list of touches and call a subclass hook, the hook judges the
 * movement and calls setState(), and setState() asks the delegate, tells the window and
 * dependents, and runs the actions. A recognizer that must wait for another to fail parks its new
 * state in pending_ and stays Possible meanwhile. A finished recognizer ignores further touches
 * until its last finger lifts; only then does reset() prepare it for the next gesture.
 */
#include "ui/GestureRecognizer.h"

#include <algorithm>
#include <cmath>

#include "ui/View.h"
#include "ui/Window.h"

namespace ui {

namespace {
double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }
bool isTerminal(GestureState s) {
  return s == GestureState::Ended || s == GestureState::Cancelled || s == GestureState::Failed;
}
}  // namespace

GestureRecognizer::GestureRecognizer(Action action) {
  if (action) actions_.push_back(std::move(action));
}

GestureRecognizer::~GestureRecognizer() {
  // Subclass tasks capture a raw this, so timers must not outlive the recognizer.
  for (auto id : timers_) sys::MainLoop::shared().cancel(id);
}

void GestureRecognizer::addAction(Action action) {
  if (action) actions_.push_back(std::move(action));
}

void GestureRecognizer::setEnabled(bool enabled) {
  enabled_ = enabled;
  // Only a recognizer that has taken a touch has a gesture to break off; an idle one just stops
  // accepting touches in deliverBegan().
  if (!enabled && engaged_) {
    if (state_ == GestureState::Began || state_ == GestureState::Changed) setState(GestureState::Cancelled);
    else if (state_ == GestureState::Possible) setState(GestureState::Failed);
  }
}

void GestureRecognizer::requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other) {
  // A recognizer requiring itself would be engaged and Possible whenever it tried to recognize,
  // and so would wait forever.
  if (!other || other.get() == this) return;
  // Both directions are weak, so two linked recognizers do not keep each other alive. A
  // requirement that has been destroyed no longer holds anything up.
  requirements_.push_back(other);
  other->dependents_.push_back(weak_from_this());
}

Point GestureRecognizer::locationInView(const View* view) const {
  // The list is empty when an action runs after the last finger has lifted, as when a parked tap
  // is finally released; the last known point then stands in and avoids dividing by zero.
  if (touches_.empty()) return lastLocation_(view);
  double x = 0, y = 0;
  for (auto& t : touches_) {
    const Point p = t->locationInView(view);
    x += p.x, y += p.y;
  }
  // Touches at (10, 20) and (30, 40) give (20, 30).
  return {x / touches_.size(), y / touches_.size()};
}

Point GestureRecognizer::lastLocation_(const View* view) const {
  return view ? view->convertPointFrom(lastPoint_, nullptr) : lastPoint_;
}

void GestureRecognizer::after(double seconds, std::function<void()> task) {
  // The weak pointer lets a late task do nothing once the recognizer is gone, and the lock keeps
  // it alive while the task runs.
  std::weak_ptr<GestureRecognizer> weak = weak_from_this();
  timers_.push_back(sys::MainLoop::shared().postDelayed(seconds, [weak, task = std::move(task)] {
    if (auto self = weak.lock()) task();
  }));
}

void GestureRecognizer::deliverBegan(const TouchPtr& touch, const Event& event) {
  // While parked or finished, a recognizer takes no new fingers, so they cannot alter a gesture
  // that is already decided.
  if (!enabled_ || pending_ || isTerminal(state_)) return;
  // A refused touch never enters touches_, so its later moves and end are ignored as well.
  if (auto d = delegate(); d && !d->gestureRecognizerShouldReceiveTouch(*this, *touch)) return;
  engaged_ = true;
  // The touch is added before the hook runs because subclasses count touches() with the new finger
  // included.
  touches_.push_back(touch);
  lastPoint_ = touch->locationInWindow;
  touchesBegan({touch}, event);
}

void GestureRecognizer::deliverMoved(const TouchPtr& touch, const Event& event) {
  if (std::find(touches_.begin(), touches_.end(), touch) == touches_.end()) return;
  // The point is kept current even when the hook is skipped, so a parked recognizer still reports
  // where the finger went.
  lastPoint_ = touch->locationInWindow;
  if (!pending_ && !isTerminal(state_)) touchesMoved({touch}, event);
}

void GestureRecognizer::deliverEnded(const TouchPtr& touch, const Event& event, bool cancelled) {
  auto it = std::find(touches_.begin(), touches_.end(), touch);
  if (it == touches_.end()) return;
  lastPoint_ = touch->locationInWindow;
  if (!pending_ && !isTerminal(state_)) {
    if (cancelled) touchesCancelled({touch}, event);
    else touchesEnded({touch}, event);
  }
  // The touch leaves the list only after the hook, so in touchesEnded() a size of 1 means the last
  // finger is lifting. It is looked up again because the hook may have run actions that changed
  // the list.
  touches_.erase(std::find(touches_.begin(), touches_.end(), touch));
  // A state set inside the hook could not reset while the touch was still listed, so the check is
  // repeated here.
  resetIfDone();
}

void GestureRecognizer::touchesCancelled(const Touches&, const Event&) {
  if (state_ == GestureState::Began || state_ == GestureState::Changed) setState(GestureState::Cancelled);
  else if (state_ == GestureState::Possible) setState(GestureState::Failed);
}

void GestureRecognizer::preventedByOther() {
  // A parked recognizer is left alone: its fate depends on its requirements, through
  // requirementFailed() or dependencyRecognized().
  if (state_ == GestureState::Possible && !pending_) setState(GestureState::Failed);
}

bool GestureRecognizer::waitingOnFailures() const {
  for (auto& w : requirements_) {
    auto r = w.lock();
    // Only a requirement that has taken a touch and is still undecided blocks. A double tap stays
    // engaged and Possible between its two taps, so it keeps holding back a single tap during that
    // gap.
    if (r && r->engaged_ && r->state_ == GestureState::Possible) return true;
  }
  return false;
}

void GestureRecognizer::setState(GestureState s) {
  // Actions and delegates may drop the last outside reference, so one is held until the end. This
  // also means the recognizer must be owned by a shared_ptr before its state changes.
  auto keep = shared_from_this();
  // True once per gesture: a tap recognizes by going straight to Ended, a pan by Began, and the
  // pan's later Ended finds announced_ already set.
  const bool recognizing = !announced_ && (s == GestureState::Began || s == GestureState::Ended);
  if (recognizing) {
    if (waitingOnFailures()) {
      // The state stays Possible while parked, and requirementFailed() calls back in with the
      // saved value once nothing blocks any more.
      pending_ = s;
      return;
    }
    pending_.reset();
    // A delegate's refusal becomes a failure, which also releases recognizers waiting on this one.
    if (auto d = delegate(); d && !d->gestureRecognizerShouldBegin(*this)) s = GestureState::Failed;
  }
  // Must be stored before dependents are told, since their waitingOnFailures() reads it.
  state_ = s;
  if (recognizing && s != GestureState::Failed) {
    announced_ = true;
    // The window and the dependents hear of the recognition before the actions run.
    if (auto v = view())
      if (auto w = v->window()) w->gestureRecognized(*this);
    for (auto& d : dependents_)
      if (auto dep = d.lock()) dep->dependencyRecognized();
  }
  if (s == GestureState::Failed) {
    // Iterates over a copy because a released dependent runs its actions at once, and those may
    // add dependents here.
    for (auto& d : std::vector(dependents_))
      if (auto dep = d.lock()) dep->requirementFailed();
  } else if (s != GestureState::Possible) {
    sendActions();
  }
  resetIfDone();
}

void GestureRecognizer::requirementFailed() {
  // With several requirements, each failure calls this, and only the one that clears the last
  // obstacle lets the parked state through.
  if (!pending_ || waitingOnFailures()) return;
  const auto s = *pending_;
  pending_.reset();
  setState(s);
}

void GestureRecognizer::dependencyRecognized() {
  // The required gesture succeeded, so the one waiting for its failure has lost. A recognizer that
  // is not parked is unaffected.
  if (pending_) {
    pending_.reset();
    setState(GestureState::Failed);
  }
}

void GestureRecognizer::sendActions() {
  // The copy lets an action add further actions; these first run at the next state change.
  for (auto& a : std::vector(actions_)) a(*this);
}

void GestureRecognizer::resetIfDone() {
  // Fingers still down keep a finished recognizer in its final state, so the rest of the same
  // touch sequence cannot start a second gesture.
  if (touches_.empty() && !pending_ && isTerminal(state_)) reset();
}

void GestureRecognizer::reset() {
  // Stops tasks of the finished gesture from acting on the next one.
  for (auto id : timers_) sys::MainLoop::shared().cancel(id);
  timers_.clear();
  state_ = GestureState::Possible;
  pending_.reset();
  engaged_ = false;
  announced_ = false;
}

// --- Tap ---

void TapGestureRecognizer::touchesBegan(const Touches& t, const Event&) {
  // Remembers the most fingers down at once, since they seldom land or lift together.
  maxTouches_ = std::max<int>(maxTouches_, int(touches().size()));
  const Point p = t.front()->locationInWindow;
  // A later tap must land within 45 points of where the first one did, or it does not belong to
  // the same multiple tap.
  if (taps_ > 0 && distance(p, start_) > 45) return setState(GestureState::Failed);
  if (taps_ == 0) start_ = p;
}

void TapGestureRecognizer::touchesMoved(const Touches& t, const Event&) {
  if (distance(t.front()->locationInWindow, start_) > kAllowableMovement) setState(GestureState::Failed);
}

void TapGestureRecognizer::touchesEnded(const Touches& t, const Event&) {
  if (touches().size() > 1) return;  // wait for the last finger
  if (maxTouches_ != touchesRequired_) return setState(GestureState::Failed);
  maxTouches_ = 0;
  // For a double tap the first lift makes taps_ 1 and starts the timer; the second makes it 2 and
  // ends the gesture.
  if (++taps_ >= tapsRequired_) return setState(GestureState::Ended);
  const int expected = taps_;
  after(kTapInterval, [this, expected] {
    // Fails only if no tap was completed since and no finger is down. In a triple tap, the timer
    // of tap 1 finds taps_ at 2 and does nothing. This failure is what releases a waiting single
    // tap.
    if (taps_ == expected && state() == GestureState::Possible && touches().empty()) setState(GestureState::Failed);
  });
}

void TapGestureRecognizer::reset() {
  GestureRecognizer::reset();
  taps_ = 0;
  maxTouches_ = 0;
}

// --- Long press ---

void LongPressGestureRecognizer::touchesBegan(const Touches& t, const Event&) {
  start_ = t.front()->locationInWindow;
  after(minimumPressDuration_, [this] {
    // The check covers a press that failed or lifted before the time was up, and a second finger's
    // timer firing after the press has begun.
    if (state() == GestureState::Possible && !touches().empty()) setState(GestureState::Began);
  });
}

void LongPressGestureRecognizer::touchesMoved(const Touches& t, const Event&) {
  if (state() == GestureState::Possible) {
    if (distance(t.front()->locationInWindow, start_) > allowableMovement_) setState(GestureState::Failed);
  } else {
    setState(GestureState::Changed);
  }
}

void LongPressGestureRecognizer::touchesEnded(const Touches&, const Event&) {
  // Lifting before the timer has fired means the press was too short.
  if (state() == GestureState::Began || state() == GestureState::Changed) setState(GestureState::Ended);
  else setState(GestureState::Failed);
}

// --- Swipe ---

void SwipeGestureRecognizer::touchesBegan(const Touches& t, const Event& e) {
  start_ = t.front()->locationInWindow;
  startTime_ = e.timestamp;
}

bool SwipeGestureRecognizer::check(bool final) {
  const Touch& t = *touches().front();
  const double dx = t.locationInWindow.x - start_.x, dy = t.locationInWindow.y - start_.y;
  // Time is tested first, so a movement that is long enough but took over half a second still
  // fails.
  if (t.timestamp - startTime_ > kMaximumDuration) {
    setState(GestureState::Failed);
    return true;
  }
  unsigned moved = 0;
  // The main axis must cover 50 points and more than twice the other. 60 across and 20 down is
  // Right; 60 across and 40 down is no direction yet. The two tests cannot both succeed.
  if (std::abs(dx) >= kMinimumDistance && std::abs(dy) < std::abs(dx) / 2) moved = dx > 0 ? SwipeDirection::Right : SwipeDirection::Left;
  if (std::abs(dy) >= kMinimumDistance && std::abs(dx) < std::abs(dy) / 2) moved = dy > 0 ? SwipeDirection::Down : SwipeDirection::Up;
  // direction_ is a bit set, so Right | Left (3) accepts a swipe either way.
  if (moved & direction_) {
    setState(GestureState::Ended);
    return true;
  }
  // A clear swipe in an unwanted direction fails at once; an unclear one may go on until the
  // finger lifts.
  if (moved || final) {
    setState(GestureState::Failed);
    return true;
  }
  return false;
}

void SwipeGestureRecognizer::touchesMoved(const Touches&, const Event&) { check(false); }
void SwipeGestureRecognizer::touchesEnded(const Touches&, const Event&) { check(true); }

// --- Pan ---

void PanGestureRecognizer::touchesBegan(const Touches& t, const Event& e) {
  // Only the first finger sets the origin; later ones must not make the translation jump. Equal
  // times make the velocity zero until a move arrives.
  if (touches().size() == 1) start_ = last_ = previous_ = t.front()->locationInWindow, lastTime_ = previousTime_ = e.timestamp;
}

void PanGestureRecognizer::touchesMoved(const Touches& t, const Event& e) {
  // The older sample is saved before it is overwritten, as velocityInView() needs the last two.
  previous_ = last_, previousTime_ = lastTime_;
  last_ = t.front()->locationInWindow, lastTime_ = e.timestamp;
  if (state() == GestureState::Possible) {
    // start_ is not moved here, so the first translation reported already includes the 10 points
    // of slack.
    if (distance(last_, start_) > 10) setState(GestureState::Began);
  } else {
    setState(GestureState::Changed);
  }
}

void PanGestureRecognizer::touchesEnded(const Touches&, const Event&) {
  // The lifting finger is still counted, so more than one means others remain and the pan goes on.
  if (!touches().empty() && touches().size() > 1) return;
  if (state() == GestureState::Began || state() == GestureState::Changed) setState(GestureState::Ended);
  else setState(GestureState::Failed);
}

void PanGestureRecognizer::reset() {
  GestureRecognizer::reset();
  start_ = last_ = previous_ = {};
}

Point PanGestureRecognizer::translationInView(const View* view) const {
  auto v = this->view();
  // A null view means the recognizer's own view, or window coordinates if it has none.
  const View* in = view ? view : v.get();
  const Point a = in ? in->convertPointFrom(start_, nullptr) : start_;
  const Point b = in ? in->convertPointFrom(last_, nullptr) : last_;
  return {b.x - a.x, b.y - a.y};
}

void PanGestureRecognizer::setTranslation(Point translation, const View* view) {
  const Point cur = view ? view->convertPointFrom(last_, nullptr) : last_;
  // Moves the origin so that the present point yields the given translation. With the finger at
  // (120, 80), setting zero puts start_ there, and a move to (130, 80) then reads 10 across. A
  // null view here means window coordinates.
  const Point origin{cur.x - translation.x, cur.y - translation.y};
  start_ = view ? view->convertPoint(origin, nullptr) : origin;
}

Point PanGestureRecognizer::velocityInView(const View*) const {
  const double dt = lastTime_ - previousTime_;
  // Also covers two moves with the same timestamp. Otherwise 8 points in 0.016 seconds gives 500
  // points per second.
  if (dt <= 0) return {};
  return {(last_.x - previous_.x) / dt, (last_.y - previous_.y) / dt};
}

void ScreenEdgePanGestureRecognizer::touchesBegan(const Touches& t, const Event& e) {
  // canBegin is asked only for touches within the edge strip.
  if (t.front()->locationInWindow.x > kEdgeWidth || (canBegin && !canBegin())) return setState(GestureState::Failed);
  PanGestureRecognizer::touchesBegan(t, e);
}

// --- Pinch ---

double PinchGestureRecognizer::currentDistance() const {
  if (touches().size() < 2) return 0;
  return distance(touches()[0]->locationInWindow, touches()[1]->locationInWindow);
}

void PinchGestureRecognizer::touchesBegan(const Touches&, const Event&) {
  // The baseline is taken when the second finger lands; a third one leaves it unchanged.
  if (touches().size() == 2) startDistance_ = currentDistance();
}

void PinchGestureRecognizer::touchesMoved(const Touches&, const Event&) {
  // Without a baseline above zero the division below has no meaning.
  if (touches().size() < 2 || startDistance_ <= 0) return;
  // Fingers 100 points apart at the start and 150 now give 1.5.
  scale_ = currentDistance() / startDistance_;
  setState(state() == GestureState::Possible ? GestureState::Began : GestureState::Changed);
}

void PinchGestureRecognizer::touchesEnded(const Touches&, const Event&) {
  // Lifting any finger ends a running pinch. Before it has begun, one finger may lift and another
  // land, which sets a new baseline; only the last lift fails it.
  if (state() == GestureState::Began || state() == GestureState::Changed) setState(GestureState::Ended);
  else if (touches().size() <= 1) setState(GestureState::Failed);
}

void PinchGestureRecognizer::reset() {
  GestureRecognizer::reset();
  scale_ = 1;
  startDistance_ = 0;
}

}  // namespace ui
