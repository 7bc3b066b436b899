#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "support/locks/LockWatch.h"
#include "sys/DebugLog.h"

// Every statement of every database asks whether to log, from every thread: with the log off (the
// usual case) the question and a line nobody reads take no lock, so no thread waits on another.
TEST(DebugLog, WithTheLogOffTheQuestionWaitsForNobody) {
  const auto before = sys::setDebugLogSink({});
  const bool toStandardError = std::getenv("VAVO_DEBUG_LOG") != nullptr;
  int taken = test::locksTakenOnThisThread();
  sys::setDebugLogSink({});
  ASSERT_GT(test::locksTakenOnThisThread(), taken) << "the counter sees the log's own lock";

  taken = test::locksTakenOnThisThread();
  const bool offAnswer = sys::debugLogEnabled();
  if (!toStandardError) sys::debugLog("nobody reads this");
  const int lockedWhileOff = test::locksTakenOnThisThread() - taken;
  EXPECT_EQ(offAnswer, toStandardError);
  EXPECT_EQ(lockedWhileOff, 0) << "asking took a lock";

  // With a sink set the answer is still the flag's.
  sys::setDebugLogSink([](const std::string&) {});
  taken = test::locksTakenOnThisThread();
  const bool onAnswer = sys::debugLogEnabled();
  const int lockedWhileOn = test::locksTakenOnThisThread() - taken;
  EXPECT_TRUE(onAnswer);
  EXPECT_EQ(lockedWhileOn, 0) << "asking took a lock";
  sys::setDebugLogSink(before);
}

// A sink set is told every line; once it is swapped out it hears no more.
TEST(DebugLog, LinesGoToTheSinkWhileItIsSet) {
  auto lines = std::make_shared<std::vector<std::string>>();
  const auto before = sys::setDebugLogSink([lines](const std::string& line) { lines->push_back(line); });
  EXPECT_TRUE(sys::debugLogEnabled());
  sys::debugLog("one");
  sys::setDebugLogSink(before);
  sys::debugLog("two");
  EXPECT_EQ(*lines, std::vector<std::string>{"one"});
}
