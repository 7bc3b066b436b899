#pragma once
#include <cstddef>
#include <limits>
#include <optional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/photobrowser/LumoPhoto.h"
#include "foundation/photobrowser/LumoPhotoBrowserDelegate.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ScrollView.h"
#include "ui/ViewController.h"

namespace sys {
class Timer;
}
namespace ui {
class BarButtonItem;
class Button;
class Image;
class ProgressHUD;
}  // namespace ui

// Thrown when a browser that has left its parent is moved into another one: a browser serves one
// parent in its life (it may be presented again and again inside that one).
class LumoPhotoBrowserInstanceReuse : public std::logic_error {
 public:
  static constexpr const char* kName = "LumoPhotoBrowser Instance Reuse";
  LumoPhotoBrowserInstanceReuse() : std::logic_error("LumoPhotoBrowser instances cannot be reused.") {}
};

class LumoActivityViewController;
class LumoCaptionView;
class LumoGridViewController;
class LumoToolbar;
struct LumoToolbarItem;
class LumoZoomingScrollView;

enum class LumoInterfaceOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

// The full-screen photo pager: one page per photo on black, a navigation bar on top and a toolbar
// at the foot that fade out after a few seconds and come back on a tap. Photos come from the
// delegate (or the list given at creation) and load themselves on request; only the current page
// and its neighbours keep their pictures. Optional captions, selection buttons, a thumbnail grid
// and an action item. Always shown inside a navigation controller. Make it with create().
class LumoPhotoBrowser : public ui::ViewController, public ui::ScrollViewDelegate {
 public:
  static constexpr std::size_t kNotFound = std::numeric_limits<std::size_t>::max();

  static std::shared_ptr<LumoPhotoBrowser> create();
  static std::shared_ptr<LumoPhotoBrowser> createWithDelegate(const std::shared_ptr<LumoPhotoBrowserDelegate>& delegate);
  static std::shared_ptr<LumoPhotoBrowser> createWithPhotos(std::vector<LumoPhotoPtr> photos);
  LumoPhotoBrowser();
  ~LumoPhotoBrowser() override;

