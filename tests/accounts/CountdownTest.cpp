/*
 * Drives the shared countdown timer with the test clock and checks the seconds it reports to its
 * delegate. Screen records the reports in order, and env.advance() makes the ticks happen without
 * real waiting. The timer is one instance that outlives each test, so the fixture returns it to
 * idle both before and after.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "accounts/ZQVTimer.h"
#include "support/core/Environment.h"

namespace {

struct Screen : ZQVTimerDelegate {
  void timerCountdownWithGetAccount(int seconds) override { reports.push_back(seconds); }
  std::vector<int> reports;
};

class Countdown : public ::testing::Test {
 protected:
  Countdown() {
    // The delegate comes off before the reset because resetTime() reports 0 even when idle.
    // Attached earlier, the screen would start with a 0 in its list and the exact comparisons
    // would fail.
    timer->setDelegate(nullptr);
    timer->resetTime();
    timer->setDelegate(screen);
  }
  ~Countdown() override {
    timer->setDelegate(nullptr);
    timer->resetTime();
  }

  test::Environment env;
  std::shared_ptr<ZQVTimer> timer = ZQVTimer::sharedZQVTimer();
  std::shared_ptr<Screen> screen = std::make_shared<Screen>();
};

TEST_F(Countdown, IsOneSharedInstance) { EXPECT_EQ(ZQVTimer::sharedZQVTimer(), timer); }

TEST_F(Countdown, ReportsEverySecondFrom120DownTo1ThenEndsAt0) {
  timer->startTimerWithGetAccount();
  EXPECT_EQ(timer->secondWithGetAccount(), 120);
  EXPECT_TRUE(screen->reports.empty()) << "nothing is reported before the first second";
  env.advance(1.0);
  EXPECT_EQ(screen->reports, std::vector<int>{120});
  env.advance(119.0);
  // Tick n reports 121 - n, so tick 1 gives 120 and tick 120 gives 1. The closing 0 needs tick
  // 121, which is also the one that stops the timer.
  ASSERT_EQ(screen->reports.size(), 120u);
  EXPECT_EQ(screen->reports.back(), 1);
  EXPECT_TRUE(timer->isRunning());
  env.advance(1.0);
  ASSERT_EQ(screen->reports.size(), 121u);
  EXPECT_EQ(screen->reports.back(), 0);
  EXPECT_FALSE(timer->isRunning());
  EXPECT_EQ(timer->secondWithGetAccount(), 0);
  env.advance(10.0);
  EXPECT_EQ(screen->reports.size(), 121u) << "the timer has stopped";
  for (int i = 0; i < 120; ++i) ASSERT_EQ(screen->reports[i], 120 - i);
}

TEST_F(Countdown, ASecondStartWhileRunningChangesNothing) {
  timer->startTimerWithGetAccount();
  env.advance(30.0);
  const auto before = screen->reports;
  timer->startTimerWithGetAccount();
  EXPECT_EQ(screen->reports, before) << "reports nothing";
  env.advance(1.0);
  // The first 30 ticks reported 120 down to 91, so tick 31 gives 90. A restarted count would give
  // 120 here.
  EXPECT_EQ(screen->reports.back(), 90) << "the running count goes on, once a second";
  EXPECT_EQ(screen->reports.size(), 31u);
}

TEST_F(Countdown, AStartInTheLastSecondRunsOneTimerNotTwo) {
  timer->startTimerWithGetAccount();
  env.advance(120.0);  // the count is 0 now; the timer stops on the next tick
  ASSERT_EQ(timer->secondWithGetAccount(), 0);
  timer->startTimerWithGetAccount();
  screen->reports.clear();
  env.advance(3.0);
  // Three seconds give three reports. A leftover timer beside the new one would add more or skip
  // values.
  EXPECT_EQ(screen->reports, (std::vector<int>{120, 119, 118}));
}

TEST_F(Countdown, CountsOnWithoutAScreenAndTheNextScreenSeesTheCurrentValue) {
  timer->setDelegate(nullptr);
  timer->startTimerWithGetAccount();
  env.advance(50.0);
  EXPECT_TRUE(screen->reports.empty());
  auto other = std::make_shared<Screen>();
  timer->setDelegate(other);
  env.advance(1.0);
  // Fifty unseen ticks used up 120 down to 71, so the new screen's first report is 70.
  EXPECT_EQ(other->reports, std::vector<int>{70});
}

TEST_F(Countdown, ResetStopsAtOnceAndReports0EvenWhenIdle) {
  timer->resetTime();
  EXPECT_EQ(screen->reports, std::vector<int>{0});
  timer->startTimerWithGetAccount();
  env.advance(5.0);
  timer->resetTime();
  EXPECT_EQ(screen->reports.back(), 0);
  EXPECT_FALSE(timer->isRunning());
  const auto count = screen->reports.size();
  env.advance(5.0);
  EXPECT_EQ(screen->reports.size(), count);
  timer->startTimerWithGetAccount();
  env.advance(1.0);
  EXPECT_EQ(screen->reports.back(), 120) << "a start after a reset counts from 120 again";
}

TEST_F(Countdown, AScreenThatWentAwayIsNotCalled) {
  timer->startTimerWithGetAccount();
  // The fixture holds the last strong reference, so this destroys the screen while the timer runs.
  screen.reset();
  env.advance(3.0);  // the countdown holds its screen weakly: nothing to call, nothing crashes
  EXPECT_EQ(timer->secondWithGetAccount(), 117);
}

}  // namespace
