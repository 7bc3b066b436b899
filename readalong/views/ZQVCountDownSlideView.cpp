/*
 * Shows elapsed time with three stacked image views: a full-width bar, a coloured part over it and
 * a thumb on top. setSlideValue() turns a fraction into a thumb position, crops the coloured
 * picture to the stretch right of the thumb's centre and animates both frames. The views are
 * created on first use from the bounds at that moment, and the bar's frame then serves as the
 * measure for every later move.
 */
#include "readalong/views/ZQVCountDownSlideView.h"

#include <algorithm>
#include <cmath>

#include "foundation/ZQVCustomExtra.h"
#include "ui/Image.h"
#include "ui/ImageView.h"

namespace count_down_slide_detail {

bool isLargePhone(const std::string& model) { return model == "iPhone6" || model == "iPhone6 Plus"; }

ui::Size pictureSize(const ui::ImagePtr& picture) { return picture ? picture->size() : ui::Size{}; }

// A picture at its own height across the whole view, centred vertically.
ui::Rect barFrame(const ui::Rect& bounds, const ui::ImagePtr& picture) {
  const double height = pictureSize(picture).height;
  // With bounds 300 by 40 and a picture 10 high, the frame is x 0, y 15, width 300, height 10.
  return {0, (bounds.height() - height) / 2, bounds.width(), height};
}

}  // namespace count_down_slide_detail

using namespace count_down_slide_detail;

ZQVCountDownSlideView::ZQVCountDownSlideView(const ui::Rect& frame) : ui::View(frame) {}

std::shared_ptr<ZQVCountDownSlideView> ZQVCountDownSlideView::initWithFrame(const ui::Rect& frame) {
  auto view = std::make_shared<ZQVCountDownSlideView>(frame);
  // Later subviews lie over earlier ones, so the thumb goes in last. The getters create the views
  // but do not add them; that happens only here.
  view->addSubview(view->grayImageView());
  view->addSubview(view->hueImageView());
  view->addSubview(view->slideImageView());
  return view;
}

std::string ZQVCountDownSlideView::barImageName() {
  return isLargePhone(ZQVCustomExtra::getCurrentModel()) ? "spoken_link_read_time_slide_image_2"
                                                         : "spoken_link_read_time_slide_image_g_2";
}

std::string ZQVCountDownSlideView::firstHueImageName() {
  return isLargePhone(ZQVCustomExtra::getCurrentModel()) ? "spoken_link_read_time_slide_image_1"
                                                         : "spoken_link_read_time_slide_image_3";
}

std::string ZQVCountDownSlideView::hueImageName() {
  return isLargePhone(ZQVCustomExtra::getCurrentModel()) ? "spoken_link_read_time_slide_image_3"
                                                         : "spoken_link_read_time_slide_image_1";
}

double ZQVCountDownSlideView::huePixelScale() {
  return ZQVCustomExtra::getCurrentModel() == "iPhone6 Plus" ? 3 : 2;
}

const std::shared_ptr<ui::ImageView>& ZQVCountDownSlideView::grayImageView() {
  if (!grayImageView_) {
    auto picture = ui::Image::named(barImageName());
    grayImageView_ = std::make_shared<ui::ImageView>(barFrame(bounds(), picture));
    grayImageView_->setImage(picture);
  }
  return grayImageView_;
}

const std::shared_ptr<ui::ImageView>& ZQVCountDownSlideView::hueImageView() {
  if (!hueImageView_) {
    auto picture = ui::Image::named(firstHueImageName());
    hueImageView_ = std::make_shared<ui::ImageView>(barFrame(bounds(), picture));
    hueImageView_->setImage(picture);
    // Half the height as radius makes the ends semicircles, and clipping is what cuts the picture
    // to them.
    hueImageView_->setCornerRadius(pictureSize(picture).height / 2);
    hueImageView_->setClipsToBounds(true);
  }
  return hueImageView_;
}

