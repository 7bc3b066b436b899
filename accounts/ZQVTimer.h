#pragma once
#include <memory>

namespace sys {
class Timer;
}

// The screen that shows the countdown.
class ZQVTimerDelegate {
 public:
  virtual ~ZQVTimerDelegate() = default;
  // Seconds left: 120 down to 1 once a second after a start, then 0 when the countdown ends.
  virtual void timerCountdownWithGetAccount(int seconds) {}
};

// The one countdown that limits how often an SMS code can be asked for: 120 seconds after a code
// was requested, one report a second to whichever screen is attached. Being shared, the time left
// survives leaving and re-entering a screen and is the same on every screen that sends codes.
// Main thread only.
class ZQVTimer : public std::enable_shared_from_this<ZQVTimer> {
 public:
  static constexpr int kSeconds = 120;

  static std::shared_ptr<ZQVTimer> sharedZQVTimer();

  // Starts a countdown of 120 seconds when none runs; a running countdown goes on unchanged.
  void startTimerWithGetAccount();
  // One tick: reports the seconds it takes, or ends the countdown once they are used up.
  void countdownWithGetAccount();
  // Stops the countdown at once and reports 0.
  void resetTime();
  // Reports `result` to the attached screen, when there is one.
  void deleteActionWithResult(int result);

  std::shared_ptr<ZQVTimerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<ZQVTimerDelegate>& delegate) { delegate_ = delegate; }

  int secondWithGetAccount() const { return secondWithGetAccount_; }
  bool isRunning() const;

 private:
  std::weak_ptr<ZQVTimerDelegate> delegate_;
  std::shared_ptr<sys::Timer> timerWithGetAccount_;
  int secondWithGetAccount_ = 0;
};
