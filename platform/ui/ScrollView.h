#pragma once
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "ui/View.h"
#include "ui/WheelTarget.h"

namespace ui {

class ScrollView;
struct RunningBlockTiming;

// What a scroll view tells the object that follows it. Every operation is optional.
class ScrollViewDelegate {
 public:
  virtual ~ScrollViewDelegate() = default;
  virtual void scrollViewDidScroll(ScrollView& scrollView) {}
  virtual void scrollViewWillBeginDragging(ScrollView& scrollView) {}
  // `targetContentOffset` is where deceleration will stop; the delegate may move it.
  virtual void scrollViewWillEndDragging(ScrollView& scrollView, Point velocity, Point& targetContentOffset) {}
  // With `willDecelerate` the content is already on its way (isDecelerating()): an edge the delegate
  // moves here (a refresh header's loading inset) moves where it comes to rest, not the content.
  virtual void scrollViewDidEndDragging(ScrollView& scrollView, bool willDecelerate) {}
  virtual void scrollViewWillBeginDecelerating(ScrollView& scrollView) {}
  // The content has come to rest by itself after a drag (a pager reads its page here), or has
  // settled in place once the finger that stopped its deceleration lifted (at once when it already
  // rests in place). A deceleration the wheel or the program stops, or a finger drags on from, ends
  // without it; it never runs inside a setter such as setContentOffset.
  virtual void scrollViewDidEndDecelerating(ScrollView& scrollView) {}
  virtual void scrollViewDidEndScrollingAnimation(ScrollView& scrollView) {}
  virtual ViewPtr viewForZoomingInScrollView(ScrollView& scrollView) { return nullptr; }
  virtual void scrollViewWillBeginZooming(ScrollView& scrollView, const ViewPtr& view) {}
  virtual void scrollViewDidZoom(ScrollView& scrollView) {}
  virtual void scrollViewDidEndZooming(ScrollView& scrollView, const ViewPtr& view, double scale) {}
  virtual std::optional<bool> scrollViewShouldScrollToTop(ScrollView& scrollView) { return std::nullopt; }
  virtual void scrollViewDidScrollToTop(ScrollView& scrollView) {}
};

// A view whose content is larger than itself and moves under the finger. The content offset is
// the bounds' origin. Deceleration, paging and bounce-back run frame by frame on the main loop's
// clock; animated offset and zoom changes apply at once and report their end after 0.3 s.
//
// A drag follows the finger exactly, also past an edge when the view bounces; on release the
// content decelerates, settles on a page, or springs back inside its edges. A deceleration that
// would carry it past an edge stops at that edge as it gets there.
//
// A finger's drag along an axis this view cannot scroll (its content fits, or its scrolling is
// off) goes to the nearest scroll view around it that can (a list inside a sideways pager: a
// sideways drag turns the page), and so does a drag past the edge zoomed content rests at (a
// zoomed-in picture pans to its side, and the next drag that way turns the page). So does a drag
// that begins on a control in the content (a row's button, a form's text field): the control is
// let go (TouchCancel) unless it follows drags itself. A finger that lands while the content
// glides only stops it: nothing under it is tapped.
class ScrollView : public View, public PinchTarget {
 public:
  static constexpr double kDecelerationRateNormal = 0.998;
  static constexpr double kDecelerationRateFast = 0.99;
  // How long an animated offset or zoom change takes to report its end.
  static constexpr double kAnimationDuration = 0.3;

  explicit ScrollView(const Rect& frame = {});
  ~ScrollView() override;

  std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<ScrollViewDelegate>& delegate) { delegate_ = delegate; }

  // --- Content ---
  Size contentSize() const { return contentSize_; }
  void setContentSize(Size size);
  Point contentOffset() const { return bounds().origin; }
  void setContentOffset(Point offset);
  void setContentOffset(Point offset, bool animated);
  const EdgeInsets& contentInset() const { return contentInset_; }
  // The offset is kept; a top inset change does not move the content (as the platform does).
  void setContentInset(const EdgeInsets& insets);
  const EdgeInsets& scrollIndicatorInsets() const { return indicatorInsets_; }
  void setScrollIndicatorInsets(const EdgeInsets& insets) { indicatorInsets_ = insets; }
  // Scrolls the least distance that shows `rect` (content coordinates).
  void scrollRectToVisible(const Rect& rect, bool animated);
  // The smallest and largest offsets the content can rest at.
  Point minimumContentOffset() const;
  Point maximumContentOffset() const;
  // Where content at `offset` comes to rest: inside its edges and, when paging, on a page.
  Point restingPlace(Point offset) const;

