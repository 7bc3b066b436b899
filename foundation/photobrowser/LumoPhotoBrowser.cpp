/*
 * Shows photos as full-screen pages in a horizontal paging scroll view, with a toolbar and
 * navigation bar that fade together and an optional thumbnail grid that slides in from below.
 * Photos come from the delegate or from a list given at creation, and stay cached by index until
 * reloadData resizes the caches. Scrolling runs tilePages, which fills the visible indexes with
 * reused pages, and didStartViewingPageAtIndex, which drops distant pictures. A finished load
 * arrives as a notification and is matched to its page by photo address. currentPageIndex_ ties
 * these paths together, and three flags stop scroll callbacks from changing it during layout,
 * rotation or inactivity. Objects have to be made through the create functions.
 */
#include "foundation/photobrowser/LumoPhotoBrowser.h"
#include "foundation/photobrowser/FloatFloor.h"

#include <algorithm>
#include <cmath>

#include "foundation/photobrowser/LumoActivityViewController.h"
#include "foundation/photobrowser/LumoCaptionView.h"
#include "foundation/photobrowser/LumoGridViewController.h"
#include "foundation/photobrowser/LumoToolbar.h"
#include "foundation/photobrowser/LumoZoomingScrollView.h"
#include "net/ImageLoader.h"
#include "sys/DispatchQueue.h"
#include "sys/MainLoop.h"
#include "sys/NotificationCenter.h"
#include "sys/ScopedFlag.h"
#include "sys/Timer.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/CollectionView.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"

namespace {
// Empty margin on both sides of a page inside its slot, so the pictures of two neighbouring pages
// are 20 apart while swiping.
constexpr double kPadding = 10;
constexpr double kControlsAnimation = 0.35;
constexpr double kGridAnimation = 0.3;
const ui::Color kThemeGreen = ui::Color::rgb256(99, 163, 9);


std::string localized(const std::string& text) { return text; }  // no translations ship yet

// The browser's own pictures.
ui::ImagePtr bundleImage(const std::string& name) {
  return ui::Image::named("LumoPhotoBrowser.bundle/images/" + name + ".png");
}
}  // namespace

// --- Creation ---

std::shared_ptr<LumoPhotoBrowser> LumoPhotoBrowser::create() {
  auto browser = std::make_shared<LumoPhotoBrowser>();
  browser->initialisation();
  return browser;
}

// The delegate is set after initialisation() has run. That works because the set-up never asks for
// a count or a photo; the first question comes later, from numberOfPhotos().
std::shared_ptr<LumoPhotoBrowser> LumoPhotoBrowser::createWithDelegate(
    const std::shared_ptr<LumoPhotoBrowserDelegate>& delegate) {
  auto browser = create();
  browser->delegate_ = delegate;
  return browser;
}

// The flag is kept apart from the vector so that an empty list still counts as an answer.
std::shared_ptr<LumoPhotoBrowser> LumoPhotoBrowser::createWithPhotos(std::vector<LumoPhotoPtr> photos) {
  auto browser = create();
  browser->depreciatedPhotoData_ = std::move(photos);
  browser->hasDepreciatedPhotoData_ = true;
  return browser;
}

LumoPhotoBrowser::LumoPhotoBrowser() = default;

// Kept out of the constructor because it calls shared_from_this(), which needs an owning
// shared_ptr to exist already. kNotFound in photoCount_ means "not asked yet", and in
// previousPageIndex_ it makes the first page shown count as a change, so the delegate hears about
// index 0 too.
void LumoPhotoBrowser::initialisation() {
  isVCBasedStatusBarAppearance_ = true;  // the app's information list leaves the key out
  setHidesBottomBarWhenPushed(true);
  hasBelongedToViewController_ = false;
  photoCount_ = kNotFound;
  previousLayoutBounds_ = {};
  currentPageIndex_ = 0;
  previousPageIndex_ = kNotFound;
  // Starting value until hideGrid() stores the offset at which the grid was really left.
  currentGridContentOffset_ = {0, std::numeric_limits<double>::max()};
  setAutomaticallyAdjustsScrollViewInsets(false);
  // Photos post on the main loop; a notification from another thread is brought there first.
  std::weak_ptr<LumoPhotoBrowser> weak = std::static_pointer_cast<LumoPhotoBrowser>(shared_from_this());
  // The observer captures a weak pointer, so the registration does not keep the browser alive.
  // loadingObservation_ holds the registration and is released in the destructor.
  loadingObservation_ = sys::NotificationCenter::defaultCenter().addObserverForName(
      kLumoPhotoLoadingDidEndNotification, nullptr, [weak](const sys::Notification& n) {
        // The photo is carried as a bare address and is compared, not dereferenced. By the time a
        // posted handler runs the object may be gone, and then the lookup normally finds no page.
        const void* photo = n.object();
        auto handle = [weak, photo] {
          if (auto self = weak.lock()) self->handleLumoPhotoLoadingDidEndNotification(photo);
        };
        if (sys::MainLoop::shared().isMainThread()) handle();
        else sys::MainLoop::shared().post(handle);
      });
}

// Runs when no shared owner is left, so nothing called from here may use shared_from_this(). The
// scroll view loses its delegate first, so that it cannot call back into a half-destroyed browser.
LumoPhotoBrowser::~LumoPhotoBrowser() {
  if (pagingScrollView_) pagingScrollView_->setDelegate(nullptr);
  loadingObservation_.reset();
  if (controlVisibilityTimer_) controlVisibilityTimer_->invalidate();
  sys::MainLoop::shared().cancelTarget(this);
  // Passing false also avoids photoAtIndex(), which could otherwise call the delegate from inside
  // the destructor.
  releaseAllUnderlyingPhotos(false);
  net::ImageLoader::shared().clearMemory();
}

void LumoPhotoBrowser::setActivityViewController(std::shared_ptr<LumoActivityViewController> sheet) {
  activityViewController_ = std::move(sheet);
}

// --- Count and photo cache ---

std::size_t LumoPhotoBrowser::numberOfPhotos() {
  if (photoCount_ == kNotFound) {
    auto d = delegate();
    std::optional<std::size_t> count = d ? d->numberOfPhotosInPhotoBrowser(*this) : std::nullopt;
    if (count) photoCount_ = *count;
    else if (hasDepreciatedPhotoData_) photoCount_ = depreciatedPhotoData_.size();
  }
  if (photoCount_ == kNotFound) photoCount_ = 0;
  return photoCount_;
}

// Fills the cache on demand. photos_ has no slots before the first reloadData(), so until then
// every index gives null. The creation list is used when the delegate gives no answer at all; an
// answer holding a null photo is taken as it is, but is not cached, so the delegate is asked again
// next time.
LumoPhotoPtr LumoPhotoBrowser::photoAtIndex(std::size_t index) {
  if (index >= photos_.size()) return nullptr;
  if (photos_[index]) return photos_[index];
  LumoPhotoPtr photo;
  auto d = delegate();
  std::optional<LumoPhotoPtr> answer = d ? d->photoBrowserPhotoAtIndex(*this, index) : std::nullopt;
  if (answer) photo = *answer;
  else if (index < depreciatedPhotoData_.size()) photo = depreciatedPhotoData_[index];
  if (photo) photos_[index] = photo;
  return photo;
}

