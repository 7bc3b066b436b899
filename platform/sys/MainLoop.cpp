#include "sys/MainLoop.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <cxxabi.h>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace sys {

namespace {

double realNow() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

struct Delayed {
  Task task;
  const void* target = nullptr;
};

// Delayed calls ordered by due time, then by the order they were posted.
using DelayedKey = std::pair<double, TaskId>;

// The processor time the calling thread has used.
double threadProcessorSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

std::string secondsText(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3g s", seconds);
  return text;
}

// What the thread driving the loop sleeps on: a count every notification moves on, waited on with
// the kernel's futex. A condition variable would do, but a thread woken from one takes its mutex
// back marked as contended, and letting it go then calls into the kernel to wake nobody: once for
// every task a worker hands the loop, such as each answer of a transfer.
class Wakeup {
 public:
  // Under the loop's mutex, having found nothing to do: the count to sleep against.
  std::uint32_t prepare() {
    sleepers_.fetch_add(1, std::memory_order_seq_cst);
    return count_.load(std::memory_order_seq_cst);
  }
  // With the mutex let go: sleeps until the count moves on from `seen`, or for at most `seconds`
  // (negative: no limit). It may also end early; the caller looks at the loop again either way.
  void wait(std::uint32_t seen, double seconds) {
    timespec limit{};
    if (seconds >= 0) {
      limit.tv_sec = static_cast<time_t>(seconds);
      limit.tv_nsec = static_cast<long>((seconds - std::floor(seconds)) * 1e9);
    }
    syscall(SYS_futex, &count_, FUTEX_WAIT_PRIVATE, seen, seconds >= 0 ? &limit : nullptr, nullptr, 0);
    sleepers_.fetch_sub(1, std::memory_order_seq_cst);
  }
  // After a change the sleeper looks for, made under the loop's mutex.
  void wakeAll() {
    count_.fetch_add(1, std::memory_order_seq_cst);
    if (sleepers_.load(std::memory_order_seq_cst) > 0) {
      syscall(SYS_futex, &count_, FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
    }
  }

 private:
  std::atomic<std::uint32_t> count_{0};
  std::atomic<int> sleepers_{0};
};
static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t), "a futex is a 32-bit word");

// A task's type as its source names it: a lambda's names the function it was written in.
std::string typeName(const std::type_info& type) {
  int status = 0;
  char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string text = status == 0 && name ? name : type.name();
  std::free(name);
  return text;
}

}  // namespace

// What runUntilIdle ran, by the type of each task, for the message of a settle that gives up.
struct MainLoop::TaskLog {
  struct Kind {
    const std::type_info* type = nullptr;
    std::uint64_t runs = 0;
    double seconds = 0;
    double longest = 0;
  };
  // By the address of the type's description: hashing its name instead would read the whole
  // (often long) name for every task the loop runs. A type described in two modules counts twice.
  // Most settles run tasks of a few kinds (a transfer's answer, a timer's call): those are kept in
  // place, without a map made and dropped at every settle; further kinds go to the map.
  std::array<Kind, 4> few{};
  std::unordered_map<const std::type_info*, Kind> more;
  std::uint64_t runs = 0;
  double seconds = 0;

  Kind& kindOf(const std::type_info& type) {
    for (Kind& kind : few) {
      if (kind.type == &type) return kind;
      if (!kind.type) {
        kind.type = &type;
        return kind;
      }
    }
    Kind& kind = more[&type];
    kind.type = &type;
    return kind;
  }

  void add(const Task& task, double taken) {
    Kind& kind = kindOf(task.target_type());
    ++kind.runs;
    kind.seconds += taken;
    kind.longest = std::max(kind.longest, taken);
    ++runs;
    seconds += taken;
  }

