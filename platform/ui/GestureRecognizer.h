#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "sys/MainLoop.h"
#include "ui/Geometry.h"
#include "ui/Touch.h"

namespace ui {

class View;
class GestureRecognizer;

enum class GestureState { Possible, Began, Changed, Ended, Cancelled, Failed };

// Answers of a recognizer's delegate; every operation has the platform's default.
class GestureRecognizerDelegate {
 public:
  virtual ~GestureRecognizerDelegate() = default;
  virtual bool gestureRecognizerShouldBegin(GestureRecognizer&) { return true; }
  virtual bool gestureRecognizerShouldReceiveTouch(GestureRecognizer&, const Touch&) { return true; }
  virtual bool gestureRecognizerShouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer&) { return false; }
};

// Watches the touches that begin in its view (or the view's subviews) and calls its actions when
// it recognizes its gesture. Touches reach recognizers before the view they began in; a recognizer
// that recognizes cancels those touches in the view (cancelsTouchesInView).
class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
 public:
  using Action = std::function<void(GestureRecognizer&)>;

  explicit GestureRecognizer(Action action = nullptr);
  virtual ~GestureRecognizer();

  void addAction(Action action);
  template <class T>
  void addTarget(const std::shared_ptr<T>& target, void (T::*action)(GestureRecognizer&)) {
    std::weak_ptr<T> weak = target;
    addAction([weak, action](GestureRecognizer& r) {
      if (auto t = weak.lock()) ((*t).*action)(r);
    });
  }
  template <class T>
  void addTarget(const std::shared_ptr<T>& target, void (T::*action)()) {
    std::weak_ptr<T> weak = target;
    addAction([weak, action](GestureRecognizer&) {
      if (auto t = weak.lock()) ((*t).*action)();
    });
  }

  GestureState state() const { return state_; }
  std::shared_ptr<View> view() const { return view_.lock(); }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
  void setCancelsTouchesInView(bool on) { cancelsTouchesInView_ = on; }
  void setDelegate(std::weak_ptr<GestureRecognizerDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<GestureRecognizerDelegate> delegate() const { return delegate_.lock(); }
  // This recognizer recognizes only once `other` has failed (a single tap waiting for a double tap).
  void requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other);

  // Where the touches are (their centroid), in `view`'s coordinates.
  Point locationInView(const View* view) const;
  std::size_t numberOfTouches() const { return touches_.size(); }

  // Called by the window as touches come and go.
  void deliverBegan(const TouchPtr& touch, const Event& event);
  void deliverMoved(const TouchPtr& touch, const Event& event);
  void deliverEnded(const TouchPtr& touch, const Event& event, bool cancelled);
  bool isEngaged() const { return engaged_; }
  // Another recognizer on the same touches recognized first.
  void preventedByOther();

  void setView(const std::shared_ptr<View>& view) { view_ = view; }

 protected:
  virtual void touchesBegan(const Touches& touches, const Event& event) {}
  virtual void touchesMoved(const Touches& touches, const Event& event) {}
  virtual void touchesEnded(const Touches& touches, const Event& event) {}
  virtual void touchesCancelled(const Touches& touches, const Event& event);
  // Back to Possible, ready for the next gesture; subclasses clear their own state too.
  virtual void reset();
  void setState(GestureState state);
  const Touches& touches() const { return touches_; }
  // Runs `task` after `seconds` on the main loop's clock unless reset() comes first.
  void after(double seconds, std::function<void()> task);

 private:
  bool waitingOnFailures() const;
  void requirementFailed();
  void dependencyRecognized();
  void sendActions();
  void resetIfDone();

  GestureState state_ = GestureState::Possible;
  std::optional<GestureState> pending_;
  std::weak_ptr<View> view_;
  std::vector<Action> actions_;
  bool enabled_ = true;
  bool cancelsTouchesInView_ = true;
  bool engaged_ = false;
  bool announced_ = false;
  std::weak_ptr<GestureRecognizerDelegate> delegate_;
  std::vector<std::weak_ptr<GestureRecognizer>> requirements_;
  std::vector<std::weak_ptr<GestureRecognizer>> dependents_;
  Touches touches_;
  Point lastPoint_;
  std::vector<sys::TaskId> timers_;
  Point lastLocation_(const View* view) const;
};

