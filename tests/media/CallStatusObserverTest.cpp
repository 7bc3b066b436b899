/*
 * Simulates phone calls and checks which status the observer holds after each one. Changes reach
 * it only while it is registered and once the environment has run, so each step runs the loop
 * before reading the status.
 */
#include <gtest/gtest.h>

#include "media/CallCenter.h"
#include "media/CallStatusObserver.h"
#include "support/media/MediaEnvironment.h"

namespace {

using media::CallState;
using media::CallStatusObserver;

TEST(CallStatusObserverTest, KeepsTheLatestStatusWhileRegistered) {
  test::MediaEnvironment env;
  auto observer = CallStatusObserver::create();
  // Simulated before registration, so it must leave no trace, even after the loop has run.
  media::CallCenter::simulateCall("before", CallState::Incoming);
  env.runUntilIdle();
  EXPECT_EQ(observer->status(), CallStatusObserver::kNone);

  observer->registerObserver();
  const std::pair<CallState, int> steps[] = {{CallState::Incoming, CallStatusObserver::kIncoming},
                                             {CallState::Connected, CallStatusObserver::kConnected},
                                             {CallState::Disconnected, CallStatusObserver::kDisconnected},
                                             {CallState::Dialing, CallStatusObserver::kDialing}};
  for (const auto& [state, status] : steps) {
    media::CallCenter::simulateCall("call", state);
    env.runUntilIdle();
    EXPECT_EQ(observer->status(), status);
  }

  observer->registerObserver();  // again: starts over
  EXPECT_EQ(observer->status(), CallStatusObserver::kNone);
  observer->unregister();
  // The status was reset above, so an incoming state here could only come from this call.
  media::CallCenter::simulateCall("call", CallState::Incoming);
  env.runUntilIdle();
  EXPECT_FALSE(observer->isIncoming());
}

}  // namespace
