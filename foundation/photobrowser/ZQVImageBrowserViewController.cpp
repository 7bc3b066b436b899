/*
 * Builds the viewer's screen and keeps the current index in step with the pager. viewDidLoad
 * settles the bars, then the view's size, then makes the pager from images_ and item_, so both
 * must be set before the view loads. The pager reports a page change through
 * borwserImagesItemChange, which stores item_ and rewrites the counter. navigationBarHidden_
 * decides the bars and the view's height alike, so a change to it must be followed by showBars and
 * viewFrameRect.
 */
#include "foundation/photobrowser/ZQVImageBrowserViewController.h"

#include <algorithm>
#include <cmath>

#include "sys/Device.h"
#include "ui/Application.h"
#include "ui/GestureRecognizer.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace {
const ui::Color kBackground = ui::Color::rgb256(51, 51, 51);
constexpr double kBarsHeight = 64;  // status bar and navigation bar
}  // namespace

ZQVImageBrowserViewController::ZQVImageBrowserViewController() = default;
ZQVImageBrowserViewController::~ZQVImageBrowserViewController() = default;

void ZQVImageBrowserViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  // The rotated mode hides the bars, and the flag must be set before showBars and viewFrameRect
  // read it.
  if (isAcross_) {
    view()->setTransform(ui::AffineTransform::rotation(M_PI / 2));
    navigationBarHidden_ = true;
  }
  showBars(true);
  viewFrameRect();
  creationImagesView();
  addTapGesture();
  // Comes after creationImagesView so that the colour reaches the pager as well as the view.
  setViewBackgroundColor(kBackground);
}

void ZQVImageBrowserViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setTheNavTabBar();
  ui::Application::shared()->setStatusBarHidden(navigationBarHidden_, true);
  setNeedsStatusBarAppearanceUpdate();
}

void ZQVImageBrowserViewController::setTheNavTabBar() {
  // The "0" only holds the place: borwserImagesItemChange puts the counter over it as soon as
  // there is a title label and a pager.
  setNavBarWithTitle("0");
  setNavBarBackItem();
  borwserImagesItemChange(item_);
  if (isDeleteImage_) setNavBarRightItemWithImg(ui::Image::named("top_delete_imageIcon"));
}

void ZQVImageBrowserViewController::showBars(bool animated) {
  if (auto nav = navigationController()) nav->setNavigationBarHidden(navigationBarHidden_, animated);
  ui::Application::shared()->setStatusBarHidden(navigationBarHidden_, animated);
}

// Works out the size afresh from the screen. On a 375 by 667 screen the view is 375 by 603 with
// bars, 375 by 667 without, and 667 by 375 when rotated.
void ZQVImageBrowserViewController::viewFrameRect() {
  double width = sys::Device::screenWidth(), height = sys::Device::screenHeight();
  if (isAcross_) {
    // Sorting the sides gives a wide view whichever way round the device reports its screen.
    double longer = std::max(width, height), shorter = std::min(width, height);
    width = longer;
    height = shorter;
  }
  if (!navigationBarHidden_) height -= kBarsHeight;
  auto v = view();
  if (isAcross_) {
    // A rotated view keeps its size in its bounds and turns about its centre.
    v->setBounds(ui::Rect(0, 0, width, height));
    // The centre is a point in the parent's unrotated coordinates, so it takes the screen's own
    // width and height, not the swapped ones.
    v->setCenter({sys::Device::screenWidth() / 2, sys::Device::screenHeight() / 2});
  } else {
    v->setFrame(ui::Rect(0, 0, width, height));
  }
}

void ZQVImageBrowserViewController::creationImagesView() {
  imagesView_ = ZQVBorwserImagesView::create();
  if (auto color = view()->backgroundColor()) imagesView_->setPagerBackgroundColor(*color);
  view()->addSubview(imagesView_);
  // The delegate is set before the pictures and the item, so the controller can hear reports from
  // then on. shared_from_this needs the controller to be owned by a shared_ptr already.
  imagesView_->setDelegate(std::static_pointer_cast<ZQVImageBrowserViewController>(shared_from_this()));
  ui::Rect b = view()->bounds();
  // Takes the bounds, not the frame, because only the bounds keep the unrotated width and height.
  imagesView_->setPagerFrame(ui::Rect(0, 0, b.width(), b.height()));
  imagesView_->setImageViewArr(images_);
  imagesView_->setItem(item_);
}