  // The tasks that ran, the three kinds that took the most time first.
  std::string describe() const {
    if (runs == 0) return "no task ran";
    std::vector<Kind> sorted;
    for (const Kind& kind : few)
      if (kind.type) sorted.push_back(kind);
    for (const auto& [type, kind] : more) sorted.push_back(kind);
    std::sort(sorted.begin(), sorted.end(), [](const Kind& a, const Kind& b) { return a.seconds > b.seconds; });
    std::string text = std::to_string(runs) + " tasks ran, " + secondsText(seconds) + " inside them; the most time in";
    for (std::size_t i = 0; i < sorted.size() && i < 3; ++i) {
      const Kind& kind = sorted[i];
      text += (i == 0 ? " " : ", ") + typeName(*kind.type) + " (" +
              std::to_string(kind.runs) + " runs, " + secondsText(kind.seconds) + ", the longest " +
              secondsText(kind.longest) + ")";
    }
    return text;
  }
};

struct MainLoop::State {
  mutable std::mutex mutex;
  Wakeup wakeup;
  // A vector, not a deque: an empty deque allocates, and the loop makes one for every pass.
  std::vector<Task> immediate;
  std::map<DelayedKey, Delayed> delayed;
  std::unordered_map<TaskId, double> dueById;
  TaskId nextId = 1;

  std::thread::id mainThread = std::this_thread::get_id();
  std::function<void()> wakeUpHandler;
  std::atomic<int> activity{0};
  std::atomic<std::uint64_t> finishedActivities{0};
  // The same work by name, for the message of a settle that gives up.
  std::mutex inFlightMutex;
  std::map<std::string, int> inFlight;

  bool virtualClock = false;
  double virtualNow = 0;
  bool quitRequested = false;
  double settleGuard = 60;
  std::optional<std::chrono::steady_clock::time_point> settleDeadline;

  double nowLocked() const { return virtualClock ? virtualNow : realNow(); }

  void notify(std::unique_lock<std::mutex>& lock) {
    auto handler = wakeUpHandler;
    lock.unlock();
    wakeup.wakeAll();
    if (handler) handler();
  }

  // Lets the mutex go and sleeps until notified or `seconds` pass (negative: until notified).
  void sleep(std::unique_lock<std::mutex>& lock, double seconds) {
    const std::uint32_t seen = wakeup.prepare();
    lock.unlock();
    wakeup.wait(seen, seconds);
  }

  // Moves every due delayed call behind the immediate ones; returns how many moved.
  void promoteDue(std::vector<Task>& out) {
    const double t = nowLocked();
    while (!delayed.empty() && delayed.begin()->first.first <= t) {
      auto node = delayed.extract(delayed.begin());
      dueById.erase(node.key().second);
      out.push_back(std::move(node.mapped().task));
    }
  }

  double secondsToNextLocked() const {
    if (delayed.empty()) return -1;
    double next = delayed.begin()->first.first - nowLocked();
    return next < 0 ? 0 : next;
  }
};

MainLoop& MainLoop::shared() {
  static MainLoop* loop = new MainLoop();  // never destroyed: worker threads may post late
  return *loop;
}

MainLoop::MainLoop() : d_(std::make_unique<State>()) {}
MainLoop::~MainLoop() = default;

void MainLoop::post(Task task) {
  std::unique_lock lock(d_->mutex);
  const bool wasEmpty = d_->immediate.empty();
  d_->immediate.push_back(std::move(task));
  // Only a loop that found nothing to do is waiting; wake it on the first new task.
  if (wasEmpty) d_->notify(lock);
}

TaskId MainLoop::postDelayed(double seconds, Task task, const void* target) {
  std::unique_lock lock(d_->mutex);
  const TaskId id = d_->nextId++;
  const double due = d_->nowLocked() + (seconds > 0 ? seconds : 0);
  d_->delayed.emplace(DelayedKey{due, id}, Delayed{std::move(task), target});
  d_->dueById.emplace(id, due);
  d_->notify(lock);
  return id;
}

