/*
 * Gets one picture from memory, a file or the web into underlyingImage_ and announces the end of
 * the load. A request passes through loadUnderlyingImageAndNotify(), which admits one load at a
 * time, to the loader for the URL's scheme, and ends in imageLoadingComplete(). Background
 * callbacks hold the photo weakly and carry the generation_ they started with; unloading or
 * cancelling raises that number, so late results are dropped. Failures take the same path as
 * successes, only with a null picture.
 */
#include "foundation/photobrowser/LumoPhoto.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "net/ImageLoader.h"
#include "sys/DispatchQueue.h"
#include "sys/Json.h"
#include "sys/MainLoop.h"
#include "sys/NotificationCenter.h"
#include "sys/UrlScheme.h"
#include "ui/Image.h"

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Escapes each byte outside letters, digits and "/-._~": a space (0x20) becomes "%20", and a
// two-byte UTF-8 character becomes two escapes. pathFromFileURL() reverses this.
std::string percentEncodedPath(const std::string& path) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // The bytes must be unsigned: std::isalnum() is undefined for negative values, and a negative c
  // would index hex out of range.
  for (unsigned char c : path) {
    if (std::isalnum(c) || std::string_view("/-._~").find(static_cast<char>(c)) != std::string_view::npos) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

}  // namespace

std::shared_ptr<LumoPhoto> LumoPhoto::photoWithImage(std::shared_ptr<const ui::Image> image) {
  auto photo = std::make_shared<LumoPhoto>();
  photo->image_ = std::move(image);
  return photo;
}

std::shared_ptr<LumoPhoto> LumoPhoto::photoWithURL(const std::string& url) {
  auto photo = std::make_shared<LumoPhoto>();
  photo->photoURL_ = url;
  return photo;
}

std::shared_ptr<LumoPhoto> LumoPhoto::photoWithFilePath(const std::string& path) {
  return photoWithURL("file://" + percentEncodedPath(path));
}

LumoPhoto::~LumoPhoto() {
  if (operation_) operation_->cancel();
}

