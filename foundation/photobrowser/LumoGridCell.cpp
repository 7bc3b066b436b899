/*
 * Builds a grid thumbnail's subviews and switches them between loading, shown and failed. The grid
 * hands over a photo with setPhoto(), which picks the ring or the failure picture, and calls
 * displayImage() once a picture is there. If the picture comes later, two notification observers
 * pass the news to the main loop, where the cell compares the sender with photo_ and ignores other
 * photos. A press on the selection button travels the other way, through the grid controller to
 * the browser, together with the cell's index.
 */
#include "foundation/photobrowser/LumoGridCell.h"

#include <algorithm>
#include <cmath>

#include "foundation/photobrowser/LumoCircularProgressView.h"
#include "foundation/photobrowser/LumoGridViewController.h"
#include "foundation/photobrowser/LumoPhotoBrowser.h"
#include "sys/Json.h"
#include "sys/MainLoop.h"
#include "sys/NotificationCenter.h"
#include "ui/Button.h"
#include "ui/ImageView.h"

namespace {
constexpr double kButtonSide = 44;
constexpr double kIndicatorSide = 40;

// Runs `apply` on the main loop: at once when already there, else on its next turn.
void onMainLoop(std::function<void()> apply) {
  if (sys::MainLoop::shared().isMainThread()) apply();
  else sys::MainLoop::shared().post(std::move(apply));
}
}  // namespace

// Construction takes two steps because setUp() calls shared_from_this(), which works only once a
// shared_ptr owns the cell. A cell made by the constructor alone has null subviews, and
// layoutSubviews() would dereference them.
std::shared_ptr<LumoGridCell> LumoGridCell::create(const ui::Rect& frame) {
  auto cell = std::make_shared<LumoGridCell>(frame);
  cell->setUp();
  return cell;
}

LumoGridCell::LumoGridCell(const ui::Rect& frame) : ui::CollectionViewCell(frame) {}

LumoGridCell::~LumoGridCell() = default;

void LumoGridCell::setUp() {
  setBackgroundColor(ui::Color::white(0.12));
  auto content = contentView();

  imageView_ = std::make_shared<ui::ImageView>(bounds());
  imageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
  imageView_->setClipsToBounds(true);
  imageView_->setAutoresizesSubviews(true);
  imageView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
  content->addSubview(imageView_);

  selectedButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  selectedButton_->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Right);
  selectedButton_->setContentVerticalAlignment(ui::ContentVerticalAlignment::Top);
  selectedButton_->setAdjustsImageWhenHighlighted(false);
  selectedButton_->setImage(ui::Image::named("LumoPhotoBrowser.bundle/images/ImageSelectedSmallOff.png"), ui::ControlState::Normal);
  selectedButton_->setImage(ui::Image::named("LumoPhotoBrowser.bundle/images/ImageSelectedSmallOn.png"), ui::ControlState::Selected);
  // Only the size given here lasts: layoutSubviews() keeps it and moves the button to the top
  // right corner.
  selectedButton_->setFrame(ui::Rect(0, 0, kButtonSide, kButtonSide));
  selectedButton_->setHidden(true);
  auto self = std::static_pointer_cast<LumoGridCell>(shared_from_this());
  selectedButton_->addTarget(self, &LumoGridCell::selectionButtonPressed, ui::ControlEvent::TouchDown);
  content->addSubview(selectedButton_);

  loadingIndicator_ = std::make_shared<LumoCircularProgressView>(ui::Rect(
      std::floor((bounds().width() - kIndicatorSide) / 2), std::floor((bounds().height() - kIndicatorSide) / 2),
      kIndicatorSide, kIndicatorSide));
  loadingIndicator_->setUserInteractionEnabled(false);
  loadingIndicator_->setThicknessRatio(0.1);
  loadingIndicator_->setRoundedCorners(false);
  content->addSubview(loadingIndicator_);

  // Progress may be posted off the main loop; the cell changes itself on the main loop only.
  std::weak_ptr<LumoGridCell> weak = self;
  auto& center = sys::NotificationCenter::defaultCenter();
  // The observer holds the cell weakly, so a callback waiting on the main loop neither keeps a
  // dropped cell alive nor touches it. The photo travels as a bare address that is compared but
  // never dereferenced, so it may be gone by then.
  progressObservation_ = center.addObserverForName(
      kLumoPhotoProgressNotification, nullptr, [weak](const sys::Notification& n) {
        const void* photo = n.object();
        double progress = n.userInfo().value("progress", 0.0);
        onMainLoop([weak, photo, progress] {
          if (auto cell = weak.lock()) cell->setProgressFromNotification(photo, progress);
        });
      });
  loadingObservation_ = center.addObserverForName(
      kLumoPhotoLoadingDidEndNotification, nullptr, [weak](const sys::Notification& n) {
        const void* photo = n.object();
        onMainLoop([weak, photo] {
          if (auto cell = weak.lock()) cell->handleLumoPhotoLoadingDidEndNotification(photo);
        });
      });
}

