/*
 * Feeds a collection view from the browser's photos and answers its questions about cells, sizes
 * and spacing. Column count, margin and gutter come from one of two sets chosen by landscape_, and
 * every size is derived from them on request, so a change of orientation needs a reload. The
 * browser is held weakly and looked up at each use; without it the grid is empty and taps do
 * nothing. Loads that are no longer needed are cancelled when a cell leaves the screen or the
 * whole grid disappears.
 */
#include "foundation/photobrowser/LumoGridViewController.h"

#include <cmath>
#include <limits>

#include "foundation/photobrowser/LumoGridCell.h"
#include "foundation/photobrowser/LumoPhotoBrowser.h"
#include "sys/Device.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"

std::shared_ptr<LumoGridViewController> LumoGridViewController::create() {
  return std::make_shared<LumoGridViewController>();
}

LumoGridViewController::LumoGridViewController()
    : initialContentOffset_{0, std::numeric_limits<double>::max()} {
  if (sys::Device::screenHeight() == 480) {
    columns_ = 3, columnsL_ = 4;
    margin_ = 0, marginL_ = 1;
    gutter_ = 1, gutterL_ = 2;
  } else {
    columns_ = 3, columnsL_ = 5;
    margin_ = 0, marginL_ = 0;
    gutter_ = 1, gutterL_ = 2;
  }
}

LumoGridViewController::~LumoGridViewController() = default;

double LumoGridViewController::getColumns() const { return landscape_ ? columnsL_ : columns_; }
double LumoGridViewController::getMargin() const { return landscape_ ? marginL_ : margin_; }
double LumoGridViewController::getGutter() const { return landscape_ ? gutterL_ : gutter_; }

// Before the view is loaded the flag alone is enough, as the first layout reads it. Later, the
// reload makes the collection view ask again, and performLayout() renews the top inset, which
// includes the gutter.
void LumoGridViewController::setLandscape(bool landscape) {
  landscape_ = landscape;
  if (!isViewLoaded()) return;
  collectionView_->reloadData();
  performLayout();
}

const std::shared_ptr<ui::CollectionView>& LumoGridViewController::collectionView() {
  // Asking for the view makes it load, and loadView() is where collectionView_ is created. Without
  // this call an early caller would get a null pointer.
  view();
  return collectionView_;
}

void LumoGridViewController::loadView() {
  ui::ViewController::loadView();
  collectionView_ = std::make_shared<ui::CollectionView>(view()->bounds(), std::make_shared<ui::CollectionViewFlowLayout>());
  collectionView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
  view()->addSubview(collectionView_);
}

void LumoGridViewController::viewDidLoad() {
  // Needs a shared_ptr owner, which create() provides.
  auto self = std::static_pointer_cast<LumoGridViewController>(shared_from_this());
  collectionView_->registerCellFactory(kCellIdentifier, [] { return LumoGridCell::create(); });
  collectionView_->setDataSource(self);
  collectionView_->setDelegate(self);
  collectionView_->setAlwaysBounceVertical(true);
  collectionView_->setBackgroundColor(ui::Color::black());
  view()->setBackgroundColor(ui::Color::black());
}

void LumoGridViewController::viewWillDisappear(bool animated) {
  // Visible cells are enough here, since the others had their loads cancelled in
  // collectionViewDidEndDisplayingCell().
  for (auto& cell : collectionView_->visibleCells()) {
    auto grid = std::static_pointer_cast<LumoGridCell>(cell);
    if (grid->photo()) grid->photo()->cancelAnyLoading();
  }
  ui::ViewController::viewWillDisappear(animated);
}

// Keeps the first row clear of the navigation bar. With a bar at y 20, 44 high, and a gutter of 1,
// the top inset is 1 + 20 + 44 = 65; without a navigation controller it is just the gutter.
void LumoGridViewController::performLayout() {
  double top = getGutter();
  if (auto b = browser())
    if (auto nav = b->navigationController()) {
      ui::Rect bar = nav->navigationBar()->frame();
      top += bar.minY() + bar.height();
    }
  collectionView_->setContentInset({top, 0, 0, 0});
}

