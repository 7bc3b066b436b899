#pragma once
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "sys/MainLoop.h"

namespace sys {

// How a worker queue's work shares the machine with the rest of the app. Every worker yields to the
// main thread on waking; `Background` work (a film's encoding, which keeps every core busy) also
// runs at a lower priority than the app's other workers.
enum class QualityOfService { Utility, Background };

// A queue of closures: the main queue, a named serial queue on its own worker thread, or the
// global background queue. Work on worker queues counts as activity of the main loop, so a test's
// runUntilIdle() waits for it.
class DispatchQueue {
 public:
  virtual ~DispatchQueue() = default;

  virtual void async(Task task) = 0;
  // Runs `task` on the queue and waits for it; runs it inline when called from the queue itself.
  void sync(Task task);
  // Runs `task` on the queue once `seconds` have passed on the main loop's clock.
  virtual void after(double seconds, Task task) = 0;

  virtual bool isCurrent() const = 0;
  const std::string& label() const { return label_; }

  // A serial queue: one closure at a time, in order, on a worker thread. Closures already queued
  // still run after the last reference to the queue is dropped.
  static std::shared_ptr<DispatchQueue> serial(std::string label,
                                               QualityOfService quality = QualityOfService::Utility);

 protected:
  explicit DispatchQueue(std::string label) : label_(std::move(label)) {}

 private:
  std::string label_;
};

DispatchQueue& mainQueue();
// Concurrent background queue shared by the whole app.
DispatchQueue& globalQueue();

// Counting semaphore (the app waits on one while a worker converts a file).
class Semaphore {
 public:
  explicit Semaphore(long value = 0) : value_(value) {}
  void signal();
  void wait();
  // False when `seconds` passed (in real time) without a signal.
  bool waitFor(double seconds);

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  long value_;
};

// Runs `fn` once per flag for the life of the process.
using OnceFlag = std::once_flag;
inline void dispatchOnce(OnceFlag& flag, const Task& fn) { std::call_once(flag, fn); }

}  // namespace sys
