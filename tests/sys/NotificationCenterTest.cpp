/*
 * Checks which handlers a notification post reaches, and on which thread. Handlers registered on a
 * center built fresh for each test write to the test's local variables, and the posts that follow
 * show which of them ran. Observers are plain shared_ptr<int> objects, as only their identity and
 * lifetime matter here.
 */
#include <gtest/gtest.h>

#include <thread>

#include "support/core/Environment.h"
#include "sys/Json.h"
#include "sys/NotificationCenter.h"

namespace {

using sys::Json;
using sys::Notification;
using sys::NotificationCenter;

class NotificationCenterTest : public ::testing::Test {
 protected:
  test::Environment env;
  NotificationCenter center;
};

TEST_F(NotificationCenterTest, DeliversByNameAndObjectWithUserInfo) {
  auto observer = std::make_shared<int>(0);
  int sender = 0, other = 0;
  std::vector<std::string> got;
  center.addObserver(observer, "loginStateChange", [&](const Notification& n) {
    got.push_back(n.userInfo().value("state", std::string("none")));
  });
  // The trailing &sender limits this handler to posts from that object, so the post from &other
  // adds nothing.
  center.addObserver(observer, "fromSender", [&](const Notification&) { got.push_back("sender"); }, &sender);

  center.post("loginStateChange", nullptr, Json{{"state", "online"}});
  // Without user info the handler's lookup falls back to "none".
  center.post("loginStateChange");
  center.post("somethingElse");
  center.post("fromSender", &other);
  center.post("fromSender", &sender);
  EXPECT_EQ(got, (std::vector<std::string>{"online", "none", "sender"}));
}

TEST_F(NotificationCenterTest, DeadAndRemovedObserversAreNeverCalled) {
  // Each handler adds its own power of ten, so the sum tells which ran: 1000 is byName's "m"
  // handler alone.
  int calls = 0;
  auto dies = std::make_shared<int>(0);
  auto removed = std::make_shared<int>(0);
  auto byName = std::make_shared<int>(0);
  center.addObserver(dies, "n", [&](const Notification&) { calls += 1; });
  center.addObserver(removed, "n", [&](const Notification&) { calls += 10; });
  center.addObserver(byName, "n", [&](const Notification&) { calls += 100; });
  center.addObserver(byName, "m", [&](const Notification&) { calls += 1000; });
  // Drops the last reference, provided the center holds none of its own.
  dies.reset();
  center.removeObserver(removed.get());
  center.removeObserver(byName.get(), "n");
  center.post("n");
  center.post("m");
  EXPECT_EQ(calls, 1000);
}

TEST_F(NotificationCenterTest, AnObserverRemovedByAnEarlierHandlerIsSkippedInTheSamePost) {
  auto first = std::make_shared<int>(0);
  auto second = std::make_shared<int>(0);
  int secondCalls = 0;
  // Relies on handlers running in registration order: were second called first, its count would be
  // 1.
  center.addObserver(first, "n", [&](const Notification&) { center.removeObserver(second.get()); });
  center.addObserver(second, "n", [&](const Notification&) { ++secondCalls; });
  center.post("n");
  EXPECT_EQ(secondCalls, 0);
}

TEST_F(NotificationCenterTest, TokenObservationEndsWithTheToken) {
  int calls = 0;
  auto token = center.addObserverForName("n", nullptr, [&](const Notification&) { ++calls; });
  center.post("n");
  token.reset();
  center.post("n");
  EXPECT_EQ(calls, 1);
}

TEST_F(NotificationCenterTest, DeliveryHappensOnThePostingThread) {
  auto observer = std::make_shared<int>(0);
  // A default id matches no running thread, so a handler that never ran fails the comparison too.
  std::thread::id deliveredOn;
  center.addObserver(observer, "n", [&](const Notification&) { deliveredOn = std::this_thread::get_id(); });
  std::thread::id poster;
  std::thread t([&] {
    poster = std::this_thread::get_id();
    center.post("n");
  });
  // Both ids are plain variables written on t, so the join must precede reading them.
  t.join();
  EXPECT_EQ(deliveredOn, poster);
}

}  // namespace
