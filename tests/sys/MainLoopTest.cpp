#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <utility>
#include <string>
#include <thread>
#include <vector>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include "support/core/Environment.h"
#include "support/core/Patience.h"
#include "sys/DispatchQueue.h"
#include "sys/MainLoop.h"
#include "sys/Timer.h"
#include "sys/WorkerThreads.h"

namespace {

using sys::MainLoop;

class MainLoopTest : public ::testing::Test {
 protected:
  test::Environment env;
  MainLoop& loop = MainLoop::shared();
  std::vector<std::string> log;
};

TEST_F(MainLoopTest, DelayedCallsRunInDueOrderAtTheirVirtualTimes) {
  std::vector<double> at;
  loop.postDelayed(2.0, [&] { log.push_back("b"); at.push_back(env.now()); });
  loop.postDelayed(0.5, [&] { log.push_back("a"); at.push_back(env.now()); });
  loop.postDelayed(2.0, [&] { log.push_back("c"); });  // same time: posting order
  loop.postDelayed(5.0, [&] { log.push_back("late"); });

  env.advance(1.0);
  EXPECT_EQ(log, (std::vector<std::string>{"a"}));
  env.advance(1.0);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
  ASSERT_EQ(at.size(), 2u);
  EXPECT_DOUBLE_EQ(at[0], test::Environment::kStartTime + 0.5);
  EXPECT_DOUBLE_EQ(at[1], test::Environment::kStartTime + 2.0);
  EXPECT_DOUBLE_EQ(env.now(), test::Environment::kStartTime + 2.0);
}

TEST_F(MainLoopTest, CallsPostedWhileAdvancingRunWhenTheyFallDue) {
  loop.postDelayed(1.0, [&] {
    log.push_back("first");
    loop.postDelayed(1.0, [&] { log.push_back("chained"); });
  });
  env.advance(1.5);
  EXPECT_EQ(log, (std::vector<std::string>{"first"}));
  env.advance(0.5);
  EXPECT_EQ(log, (std::vector<std::string>{"first", "chained"}));
}

TEST_F(MainLoopTest, CancelDropsOneCallAndCancelTargetDropsAllOfATarget) {
  int target = 0;
  const auto id = loop.postDelayed(1.0, [&] { log.push_back("cancelled"); });
  const auto targeted = loop.postDelayed(1.0, [&] { log.push_back("t1"); }, &target);
  loop.postDelayed(2.0, [&] { log.push_back("t2"); }, &target);
  const auto kept = loop.postDelayed(1.0, [&] { log.push_back("kept"); });
  EXPECT_TRUE(loop.isScheduled(id));
  loop.cancel(id);
  loop.cancelTarget(&target);
  EXPECT_FALSE(loop.isScheduled(id));
  EXPECT_FALSE(loop.isScheduled(targeted));
  EXPECT_TRUE(loop.isScheduled(kept));
  env.advance(3.0);
  EXPECT_EQ(log, (std::vector<std::string>{"kept"}));
  EXPECT_FALSE(loop.isScheduled(kept)) << "run, it waits no more";
  const auto dropped = loop.postDelayed(1.0, [] {});
  loop.reset();
  EXPECT_FALSE(loop.isScheduled(dropped));
}

TEST_F(MainLoopTest, RepeatingTimerFiresOncePerIntervalAndStopsWhenInvalidatedInItsCallback) {
  int fires = 0;
  auto timer = sys::Timer::scheduled(1.0, true, [&](sys::Timer& t) {
    if (++fires == 3) t.invalidate();
  });
  env.advance(2.5);
  EXPECT_EQ(fires, 2);
  env.advance(10.0);
  EXPECT_EQ(fires, 3);
  EXPECT_FALSE(timer->isValid());
}

TEST_F(MainLoopTest, OneShotTimerStaysAliveWithoutAnOwnerAndCanBeInvalidatedEarly) {
  int fires = 0;
  std::weak_ptr<sys::Timer> weak = sys::Timer::scheduled(3.0, false, [&](sys::Timer&) { ++fires; });
  auto cancelled = sys::Timer::scheduled(3.0, false, [&](sys::Timer&) { fires += 100; });
  EXPECT_FALSE(weak.expired());
  cancelled->invalidate();
  env.advance(3.0);
  EXPECT_EQ(fires, 1);
  EXPECT_TRUE(weak.expired());
}

TEST_F(MainLoopTest, WorkPostedFromAWorkerArrivesOnTheMainThread) {
  std::atomic<bool> ranOnMain{false};
  std::thread worker([&] { sys::mainQueue().async([&] { ranOnMain = sys::isMainThread(); }); });
  worker.join();
  env.runUntilIdle();
  EXPECT_TRUE(ranOnMain);
}

TEST_F(MainLoopTest, RunUntilIdleWaitsForSerialQueuesAndWhatTheyPostBack) {
  auto queue = sys::DispatchQueue::serial("MSG_LIST_QUEUE");
  std::vector<int> order;
  for (int i = 0; i < 5; ++i) {
    queue->async([&, i] {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      sys::mainQueue().async([&, i] { order.push_back(i); });
    });
  }
  queue.reset();  // queued work still runs
  env.runUntilIdle();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(MainLoopTest, SerialQueueAfterUsesTheVirtualClockAndRunsOnTheQueue) {
  auto queue = sys::DispatchQueue::serial("delayed");
  std::atomic<bool> ranOnQueue{false};
  std::atomic<int> runs{0};
  auto* raw = queue.get();
  queue->after(2.0, [&, raw] {
    ranOnQueue = raw->isCurrent();
    ++runs;
  });
  env.advance(1.9);
  EXPECT_EQ(runs, 0);
  env.advance(0.1);
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(ranOnQueue);
}

// A headless run on the virtual clock skips the waits between calls, but never jumps over work in
// flight: a queue's reply that takes real time arrives while the clock keeps pace with it, and the
// calls due meanwhile run in order.
TEST_F(MainLoopTest, RunForSkipsIdleTimeButKeepsPaceWithWorkInFlight) {
  using Clock = std::chrono::steady_clock;
  const double start = env.now();
  std::vector<std::pair<std::string, double>> ran;
  auto mark = [&](const char* what) { ran.emplace_back(what, env.now() - start); };
  loop.postDelayed(0.05, [&] { mark("due meanwhile"); });
  loop.postDelayed(30.0, [&] { mark("late timer"); });
  auto queue = sys::DispatchQueue::serial("slow reply");
  queue->async([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    sys::mainQueue().async([&] { mark("reply"); });
  });
  const auto began = Clock::now();
  loop.runFor(60.0);
  const double realSeconds = std::chrono::duration<double>(Clock::now() - began).count();

  ASSERT_EQ(ran.size(), 3u);
  EXPECT_EQ(ran[0].first, "due meanwhile");
  EXPECT_EQ(ran[1].first, "reply");
  EXPECT_GT(ran[1].second, 0.2);  // about the 0.3 s the reply took
  EXPECT_LT(ran[1].second, 30.0);  // the clock waited for the reply instead of jumping to 30 s
  EXPECT_EQ(ran[2].first, "late timer");
  EXPECT_NEAR(ran[2].second, 30.0, 1e-6);
  EXPECT_GE(env.now() - start, 60.0);
  // Skipped, not waited: only waiting out the minute on the wall would reach half of it.
  EXPECT_LT(realSeconds, 30.0);
}

TEST_F(MainLoopTest, RunForOnTheRealClockTakesItsTime) {
  loop.useRealClock();
  int runs = 0;
  loop.postDelayed(0.05, [&] { ++runs; });
  const double start = loop.now();
  loop.runFor(0.2);
  EXPECT_EQ(runs, 1);
  EXPECT_GE(loop.now() - start, 0.2);
}

TEST_F(MainLoopTest, SyncFromTheQueueItselfRunsInlineInsteadOfDeadlocking) {
  auto queue = sys::DispatchQueue::serial("inline");
  std::atomic<int> depth{0};
  queue->sync([&] {
    queue->sync([&] { depth = 2; });
  });
  EXPECT_EQ(depth, 2);
}

TEST_F(MainLoopTest, GlobalQueueRunsWorkConcurrently) {
  sys::Semaphore bothStarted(0);
  std::atomic<int> started{0};
  std::atomic<bool> overlapped{false};
  for (int i = 0; i < 2; ++i) {
    sys::globalQueue().async([&] {
      if (++started == 2) {
        overlapped = true;
        bothStarted.signal();
        bothStarted.signal();
      }
      bothStarted.waitFor(test::hangBound());
    });
  }
  env.runUntilIdle();
  EXPECT_TRUE(overlapped);
}

// A worker woken while the main loop runs must not take the main thread's processor (a film export
// keeps every other one busy): workers are batch threads, the main thread stays interactive.
TEST_F(MainLoopTest, WorkersRunAsBatchWorkAndTheMainThreadDoesNot) {
  bool allowed = false;
  std::thread([&] {
    sched_param parameters{};
    allowed = sched_setscheduler(0, SCHED_BATCH, &parameters) == 0;
  }).join();
  if (!allowed) GTEST_SKIP() << "this system keeps threads from choosing batch scheduling";
  std::atomic<int> serialPolicy{-1}, globalPolicy{-1}, backgroundPolicy{-1};
  std::atomic<int> serialNice{-100}, backgroundNice{-100};
  const auto nice = [] { return getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())); };
  sys::DispatchQueue::serial("policy")->async([&] {
    serialPolicy = sched_getscheduler(0);
    serialNice = nice();
  });
  sys::globalQueue().async([&] { globalPolicy = sched_getscheduler(0); });
  sys::DispatchQueue::serial("background", sys::QualityOfService::Background)->async([&] {
    backgroundPolicy = sched_getscheduler(0);
    backgroundNice = nice();
  });
  env.runUntilIdle();
  EXPECT_EQ(serialPolicy, SCHED_BATCH);
  EXPECT_EQ(globalPolicy, SCHED_BATCH);
  EXPECT_EQ(sched_getscheduler(0), SCHED_OTHER);
  // A background queue's work also gives way to the other workers.
  EXPECT_EQ(backgroundPolicy, SCHED_BATCH);
  EXPECT_EQ(backgroundNice, std::min(serialNice + 10, PRIO_MAX - 1));
}