// Works like photoAtIndex() but has no list to fall back on: without an answer from the delegate
// there is no thumbnail.
LumoPhotoPtr LumoPhotoBrowser::thumbPhotoAtIndex(std::size_t index) {
  if (index >= thumbPhotos_.size()) return nullptr;
  if (thumbPhotos_[index]) return thumbPhotos_[index];
  auto d = delegate();
  std::optional<LumoPhotoPtr> answer = d ? d->photoBrowserThumbPhotoAtIndex(*this, index) : std::nullopt;
  if (answer && *answer) thumbPhotos_[index] = *answer;
  return answer ? *answer : nullptr;
}

std::size_t LumoPhotoBrowser::cachedPhotoCount() const {
  return std::count_if(photos_.begin(), photos_.end(), [](const LumoPhotoPtr& p) { return p != nullptr; });
}

// A null result for a non-null photo means that a load has just been requested. The picture is
// then announced through the loading notification instead of being returned here.
std::shared_ptr<const ui::Image> LumoPhotoBrowser::imageForPhoto(const LumoPhotoPtr& photo) {
  if (!photo) return nullptr;
  if (auto image = photo->underlyingImage()) return image;
  photo->loadUnderlyingImageAndNotify();
  return nullptr;
}

// Unloads the pictures but leaves the photo objects in their slots, so they can load again later.
// preserveCurrent spares the photo of the current page and has no effect on the thumbnails.
void LumoPhotoBrowser::releaseAllUnderlyingPhotos(bool preserveCurrent) {
  // Iterates over a copy because photoAtIndex() below may write to photos_ and may call the
  // delegate, which could change the browser's state.
  auto copy = photos_;
  LumoPhotoPtr current = preserveCurrent ? photoAtIndex(currentIndex()) : nullptr;
  for (auto& photo : copy) {
    if (photo && photo != current) photo->unloadUnderlyingImage();
  }
  for (auto& thumb : thumbPhotos_) {
    if (thumb) thumb->unloadUnderlyingImage();
  }
}

// Starts over with fresh data. The pictures are released before the caches are refilled with
// nulls, because afterwards the old photo objects could no longer be reached from here.
void LumoPhotoBrowser::reloadData() {
  photoCount_ = kNotFound;
  std::size_t count = numberOfPhotos();
  releaseAllUnderlyingPhotos(true);
  photos_.assign(count, nullptr);
  thumbPhotos_.assign(count, nullptr);
  // Keeps the reader as near as possible to the old place: at index 7 with 5 photos left, the page
  // becomes 4. With no photos the index is 0, and the count - 1 that would wrap around is not
  // evaluated.
  currentPageIndex_ = count > 0 ? std::min(currentPageIndex_, count - 1) : 0;
  if (isViewLoaded()) {
    // Captions and selection buttons are direct subviews of the paging view, and performLayout()
    // removes just the pages, so everything is cleared here. The loop walks a copy because each
    // removal changes the live list.
    for (auto& sub : std::vector(pagingScrollView_->subviews())) sub->removeFromSuperview();
    performLayout();
    view()->setNeedsLayout();
  }
}

// --- View set-up and layout ---

void LumoPhotoBrowser::viewDidLoad() {
  // Starting on the grid implies having one, but the grid needs a delegate that supplies
  // thumbnails. Without one both flags end up false, and the browser opens on the pages.
  if (startOnGrid_) enableGrid_ = true;
  if (enableGrid_) {
    auto d = delegate();
    enableGrid_ = d && d->answersThumbPhotos();
  }
  if (!enableGrid_) startOnGrid_ = false;

  auto root = view();
  root->setBackgroundColor(ui::Color::black());
  root->setClipsToBounds(true);

  // The paging view has to exist before the content size is computed, since that calculation reads
  // its bounds.
  pagingScrollView_ = std::make_shared<ui::ScrollView>(frameForPagingScrollView());
  pagingScrollView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
  pagingScrollView_->setPagingEnabled(true);
  pagingScrollView_->setDelegate(std::static_pointer_cast<LumoPhotoBrowser>(shared_from_this()));
  pagingScrollView_->setShowsHorizontalScrollIndicator(false);
  pagingScrollView_->setShowsVerticalScrollIndicator(false);
  pagingScrollView_->setBackgroundColor(ui::Color::black());
  pagingScrollView_->setContentSize(contentSizeForPagingScrollView());
  root->addSubview(pagingScrollView_);

  // Created here but not yet added to the view; performLayout() does that, after it has chosen the
  // items.
  toolbar_ = std::make_shared<LumoToolbar>(frameForToolbarAtOrientation(orientation_));
  toolbar_->setTintColor(ui::Color::white());
  toolbar_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleTopMargin);

  std::weak_ptr<LumoPhotoBrowser> weak = std::static_pointer_cast<LumoPhotoBrowser>(shared_from_this());
  // Turns a member function into a callback that holds the browser weakly. The browser owns the
  // toolbar items, so a strong capture would form a cycle and neither would be freed.
  auto call = [weak](void (LumoPhotoBrowser::*action)()) {
    return [weak, action] {
      if (auto self = weak.lock()) ((*self).*action)();
    };
  };
  if (displayNavArrows_) {
    previousButton_ = LumoToolbarItem::withImage(bundleImage("UIBarButtonItemArrowOutlineLeft"),
                                                 call(&LumoPhotoBrowser::gotoPreviousPage));
    nextButton_ = LumoToolbarItem::withImage(bundleImage("UIBarButtonItemArrowOutlineRight"),
                                             call(&LumoPhotoBrowser::gotoNextPage));
  }
  if (displayActionButton_) {
    actionButton_ = LumoToolbarItem::withImage(bundleImage("UIBarButtonItemAction"),
                                               call(&LumoPhotoBrowser::actionButtonPressed));
  }
  // Has to come after the paging view, the toolbar and the optional buttons, because
  // performLayout() uses them all.
  reloadData();

  if (enableSwipeToDismiss_) {
    auto swipe = std::make_shared<ui::SwipeGestureRecognizer>();
    swipe->setDirection(ui::SwipeDirection::Up | ui::SwipeDirection::Down);
    swipe->addAction([weak](ui::GestureRecognizer&) {
      if (auto self = weak.lock()) self->doneButtonPressed();
    });
    root->addGestureRecognizer(swipe);
  }
}

bool LumoPhotoBrowser::isRootOfNavigationController() const {
  auto nav = navigationController();
  return nav && !nav->viewControllers().empty() && nav->viewControllers().front().get() == this;
}

