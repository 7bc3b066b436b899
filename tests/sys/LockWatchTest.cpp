#include <gtest/gtest.h>

#include <pthread.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <shared_mutex>
#include <thread>

#include "support/core/Patience.h"
#include "support/locks/LockWatch.h"

namespace lock_watch_test {

using namespace std::chrono_literals;
using Watch = std::function<void()>;

// One way a thread takes a lock: `take` prepares what it needs, calls `watch` right before the
// call under test, makes that call and lets go of the lock.
struct Way {
  const char* name;
  void (*take)(const Watch& watch);
};

// Takes `m` with `lock` and lets it go with `unlock` when `lock` got it.
template <typename Mutex, typename Lock, typename Unlock>
void takeOnce(const Watch& watch, Lock lock, Unlock unlock) {
  Mutex m;
  watch();
  if (lock(m)) unlock(m);
}

template <typename Mutex>
void lockIt(const Watch& watch) {
  takeOnce<Mutex>(
      watch, [](Mutex& m) { return m.lock(), true; }, [](Mutex& m) { m.unlock(); });
}

template <typename Mutex>
void lockToRead(const Watch& watch) {
  takeOnce<Mutex>(
      watch, [](Mutex& m) { return m.lock_shared(), true; }, [](Mutex& m) { m.unlock_shared(); });
}

template <typename Mutex>
void tryIt(const Watch& watch) {
  takeOnce<Mutex>(
      watch, [](Mutex& m) { return m.try_lock(); }, [](Mutex& m) { m.unlock(); });
}

template <typename Mutex>
void tryToRead(const Watch& watch) {
  takeOnce<Mutex>(
      watch, [](Mutex& m) { return m.try_lock_shared(); }, [](Mutex& m) { m.unlock_shared(); });
}

template <typename Mutex>
void tryForAWhile(const Watch& watch) {
  takeOnce<Mutex>(
      watch, [](Mutex& m) { return m.try_lock_for(50ms); }, [](Mutex& m) { m.unlock(); });
}

template <typename Mutex>
void tryUntilATimeOfDay(const Watch& watch) {
  takeOnce<Mutex>(
      watch, [](Mutex& m) { return m.try_lock_until(std::chrono::system_clock::now() + 50ms); },
      [](Mutex& m) { m.unlock(); });
}

template <typename Mutex>
void tryToReadForAWhile(const Watch& watch) {
  takeOnce<Mutex>(
      watch, [](Mutex& m) { return m.try_lock_shared_for(50ms); }, [](Mutex& m) { m.unlock_shared(); });
}

template <typename Mutex>
void tryToReadUntilATimeOfDay(const Watch& watch) {
  takeOnce<Mutex>(
      watch, [](Mutex& m) { return m.try_lock_shared_until(std::chrono::system_clock::now() + 50ms); },
      [](Mutex& m) { m.unlock_shared(); });
}

// A condition wait that another thread ends: that thread can notify only once the wait has let the
// mutex go, so the wait really waits and then takes the mutex back.
template <typename Wait>
void wokenWait(const Watch& watch, Wait wait) {
  std::mutex mutex;
  std::condition_variable woken;
  bool ready = false;
  std::unique_lock lock(mutex);
  watch();
  std::thread waker([&] {
    std::lock_guard waking(mutex);
    ready = true;
    woken.notify_all();
  });
  wait(woken, lock, ready);
  lock.unlock();
  waker.join();
}

// A condition wait that times out: it too takes its mutex back.
template <typename Wait>
void timedOutWait(const Watch& watch, Wait wait) {
  std::mutex mutex;
  std::condition_variable never;
  std::unique_lock lock(mutex);
  watch();
  wait(never, lock);
}

const Way kWays[] = {
    {"std::mutex", lockIt<std::mutex>},
    {"std::recursive_mutex", lockIt<std::recursive_mutex>},
    {"std::mutex tried", tryIt<std::mutex>},
    {"std::timed_mutex for a while", tryForAWhile<std::timed_mutex>},
    {"std::timed_mutex until a time of day", tryUntilATimeOfDay<std::timed_mutex>},
    {"std::recursive_timed_mutex for a while", tryForAWhile<std::recursive_timed_mutex>},
    {"std::shared_mutex to write", lockIt<std::shared_mutex>},
    {"std::shared_mutex to read", lockToRead<std::shared_mutex>},
    {"std::shared_mutex tried to write", tryIt<std::shared_mutex>},
    {"std::shared_mutex tried to read", tryToRead<std::shared_mutex>},
    {"std::shared_timed_mutex to write for a while", tryForAWhile<std::shared_timed_mutex>},
    {"std::shared_timed_mutex to read for a while", tryToReadForAWhile<std::shared_timed_mutex>},
    {"std::shared_timed_mutex to write until a time of day", tryUntilATimeOfDay<std::shared_timed_mutex>},
    {"std::shared_timed_mutex to read until a time of day", tryToReadUntilATimeOfDay<std::shared_timed_mutex>},
    {"std::condition_variable woken",
     [](const Watch& watch) {
       wokenWait(watch, [](std::condition_variable& c, std::unique_lock<std::mutex>& lock, bool& ready) {
         c.wait(lock, [&] { return ready; });
       });
     }},
    {"std::condition_variable woken before a while",
     [](const Watch& watch) {
       wokenWait(watch, [](std::condition_variable& c, std::unique_lock<std::mutex>& lock, bool& ready) {
         c.wait_for(lock, 10s, [&] { return ready; });
       });
     }},
    {"std::condition_variable after a while",
     [](const Watch& watch) {
       timedOutWait(watch, [](std::condition_variable& c, std::unique_lock<std::mutex>& lock) { c.wait_for(lock, 1ms); });
     }},
    {"std::condition_variable until a time of day",
     [](const Watch& watch) {
       timedOutWait(watch, [](std::condition_variable& c, std::unique_lock<std::mutex>& lock) {
         c.wait_until(lock, std::chrono::system_clock::now() + 1ms);
       });
     }},
    {"pthread_cond_wait woken",
     [](const Watch& watch) {
       wokenWait(watch, [](std::condition_variable& c, std::unique_lock<std::mutex>& lock, bool& ready) {
         while (!ready) pthread_cond_wait(c.native_handle(), lock.mutex()->native_handle());
       });
     }},
};

// The step on a thread of its own: `asked` is how many locks it asked for from `watch` on.
struct LockStep {
  std::atomic<int> asking{0}, held{0}, open{0}, done{0};
  int asked = 0;
};

}  // namespace lock_watch_test