void MainLoop::cancel(TaskId id) {
  Task doomed;  // destroyed outside the lock: its captures may post or cancel
  std::lock_guard lock(d_->mutex);
  auto it = d_->dueById.find(id);
  if (it == d_->dueById.end()) return;
  auto node = d_->delayed.find({it->second, id});
  if (node != d_->delayed.end()) {
    doomed = std::move(node->second.task);
    d_->delayed.erase(node);
  }
  d_->dueById.erase(it);
}

bool MainLoop::isScheduled(TaskId id) const {
  std::lock_guard lock(d_->mutex);
  return d_->dueById.count(id) != 0;
}

void MainLoop::cancelTarget(const void* target) {
  if (!target) return;
  std::vector<Task> doomed;
  std::lock_guard lock(d_->mutex);
  for (auto it = d_->delayed.begin(); it != d_->delayed.end();) {
    if (it->second.target == target) {
      doomed.push_back(std::move(it->second.task));
      d_->dueById.erase(it->first.second);
      it = d_->delayed.erase(it);
    } else {
      ++it;
    }
  }
}

double MainLoop::now() const {
  std::lock_guard lock(d_->mutex);
  return d_->nowLocked();
}

bool MainLoop::isMainThread() const { return std::this_thread::get_id() == d_->mainThread; }

void MainLoop::beginActivity(const std::string& what) {
  {
    std::lock_guard lock(d_->inFlightMutex);
    ++d_->inFlight[what];
  }
  d_->activity.fetch_add(1, std::memory_order_acq_rel);
}

void MainLoop::endActivity(const std::string& what) {
  {
    std::lock_guard lock(d_->inFlightMutex);
    if (auto it = d_->inFlight.find(what); it != d_->inFlight.end() && --it->second <= 0) d_->inFlight.erase(it);
  }
  d_->finishedActivities.fetch_add(1, std::memory_order_acq_rel);
  if (d_->activity.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    std::unique_lock lock(d_->mutex);
    d_->notify(lock);
  }
}

std::vector<std::string> MainLoop::workInFlight() const {
  std::lock_guard lock(d_->inFlightMutex);
  std::vector<std::string> names;
  for (const auto& [what, count] : d_->inFlight) names.push_back(what);
  return names;
}

void MainLoop::bindToCurrentThread() {
  std::lock_guard lock(d_->mutex);
  d_->mainThread = std::this_thread::get_id();
}

