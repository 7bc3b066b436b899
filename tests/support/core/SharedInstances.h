#pragma once
#include <functional>

namespace test {

// Tests share one process, so whatever a test leaves in a process-wide shared instance (a
// manager's screens, the window it found, a cache) would meet the next test. The harness puts
// such instances back after every test, once the test's fixture is gone, through the resets named
// here. A test program, or the harness library of a layer, names each shared instance once, at
// start-up, with a constant at namespace scope:
//
//   const test::PutBackAfterEachTest kReadManager([] { MessageReadManager::resetShared(); });
class PutBackAfterEachTest {
 public:
  explicit PutBackAfterEachTest(std::function<void()> reset);
};

// Runs every reset now (the harness does after each test).
void putBackSharedInstances();

}  // namespace test
