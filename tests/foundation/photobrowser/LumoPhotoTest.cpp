/*
 * Loads LumoPhoto from an in-memory picture, a file and the fake web service, then checks the
 * picture it holds and the notifications it sends. The loading tests share one order: make the
 * photo, call listen(), start the load, and run the environment until idle, because the end of a
 * load is told on a later turn of the loop. Results are read from the record that listen() returns
 * and from underlyingImage(). The last test needs neither service nor loop and checks only how
 * paths and file URLs turn into each other.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "PhotoBrowserFixture.h"
#include "foundation/photobrowser/LumoPhoto.h"
#include "ui/Image.h"

namespace {

class LumoPhotoTest : public PhotoBrowserFixture {};

// Notifications carry their sender as an untyped pointer, so the expected value must be the
// photo's raw address to compare equal with an entry of Heard::ended.
const void* key(const LumoPhotoPtr& photo) { return static_cast<const void*>(photo.get()); }

TEST_F(LumoPhotoTest, LoadsEachSourceAndTellsOnceOnALaterTurn) {
  std::string file = writePicture("holiday photo.png", {40, 30});
  struct Case {
    const char* source;
    LumoPhotoPtr photo;
    ui::Size size;
  } cases[] = {
      {"image", LumoPhoto::photoWithImage(ui::Image::withColor(ui::Color::red(), {30, 20})), {30, 20}},
      {"file path", LumoPhoto::photoWithFilePath(file), {40, 30}},
      {"file URL", LumoPhoto::photoWithURL("file://" + file), {40, 30}},
      {"web URL", LumoPhoto::photoWithURL(servePicture("/pictures/1.png", {50, 40})), {50, 40}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.source);
    // Observers of earlier cases stay registered, but each listen() writes to its own record, so
    // the counts of this case start at zero.
    auto heard = listen();
    c.photo->loadUnderlyingImageAndNotify();
    // An in-memory picture completes at once; the others are still loading and ignore a second request.
    if (std::string(c.source) != "image") c.photo->loadUnderlyingImageAndNotify();
    EXPECT_TRUE(heard->ended.empty()) << "told within the call";
    env.runUntilIdle();
    // Comparing the whole vector checks the sender and the count together: a second request made
    // during the load must not add a second entry.
    EXPECT_EQ(heard->ended, std::vector<const void*>{key(c.photo)});
    ASSERT_TRUE(c.photo->underlyingImage());
    EXPECT_EQ(c.photo->underlyingImage()->size(), c.size);

    // Already loaded: told again, and again not within the call.
    c.photo->loadUnderlyingImageAndNotify();
    EXPECT_EQ(heard->ended.size(), 1u);
    env.runUntilIdle();
    EXPECT_EQ(heard->ended.size(), 2u);
  }
  // The web photo was asked three times, twice while loading and once when loaded, yet the service
  // saw a single request.
  EXPECT_EQ(service.requestsTo("/pictures/1.png").size(), 1u);
}

TEST_F(LumoPhotoTest, FailedLoadsEndWithoutAPicture) {
  service.reply("/missing.png", fake::Reply::withStatus(404));
  service.serveFile("/not-a-picture.png", "plain text");
  struct Case {
    const char* source;
    LumoPhotoPtr photo;
  } cases[] = {
      {"missing file", LumoPhoto::photoWithFilePath("/no/such/file.png")},
      {"web 404", LumoPhoto::photoWithURL(service.url() + "/missing.png")},
      {"web bytes that are no picture", LumoPhoto::photoWithURL(service.url() + "/not-a-picture.png")},
      {"unreachable host", LumoPhoto::photoWithURL("http://127.0.0.1:1/x.png")},
      {"asset URL", LumoPhoto::photoWithURL("assets-library://asset/asset.JPG?id=1")},
      {"nothing at all", std::make_shared<LumoPhoto>()},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.source);
    auto heard = listen();
    c.photo->loadUnderlyingImageAndNotify();
    env.runUntilIdle();
    // A failure ends with the same notification as a success, so only the empty picture tells them
    // apart. The photo without any source must end too.
    EXPECT_EQ(heard->ended, std::vector<const void*>{key(c.photo)});
    EXPECT_FALSE(c.photo->underlyingImage());
  }
}

TEST_F(LumoPhotoTest, WebDownloadReportsProgressUpToOne) {
  auto photo = LumoPhoto::photoWithURL(servePicture("/big.png", {600, 600}));
  auto heard = listen();
  photo->loadUnderlyingImageAndNotify();
  env.runUntilIdle();
  // Stops the test here when nothing was recorded, because front() and back() of an empty vector
  // are undefined.
  ASSERT_FALSE(heard->progress.empty());
  // Progress may start at 0 (headers in, no body yet), never goes back and ends at 1.
  EXPECT_GE(heard->progress.front(), 0.0);
  EXPECT_TRUE(std::is_sorted(heard->progress.begin(), heard->progress.end()));
  EXPECT_FLOAT_EQ(heard->progress.back(), 1.0f);
}

TEST_F(LumoPhotoTest, AnUnloadedOrCancelledLoadKeepsNoPictureAndTellsNobody) {
  std::string url = servePicture("/slow.png", {20, 20});
  // The delay keeps both loads under way while one is unloaded and the other cancelled.
  service.reply("/slow.png", fake::Reply::file(pngBytes({20, 20})).delayed(0.05));
  auto unloaded = LumoPhoto::photoWithURL(url);
  auto cancelled = LumoPhoto::photoWithURL(url);
  auto heard = listen();
  unloaded->loadUnderlyingImageAndNotify();
  cancelled->loadUnderlyingImageAndNotify();
  unloaded->unloadUnderlyingImage();
  cancelled->cancelAnyLoading();
  env.runUntilIdle();
  EXPECT_FALSE(unloaded->underlyingImage());
  EXPECT_FALSE(cancelled->underlyingImage());
  EXPECT_TRUE(heard->ended.empty());

  // Either can be loaded again afterwards.
  unloaded->loadUnderlyingImageAndNotify();
  env.runUntilIdle();
  EXPECT_TRUE(unloaded->underlyingImage());
  // A single entry also shows that neither abandoned load was told late.
  EXPECT_EQ(heard->ended, std::vector<const void*>{key(unloaded)});
}

TEST(LumoPhotoPaths, FileUrlsNameTheirPath) {
  EXPECT_EQ(LumoPhoto::pathFromFileURL("file:///data/a%20b.png"), "/data/a b.png");
  EXPECT_EQ(LumoPhoto::pathFromFileURL("file://localhost/data/x.png"), "/data/x.png");
  EXPECT_EQ(LumoPhoto::pathFromFileURL("http://host/x.png"), "");
  // Characters outside ASCII are escaped byte by byte as UTF-8: 中 becomes %E4%B8%AD, the space %20
  // and 文 %E6%96%87, while the slashes stay.
  EXPECT_EQ(LumoPhoto::photoWithFilePath("/data/中 文.png")->photoURL(), "file:///data/%E4%B8%AD%20%E6%96%87.png");
  EXPECT_EQ(LumoPhoto::pathFromFileURL(LumoPhoto::photoWithFilePath("/data/中 文.png")->photoURL()), "/data/中 文.png");
}

}  // namespace
