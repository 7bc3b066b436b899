/*
 * Declares a scroll view that acts as its own scroll delegate and as tap delegate of the two views
 * it holds. The browser drives it from outside through the photo, the index and the display calls,
 * while the page reports back through its weak browser pointer and the reload block. Its methods
 * expect the parts that setUp builds, so a page has to come from create.
 */
#pragma once
#include <cstddef>
#include <functional>
#include <limits>
#include <memory>

#include "foundation/photobrowser/LumoPhoto.h"
#include "foundation/photobrowser/LumoTapDetectingView.h"
#include "ui/ScrollView.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui
class LumoCaptionView;
class LumoCircularProgressView;
class LumoPhotoBrowser;

// One page of the photo browser: a photo that zooms by pinch and double tap, a ring while it
// loads, and, when it ended without a picture, a failure display that reloads on a tap.
class LumoZoomingScrollView : public ui::ScrollView,
                              public ui::ScrollViewDelegate,
                              public LumoTapDetectingViewDelegate,
                              public LumoTapDetectingImageViewDelegate {
 public:
  // The largest size_t, so that 0 remains a valid page index.
  static constexpr std::size_t kNotInUse = std::numeric_limits<std::size_t>::max();
  static constexpr const char* kFailureText = "网络异常，点击重新加载";
  static constexpr const char* kFailureImageName = "spokenhomework_prompt_download_image_2";

  static std::shared_ptr<LumoZoomingScrollView> create(const std::shared_ptr<LumoPhotoBrowser>& browser);
  // Stores the browser only; the tap view, picture view and ring stay null until setUp has run.
  explicit LumoZoomingScrollView(std::weak_ptr<LumoPhotoBrowser> browser);
  ~LumoZoomingScrollView() override;

  std::size_t index() const { return index_; }
  void setIndex(std::size_t index) { index_ = index; }
  const LumoPhotoPtr& photo() const { return photo_; }
  // A null photo clears the page and cancels the load of the one it held.
  void setPhoto(LumoPhotoPtr photo);
  // Null once the caption view is gone, since the page does not own it.
  std::shared_ptr<LumoCaptionView> captionView() const { return captionView_.lock(); }
  void setCaptionView(const std::shared_ptr<LumoCaptionView>& view) { captionView_ = view; }
  std::shared_ptr<ui::Button> selectedButton() const { return selectedButton_.lock(); }
  void setSelectedButton(const std::shared_ptr<ui::Button>& button) { selectedButton_ = button; }
  using LoadingErrBlock = std::function<void(LumoZoomingScrollView& page)>;
  const LoadingErrBlock& loadingErrBlock() const { return loadingErrBlock_; }
  // Called with the page when its failure display is tapped; an empty block makes the tap do
  // nothing.
  void setLoadingErrBlock(LoadingErrBlock block) { loadingErrBlock_ = std::move(block); }

  // Empties the page for another photo. The browser, the reload block and the progress observation
  // are kept.
  void prepareForReuse();
  void displayImage();
  void displayImageFailure();
  void hideImageFailure();
  // Another name for hideImageFailure, with the same effect.
  void removeErrLoadView() { hideImageFailure(); }
  void loadingErrorTap();
  void showLoadingIndicator();
  void hideLoadingIndicator();
  // Progress of `photo`'s download; other photos' reports are ignored.
  void setProgressFromNotification(const void* photo, double progress);
  void setMaxMinZoomScalesForCurrentBounds();
  // Reads the current minimum and maximum zoom, so its result is meaningful only after those are
  // set for the present picture and bounds.
  double initialZoomScaleWithMinScale() const;
  // Tap points in the picture's own coordinates.
  void handleSingleTap(ui::Point point);
  // Zooms in around the point, or back out to the minimum if the page is already zoomed in.
  void handleDoubleTap(ui::Point point);

  // The page's parts, for its browser and for tests.
  const std::shared_ptr<LumoTapDetectingView>& tapView() const { return tapView_; }
  const std::shared_ptr<LumoTapDetectingImageView>& photoImageView() const { return photoImageView_; }
  const std::shared_ptr<LumoCircularProgressView>& loadingIndicator() const { return loadingIndicator_; }
  // This view, the label and the button are null except while a failure is displayed.
  const std::shared_ptr<ui::ImageView>& failureImageView() const { return failureImageView_; }
  const std::shared_ptr<ui::Label>& failureLabel() const { return failureLabel_; }
  const std::shared_ptr<ui::Button>& failureButton() const { return failureButton_; }

  void layoutSubviews() override;
  const char* className() const override { return "LumoZoomingScrollView"; }

  // ScrollViewDelegate
  ui::ViewPtr viewForZoomingInScrollView(ui::ScrollView&) override;
  // Touching the page keeps the browser's controls from hiding; the end of the drag starts their
  // delay again.
  void scrollViewWillBeginDragging(ui::ScrollView&) override;
  void scrollViewWillBeginZooming(ui::ScrollView&, const ui::ViewPtr&) override;
  void scrollViewDidEndDragging(ui::ScrollView&, bool willDecelerate) override;
  // Tap views
  void viewSingleTapDetected(LumoTapDetectingView& view, const ui::Touch& touch) override;
  void viewDoubleTapDetected(LumoTapDetectingView& view, const ui::Touch& touch) override;
  void imageViewSingleTapDetected(LumoTapDetectingImageView& view, const ui::Touch& touch) override;
  void imageViewDoubleTapDetected(LumoTapDetectingImageView& view, const ui::Touch& touch) override;

 private:
  void setUp();
  // Converts a point in the tap view, using the current zoom and scroll offset.
  ui::Point pictureFromTapView(ui::Point point) const;

  std::size_t index_ = kNotInUse;
  // Weak, so a page never keeps its browser alive; each use locks it and copes with null.
  std::weak_ptr<LumoPhotoBrowser> browser_;
  std::shared_ptr<LumoTapDetectingView> tapView_;
  std::shared_ptr<LumoTapDetectingImageView> photoImageView_;
  std::shared_ptr<LumoCircularProgressView> loadingIndicator_;
  // Also the identity against which progress reports are matched; null while the page is empty.
  LumoPhotoPtr photo_;
  std::shared_ptr<ui::ImageView> failureImageView_;
  std::shared_ptr<ui::Label> failureLabel_;
  std::shared_ptr<ui::Button> failureButton_;
  LoadingErrBlock loadingErrBlock_;
  // Weak like selectedButton_: both views belong to others, and prepareForReuse only forgets them.
  std::weak_ptr<LumoCaptionView> captionView_;
  std::weak_ptr<ui::Button> selectedButton_;
  // Holding this token keeps the progress observer registered; releasing it ends the observation.
  std::shared_ptr<const void> progressObservation_;
};

using LumoZoomingScrollViewPtr = std::shared_ptr<LumoZoomingScrollView>;
