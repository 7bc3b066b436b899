/*
 * Counts down on a repeating one-second timer and passes each value to the attached delegate. A
 * start sets the count, a tick lowers and reports it, and the tick that finds 0 goes through the
 * reset, which drops the timer and reports 0.
 */
#include "accounts/ZQVTimer.h"

#include "sys/DispatchQueue.h"
#include "sys/Timer.h"

std::shared_ptr<ZQVTimer> ZQVTimer::sharedZQVTimer() {
  static sys::OnceFlag once;
  static std::shared_ptr<ZQVTimer> shared;
  sys::dispatchOnce(once, [] { shared = std::make_shared<ZQVTimer>(); });
  return shared;
}

bool ZQVTimer::isRunning() const { return timerWithGetAccount_ && timerWithGetAccount_->isValid(); }

void ZQVTimer::startTimerWithGetAccount() {
  if (secondWithGetAccount_ != 0) return;
  // The count reaches 0 one tick before the timer stops; a start in that last second replaces the
  // old timer rather than running two at once.
  if (timerWithGetAccount_) timerWithGetAccount_->invalidate();
  secondWithGetAccount_ = kSeconds;
  // This object owns the timer, so a strong pointer in its closure would keep both alive in a
  // cycle.
  std::weak_ptr<ZQVTimer> weak = weak_from_this();
  timerWithGetAccount_ = sys::Timer::scheduled(1.0, true, [weak](sys::Timer&) {
    if (auto timer = weak.lock()) timer->countdownWithGetAccount();
  });
}

void ZQVTimer::countdownWithGetAccount() {
  const int taken = secondWithGetAccount_;
  // From 120, tick 1 reports 120, tick 120 reports 1 and leaves 0, and tick 121 ends it.
  secondWithGetAccount_ = taken - 1;
  if (taken > 0) {
    deleteActionWithResult(taken);
  } else {
    resetTime();
  }
}

void ZQVTimer::resetTime() {
  if (timerWithGetAccount_) {
    timerWithGetAccount_->invalidate();
    timerWithGetAccount_.reset();
  }
  secondWithGetAccount_ = 0;
  deleteActionWithResult(0);
}

void ZQVTimer::deleteActionWithResult(int result) {
  if (auto delegate = delegate_.lock()) delegate->timerCountdownWithGetAccount(result);
}