// A background queue runs lower than the thread that made it, wherever that one stands (an app
// started with `nice -n 5`), and no lower than the lowest priority there is.
TEST_F(MainLoopTest, ABackgroundQueueRunsBelowTheThreadThatMadeIt) {
  const auto nice = [] { return getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())); };
  const int own = nice();
  struct Case {
    int maker;  // the nice value of the thread that makes the queue
    int worker;
  };
  for (const Case& c : {Case{0, 10}, Case{5, 15}, Case{12, 19}, Case{19, 19}}) {
    SCOPED_TRACE(c.maker);
    if (c.maker < own) continue;  // a thread may not raise its priority again
    std::atomic<int> maker{-100}, worker{-100};
    std::shared_ptr<sys::DispatchQueue> queue;
    // The making thread's priority is its own: lowering it leaves the test's thread as it was.
    std::thread([&] {
      (void)setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), c.maker);
      maker = nice();
      queue = sys::DispatchQueue::serial("lowered", sys::QualityOfService::Background);
    }).join();
    ASSERT_EQ(maker, c.maker);
    queue->async([&] { worker = nice(); });
    env.runUntilIdle();
    EXPECT_EQ(worker, c.worker);
  }
  EXPECT_EQ(nice(), own);
}

// Before the program ends every worker thread has ended, its own clean-up at thread exit included
// (a library's per-thread state, which exit() would otherwise free under it, or free first): the
// work already queued runs first, and a queue given work afterwards starts a thread again.
TEST_F(MainLoopTest, StoppingTheWorkersEndsTheirThreadsAfterTheirQueuedWork) {
  static std::atomic<int> threadsEnded{0};
  struct ThreadEnd {
    ~ThreadEnd() { threadsEnded.fetch_add(1); }
  };
  const auto onThread = [] { thread_local ThreadEnd end; (void)&end; };
  const int endedBefore = threadsEnded.load();
  std::atomic<int> ran{0};
  auto serial = sys::DispatchQueue::serial("stopped");
  serial->async([&] {
    onThread();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // still running when the stop comes
    ++ran;
  });
  serial->async([&] { ++ran; });
  sys::globalQueue().async([&] {
    onThread();
    ++ran;
  });

  EXPECT_TRUE(sys::stopWorkerThreads(test::hangBound()));
  EXPECT_EQ(ran.load(), 3) << "the queued work did not run first";
  EXPECT_EQ(threadsEnded.load() - endedBefore, 2) << "a worker thread had not ended";

  serial->async([&] { ++ran; });
  sys::globalQueue().async([&] { ++ran; });
  env.runUntilIdle();
  EXPECT_EQ(ran.load(), 5) << "a queue stopped once runs no more work";
}