// Rebuilds the pages, bar items and toolbar from scratch for the current photo count. It may be
// called repeatedly: the old pages are taken down first, and the spare ones are dropped instead of
// being reused with stale content.
void LumoPhotoBrowser::performLayout() {
  {
    // While the flag is set, scrollViewDidScroll() returns at once. Moving the content offset
    // below would otherwise tile pages and change the current index in the middle of the rebuild.
    // The inner block ends the flag before the controls are touched.
    const sys::ScopedFlag layingOut(performingLayout_);
    std::size_t count = numberOfPhotos();
    for (auto& page : visiblePages_) page->removeFromSuperview();
    visiblePages_.clear();
    recycledPages_.clear();

    std::weak_ptr<LumoPhotoBrowser> weak = std::static_pointer_cast<LumoPhotoBrowser>(shared_from_this());
    auto nav = navigationController();
    // As root there is nothing to go back to, so the browser supplies its own close item. When it
    // was pushed, the controller below gets a plain back item instead, and doneButton_ stays
    // empty, which doneButtonPressed() relies on.
    if (isRootOfNavigationController()) {
      auto close = std::make_shared<ui::Button>(ui::ButtonType::Custom);
      close->setBackgroundColor(ui::Color::clear());
      close->setFrame(ui::Rect(0, 0, 50, 44));
      close->setTitle("返回");
      close->setImage(ui::Image::named("top_back_image"));
      close->setImageEdgeInsets({0, -5, 0, 0});
      close->addAction(
          [weak](ui::Control&) {
            if (auto self = weak.lock()) self->doneButtonPressed();
          },
          ui::ControlEvent::TouchUpInside);
      doneButton_ = std::make_shared<ui::BarButtonItem>(close);
      navigationItem()->setLeftBarButtonItem(doneButton_);
      if (!rightBarTitle_.empty()) {
        goButton_ = std::make_shared<ui::BarButtonItem>(rightBarTitle_, [weak](ui::BarButtonItem&) {
          if (auto self = weak.lock()) self->goButtonPressed();
        });
        navigationItem()->setRightBarButtonItem(goButton_);
      } else {
        goButton_.reset();
        navigationItem()->setRightBarButtonItem(nullptr);
      }
    } else if (nav) {
      doneButton_.reset();
      auto& stack = nav->viewControllers();
      auto it = std::find_if(stack.begin(), stack.end(), [this](const auto& c) { return c.get() == this; });
      if (it != stack.end() && it != stack.begin()) {
        auto below = *(it - 1);
        auto item = below->navigationItem();
        if (!previousViewControllerBackButton_ || previousBackButtonOwner_.lock() != below) {
          previousViewControllerBackButton_ = item->backBarButtonItem();
          previousBackButtonOwner_ = below;
        }
        std::string title = previousViewControllerBackButton_ && !previousViewControllerBackButton_->title().empty()
                                ? previousViewControllerBackButton_->title()
                                : below->title();
        item->setBackBarButtonItem(std::make_shared<ui::BarButtonItem>(title));
      }
    }

    std::vector<LumoToolbarItemPtr> items;
    if (enableGrid_) {
      if (!gridButton_) {
        gridButton_ = LumoToolbarItem::withImage(bundleImage("UIBarButtonItemGrid"), [weak] {
          if (auto self = weak.lock()) self->showGridAnimated();
        });
      }
      items.push_back(gridButton_);
    } else {
      // Holds the place of the grid item, so the toolbar's first entry is filled either way.
      items.push_back(LumoToolbarItem::fixedSpace(32));
    }
    if (previousButton_ && nextButton_ && count > 1) {
      items.push_back(LumoToolbarItem::flexibleSpace());
      items.push_back(previousButton_);
      items.push_back(LumoToolbarItem::flexibleSpace());
      items.push_back(nextButton_);
    }
    items.push_back(LumoToolbarItem::flexibleSpace());
    if (actionButton_) items.push_back(actionButton_);
    toolbar_->setItems(std::move(items));
    // Adding the toolbar again makes it the last subview, which puts it in front of the paging
    // view.
    toolbar_->removeFromSuperview();
    view()->addSubview(toolbar_);

    updateNavigation();
    // The offset has to be set before tilePages(), which derives the visible indexes from the
    // bounds of the scroll view, and their origin is the content offset. The explicit tilePages()
    // call is needed because the scroll callback is muted here.
    pagingScrollView_->setContentOffset(contentOffsetForPageAtIndex(currentPageIndex_));
    tilePages();
  }
  if (isHideTop_) setControlsHidden(true, true, true);
}

void LumoPhotoBrowser::viewDidLayoutSubviews() { layoutVisiblePages(); }

// Places everything again after a size change without rebuilding pages. The index is noted first
// and both offset and index are set from it at the end, so the same photo stays on screen although
// the width of a page slot may have changed.
void LumoPhotoBrowser::layoutVisiblePages() {
  if (!pagingScrollView_) return;
  const sys::ScopedFlag layingOut(performingLayout_);
  toolbar_->setFrame(frameForToolbarAtOrientation(orientation_));
  std::size_t indexPriorToLayout = currentPageIndex_;
  // showGrid() asks for this one-time skip, so that the layout pass caused by adding the grid does
  // not put the paging view back while it is sliding away.
  if (!skipNextPagingScrollViewPositioning_) pagingScrollView_->setFrame(frameForPagingScrollView());
  skipNextPagingScrollViewPositioning_ = false;
  pagingScrollView_->setContentSize(contentSizeForPagingScrollView());
  for (auto& page : visiblePages_) {
    std::size_t index = page->index();
    page->setFrame(frameForPageAtIndex(index));
    if (auto caption = page->captionView()) caption->setFrame(frameForCaptionView(*caption, index));
    if (auto button = page->selectedButton()) button->setFrame(frameForSelectedButton(*button, index));
  }
  ui::Rect bounds = view()->bounds();
  // Zoom limits depend on the size of the view, so they are worked out again just when that size
  // has changed. Other layout passes leave them alone.
  if (!(bounds == previousLayoutBounds_)) {
    for (auto& page : visiblePages_) page->setMaxMinZoomScalesForCurrentBounds();
    previousLayoutBounds_ = bounds;
  }
  pagingScrollView_->setContentOffset(contentOffsetForPageAtIndex(indexPriorToLayout));
  didStartViewingPageAtIndex(currentPageIndex_);
  currentPageIndex_ = indexPriorToLayout;
}

// --- Geometry ---

ui::Rect LumoPhotoBrowser::frameForPagingScrollView() const {
  ui::Rect frame = const_cast<LumoPhotoBrowser*>(this)->view()->bounds();
  frame.origin.x -= kPadding;
  frame.size.width += 2 * kPadding + 2;
  return frame.integral();
}

// Each page is centred in a slot as wide as the paging view, because paging stops at multiples of
// that width. With a width of 342, pages are 322 wide, page 0 starts at 10 and page 1 at 352.
ui::Rect LumoPhotoBrowser::frameForPageAtIndex(std::size_t index) const {
  ui::Rect bounds = pagingScrollView_->bounds();
  ui::Rect page = bounds;
  page.size.width -= 2 * kPadding;
  page.origin.x = bounds.width() * static_cast<double>(index) + kPadding;
  return page.integral();
}

// One slot per photo: three photos at a width of 342 give 1026. No photos give a width of 0.
ui::Size LumoPhotoBrowser::contentSizeForPagingScrollView() {
  ui::Rect bounds = pagingScrollView_->bounds();
  return {bounds.width() * static_cast<double>(numberOfPhotos()), bounds.height()};
}

ui::Point LumoPhotoBrowser::contentOffsetForPageAtIndex(std::size_t index) const {
  return {pagingScrollView_->bounds().width() * static_cast<double>(index), 0};
}

// The bar sits at the bottom edge and is lower in landscape: 480 high in portrait gives y = 436,
// and 320 high in landscape gives y = 288. It depends on orientation_, so that has to be updated
// before the layout runs.
ui::Rect LumoPhotoBrowser::frameForToolbarAtOrientation(LumoInterfaceOrientation orientation) const {
  double height = 44;
  if (orientation == LumoInterfaceOrientation::LandscapeLeft || orientation == LumoInterfaceOrientation::LandscapeRight)
    height = 32;
  ui::Rect bounds = const_cast<LumoPhotoBrowser*>(this)->view()->bounds();
  return ui::Rect(0, bounds.height() - height, bounds.width(), height).integral();
}

// --- Paging ---

