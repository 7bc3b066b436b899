/*
 * Runs one zooming page from empty to shown and back. setPhoto asks the browser for the photo's
 * image: if there is one, displayImage places it and sets the zoom limits, otherwise the ring
 * stays up until displayImage or displayImageFailure is called. Progress notifications move the
 * ring on the main loop. Taps on the picture and on the area around it end in handleSingleTap and
 * handleDoubleTap, which toggle the browser's controls or change the zoom. A page that already
 * shows an image must go through prepareForReuse before it takes another photo, because
 * displayImage does nothing while an image is set.
 */
#include "foundation/photobrowser/LumoZoomingScrollView.h"
#include "foundation/photobrowser/FloatFloor.h"

#include <algorithm>
#include <cmath>

#include "foundation/ZQVCustomExtra.h"
#include "foundation/photobrowser/LumoCaptionView.h"
#include "foundation/photobrowser/LumoCircularProgressView.h"
#include "foundation/photobrowser/LumoPhotoBrowser.h"
#include "sys/Json.h"
#include "sys/MainLoop.h"
#include "sys/NotificationCenter.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace {
const ui::Color kPageGrey = ui::Color::rgb256(72, 72, 72);
const ui::Color kPictureGrey = ui::Color::rgb256(51, 51, 51);
constexpr double kMaxZoom = 3;

}  // namespace

// setUp needs shared_from_this, which works only once a shared_ptr owns the page, so it cannot run
// inside the constructor.
std::shared_ptr<LumoZoomingScrollView> LumoZoomingScrollView::create(const std::shared_ptr<LumoPhotoBrowser>& browser) {
  auto page = std::make_shared<LumoZoomingScrollView>(browser);
  page->setUp();
  return page;
}

LumoZoomingScrollView::LumoZoomingScrollView(std::weak_ptr<LumoPhotoBrowser> browser)
    : ui::ScrollView(), browser_(std::move(browser)) {}

LumoZoomingScrollView::~LumoZoomingScrollView() = default;  // the observation token ends with the page

void LumoZoomingScrollView::setUp() {
  auto self = std::static_pointer_cast<LumoZoomingScrollView>(shared_from_this());

  tapView_ = std::make_shared<LumoTapDetectingView>(frame());
  tapView_->setTapDelegate(self);
  tapView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
  tapView_->setBackgroundColor(kPictureGrey);
  // Added first, so it lies under the picture and receives the taps that fall beside it.
  addSubview(tapView_);

  photoImageView_ = std::make_shared<LumoTapDetectingImageView>(ui::Rect());
  photoImageView_->setTapDelegate(self);
  photoImageView_->setContentMode(ui::ContentMode::Center);
  photoImageView_->setBackgroundColor(kPictureGrey);
  addSubview(photoImageView_);

  loadingIndicator_ = std::make_shared<LumoCircularProgressView>(ui::Rect(140, 30, 40, 40));
  // Lets taps on the ring reach the views below it.
  loadingIndicator_->setUserInteractionEnabled(false);
  loadingIndicator_->setThicknessRatio(0.1);
  loadingIndicator_->setRoundedCorners(false);
  loadingIndicator_->setAutoresizingMask(ui::Autoresizing::FlexibleLeftMargin | ui::Autoresizing::FlexibleTopMargin |
                                         ui::Autoresizing::FlexibleBottomMargin |
                                         ui::Autoresizing::FlexibleRightMargin);
  // The starting position hardly matters: layoutSubviews centres the ring while it is visible and
  // keeps only its 40 by 40 size.
  addSubview(loadingIndicator_);

  // Progress reports may come from any thread; the page reads and changes itself on the main loop.
  std::weak_ptr<LumoZoomingScrollView> weak = self;
  // The null object subscribes to the reports of every photo; setProgressFromNotification picks
  // out this page's own. The weak pointer keeps the observer from holding the page alive.
  progressObservation_ = sys::NotificationCenter::defaultCenter().addObserverForName(
      kLumoPhotoProgressNotification, nullptr, [weak](const sys::Notification& n) {
        // The values are copied out here because the task may run after the notification is gone.
        // A report without "progress" counts as 0.
        const void* photo = n.object();
        double progress = n.userInfo().value("progress", 0.0);
        auto apply = [weak, photo, progress] {
          if (auto page = weak.lock()) page->setProgressFromNotification(photo, progress);
        };
        if (sys::MainLoop::shared().isMainThread()) apply();
        else sys::MainLoop::shared().post(apply);
      });

  setBackgroundColor(kPageGrey);
  setDelegate(self);
  setShowsHorizontalScrollIndicator(false);
  setShowsVerticalScrollIndicator(false);
  setDecelerationRate(kDecelerationRateFast);
  setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
}