  // --- Options (set before the screen shows) ---
  std::shared_ptr<LumoPhotoBrowserDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<LumoPhotoBrowserDelegate>& delegate) { delegate_ = delegate; }
  bool zoomPhotosToFill() const { return zoomPhotosToFill_; }
  void setZoomPhotosToFill(bool on) { zoomPhotosToFill_ = on; }
  bool displayNavArrows() const { return displayNavArrows_; }
  void setDisplayNavArrows(bool on) { displayNavArrows_ = on; }
  bool displayActionButton() const { return displayActionButton_; }
  void setDisplayActionButton(bool on) { displayActionButton_ = on; }
  bool displaySelectionButtons() const { return displaySelectionButtons_; }
  void setDisplaySelectionButtons(bool on) { displaySelectionButtons_ = on; }
  bool alwaysShowControls() const { return alwaysShowControls_; }
  void setAlwaysShowControls(bool on) { alwaysShowControls_ = on; }
  bool enableGrid() const { return enableGrid_; }
  void setEnableGrid(bool on) { enableGrid_ = on; }
  bool enableSwipeToDismiss() const { return enableSwipeToDismiss_; }
  void setEnableSwipeToDismiss(bool on) { enableSwipeToDismiss_ = on; }
  bool startOnGrid() const { return startOnGrid_; }
  void setStartOnGrid(bool on) { startOnGrid_ = on; }
  unsigned delayToHideElements() const { return delayToHideElements_; }
  void setDelayToHideElements(unsigned seconds) { delayToHideElements_ = seconds; }
  // Bars hidden while the screen shows, and every automatic hiding is for good.
  bool isHideTop() const { return isHideTop_; }
  void setIsHideTop(bool on) { isHideTop_ = on; }
  // A single tap on a page closes the screen instead of toggling the bars.
  bool isClickOut() const { return isClickOut_; }
  void setIsClickOut(bool on) { isClickOut_ = on; }
  const std::string& browserTitle() const { return browserTitle_; }
  void setBrowserTitle(const std::string& title) { browserTitle_ = title; }
  const std::string& rightBarTitle() const { return rightBarTitle_; }
  void setRightBarTitle(const std::string& title) { rightBarTitle_ = title; }
  const std::shared_ptr<LumoActivityViewController>& activityViewController() const { return activityViewController_; }
  void setActivityViewController(std::shared_ptr<LumoActivityViewController> sheet);
  std::size_t currentIndex() const { return currentPageIndex_; }

  // --- For the screen that opens the browser ---
  void reloadData();
  void setCurrentPhotoIndex(std::size_t index);
  void setInitialPageIndex(std::size_t index) { setCurrentPhotoIndex(index); }
  void showPreviousPhotoAnimated(bool animated);
  void showNextPhotoAnimated(bool animated);
  void jumpToPageAtIndex(std::size_t index, bool animated);

  // --- For the pages and the grid ---
  std::size_t numberOfPhotos();
  LumoPhotoPtr photoAtIndex(std::size_t index);
  LumoPhotoPtr thumbPhotoAtIndex(std::size_t index);
  // The photo's picture; without one the photo is asked to load and the answer is nothing.
  std::shared_ptr<const ui::Image> imageForPhoto(const LumoPhotoPtr& photo);
  void cancelControlHiding();
  void hideControlsAfterDelay();
  void toggleControls();
  void hideControls();
  void setControlsHidden(bool hidden, bool animated, bool permanent);
  bool areControlsHidden() const;
  std::shared_ptr<LumoCaptionView> captionViewForPhotoAtIndex(std::size_t index);
  ui::Rect frameForCaptionView(const LumoCaptionView& captionView, std::size_t index) const;
  ui::Rect frameForSelectedButton(const ui::Button& button, std::size_t index) const;
  bool photoIsSelectedAtIndex(std::size_t index);
  void setPhotoSelected(bool selected, std::size_t index);
  void updateVisiblePageStates();

  // --- Bar items, gestures and actions ---
  void doneButtonPressed();
  void goButtonPressed();
  void gotoPreviousPage() { showPreviousPhotoAnimated(false); }
  void gotoNextPage() { showNextPhotoAnimated(false); }
  void actionButtonPressed();
  void showGridAnimated() { showGrid(true); }
  void showGrid(bool animated);
  void hideGrid();
  const std::shared_ptr<ui::ProgressHUD>& progressHUD();
  void showProgressHUDWithMessage(const std::string& message);
  void hideProgressHUD(bool animated);
  void showProgressHUDCompleteMessage(const std::string& message);

  // --- Steps of the screen ---
  void performLayout();
  void layoutVisiblePages();
  void tilePages();
  void didStartViewingPageAtIndex(std::size_t index);
  void loadAdjacentPhotosIfNecessary(const LumoPhotoPtr& photo);
  void releaseAllUnderlyingPhotos(bool preserveCurrent);
  void updateNavigation();
  void handleLumoPhotoLoadingDidEndNotification(const void* photo);
  std::shared_ptr<LumoZoomingScrollView> pageDisplayedAtIndex(std::size_t index) const;
  std::shared_ptr<LumoZoomingScrollView> pageDisplayingPhoto(const void* photo) const;
  bool isDisplayingPageForIndex(std::size_t index) const { return pageDisplayedAtIndex(index) != nullptr; }

  // --- Geometry ---
  ui::Rect frameForPagingScrollView() const;
  ui::Rect frameForPageAtIndex(std::size_t index) const;
  ui::Size contentSizeForPagingScrollView();
  ui::Point contentOffsetForPageAtIndex(std::size_t index) const;
  ui::Rect frameForToolbarAtOrientation(LumoInterfaceOrientation orientation) const;

  // --- Rotation (the desktop shell and tests turn the screen) ---
  void willRotateToInterfaceOrientation(LumoInterfaceOrientation orientation, double duration);
  void willAnimateRotationToInterfaceOrientation(LumoInterfaceOrientation orientation, double duration);
  void didRotateFromInterfaceOrientation(LumoInterfaceOrientation from);

  // --- Parts, for tests and the grid ---
  const std::shared_ptr<ui::ScrollView>& pagingScrollView() const { return pagingScrollView_; }
  const std::shared_ptr<LumoToolbar>& toolbar() const { return toolbar_; }
  const std::vector<std::shared_ptr<LumoZoomingScrollView>>& visiblePages() const { return visiblePages_; }
  const std::vector<std::shared_ptr<LumoZoomingScrollView>>& recycledPages() const { return recycledPages_; }
  const std::shared_ptr<LumoToolbarItem>& previousButton() const { return previousButton_; }
  const std::shared_ptr<LumoToolbarItem>& nextButton() const { return nextButton_; }
  const std::shared_ptr<LumoToolbarItem>& actionButton() const { return actionButton_; }
  const std::shared_ptr<LumoToolbarItem>& gridButton() const { return gridButton_; }
  const std::shared_ptr<ui::BarButtonItem>& doneButton() const { return doneButton_; }
  const std::shared_ptr<ui::BarButtonItem>& goButton() const { return goButton_; }
  const std::shared_ptr<LumoGridViewController>& gridController() const { return gridController_; }
  // Photos whose slot is filled (the browser's cache), for tests and the memory benchmark.
  std::size_t cachedPhotoCount() const;

  // --- ViewController ---
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidLayoutSubviews() override;
  void willMoveToParentViewController(const std::shared_ptr<ui::ViewController>& parent) override;
  void didMoveToParentViewController(const std::shared_ptr<ui::ViewController>& parent) override;
  void didReceiveMemoryWarning() override;
  bool shouldAutorotate() const override { return true; }
  unsigned supportedInterfaceOrientations() const override { return ui::InterfaceOrientationMask::All; }
  bool prefersStatusBarHidden() const override;
  bool presentingViewControllerPrefersStatusBarHidden() const;

  // --- Paging area ---
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

 private:
  void initialisation();
  void configurePage(const std::shared_ptr<LumoZoomingScrollView>& page, std::size_t index);
  std::shared_ptr<LumoZoomingScrollView> dequeueRecycledPage();
  void recyclePage(const std::shared_ptr<LumoZoomingScrollView>& page);
  void placeCaptionAndSelection(const std::shared_ptr<LumoZoomingScrollView>& page, std::size_t index);
  void selectedButtonTapped(ui::Button& button);
  void setNavBarAppearance(bool animated);
  void storePreviousNavBarAppearance();
  void restorePreviousNavBarAppearance(bool animated);
  bool isRootOfNavigationController() const;
  std::string gridTitle() const;

  std::weak_ptr<LumoPhotoBrowserDelegate> delegate_;
  bool zoomPhotosToFill_ = true;
  bool displayNavArrows_ = false;
  bool displayActionButton_ = true;
  bool displaySelectionButtons_ = false;
  bool alwaysShowControls_ = false;
  bool enableGrid_ = true;
  bool enableSwipeToDismiss_ = true;
  bool startOnGrid_ = false;
  unsigned delayToHideElements_ = 5;
  bool isHideTop_ = false;
  bool isClickOut_ = false;
  std::string browserTitle_;
  std::string rightBarTitle_;
  std::shared_ptr<LumoActivityViewController> activityViewController_;

  std::size_t photoCount_ = kNotFound;
  std::vector<LumoPhotoPtr> photos_;       // null: not fetched yet
  std::vector<LumoPhotoPtr> thumbPhotos_;  // null: not fetched yet
  std::vector<LumoPhotoPtr> depreciatedPhotoData_;
  bool hasDepreciatedPhotoData_ = false;
  std::shared_ptr<ui::ScrollView> pagingScrollView_;
  std::vector<std::shared_ptr<LumoZoomingScrollView>> visiblePages_;
  std::vector<std::shared_ptr<LumoZoomingScrollView>> recycledPages_;
  std::size_t currentPageIndex_ = 0;
  std::size_t previousPageIndex_ = kNotFound;
  ui::Rect previousLayoutBounds_;
  std::size_t pageIndexBeforeRotation_ = 0;
  LumoInterfaceOrientation orientation_ = LumoInterfaceOrientation::Portrait;
  std::shared_ptr<LumoToolbar> toolbar_;
  std::shared_ptr<sys::Timer> controlVisibilityTimer_;
  std::shared_ptr<LumoToolbarItem> previousButton_, nextButton_, actionButton_, gridButton_;
  std::shared_ptr<ui::BarButtonItem> doneButton_, goButton_;
  std::shared_ptr<ui::ProgressHUD> progressHUD_;
  std::shared_ptr<LumoGridViewController> gridController_;
  std::shared_ptr<ui::BarButtonItem> gridPreviousRightNavItem_;
  std::shared_ptr<const void> loadingObservation_;

  // The navigation bar as it was before a pushed browser changed it.
  bool previousNavBarHidden_ = false;
  bool previousNavBarTranslucent_ = true;
  std::optional<ui::Color> previousNavBarBarTintColor_;
  std::optional<ui::Color> previousNavBarTintColor_;
  std::shared_ptr<const ui::Image> previousNavigationBarBackgroundImage_;
  std::shared_ptr<const ui::Image> previousNavigationBarShadowImage_;
  ui::Font previousTitleFont_;
  ui::Color previousTitleColor_;
  std::shared_ptr<ui::BarButtonItem> previousViewControllerBackButton_;
  std::weak_ptr<ui::ViewController> previousBackButtonOwner_;

  bool hasBelongedToViewController_ = false;
  bool isVCBasedStatusBarAppearance_ = true;
  bool statusBarShouldBeHidden_ = false;
  bool leaveStatusBarAlone_ = false;
  bool performingLayout_ = false;
  bool rotating_ = false;
  bool viewIsActive_ = false;
  bool didSavePreviousStateOfNavBar_ = false;
  bool skipNextPagingScrollViewPositioning_ = false;
  bool viewHasAppearedInitially_ = false;
  ui::Point currentGridContentOffset_;
};
