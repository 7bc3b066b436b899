#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace sys {

using Task = std::function<void()>;
using TaskId = std::uint64_t;

// Thrown by runUntilIdle()/advance() when work never settles, so a test fails instead of hanging.
class SettleTimeout : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The one main loop: every screen, closure and timer of the app runs here.
//
// Work can be posted from any thread. Time comes from a clock that is the real clock in the
// program and a virtual clock in tests, where it moves only through advance().
class MainLoop {
 public:
  static MainLoop& shared();

  // --- Posting (any thread) ---
  void post(Task task);
  // Runs `task` once `seconds` have passed on the loop's clock. `target` groups delayed calls so
  // that cancelTarget() can drop all of them at once.
  TaskId postDelayed(double seconds, Task task, const void* target = nullptr);
  void cancel(TaskId id);
  // Whether a delayed call is still waiting to run (not run, cancelled or dropped by reset()).
  bool isScheduled(TaskId id) const;
  void cancelTarget(const void* target);

  // Seconds since 1970 on the loop's clock.
  double now() const;
  bool isMainThread() const;

  // --- Work that runs elsewhere but must finish before the loop counts as idle ---
  // Serial queues and in-flight transfers wrap their work in begin/endActivity. `what` names the
  // work (a queue's label, a transfer's address) in the message of a settle that gives up; the end
  // names it as its beginning did.
  void beginActivity(const std::string& what);
  void endActivity(const std::string& what);
  // What is in flight elsewhere now, by those names, each once. A transfer stays in flight until the
  // loop has taken its outcome, so a program that has not turned its loop since sending one still
  // lists it.
  std::vector<std::string> workInFlight() const;

  // --- Driving the loop (main thread) ---
  void bindToCurrentThread();
  // Runs until quit() on the real clock.
  void run();
  void quit();
  // Runs everything that is due now; returns the seconds until the next delayed call is due, or a
  // negative number when nothing is scheduled. For hosts that drive the loop from their own loop.
  double runDue();
  // Called on any thread whenever new work arrives; a host loop uses it to wake up.
  void setWakeUpHandler(std::function<void()> handler);

  // --- Virtual clock (tests) ---
  void useVirtualClock(double startSecondsSince1970);
  void useRealClock();
  bool usesVirtualClock() const;
  // Runs everything due within the next `seconds`, in due order, moving the clock to each call.
  void advance(double seconds);
  // Drains the loop, the serial queues and in-flight activity without moving the clock.
  void runUntilIdle();
  // Runs the loop for `seconds` of its clock, as a headless program does between its steps. On the
  // real clock that takes as long. On the virtual clock the waits are skipped: while serial queues or
  // transfers are busy the clock keeps pace with real time, so a reply takes as long as it takes and
  // the calls that fall due meanwhile run; once only delayed calls are left, it jumps to the next one.
  void runFor(double seconds);
  // When runUntilIdle() gives up with SettleTimeout: after `seconds` of the main thread's processor
  // time spent running new work, or `seconds` on the wall in which no task ran and no serial queue
  // or transfer finished. A machine too loaded to give the loop or its workers the processor makes
  // neither happen, however long the settle takes. Work that keeps making progress without ever
  // settling, and without keeping the main thread's processor busy (tasks that block one after
  // another, a timer repeating beside a transfer that never ends), gives up after ten times
  // `seconds` on the wall. Each message names the tasks that ran and the work still in flight.
  void setSettleGuard(double seconds);
  double settleGuard() const;
  // From now on every settle also gives up once `seconds` from this call have passed on the wall,
  // whatever its guard: for a program that is ended from outside at a time limit (a test program
  // under ctest), so that a settle that would outlast it fails with its message first. Negative: no
  // such bound.
  void setSettleDeadline(double seconds);
  // The seconds left until that deadline (negative once it has passed); nothing without one.
  std::optional<double> settleDeadline() const;
  // Drops every pending call (between tests).
  void reset();

  MainLoop(const MainLoop&) = delete;
  MainLoop& operator=(const MainLoop&) = delete;

 private:
  MainLoop();
  ~MainLoop();
  struct State;
  struct TaskLog;
  std::unique_ptr<State> d_;

  // Runs what is due now; `log`, when given, counts each task and the time it took.
  bool runOnePass(TaskLog* log = nullptr);
};

// Shorthands for the shared loop.
inline double now() { return MainLoop::shared().now(); }
inline bool isMainThread() { return MainLoop::shared().isMainThread(); }

}  // namespace sys
