#pragma once
#include <functional>
#include <memory>
#include <string>

namespace sys {
class DispatchQueue;
}
namespace ui {
class Image;
}

// Choosing a child's photo from the album or the camera, for the children screens. A pick lasts
// until the picker answers; a sign-in meanwhile ("CHILDINFORMATIONVIEW_PHOTOCAMERA") ends it and
// its picture is dropped. Off the main loop a camera shot is saved to the album (an album picture
// is there already) and the picture is encoded for the upload; `picked` then gets both on the
// main loop.
class ChildPhotoPick : public std::enable_shared_from_this<ChildPhotoPick> {
 public:
  using Picked = std::function<void(std::shared_ptr<const ui::Image> picture, std::string uploadBytes)>;
  // `mayPick` answers whether a pick may start now (the screen is not busy).
  static std::shared_ptr<ChildPhotoPick> make(Picked picked, std::function<bool()> mayPick);

  // The photo sheet's button: 0 album, 1 camera; anything else does nothing.
  void choose(int buttonIndex);
  // The album, or an alert "设备不支持相册".
  void album();
  // The camera once access is granted (asked when undecided), or an alert "设备不支持拍照功能".
  void camera();
  // Ends an open pick; its picture is dropped.
  void clear();
  bool isPicking() const { return picking_; }

 private:
  void pick(bool fromCamera);
  void encode(std::string bytes, int number);

  Picked picked_;
  std::function<bool()> mayPick_;
  std::shared_ptr<sys::DispatchQueue> ioQueue_;
  std::shared_ptr<const void> observation_;
  // A pick's answer counts only while its number is the current one.
  int number_ = 0;
  bool picking_ = false;
};
