// Linked into every test program: once the tests have run, the worker queues' threads end before
// the program does. A worker still running while exit() cleans up the libraries (OpenSSL frees its
// locks at exit) would use them freed, or end later and run its thread's own clean-up against them.
#include <gtest/gtest.h>

#include "sys/WorkerThreads.h"

namespace {

class WorkersEnd : public ::testing::Environment {
 public:
  void TearDown() override {
    if (!sys::stopWorkerThreads()) ADD_FAILURE() << "a worker queue was still busy when the tests ended";
  }
};

[[maybe_unused]] ::testing::Environment* const kWorkersEnd = ::testing::AddGlobalTestEnvironment(new WorkersEnd);

}  // namespace