  // --- Behaviour ---
  bool isScrollEnabled() const { return scrollEnabled_; }
  void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
  bool isPagingEnabled() const { return pagingEnabled_; }
  void setPagingEnabled(bool enabled) { pagingEnabled_ = enabled; }
  bool bounces() const { return bounces_; }
  void setBounces(bool bounces) { bounces_ = bounces; }
  bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
  void setAlwaysBounceVertical(bool on) { alwaysBounceVertical_ = on; }
  bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
  void setAlwaysBounceHorizontal(bool on) { alwaysBounceHorizontal_ = on; }
  bool showsVerticalScrollIndicator() const { return showsVertical_; }
  void setShowsVerticalScrollIndicator(bool shows) { showsVertical_ = shows; }
  bool showsHorizontalScrollIndicator() const { return showsHorizontal_; }
  void setShowsHorizontalScrollIndicator(bool shows) { showsHorizontal_ = shows; }
  double decelerationRate() const { return decelerationRate_; }
  void setDecelerationRate(double rate);
  bool scrollsToTop() const { return scrollsToTop_; }
  void setScrollsToTop(bool on) { scrollsToTop_ = on; }
  // The status-bar tap: scrolls to the top, animated, when allowed.
  void scrollToTop();

  // How many times a person has taken this view: a finger went down on its content or dragged it,
  // the wheel or a pinch moved it. What the program does (an offset set, edges that move, content
  // that grows) leaves the count alone: a screen that plans a scroll of its own compares it to tell
  // whether the person moved the view meanwhile.
  std::uint64_t timesTaken() const { return timesTaken_; }
  bool isTracking() const { return tracking_; }
  // Whether a finger still on the content holds it although the touch is no longer this view's
  // (a recognizer took it, see holdForRecognizer; it stopped a glide around another, see
  // heldByTouchOn), until it lifts.
  bool isHeldByFinger() const { return heldByFinger_; }
  // Whether a finger rests on the content: on the view itself or anything in it (a row, a row's
  // button, a link), whichever view has its touch. The window counts the fingers as they go down in
  // the content (`down`) and lift or are cancelled.
  bool hasFingerOnContent() const { return fingersOnContent_ > 0; }
  void fingerOnContent(bool down) { fingersOnContent_ = down ? fingersOnContent_ + 1 : std::max(0, fingersOnContent_ - 1); }
  bool isDragging() const { return dragging_; }
  bool isDecelerating() const { return decelerating_; }
  // Whether a scroll view around this one follows the current touch's drag instead.
  bool isDragTakenOver() const { return !dragTakenBy_.expired(); }
  // Whether the content moves by itself, as a finger could stop it: it decelerates after a flick,
  // springs back inside its edges or settles on a page. Content the wheel pulled past an edge is
  // no glide, neither while the wheel holds it there nor as it springs back once the wheel lets
  // go: no finger set it going (see heldByTouchOn). Nor is the glide a block animation sets going
  // (an inset taken back): the screen moves it, and a finger on a row taps the row.
  bool isGliding() const { return settling_ && !wheelSpringBack_ && !blockGlide_; }
  // A finger goes down on `view` (the view hit): the innermost scroll view around it (or `view`
  // itself) whose content glides, if it takes such a touch. That touch only stops the glide: the
  // caller gives the whole touch to that scroll view (as a plain scroll view's, beginning with
  // touchesBegan), so nothing in its content (a row, an item, a button, a link) is tapped; a drag
  // goes on from where the content stopped. Null when none glides, or when the view keeps its
  // touches (touchStopsGlide): the content then stops at once, and the touch is the view's.
  static std::shared_ptr<ScrollView> stoppedByTouchOn(const View& view);
  // A finger goes down on `view`: each scroll view around it that the wheel holds past an edge lets
  // the wheel go (its delegate hears the pull end, as of a drag), and each springing back from the
  // wheel's pull stops; the finger holds the content where it is instead, so whatever lies under the finger stays there and takes the touch (a row,
  // a row's button, a link). Each springs back once the finger lifts (touchLifted), whichever view
  // had the touch. So does each glide around the innermost one (which is the touch's, see
  // stoppedByTouchOn): a pager springing back around a list that glides stops with it, and
  // settles on its page once the finger lifts. The scroll views the finger holds.
  static std::vector<std::shared_ptr<ScrollView>> heldByTouchOn(const View& view);
  // The finger that held this view (heldByTouchOn) lifted: content it left out of place springs
  // back (or settles on its page), still the wheel's pull's spring-back and no glide when the wheel
  // set it going. Content the touch dragged on is the drag's to settle.
  void touchLifted();
  // A recognizer has taken the touch of a finger still on this view's content (a long press
  // opening a menu): the finger still rests there, so content out of place (stopped in its glide,
  // past an edge) stays under it instead of settling as at a lift, and settles once it lifts
  // (touchLifted). False, and nothing held, while the finger drags this view: the drag ends as
  // any cancelled drag.
  bool holdForRecognizer();
  // Whether a finger going down on `view` in this view only stops its glide; a view that stays
  // put over the moving content (a list's section index) keeps its touches.
  virtual bool touchStopsGlide(const View& view) const { return true; }
  // Whether this view takes a drag that began on `view` in its content, once the finger moves
  // this view's way: true unless `view` is a control that follows drags itself.
  virtual bool touchesShouldCancelInContentView(const View& view) const;
  // A touch that began on `control` has just moved past the tap slop: the nearest scroll view
  // around the control that can move along the drag takes it over, if it will, and is returned;
  // the caller cancels the control's touch and passes the rest of the touch to it (as a plain
  // scroll view's: the touch never began in it, so no row of it is tapped). Null: the control
  // keeps the drag.
  static std::shared_ptr<ScrollView> takeDragFromControl(const View& control, const Touch& touch);

