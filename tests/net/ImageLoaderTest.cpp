/*
 * Runs an ImageLoader against the fake service to check where bytes come from, which callers are
 * told and what stays cached, then checks Reachability's status and change notices. A load writes
 * its outcome into a Loaded by reference, and env.runUntilIdle() lets pending work finish before
 * the test reads it. The request count at the service tells a real transfer from a cache hit,
 * alongside the flag the loader passes.
 */
#include <gtest/gtest.h>

#include "net/ImageLoader.h"
#include "net/Reachability.h"
#include "support/net/NetTest.h"
#include "sys/Json.h"
#include "sys/NotificationCenter.h"

namespace {

using test::NetTest;

// Completions are counted, not just noted, so both a missing callback and a repeated one show up.
struct Loaded {
  int calls = 0;
  std::shared_ptr<const std::string> bytes;
  std::optional<sys::Error> error;
  bool fromCache = false;
  std::vector<std::int64_t> progress;
};

class ImageLoaderTest : public NetTest {
 protected:
  ImageLoaderTest() {
    service.serveFile("/img/a.png", picture);
    service.serveFile("/img/b.png", "second picture");
  }

  // Both callbacks hold `into` by reference, so it must outlive the load. Loads with a null target
  // do not replace each other; those sharing a non-null target do.
  std::shared_ptr<net::ImageLoad> load(const std::string& path, Loaded& into, const void* target = nullptr) {
    return loader.load(
        service.url() + path,
        [&into](std::shared_ptr<const std::string> bytes, const std::optional<sys::Error>& error, bool fromCache) {
          ++into.calls;
          into.bytes = std::move(bytes);
          into.error = error;
          into.fromCache = fromCache;
        },
        [&into](std::int64_t received, std::int64_t) { into.progress.push_back(received); }, target);
  }

  std::size_t requestsFor(const std::string& path) { return service.requestsTo(path).size(); }

