#pragma once
#include <memory>
#include <vector>

#include "ui/View.h"

namespace sys {
class Timer;
}
namespace ui {
class ImageView;
}

// A frame-by-frame loading animation: one frame every 0.2 s while running; hidden when stopped.
class ZQVShowGifImage : public ui::View {
 public:
  // The small animation of the pull-to-refresh views and the big one of the page loading view.
  static std::shared_ptr<ZQVShowGifImage> createGifImageView();
  static std::shared_ptr<ZQVShowGifImage> createGifBigImageView();
  // Sized to the first picture, showing it.
  static std::shared_ptr<ZQVShowGifImage> initWithImages(std::vector<ui::ImagePtr> images);
  ~ZQVShowGifImage() override;

  // Moves the origin there, keeping the size.
  void animationPoint(ui::Point point);
  // Restarts at the first frame, runs the timer (one at most) and shows the view.
  void starAnimation();
  // Stops the timer, shows the first frame and hides the view.
  void stopAnimation();
  void gifImageHidden(bool hidden);
  // Shows that frame; an index out of range shows the first.
  void showImageItem(long index);

  long showItem() const { return showItem_; }
  bool isAnimating() const { return timer_ != nullptr; }
  const std::vector<ui::ImagePtr>& images() const { return images_; }
  const std::shared_ptr<ui::ImageView>& imageview() const { return imageview_; }
  const char* className() const override { return "ZQVShowGifImage"; }

  static constexpr double kFrameInterval = 0.2;

 private:
  void tick();
  std::vector<ui::ImagePtr> images_;
  long showItem_ = 0;
  std::shared_ptr<ui::ImageView> imageview_;
  std::shared_ptr<sys::Timer> timer_;
};