void ZQVImageBrowserViewController::setImagesViewFrame(const ui::Rect& frame) {
  if (imagesView_) imagesView_->setPagerFrame(frame);
}

void ZQVImageBrowserViewController::setViewBackgroundColor(const ui::Color& color) {
  view()->setBackgroundColor(color);
  if (imagesView_) imagesView_->setPagerBackgroundColor(color);
}

void ZQVImageBrowserViewController::addTapGesture() {
  auto self = std::static_pointer_cast<ZQVImageBrowserViewController>(shared_from_this());
  auto doubleTap = std::make_shared<ui::TapGestureRecognizer>();
  doubleTap->setNumberOfTapsRequired(2);
  doubleTap->addTarget(self, &ZQVImageBrowserViewController::dubleTap);
  auto singleTap = std::make_shared<ui::TapGestureRecognizer>();
  singleTap->addTarget(self, &ZQVImageBrowserViewController::signalTap);
  // The single tap waits until the double tap has failed; otherwise zooming would also toggle the
  // bars or leave the screen.
  singleTap->requireGestureRecognizerToFail(doubleTap);
  view()->addGestureRecognizer(singleTap);
  view()->addGestureRecognizer(doubleTap);
}

void ZQVImageBrowserViewController::signalTap() {
  // When rotated, a single tap does nothing, even with isSignalTapBack_ set.
  if (isAcross_ || leaving_) return;
  if (isSignalTapBack_) {
    leftBackNavBar();
    return;
  }
  navigationBarHidden_ = !navigationBarHidden_;
  showBars(true);
  setNeedsStatusBarAppearanceUpdate();
  // The height changes with the bars, so the view is measured again and the pager is then given
  // the new bounds.
  viewFrameRect();
  ui::Rect b = view()->bounds();
  setImagesViewFrame(ui::Rect(0, 0, b.width(), b.height()));
}

void ZQVImageBrowserViewController::dubleTap() {
  if (imagesView_) imagesView_->setBorwserImageViewZoomScale();
}

void ZQVImageBrowserViewController::borwserImagesItemChange(long item) {
  item_ = item;
  nTitleTextShow(item);
}

void ZQVImageBrowserViewController::nTitleTextShow(long index) {
  if (!nTitle() || !imagesView_) return;
  nTitle()->setText(std::to_string(index + 1) + "/" + std::to_string(imagesView_->imageViewArr().size()));
}

void ZQVImageBrowserViewController::rightItemAction() {
  if (isDeleteImage_) deleteImage();
}

void ZQVImageBrowserViewController::deleteImage() {
  // Nothing to delete (the last one went already, or a tap raced the going back).
  if (item_ < 0 || item_ >= static_cast<long>(images_.size())) return;
  // Kept in a local because the pager can overwrite item_ through borwserImagesItemChange while it
  // deletes. With three pictures and item_ 1, the listener is told 1 whatever item_ has become.
  long deleted = item_;
  images_.erase(images_.begin() + deleted);
  // The pager holds its own list, so the picture has to leave both; the counter takes its total
  // from the pager's.
  if (imagesView_) imagesView_->deleteImage();
  if (auto d = delegate()) d->imageBrowserViewControllerDelete(deleted);
  if (images_.empty()) leftBackNavBar();
}

void ZQVImageBrowserViewController::leftBackNavBar() {
  // Set first, so that a single tap arriving during the way back is ignored by signalTap.
  leaving_ = true;
  // Undoes the rotation before the pop; the bars are shown again whatever navigationBarHidden_
  // says.
  view()->setTransform(ui::AffineTransform());
  auto nav = navigationController();
  if (nav) nav->setNavigationBarHidden(false, true);
  ui::Application::shared()->setStatusBarHidden(false, true);
  if (nav) nav->popViewControllerAnimated(true);
}