bool MainLoop::runOnePass(TaskLog* log) {
  std::vector<Task> batch;
  {
    std::lock_guard lock(d_->mutex);
    d_->promoteDue(batch);
    if (batch.empty()) {
      batch.swap(d_->immediate);
    } else {
      for (auto& t : d_->immediate) batch.push_back(std::move(t));
      d_->immediate.clear();
    }
  }
  for (auto& task : batch) {
    if (!task) continue;
    if (!log) {
      task();
      continue;
    }
    const auto start = std::chrono::steady_clock::now();
    task();
    log->add(task, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return !batch.empty();
}

double MainLoop::runDue() {
  runOnePass();
  std::lock_guard lock(d_->mutex);
  if (!d_->immediate.empty()) return 0;
  return d_->secondsToNextLocked();
}

void MainLoop::setWakeUpHandler(std::function<void()> handler) {
  std::lock_guard lock(d_->mutex);
  d_->wakeUpHandler = std::move(handler);
}

void MainLoop::run() {
  {
    std::lock_guard lock(d_->mutex);
    d_->quitRequested = false;
  }
  for (;;) {
    runOnePass();
    std::unique_lock lock(d_->mutex);
    if (d_->quitRequested) return;
    if (!d_->immediate.empty()) continue;
    const double wait = d_->secondsToNextLocked();
    if (wait == 0) continue;
    d_->sleep(lock, d_->virtualClock ? -1 : wait);
  }
}

void MainLoop::quit() {
  std::unique_lock lock(d_->mutex);
  d_->quitRequested = true;
  d_->notify(lock);
}

void MainLoop::useVirtualClock(double start) {
  std::lock_guard lock(d_->mutex);
  d_->virtualClock = true;
  d_->virtualNow = start;
}

void MainLoop::useRealClock() {
  std::lock_guard lock(d_->mutex);
  d_->virtualClock = false;
}

bool MainLoop::usesVirtualClock() const {
  std::lock_guard lock(d_->mutex);
  return d_->virtualClock;
}

void MainLoop::setSettleGuard(double seconds) {
  std::lock_guard lock(d_->mutex);
  d_->settleGuard = seconds;
}

double MainLoop::settleGuard() const {
  std::lock_guard lock(d_->mutex);
  return d_->settleGuard;
}

void MainLoop::setSettleDeadline(double seconds) {
  std::lock_guard lock(d_->mutex);
  if (seconds < 0) {
    d_->settleDeadline.reset();
  } else {
    d_->settleDeadline = std::chrono::steady_clock::now() +
                         std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
  }
}

std::optional<double> MainLoop::settleDeadline() const {
  std::lock_guard lock(d_->mutex);
  if (!d_->settleDeadline) return std::nullopt;
  return std::chrono::duration<double>(*d_->settleDeadline - std::chrono::steady_clock::now()).count();
}

void MainLoop::runUntilIdle() {
  using Clock = std::chrono::steady_clock;
  double guard;
  std::optional<Clock::time_point> deadline;
  {
    std::lock_guard lock(d_->mutex);
    guard = d_->settleGuard;
    deadline = d_->settleDeadline;
  }
  // Two ways of never settling, told apart from a slow machine: the loop's own work goes on and on
  // (measured in the processor time of this thread, which a loaded machine does not stretch), or
  // nothing moves at all (no task runs, no worker finishes) for the guard's time on the wall. A
  // worker that is merely starved of the processor finishes in the end and counts as progress.
  // Past both, a generous bound on the wall: tasks that block one after another, or a timer that
  // keeps firing beside a transfer that never ends, progress for ever without the processor. A
  // program given a deadline gives up by then at the latest.
  const auto start = Clock::now();
  // The thread's processor time is a call into the kernel, as costly on a virtual machine as a short
  // task, and most settles end within a millisecond (a transfer's answer and the next request): it
  // is first read once the settle has lasted that long on the wall. The loop's work before then
  // (and in the pass under way then) goes uncounted, a slack of about one pass on the guard.
  constexpr double kProcessorTimeAfter = 0.001;
  std::optional<double> cpuStart;
  const double wallBound = 10 * guard;
  const auto wallEnd = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(wallBound));
  const bool byDeadline = deadline && *deadline < wallEnd;
  TaskLog log;
  auto lastProgress = start;
  auto finished = d_->finishedActivities.load(std::memory_order_acquire);
  const auto since = [](Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); };
  const auto giveUp = [&](const std::string& why) {
    std::string inFlight;
    {
      std::lock_guard lock(d_->inFlightMutex);
      for (const auto& [what, count] : d_->inFlight)
        inFlight += (inFlight.empty() ? "" : ", ") + what + (count > 1 ? " (" + std::to_string(count) + ")" : "");
    }
    throw SettleTimeout(why + ": " + log.describe() + "; " +
                        (inFlight.empty() ? "no work in flight elsewhere" : "still in flight: " + inFlight));
  };
  for (;;) {
    if (!cpuStart && since(start) > kProcessorTimeAfter) cpuStart = threadProcessorSeconds();
    if (runOnePass(&log)) lastProgress = Clock::now();
    bool workLeft;
    {
      // Read together under the lock: a worker posts what it hands back before its work ends.
      std::lock_guard lock(d_->mutex);
      const bool dueNow = !d_->delayed.empty() && d_->delayed.begin()->first.first <= d_->nowLocked();
      workLeft = !d_->immediate.empty() || dueNow;
      // A settle that has settled is no failure, however late its last pass ended.
      if (!workLeft && d_->activity.load(std::memory_order_acquire) == 0) return;
    }
    // The thread's processor time since the start cannot be more than the wall's: no need to ask
    // the system for it (a call into the kernel) before the guard's time has passed on the wall.
    if (since(start) > guard && cpuStart && threadProcessorSeconds() - *cpuStart > guard)
      giveUp("the main loop kept getting new work for " + secondsText(guard) + " of its processor time");
    if (Clock::now() > (byDeadline ? *deadline : wallEnd)) {
      if (byDeadline)
        giveUp("the main loop did not settle before the program's deadline, " + secondsText(since(start)) +
               " after the settle began");
      giveUp("the main loop did not settle within " + secondsText(wallBound) + " on the wall, ten times its guard");
    }
    if (workLeft) continue;
    std::unique_lock lock(d_->mutex);
    if (const auto now = d_->finishedActivities.load(std::memory_order_acquire); now != finished) {
      finished = now;
      lastProgress = Clock::now();
    }
    if (since(lastProgress) > guard) {
      lock.unlock();
      giveUp("background work made no progress for " + secondsText(guard));
    }
    // Workers notify when they post or finish; the short wait covers anything that forgets to.
    if (d_->immediate.empty() && d_->activity.load(std::memory_order_acquire) != 0) d_->sleep(lock, 0.02);
  }
}