// The stop waits as long as the queued work goes on finishing, however long it takes in all (a
// loaded machine stretches it); it gives up on a job that finishes nothing for its limit.
TEST_F(MainLoopTest, StoppingTheWorkersGivesUpOnlyOnAJobThatFinishesNothingForItsLimit) {
  using namespace std::chrono_literals;
  struct Case {
    const char* what;
    int jobs;
    std::chrono::milliseconds each;
    bool ends;
  };
  const Case cases[] = {
      // Each job ends 0.2 s after the last: a second of slack on a busy machine.
      {"jobs finishing one after another, longer in all than the limit", 8, 200ms, true},
      {"a job running on past the limit", 1, 2500ms, false},
  };
  auto queue = sys::DispatchQueue::serial("stopped slowly");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::atomic<int> ran{0};
    for (int i = 0; i < c.jobs; ++i)
      queue->async([&, each = c.each] {
        std::this_thread::sleep_for(each);
        ++ran;
      });
    EXPECT_EQ(sys::stopWorkerThreads(1.2), c.ends);
    queue->sync([] {});
    EXPECT_EQ(ran.load(), c.jobs);
  }
}

// Long work that asks to be cut short when the program ends is told so by the stop, the work that
// starts while the stop waits as well, and the stop does not wait for it.
TEST_F(MainLoopTest, StoppingTheWorkersCutsShortTheLongWorkThatAsksForIt) {
  using namespace std::chrono_literals;
  auto queue = sys::DispatchQueue::serial("long work");
  std::atomic<int> cutShort{0};
  std::atomic<bool> released{false};  // by the test, should the stop not tell the work
  for (int i = 0; i < 2; ++i)
    queue->async([&] {
      std::atomic<bool> told{false};
      const sys::CutShortOnStop programEnds([&] { told.store(true); });
      while (!told.load() && !released.load()) std::this_thread::sleep_for(1ms);
      if (told.load()) ++cutShort;
    });
  // The test lets the work go only after the stop: the stop ends only if it told the work.
  EXPECT_TRUE(sys::stopWorkerThreads(test::hangBound())) << "the stop waited for the long work";
  released.store(true);
  queue->sync([] {});
  EXPECT_EQ(cutShort.load(), 2);
}