std::string LumoPhoto::pathFromFileURL(const std::string& url) {
  if (sys::urlScheme(url) != "file") return {};
  std::string rest = url.substr(5);
  if (rest.rfind("//", 0) == 0) rest = rest.substr(2);
  // "file://localhost/path" and "file:///path" name the same file.
  if (!rest.empty() && rest[0] != '/') {
    auto slash = rest.find('/');
    rest = slash == std::string::npos ? std::string() : rest.substr(slash);
  }
  std::string path;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    // A percent sign without two hex digits after it is kept as an ordinary character.
    if (rest[i] == '%' && i + 2 < rest.size()) {
      int hi = hexValue(rest[i + 1]), lo = hexValue(rest[i + 2]);
      if (hi >= 0 && lo >= 0) {
        path += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    path += rest[i];
  }
  return path;
}

// A photo that already has its picture still goes through imageLoadingComplete(), so the caller
// gets its notification either way. A call during a load adds nothing, as the running load will
// notify.
void LumoPhoto::loadUnderlyingImageAndNotify() {
  if (loading_) return;
  loading_ = true;
  if (underlyingImage_) {
    imageLoadingComplete();
  } else {
    performLoadUnderlyingImageAndNotify();
  }
}

void LumoPhoto::performLoadUnderlyingImageAndNotify() {
  // An in-memory picture wins over a URL. With neither, the load ends at once without a picture.
  if (image_) {
    underlyingImage_ = image_;
    imageLoadingComplete();
    return;
  }
  if (photoURL_.empty()) {
    underlyingImage_ = nullptr;
    imageLoadingComplete();
    return;
  }
  std::string scheme = sys::urlScheme(photoURL_);
  if (scheme == "assets-library") {
    // This platform has no photo library to read an asset from: the load ends without a picture.
    loadFromFile({});
  } else if (scheme == "file") {
    loadFromFile(pathFromFileURL(photoURL_));
  } else {
    loadFromWeb();
  }
}

// The picture is read and decoded on a background queue; it is handed to the photo on the main
// loop, so the main loop is the only thread that touches the photo.
void LumoPhoto::loadFromFile(const std::string& path) {
  std::weak_ptr<LumoPhoto> weak = weak_from_this();
  unsigned generation = generation_;
  sys::globalQueue().async([weak, path, generation] {
    std::shared_ptr<const ui::Image> picture = path.empty() ? nullptr : ui::Image::withContentsOfFile(path);
    sys::mainQueue().async([weak, picture, generation] {
      auto self = weak.lock();
      if (!self || self->generation_ != generation) return;  // gone, or unloaded meanwhile
      self->underlyingImage_ = picture;
      self->imageLoadingComplete();
    });
  });
}

void LumoPhoto::loadFromWeb() {
  std::weak_ptr<LumoPhoto> weak = weak_from_this();
  // The cast fixes which address identifies the photo. LumoPhoto has two base classes, and holders
  // compare against a LumoPhotoProtocol pointer.
  const void* key = static_cast<const LumoPhotoProtocol*>(this);
  auto progress = [key, weak](std::int64_t received, std::int64_t expected) {
    if (expected <= 0) return;
    auto self = weak.lock();
    if (!self) return;
    // With 512 of 2048 bytes received, observers get 0.25.
    float fraction = static_cast<float>(received) / static_cast<float>(expected);
    sys::NotificationCenter::defaultCenter().post(kLumoPhotoProgressNotification, key,
                                                  sys::Json{{"progress", fraction}});
  };
  unsigned generation = generation_;
  auto completion = [weak, generation](std::shared_ptr<const std::string> bytes, const std::optional<sys::Error>&,
                                       bool) {
    auto self = weak.lock();
    if (!self || self->generation_ != generation) return;  // gone, or unloaded meanwhile
    self->operation_.reset();
    std::shared_ptr<const ui::Image> picture;
    if (bytes) picture = ui::Image::withData(std::vector<std::uint8_t>(bytes->begin(), bytes->end()));
    self->underlyingImage_ = picture;
    self->imageLoadingComplete();
  };
  auto operation = net::ImageLoader::shared().load(photoURL_, completion, progress);
  // A memory-cached picture completes inside load(); keep the operation only while it runs.
  if (operation && !operation->isFinished() && !operation->isCancelled() && loading_) operation_ = operation;
  // No operation and loading_ still set means that the completion has not run, so the load is
  // ended here; otherwise holders would wait for a notification that never comes.
  if (!operation && loading_) {
    underlyingImage_ = nullptr;
    imageLoadingComplete();
  }
}

// A load still running is left to finish, but its picture is no longer wanted: keeping it would
// hold the pictures of every photo the browser has paged past.
void LumoPhoto::unloadUnderlyingImage() {
  // The new number makes the running load's result stale, and clearing loading_ lets a fresh load
  // start straight away.
  ++generation_;
  loading_ = false;
  underlyingImage_ = nullptr;
}

// Acts only while a download is held in operation_, so file reads are unaffected. No end
// notification follows, and a later request can start again from scratch.
void LumoPhoto::cancelAnyLoading() {
  if (!operation_) return;
  operation_->cancel();
  operation_.reset();
  ++generation_;
  loading_ = false;
}

void LumoPhoto::imageLoadingComplete() {
  // Cleared before the notification goes out, so an observer may ask for another load from its
  // handler. Posting on a later turn also keeps observers from running inside the call that
  // started the load.
  loading_ = false;
  std::weak_ptr<LumoPhoto> weak = weak_from_this();
  sys::MainLoop::shared().post([weak] {
    if (auto self = weak.lock()) self->postCompleteNotification();
  });
}

void LumoPhoto::postCompleteNotification() {
  sys::NotificationCenter::defaultCenter().post(kLumoPhotoLoadingDidEndNotification,
                                                static_cast<const LumoPhotoProtocol*>(this));
}
