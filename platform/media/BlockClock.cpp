/*
 * Runs a repeating tick as a chain of one-shot main loop tasks, each scheduling the next. The
 * state sits in a shared_ptr that tasks hold weakly, so a task outliving its clock does nothing.
 */
#include "media/BlockClock.h"

#include <algorithm>

#include "sys/MainLoop.h"

namespace media {

struct BlockClock::State {
  double interval = 0.02;
  std::function<void()> tick;
  double startTime = 0;
  long ticks = 0;
  bool running = false;
  sys::TaskId pending = 0;

  static void schedule(const std::shared_ptr<State>& s) {
    auto& loop = sys::MainLoop::shared();
    // Reckoned from the start, not the last tick: started at 10 with interval 0.02 and 4 ticks
    // done, the next is due at 10.10. When the loop is late, the delay becomes 0 and missed ticks
    // follow one by one.
    const double due = s->startTime + static_cast<double>(s->ticks + 1) * s->interval;
    std::weak_ptr<State> weak = s;
    s->pending = loop.postDelayed(std::max(0.0, due - loop.now()), [weak] {
      auto self = weak.lock();
      if (!self || !self->running) return;
      self->pending = 0;
      ++self->ticks;
      schedule(self);  // before the tick, which may stop the clock
      // self keeps the state alive even if the tick destroys the clock. The function must not be
      // empty, as calling it would throw.
      auto tick = self->tick;
      tick();
    });
  }
};

BlockClock::BlockClock(double interval, std::function<void()> tick) : state_(std::make_shared<State>()) {
  state_->interval = interval;
  state_->tick = std::move(tick);
}

BlockClock::~BlockClock() { stop(); }

void BlockClock::start() {
  // Restarting cancels the pending task, so two chains never run side by side.
  stop();
  state_->running = true;
  state_->ticks = 0;
  state_->startTime = sys::MainLoop::shared().now();
  State::schedule(state_);
}

void BlockClock::stop() {
  state_->running = false;
  if (state_->pending) {
    sys::MainLoop::shared().cancel(state_->pending);
    state_->pending = 0;
  }
}

bool BlockClock::isRunning() const { return state_->running; }
double BlockClock::startTime() const { return state_->startTime; }

}  // namespace media