void LumoPhotoBrowser::tilePages() {
  ui::Rect visible = pagingScrollView_->bounds();
  double width = visible.width();
  std::size_t count = numberOfPhotos();
  if (width <= 0 || count == 0) {
    // Nothing to show: no page waits for a photo that will never come.
    for (auto& page : std::vector(visiblePages_)) recyclePage(page);
    visiblePages_.clear();
    return;
  }
  // The margins are subtracted so that a slot whose empty border alone is in view does not count.
  // At a width of 342 and offset 342, first is 362 / 342 = 1 and last is 663 / 342 = 1, so one
  // page is tiled. At offset 400, last becomes 721 / 342 = 2 and the next page joins.
  long first = static_cast<long>(lumo::floorf32((visible.minX() + 2 * kPadding) / width));
  long last = static_cast<long>(lumo::floorf32((visible.maxX() - 2 * kPadding - 1) / width));
  long top = static_cast<long>(count) - 1;
  // Bouncing past either end gives indexes such as -1 or count, and these are pulled back into
  // range. The subtraction that gives top is valid because a count of zero has already returned.
  first = std::clamp(first, 0L, top);
  last = std::clamp(last, 0L, top);

  std::vector<std::shared_ptr<LumoZoomingScrollView>> keep;
  for (auto& page : visiblePages_) {
    long index = static_cast<long>(page->index());
    if (page->index() == LumoZoomingScrollView::kNotInUse || index < first || index > last) {
      recyclePage(page);
    } else {
      keep.push_back(page);
    }
  }
  // The spare list is then trimmed to two pages, so fast scrolling does not pile up unused views.
  visiblePages_ = std::move(keep);
  while (recycledPages_.size() > 2) recycledPages_.pop_back();

  for (long index = first; index <= last; ++index) {
    if (isDisplayingPageForIndex(static_cast<std::size_t>(index))) continue;
    auto page = dequeueRecycledPage();
    if (!page) page = LumoZoomingScrollView::create(std::static_pointer_cast<LumoPhotoBrowser>(shared_from_this()));
    // Listed before it receives its photo, so that a loading notification raised meanwhile can
    // already find the page through pageDisplayingPhoto().
    visiblePages_.push_back(page);
    configurePage(page, static_cast<std::size_t>(index));
    pagingScrollView_->addSubview(page);
    placeCaptionAndSelection(page, static_cast<std::size_t>(index));
  }
}

// Takes a page off screen and stores it for reuse. Its caption and button are siblings in the
// paging view and would stay behind if the page alone were removed. They are fetched before
// prepareForReuse(), while the page still refers to them. The caller has to drop the page from
// visiblePages_, since this may run while that list is being walked.
void LumoPhotoBrowser::recyclePage(const std::shared_ptr<LumoZoomingScrollView>& page) {
  recycledPages_.push_back(page);
  if (auto caption = page->captionView()) caption->removeFromSuperview();
  if (auto button = page->selectedButton()) button->removeFromSuperview();
  page->prepareForReuse();
  page->removeFromSuperview();
}

std::shared_ptr<LumoZoomingScrollView> LumoPhotoBrowser::dequeueRecycledPage() {
  if (recycledPages_.empty()) return nullptr;
  auto page = recycledPages_.back();
  recycledPages_.pop_back();
  return page;
}

void LumoPhotoBrowser::configurePage(const std::shared_ptr<LumoZoomingScrollView>& page, std::size_t index) {
  page->setFrame(frameForPageAtIndex(index));
  page->setIndex(index);
  page->setPhoto(photoAtIndex(index));
}

// Both views go into the paging view and not into the page, so they travel with the swipe but are
// not affected by zooming or panning inside the page. They are made anew each time a page is
// placed; recyclePage() takes them away.
void LumoPhotoBrowser::placeCaptionAndSelection(const std::shared_ptr<LumoZoomingScrollView>& page, std::size_t index) {
  if (auto caption = captionViewForPhotoAtIndex(index)) {
    caption->setFrame(frameForCaptionView(*caption, index));
    pagingScrollView_->addSubview(caption);
    page->setCaptionView(caption);
  }
  if (!displaySelectionButtons_) return;
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  button->setImage(bundleImage("ImageSelectedOff"), ui::ControlState::Normal);
  button->setImage(bundleImage("ImageSelectedOn"), ui::ControlState::Selected);
  // frameForSelectedButton() reads the button's own size, so the button must be sized before it is
  // positioned.
  button->sizeToFit();
  button->setAdjustsImageWhenHighlighted(false);
  std::weak_ptr<LumoPhotoBrowser> weak = std::static_pointer_cast<LumoPhotoBrowser>(shared_from_this());
  button->addAction(
      [weak](ui::Control& sender) {
        if (auto self = weak.lock()) self->selectedButtonTapped(static_cast<ui::Button&>(sender));
      },
      ui::ControlEvent::TouchUpInside);
  button->setFrame(frameForSelectedButton(*button, index));
  pagingScrollView_->addSubview(button);
  // The page has to know its button, because selectedButtonTapped() finds the tapped index by
  // comparing this pointer.
  page->setSelectedButton(button);
  button->setSelected(photoIsSelectedAtIndex(index));
}

std::shared_ptr<LumoZoomingScrollView> LumoPhotoBrowser::pageDisplayedAtIndex(std::size_t index) const {
  for (auto& page : visiblePages_)
    if (page->index() == index) return page;
  return nullptr;
}

// Compares addresses and does not touch the object behind the argument, which allows keys of
// photos that may no longer exist. Should one photo be shown on two pages, the first in
// visiblePages_ is returned.
std::shared_ptr<LumoZoomingScrollView> LumoPhotoBrowser::pageDisplayingPhoto(const void* photo) const {
  for (auto& page : visiblePages_)
    if (page->photo() && static_cast<const void*>(page->photo().get()) == photo) return page;
  return nullptr;
}

// Follows every change of page and also runs on each layout pass, so it has to stand being called
// again with the same index.
void LumoPhotoBrowser::didStartViewingPageAtIndex(std::size_t index) {
  std::size_t count = numberOfPhotos();
  if (count == 0) {
    setControlsHidden(false, true, true);
    return;
  }
  // Only the current photo and its neighbours keep their pictures.
  for (std::size_t i = 0; i < photos_.size(); ++i) {
    if (!photos_[i]) continue;
    // At index 5 the photos 4, 5 and 6 stay and the rest are released. The test is written i + 1 <
    // index because index - 1 would wrap around at index 0.
    if (i + 1 < index || i > index + 1) {
      photos_[i]->unloadUnderlyingImage();
      photos_[i] = nullptr;
    }
  }
  auto current = photoAtIndex(index);
  // Neighbours wait until the current picture is there, so that it does not compete with them. If
  // it is still loading, the notification handler starts them later.
  if (current && current->underlyingImage()) loadAdjacentPhotosIfNecessary(current);
  // Layout passes repeat the call for the same page, and this check keeps the delegate from being
  // told twice in a row.
  if (index != previousPageIndex_) {
    if (auto d = delegate()) d->photoBrowserDidDisplayPhotoAtIndex(*this, index);
    previousPageIndex_ = index;
  }
  updateNavigation();
}

void LumoPhotoBrowser::loadAdjacentPhotosIfNecessary(const LumoPhotoPtr& photo) {
  auto page = pageDisplayingPhoto(photo.get());
  // Just the current photo may start its neighbours. Without this check a neighbour that finished
  // loading would start its own neighbour, and so on through the whole set.
  if (!page || page->index() != currentPageIndex_) return;
  std::size_t index = page->index();
  std::size_t count = numberOfPhotos();
  if (index > 0) {
    auto previous = photoAtIndex(index - 1);
    if (previous && !previous->underlyingImage()) previous->loadUnderlyingImageAndNotify();
  }
  if (index + 1 < count) {
    auto next = photoAtIndex(index + 1);
    if (next && !next->underlyingImage()) next->loadUnderlyingImageAndNotify();
  }
}

