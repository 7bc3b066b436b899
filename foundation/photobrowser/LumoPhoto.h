#pragma once
#include <memory>
#include <optional>
#include <string>

namespace ui {
class Image;
}
namespace net {
class ImageLoad;
}

// Posted once per finished load (with or without a picture); the object is the photo. Always
// posted on the main loop, one turn after the load completed.
inline constexpr const char* kLumoPhotoLoadingDidEndNotification = "LUMOPHOTO_LOADING_DID_END_NOTIFICATION";
// Posted as a download advances (only when its size is known); the object is the photo, the
// details {"progress": received ÷ expected}. Observers must not assume the main thread.
inline constexpr const char* kLumoPhotoProgressNotification = "LUMOPHOTO_PROGRESS_NOTIFICATION";

// What the photo browser, its pages, caption bars and grid cells hold a photo through.
class LumoPhotoProtocol {
 public:
  virtual ~LumoPhotoProtocol() = default;
  virtual void loadUnderlyingImageAndNotify() = 0;
  virtual void performLoadUnderlyingImageAndNotify() = 0;
  virtual void unloadUnderlyingImage() = 0;
  virtual std::shared_ptr<const ui::Image> underlyingImage() const = 0;
  virtual void setUnderlyingImage(std::shared_ptr<const ui::Image> image) = 0;
  // Answered only by photos that carry a caption: nothing for the others.
  virtual std::optional<std::string> caption() const { return std::nullopt; }
  virtual void cancelAnyLoading() {}
};

using LumoPhotoPtr = std::shared_ptr<LumoPhotoProtocol>;

// One picture: an in-memory picture, a file, or a URL. It loads itself on request (files off the
// main thread, URLs through the shared picture loader) and tells its holders by notifications.
class LumoPhoto : public LumoPhotoProtocol, public std::enable_shared_from_this<LumoPhoto> {
 public:
  static std::shared_ptr<LumoPhoto> photoWithImage(std::shared_ptr<const ui::Image> image);
  static std::shared_ptr<LumoPhoto> photoWithURL(const std::string& url);
  static std::shared_ptr<LumoPhoto> photoWithFilePath(const std::string& path);
  ~LumoPhoto() override;

  const std::shared_ptr<const ui::Image>& image() const { return image_; }
  const std::string& photoURL() const { return photoURL_; }
  void setCaption(std::optional<std::string> caption) { caption_ = std::move(caption); }
  bool isLoading() const { return loading_; }

  // Main loop only.
  void loadUnderlyingImageAndNotify() override;
  void performLoadUnderlyingImageAndNotify() override;
  void unloadUnderlyingImage() override;
  std::shared_ptr<const ui::Image> underlyingImage() const override { return underlyingImage_; }
  void setUnderlyingImage(std::shared_ptr<const ui::Image> image) override { underlyingImage_ = std::move(image); }
  std::optional<std::string> caption() const override { return caption_; }
  void cancelAnyLoading() override;

  void imageLoadingComplete();
  void postCompleteNotification();

  // The local path a "file://" URL names (percent escapes decoded); empty for other URLs.
  static std::string pathFromFileURL(const std::string& url);

  LumoPhoto() = default;

 private:
  void loadFromFile(const std::string& path);
  void loadFromWeb();

  std::shared_ptr<const ui::Image> image_;
  std::string photoURL_;
  std::optional<std::string> caption_;
  std::shared_ptr<const ui::Image> underlyingImage_;
  bool loading_ = false;
  unsigned generation_ = 0;  // bumped when a running load is abandoned
  std::shared_ptr<net::ImageLoad> operation_;
};
