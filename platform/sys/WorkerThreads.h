#pragma once
#include <cstdint>
#include <functional>

namespace sys {

// Ends every worker queue's threads (DispatchQueue::serial, globalQueue) and waits until each has
// ended: the work queued runs first (and what it queues), delayed calls not yet due stay with the
// main loop. It waits as long as the work goes on finishing: it gives up once no queued job of any
// queue has finished for `seconds` (a job that runs on and on), or after ten times `seconds` of work
// that keeps coming. Call it on the main thread before the program ends: a worker still
// running while exit() cleans up the libraries (OpenSSL's locks, the C++ library's statics) uses
// them freed, and a thread that ends then runs its own clean-up (a library's per-thread state)
// against them too. The queues stay usable: work given to one later starts its thread again. False
// when a worker was still busy at the end (it is named on the error output and left running).
bool stopWorkerThreads(double seconds = 10);

// Long work on a worker that a program ending does not wait for (a film's export, which takes as
// long as the film): while one of these lives, stopWorkerThreads() calls `cutShort` before it waits,
// and at once when made during a stop. `cutShort` runs on the stopping thread under a lock of the
// registry: it only tells the work to end (sets a flag the work looks at) and returns.
class CutShortOnStop {
 public:
  explicit CutShortOnStop(std::function<void()> cutShort);
  ~CutShortOnStop();
  CutShortOnStop(const CutShortOnStop&) = delete;
  CutShortOnStop& operator=(const CutShortOnStop&) = delete;

 private:
  std::uint64_t id_;
};

}  // namespace sys
