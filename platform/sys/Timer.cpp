#include "sys/Timer.h"

#include <cmath>

namespace sys {

Timer::Timer(double interval, bool repeats, Callback callback)
    : interval_(interval), repeats_(repeats), callback_(std::move(callback)) {}

Timer::~Timer() = default;

std::shared_ptr<Timer> Timer::scheduled(double interval, bool repeats, Callback callback) {
  // A repeating timer never fires faster than this, so it cannot starve the loop.
  if (repeats && interval < 0.0001) interval = 0.0001;
  std::shared_ptr<Timer> timer(new Timer(interval, repeats, std::move(callback)));
  timer->schedule(MainLoop::shared().now() + interval);
  return timer;
}

void Timer::schedule(double due) {
  due_ = due;
  auto self = shared_from_this();  // the loop holds the timer while it is scheduled
  pending_ = MainLoop::shared().postDelayed(due - MainLoop::shared().now(), [self] {
    self->pending_ = 0;
    if (!self->valid_) return;
    if (self->repeats_) {
      // Fires missed while the loop was busy are skipped, not delivered in a burst.
      double next = self->due_ + self->interval_;
      const double t = MainLoop::shared().now();
      if (next <= t) next += std::ceil((t - next) / self->interval_ + 1e-9) * self->interval_;
      self->schedule(next);
    } else {
      self->valid_ = false;
    }
    if (self->callback_) {
      auto keep = self->callback_;  // the callback may invalidate and drop the timer
      keep(*self);
    }
  });
}

void Timer::invalidate() {
  auto keep = weak_from_this().lock();  // cancelling drops the loop's reference
  valid_ = false;
  if (pending_) {
    MainLoop::shared().cancel(pending_);
    pending_ = 0;
  }
}

void Timer::fire() {
  if (!valid_) return;
  if (!repeats_) invalidate();
  if (callback_) {
    auto keep = callback_;
    keep(*this);
  }
}

}  // namespace sys
