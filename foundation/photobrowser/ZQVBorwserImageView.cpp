/*
 * Shows one picture from memory, the app's own images, a file or the web, fitted to the page with
 * a small margin. imageObjType picks the source. Pictures at hand go straight to showImage, while
 * addresses and paths go through showImageUrl, whose result arrives later and leads to either
 * placePicture or showErrLoadView. The source is kept in imageObj_, so a tap on the failure
 * display can run the same path again. scrollZoomsCale records the picture's size and fitting
 * zoom, which later frame changes and zoom toggles rely on.
 */
#include "foundation/photobrowser/ZQVBorwserImageView.h"

#include <cmath>
#include <vector>

#include "foundation/ZQVCustomExtra.h"
#include "foundation/photobrowser/LumoPhoto.h"
#include "net/ImageLoader.h"
#include "sys/DispatchQueue.h"
#include "sys/UrlScheme.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace {
constexpr double kBrowserImageMaxZoom = 3;
constexpr const char* kFailureImageName = "spokenhomework_prompt_download_image_2";
constexpr const char* kPlaceholderName = "Bitmap";

}  // namespace

std::shared_ptr<ZQVBorwserImageView> ZQVBorwserImageView::create(const ui::Rect& frame, ZQVImageObject imageObj) {
  // setUp calls shared_from_this, so the page must already be owned by a shared_ptr; it also
  // starts loading at once.
  auto page = std::make_shared<ZQVBorwserImageView>(frame, std::move(imageObj));
  page->setUp();
  return page;
}

ZQVBorwserImageView::ZQVBorwserImageView(const ui::Rect& frame, ZQVImageObject imageObj)
    : ui::ScrollView(frame), imageObj_(std::move(imageObj)) {}

ZQVBorwserImageView::~ZQVBorwserImageView() {
  // The image view's address is the key under which showImageUrl started the load. A file read is
  // not cancelled; its result is dropped because the page is gone.
  if (showImage_) net::ImageLoader::shared().cancelTarget(showImage_.get());
}

void ZQVBorwserImageView::setUp() {
  setDelegate(std::static_pointer_cast<ZQVBorwserImageView>(shared_from_this()));
  setClipsToBounds(true);
  setShowsHorizontalScrollIndicator(false);
  setShowsVerticalScrollIndicator(false);
  showImage_ = std::make_shared<ui::ImageView>(ui::Rect());
  addSubview(showImage_);
  imageObjType(imageObj_);
}

void ZQVBorwserImageView::imageObjType(const ZQVImageObject& imageObj) {
  if (auto image = std::get_if<std::shared_ptr<const ui::Image>>(&imageObj)) {
    // A null picture leaves the page as it is.
    if (*image) showImage(*image);
  } else if (auto text = std::get_if<std::string>(&imageObj)) {
    // Tested before the search for "/", because web addresses contain slashes too.
    if (sys::isWebAddress(*text)) {
      showImageUrl(*text);
    } else if (text->find('/') != std::string::npos) {
      // The path becomes a URL here, and showImageUrl turns it back into a path to read it from
      // disk.
      showImageUrl(LumoPhoto::photoWithFilePath(*text)->photoURL());
    } else {
      auto named = ui::Image::named(*text);
      // A name the app does not ship leaves the page empty.
      if (named && !named->isPlaceholder()) showImage(named);
    }
  }
}

// Shows the placeholder, then loads from disk or the web. Both ways end in finish, where a null
// picture brings up the failure display.
void ZQVBorwserImageView::showImageUrl(const std::string& url) {
  showImage_->setImage(ui::Image::named(kPlaceholderName));
  // Held weakly, so a slow load does not keep a closed page alive.
  std::weak_ptr<ZQVBorwserImageView> weak = std::static_pointer_cast<ZQVBorwserImageView>(shared_from_this());
  auto finish = [weak](std::shared_ptr<const ui::Image> picture) {
    auto self = weak.lock();
    if (!self) return;  // the page went while its picture was on its way
    if (picture) {
      self->showImage_->setImage(picture);
      self->placePicture(picture->size());
    } else {
      self->showErrLoadView();
    }
  };
  std::string path = LumoPhoto::pathFromFileURL(url);
  if (!path.empty()) {
    // Read and decoded off the main loop, shown on it.
    sys::globalQueue().async([finish, path] {
      auto picture = ui::Image::withContentsOfFile(path);
      sys::mainQueue().async([finish, picture] { finish(picture); });
    });
    return;
  }
  net::ImageLoader::shared().load(
      url,
      [finish](std::shared_ptr<const std::string> bytes, const std::optional<sys::Error>&, bool) {
        std::shared_ptr<const ui::Image> picture;
        // Without bytes the picture stays null, so the error argument need not be looked at.
        if (bytes) picture = ui::Image::withData(std::vector<std::uint8_t>(bytes->begin(), bytes->end()));
        finish(picture);
      },
      {}, showImage_.get());
}

// The image must not be null, as its size is read here; imageObjType checks this first.
void ZQVBorwserImageView::showImage(std::shared_ptr<const ui::Image> image) {
  showImage_->setImage(image);
  placePicture(image->size());
}

void ZQVBorwserImageView::placePicture(ui::Size size) {
  // The frame below is in unzoomed units, so an earlier zoom has to be undone first.
  setZoomScale(1);
  ui::Rect b = bounds();
  // Centres the picture: 200 wide on a page of 320 starts at 60. A larger one starts at a negative
  // position until layoutSubviews moves it.
  showImage_->setFrame(ui::Rect((b.width() - size.width) * 0.5, (b.height() - size.height) * 0.5, size.width,
                                size.height));
  scrollZoomsCale(size);
}

