#pragma once
#include <memory>
#include <string>

#include "ui/View.h"

namespace ui {
class ImageView;
}

// The recording-time bar above a reading list: a thumb that moves from left to right while the
// child records, the part of the bar still ahead of the thumb in colour. setSlideValue(0) followed
// by slideToGrayImage() shows a stopped, empty bar. Values above 1 are ignored.
class ZQVCountDownSlideView : public ui::View {
 public:
  explicit ZQVCountDownSlideView(const ui::Rect& frame = {});
  static std::shared_ptr<ZQVCountDownSlideView> initWithFrame(const ui::Rect& frame);

  // Moves the thumb to `value` of the bar (0 to 1) and crops the part ahead to what is left.
  virtual void setSlideValue(double value);
  double slideValue() const { return slideValue_; }
  // Greys the part ahead and the thumb; frames stay.
  virtual void slideToGrayImage();

  // Made on first use.
  const std::shared_ptr<ui::ImageView>& grayImageView();
  const std::shared_ptr<ui::ImageView>& hueImageView();
  const std::shared_ptr<ui::ImageView>& slideImageView();

  // The pictures by device model: the bar, the part ahead when made, the part ahead while moving
  // and the pixel scale of that picture.
  static std::string barImageName();
  static std::string firstHueImageName();
  static std::string hueImageName();
  static double huePixelScale();

  const char* className() const override { return "ZQVCountDownSlideView"; }

 private:
  std::shared_ptr<ui::ImageView> grayImageView_;
  std::shared_ptr<ui::ImageView> hueImageView_;
  std::shared_ptr<ui::ImageView> slideImageView_;
  double slideValue_ = 0;
};
