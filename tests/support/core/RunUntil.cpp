/*
 * Turns the main loop on the calling thread until a condition holds, sleeping between rounds on a
 * condition variable that the loop's wake-up handler signals. A counter guarded by a mutex tells
 * the sleeper whether work came in since it last looked.
 */
#include "support/core/RunUntil.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "sys/MainLoop.h"

namespace test {

namespace {

// Wakes runUntil() whenever the main loop gets work.
struct Wake {
  std::mutex mutex;
  std::condition_variable changed;
  std::uint64_t posts = 0;
};

Wake& wake() {
  static Wake* w = [] {
    auto* created = new Wake;
    sys::MainLoop::shared().setWakeUpHandler([created] {
      {
        std::lock_guard lock(created->mutex);
        ++created->posts;
      }
      created->changed.notify_all();
    });
    return created;
  }();
  return *w;
}

}  // namespace

bool runUntil(const std::function<bool()>& done, double capSeconds) {
  auto& loop = sys::MainLoop::shared();
  auto& w = wake();
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(capSeconds);
  for (;;) {
    std::uint64_t seen;
    {
      std::lock_guard lock(w.mutex);
      // Taken before runDue(): work posted while the loop runs or `done` is checked makes posts
      // differ from seen, so the wait below ends at once instead of missing it.
      seen = w.posts;
    }
    const double next = loop.runDue();
    if (done()) return true;
    if (std::chrono::steady_clock::now() > until) return false;
    std::unique_lock lock(w.mutex);
    // Until new work arrives, or the next delayed call falls due.
    const double wait = next >= 0 ? std::min(next, 0.5) : 0.5;
    w.changed.wait_for(lock, std::chrono::duration<double>(wait), [&] { return w.posts != seen; });
  }
}

}  // namespace test
