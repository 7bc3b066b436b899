/*
 * Checks camera permission, writes and encodes pictures, and runs the flow for picking a photo.
 * The flow goes from the action sheet to the album or camera branch, then to pick, whose callback
 * saves the picture to the album and hands it to the delegate. Sheet, permission and picker
 * callbacks hold the helper weakly, so its owner must keep it alive until the answer comes.
 */
#include "foundation/ZQVCameraUtil.h"

#include <cstdlib>
#include <fstream>
#include <mutex>

#include "foundation/FoundationHooks.h"
#include "foundation/ZQVCustomExtra.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "kits/Camera.h"
#include "kits/ImagePicker.h"
#include "sys/Crypto.h"
#include "sys/Device.h"
#include "sys/DispatchQueue.h"
#include "ui/AlertView.h"
#include "ui/ViewController.h"

namespace {

void alert(const std::string& title, const std::string& message) {
  auto view = std::make_shared<ui::AlertView>(title, message, std::weak_ptr<ui::AlertViewDelegate>(), "确定",
                                              std::vector<std::string>{});
  view->show();
}

// Writes to a neighbouring ".part" file and renames it, so a reader never finds a half-written
// picture under the final name. The inner block closes the stream before the rename.
bool writeAtomically(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  auto temp = path;
  temp += ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) return false;
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  return !ec;
}

}  // namespace

bool ZQVCameraUtil::isCanOpenCamera(std::function<void(bool granted)> granted) {
  // Systems before 7.0 skip the permission check. The version is compared as a number, since as
  // text "10.2" would sort before "7.0"; atof stops at the second dot, so "6.1.3" reads as 6.1.
  if (std::atof(sys::Device::systemVersion().c_str()) < 7.0) return true;
  auto camera = kits::Camera::shared();
  switch (camera->authorizationStatus()) {
    case kits::AuthorizationStatus::Authorized:
      return true;
    case kits::AuthorizationStatus::Restricted:
    case kits::AuthorizationStatus::Denied:
      alert("", "请在iPhone的“设置-隐私-相机”选项中，允许岚舟网家长版访问你的相机。");
      return false;
    case kits::AuthorizationStatus::NotDetermined:
      // The callback is used only on this path; for a status already decided, the return value is
      // the whole answer.
      camera->requestAccess([granted](bool answer) {
        if (granted) granted(answer);
      });
      return false;
  }
  return true;
}

std::string ZQVCameraUtil::imageWriteToFile(const ui::ImagePtr& image, const std::filesystem::path& folder) {
  static std::mutex mutex;
  // Held from choosing the name until the file is in place; otherwise two threads in the same
  // millisecond could both find the name free. If 1000.png exists, the next picture becomes
  // 1001.png.
  std::lock_guard<std::mutex> lock(mutex);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  auto png = image ? image->pngData() : std::vector<std::uint8_t>{};
  // A picture that yields no PNG data is written as JPEG at quality 0.7 instead, and the extension
  // follows that choice.
  bool asPng = !png.empty();
  const char* extension = asPng ? ".png" : ".jpg";
  auto stamp = ZQVCustomExtra::getTimeSp();
  std::string name = std::to_string(stamp) + extension;
  while (std::filesystem::exists(folder / name)) name = std::to_string(++stamp) + extension;
  auto bytes = asPng ? png : (image ? image->jpegData(0.7) : std::vector<std::uint8_t>{});
  writeAtomically(folder / name, bytes);
  return name;
}

std::string ZQVCameraUtil::UIImageToBase64Str(const ui::ImagePtr& image) {
  if (!image) return {};
  auto jpeg = image->jpegData(1.0);
  auto plain = sys::base64Encode(std::string_view(reinterpret_cast<const char*>(jpeg.data()), jpeg.size()));
  std::string out;
  // Breaks go between lines only, none after the last: 130 characters give lines of 64, 64 and 2
  // with two breaks.
  for (std::size_t i = 0; i < plain.size(); i += 64) {
    if (i) out += "\r\n";
    out += plain.substr(i, 64);
  }
  return out;
}

ui::ImagePtr ZQVCameraUtil::Base64StrToUIImage(const std::string& text) {
  // Removes the line breaks that UIImageToBase64Str puts in before decoding; text that still does
  // not decode gives null.
  std::string compact;
  for (char c : text)
    if (c != '\r' && c != '\n') compact += c;
  auto bytes = sys::base64Decode(compact);
  if (!bytes) return nullptr;
  return ui::Image::withData(std::vector<std::uint8_t>(bytes->begin(), bytes->end()));
}