const std::shared_ptr<ui::ImageView>& ZQVCountDownSlideView::slideImageView() {
  if (!slideImageView_) {
    auto picture = ui::Image::named("spoken_link_read_time_slide_image");
    const auto size = pictureSize(picture);
    const double x = grayImageView()->frame().x();
    slideImageView_ = std::make_shared<ui::ImageView>(ui::Rect(x, (bounds().height() - size.height) / 2, size.width, size.height));
    slideImageView_->setImage(picture);
  }
  return slideImageView_;
}

void ZQVCountDownSlideView::setSlideValue(double value) {
  // A value above 1 leaves slideValue(), pictures and frames as they were; exactly 1 passes and
  // puts the thumb at the right end.
  if (value > 1) return;
  auto thumbPicture = ui::Image::named("spoken_link_read_time_slide_image");
  // Set on each move because slideToGrayImage() may have replaced it.
  slideImageView()->setImage(thumbPicture);
  slideValue_ = value;

  const double barWidth = grayImageView()->frame().width();
  const double barX = grayImageView()->frame().x();
  const double thumbWidth = slideImageView()->frame().width();
  // The thumb's own width is taken off the travel so it stops inside the bar: with a bar of 300, a
  // thumb of 20 and value 0.5, x is 140 and the centre 150.
  const double x = value * (barWidth - thumbWidth);
  const double centre = x + thumbWidth / 2;

  // The part ahead shows the right end of its picture, as much as is left of the bar.
  auto hue = ui::Image::named(hueImageName());
  const double scale = huePixelScale();
  const auto hueSize = pictureSize(hue);
  if (hue) {
    // Cropping works in pixels, layout in points. At scale 2, with a bar of 300, centre 150 and a
    // picture 300 points wide, remaining is 300 of 600 pixels, so the crop starts at 300. A
    // picture shorter than the remaining stretch is cut from the centre's offset instead.
    const double remaining = barWidth * scale - centre * scale;
    const double fullWidth = hueSize.width * scale;
    ui::Rect crop = remaining <= fullWidth ? ui::Rect(fullWidth - remaining, 0, remaining, hueSize.height * scale)
                                           : ui::Rect(centre * scale, 0, fullWidth, hueSize.height * scale);
    // Clip to the picture's own pixels.
    const double left = std::clamp(crop.x(), 0.0, static_cast<double>(hue->pixelWidth()));
    // Using left as the lower bound keeps the width from going negative; left is already at most
    // the pixel width, as clamp requires.
    const double right = std::clamp(crop.x() + crop.width(), left, static_cast<double>(hue->pixelWidth()));
    const double bottom = std::min(crop.height(), static_cast<double>(hue->pixelHeight()));
    // Anything under one pixel would floor to an empty crop, so the previous picture stays.
    if (right - left >= 1 && bottom >= 1) {
      // The scale turns pixels back into points: a 300 pixel crop at scale 2 is 150 points wide,
      // the width the coloured frame gets below.
      hueImageView()->setImage(hue->cropped(ui::Rect(std::floor(left), 0, std::floor(right - left), std::floor(bottom)))
                                   ->withScale(scale));
    }
  }
  const double viewHeight = bounds().height();
  const double thumbHeight = slideImageView()->frame().height();
  auto thumbView = slideImageView();
  auto hueView = hueImageView();
  ui::View::animateWithDuration(0.05, [=] {
    thumbView->setFrame(ui::Rect(barX + x, (viewHeight - thumbHeight) / 2, thumbWidth, thumbHeight));
    // The coloured part begins under the thumb's centre, so the thumb covers the seam.
    hueView->setFrame(ui::Rect(barX + centre, (viewHeight - hueSize.height) / 2, barWidth - centre, hueSize.height));
  });
}

void ZQVCountDownSlideView::slideToGrayImage() {
  // Call this after setSlideValue(), not before: an accepted value puts the normal thumb back and,
  // when the crop succeeds, the coloured picture too.
  hueImageView()->setImage(ui::Image::named("spoken_link_read_time_slide_image_g_2"));
  slideImageView()->setImage(ui::Image::named("spoken_link_read_time_slide_g_image"));
}