  // --- Zoom ---
  double zoomScale() const { return zoomScale_; }
  void setZoomScale(double scale);
  void setZoomScale(double scale, bool animated);
  double minimumZoomScale() const { return minimumZoomScale_; }
  void setMinimumZoomScale(double scale) { minimumZoomScale_ = scale; }
  double maximumZoomScale() const { return maximumZoomScale_; }
  void setMaximumZoomScale(double scale) { maximumZoomScale_ = scale; }
  bool bouncesZoom() const { return bouncesZoom_; }
  void setBouncesZoom(bool on) { bouncesZoom_ = on; }
  bool isZooming() const { return zooming_; }
  // `rect` in the zooming view's own coordinates.
  void zoomToRect(const Rect& rect, bool animated);

  // --- Gestures (the window's touches and the test harness drive these) ---
  // A finger goes down on the content: holds any gliding content where it is.
  void beginTracking();
  // The finger has moved `translation` since the drag began (screen direction, not offset).
  void dragTo(Point translation);
  // The finger lifts with `velocity` in points per second (screen direction).
  void endDrag(Point velocity);
  // A pinch by `scale` relative to the zoom when it began, around the zooming view's centre.
  void pinch(double scale);
  // A mouse wheel or a touchpad turned by `delta` points (positive y: towards the top of the
  // content, as the desktop reports it): the content moves by it along the axes it scrolls on,
  // within its edges, and the delegate hears of the scroll. A paging view turns one page per
  // gesture instead (wheel events closer together than kWheelGestureGap are one gesture), as a
  // flick of a finger would. False when it did not move: not scrollable that way, already at that
  // edge, or held by a finger. A turn that heads further past an edge the content is still springing
  // back from catches it there and pulls on (see pullByWheel). `notches`: a mouse wheel's clicks
  // behind the points, none for a touchpad (see pullByWheel).
  bool scrollByWheel(Point delta, Point notches = {});
  // The wheel turned on at an edge the content cannot move past (in a gesture of its own, not the
  // one that scrolled it there): a bouncing view is pulled past it, as by a finger (the delegate
  // hears of a drag, so a pull-to-refresh header or a load-more footer sees it), and lets go once
  // the wheel has been quiet for kWheelGestureGap. A mouse wheel's notches come further apart than
  // a touchpad's points: a pull by notches waits kWheelNotchGap for the next, so a turn that keeps
  // heading past the edge notch by notch is one pull, unless it is pulled as far as it goes (a
  // person who clicks one a second, a few tenths late, still pulls once). A turn back inside ends
  // the pull at the edge. False when it does not bounce that way.
  bool pullByWheel(Point delta, Point notches = {});
  static constexpr double kWheelGestureGap = 0.25;
  static constexpr double kWheelNotchGap = 1.5;
  // A pinch (or Ctrl with the wheel) at `location` (content coordinates): zooms by `scale`, keeping
  // that point under the pointer. False when the view has nothing to zoom.
  bool zoomByPinch(Point location, double scale) override;

  void touchesBegan(const Touches& touches, const Event& event) override;
  void touchesMoved(const Touches& touches, const Event& event) override;
  void touchesEnded(const Touches& touches, const Event& event) override;
  void touchesCancelled(const Touches& touches, const Event& event) override;

  const char* className() const override { return "ScrollView"; }

 protected:
  // Runs after every offset change, before the delegate hears of it.
  virtual void contentOffsetDidChange() {}
  // A view grown taller or wider (a list the keyboard going down gives back its height) leaves no
  // content resting past its new end.
  void boundsSizeChanged(Size oldSize) override;
  // Its edges changed (content shrank, an inset was taken back, the view grew; setContentSize,
  // setContentInset and boundsSizeChanged run it): content at rest moves at once to where it can rest, content settling goes there
  // instead; content a finger or the wheel holds settles once they let go.
  void keepInPlace();
  bool canScrollHorizontally() const;
  bool canScrollVertically() const;

