// Linked into every test program: ctest kills a program that outlasts its time limit without a
// word, so a settle that never ends would fail with nothing to show for it. Given the limit
// (VAVO_TEST_TIME_LIMIT, in seconds, set by the build beside ctest's own), every settle of the
// program gives up at nine tenths of it from the program's start, naming what ran and what was
// still in flight, with time left for the failure to be written out.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "sys/MainLoop.h"

namespace {

const auto kProgramStart = std::chrono::steady_clock::now();

class TimeLimit : public ::testing::Environment {
 public:
  void SetUp() override {
    const char* limit = std::getenv("VAVO_TEST_TIME_LIMIT");
    const double seconds = limit ? std::atof(limit) : 0;
    if (seconds <= 0) return;
    const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - kProgramStart).count();
    sys::MainLoop::shared().setSettleDeadline(0.9 * seconds - spent);
  }
};

[[maybe_unused]] ::testing::Environment* const kTimeLimit = ::testing::AddGlobalTestEnvironment(new TimeLimit);

}  // namespace