TEST_F(MainLoopTest, SettleGuardFailsInsteadOfHangingOnWorkThatNeverSettles) {
  loop.setSettleGuard(0.2);
  std::function<void()> again = [&] { loop.post(again); };
  loop.post(again);
  EXPECT_THROW(env.runUntilIdle(), sys::SettleTimeout);
  loop.reset();
  loop.setSettleGuard(60);
}

// A loaded machine stretches a settle on the wall, not in the loop's own processor time, and a
// worker starved of the processor still finishes: neither is work that never settles. Work that
// spins, or a worker that finishes nothing for the guard's time, is.
TEST_F(MainLoopTest, SettleGuardCountsProgressAndTheLoopsProcessorTimeNotTheWall) {
  using namespace std::chrono_literals;
  struct Case {
    const char* what;
    std::function<void()> start;
    bool settles;
  };
  auto queue = sys::DispatchQueue::serial("settle guard");
  int turns = 0;
  std::function<void()> sleepyTurn = [&] {
    std::this_thread::sleep_for(10ms);  // the main thread off the processor, as under load
    if (++turns < 150) loop.post(sleepyTurn);
  };
  // Each settling case lasts longer on the wall than the guard; a worker finishes 0.2 s after the
  // last, a second within the guard, however busy the machine.
  const Case cases[] = {
      {"the loop's own work, mostly waiting for the processor", [&] { loop.post(sleepyTurn); }, true},
      {"workers finishing one after another",
       [&] {
         for (int i = 0; i < 8; ++i) queue->async([] { std::this_thread::sleep_for(200ms); });
       },
       true},
      {"a worker that finishes nothing", [&] { queue->async([] { std::this_thread::sleep_for(2500ms); }); }, false},
  };
  loop.setSettleGuard(1.2);
  for (const auto& c : cases) {
    turns = 0;
    c.start();
    if (c.settles) {
      EXPECT_NO_THROW(env.runUntilIdle()) << c.what;
    } else {
      EXPECT_THROW(env.runUntilIdle(), sys::SettleTimeout) << c.what;
      queue->sync([] {});
    }
  }
  loop.reset();
  loop.setSettleGuard(60);
}

