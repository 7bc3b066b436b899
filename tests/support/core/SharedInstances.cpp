#include "support/core/SharedInstances.h"

#include <gtest/gtest.h>

#include <vector>

namespace test {

namespace {

std::vector<std::function<void()>>& resets() {
  static std::vector<std::function<void()>> all;
  return all;
}

// GoogleTest reports a test's end after its fixture is destroyed: the instances are put back once
// nothing of the test holds them any more, whichever test runs next.
class PutBackListener : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo&) override { putBackSharedInstances(); }
};

void listenOnce() {
  static const bool listening = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new PutBackListener);  // owned by GoogleTest
    return true;
  }();
  (void)listening;
}

}  // namespace

PutBackAfterEachTest::PutBackAfterEachTest(std::function<void()> reset) {
  listenOnce();
  resets().push_back(std::move(reset));
}

void putBackSharedInstances() {
  for (const auto& reset : resets()) reset();
}

}  // namespace test