class TapGestureRecognizer : public GestureRecognizer {
 public:
  using GestureRecognizer::GestureRecognizer;
  int numberOfTapsRequired() const { return tapsRequired_; }
  void setNumberOfTapsRequired(int n) { tapsRequired_ = n < 1 ? 1 : n; }
  int numberOfTouchesRequired() const { return touchesRequired_; }
  void setNumberOfTouchesRequired(int n) { touchesRequired_ = n < 1 ? 1 : n; }
  // Most time between the taps of a multiple tap, and how far a finger may wander.
  static constexpr double kTapInterval = 0.35;
  static constexpr double kAllowableMovement = 10;

 protected:
  void touchesBegan(const Touches&, const Event&) override;
  void touchesMoved(const Touches&, const Event&) override;
  void touchesEnded(const Touches&, const Event&) override;
  void reset() override;

 private:
  int tapsRequired_ = 1;
  int touchesRequired_ = 1;
  int taps_ = 0;
  int maxTouches_ = 0;
  Point start_;
};

class LongPressGestureRecognizer : public GestureRecognizer {
 public:
  using GestureRecognizer::GestureRecognizer;
  double minimumPressDuration() const { return minimumPressDuration_; }
  void setMinimumPressDuration(double seconds) { minimumPressDuration_ = seconds; }
  double allowableMovement() const { return allowableMovement_; }
  void setAllowableMovement(double points) { allowableMovement_ = points; }

 protected:
  void touchesBegan(const Touches&, const Event&) override;
  void touchesMoved(const Touches&, const Event&) override;
  void touchesEnded(const Touches&, const Event&) override;

 private:
  double minimumPressDuration_ = 0.5;
  double allowableMovement_ = 10;
  Point start_;
};

namespace SwipeDirection {
enum : unsigned { Right = 1, Left = 2, Up = 4, Down = 8 };
}

class SwipeGestureRecognizer : public GestureRecognizer {
 public:
  using GestureRecognizer::GestureRecognizer;
  unsigned direction() const { return direction_; }
  void setDirection(unsigned direction) { direction_ = direction; }
  static constexpr double kMinimumDistance = 50;
  static constexpr double kMaximumDuration = 0.5;

 protected:
  void touchesBegan(const Touches&, const Event&) override;
  void touchesMoved(const Touches&, const Event&) override;
  void touchesEnded(const Touches&, const Event&) override;

 private:
  bool check(bool final);
  unsigned direction_ = SwipeDirection::Right;
  Point start_;
  double startTime_ = 0;
};

class PanGestureRecognizer : public GestureRecognizer {
 public:
  using GestureRecognizer::GestureRecognizer;
  Point translationInView(const View* view) const;
  void setTranslation(Point translation, const View* view);
  // Points per second, from the last two moves.
  Point velocityInView(const View* view) const;

 protected:
  void touchesBegan(const Touches&, const Event&) override;
  void touchesMoved(const Touches&, const Event&) override;
  void touchesEnded(const Touches&, const Event&) override;
  void reset() override;

 private:
  Point start_;
  Point last_;
  Point previous_;
  double lastTime_ = 0;
  double previousTime_ = 0;
};

// A pan that must start within a few points of the window's left edge (the back swipe).
class ScreenEdgePanGestureRecognizer : public PanGestureRecognizer {
 public:
  using PanGestureRecognizer::PanGestureRecognizer;
  static constexpr double kEdgeWidth = 20;
  // Asked when a touch comes down; false makes the recognizer fail at once.
  std::function<bool()> canBegin;

 protected:
  void touchesBegan(const Touches&, const Event&) override;
};

class PinchGestureRecognizer : public GestureRecognizer {
 public:
  using GestureRecognizer::GestureRecognizer;
  double scale() const { return scale_; }
  void setScale(double scale) { scale_ = scale, startDistance_ = currentDistance(); }

 protected:
  void touchesBegan(const Touches&, const Event&) override;
  void touchesMoved(const Touches&, const Event&) override;
  void touchesEnded(const Touches&, const Event&) override;
  void reset() override;

 private:
  double currentDistance() const;
  double startDistance_ = 0;
  double scale_ = 1;
};

}  // namespace ui