// Places the subviews for the current bounds, which may differ from those at setUp(). Flooring
// keeps the centred views on whole coordinates: in a cell 125 wide the ring starts at floor((125 -
// 40) / 2) = 42, not 42.5.
void LumoGridCell::layoutSubviews() {
  ui::CollectionViewCell::layoutSubviews();
  ui::Rect b = bounds();
  imageView_->setFrame(b);
  loadingIndicator_->setFrame(ui::Rect(std::floor((b.width() - kIndicatorSide) / 2),
                                       std::floor((b.height() - kIndicatorSide) / 2), kIndicatorSide, kIndicatorSide));
  selectedButton_->setFrame(ui::Rect(b.width() - selectedButton_->frame().width(), 0, selectedButton_->frame().width(),
                                     selectedButton_->frame().height()));
  if (failureImageView_) {
    ui::Size s = failureImageView_->frame().size;
    failureImageView_->setFrame(
        ui::Rect(std::floor((b.width() - s.width) / 2), std::floor((b.height() - s.height) / 2), s.width, s.height));
  }
}

// Clearing photo_ is what cuts the cell off from its former photo, since both notification
// handlers return early without one. The index, the selection mode and the selected flag keep
// their old values until the grid sets them for the next item.
void LumoGridCell::prepareForReuse() {
  photo_.reset();
  gridController_.reset();
  imageView_->setImage(nullptr);
  loadingIndicator_->setProgress(0);
  selectedButton_->setHidden(true);
  hideImageFailure();
  ui::CollectionViewCell::prepareForReuse();
}

// Chooses the state but does not put up the picture, even when the photo already has one; that
// takes a call to displayImage(). A null photo counts as a failure.
void LumoGridCell::setPhoto(LumoPhotoPtr photo) {
  photo_ = std::move(photo);
  if (!photo_) {
    showImageFailure();
    return;
  }
  if (photo_->underlyingImage()) {
    hideLoadingIndicator();
  } else {
    showLoadingIndicator();
  }
}

void LumoGridCell::displayImage() {
  imageView_->setImage(photo_ ? photo_->underlyingImage() : nullptr);
  // The button follows the selection mode only here, so a cell still waiting for its picture shows
  // no button.
  selectedButton_->setHidden(!selectionMode_);
  hideImageFailure();
}

void LumoGridCell::setIsSelected(bool selected) {
  isSelected_ = selected;
  selectedButton_->setSelected(selected);
}

// The button's own state flips first and is the source for both isSelected_ and the browser. If
// the grid or its browser is gone, the change stays within the cell.
void LumoGridCell::selectionButtonPressed() {
  selectedButton_->setSelected(!selectedButton_->isSelected());
  isSelected_ = selectedButton_->isSelected();
  auto grid = gridController();
  auto browser = grid ? grid->browser() : nullptr;
  if (browser) browser->setPhotoSelected(selectedButton_->isSelected(), index_);
}

void LumoGridCell::showLoadingIndicator() {
  loadingIndicator_->setProgress(0);
  loadingIndicator_->setHidden(false);
  hideImageFailure();
}

void LumoGridCell::hideLoadingIndicator() { loadingIndicator_->setHidden(true); }

// Creates the failure picture on first need and reuses it if called again before
// hideImageFailure(). The ring and any earlier picture are cleared, so neither shows along with
// it.
void LumoGridCell::showImageFailure() {
  if (!failureImageView_) {
    failureImageView_ = std::make_shared<ui::ImageView>(ui::Image::named("LumoPhotoBrowser.bundle/images/ImageError.png"));
    failureImageView_->setUserInteractionEnabled(false);
    contentView()->addSubview(failureImageView_);
  }
  hideLoadingIndicator();
  imageView_->setImage(nullptr);
  ui::Size s = failureImageView_->frame().size;
  ui::Rect b = bounds();
  failureImageView_->setFrame(
      ui::Rect(std::floor((b.width() - s.width) / 2), std::floor((b.height() - s.height) / 2), s.width, s.height));
}

// The view is dropped rather than hidden, so a non-null failureImageView_ means that the failure
// picture is on show.
void LumoGridCell::hideImageFailure() {
  if (!failureImageView_) return;
  failureImageView_->removeFromSuperview();
  failureImageView_.reset();
}

void LumoGridCell::setProgressFromNotification(const void* photo, double progress) {
  // Both sides are addresses of the LumoPhotoProtocol part: LumoPhoto casts itself to that base
  // before posting. Posting the address of another base or of the derived object could make this
  // comparison fail.
  if (!photo_ || photo != static_cast<const void*>(photo_.get())) return;
  loadingIndicator_->setProgress(std::clamp(progress, 0.0, 1.0));
}

void LumoGridCell::handleLumoPhotoLoadingDidEndNotification(const void* photo) {
  if (!photo_ || photo != static_cast<const void*>(photo_.get())) return;
  // The notification itself does not say how the load went; the presence of a picture decides.
  if (photo_->underlyingImage()) {
    displayImage();
  } else {
    showImageFailure();
  }
  hideLoadingIndicator();
}

void LumoGridCell::touchesBegan(const ui::Touches& touches, const ui::Event& event) {
  // Dims the picture while a finger is down. Both touchesEnded() and touchesCancelled() must
  // restore it, or an interrupted touch would leave the cell dimmed.
  imageView_->setAlpha(0.6);
  ui::CollectionViewCell::touchesBegan(touches, event);
}

void LumoGridCell::touchesEnded(const ui::Touches& touches, const ui::Event& event) {
  imageView_->setAlpha(1);
  ui::CollectionViewCell::touchesEnded(touches, event);
}

void LumoGridCell::touchesCancelled(const ui::Touches& touches, const ui::Event& event) {
  imageView_->setAlpha(1);
  ui::CollectionViewCell::touchesCancelled(touches, event);
}
