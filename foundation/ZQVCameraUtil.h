#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "ui/Geometry.h"
#include "ui/Image.h"

namespace kits {
class ImagePicker;
}
namespace sys {
class DispatchQueue;
}
namespace ui {
class ViewController;
}

class ZQVCameraUtilDelegate {
 public:
  virtual ~ZQVCameraUtilDelegate() = default;
  virtual void didFinishPickingImage(const ui::ImagePtr& image) {}
  virtual void clearPhoto() {}
};

// The camera permission check, the picture file writer and a pick-a-photo flow (action sheet,
// album or camera, hand-over to a delegate) bound to one presenting screen.
class ZQVCameraUtil : public std::enable_shared_from_this<ZQVCameraUtil> {
 public:
  // Whether the camera may be used now. Never asked: asks, answers false now and gives the user's
  // answer to `granted` later on the main loop. Refused or restricted: shows the settings message.
  static bool isCanOpenCamera(std::function<void(bool granted)> granted);
  // Writes the picture (PNG) into `folder`, named after the time in milliseconds; returns the file
  // name. A name already taken moves on to the next millisecond, so no picture replaces another.
  static std::string imageWriteToFile(const ui::ImagePtr& image, const std::filesystem::path& folder);
  // JPEG at quality 1.0 in Base64 with a line break after every 64 characters, and back.
  static std::string UIImageToBase64Str(const ui::ImagePtr& image);
  static ui::ImagePtr Base64StrToUIImage(const std::string& text);

  static std::shared_ptr<ZQVCameraUtil> initViewController(const std::shared_ptr<ui::ViewController>& controller);
  // Records "PPhoto", then asks "相册" / "拍照" / "取消" in an action sheet.
  void avatarModifyavatarClick();
  void actionSheetClickedButtonAtIndex(int index);
  void photoalbumr();
  void photocamera();
  // Tells the delegate to forget its photo, then closes the picker when one was opened.
  void clearPhotoAlbumr();

  std::shared_ptr<ZQVCameraUtilDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<ZQVCameraUtilDelegate>& d) { delegate_ = d; }
  std::string modelName;
  std::string cbId;
  bool isPicking() const { return picking_; }
  // The one picker, taken on first use and kept for the album and the camera alike.
  const std::shared_ptr<kits::ImagePicker>& camera() const { return camera_; }
  // A serial queue "image_scale_queue" for picture work, made with the helper.
  const std::shared_ptr<sys::DispatchQueue>& io_queue() const { return ioQueue_; }

 private:
  void pick(int source);
  const std::shared_ptr<kits::ImagePicker>& picker();
  std::weak_ptr<ui::ViewController> controllerview_;
  std::shared_ptr<kits::ImagePicker> camera_;
  std::shared_ptr<sys::DispatchQueue> ioQueue_;
  std::weak_ptr<ZQVCameraUtilDelegate> delegate_;
  bool picking_ = false;
};

// Picture helpers that draw into private bitmaps (any thread).
class ImageUtil {
 public:
  static ui::ImagePtr reSizeImage(const ui::ImagePtr& image, ui::Size size);
  static ui::ImagePtr imageWithColor(const ui::Color& color, ui::Size size);
  // An upright copy of a picture whose pixels need `orientation` to show upright; an upright
  // picture comes back as the same object.
  static ui::ImagePtr fixOrientation(const ui::ImagePtr& image, ui::ImageOrientation orientation);
};
