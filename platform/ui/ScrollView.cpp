#include "ui/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "sys/MainLoop.h"
#include "ui/Control.h"
#include "ui/GeometryChange.h"
#include "ui/Window.h"

namespace ui {

namespace {

constexpr double kFrame = 1.0 / 60;
// A move shorter than this is a tap, not a drag.
constexpr double kDragSlop = 10;
// Below this speed a release does not decelerate.
constexpr double kMinimumFlingSpeed = 50;
// Paging moves on to the next page past this speed even before half a page was dragged.
constexpr double kPageFlingSpeed = 300;
// A wheel gesture over a paging view turns the page once it has travelled this far.
constexpr double kWheelPageTurn = 10;
// The wheel pulls the content past its edge by its turn, as a finger does, and no further than this.
constexpr double kWheelPullLimit = 120;

double clampTo(double v, double lo, double hi) { return std::max(lo, std::min(v, hi)); }

}  // namespace

ScrollView::ScrollView(const Rect& frame) : View(frame) { setClipsToBounds(true); }

ScrollView::~ScrollView() {
  sys::MainLoop::shared().cancelTarget(this);
  sys::MainLoop::shared().cancelTarget(&settleTarget_);
  sys::MainLoop::shared().cancelTarget(&wheelQuietTimer_);
}

void ScrollView::setContentSize(Size size) {
  if (contentSize_ == size) return;
  willChangeShown(*this);
  const bool shrank = size.width < contentSize_.width || size.height < contentSize_.height;
  contentSize_ = size;
  setNeedsLayout();
  // Content that shrank under the offset (a page laid out shorter) leaves none resting past its end.
  if (shrank) keepInPlace();
}

void ScrollView::boundsSizeChanged(Size oldSize) {
  View::boundsSizeChanged(oldSize);
  const Size size = bounds().size;
  if (size.width > oldSize.width || size.height > oldSize.height) keepInPlace();
}

void ScrollView::setContentOffset(Point offset) {
  Rect b = bounds();
  if (b.origin == offset) return;
  b.origin = offset;
  setBounds(b);
  setNeedsLayout();
  contentOffsetDidChange();
  if (auto d = delegate()) d->scrollViewDidScroll(*this);
}

void ScrollView::setContentOffset(Point offset, bool animated) {
  stopSettling();
  setContentOffset(offset);
  if (!animated) return;
  std::weak_ptr<ScrollView> weak = self<ScrollView>();
  sys::MainLoop::shared().postDelayed(
      kAnimationDuration,
      [weak] {
        if (auto s = weak.lock())
          if (auto d = s->delegate()) d->scrollViewDidEndScrollingAnimation(*s);
      },
      this);
}

void ScrollView::setContentInset(const EdgeInsets& insets) {
  if (contentInset_ == insets) return;
  willChangeShown(*this);
  contentInset_ = insets;
  setNeedsLayout();
  // An inset taken back (a refresh header that stops showing) leaves no content resting past the
  // edge: inside a block animation the content at rest glides to its place with the block.
  if (const RunningBlockTiming* block = runningBlockTiming();
      block && !settling_ && !tracking_ && !dragging_ && !wheelPulling_ && !zooming_ && !heldByFinger_) {
    const Point place = restingPlace(contentOffset());
    if (place != contentOffset()) {
      glideWithBlock(place, *block);
      return;
    }
  }
  keepInPlace();
}

void ScrollView::glideWithBlock(Point target, const RunningBlockTiming& block) {
  blockGlide_ = BlockGlide{contentOffset(), sys::MainLoop::shared().now() + block.delay, block.duration, block.options};
  startSettling(target, kDecelerationRateFast);
}

Point ScrollView::minimumContentOffset() const { return {-contentInset_.left, -contentInset_.top}; }

Point ScrollView::maximumContentOffset() const {
  Point lo = minimumContentOffset();
  Rect b = bounds();
  return {std::max(lo.x, contentSize_.width + contentInset_.right - b.width()),
          std::max(lo.y, contentSize_.height + contentInset_.bottom - b.height())};
}

Point ScrollView::clamped(Point offset) const {
  Point lo = minimumContentOffset();
  Point hi = maximumContentOffset();
  return {clampTo(offset.x, lo.x, hi.x), clampTo(offset.y, lo.y, hi.y)};
}

bool ScrollView::canScrollHorizontally() const {
  return alwaysBounceHorizontal_ || contentSize_.width + contentInset_.left + contentInset_.right > bounds().width();
}

bool ScrollView::canScrollVertically() const {
  return alwaysBounceVertical_ || contentSize_.height + contentInset_.top + contentInset_.bottom > bounds().height();
}

void ScrollView::scrollRectToVisible(const Rect& rect, bool animated) {
  Rect b = bounds();
  Point target = b.origin;
  if (rect.maxX() > b.maxX()) target.x = rect.maxX() - b.width();
  if (rect.minX() < target.x) target.x = rect.minX();
  if (rect.maxY() > b.maxY()) target.y = rect.maxY() - b.height();
  if (rect.minY() < target.y) target.y = rect.minY();
  target = clamped(target);
  if (target == b.origin) return;
  setContentOffset(target, animated);
}

void ScrollView::setDecelerationRate(double rate) { decelerationRate_ = clampTo(rate, 0.5, 0.9999); }

void ScrollView::scrollToTop() {
  if (!scrollsToTop_) return;
  auto d = delegate();
  if (d) {
    auto allowed = d->scrollViewShouldScrollToTop(*this);
    if (allowed && !*allowed) return;
  }
  setContentOffset({contentOffset().x, minimumContentOffset().y}, true);
  if ((d = delegate())) d->scrollViewDidScrollToTop(*this);
}

// --- Dragging ---

void ScrollView::beginTracking() {
  // A pull the wheel held lets go and springs back: the finger stops it there, as any motion, and
  // on a lift without a drag the content goes on to its place.
  endWheelPull();
  ++timesTaken_;
  tracking_ = true;
  if (settling_) catchGlide();
  dragStartOffset_ = contentOffset();
}

void ScrollView::catchGlide() {
  // The finger holds the content where it is. A deceleration it stops has not come to rest: it ends
  // once the content has settled after the lift (settleIntoPlace), or without a word when the finger
  // drags on.
  const bool decelerating = std::exchange(decelerating_, false);
  const bool caught = decelerationCaught_ || decelerating;
  stopSettling();
  decelerationCaught_ = caught;
}

void ScrollView::dragTo(Point translation) {
  if (!scrollEnabled_) return;
  if (!tracking_) beginTracking();
  if (!dragging_) {
    dragging_ = true;
    // A deceleration this finger stopped is over: the drag takes the content on from there.
    decelerationCaught_ = false;
    dragStartOffset_ = contentOffset();
    if (auto d = delegate()) d->scrollViewWillBeginDragging(*this);
  }
  Point target{dragStartOffset_.x - (canScrollHorizontally() ? translation.x : 0),
               dragStartOffset_.y - (canScrollVertically() ? translation.y : 0)};
  if (!bounces_) target = clamped(target);
  setContentOffset(target);
}

void ScrollView::endDrag(Point velocity) {
  tracking_ = false;
  if (!dragging_) return;
  dragging_ = false;
  // Content moves against the finger.
  Point v{canScrollHorizontally() ? -velocity.x : 0, canScrollVertically() ? -velocity.y : 0};
  Point offset = contentOffset();
  Point target;
  Point reaches = offset;  // where a fling would carry the content, edges aside
  double rate = decelerationRate_;
  if (pagingEnabled_) {
    Size page = bounds().size;
    auto pageFor = [](double start, double now, double speed, double size, double lo, double hi) {
      if (size <= 0) return now;
      double startPage = std::round(start / size);
      double p = std::round(now / size);
      if (speed > kPageFlingSpeed) p = std::max(p, startPage + 1);
      if (speed < -kPageFlingSpeed) p = std::min(p, startPage - 1);
      p = clampTo(p, startPage - 1, startPage + 1);
      return clampTo(p * size, lo, hi);
    };
    Point lo = minimumContentOffset(), hi = maximumContentOffset();
    target = {pageFor(dragStartOffset_.x, offset.x, v.x, page.width, lo.x, hi.x),
              pageFor(dragStartOffset_.y, offset.y, v.y, page.height, lo.y, hi.y)};
    rate = kDecelerationRateFast;
  } else {
    // The distance a fling covers when its speed decays by `rate` every millisecond.
    double reach = 1.0 / (1000.0 * (1.0 - decelerationRate_));
    bool fling = std::hypot(v.x, v.y) >= kMinimumFlingSpeed;
    reaches = fling ? Point{offset.x + v.x * reach, offset.y + v.y * reach} : offset;
    target = clamped(reaches);
    // Content pulled past an edge springs back quickly.
    if (!(clamped(offset) == offset)) rate = kDecelerationRateFast;
  }
  if (auto d = delegate()) d->scrollViewWillEndDragging(*this, v, target);
  target = clamped(target);
  const bool decelerate = target != offset;
  if (decelerate) {
    // Under way before the delegate hears of the drag's end: an edge it moves then (a refresh
    // header's loading inset) moves where the content comes to rest, and the content glides there.
    decelerating_ = true;
    // A fling from inside the edges that would carry the content past one stops at that edge as it
    // reaches it, still moving, instead of creeping up to it (unless the delegate chose the target).
    const bool pastAnEdge = clamped(offset) == offset && target == clamped(reaches) && target != reaches;
    startSettling(target, rate, pastAnEdge ? Point{reaches.x - target.x, reaches.y - target.y} : Point{});
  }
  const unsigned run = settleRun_;
  if (auto d = delegate()) d->scrollViewDidEndDragging(*this, decelerate);
  // The delegate may have stopped it (an offset set with animation).
  if (!decelerate || !settling_ || run != settleRun_) return;
  if (auto d = delegate()) d->scrollViewWillBeginDecelerating(*this);
}

void ScrollView::startSettling(Point target, double rate, Point overshoot) {
  // A glide set going again follows the physics, unless a block animation set it going just now.
  if (blockGlide_ && blockGlide_->from != contentOffset()) blockGlide_.reset();
  settleTarget_ = target;
  settleRate_ = rate;
  settleOvershoot_ = overshoot;
  // Content heading from where it is to where it can rest from there (springing back inside its
  // edges, settling on its nearest page) goes on to the place its edges give it when they move.
  settleToRest_ = target == restingPlace(contentOffset());
  if (settling_) return;
  settling_ = true;
  ++settleRun_;
  runLater(kFrame, &ScrollView::settleStep, &settleTarget_);
}

void ScrollView::runLater(double seconds, void (ScrollView::*step)(), const void* target) {
  std::weak_ptr<ScrollView> weak = self<ScrollView>();
  sys::MainLoop::shared().postDelayed(
      seconds,
      [weak, step] {
        if (auto s = weak.lock()) (s.get()->*step)();
      },
      target);
}

void ScrollView::settleStep() {
  if (!settling_) return;
  Point offset = contentOffset();
  if (blockGlide_) {
    // Along the block's curve, from where it began to the target (which edges that moved since move).
    const auto& glide = *blockGlide_;
    const double time = (sys::MainLoop::shared().now() - glide.start) / glide.duration;
    const double progress = time >= 1 ? 1 : blockCurveProgress(glide.options, std::max(0.0, time));
    const Point next = time >= 1 ? settleTarget_
                                 : Point{glide.from.x + (settleTarget_.x - glide.from.x) * progress,
                                         glide.from.y + (settleTarget_.y - glide.from.y) * progress};
    const unsigned run = settleRun_;
    setContentOffset(next);
    if (!settling_ || run != settleRun_) return;
    if (contentOffset() != settleTarget_) {
      runLater(kFrame, &ScrollView::settleStep, &settleTarget_);
      return;
    }
    settling_ = false;
    blockGlide_.reset();
    return;
  }
  double keep = std::pow(settleRate_, kFrame * 1000);
  // A fling heading past an edge follows its own curve and stops at the edge.
  const Point aim{settleTarget_.x + settleOvershoot_.x, settleTarget_.y + settleOvershoot_.y};
  Point next{aim.x - (aim.x - offset.x) * keep, aim.y - (aim.y - offset.y) * keep};
  if (settleOvershoot_.x != 0 && (next.x - settleTarget_.x) * settleOvershoot_.x >= 0) next.x = settleTarget_.x;
  if (settleOvershoot_.y != 0 && (next.y - settleTarget_.y) * settleOvershoot_.y >= 0) next.y = settleTarget_.y;
  bool arrived = std::abs(next.x - settleTarget_.x) < 0.5 && std::abs(next.y - settleTarget_.y) < 0.5;
  if (arrived) {
    next = settleTarget_;
    wheelSpringBack_ = false;
  }
  // Still settling while the delegate hears of the step: an edge it moves (a refresh header's
  // inset) moves the target, not the content.
  const unsigned run = settleRun_;
  setContentOffset(next);
  if (!settling_ || run != settleRun_) return;  // stopped or set going anew meanwhile
  if (!(contentOffset() == settleTarget_)) {
    runLater(kFrame, &ScrollView::settleStep, &settleTarget_);
    return;
  }
  settling_ = false;
  if (decelerating_) {
    decelerating_ = false;
    if (auto d = delegate()) d->scrollViewDidEndDecelerating(*this);
  }
}

bool ScrollView::continuesWheelGesture() {
  const double now = sys::MainLoop::shared().now();
  const bool continues = lastWheelTime_ >= 0 && now - lastWheelTime_ <= kWheelGestureGap;
  lastWheelTime_ = now;
  if (!continues) {
    wheelTravel_ = 0;
    wheelPaged_ = false;
    wheelScrolled_ = false;
  }
  return continues;
}

bool ScrollView::scrollByWheel(Point delta, Point notches) {
  if (!scrollEnabled_ || tracking_ || zooming_) return false;
  continuesWheelGesture();
  if (pagingEnabled_) return pageByWheel(delta);
  if (wheelPulling_) return pullByWheel(delta, notches);
  const Point offset = contentOffset();
  // Content still springing back from past an edge (a pull just let go, a fling's bounce) is caught
  // by a turn that heads further past it and pulled on from where it is, as a finger catches it;
  // clamping it would throw it to the edge, against the turn.
  const bool sideways = std::abs(delta.x) > std::abs(delta.y);
  const double turn = sideways ? delta.x : delta.y;
  const double at = sideways ? offset.x : offset.y;
  if (turn < 0 ? at > (sideways ? maximumContentOffset().x : maximumContentOffset().y)
               : turn > 0 && at < (sideways ? minimumContentOffset().x : minimumContentOffset().y))
    if (pullByWheel(delta, notches)) return true;
  const Point target = clamped({canScrollHorizontally() ? offset.x - delta.x : offset.x,
                                canScrollVertically() ? offset.y - delta.y : offset.y});
  if (target == offset) return false;
  // The wheel takes over from a fling or a bounce-back, as a finger does.
  stopSettling();
  ++timesTaken_;
  wheelScrolled_ = true;
  setContentOffset(target);
  return true;
}

bool ScrollView::pageByWheel(Point delta) {
  const bool sideways = std::abs(delta.x) > std::abs(delta.y);
  if (sideways ? !canScrollHorizontally() : !canScrollVertically()) return false;
  const double turn = sideways ? delta.x : delta.y;  // positive: towards the first page
  if (turn == 0) return false;
  if (wheelPaged_) return true;  // one page per gesture: the rest of it is spent
  const double at = sideways ? contentOffset().x : contentOffset().y;
  const double edge = turn > 0 ? (sideways ? minimumContentOffset().x : minimumContentOffset().y)
                               : (sideways ? maximumContentOffset().x : maximumContentOffset().y);
  if (turn > 0 ? at <= edge : at >= edge) return false;  // no page that way
  wheelTravel_ += turn;
  if (std::abs(wheelTravel_) < kWheelPageTurn) return true;
  wheelPaged_ = true;
  // As a flick of a finger that way: the delegate hears of a drag that settles on the next page. A
  // page still settling stops short, without coming to rest.
  stopSettling();
  const double speed = std::copysign(2 * kPageFlingSpeed, wheelTravel_);
  dragTo({0, 0});
  endDrag(sideways ? Point{speed, 0} : Point{0, speed});
  return true;
}

bool ScrollView::pullByWheel(Point delta, Point notches) {
  if (!scrollEnabled_ || pagingEnabled_ || !bounces_ || tracking_ || zooming_) return false;
  const bool sideways = std::abs(delta.x) > std::abs(delta.y);
  if (sideways ? !canScrollHorizontally() : !canScrollVertically()) return false;
  const double turn = sideways ? delta.x : delta.y;
  if (turn == 0) return false;
  const Point offset = contentOffset();
  const double at = sideways ? offset.x : offset.y;
  const double lo = sideways ? minimumContentOffset().x : minimumContentOffset().y;
  const double hi = sideways ? maximumContentOffset().x : maximumContentOffset().y;
  double next = at - turn;
  if (!wheelPulling_) {
    // Only from the edge the turn heads for, and not by the turn that brought the content there:
    // like a fling, it stops at the edge; the next turn pulls.
    if (turn < 0 ? at < hi : at > lo) return false;
    if (continuesWheelGesture() && wheelScrolled_) return false;
    stopSettling();
    ++timesTaken_;
    wheelPulling_ = true;
    dragging_ = true;
    dragStartOffset_ = offset;
    if (auto d = delegate()) d->scrollViewWillBeginDragging(*this);
  } else if ((at > hi && next <= hi) || (at < lo && next >= lo)) {
    // Turned back inside: the pull ends at the edge, and the rest of the turn scrolls on from it.
    const double edge = at > hi ? hi : lo;
    setContentOffset(sideways ? Point{edge, offset.y} : Point{offset.x, edge});
    endWheelPull();
    const double rest = turn - std::copysign(std::abs(edge - at), turn);
    if (rest != 0) scrollByWheel(sideways ? Point{rest, 0} : Point{0, rest}, notches);
    return true;
  }
  next = clampTo(next, lo - kWheelPullLimit, hi + kWheelPullLimit);
  setContentOffset(sideways ? Point{next, offset.y} : Point{offset.x, next});
  // Lets go once the wheel has been quiet for a moment: longer between a mouse's notches, which a
  // person clicks one by one, unless the pull is as deep as it goes.
  const bool notched = (sideways ? notches.x : notches.y) != 0;
  const bool deepest = next <= lo - kWheelPullLimit || next >= hi + kWheelPullLimit;
  sys::MainLoop::shared().cancelTarget(&wheelQuietTimer_);
  runLater(notched && !deepest ? kWheelNotchGap : kWheelGestureGap, &ScrollView::endWheelPull, &wheelQuietTimer_);
  return true;
}

void ScrollView::endWheelPull() {
  if (!wheelPulling_) return;
  wheelPulling_ = false;
  sys::MainLoop::shared().cancelTarget(&wheelQuietTimer_);
  endDrag({0, 0});
  // Springing back from past the edge: no finger set it going, so it is no glide.
  wheelSpringBack_ = settling_;
}

bool ScrollView::zoomByPinch(Point location, double scale) {
  auto d = delegate();
  if (!d || !d->viewForZoomingInScrollView(*this) || maximumZoomScale_ <= minimumZoomScale_ || !(scale > 0)) return false;
  if (tracking_) return true;
  ++timesTaken_;
  const double before = zoomScale_;
  const Point offset = contentOffset();
  pinch(scale);
  // The content point under the pointer stays under it.
  const double grown = before > 0 ? zoomScale_ / before : 1;
  setContentOffset(clamped({location.x * grown - (location.x - offset.x), location.y * grown - (location.y - offset.y)}));
  return true;
}

void ScrollView::stopSettling() {
  wheelSpringBack_ = false;
  blockGlide_.reset();
  if (settling_) {
    settling_ = false;
    sys::MainLoop::shared().cancelTarget(&settleTarget_);
  }
  // A deceleration stopped short by the wheel or the program ends without a word: the content did
  // not come to rest by itself (a pager would read its page where it stopped), and no delegate runs
  // inside the setter or the wheel turn that stopped it.
  decelerating_ = false;
  decelerationCaught_ = false;
}

Point ScrollView::restingPlace(Point offset) const {
  Point place = clamped(offset);
  if (pagingEnabled_) {
    const Size page = bounds().size;
    const Point lo = minimumContentOffset(), hi = maximumContentOffset();
    if (page.width > 0) place.x = clampTo(std::round(place.x / page.width) * page.width, lo.x, hi.x);
    if (page.height > 0) place.y = clampTo(std::round(place.y / page.height) * page.height, lo.y, hi.y);
  }
  return place;
}

void ScrollView::keepInPlace() {
  // A finger or the wheel holds the content: it settles once they let go.
  if (tracking_ || dragging_ || wheelPulling_ || zooming_ || heldByFinger_) return;
  if (settling_) {
    const Point before = settleTarget_;
    settleTarget_ = settleToRest_ ? restingPlace(contentOffset()) : restingPlace(settleTarget_);
    // An edge a fling stops at has moved: the content eases into the new place.
    if (settleTarget_ != before) settleOvershoot_ = {};
    // Content the edges passed springs back, as from a pull.
    if (clamped(contentOffset()) != contentOffset()) settleRate_ = kDecelerationRateFast;
    return;
  }
  const Point offset = contentOffset(), place = restingPlace(offset);
  if (place != offset) setContentOffset(place);
}

void ScrollView::settleIntoPlace() {
  const Point offset = contentOffset();
  const Point target = restingPlace(offset);
  // A deceleration the finger stopped goes on to this place: its delegate heard it begin already,
  // and hears it end once the content is there (at once when it already is).
  const bool caught = std::exchange(decelerationCaught_, false);
  if (target == offset) {
    if (caught)
      if (auto d = delegate()) d->scrollViewDidEndDecelerating(*this);
    return;
  }
  decelerating_ = true;
  if (!caught)
    if (auto d = delegate()) d->scrollViewWillBeginDecelerating(*this);
  startSettling(target, kDecelerationRateFast);
}

// --- Touches ---

ScrollView* ScrollView::enclosingScrollView(const View& view, bool sideways) {
  for (auto v = view.superview(); v; v = v->superview())
    if (auto* scroll = dynamic_cast<ScrollView*>(v.get());
        scroll && scroll->scrollEnabled_ && (sideways ? scroll->canScrollHorizontally() : scroll->canScrollVertically()))
      return scroll;
  return nullptr;
}

void ScrollView::takeOverDrag(Point start, Point last, double lastTime) {
  beginTracking();
  dragTakenBy_.reset();
  touchStart_ = start;
  lastTouch_ = last;
  lastTouchTime_ = lastTime;
  touchVelocity_ = {};
}

bool ScrollView::touchesShouldCancelInContentView(const View& view) const {
  const auto* control = dynamic_cast<const Control*>(&view);
  return !control || !control->followsDrags();
}

std::shared_ptr<ScrollView> ScrollView::stoppedByTouchOn(const View& view) {
  for (auto v = std::const_pointer_cast<View>(view.self<View>()); v; v = v->superview())
    if (auto scroll = std::dynamic_pointer_cast<ScrollView>(v); scroll && scroll->isGliding()) {
      if (scroll->touchStopsGlide(view)) return scroll;
      // The view keeps the touch, and the content stops for it, within its edges.
      scroll->endWheelPull();
      scroll->stopSettling();
      scroll->setContentOffset(scroll->clamped(scroll->contentOffset()));
      return nullptr;
    }
  return nullptr;
}

std::vector<std::shared_ptr<ScrollView>> ScrollView::heldByTouchOn(const View& view) {
  std::vector<std::shared_ptr<ScrollView>> held;
  bool glideStopped = false;  // the innermost glide is the touch's (stoppedByTouchOn)
  for (auto v = std::const_pointer_cast<View>(view.self<View>()); v; v = v->superview()) {
    auto scroll = std::dynamic_pointer_cast<ScrollView>(v);
    if (!scroll) continue;
    // A finger on anything in the content takes the view, a button or a row's picture as well as
    // the view itself: a scroll the screen planned must not move the content from under it.
    ++scroll->timesTaken_;
    if (scroll->wheelPulling_ || (scroll->settling_ && (scroll->wheelSpringBack_ || scroll->blockGlide_))) {
      // Held before the pull ends: an edge its delegate moves as it hears the pull end (a refresh
      // header's loading inset) waits for the lift instead of moving the content under the finger.
      // So does a block animation's glide: what the finger lands on stays under it.
      scroll->heldByFinger_ = true;
      scroll->endWheelPull();
      // The spring-back stops under the finger and goes on once it lifts (touchLifted): one
      // deceleration, begun once.
      if (scroll->settling_) scroll->catchGlide();
      held.push_back(scroll);
    } else if (scroll->isGliding() && std::exchange(glideStopped, true)) {
      // A glide around the one the finger stops (a pager springing back around a list springing
      // back) stops under the finger too, and settles once it lifts, still the finger's glide.
      scroll->heldByFinger_ = true;
      scroll->heldGlide_ = true;
      scroll->catchGlide();
      held.push_back(scroll);
    }
  }
  return held;
}

bool ScrollView::holdForRecognizer() {
  if (dragging_ || !dragTakenBy_.expired()) return false;
  // Held already as the finger landed (the wheel's pull): it stays what that hold made it.
  if (!std::exchange(heldByFinger_, true)) heldGlide_ = true;
  return true;
}

void ScrollView::touchLifted() {
  heldByFinger_ = false;
  const bool glide = std::exchange(heldGlide_, false);
  if (tracking_ || dragging_ || settling_ || wheelPulling_) return;
  settleIntoPlace();
  // Still the wheel's pull springing back: the finger only held it, and set nothing going.
  if (!glide) wheelSpringBack_ = settling_;
}

std::shared_ptr<ScrollView> ScrollView::takeDragFromControl(const View& control, const Touch& touch) {
  const Point start = touch.startLocationInWindow, at = touch.locationInWindow;
  const bool sideways = std::abs(at.x - start.x) > std::abs(at.y - start.y);
  auto* outer = enclosingScrollView(control, sideways);
  if (!outer || !outer->touchesShouldCancelInContentView(control)) return nullptr;
  auto taker = outer->self<ScrollView>();
  // The drag runs from where the finger went down, so the content moves by the whole travel.
  taker->takeOverDrag(start, touch.previousLocationInWindow, touch.timestamp);
  return taker;
}

void ScrollView::touchesBegan(const Touches& touches, const Event& event) {
  if (touches.empty()) return;
  dragTakenBy_.reset();
  touchStart_ = lastTouch_ = touches.front()->locationInWindow;
  lastTouchTime_ = touches.front()->timestamp;
  touchVelocity_ = {};
  beginTracking();
}

void ScrollView::touchesMoved(const Touches& touches, const Event& event) {
  if (touches.empty()) return;
  // The scroll view around this one follows the rest of a drag it took over. Its own touch
  // handling is the plain scroll view's: the touch never began in it (no row of it is tapped).
  if (auto outer = dragTakenBy_.lock()) return outer->ScrollView::touchesMoved(touches, event);
  const Touch& t = *touches.front();
  Point p = t.locationInWindow;
  Point translation{p.x - touchStart_.x, p.y - touchStart_.y};
  if (!dragging_ && std::hypot(translation.x, translation.y) >= kDragSlop) {
    // A move mostly along an axis the content cannot scroll (it fits, or scrolling is turned off)
    // is not this view's drag: the nearest scroll view around it that can move that way takes it
    // (a list inside a sideways pager). Nor does this view claim the touch from its recognizers.
    bool sideways = std::abs(translation.x) > std::abs(translation.y);
    const bool cannot = !scrollEnabled_ || (sideways ? !canScrollHorizontally() : !canScrollVertically());
    if (cannot || zoomedContentRestsAtEdge(translation, sideways)) {
      if (auto* outer = enclosingScrollView(*this, sideways)) {
        auto taker = outer->self<ScrollView>();
        dragTakenBy_ = taker;
        taker->takeOverDrag(touchStart_, lastTouch_, lastTouchTime_);
        taker->ScrollView::touchesMoved(touches, event);
        return;
      }
      if (cannot) return;
    }
  }
  double dt = t.timestamp - lastTouchTime_;
  if (dt > 0) touchVelocity_ = {(p.x - lastTouch_.x) / dt, (p.y - lastTouch_.y) / dt};
  lastTouch_ = p;
  lastTouchTime_ = t.timestamp;
  if (!dragging_) {
    if (std::hypot(translation.x, translation.y) < kDragSlop) return;
    if (auto window = t.window.lock()) window->scrollViewFollowsTouch(t);
  }
  dragTo(translation);
}

bool ScrollView::endTakenOverDrag(const Touches& touches, const Event& event, bool cancelled) {
  auto outer = dragTakenBy_.lock();
  if (!outer) return false;
  dragTakenBy_.reset();
  tracking_ = false;
  if (cancelled) outer->ScrollView::touchesCancelled(touches, event);
  else outer->ScrollView::touchesEnded(touches, event);
  // The finger that dragged the other view may have caught this one gliding (between pages, past
  // an edge): it settles as after any lift, and a deceleration it stopped is heard to end.
  settleIntoPlace();
  return true;
}

void ScrollView::touchesEnded(const Touches& touches, const Event& event) {
  if (endTakenOverDrag(touches, event, false)) return;
  if (dragging_) {
    endDrag(touchVelocity_);
  } else {
    tracking_ = false;
    // Content the finger held for what lies in it springs back as the wheel's pull once the
    // window says the finger lifted (touchLifted).
    if (!heldByFinger_) settleIntoPlace();
  }
}

void ScrollView::touchesCancelled(const Touches& touches, const Event& event) {
  if (endTakenOverDrag(touches, event, true)) return;
  if (dragging_) {
    endDrag({});
  } else {
    tracking_ = false;
    // Content the finger held for what lies in it springs back as the wheel's pull once the
    // window says the finger lifted (touchLifted).
    if (!heldByFinger_) settleIntoPlace();
  }
}

// --- Zoom ---

void ScrollView::setZoomScale(double scale) { setZoomScale(scale, false); }

void ScrollView::setZoomScale(double scale, bool animated) {
  auto d = delegate();
  ViewPtr view = d ? d->viewForZoomingInScrollView(*this) : nullptr;
  scale = clampTo(scale, std::min(minimumZoomScale_, maximumZoomScale_), maximumZoomScale_);
  if (!view) {
    return;
  }
  const Size base = view->bounds().size;
  const Size zoomed{base.width * scale, base.height * scale};
  if (scale != zoomScale_ || !(view->transform() == AffineTransform::scale(scale, scale))) {
    zoomScale_ = scale;
    view->setTransform(AffineTransform::scale(scale, scale));
    view->setCenter({zoomed.width / 2, zoomed.height / 2});
    setContentSize(zoomed);
    keepZoomedContentInView();
    if (d) d->scrollViewDidZoom(*this);
  } else if (!(contentSize_ == zoomed)) {
    // The content is the zoomed view at its scale, whatever size was set since: a zoom set again,
    // even to the scale it had, lays it out so (a page re-fitted to its picture pans no further).
    setContentSize(zoomed);
    keepZoomedContentInView();
  }
  if (animated) finishZoom(view, true);
}

void ScrollView::keepZoomedContentInView() {
  // Content that shrank under the offset (zoomed out after a pan) comes back inside its edges; a
  // finger that holds it keeps it where it is until it lets go, and a pinch places it by the
  // pointer once it has zoomed.
  if (tracking_ || dragging_ || zooming_) return;
  if (settling_) {
    settleTarget_ = clamped(settleTarget_);
    settleOvershoot_ = {};
  }
  setContentOffset(clamped(contentOffset()));
}

bool ScrollView::zoomedContentRestsAtEdge(Point translation, bool sideways) {
  auto d = delegate();
  if (!d || !d->viewForZoomingInScrollView(*this)) return false;
  const double move = sideways ? translation.x : translation.y;  // the finger's way; the content follows it
  const double at = sideways ? contentOffset().x : contentOffset().y;
  if (move < 0) return at >= (sideways ? maximumContentOffset().x : maximumContentOffset().y);
  if (move > 0) return at <= (sideways ? minimumContentOffset().x : minimumContentOffset().y);
  return false;
}

void ScrollView::zoomToRect(const Rect& rect, bool animated) {
  if (rect.width() <= 0 || rect.height() <= 0) return;
  Rect b = bounds();
  double scale = std::min(b.width() / rect.width(), b.height() / rect.height());
  setZoomScale(scale, false);
  Point offset{rect.midX() * zoomScale_ - b.width() / 2, rect.midY() * zoomScale_ - b.height() / 2};
  setContentOffset(clamped(offset));
  auto d = delegate();
  if (animated && d) finishZoom(d->viewForZoomingInScrollView(*this), true);
}

void ScrollView::pinch(double scale) {
  auto d = delegate();
  ViewPtr view = d ? d->viewForZoomingInScrollView(*this) : nullptr;
  if (!view) return;
  if (!zooming_) {
    zooming_ = true;
    pinchStartScale_ = zoomScale_;
    d->scrollViewWillBeginZooming(*this, view);
  }
  setZoomScale(pinchStartScale_ * scale, false);
  zooming_ = false;
  finishZoom(view, false);
}

void ScrollView::finishZoom(const ViewPtr& view, bool animated) {
  auto report = [weak = std::weak_ptr<ScrollView>(self<ScrollView>()), view] {
    if (auto s = weak.lock())
      if (auto d = s->delegate()) d->scrollViewDidEndZooming(*s, view, s->zoomScale());
  };
  if (animated) {
    sys::MainLoop::shared().postDelayed(kAnimationDuration, report, this);
  } else {
    report();
  }
}

}  // namespace ui