// The helper must be owned by a shared_ptr, as it is here, because the picking methods call
// shared_from_this, which throws otherwise. The screen is held only weakly.
std::shared_ptr<ZQVCameraUtil> ZQVCameraUtil::initViewController(const std::shared_ptr<ui::ViewController>& controller) {
  auto util = std::make_shared<ZQVCameraUtil>();
  util->controllerview_ = controller;
  util->ioQueue_ = sys::DispatchQueue::serial("image_scale_queue");
  return util;
}

void ZQVCameraUtil::avatarModifyavatarClick() {
  if (foundationHooks().analyticsEvent) foundationHooks().analyticsEvent("PPhoto");
  auto controller = controllerview_.lock();
  if (!controller) return;
  auto sheet = std::make_shared<ui::ActionSheet>("", std::weak_ptr<ui::ActionSheetDelegate>(), "取消", std::nullopt,
                                                 std::vector<std::string>{"相册", "拍照"});
  std::weak_ptr<ZQVCameraUtil> weak = shared_from_this();
  sheet->onButton = [weak](ui::ActionSheet&, int index) {
    if (auto util = weak.lock()) util->actionSheetClickedButtonAtIndex(index);
  };
  sheet->showInView(controller->view());
}

void ZQVCameraUtil::actionSheetClickedButtonAtIndex(int index) {
  // The indexes follow the order of the titles given to the sheet; any other index, such as
  // cancel, does nothing.
  if (index == 0) photoalbumr();
  else if (index == 1) photocamera();
}

const std::shared_ptr<kits::ImagePicker>& ZQVCameraUtil::picker() {
  // camera_ stays null until first use, which lets clearPhotoAlbumr tell that there is nothing to
  // dismiss.
  if (!camera_) camera_ = kits::ImagePicker::shared();
  return camera_;
}

void ZQVCameraUtil::photoalbumr() {
  if (!picker()->isSourceTypeAvailable(kits::PickerSource::PhotoLibrary)) {
    alert("设备不支持相册", "");
    return;
  }
  pick(int(kits::PickerSource::PhotoLibrary));
}

void ZQVCameraUtil::photocamera() {
  std::weak_ptr<ZQVCameraUtil> weak = shared_from_this();
  // On a first request this returns false and the method ends; if the user then agrees, the
  // callback calls it again and the check is made anew. A refusal just ends the flow.
  bool allowed = isCanOpenCamera([weak](bool granted) {
    if (auto util = weak.lock(); util && granted) util->photocamera();
  });
  if (!allowed) return;
  if (!picker()->isSourceTypeAvailable(kits::PickerSource::Camera)) {
    alert("设备不支持拍照功能", "");
    return;
  }
  pick(int(kits::PickerSource::Camera));
}

void ZQVCameraUtil::pick(int sourceValue) {
  auto source = kits::PickerSource(sourceValue);
  // Stays true until the picker answers, with or without a picture, or until clearPhotoAlbumr
  // resets it.
  picking_ = true;
  std::weak_ptr<ZQVCameraUtil> weak = shared_from_this();
  picker()->pick(source, false, [weak](const std::optional<kits::PickedImage>& picked) {
    auto util = weak.lock();
    if (!util) return;
    util->picking_ = false;
    if (!picked) return;  // cancelled, or closed by clearPhotoAlbumr
    // The picked picture goes into the saved-photos album, from the camera and from the album alike.
    util->picker()->saveImageToPhotosAlbum(picked->bytes, [](const std::optional<sys::Error>&) {});
    // The album gets the picked bytes as they came; the delegate gets a picture decoded from them,
    // which is null if they cannot be decoded.
    auto image = ui::Image::withData(std::vector<std::uint8_t>(picked->bytes.begin(), picked->bytes.end()));
    if (auto d = util->delegate()) d->didFinishPickingImage(image);
  });
}

void ZQVCameraUtil::clearPhotoAlbumr() {
  if (auto d = delegate()) d->clearPhoto();
  if (camera_) camera_->dismiss();
  picking_ = false;
}

ui::ImagePtr ImageUtil::reSizeImage(const ui::ImagePtr& image, ui::Size size) {
  return ZQVCustomExtraUI::reSizeImage(image, size);
}

ui::ImagePtr ImageUtil::imageWithColor(const ui::Color& color, ui::Size size) {
  return ZQVCustomExtraUI::imageWithColor(color, size);
}

ui::ImagePtr ImageUtil::fixOrientation(const ui::ImagePtr& image, ui::ImageOrientation orientation) {
  // Null comes back as null, and an upright picture is returned without copying.
  if (!image || orientation == ui::ImageOrientation::Up) return image;
  return image->oriented(orientation);
}