void MainLoop::runFor(double seconds) {
  using Clock = std::chrono::steady_clock;
  double end;
  bool virtualClock;
  {
    std::lock_guard lock(d_->mutex);
    end = d_->nowLocked() + seconds;
    virtualClock = d_->virtualClock;
  }
  for (;;) {
    runOnePass();
    std::unique_lock lock(d_->mutex);
    const double now = d_->nowLocked();
    if (!d_->immediate.empty()) continue;
    if (!d_->delayed.empty() && d_->delayed.begin()->first.first <= now) continue;
    if (now >= end) return;
    const double next = d_->delayed.empty() ? end : std::min(end, d_->delayed.begin()->first.first);
    const bool busy = d_->activity.load(std::memory_order_acquire) > 0;
    if (virtualClock && !busy) {
      d_->virtualNow = next;
      continue;
    }
    // Workers notify when they post or finish; the short wait covers anything that forgets to. On the
    // virtual clock the time waited for work in flight passes, as it would for a person; the loop's
    // own work takes no time, so what a step sees does not depend on how fast the machine draws.
    const double wait = std::min(next - now, 0.02);
    const auto waitStart = Clock::now();
    if (d_->immediate.empty() && !(virtualClock && d_->activity.load(std::memory_order_acquire) == 0)) {
      d_->sleep(lock, wait);
      lock.lock();
    }
    if (virtualClock) {
      d_->virtualNow = std::min(d_->virtualNow + std::chrono::duration<double>(Clock::now() - waitStart).count(), next);
    }
  }
}

void MainLoop::advance(double seconds) {
  double target;
  {
    std::lock_guard lock(d_->mutex);
    target = d_->nowLocked() + seconds;
  }
  for (;;) {
    runUntilIdle();
    std::unique_lock lock(d_->mutex);
    if (d_->delayed.empty() || d_->delayed.begin()->first.first > target) break;
    // Jump straight to the next due call; never move the clock backwards.
    if (d_->virtualClock && d_->delayed.begin()->first.first > d_->virtualNow) {
      d_->virtualNow = d_->delayed.begin()->first.first;
    }
  }
  {
    std::lock_guard lock(d_->mutex);
    if (d_->virtualClock && d_->virtualNow < target) d_->virtualNow = target;
  }
  runUntilIdle();
}

void MainLoop::reset() {
  std::vector<Task> immediate;
  std::map<DelayedKey, Delayed> delayed;
  {
    std::lock_guard lock(d_->mutex);
    immediate.swap(d_->immediate);
    delayed.swap(d_->delayed);
    d_->dueById.clear();
    d_->quitRequested = false;
  }
  // The dropped closures die here, outside the lock.
}

}  // namespace sys