// Work that makes progress for ever without the loop's processor time: tasks that block one after
// another, or a timer repeating on the real clock beside queued work that never ends. Each is cut
// short after a while of its own (enough for three times the bound on the wall), so that a settle
// without that bound ends instead of hanging, and fails the test. The bound is ten times the guard,
// or the program's deadline when that comes first (a test program's time limit under ctest, which
// kills the program without a word).
TEST_F(MainLoopTest, SettlingThatProgressesForEverEndsWithAMessageNamingWhatRan) {
  using namespace std::chrono_literals;
  struct Case {
    const char* what;
    double guard;
    double deadline;  // from the settle's start; negative: none
    std::function<void()> start;
    const char* gaveUp;
    std::vector<std::string> named;  // words the message must hold
  };
  auto queue = sys::DispatchQueue::serial("hung transfer");
  std::atomic<bool> release{false};
  int turns = 0;
  std::function<void()> blockingTurn = [&] {
    std::this_thread::sleep_for(5ms);  // blocked: the loop's processor does not count it
    if (++turns < 600) loop.post(blockingTurn);
  };
  std::shared_ptr<sys::Timer> timer;
  const auto repeatingBesideAHungQueue = [&] {
    loop.useRealClock();
    queue->async([&] {
      while (!release.load()) std::this_thread::sleep_for(1ms);
    });
    timer = sys::Timer::scheduled(0.005, true, [&](sys::Timer& t) {
      if (++turns >= 600) {
        release.store(true);
        t.invalidate();
      }
    });
  };
  const Case cases[] = {
      {"tasks that block one after another", 0.1, -1, [&] { loop.post(blockingTurn); }, "ten times its guard",
       {"TestBody", "no work in flight"}},
      {"a timer repeating beside a queue that never finishes", 0.1, -1, repeatingBesideAHungQueue,
       "ten times its guard", {"Timer", "\"hung transfer\""}},
      {"tasks that block, the deadline after the guard's bound", 0.1, 60, [&] { loop.post(blockingTurn); },
       "ten times its guard", {"TestBody"}},
      {"tasks that block, the deadline before the guard's bound", 60, 0.5, [&] { loop.post(blockingTurn); },
       "before the program's deadline", {"TestBody", "no work in flight"}},
      {"a timer beside a hung queue, the deadline first", 60, 0.5, repeatingBesideAHungQueue,
       "before the program's deadline", {"Timer", "\"hung transfer\""}},
  };
  const auto programDeadline = loop.settleDeadline();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    turns = 0;
    release.store(false);
    loop.setSettleGuard(c.guard);
    loop.setSettleDeadline(c.deadline);
    c.start();
    std::string message;
    try {
      env.runUntilIdle();
    } catch (const sys::SettleTimeout& timeout) {
      message = timeout.what();
    }
    EXPECT_LT(turns, 600) << "the settle ran until its work ran out";
    EXPECT_NE(message.find(c.gaveUp), std::string::npos) << "the settle gave up on: " << message;
    for (const auto& word : c.named) EXPECT_NE(message.find(word), std::string::npos) << word << " in: " << message;
    release.store(true);
    if (timer) timer->invalidate();
    queue->sync([] {});
    loop.reset();
    loop.useVirtualClock(test::Environment::kStartTime);
  }
  loop.setSettleGuard(60);
  loop.setSettleDeadline(programDeadline.value_or(-1));
}