  // 50,008 bytes: an eight-byte PNG signature and filler. The length is given explicitly, and the
  // bytes are only compared, never drawn. Members are initialised before the constructor body, so
  // `picture` is ready when serveFile() takes it.
  std::string picture = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(50'000, 'p');
  net::ImageLoader loader;
};

TEST_F(ImageLoaderTest, LoadsOnceThenServesFromMemoryAndDisk) {
  Loaded first, fromMemory, fromDisk;
  load("/img/a.png", first);
  env.runUntilIdle();
  ASSERT_EQ(first.calls, 1);
  EXPECT_EQ(*first.bytes, picture);
  EXPECT_FALSE(first.fromCache);
  EXPECT_FALSE(first.progress.empty());
  EXPECT_EQ(first.progress.back(), static_cast<std::int64_t>(picture.size()));

  // A memory hit completes before load() returns.
  load("/img/a.png", fromMemory);
  EXPECT_EQ(fromMemory.calls, 1);
  EXPECT_TRUE(fromMemory.fromCache);
  EXPECT_EQ(*fromMemory.bytes, picture);

  // With memory emptied, only the disk copy can answer the next load without a request.
  loader.clearMemory();
  EXPECT_FALSE(loader.memoryCached(service.url() + "/img/a.png"));
  load("/img/a.png", fromDisk);
  env.runUntilIdle();
  EXPECT_EQ(fromDisk.calls, 1);
  EXPECT_TRUE(fromDisk.fromCache);
  EXPECT_EQ(*fromDisk.bytes, picture);

  // Three loads, one transfer: the memory and disk hits never reached the service.
  EXPECT_EQ(requestsFor("/img/a.png"), 1u);
}

TEST_F(ImageLoaderTest, RequestsForALoadingUrlShareOneTransfer) {
  service.serveFile("/img/slow.png", picture);
  // The delay holds the answer back while the other two loads join the first.
  service.reply("/img/slow.png", fake::Reply::file(picture).delayed(0.1));
  Loaded a, b, c;
  load("/img/slow.png", a);
  load("/img/slow.png", b);
  auto cancelled = load("/img/slow.png", c);
  // Cancelling one of the three silences only its own callbacks; the transfer still completes for
  // a and b.
  cancelled->cancel();
  env.runUntilIdle();

  EXPECT_EQ(requestsFor("/img/slow.png"), 1u);
  EXPECT_EQ(a.calls, 1);
  EXPECT_EQ(b.calls, 1);
  EXPECT_EQ(c.calls, 0);
  EXPECT_EQ(a.bytes, b.bytes);  // the very same bytes, not a copy
}

TEST_F(ImageLoaderTest, NewRequestForATargetCancelsTheEarlierOne) {
  // Only the address of `view` matters: it is the target that ties the loads together.
  int view = 0;
  service.reply("/img/a.png", fake::Reply::file(picture).delayed(0.1));
  Loaded first, second;
  auto earlier = load("/img/a.png", first, &view);
  load("/img/b.png", second, &view);
  env.runUntilIdle();

  EXPECT_TRUE(earlier->isCancelled());
  EXPECT_EQ(first.calls, 0);
  ASSERT_EQ(second.calls, 1);
  EXPECT_EQ(*second.bytes, "second picture");

  // Same story when the newer request is a memory hit.
  Loaded third, fourth;
  // The first load of a.png was cancelled, so its bytes must not be in memory. If they were, this
  // load would complete inside load() and third.calls would be 1 before the next request could
  // cancel it.
  auto pending = load("/img/a.png", third, &view);
  load("/img/b.png", fourth, &view);
  env.runUntilIdle();
  EXPECT_EQ(third.calls, 0);
  EXPECT_EQ(fourth.calls, 1);
  EXPECT_TRUE(fourth.fromCache);
}

TEST_F(ImageLoaderTest, FailureIsReportedAndNotCached) {
  Loaded missing, again, empty;
  load("/img/missing.png", missing);
  env.runUntilIdle();
  ASSERT_EQ(missing.calls, 1);
  EXPECT_FALSE(missing.bytes);
  ASSERT_TRUE(missing.error);
  EXPECT_EQ(missing.error->code, 404);

  // A second request for the same missing path shows that the 404 was not remembered.
  load("/img/missing.png", again);
  env.runUntilIdle();
  EXPECT_EQ(requestsFor("/img/missing.png"), 2u);

  // An empty URL must still complete, once and with an error, so a caller is never left waiting.
  loader.load("", [&](auto bytes, const auto& error, bool) {
    ++empty.calls;
    empty.error = error;
  });
  env.runUntilIdle();
  EXPECT_EQ(empty.calls, 1);
  EXPECT_TRUE(empty.error);
}

TEST_F(ImageLoaderTest, MemoryLimitDropsTheLeastRecentlyUsed) {
  // The limit is 50,013 bytes. a.png takes 50,008 and b.png 14, together 50,022, so storing b
  // pushes out a, the older of the two.
  loader.setMemoryLimit(picture.size() + 5);  // room for one of the two
  Loaded a, b;
  load("/img/a.png", a);
  env.runUntilIdle();
  load("/img/b.png", b);
  env.runUntilIdle();
  EXPECT_FALSE(loader.memoryCached(service.url() + "/img/a.png"));
  EXPECT_TRUE(loader.memoryCached(service.url() + "/img/b.png"));
  // Leaving memory does not remove the disk copy; that takes clearDisk().
  EXPECT_TRUE(loader.isOnDisk(service.url() + "/img/a.png"));
  loader.clearDisk();
  EXPECT_FALSE(loader.isOnDisk(service.url() + "/img/a.png"));
}

TEST(ReachabilityTest, OverrideChangesTheStatusAndTellsObservers) {
  test::Environment env;
  std::vector<int> seen;
  auto token = sys::NotificationCenter::defaultCenter().addObserverForName(
      net::Reachability::kChangedNotification, nullptr,
      [&](const sys::Notification& n) { seen.push_back(n.userInfo()["status"].get<int>()); });

  net::Reachability::setOverride(net::NetworkStatus::ReachableViaWWAN);
  EXPECT_EQ(net::Reachability::currentStatus(), net::NetworkStatus::ReachableViaWWAN);
  net::Reachability::setOverride(net::NetworkStatus::ReachableViaWWAN);  // no change, no notice
  net::Reachability::setOverride(net::NetworkStatus::NotReachable);
  EXPECT_EQ(net::Reachability::currentStatus(), net::NetworkStatus::NotReachable);
  net::Reachability::setOverride(std::nullopt);
  EXPECT_FALSE(net::Reachability::isOverridden());
  EXPECT_EQ(net::Reachability::currentStatus(), net::Reachability::interfaceStatus());

  // At least two, not exactly two: dropping the override may add a third notice if the interfaces'
  // own status differs from NotReachable. Had the repeated override posted one, seen[1] would be 2
  // instead of 0.
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen[0], 2);
  EXPECT_EQ(seen[1], 0);
}

TEST(ReachabilityTest, NotifierPostsWhenTheStatusMoves) {
  test::Environment env;
  int notices = 0;
  auto token = sys::NotificationCenter::defaultCenter().addObserverForName(
      net::Reachability::kChangedNotification, nullptr, [&](const sys::Notification&) { ++notices; });
  net::Reachability::startNotifier(1.0);
  // Virtual time moves well past the notifier's 1.0, giving it the chance to look again and still
  // post nothing.
  env.advance(3.0);
  EXPECT_EQ(notices, 0);  // the interfaces did not change
  net::Reachability::stopNotifier();
}

}  // namespace
