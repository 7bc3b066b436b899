/*
 * Builds the full-area views for loading, failed loading and no network. ZQVLoadingView holds
 * either the frame animation, which starAnimation and stopAnimation drive, or a message layout
 * with an optional button. Taps on that button or on the error picture go through a weak pointer
 * to the view's loadBlock, so a tap does nothing once the view is gone or the closure is empty.
 */
#include "foundation/ZQVLoadingView.h"

#include "foundation/MessageLayout.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "foundation/ZQVShowGifImage.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"

// The animation shows its first picture but stands still until starAnimation is called.
std::shared_ptr<ZQVLoadingView> ZQVLoadingView::htmlLoadingWithFrmae(const ui::Rect& frame) {
  auto view = std::make_shared<ZQVLoadingView>(frame);
  view->setBackgroundColor(backgroundGrey());
  view->gifImage_ = ZQVShowGifImage::createGifBigImageView();
  auto size = view->gifImage_->frame().size;
  // The size comes from the first picture: a 60 by 40 animation in a 320 by 480 frame goes to
  // (130, 220).
  view->gifImage_->animationPoint({(frame.width() - size.width) / 2, (frame.height() - size.height) / 2});
  view->addSubview(view->gifImage_);
  return view;
}

void ZQVLoadingView::createView(const std::vector<ui::AttributedString>& texts, const std::string& imageNamed) {
  createView(texts, imageNamed, "", nullptr);
}

void ZQVLoadingView::createView(const std::vector<ui::AttributedString>& texts, const std::string& imageNamed,
                                const std::string& buttonText, LoadBlock buttonBlock) {
  // The button's closure reads this field at the time of the tap, so a loadBlock assigned later
  // replaces this one.
  loadBlock = std::move(buttonBlock);
  MessageLayoutSpacing spacing{true, layoutL(20, 20, 10, 10), layoutL(10, 10, 5, 5)};
  std::weak_ptr<ZQVLoadingView> weak = self<ZQVLoadingView>();
  layoutMessage(self<ui::View>(), texts, buttonText, imageNamed, spacing, [weak] {
    if (auto v = weak.lock(); v && v->loadBlock) v->loadBlock();
  });
}

void ZQVLoadingView::starAnimation() {
  // Only htmlLoadingWithFrmae creates the animation; on a view built with createView this call
  // does nothing.
  if (gifImage_) gifImage_->starAnimation();
}

void ZQVLoadingView::stopAnimation() {
  if (gifImage_) gifImage_->stopAnimation();
}

std::shared_ptr<ZQVLoadingErrView> ZQVLoadingErrView::initWithFrame(const ui::Rect& frame,
                                                                    std::function<void()> loadingBlock) {
  auto view = std::make_shared<ZQVLoadingErrView>(frame);
  view->loadBlock = std::move(loadingBlock);
  view->setBackgroundColor(backgroundGrey());
  auto image = ui::Image::named("data_err_image1");
  ui::Size size = image ? image->size() : ui::Size{};
  double H = frame.height(), W = frame.width();
  // The container is 20 points taller than the picture, which sits at its top, so the picture ends
  // up 10 points above the centre. For H = 460 and a picture 100 high, the container starts at 170
  // and the picture's middle is at 220, not 230.
  auto container = std::make_shared<ui::View>(ui::Rect(0, (H - (size.height + 20)) / 2, W, size.height + 20));
  container->setBackgroundColor(ui::Color::clear());
  auto picture = std::make_shared<ui::ImageView>(ui::Rect((W - size.width) / 2, 0, size.width, size.height));
  picture->setImage(image);
  picture->setUserInteractionEnabled(true);
  // The view owns the picture and, through it, the recognizer; a strong pointer in the closure
  // would keep the view alive in a cycle.
  std::weak_ptr<ZQVLoadingErrView> weak = view;
  picture->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
    if (auto v = weak.lock(); v && v->loadBlock) v->loadBlock();
  }));
  container->addSubview(picture);
  view->addSubview(container);
  return view;
}

std::shared_ptr<ZQVNoNetWorkView> ZQVNoNetWorkView::initWithFrame(const ui::Rect& frame) {
  auto view = std::make_shared<ZQVNoNetWorkView>(frame);
  view->setBackgroundColor(backgroundGrey());
  auto image = ui::Image::named("data_err_image1");
  ui::Size size = image ? image->size() : ui::Size{};
  auto picture = std::make_shared<ui::ImageView>(
      ui::Rect((frame.width() - size.width) / 2, (frame.height() - size.height) / 2, size.width, size.height));
  picture->setImage(image);
  view->addSubview(picture);
  return view;
}