// A settle that has settled returns, whatever its bounds say by then: a program past its deadline
// (its last tests, a settle with nothing to do) or a last pass that took more of the processor than
// the guard allows has not failed to settle.
TEST_F(MainLoopTest, ASettleThatHasSettledReturnsPastItsBounds) {
  struct Case {
    const char* what;
    double guard;
    double deadline;  // from now; negative: none
    int tasks;
  };
  const Case cases[] = {
      {"nothing to do, the program's deadline passed", 60, 0, 0},
      {"a task, the program's deadline passed", 60, 0, 1},
      {"a pass that took more of the processor than the guard", 1e-9, -1, 3},
  };
  const auto programDeadline = loop.settleDeadline();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    loop.setSettleGuard(c.guard);
    loop.setSettleDeadline(c.deadline);
    int ran = 0;
    for (int i = 0; i < c.tasks; ++i) loop.post([&] { ++ran; });
    EXPECT_NO_THROW(env.runUntilIdle());
    EXPECT_EQ(ran, c.tasks);
    loop.reset();
  }
  loop.setSettleGuard(60);
  loop.setSettleDeadline(programDeadline.value_or(-1));
}

TEST_F(MainLoopTest, SemaphoreWaitForTimesOutWithoutASignal) {
  sys::Semaphore semaphore(0);
  EXPECT_FALSE(semaphore.waitFor(0.01));
  semaphore.signal();
  EXPECT_TRUE(semaphore.waitFor(0.01));
}

TEST_F(MainLoopTest, RealClockLoopRunsDelayedWorkAndQuits) {
  loop.useRealClock();
  loop.postDelayed(0.01, [&] {
    log.push_back("ran");
    loop.quit();
  });
  loop.run();
  EXPECT_EQ(log, (std::vector<std::string>{"ran"}));
}

// A call posted from another thread while the loop sleeps towards a later one wakes it: the new call
// runs when it falls due, not when the later one does.
TEST_F(MainLoopTest, RealClockLoopWakesForACallPostedSoonerThanTheOneItSleepsFor) {
  loop.useRealClock();
  const sys::TaskId later = loop.postDelayed(5, [&] { log.push_back("later"); });
  std::thread other([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the loop asleep by then
    loop.postDelayed(0.01, [&] {
      log.push_back("sooner");
      loop.quit();
    });
  });
  loop.run();
  other.join();
  loop.cancel(later);
  EXPECT_EQ(log, (std::vector<std::string>{"sooner"}));
}

}  // namespace