using namespace lock_watch_test;

// Every way the app's threads take a lock is seen: it is counted, the thread says it is about to
// ask, and it can be held inside the lock until the test lets it go.
TEST(LockWatch, SeesEveryWayAThreadTakesALock) {
  for (const auto& way : kWays) {
    SCOPED_TRACE(way.name);
    LockStep run;
    std::thread step([&] {
      int before = 0;
      way.take([&] {
        before = test::locksTakenOnThisThread();
        test::signalNextLockAttempt(run.asking);
        test::holdNextLock(run.held, run.open);
      });
      run.asked = test::locksTakenOnThisThread() - before;
      test::clearLockWatches();
      run.done.store(1);
    });
    // A lock the watch misses is never held: the step then ends by itself.
    test::waitFor([&] { return run.held.load() || run.done.load(); });
    EXPECT_EQ(run.asking.load(), 1) << "not told the thread was asking";
    EXPECT_EQ(run.held.load(), 1) << "not held";
    EXPECT_EQ(run.done.load(), 0) << "the step went on past the lock";
    run.open.store(1);
    run.open.notify_all();
    step.join();
    EXPECT_GE(run.asked, 1) << "not counted";
  }
}

// One side of a turn: how it takes the lock with a time limit and lets it go, and whether it adds
// one to the shared counter or reads it.
template <class Mutex>
struct Side {
  bool (*take)(Mutex&, std::chrono::milliseconds limit);
  void (*let)(Mutex&);
  bool writes;
};

template <class Mutex>
constexpr Side<Mutex> kWriter{[](Mutex& m, std::chrono::milliseconds limit) { return m.try_lock_for(limit); },
                              [](Mutex& m) { m.unlock(); }, true};