void LumoZoomingScrollView::prepareForReuse() {
  hideImageFailure();
  // Cancels a load still under way. With no photo left, late progress reports no longer match this
  // page.
  setPhoto(nullptr);
  captionView_.reset();
  selectedButton_.reset();
  // Must be cleared, or displayImage would return early for the next photo and leave the old
  // picture on screen.
  photoImageView_->setImage(nullptr);
  index_ = kNotInUse;
}

// Takes the photo and shows either its image or the ring. Only a null photo cancels the previous
// load; replacing one photo directly with another leaves the first load running.
void LumoZoomingScrollView::setPhoto(LumoPhotoPtr photo) {
  if (!photo && photo_) photo_->cancelAnyLoading();
  photo_ = std::move(photo);
  auto browser = browser_.lock();
  auto image = browser ? browser->imageForPhoto(photo_) : nullptr;
  if (image) {
    displayImage();
  } else {
    showLoadingIndicator();
  }
}

void LumoZoomingScrollView::displayImage() {
  // Makes repeated calls harmless: a picture already shown keeps its zoom and position.
  if (!photo_ || photoImageView_->image()) return;
  // Zoom goes back to 1 and the content to nothing first, so the new frame is not set under the
  // scale of the ring or of an earlier photo.
  setMaximumZoomScale(1);
  setMinimumZoomScale(1);
  setZoomScale(1);
  setContentSize({0, 0});
  auto browser = browser_.lock();
  auto image = browser ? browser->imageForPhoto(photo_) : nullptr;
  if (image) {
    hideLoadingIndicator();
    photoImageView_->setImage(image);
    photoImageView_->setHidden(false);
    ui::Size size = image->size();
    // The frame takes the image's full size; fitting it to the page is left to the zoom scale set
    // just below.
    photoImageView_->setFrame(ui::Rect(0, 0, size.width, size.height));
    setContentSize(size);
    setMaxMinZoomScalesForCurrentBounds();
  } else {
    // No image at this point means that the load ended without one, so the page offers the reload
    // display.
    displayImageFailure();
  }
  setNeedsLayout();
}

void LumoZoomingScrollView::displayImageFailure() {
  hideLoadingIndicator();
  photoImageView_->setImage(nullptr);
  ui::Rect b = bounds();
  // Each part is built once and then only repositioned, so repeated failures do not stack views.
  if (!failureImageView_) {
    failureImageView_ = std::make_shared<ui::ImageView>(ui::Image::named(kFailureImageName));
    failureImageView_->setUserInteractionEnabled(false);
    failureImageView_->setAutoresizingMask(
        ui::Autoresizing::FlexibleLeftMargin | ui::Autoresizing::FlexibleTopMargin |
        ui::Autoresizing::FlexibleBottomMargin | ui::Autoresizing::FlexibleRightMargin);
    addSubview(failureImageView_);
  }
  ui::Size picture = failureImageView_->frame().size;
  failureImageView_->setFrame(ui::Rect(lumo::floorf32((b.width() - picture.width) / 2) - 13,
                                       lumo::floorf32((b.height() - picture.height) / 2), picture.width, picture.height));
  ui::Rect pictureFrame = failureImageView_->frame();
  if (!failureLabel_) {
    failureLabel_ = std::make_shared<ui::Label>();
    failureLabel_->setTextColor(ui::Color::white());
    failureLabel_->setTextAlignment(ui::TextAlignment::Center);
    failureLabel_->setBackgroundColor(ui::Color::clear());
    failureLabel_->setFont(ui::Font::systemFont(ZQVCustomExtra::layoutiphone6plus(15, 15, 14, 14)));
    failureLabel_->setText(kFailureText);
    addSubview(failureLabel_);
  }
  // The label starts 5 below the picture and is 21 high.
  failureLabel_->setFrame(ui::Rect(0, pictureFrame.maxY() + 5, b.width(), 21));
  if (!failureButton_) {
    failureButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    failureButton_->setBackgroundColor(ui::Color::clear());
    failureButton_->addTarget(std::static_pointer_cast<LumoZoomingScrollView>(shared_from_this()),
                              &LumoZoomingScrollView::loadingErrorTap, ui::ControlEvent::TouchUpInside);
    addSubview(failureButton_);
  }
  // The extra 26 is the gap of 5 plus the label's 21, so the button reaches down to the label's
  // lower edge and a tap on the text beneath the picture reloads too.
  failureButton_->setFrame(ui::Rect(pictureFrame.minX(), pictureFrame.minY(), pictureFrame.width(),
                                    pictureFrame.height() + 26));
}

