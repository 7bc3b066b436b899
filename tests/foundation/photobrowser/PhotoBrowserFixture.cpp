/*
 * Gives every photo browser test a running fake service and an emptied picture loader, makes
 * one-colour pictures available over HTTP or on disk, and records what photos tell. The loader and
 * the notification centre are shared by the whole process, so the loader is cleared around each
 * test and the observer tokens are kept in the fixture.
 */
#include "PhotoBrowserFixture.h"
#include "net/HttpEngine.h"

#include <fstream>

#include "net/ImageLoader.h"
#include "sys/Json.h"
#include "sys/NotificationCenter.h"
#include "sys/Sandbox.h"
#include "ui/Image.h"

PhotoBrowserFixture::PhotoBrowserFixture() {
  EXPECT_TRUE(service.start()) << service.startError();
  net::ImageLoader::shared().clearMemory();
  net::ImageLoader::shared().clearDisk();
}

PhotoBrowserFixture::~PhotoBrowserFixture() {
  net::ImageLoader::shared().clearMemory();
  // Work still queued runs here, while the service and the environment exist; members are
  // destroyed only after this body.
  env.runUntilIdle();
  net::HttpEngine::closeIdleConnections();  // the service stops without waiting out its keep-alive
}

std::string PhotoBrowserFixture::pngBytes(ui::Size size, const ui::Color& color) {
  auto bytes = ui::Image::withColor(color, size)->pngData();
  return std::string(bytes.begin(), bytes.end());
}

std::string PhotoBrowserFixture::servePicture(const std::string& path, ui::Size size, const ui::Color& color) {
  service.serveFile(path, pngBytes(size, color));
  return service.url() + path;
}

std::string PhotoBrowserFixture::writePicture(const std::string& name, ui::Size size, const ui::Color& color) {
  auto path = sys::Sandbox::documents() / name;
  std::ofstream(path, std::ios::binary) << pngBytes(size, color);
  return path.string();
}

std::shared_ptr<PhotoBrowserFixture::Heard> PhotoBrowserFixture::listen() {
  // The observers share ownership of the record, so a notification arriving after the test has
  // dropped its pointer still writes to live memory.
  auto heard = std::make_shared<Heard>();
  auto& center = sys::NotificationCenter::defaultCenter();
  tokens_.push_back(center.addObserverForName(kLumoPhotoLoadingDidEndNotification, nullptr,
                                              [heard](const sys::Notification& n) { heard->ended.push_back(n.object()); }));
  tokens_.push_back(center.addObserverForName(kLumoPhotoProgressNotification, nullptr, [heard](const sys::Notification& n) {
    // A notification without a progress value is recorded as -1, which stands out from real values
    // between 0 and 1.
    heard->progress.push_back(n.userInfo().value("progress", -1.0));
  }));
  return heard;
}
