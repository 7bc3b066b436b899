#pragma once
#include <vector>

#include "sys/MainLoop.h"
#include "ui/Image.h"
#include "ui/View.h"

namespace ui {

// Shows a picture by its content mode; can step through frames as an animation.
class ImageView : public View {
 public:
  explicit ImageView(const Rect& frame = {});
  // Sized to the picture.
  explicit ImageView(ImagePtr image);
  ~ImageView() override;

  const ImagePtr& image() const { return image_; }
  void setImage(ImagePtr image);
  const ImagePtr& highlightedImage() const { return highlightedImage_; }
  void setHighlightedImage(ImagePtr image);
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool on);

  // Frame animation: the frames shown one after another over `animationDuration` (0: 1/30 s per
  // frame), repeated `animationRepeatCount` times (0: until stopped).
  const std::vector<ImagePtr>& animationImages() const { return animationImages_; }
  void setAnimationImages(std::vector<ImagePtr> images);
  double animationDuration() const { return animationDuration_; }
  void setAnimationDuration(double seconds) { animationDuration_ = seconds; }
  int animationRepeatCount() const { return repeatCount_; }
  void setAnimationRepeatCount(int count) { repeatCount_ = count; }
  void startAnimating();
  void stopAnimating();
  bool isAnimating() const { return animating_; }
  // The picture on screen now (a frame while animating).
  ImagePtr displayedImage() const;

  Size sizeThatFits(Size size) const override;
  void draw(Canvas& canvas, const Rect& rect) override;
  const char* className() const override { return "ImageView"; }

 private:
  void scheduleFrame();
  ImagePtr image_;
  ImagePtr highlightedImage_;
  bool highlighted_ = false;
  std::vector<ImagePtr> animationImages_;
  double animationDuration_ = 0;
  int repeatCount_ = 0;
  bool animating_ = false;
  std::size_t frame_ = 0;
  int cycles_ = 0;
  sys::TaskId pending_ = 0;
};

}  // namespace ui