// The position to restore and the scroll to the current photo apply once, when the grid first
// lays out; later layouts (as it scrolls) leave the position to the user.
void LumoGridViewController::viewDidLayoutSubviews() {
  performLayout();
  if (restored_) return;
  // Set before the scrolling below, so that a layout pass set off by it returns early instead of
  // starting over.
  restored_ = true;
  if (initialContentOffset_.y != std::numeric_limits<double>::max()) {
    collectionView_->setContentOffset(initialContentOffset_);
  }
  auto b = browser();
  if (b && b->numberOfPhotos() > 0) {
    // The items must be laid out before the scroll can find the current photo's position. This
    // scroll comes after the restored offset and so has the last word on it.
    collectionView_->layoutIfNeeded();
    collectionView_->scrollToItemAtIndexPath(ui::IndexPath::forItem(static_cast<int>(b->currentIndex()), 0),
                                             ui::CollectionViewScrollPosition::None, false);
  }
}

int LumoGridViewController::collectionViewNumberOfItemsInSection(ui::CollectionView&, int) {
  auto b = browser();
  return b ? static_cast<int>(b->numberOfPhotos()) : 0;
}

ui::CollectionViewCellPtr LumoGridViewController::collectionViewCellForItemAtIndexPath(
    ui::CollectionView& collectionView, const ui::IndexPath& indexPath) {
  auto cell = std::static_pointer_cast<LumoGridCell>(
      collectionView.dequeueReusableCellWithReuseIdentifier(kCellIdentifier, indexPath));
  auto b = browser();
  if (!b) return cell;
  auto index = static_cast<std::size_t>(indexPath.row);
  auto photo = b->thumbPhotoAtIndex(index);
  // The cell gets its photo before imageForPhoto() is called, so it can already recognise that
  // photo's notifications. The selection mode likewise has to precede displayImage(), which uses
  // it to show or hide the button.
  cell->setPhoto(photo);
  cell->setGridController(std::static_pointer_cast<LumoGridViewController>(shared_from_this()));
  cell->setSelectionMode(selectionMode_);
  cell->setIsSelected(b->photoIsSelectedAtIndex(index));
  cell->setIndex(index);
  // Without a picture the photo has been asked to load; the cell hears when it is done.
  if (b->imageForPhoto(photo)) cell->displayImage();
  return cell;
}

void LumoGridViewController::collectionViewDidSelectItemAtIndexPath(ui::CollectionView&,
                                                                    const ui::IndexPath& indexPath) {
  auto b = browser();
  if (!b) return;
  // The browser learns the tapped index before it is told to close the grid.
  b->setCurrentPhotoIndex(static_cast<std::size_t>(indexPath.row));
  b->hideGrid();
}

void LumoGridViewController::collectionViewDidEndDisplayingCell(ui::CollectionView&,
                                                               const ui::CollectionViewCellPtr& cell,
                                                               const ui::IndexPath&) {
  auto grid = std::static_pointer_cast<LumoGridCell>(cell);
  // For a LumoPhoto this stops a running download only; a file being read carries on.
  if (grid->photo()) grid->photo()->cancelAnyLoading();
}

std::optional<ui::Size> LumoGridViewController::collectionViewLayoutSizeForItemAtIndexPath(
    ui::CollectionView& collectionView, const ui::IndexPath&) {
  double columns = getColumns(), margin = getMargin(), gutter = getGutter();
  double width = collectionView.bounds().width();
  // Takes the gaps and both margins off the width, then shares out the rest. Width 375 with 3
  // columns, gutter 1 and margin 0 gives (375 - 2) / 3 = 124.33, so the side is 124. Rounding down
  // matters: three cells and two gaps take 374 and fit, while 125 would need 377 and push the
  // third cell to the next row.
  double side = std::floor(static_cast<float>((width - gutter * (columns - 1) - 2 * margin) / columns));
  return ui::Size{side, side};
}

std::optional<double> LumoGridViewController::collectionViewLayoutMinimumInteritemSpacingForSectionAtIndex(
    ui::CollectionView&, int) {
  return getGutter();
}

std::optional<double> LumoGridViewController::collectionViewLayoutMinimumLineSpacingForSectionAtIndex(
    ui::CollectionView&, int) {
  return getGutter();
}

std::optional<ui::EdgeInsets> LumoGridViewController::collectionViewLayoutInsetForSectionAtIndex(ui::CollectionView&,
                                                                                                int) {
  double margin = getMargin();
  return ui::EdgeInsets{margin, margin, margin, margin};
}