// Called on the main thread with the address of a photo whose load has ended, whether it succeeded
// or not; which of the two is judged by whether the photo now has a picture. A photo with no page
// in view needs nothing here, as it keeps its picture for when a page is configured with it.
void LumoPhotoBrowser::handleLumoPhotoLoadingDidEndNotification(const void* photoKey) {
  auto page = pageDisplayingPhoto(photoKey);
  if (!page) return;
  LumoPhotoPtr photo = page->photo();
  std::weak_ptr<LumoPhotoProtocol> weakPhoto = photo;
  // Retry action for the page. It holds the photo weakly, so the page does not prolong the photo's
  // life through the block, and it does nothing if the photo is gone or has a picture by the time
  // of the tap.
  page->setLoadingErrBlock([weakPhoto](LumoZoomingScrollView& tapped) {
    auto p = weakPhoto.lock();
    if (!p || p->underlyingImage()) return;
    tapped.removeErrLoadView();
    p->loadUnderlyingImageAndNotify();
  });
  if (photo->underlyingImage()) {
    page->displayImage();
    loadAdjacentPhotosIfNecessary(photo);
  } else {
    page->displayImageFailure();
  }
  // The action item depends on the current photo having a picture, so its state has to be worked
  // out again after a load.
  updateNavigation();
}

void LumoPhotoBrowser::scrollViewDidScroll(ui::ScrollView& scrollView) {
  // Offsets that change during layout, during rotation or before the view has appeared do not come
  // from a swipe. Acting on them could move currentPageIndex_ to the wrong photo.
  if (!viewIsActive_ || performingLayout_ || rotating_) return;
  tilePages();
  ui::Rect visible = pagingScrollView_->bounds();
  std::size_t count = numberOfPhotos();
  // The page under the middle of the screen counts as current, so the index changes halfway
  // through a swipe. At a width of 342, offset 170 gives 341 / 342 = 0, and offset 171 gives 342 /
  // 342 = 1.
  long index = visible.width() > 0 ? static_cast<long>(lumo::floorf32(visible.midX() / visible.width())) : 0;
  long top = count > 0 ? static_cast<long>(count) - 1 : 0;
  index = std::clamp(index, 0L, top);
  std::size_t previous = currentPageIndex_;
  currentPageIndex_ = static_cast<std::size_t>(index);
  if (currentPageIndex_ != previous) didStartViewingPageAtIndex(currentPageIndex_);
}

void LumoPhotoBrowser::scrollViewWillBeginDragging(ui::ScrollView&) { setControlsHidden(true, true, false); }

void LumoPhotoBrowser::scrollViewDidEndDecelerating(ui::ScrollView&) { updateNavigation(); }

// An index past the end goes to the last photo: 9 with 5 photos becomes 4. Before the view is
// loaded the index is just stored, and performLayout() scrolls to it later.
void LumoPhotoBrowser::setCurrentPhotoIndex(std::size_t index) {
  std::size_t count = numberOfPhotos();
  if (count == 0) index = 0;
  else if (index >= count) index = count - 1;
  currentPageIndex_ = index;
  if (isViewLoaded()) {
    jumpToPageAtIndex(index, false);
    // The scroll callback ignores offset changes while the browser is inactive, so the pages have
    // to be tiled by hand.
    if (!viewIsActive_) tilePages();
  }
}

void LumoPhotoBrowser::showPreviousPhotoAnimated(bool animated) {
  // The index is unsigned, so subtracting 1 at the first page would wrap around to a huge number.
  if (currentPageIndex_ == 0) {
    hideControlsAfterDelay();  // nothing before the first page
    return;
  }
  jumpToPageAtIndex(currentPageIndex_ - 1, animated);
}

// Needs no check of its own: past the last photo, jumpToPageAtIndex() refuses the index and merely
// restarts the hide timer.
void LumoPhotoBrowser::showNextPhotoAnimated(bool animated) { jumpToPageAtIndex(currentPageIndex_ + 1, animated); }

void LumoPhotoBrowser::jumpToPageAtIndex(std::size_t index, bool animated) {
  if (index < numberOfPhotos() && pagingScrollView_) {
    ui::Rect page = frameForPageAtIndex(index);
    // Removing the left margin gives the start of the slot, where paging comes to rest: page 2 at
    // a width of 342 begins at 694, so the offset is 684 = 2 * 342.
    pagingScrollView_->setContentOffset({page.minX() - kPadding, 0}, animated);
    updateNavigation();
  }
  hideControlsAfterDelay();
}

// --- Navigation bar, title and toolbar ---

std::string LumoPhotoBrowser::gridTitle() const {
  if (gridController_ && gridController_->selectionMode()) return localized("Select Photos");
  std::size_t count = const_cast<LumoPhotoBrowser*>(this)->numberOfPhotos();
  return std::to_string(count) + " " + localized(count == 1 ? "photo" : "photos");
}

void LumoPhotoBrowser::updateNavigation() {
  std::size_t count = numberOfPhotos();
  if (!browserTitle_.empty()) {
    setTitle(browserTitle_);
    return;
  }
  // An open grid decides the title first. A single photo needs no position, so it gets an empty
  // title. Otherwise the delegate may name the page, and without an answer index 2 of 5 photos
  // reads "3 / 5".
  if (gridController_) {
    setTitle(gridTitle());
  } else if (count < 2) {
    setTitle("");
  } else {
    auto d = delegate();
    std::optional<std::string> title = d ? d->photoBrowserTitleForPhotoAtIndex(*this, currentPageIndex_) : std::nullopt;
    setTitle(title ? *title
                   : std::to_string(currentPageIndex_ + 1) + " " + localized("/") + " " + std::to_string(count));
  }
  if (previousButton_) previousButton_->setEnabled(currentPageIndex_ > 0);
  if (nextButton_) nextButton_->setEnabled(currentPageIndex_ + 1 < count);
  if (actionButton_) {
    auto photo = photoAtIndex(currentPageIndex_);
    // Sharing needs a picture to hand over, so the item stays disabled until the current photo has
    // loaded.
    actionButton_->setEnabled(photo && photo->underlyingImage());
  }
}

void LumoPhotoBrowser::setNavBarAppearance(bool animated) {
  auto nav = navigationController();
  if (!nav) return;
  nav->setNavigationBarHidden(false, animated);
  auto bar = nav->navigationBar();
  bar->setTintColor(ui::Color::white());
  bar->setBarTintColor(std::nullopt);
  bar->setTranslucent(true);
  bar->setTitleTextAttributes(bar->titleFont(), ui::Color::white());
  bar->setBackgroundImage(ui::Image::withColor(kThemeGreen));
  bar->setShadowImage(ui::Image::withColor(ui::Color::clear(), bar->frame().size));
}

// Remembers how the bar looked under the previous controller. It has to run before
// setNavBarAppearance(), or the browser's own colours would be saved as the old ones.
void LumoPhotoBrowser::storePreviousNavBarAppearance() {
  auto nav = navigationController();
  if (!nav) return;
  auto bar = nav->navigationBar();
  didSavePreviousStateOfNavBar_ = true;
  previousNavBarBarTintColor_ = bar->barTintColor();
  previousNavBarTranslucent_ = bar->isTranslucent();
  previousNavBarTintColor_ = bar->tintColor();
  previousNavBarHidden_ = nav->isNavigationBarHidden();
  previousNavigationBarBackgroundImage_ = bar->backgroundImage();
  previousNavigationBarShadowImage_ = bar->shadowImage();
  previousTitleFont_ = bar->titleFont();
  previousTitleColor_ = bar->titleColor();
}