// Works out the zoom at which the whole picture fits, leaving 10 in each direction. A 620x470
// picture on a 320x480 page gives 310 / 620 = 0.5 and 470 / 470 = 1, so zScale_ is 0.5. Pictures
// that already fit keep a scale of 1.
void ZQVBorwserImageView::scrollZoomsCale(ui::Size size) {
  imageSize_ = size;
  // An empty size would divide by zero. It is still recorded, and the zoom stays unchanged.
  if (size.width <= 0 || size.height <= 0) return;
  setContentSize(size);
  ui::Size page = bounds().size;
  double x = (page.width - 10) / size.width;
  double y = (page.height - 10) / size.height;
  zScale_ = (x >= 1 && y >= 1) ? 1 : std::min(x, y);
  setMaximumZoomScale(kBrowserImageMaxZoom);
  setMinimumZoomScale(zScale_);
  setZoomScale(zScale_, false);
  setNeedsLayout();
}

void ZQVBorwserImageView::setPageFrame(const ui::Rect& frame) {
  setFrame(frame);
  // Fits the last placed picture to the new bounds, which discards any zoom the user had made.
  scrollZoomsCale(imageSize_);
  errloadFrame();
}

void ZQVBorwserImageView::setBorwserImageViewZoomScale() {
  // Toggles between the fitting zoom and twice that. With zScale_ at 0.5, a zoom of 0.8 goes to 1
  // and a zoom of 1 or more goes back to 0.5. Since zScale_ is at most 1, the doubled value stays
  // under the maximum of 3.
  if (zoomScale() < 2 * zScale_) {
    setZoomScale(2 * zScale_, true);
  } else {
    setZoomScale(zScale_, true);
  }
}

void ZQVBorwserImageView::layoutSubviews() {
  ui::ScrollView::layoutSubviews();
  ui::Rect b = bounds();
  ui::Rect frame = showImage_->frame();
  double x = frame.width() < b.width() ? std::floor((b.width() - frame.width()) / 2) : 0;
  double y = frame.height() < b.height() ? std::floor((b.height() - frame.height()) / 2) : 0;
  // Moved by its centre so that the zoomed size is kept, and only when the position differs.
  if (x != frame.minX() || y != frame.minY()) showImage_->setCenter({x + frame.width() / 2, y + frame.height() / 2});
}

ui::ViewPtr ZQVBorwserImageView::viewForZoomingInScrollView(ui::ScrollView&) { return showImage_; }

void ZQVBorwserImageView::showErrLoadView() {
  // Takes the placeholder away so that it does not show behind the failure display.
  showImage_->setImage(nullptr);
  if (!failureImageView_) {
    failureImageView_ = std::make_shared<ui::ImageView>(ui::Image::named(kFailureImageName));
    failureImageView_->setUserInteractionEnabled(false);
    addSubview(failureImageView_);
  }
  if (!failureLabel_) {
    failureLabel_ = std::make_shared<ui::Label>();
    failureLabel_->setTextColor(ui::Color::white());
    failureLabel_->setTextAlignment(ui::TextAlignment::Center);
    failureLabel_->setBackgroundColor(ui::Color::clear());
    failureLabel_->setFont(ui::Font::systemFont(ZQVCustomExtra::layoutiphone6plus(15, 15, 14, 14)));
    failureLabel_->setText(kFailureText);
    addSubview(failureLabel_);
  }
  if (!failureButton_) {
    failureButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    failureButton_->setBackgroundColor(ui::Color::clear());
    failureButton_->addTarget(std::static_pointer_cast<ZQVBorwserImageView>(shared_from_this()),
                              &ZQVBorwserImageView::loadingErrorTap, ui::ControlEvent::TouchUpInside);
    // Added last, so it lies over the picture and label and receives their taps.
    addSubview(failureButton_);
  }
  errloadFrame();
}

// Places the failure parts from the picture's position. On a 320x480 page a 100x80 picture goes to
// (95, 200), the label covers 285 to 306, and the button runs from 200 to 310, past the label's
// lower edge.
void ZQVBorwserImageView::errloadFrame() {
  if (!failureImageView_) return;
  ui::Rect b = bounds();
  ui::Size s = failureImageView_->frame().size;
  ui::Rect picture(std::floor((b.width() - s.width) / 2) - 15, std::floor((b.height() - s.height) / 2), s.width,
                   s.height);
  failureImageView_->setFrame(picture);
  if (failureLabel_) failureLabel_->setFrame(ui::Rect(0, picture.maxY() + 5, b.width(), 21));
  if (failureButton_)
    failureButton_->setFrame(ui::Rect(picture.minX(), picture.minY(), picture.width(), picture.height() + 30));
}

void ZQVBorwserImageView::removeErrLoadView() {
  if (failureImageView_) failureImageView_->removeFromSuperview();
  if (failureLabel_) failureLabel_->removeFromSuperview();
  if (failureButton_) failureButton_->removeFromSuperview();
  // Null pointers make errloadFrame return early and let showErrLoadView build the parts again.
  failureImageView_.reset();
  failureLabel_.reset();
  failureButton_.reset();
}

void ZQVBorwserImageView::loadingErrorTap() {
  // Removed before loading, so that a failure reported during the new attempt can put the display
  // back.
  removeErrLoadView();
  imageObjType(imageObj_);
}
