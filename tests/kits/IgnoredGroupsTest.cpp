// The ignored-group list is one stored list changed by read-modify-write: changes made at once from
// several threads all stay.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "kits/ChatHub.h"
#include "kits/LocalChatClient.h"
#include "support/core/Environment.h"
#include "sys/Json.h"

TEST(IgnoredGroups, ChangesFromManyThreadsAtOnceAllStay) {
  test::Environment env;
  auto hub = kits::ChatHub::create();
  hub->registerAccount("bob", "pw-bob");
  auto bob = kits::LocalChatClient::create(hub);
  bob->registerSDKWithAppKey("vavo#parents", "iOSParentProduction", sys::Json{{"IMKIT_CONFIG_ENABLECONSOLELOGGER", false}});
  bob->asyncLogin("bob", "pw-bob", [](const auto&, const auto&) {});
  env.runUntilIdle();
  ASSERT_TRUE(bob->isLoggedIn());

  constexpr int kThreads = 8, kRounds = 25;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&bob, t] {
      const std::string group = "g" + std::to_string(t);
      // Each thread flips its own group and leaves it ignored.
      for (int round = 0; round < kRounds; ++round) bob->ignoreGroupPushNotification(group, round % 2 == 0);
      bob->ignoreGroupPushNotification(group, true);
    });
  for (auto& thread : threads) thread.join();

  auto ids = bob->ignoredGroupIds();
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<std::string>{"g0", "g1", "g2", "g3", "g4", "g5", "g6", "g7"}));
}
