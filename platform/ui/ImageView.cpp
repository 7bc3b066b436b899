/*
 * Shows a still picture, its highlighted variant or the current frame of an animation.
 * displayedImage() makes that choice for both sizing and drawing. An animation is a chain of
 * single delayed main-loop tasks: each advances the frame and posts the next, and pending_ holds
 * the id of the waiting one, 0 when there is none.
 */
#include "ui/ImageView.h"

#include "ui/Canvas.h"

namespace ui {

ImageView::ImageView(const Rect& frame) : View(frame) {
  setUserInteractionEnabled(false);
  setOpaque(false);
}

ImageView::ImageView(ImagePtr image) : ImageView(Rect(Point{}, image ? image->size() : Size{})) { setImage(std::move(image)); }

ImageView::~ImageView() {
  if (pending_) sys::MainLoop::shared().cancel(pending_);
}

void ImageView::setImage(ImagePtr image) {
  image_ = std::move(image);
  setNeedsDisplay();
}
void ImageView::setHighlightedImage(ImagePtr image) {
  highlightedImage_ = std::move(image);
  setNeedsDisplay();
}
void ImageView::setHighlighted(bool on) {
  highlighted_ = on;
  setNeedsDisplay();
}

void ImageView::setAnimationImages(std::vector<ImagePtr> images) {
  animationImages_ = std::move(images);
  if (animationImages_.empty()) stopAnimating();
}

void ImageView::startAnimating() {
  if (animating_ || animationImages_.empty()) return;
  animating_ = true;
  frame_ = 0;
  cycles_ = 0;
  setNeedsDisplay();
  scheduleFrame();
}

void ImageView::stopAnimating() {
  if (!animating_) return;
  animating_ = false;
  if (pending_) sys::MainLoop::shared().cancel(pending_);
  pending_ = 0;
  setNeedsDisplay();
}

void ImageView::scheduleFrame() {
  // Six frames over 3 seconds get 0.5 s each.
  const double perFrame = animationDuration_ > 0 ? animationDuration_ / animationImages_.size() : 1.0 / 30;
  // A weak reference keeps the queued task from prolonging the view's life.
  std::weak_ptr<ImageView> weak = self<ImageView>();
  pending_ = sys::MainLoop::shared().postDelayed(perFrame, [weak] {
    auto v = weak.lock();
    if (!v || !v->animating_) return;
    v->pending_ = 0;
    // Three frames run 0, 1, 2 and then wrap to 0, which ends a cycle; a repeat count of 2 stops
    // at the second wrap.
    if (++v->frame_ >= v->animationImages_.size()) {
      v->frame_ = 0;
      if (v->repeatCount_ > 0 && ++v->cycles_ >= v->repeatCount_) {
        v->stopAnimating();
        return;
      }
    }
    v->setNeedsDisplay();
    v->scheduleFrame();
  });
}

ImagePtr ImageView::displayedImage() const {
  // The list may be replaced by a shorter one mid-animation; the still picture then stands in
  // until the next step wraps the index.
  if (animating_ && frame_ < animationImages_.size()) return animationImages_[frame_];
  if (highlighted_ && highlightedImage_) return highlightedImage_;
  return image_;
}

Size ImageView::sizeThatFits(Size) const {
  auto img = displayedImage();
  return img ? img->size() : Size{};
}

void ImageView::draw(Canvas& canvas, const Rect&) {
  auto img = displayedImage();
  if (!img) return;
  const bool stretch = !img->capInsets().isZero();
  // A picture with cap insets fills the bounds whatever the content mode is.
  const Rect r = stretch ? bounds() : contentRect(contentMode(), bounds(), img->size());
  const Color tint = img->renderingMode() == ImageRenderingMode::AlwaysTemplate ? tintColor() : Color::clear();
  canvas.drawImage(img, r, 1, tint);
}

}  // namespace ui