// Does nothing unless an appearance was stored, which is the case for a browser that was the root
// throughout.
void LumoPhotoBrowser::restorePreviousNavBarAppearance(bool animated) {
  auto nav = navigationController();
  if (!didSavePreviousStateOfNavBar_ || !nav) return;
  auto bar = nav->navigationBar();
  nav->setNavigationBarHidden(previousNavBarHidden_, animated);
  bar->setTintColor(previousNavBarTintColor_);
  bar->setTranslucent(previousNavBarTranslucent_);
  bar->setBarTintColor(previousNavBarBarTintColor_);
  bar->setTitleTextAttributes(previousTitleFont_, previousTitleColor_);
  bar->setBackgroundImage(previousNavigationBarBackgroundImage_);
  bar->setShadowImage(previousNavigationBarShadowImage_);
  // Hidden controls leave the bar at alpha 0, and the next controller would inherit an invisible
  // bar.
  bar->setAlpha(1);
  if (previousViewControllerBackButton_ || previousBackButtonOwner_.lock()) {
    if (auto top = nav->topViewController(); top && top.get() != this)
      top->navigationItem()->setBackBarButtonItem(previousViewControllerBackButton_);
    previousViewControllerBackButton_.reset();
    previousBackButtonOwner_.reset();
  }
}

// --- Appearance and life cycle ---

void LumoPhotoBrowser::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  leaveStatusBarAlone_ = presentingViewControllerPrefersStatusBarHidden();
  if (ui::Application::shared()->isStatusBarHidden()) leaveStatusBarAlone_ = true;
  // viewIsActive_ stays true while another controller is pushed on top of the browser. Coming back
  // from there does not store again, which would replace the saved look with the browser's own. A
  // root browser has no earlier look to give back.
  if (!viewIsActive_ && !isRootOfNavigationController()) storePreviousNavBarAppearance();
  setNavBarAppearance(animated);
  hideControlsAfterDelay();
  // The grid opens by itself on the first appearance alone, so returning from another screen keeps
  // the view the user had.
  if (!viewHasAppearedInitially_) {
    if (startOnGrid_) showGrid(false);
    viewHasAppearedInitially_ = true;
  }
  if (isHideTop_) {
    setControlsHidden(true, true, true);
    if (auto nav = navigationController()) nav->setNavigationBarHidden(true, true);
  }
}

void LumoPhotoBrowser::viewDidAppear(bool animated) {
  ui::ViewController::viewDidAppear(animated);
  viewIsActive_ = true;
}

void LumoPhotoBrowser::viewWillDisappear(bool animated) {
  auto nav = navigationController();
  if (nav && !isRootOfNavigationController()) {
    auto& stack = nav->viewControllers();
    bool inStack = std::any_of(stack.begin(), stack.end(), [this](const auto& c) { return c.get() == this; });
    // Tells a pop from a push. If the browser is still on the stack, something was placed above it
    // and it will return, so its bar look and active state are kept.
    if (!inStack) {
      viewIsActive_ = false;
      restorePreviousNavBarAppearance(animated);
    }
  }
  // Stops a fade that may still be running, before the controls are set to fully visible without
  // animation below.
  if (nav) nav->navigationBar()->removeAllAnimations();
  sys::MainLoop::shared().cancelTarget(this);
  // Passing true for permanent cancels the hide timer without starting another one, so nothing
  // fades after the screen is left.
  setControlsHidden(false, false, true);
  ui::ViewController::viewWillDisappear(animated);
}

void LumoPhotoBrowser::willMoveToParentViewController(const std::shared_ptr<ui::ViewController>& parent) {
  // A browser lives through one parent. didMoveToParentViewController() sets the flag when the
  // parent is taken away, and being added anywhere after that throws. Moving to a null parent
  // stays allowed, since that is the removal itself.
  if (parent && hasBelongedToViewController_) throw LumoPhotoBrowserInstanceReuse();
}

void LumoPhotoBrowser::didMoveToParentViewController(const std::shared_ptr<ui::ViewController>& parent) {
  if (!parent) hasBelongedToViewController_ = true;
}

// Frees what can be loaded or built again, sparing the picture the user is looking at.
void LumoPhotoBrowser::didReceiveMemoryWarning() {
  releaseAllUnderlyingPhotos(true);
  recycledPages_.clear();
  ui::ViewController::didReceiveMemoryWarning();
}

void LumoPhotoBrowser::willRotateToInterfaceOrientation(LumoInterfaceOrientation orientation, double) {
  // The index is saved because the width of a page slot changes during the turn. rotating_ keeps
  // scroll callbacks from recalculating the index until the rotation has ended.
  pageIndexBeforeRotation_ = currentPageIndex_;
  rotating_ = true;
  // Hidden controls normally mean a bar at alpha 0. For the length of the turn it is really
  // hidden, and didRotateFromInterfaceOrientation() brings it back at alpha 0.
  if (areControlsHidden())
    if (auto nav = navigationController()) nav->setNavigationBarHidden(true);
  orientation_ = orientation;
}

void LumoPhotoBrowser::willAnimateRotationToInterfaceOrientation(LumoInterfaceOrientation orientation, double) {
  orientation_ = orientation;
  // layoutVisiblePages() scrolls to currentPageIndex_, so the saved index must be back in place
  // before that call.
  currentPageIndex_ = pageIndexBeforeRotation_;
  hideControlsAfterDelay();
  layoutVisiblePages();
}

void LumoPhotoBrowser::didRotateFromInterfaceOrientation(LumoInterfaceOrientation) {
  rotating_ = false;
  if (areControlsHidden())
    if (auto nav = navigationController()) {
      nav->setNavigationBarHidden(false);
      nav->navigationBar()->setAlpha(0);
    }
}

bool LumoPhotoBrowser::prefersStatusBarHidden() const {
  if (leaveStatusBarAlone_) return presentingViewControllerPrefersStatusBarHidden();
  return statusBarShouldBeHidden_;
}

// Finds the screen the browser came from and takes over its status bar preference. A presenter is
// asked first, through its top controller if it is a navigation controller. Without a presenter,
// the second controller from the top is asked: in a stack of list and browser, that is the list.
// With neither, the status bar is taken to be visible.
bool LumoPhotoBrowser::presentingViewControllerPrefersStatusBarHidden() const {
  auto nav = navigationController();
  std::shared_ptr<ui::ViewController> presenting = nav ? nav->presentingViewController() : presentingViewController();
  if (presenting) {
    if (auto presentingNav = std::dynamic_pointer_cast<ui::NavigationController>(presenting)) {
      auto top = presentingNav->topViewController();
      return top && top->prefersStatusBarHidden();
    }
    return presenting->prefersStatusBarHidden();
  }
  if (nav && nav->viewControllers().size() >= 2) {
    auto& stack = nav->viewControllers();
    return stack[stack.size() - 2]->prefersStatusBarHidden();
  }
  return false;
}

// --- Controls ---

bool LumoPhotoBrowser::areControlsHidden() const { return toolbar_ && toolbar_->alpha() == 0; }

