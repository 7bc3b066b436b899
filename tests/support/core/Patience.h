#pragma once
#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "sys/MainLoop.h"

namespace test {

// How long a test waits for something another thread does (a worker, the fake service, the main loop
// turned by the test's thread) before it calls the wait a hang: the settle guard's time, what a
// settle waits while nothing moves, and never past the program's deadline. A wait ends at its
// event, so only a hang waits this long: it bounds no step's speed.
inline double hangBound() {
  auto& loop = sys::MainLoop::shared();
  const double guard = loop.settleGuard();
  const auto deadline = loop.settleDeadline();
  return deadline ? std::max(0.0, std::min(guard, *deadline)) : guard;
}

// Polls `done` until it holds; false when it still does not after hangBound(). `eachRound`, when
// given, runs before each look (turning the main loop, say).
inline bool waitFor(const std::function<bool()>& done, const std::function<void()>& eachRound = {}) {
  using Clock = std::chrono::steady_clock;
  const auto patience = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(hangBound()));
  const auto end = Clock::now() + patience;
  for (;;) {
    if (eachRound) eachRound();
    if (done()) return true;
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(eachRound ? 2000 : 200));
  }
}

}  // namespace test