 private:
  Point clamped(Point offset) const;
  // `overshoot`: how far past `target` a fling's curve heads; it stops at `target`, an edge.
  void startSettling(Point target, double rate, Point overshoot = {});
  // Settles at `target` along a block animation's curve and over its time (an inset taken back
  // inside a block).
  void glideWithBlock(Point target, const RunningBlockTiming& block);
  // Runs `step` on this view after `seconds`, unless the view is gone or `target` is cancelled.
  void runLater(double seconds, void (ScrollView::*step)(), const void* target);
  void settleStep();
  // Stops the content where it is; a deceleration under way ends without a word (the wheel's or the
  // program's stop).
  void stopSettling();
  // A finger stops the gliding content: a deceleration under way ends once the content settles
  // after the lift (settleIntoPlace).
  void catchGlide();
  // A finger lifted without dragging this view (it stopped the content, rested on it, or dragged
  // the view around it instead): content out of place (past an edge, between pages) springs back
  // or settles on its page.
  void settleIntoPlace();
  void finishZoom(const ViewPtr& view, bool animated);
  // After a zoom changed the content's size: the offset within the content's edges.
  void keepZoomedContentInView();
  // Whether this view's content zooms and rests at the edge a drag by `translation` heads past: a
  // zoomed-in picture panned to its side leaves the next drag that way to the scroll view around it
  // (a pager turns the page) instead of bouncing.
  bool zoomedContentRestsAtEdge(Point translation, bool sideways);
  // The nearest scroll view around `view` that can move along that axis; null when none can.
  static ScrollView* enclosingScrollView(const View& view, bool sideways);
  // This view takes over a drag a scroll view inside it could not follow.
  void takeOverDrag(Point start, Point last, double lastTime);
  // Hands the end of a drag this view gave to the scroll view around it over to that view; false
  // when it gave none.
  bool endTakenOverDrag(const Touches& touches, const Event& event, bool cancelled);
  // Counts wheel events into gestures; true when this one continues the last.
  bool continuesWheelGesture();
  bool pageByWheel(Point delta);
  void endWheelPull();

  std::weak_ptr<ScrollViewDelegate> delegate_;
  Size contentSize_;
  EdgeInsets contentInset_;
  EdgeInsets indicatorInsets_;
  bool scrollEnabled_ = true;
  bool pagingEnabled_ = false;
  bool bounces_ = true;
  bool alwaysBounceVertical_ = false;
  bool alwaysBounceHorizontal_ = false;
  bool showsVertical_ = true;
  bool showsHorizontal_ = true;
  bool scrollsToTop_ = true;
  double decelerationRate_ = kDecelerationRateNormal;
  std::uint64_t timesTaken_ = 0;
  bool tracking_ = false;
  bool dragging_ = false;
  bool decelerating_ = false;
  bool decelerationCaught_ = false;  // a finger stopped a deceleration, which has not ended yet
  Point dragStartOffset_;
  Point touchStart_;
  Point lastTouch_;
  double lastTouchTime_ = 0;
  Point touchVelocity_;
  // The scroll view around this one that took over the current touch's drag.
  std::weak_ptr<ScrollView> dragTakenBy_;
  // Wheel gestures
  double lastWheelTime_ = -1;
  double wheelTravel_ = 0;
  bool wheelPaged_ = false;
  bool wheelScrolled_ = false;  // the current gesture moved the content within its edges
  bool wheelPulling_ = false;
  bool wheelSpringBack_ = false;  // the settling under way springs back from the wheel's pull
  bool heldByFinger_ = false;  // a finger on what lies in the content holds it (heldByTouchOn)
  int fingersOnContent_ = 0;
  bool heldGlide_ = false;     // what it holds is a glide a finger set going, not the wheel's pull
  int wheelQuietTimer_ = 0;  // its address names the pull's quiet-time task on the main loop
  // Deceleration, paging and bounce-back
  Point settleTarget_;
  double settleRate_ = kDecelerationRateNormal;
  bool settling_ = false;
  Point settleOvershoot_;      // a fling past an edge: where its curve heads beyond the edge it stops at
  bool settleToRest_ = false;  // heading to where the content can rest from where it is (see startSettling)
  unsigned settleRun_ = 0;  // counts settlings set going, so a step knows its own
  // The settling under way follows a block animation's curve (glideWithBlock), not the physics.
  struct BlockGlide {
    Point from;
    double start = 0;
    double duration = 0;
    unsigned options = 0;
  };
  std::optional<BlockGlide> blockGlide_;
  // Zoom
  double zoomScale_ = 1;
  double minimumZoomScale_ = 1;
  double maximumZoomScale_ = 1;
  bool bouncesZoom_ = true;
  bool zooming_ = false;
  double pinchStartScale_ = 1;
};

using ScrollViewPtr = std::shared_ptr<ScrollView>;

}  // namespace ui