// Single entry point for showing and hiding the bars, captions and status bar. permanent means
// that no timer is started to hide the controls again. When the call hides them, the timer is not
// started in either case, as hideControlsAfterDelay() returns once the toolbar's alpha is 0.
void LumoPhotoBrowser::setControlsHidden(bool hidden, bool animated, bool permanent) {
  // With no photos, an open grid or alwaysShowControls_, a request to hide turns into a request to
  // show, so callers need not check these cases.
  if (numberOfPhotos() == 0 || gridController_ || alwaysShowControls_) hidden = false;
  // A timer from an earlier call could otherwise hide controls that have just been shown.
  cancelControlHiding();
  double duration = animated ? kControlsAnimation : 0;
  if (!leaveStatusBarAlone_) {
    if (isVCBasedStatusBarAppearance_) {
      statusBarShouldBeHidden_ = hidden;
      ui::View::animateWithDuration(duration, [this] { setNeedsStatusBarAppearanceUpdate(); });
    } else {
      ui::Application::shared()->setStatusBarHidden(hidden, animated);
    }
  }
  if (!toolbar_) return;
  constexpr double kSlide = 20;
  if (areControlsHidden() && !hidden && animated) {
    // Slide up into place from just below.
    toolbar_->setFrame(frameForToolbarAtOrientation(orientation_).offsetBy(0, kSlide));
    for (auto& page : visiblePages_)
      if (auto caption = page->captionView()) caption->setFrame(caption->frame().offsetBy(0, kSlide));
  }
  double alpha = hidden ? 0 : 1;
  auto nav = navigationController();
  auto bar = nav ? nav->navigationBar() : nullptr;
  // The block captures locals by reference, so it has to run before this function returns. The
  // toolbar's alpha is set ahead of the loop because areControlsHidden() reads it.
  ui::View::animateWithDuration(duration, [&] {
    if (bar) bar->setAlpha(alpha);
    toolbar_->setFrame(frameForToolbarAtOrientation(orientation_).offsetBy(0, hidden ? kSlide : 0));
    toolbar_->setAlpha(alpha);
    for (auto& page : visiblePages_) {
      if (auto caption = page->captionView()) {
        ui::Rect place = frameForCaptionView(*caption, page->index());
        caption->setFrame(place.offsetBy(0, hidden ? kSlide : 0));
        caption->setAlpha(alpha);
      }
      if (auto button = page->selectedButton()) {
        // The toolbar already has its new alpha, so this is the place for the new state.
        ui::Rect place = frameForSelectedButton(*button, page->index());
        button->setFrame(ui::Rect(button->frame().minX(), place.minY(), place.width(), place.height()));
      }
    }
  });
  if (!permanent) hideControlsAfterDelay();
}

void LumoPhotoBrowser::cancelControlHiding() {
  if (controlVisibilityTimer_) {
    controlVisibilityTimer_->invalidate();
    controlVisibilityTimer_.reset();
  }
}

// Starts the countdown afresh, so at most one timer is pending and each new call gives the full
// delay again. Controls that are already hidden need no timer.
void LumoPhotoBrowser::hideControlsAfterDelay() {
  if (areControlsHidden()) return;
  cancelControlHiding();
  std::weak_ptr<LumoPhotoBrowser> weak = std::static_pointer_cast<LumoPhotoBrowser>(shared_from_this());
  controlVisibilityTimer_ = sys::Timer::scheduled(delayToHideElements_, false, [weak](sys::Timer&) {
    if (auto self = weak.lock()) self->hideControls();
  });
}

void LumoPhotoBrowser::hideControls() { setControlsHidden(true, true, isHideTop_); }

void LumoPhotoBrowser::toggleControls() {
  // With isClickOut_ set, the tap closes the browser instead of switching the controls.
  if (isClickOut_) {
    dismissViewController(true);
    return;
  }
  setControlsHidden(!areControlsHidden(), true, false);
}

// --- Bar item actions ---

void LumoPhotoBrowser::doneButtonPressed() {
  // performLayout() creates this item when the browser is the root of its navigation controller. A
  // pushed browser has none, so a swipe to dismiss ends here without effect.
  if (!doneButton_) return;
  auto d = delegate();
  // A delegate that returns true has taken over the closing, and the browser then does not dismiss
  // itself.
  if (d && d->photoBrowserDidFinishModalPresentation(*this)) return;
  dismissViewController(true);
}

void LumoPhotoBrowser::goButtonPressed() {
  if (auto d = delegate()) d->photoBrowserRightBarClick();
}

// --- Captions and selection ---

std::shared_ptr<LumoCaptionView> LumoPhotoBrowser::captionViewForPhotoAtIndex(std::size_t index) {
  std::shared_ptr<LumoCaptionView> caption;
  auto d = delegate();
  auto answer = d ? d->photoBrowserCaptionViewForPhotoAtIndex(*this, index) : std::nullopt;
  // Any answer from the delegate counts, even a null view, which leaves the photo without a
  // caption. The photo's own caption is used when there is no answer.
  if (answer) {
    caption = *answer;
  } else {
    auto photo = photoAtIndex(index);
    if (photo && photo->caption()) caption = LumoCaptionView::create(photo);
  }
  // Pages can be tiled while the controls are hidden, so a new caption starts with the visibility
  // the others already have.
  if (caption) caption->setAlpha(areControlsHidden() ? 0 : 1);
  return caption;
}

// Places the caption directly above the toolbar: a page 480 high, a caption of 60 and a toolbar of
// 44 give y = 376. A faded toolbar still counts, because the test is whether it has a superview
// and not its alpha.
ui::Rect LumoPhotoBrowser::frameForCaptionView(const LumoCaptionView& captionView, std::size_t index) const {
  ui::Rect page = frameForPageAtIndex(index);
  ui::Size size = captionView.sizeThatFits({page.width(), 0});
  double toolbarHeight = toolbar_ && toolbar_->superview() ? toolbar_->frame().height() : 0;
  return ui::Rect(page.minX(), page.height() - size.height - toolbarHeight, page.width(), size.height).integral();
}

// Right-aligned with a margin of 20: on page 1, starting at 352 and 322 wide, a button 30 wide
// gets x = 624. The vertical place depends on whether the controls are hidden, so it has to be
// computed again when that changes.
ui::Rect LumoPhotoBrowser::frameForSelectedButton(const ui::Button& button, std::size_t index) const {
  ui::Rect page = frameForPageAtIndex(index);
  double top = 0;
  if (!areControlsHidden()) {
    if (auto nav = navigationController()) {
      ui::Rect bar = nav->navigationBar()->frame();
      top = bar.minY() + bar.height();
    }
  }
  double statusBar = ui::Application::shared()->isStatusBarHidden() ? 0 : ui::NavigationBar::kStatusBarHeight;
  ui::Size size = button.frame().size;
  return ui::Rect(page.minX() + page.width() - 20 - size.width, top + statusBar, size.width, size.height).integral();
}

// Switches the button first and then reports its new state. The page is found by button identity,
// since the button itself carries no photo index.
void LumoPhotoBrowser::selectedButtonTapped(ui::Button& button) {
  button.setSelected(!button.isSelected());
  for (auto& page : visiblePages_) {
    if (page->selectedButton().get() != &button) continue;
    if (page->index() != LumoZoomingScrollView::kNotInUse) setPhotoSelected(button.isSelected(), page->index());
    break;
  }
}

// The browser keeps no selection of its own; the delegate holds it. No delegate or no answer
// counts as not selected.
bool LumoPhotoBrowser::photoIsSelectedAtIndex(std::size_t index) {
  if (!displaySelectionButtons_) return false;
  auto d = delegate();
  auto answer = d ? d->photoBrowserIsPhotoSelectedAtIndex(*this, index) : std::nullopt;
  return answer.value_or(false);
}

void LumoPhotoBrowser::setPhotoSelected(bool selected, std::size_t index) {
  if (!displaySelectionButtons_) return;
  if (auto d = delegate()) d->photoBrowserPhotoAtIndexSelectedChanged(*this, index, selected);
}