template <class Mutex>
constexpr Side<Mutex> kReader{[](Mutex& m, std::chrono::milliseconds limit) { return m.try_lock_shared_for(limit); },
                              [](Mutex& m) { m.unlock_shared(); }, false};
// Reads with the lock held to write: a mutex without a shared side.
template <class Mutex>
constexpr Side<Mutex> kExclusiveReader{kWriter<Mutex>.take, kWriter<Mutex>.let, false};

struct Turns {
  int counter = 0;             // plain: only the lock orders it
  int readsOutOfStep = 0;      // a read that missed a write made before it, under the lock
  int attemptsRunOut = 0;      // of the other side's, each turn's first at least
};

constexpr int kTurns = 200;

// Two threads taking `Mutex` by turns with a time limit: the holder takes it and keeps it until
// the other thread's attempt, limited to a millisecond, has run out; then the other thread takes
// it. What one writes under the lock the other reads. The threads wait for each other's turn
// through relaxed atomics, which order nothing for the thread sanitizer: only the lock does.
template <class Mutex>
Turns takeByTurnsPastTheLimit(Side<Mutex> holder, Side<Mutex> other) {
  using namespace std::chrono_literals;
  Mutex lock;
  Turns turns;
  std::atomic<int> held{0}, ranOut{0}, otherDone{0};
  const auto waitFor = [](const std::atomic<int>& turn, int reached) {
    while (turn.load(std::memory_order_relaxed) < reached) std::this_thread::sleep_for(std::chrono::microseconds(20));
  };
  // `writes` before this one: what a read must see.
  const auto use = [&](const Side<Mutex>& side, int writes) {
    if (side.writes) ++turns.counter;
    else if (turns.counter != writes) ++turns.readsOutOfStep;
  };
  std::thread holding([&] {
    for (int i = 0; i < kTurns; ++i) {
      waitFor(otherDone, i);
      while (!holder.take(lock, 1ms)) {
      }
      use(holder, other.writes ? i : 0);
      held.store(i + 1, std::memory_order_relaxed);
      waitFor(ranOut, i + 1);
      holder.let(lock);
    }
  });
  for (int i = 0; i < kTurns; ++i) {
    waitFor(held, i + 1);
    while (!other.take(lock, 1ms)) {
      ++turns.attemptsRunOut;
      ranOut.store(i + 1, std::memory_order_relaxed);
    }
    use(other, holder.writes ? i + 1 : 0);
    other.let(lock);
    otherDone.store(i + 1, std::memory_order_relaxed);
  }
  holding.join();
  return turns;
}

// A lock taken with a time limit hands what its holder wrote to the next holder like any lock,
// and an attempt that runs out takes nothing: two threads taking it by turns, each waiting past
// the other's limit, share a plain counter without a race (the thread sanitizer would report one,
// and a misused lock, when the watch hid such a lock from it or told it of one not taken).
TEST(LockWatch, LocksTakenWithATimeLimitOrderTheirHolders) {
  struct Case {
    const char* name;
    Turns (*run)();
  };
  const Case cases[] = {
      {"std::timed_mutex",
       [] { return takeByTurnsPastTheLimit(kWriter<std::timed_mutex>, kExclusiveReader<std::timed_mutex>); }},
      {"std::recursive_timed_mutex",
       [] {
         return takeByTurnsPastTheLimit(kExclusiveReader<std::recursive_timed_mutex>, kWriter<std::recursive_timed_mutex>);
       }},
      {"std::shared_timed_mutex, a reader's attempt running out",
       [] { return takeByTurnsPastTheLimit(kWriter<std::shared_timed_mutex>, kReader<std::shared_timed_mutex>); }},
      {"std::shared_timed_mutex, a writer's attempt running out",
       [] { return takeByTurnsPastTheLimit(kReader<std::shared_timed_mutex>, kWriter<std::shared_timed_mutex>); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Turns turns = c.run();
    EXPECT_EQ(turns.counter, kTurns);
    EXPECT_EQ(turns.readsOutOfStep, 0);
    EXPECT_GE(turns.attemptsRunOut, kTurns) << "an attempt got the lock its holder still held";
  }
}
