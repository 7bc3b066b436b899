/*
 * Plays a list of pictures as a looping animation inside one image view. The factories load the
 * pictures and size the view to the first; starAnimation then runs a repeating timer whose ticks
 * advance showItem_ and swap the picture. The timer pointer doubles as the running state, so
 * stopAnimation must clear it as well as invalidate it.
 */
#include "foundation/ZQVShowGifImage.h"

#include "sys/Timer.h"
#include "ui/ImageView.h"

namespace {
std::vector<ui::ImagePtr> named(std::initializer_list<const char*> names) {
  std::vector<ui::ImagePtr> images;
  for (auto name : names) images.push_back(ui::Image::named(name));
  return images;
}
}  // namespace

std::shared_ptr<ZQVShowGifImage> ZQVShowGifImage::createGifImageView() {
  return initWithImages(named({"gif_loading_small_0", "gif_loading_small_1", "gif_loading_small_2", "gif_loading_small_3"}));
}

std::shared_ptr<ZQVShowGifImage> ZQVShowGifImage::createGifBigImageView() {
  // The first picture again last: it shows for two ticks in a row.
  return initWithImages(named({"gif_loading_big_0", "gif_loading_big_1", "gif_loading_big_2", "gif_loading_big_0"}));
}

std::shared_ptr<ZQVShowGifImage> ZQVShowGifImage::initWithImages(std::vector<ui::ImagePtr> images) {
  auto view = std::make_shared<ZQVShowGifImage>();
  view->images_ = std::move(images);
  // A missing first picture gives a zero size, and later frames do not resize the view.
  ui::Size size = !view->images_.empty() && view->images_[0] ? view->images_[0]->size() : ui::Size{};
  view->setFrame({0, 0, size.width, size.height});
  view->imageview_ = std::make_shared<ui::ImageView>(ui::Rect(0, 0, size.width, size.height));
  view->imageview_->setImage(view->images_.empty() ? nullptr : view->images_[0]);
  view->addSubview(view->imageview_);
  return view;
}

ZQVShowGifImage::~ZQVShowGifImage() {
  if (timer_) timer_->invalidate();
}

void ZQVShowGifImage::animationPoint(ui::Point point) {
  auto f = frame();
  setFrame({point.x, point.y, f.width(), f.height()});
}

void ZQVShowGifImage::starAnimation() {
  showItem_ = 0;
  // A running timer is kept, so a restart shows the first frame only until that timer's next tick,
  // possibly less than 0.2 s.
  if (!timer_) {
    // The view owns the timer, so the timer's closure must not own the view.
    std::weak_ptr<ZQVShowGifImage> weak = self<ZQVShowGifImage>();
    timer_ = sys::Timer::scheduled(kFrameInterval, true, [weak](sys::Timer&) {
      if (auto view = weak.lock()) view->tick();
    });
  }
  showImageItem(0);
  setHidden(false);
}

void ZQVShowGifImage::stopAnimation() {
  if (timer_) timer_->invalidate();
  timer_.reset();
  showItem_ = 0;
  showImageItem(0);
  setHidden(true);
}

void ZQVShowGifImage::gifImageHidden(bool hidden) { setHidden(hidden); }

void ZQVShowGifImage::showImageItem(long index) {
  // Must come before the index correction, since index 0 is not valid in an empty list.
  if (images_.empty()) return;
  if (index < 0 || index >= long(images_.size())) index = 0;
  imageview_->setImage(images_[index]);
}

void ZQVShowGifImage::tick() {
  ++showItem_;
  // Wraps after the last picture: four pictures run 0, 1, 2, 3, 0, one round in 0.8 s.
  if (showItem_ >= long(images_.size())) showItem_ = 0;
  showImageItem(showItem_);
}