// Drops the views as well as removing them, so a null pointer means that no failure is shown.
// Calling it with nothing shown does nothing.
void LumoZoomingScrollView::hideImageFailure() {
  if (failureImageView_) failureImageView_->removeFromSuperview();
  if (failureLabel_) failureLabel_->removeFromSuperview();
  if (failureButton_) failureButton_->removeFromSuperview();
  failureImageView_.reset();
  failureLabel_.reset();
  failureButton_.reset();
}

void LumoZoomingScrollView::loadingErrorTap() {
  if (loadingErrBlock_) {
    auto block = loadingErrBlock_;  // the block may replace itself while it runs
    block(*this);
  }
}

void LumoZoomingScrollView::showLoadingIndicator() {
  // A scale of 0 marks the page as having no picture to zoom; displayImage puts the limits back to
  // 1. pictureFromTapView has to allow for this 0.
  setZoomScale(0);
  setMinimumZoomScale(0);
  setMaximumZoomScale(0);
  loadingIndicator_->setProgress(0);
  loadingIndicator_->setHidden(false);
  hideImageFailure();
}

void LumoZoomingScrollView::hideLoadingIndicator() { loadingIndicator_->setHidden(true); }

void LumoZoomingScrollView::setProgressFromNotification(const void* photo, double progress) {
  // The photo is compared by address and never dereferenced, so a report about a photo that no
  // longer exists does no harm.
  if (!photo_ || photo != static_cast<const void*>(photo_.get())) return;
  loadingIndicator_->setProgress(std::clamp(progress, 0.0, 1.0));
}

// Fits the picture to the page and chooses its opening zoom. With a 320x480 page and a 640x480
// picture the ratios are 0.5 and 1, so the minimum is 0.5. The minimum never exceeds 1 and so
// stays below kMaxZoom.
void LumoZoomingScrollView::setMaxMinZoomScalesForCurrentBounds() {
  setMaximumZoomScale(1);
  setMinimumZoomScale(1);
  // The frame read below follows the zoom, so the scale must be 1 for it to give the picture's own
  // size.
  setZoomScale(1);
  if (!photoImageView_->image()) return;
  ui::Rect pictureFrame = photoImageView_->frame();
  photoImageView_->setFrame(ui::Rect(0, 0, pictureFrame.width(), pictureFrame.height()));
  ui::Size page = bounds().size;
  ui::Size picture = pictureFrame.size;
  double xScale = page.width / picture.width;
  double yScale = page.height / picture.height;
  double minScale = std::min(xScale, yScale);
  if (xScale >= 1 && yScale >= 1) minScale = 1;  // a small picture shows at its own size
  setMaximumZoomScale(kMaxZoom);
  setMinimumZoomScale(minScale);
  // Both limits must be set before this call, which reads them.
  setZoomScale(initialZoomScaleWithMinScale());
  // True when the picture opens filling the page. For a 320x480 page and a 600x800 picture the
  // minimum is about 0.53 and the zoom 0.6; the picture is then 360 wide and the offset (360 -
  // 320) / 2 = 20 centres it.
  if (zoomScale() != minScale) {
    setContentOffset({(picture.width * zoomScale() - page.width) / 2, (picture.height * zoomScale() - page.height) / 2});
    setScrollEnabled(false);  // until a zoom gesture begins
  }
  setNeedsLayout();
}

// Returns the minimum zoom, or a zoom that fills the page when the browser asks for that and the
// shapes are close enough for little to be cut off.
double LumoZoomingScrollView::initialZoomScaleWithMinScale() const {
  double zoom = minimumZoomScale();
  auto browser = browser_.lock();
  if (browser && browser->zoomPhotosToFill() && photoImageView_ && photoImageView_->image()) {
    ui::Size page = bounds().size;
    ui::Size picture = photoImageView_->image()->size();
    double pageAspect = page.width / page.height;
    double pictureAspect = picture.width / picture.height;
    // A 320x480 page has aspect 0.67: a 600x800 picture (0.75) is filled, an 800x600 one (1.33)
    // stays fitted.
    if (std::fabs(pageAspect - pictureAspect) < 0.17) {
      // The larger ratio covers the page in both directions; the smaller one would leave a gap.
      // The result is then held within the zoom limits.
      zoom = std::max(page.width / picture.width, page.height / picture.height);
      zoom = std::min(std::max(minimumZoomScale(), zoom), maximumZoomScale());
    }
  }
  return zoom;
}