// Called when the grid closes, because photos may have been selected or cleared there while the
// buttons on the pages kept their old state.
void LumoPhotoBrowser::updateVisiblePageStates() {
  for (auto& page : visiblePages_)
    if (auto button = page->selectedButton()) button->setSelected(photoIsSelectedAtIndex(page->index()));
}

// --- Grid ---

void LumoPhotoBrowser::showGrid(bool animated) {
  // A grid that is already open is left alone, and before the view is loaded there is nothing to
  // put it in.
  if (gridController_ || !isViewLoaded()) return;
  gridController_ = LumoGridViewController::create();
  gridController_->setInitialContentOffset(currentGridContentOffset_);
  gridController_->setBrowser(std::static_pointer_cast<LumoPhotoBrowser>(shared_from_this()));
  gridController_->setSelectionMode(displaySelectionButtons_);

  ui::Rect bounds = view()->bounds();
  // Starts one screen height below the visible area, ready to slide up.
  gridController_->view()->setFrame(bounds.offsetBy(0, bounds.height()));
  skipNextPagingScrollViewPositioning_ = true;
  addChildViewController(gridController_);
  // The platform does not forward appearance to a child added by hand; the grid hears it here.
  gridController_->beginAppearanceTransition(true, animated);
  view()->addSubview(gridController_->view());

  // The action item lives in the toolbar, never on the right of the bar, so the bar keeps its items.
  gridPreviousRightNavItem_.reset();
  // Runs after gridController_ is set, so the title switches to the photo count or the selection
  // prompt.
  updateNavigation();
  setControlsHidden(false, true, true);

  // The local copy keeps the grid alive until the completion has run, even if gridController_ is
  // reset in the meantime.
  auto grid = gridController_;
  ui::Rect paging = frameForPagingScrollView();
  ui::View::animateWithDuration(
      animated ? kGridAnimation : 0,
      [&] {
        grid->view()->setFrame(bounds);
        pagingScrollView_->setFrame(paging.offsetBy(0, -paging.height()));
      },
      [grid, weak = std::weak_ptr<LumoPhotoBrowser>(std::static_pointer_cast<LumoPhotoBrowser>(shared_from_this()))](
          bool) {
        grid->endAppearanceTransition();
        if (auto self = weak.lock()) grid->didMoveToParentViewController(self);
      });
}

void LumoPhotoBrowser::hideGrid() {
  if (!gridController_) return;
  // Saved while the controller is still at hand, so the next showGrid() opens at the same place.
  currentGridContentOffset_ = gridController_->collectionView()->contentOffset();
  ui::Rect paging = frameForPagingScrollView();
  // Puts the paging view above the screen again in case a layout pass has moved it back, so that
  // it slides down from there.
  pagingScrollView_->setFrame(paging.offsetBy(0, -paging.height()));
  auto grid = gridController_;
  // The member is cleared before the title is updated, because an open grid changes both the title
  // and whether the controls may hide. The local pointer carries the view through the animation.
  gridController_.reset();
  updateNavigation();
  updateVisiblePageStates();
  ui::Rect bounds = view()->bounds();
  std::weak_ptr<LumoPhotoBrowser> weak = std::static_pointer_cast<LumoPhotoBrowser>(shared_from_this());
  ui::View::animateWithDuration(
      kGridAnimation,
      [&] {
        grid->view()->setFrame(bounds.offsetBy(0, bounds.height()));
        pagingScrollView_->setFrame(paging);
      },
      [grid, weak](bool) {
        grid->beginAppearanceTransition(false, true);  // cancels the loads of the thumbnails on screen
        // The child is told of the move first, then its view goes, then the parent link; the
        // appearance transition opened above is closed last.
        grid->willMoveToParentViewController(nullptr);
        grid->view()->removeFromSuperview();
        grid->removeFromParentViewController();
        grid->endAppearanceTransition();
        if (auto self = weak.lock()) self->setControlsHidden(false, true, false);
      });
}

// --- Action item and wait overlay ---

void LumoPhotoBrowser::actionButtonPressed() {
  auto photo = photoAtIndex(currentPageIndex_);
  if (numberOfPhotos() == 0 || !photo || !photo->underlyingImage()) return;
  auto d = delegate();
  // The delegate may handle the press itself by returning true. Otherwise the browser shares the
  // current picture and its caption through its own sheet.
  if (!(d && d->photoBrowserActionButtonPressedForPhotoAtIndex(*this, currentPageIndex_))) {
    auto sheet = std::make_shared<LumoActivityViewController>(photo->underlyingImage(), photo->caption());
    activityViewController_ = sheet;
    std::weak_ptr<LumoPhotoBrowser> weak = std::static_pointer_cast<LumoPhotoBrowser>(shared_from_this());
    // The wait overlay appears if the sheet is still in use after two seconds. The completion
    // handler resets activityViewController_, so a sheet finished sooner shows no overlay.
    sys::MainLoop::shared().postDelayed(
        2.0,
        [weak] {
          auto self = weak.lock();
          if (self && self->activityViewController_) self->showProgressHUDWithMessage("");
        });  // not aimed at the browser: the sheet coming up must not cancel it
    // The browser owns the sheet and the sheet owns this handler, so a strong capture would keep
    // both alive.
    sheet->setCompletionHandler([weak](const std::optional<std::string>&, bool) {
      auto self = weak.lock();
      if (!self) return;
      self->activityViewController_.reset();
      self->hideControlsAfterDelay();
      self->hideProgressHUD(true);
    });
    presentViewController(sheet, true);
  }
  // No timer runs while the sheet is up; the completion handler starts it again.
  setControlsHidden(false, true, true);
}

// Builds the overlay on first use. Functions here call this before touching progressHUD_ directly,
// since the member is null until then.
const std::shared_ptr<ui::ProgressHUD>& LumoPhotoBrowser::progressHUD() {
  if (!progressHUD_) {
    progressHUD_ = std::make_shared<ui::ProgressHUD>(view());
    progressHUD_->setMinSize({120, 120});
    progressHUD_->setMinShowTime(1);
    progressHUD_->setCustomView(std::make_shared<ui::ImageView>(bundleImage("Checkmark")));
    view()->addSubview(progressHUD_);
  }
  return progressHUD_;
}

void LumoPhotoBrowser::showProgressHUDWithMessage(const std::string& message) {
  progressHUD()->setLabelText(message);
  progressHUD_->setMode(ui::ProgressHUDMode::Indeterminate);
  progressHUD_->show(true);
  // Blocks the bar's buttons while waiting. A later call to hideProgressHUD() or
  // showProgressHUDCompleteMessage() has to enable them again.
  if (auto nav = navigationController()) nav->navigationBar()->setUserInteractionEnabled(false);
}

void LumoPhotoBrowser::hideProgressHUD(bool animated) {
  progressHUD()->hide(animated);
  if (auto nav = navigationController()) nav->navigationBar()->setUserInteractionEnabled(true);
}

// Ends a wait with a check mark and a text that goes away after 1.5 seconds; an empty text simply
// hides the overlay. The overlay is shown first if no wait was in progress. The bar can be used
// again at once, without waiting for the text to disappear.
void LumoPhotoBrowser::showProgressHUDCompleteMessage(const std::string& message) {
  if (!message.empty()) {
    if (!progressHUD()->isShowing()) progressHUD_->show(true);
    progressHUD_->setLabelText(message);
    progressHUD_->setMode(ui::ProgressHUDMode::CustomView);
    progressHUD_->hide(true, 1.5);
  } else {
    progressHUD()->hide(true);
  }
  if (auto nav = navigationController()) nav->navigationBar()->setUserInteractionEnabled(true);
}
