// The web responses' cache is apart from the app's picture cache: emptying one leaves the other.
#include <gtest/gtest.h>

#include <filesystem>

#include "net/ImageLoader.h"
#include "net/URLCache.h"
#include "support/net/NetTest.h"
#include "sys/Sandbox.h"

namespace {

// Exercises the two shared caches side by side, with one file on the service for each, so a
// picture found in the wrong cache can be told by its URL.
class URLCacheTest : public test::NetTest {
 protected:
  URLCacheTest() {
    service.serveFile("/avatar.png", "avatar bytes");
    service.serveFile("/page/picture.png", "page picture bytes");
  }
  // Both caches are shared objects that outlive the test. Left filled, they could turn a later
  // test's first load into a cache hit.
  ~URLCacheTest() override {
    net::ImageLoader::shared().clearMemory();
    net::ImageLoader::shared().clearDisk();
    net::URLCache::removeAllCachedResponses();
  }
  // Loads `path` through `loader` and waits for it; whether it came from a cache.
  bool loadThrough(net::ImageLoader& loader, const std::string& path) {
    // The callback writes to these locals by reference, which holds because the loop is drained
    // before the function returns. `done` catches a callback that never came, which `fromCache`
    // alone would report as a fresh load.
    bool fromCache = false, done = false;
    loader.load(service.url() + path, [&](std::shared_ptr<const std::string> bytes, const std::optional<sys::Error>&,
                                           bool cached) {
      EXPECT_TRUE(bytes) << path;
      fromCache = cached;
      done = true;
    });
    env.runUntilIdle();
    EXPECT_TRUE(done) << path;
    return fromCache;
  }
};

TEST_F(URLCacheTest, EmptyingTheWebCacheKeepsThePictureCache) {
  auto& pictures = net::ImageLoader::shared();
  auto& web = net::URLCache::resources();
  const std::string avatar = service.url() + "/avatar.png";
  const std::string pagePicture = service.url() + "/page/picture.png";
  // False means the bytes came from the service; these are the first requests counted at the end.
  EXPECT_FALSE(loadThrough(pictures, "/avatar.png"));
  EXPECT_FALSE(loadThrough(web, "/page/picture.png"));
  // Each cache holds its own, in its own folder.
  EXPECT_TRUE(pictures.memoryCached(avatar));
  EXPECT_TRUE(pictures.isOnDisk(avatar));
  EXPECT_FALSE(pictures.memoryCached(pagePicture));
  EXPECT_TRUE(web.memoryCached(pagePicture));
  EXPECT_TRUE(web.isOnDisk(pagePicture));
  EXPECT_FALSE(web.isOnDisk(avatar));
  EXPECT_TRUE(std::filesystem::is_directory(sys::Sandbox::caches() / "URLCache"));

  net::URLCache::removeAllCachedResponses();
  EXPECT_FALSE(web.memoryCached(pagePicture));
  EXPECT_FALSE(web.isOnDisk(pagePicture));
  EXPECT_TRUE(pictures.memoryCached(avatar)) << "the avatar stays in memory";
  EXPECT_TRUE(pictures.isOnDisk(avatar)) << "and on disk";
  EXPECT_TRUE(loadThrough(pictures, "/avatar.png"));
  EXPECT_FALSE(loadThrough(web, "/page/picture.png")) << "the web picture comes afresh";
  // Each picture was loaded twice. The avatar's second load was a cache hit, so it has one
  // request; the page picture had to be fetched again, so it has two.
  EXPECT_EQ(service.requestsTo("/avatar.png").size(), 1u);
  EXPECT_EQ(service.requestsTo("/page/picture.png").size(), 2u);
}

}  // namespace
