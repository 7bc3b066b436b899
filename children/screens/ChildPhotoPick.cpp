/*
 * Runs one photo pick at a time, from the album or the camera, and delivers the picture with its
 * upload bytes. Both sources end in pick, whose answer goes to encode; that works on a serial
 * queue and returns to the main queue to call picked_. The counter number_ ties these stages
 * together: a new pick raises it, and so does ending an open one, so a late result that carries an
 * older number is dropped.
 */
#include "children/screens/ChildPhotoPick.h"

#include <vector>

#include "children/screens/ChildScreenParts.h"
#include "foundation/ZQVCameraUtil.h"
#include "kits/ImagePicker.h"
#include "sys/DispatchQueue.h"
#include "sys/Error.h"
#include "sys/MainLoop.h"
#include "sys/NotificationCenter.h"
#include "ui/Image.h"

std::shared_ptr<ChildPhotoPick> ChildPhotoPick::make(Picked picked, std::function<bool()> mayPick) {
  auto pick = std::make_shared<ChildPhotoPick>();
  pick->picked_ = std::move(picked);
  pick->mayPick_ = std::move(mayPick);
  pick->ioQueue_ = sys::DispatchQueue::serial("image_scale_queue");
  return pick;
}

void ChildPhotoPick::choose(int buttonIndex) {
  if (buttonIndex != 0 && buttonIndex != 1) return;
  std::weak_ptr<ChildPhotoPick> weak = weak_from_this();
  observation_ = sys::NotificationCenter::defaultCenter().addObserverForName(
      "CHILDINFORMATIONVIEW_PHOTOCAMERA", nullptr, [weak](const sys::Notification&) {
        if (auto pick = weak.lock()) pick->clear();
      });
  if (buttonIndex == 0) album();
  else camera();
}

void ChildPhotoPick::album() {
  if (!kits::ImagePicker::shared()->isSourceTypeAvailable(kits::PickerSource::PhotoLibrary)) {
    childparts::showTitleAlert("设备不支持相册");
    return;
  }
  pick(false);
}

void ChildPhotoPick::camera() {
  std::weak_ptr<ChildPhotoPick> weak = weak_from_this();
  const bool allowed = ZQVCameraUtil::isCanOpenCamera([weak](bool granted) {
    if (!granted) return;
    // After a grant camera() runs again from its start on the main queue, whichever thread the
    // answer came on.
    sys::mainQueue().async([weak] {
      if (auto pick = weak.lock()) pick->camera();
    });
  });
  if (!allowed) return;
  if (!kits::ImagePicker::shared()->isSourceTypeAvailable(kits::PickerSource::Camera)) {
    childparts::showTitleAlert("设备不支持拍照功能");
    return;
  }
  pick(true);
}

void ChildPhotoPick::pick(bool fromCamera) {
  // A missing mayPick_ allows the pick. Both checks come before number_ is raised, so a refused
  // pick does not cost an earlier picture that is still being encoded.
  if (picking_ || (mayPick_ && !mayPick_())) return;
  picking_ = true;
  const int number = ++number_;
  std::weak_ptr<ChildPhotoPick> weak = weak_from_this();
  kits::ImagePicker::shared()->pick(fromCamera ? kits::PickerSource::Camera : kits::PickerSource::PhotoLibrary, true,
                                    [weak, number](const std::optional<kits::PickedImage>& image) {
                                      auto pick = weak.lock();
                                      // If pick 3 is open and clear runs, number_ becomes 4, and
                                      // the answer carrying 3 stops here before it can reset the
                                      // state of a later pick.
                                      if (!pick || number != pick->number_) return;
                                      pick->picking_ = false;
                                      pick->observation_.reset();
                                      if (image) pick->encode(image->bytes, number);
                                    });
}

void ChildPhotoPick::clear() {
  observation_.reset();
  // With no picker open the number stays as it is, so a picture already being encoded is still
  // delivered.
  if (!picking_) return;
  picking_ = false;
  ++number_;
  // The open picker closes; what it reports afterwards is not taken.
  kits::ImagePicker::shared()->dismiss();
}

void ChildPhotoPick::encode(std::string bytes, int number) {
  std::weak_ptr<ChildPhotoPick> weak = weak_from_this();
  ioQueue_->async([weak, bytes = std::move(bytes), number] {
    // The picture goes into the saved-photos album, from the camera and from the album alike.
    kits::ImagePicker::shared()->saveImageToPhotosAlbum(bytes, [](const std::optional<sys::Error>&) {});
    std::shared_ptr<const ui::Image> picture = ui::Image::withData(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    // When no image comes out of the bytes, picked_ still gets a null picture with empty data, so
    // its receiver must handle both.
    std::string data = picture ? childparts::uploadBytes(*picture) : std::string();
    sys::mainQueue().async([weak, number, picture, data = std::move(data)] {
      auto pick = weak.lock();
      // A pick started during the encoding has raised the number, so only the newest picture gets
      // through.
      if (!pick || number != pick->number_ || !pick->picked_) return;
      pick->picked_(picture, data);
    });
  });
}