void LumoZoomingScrollView::layoutSubviews() {
  ui::Rect b = bounds();
  // Follows the bounds, so the area around the picture keeps catching taps.
  tapView_->setFrame(b);
  if (!loadingIndicator_->isHidden()) {
    ui::Size s = loadingIndicator_->frame().size;
    loadingIndicator_->setFrame(
        ui::Rect(lumo::floorf32((b.width() - s.width) / 2), lumo::floorf32((b.height() - s.height) / 2), s.width, s.height));
  }
  if (failureImageView_) {
    ui::Size s = failureImageView_->frame().size;
    failureImageView_->setFrame(
        ui::Rect(lumo::floorf32((b.width() - s.width) / 2), lumo::floorf32((b.height() - s.height) / 2), s.width, s.height));
  }
  ui::ScrollView::layoutSubviews();
  // Centre the picture while it is smaller than the page. The picture view may be zoomed, so it is
  // moved by its centre, keeping its size.
  ui::Rect frame = photoImageView_->frame();
  // A picture 225 wide on a page 320 wide gets floor(47.5) = 47; one at least as wide as the page
  // starts at 0.
  double x = frame.width() < b.width() ? lumo::floorf32((b.width() - frame.width()) / 2) : 0;
  double y = frame.height() < b.height() ? lumo::floorf32((b.height() - frame.height()) / 2) : 0;
  if (x != frame.minX() || y != frame.minY()) {
    photoImageView_->setCenter({x + frame.width() / 2, y + frame.height() / 2});
  }
}

ui::ViewPtr LumoZoomingScrollView::viewForZoomingInScrollView(ui::ScrollView&) { return photoImageView_; }

void LumoZoomingScrollView::scrollViewWillBeginDragging(ui::ScrollView&) {
  if (auto browser = browser_.lock()) browser->cancelControlHiding();
}

void LumoZoomingScrollView::scrollViewWillBeginZooming(ui::ScrollView&, const ui::ViewPtr&) {
  // Undoes the lock that setMaxMinZoomScalesForCurrentBounds sets on a picture opened to fill the
  // page.
  setScrollEnabled(true);
  if (auto browser = browser_.lock()) browser->cancelControlHiding();
}

void LumoZoomingScrollView::scrollViewDidEndDragging(ui::ScrollView&, bool) {
  if (auto browser = browser_.lock()) browser->hideControlsAfterDelay();
}

void LumoZoomingScrollView::handleSingleTap(ui::Point) {
  auto browser = browser_.lock();
  if (!browser) return;
  std::weak_ptr<LumoPhotoBrowser> weak = browser;
  // The wait leaves time for a second tap. The browser's address tags the task so that
  // handleDoubleTap can cancel it, and the weak pointer covers a browser that closes in the
  // meantime.
  sys::MainLoop::shared().postDelayed(
      0.2,
      [weak] {
        if (auto b = weak.lock()) b->toggleControls();
      },
      browser.get());
}

void LumoZoomingScrollView::handleDoubleTap(ui::Point point) {
  auto browser = browser_.lock();
  // Runs before hideControlsAfterDelay, so it cannot cancel what that call schedules.
  if (browser) sys::MainLoop::shared().cancelTarget(browser.get());  // drops the first tap's toggle
  // Only a zoom that is neither the minimum nor the opening one counts as zoomed in, so a picture
  // opened to fill the page zooms in on the first double tap.
  if (zoomScale() != minimumZoomScale() && zoomScale() != initialZoomScaleWithMinScale()) {
    setZoomScale(minimumZoomScale(), true);
  } else {
    // Halfway between the limits: with a minimum of 0.5 the scale is 1.75, and a 320x480 page
    // shows an area of about 183x274 around the tap.
    double scale = (maximumZoomScale() + minimumZoomScale()) / 2;
    ui::Size page = bounds().size;
    double width = page.width / scale, height = page.height / scale;
    zoomToRect(ui::Rect(point.x - width / 2, point.y - height / 2, width, height), true);
  }
  if (browser) browser->hideControlsAfterDelay();
}

ui::Point LumoZoomingScrollView::pictureFromTapView(ui::Point point) const {
  // The scale is 0 while the ring is up, so 1 stands in to avoid dividing by zero.
  double zoom = zoomScale() > 0 ? zoomScale() : 1;
  return {point.x / zoom + contentOffset().x, point.y / zoom + contentOffset().y};
}

void LumoZoomingScrollView::viewSingleTapDetected(LumoTapDetectingView& view, const ui::Touch& touch) {
  handleSingleTap(pictureFromTapView(touch.locationInView(&view)));
}

void LumoZoomingScrollView::viewDoubleTapDetected(LumoTapDetectingView& view, const ui::Touch& touch) {
  handleDoubleTap(pictureFromTapView(touch.locationInView(&view)));
}

// The touch is already in the picture view's coordinates, so it needs no conversion, unlike taps
// from the tap view.
void LumoZoomingScrollView::imageViewSingleTapDetected(LumoTapDetectingImageView& view, const ui::Touch& touch) {
  handleSingleTap(touch.locationInView(&view));
}

void LumoZoomingScrollView::imageViewDoubleTapDetected(LumoTapDetectingImageView& view, const ui::Touch& touch) {
  handleDoubleTap(touch.locationInView(&view));
}
