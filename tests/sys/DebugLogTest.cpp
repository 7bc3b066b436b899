#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sys/DebugLog.h"

namespace {

// Holds whoever copies it while `hold` is set, until let go: the moment a sink is being swapped out.
struct CopyGate {
  std::mutex mutex;
  std::condition_variable changed;
  bool hold = false;
  bool holding = false;
};

struct SlowToCopySink {
  explicit SlowToCopySink(std::shared_ptr<CopyGate> gate) : gate(std::move(gate)) {}
  SlowToCopySink(SlowToCopySink&&) = default;
  SlowToCopySink(const SlowToCopySink& other) : gate(other.gate) {
    std::unique_lock lock(gate->mutex);
    if (!gate->hold) return;
    gate->holding = true;
    gate->changed.notify_all();
    gate->changed.wait(lock, [this] { return !gate->hold; });
  }
  void operator()(const std::string&) const {}
  std::shared_ptr<CopyGate> gate;
};

}  // namespace

// With the log off, a statement asking whether to log is answered at once, even while a sink is
// being swapped out on another thread: the answer takes no lock.
TEST(DebugLog, WithTheLogOffTheQuestionWaitsForNobody) {
  auto gate = std::make_shared<CopyGate>();
  const auto before = sys::setDebugLogSink(SlowToCopySink(gate));
  {
    std::lock_guard lock(gate->mutex);
    gate->hold = true;
  }
  std::thread swapping([] { sys::setDebugLogSink({}); });
  {
    std::unique_lock lock(gate->mutex);
    gate->changed.wait(lock, [&] { return gate->holding; });
  }
  auto asked = std::async(std::launch::async, [] {
    sys::debugLog("nobody reads this");
    return sys::debugLogEnabled();
  });
  const bool answered = asked.wait_for(std::chrono::seconds(2)) == std::future_status::ready;
  {
    std::lock_guard lock(gate->mutex);
    gate->hold = false;
  }
  gate->changed.notify_all();
  swapping.join();
  EXPECT_TRUE(answered) << "the question waited for the swap";
  EXPECT_EQ(asked.get(), std::getenv("VAVO_DEBUG_LOG") != nullptr);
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
