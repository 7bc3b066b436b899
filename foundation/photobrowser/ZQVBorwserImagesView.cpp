/*
 * Pages sideways through a list of pictures, creating each page only when it becomes current or is
 * next to the current one. Changes of frame, colour or item, deletions and finished swipes all
 * lead to showItemImage, which places the current page and has loadOthen prepare its neighbours.
 * item_ and the order of imageViewArr_ decide every position, so both must be up to date before
 * that call. Pages once made are kept until they are deleted or the list is replaced.
 */
#include "foundation/photobrowser/ZQVBorwserImagesView.h"

std::shared_ptr<ZQVBorwserImagesView> ZQVBorwserImagesView::create() {
  auto pager = std::make_shared<ZQVBorwserImagesView>();
  pager->setUp();
  return pager;
}

ZQVBorwserImagesView::ZQVBorwserImagesView() = default;

void ZQVBorwserImagesView::setUp() {
  imagesScrollView_ = std::make_shared<ui::ScrollView>();
  imagesScrollView_->setPagingEnabled(true);
  imagesScrollView_->setClipsToBounds(true);
  imagesScrollView_->setShowsHorizontalScrollIndicator(false);
  imagesScrollView_->setShowsVerticalScrollIndicator(false);
  // Makes the end of a swipe reach scrollViewDidEndDecelerating; shared_from_this is why this is
  // not in the constructor.
  imagesScrollView_->setDelegate(std::static_pointer_cast<ZQVBorwserImagesView>(shared_from_this()));
  addSubview(imagesScrollView_);
}

void ZQVBorwserImagesView::setPagerFrame(const ui::Rect& frame) {
  setFrame(frame);
  // The scroll view is 10 wider than the pager and starts 5 to its left, so neighbouring pages
  // have a gap of 10 that stays out of sight at rest.
  imagesScrollView_->setFrame(ui::Rect(-5, 0, frame.width() + 10, frame.height()));
  imagesScrollView_->setContentSize(
      {imagesScrollView_->frame().width() * static_cast<double>(imageViewArr_.size()), frame.height()});
  showItemImage();
}

void ZQVBorwserImagesView::setPagerBackgroundColor(const ui::Color& color) {
  setBackgroundColor(color);
  imagesScrollView_->setBackgroundColor(color);
  // Passes the colour to the current page; pages made later get it in makePage.
  showItemImage();
}

void ZQVBorwserImagesView::setItem(long item) {
  // An index outside the list is stored too, but showItemImage then does nothing and currentPage
  // returns null.
  item_ = item;
  showItemImage();
}

// Removes the old pages and stores the new sources without making pages; those appear with the
// next call that reaches showItemImage. item_ is not changed.
void ZQVBorwserImagesView::setImageViewArr(std::vector<ZQVImageObject> images) {
  for (auto& entry : imageViewArr_)
    if (entry.page) entry.page->removeFromSuperview();
  imageViewArr_.clear();
  for (auto& image : images) imageViewArr_.push_back({std::move(image), nullptr});
  imagesScrollView_->setContentSize({imagesScrollView_->frame().width() * static_cast<double>(imageViewArr_.size()),
                                     imagesScrollView_->frame().height()});
}

std::shared_ptr<ZQVBorwserImageView> ZQVBorwserImagesView::currentPage() const {
  if (item_ < 0 || item_ >= static_cast<long>(imageViewArr_.size())) return nullptr;
  return imageViewArr_[item_].page;
}

ui::Rect ZQVBorwserImagesView::frameForPage(long index) const {
  // With a pager 320 wide the slots are 330 wide, so page 2 starts at 2 * 330 + 5 = 665. At scroll
  // offset 660, and with the scroll view at -5, it lines up with the pager's left edge.
  return ui::Rect(static_cast<double>(index) * imagesScrollView_->frame().width() + 5, 0, frame().width(),
                  frame().height());
}

// Creates the page, which also starts loading its picture. The index must be valid and the entry
// without a page; both callers check this.
std::shared_ptr<ZQVBorwserImageView> ZQVBorwserImagesView::makePage(long index) {
  auto& entry = imageViewArr_[index];
  entry.page = ZQVBorwserImageView::create(frameForPage(index), entry.imageObj);
  if (backgroundColor()) entry.page->setBackgroundColor(*backgroundColor());
  imagesScrollView_->addSubview(entry.page);
  return entry.page;
}

void ZQVBorwserImagesView::showItemImage() {
  long count = static_cast<long>(imageViewArr_.size());
  if (item_ < 0 || item_ >= count) return;
  if (auto page = imageViewArr_[item_].page) {
    if (backgroundColor()) page->setBackgroundColor(*backgroundColor());
    page->setPageFrame(frameForPage(item_));
  } else {
    makePage(item_);
    // Scrolls only when the page is new. After a swipe to a neighbour prepared earlier, the offset
    // is already there.
    imagesScrollView_->setContentOffset({static_cast<double>(item_) * imagesScrollView_->frame().width(), 0});
  }
  // The first and last items have one neighbour only; with 3 items, item 0 prepares just item 1.
  if (item_ + 1 < count) loadOthen(item_ + 1);
  if (item_ > 0) loadOthen(item_ - 1);
}

void ZQVBorwserImagesView::loadOthen(long index) {
  if (index < 0 || index >= static_cast<long>(imageViewArr_.size())) return;
  if (auto page = imageViewArr_[index].page) {
    // The frame is set again because a deletion may have changed the page's index.
    page->setPageFrame(frameForPage(index));
    page->setZoomScale(page->zScale());
  } else {
    makePage(index);
  }
}

void ZQVBorwserImagesView::setBorwserImageViewZoomScale() {
  if (auto page = currentPage()) page->setBorwserImageViewZoomScale();
}

void ZQVBorwserImagesView::deleteImage() {
  long count = static_cast<long>(imageViewArr_.size());
  if (item_ < 0 || item_ >= count) return;
  if (auto page = imageViewArr_[item_].page) page->removeFromSuperview();
  imageViewArr_.erase(imageViewArr_.begin() + item_);
  // Deleting the last of 3 moves item_ from 2 to 1; deleting an earlier one keeps item_, which now
  // names the page that followed. When the list becomes empty it stays 0.
  if (item_ == static_cast<long>(imageViewArr_.size()) && item_ > 0) --item_;
  if (auto d = delegate()) d->borwserImagesItemChange(item_);
  double width = imagesScrollView_->frame().width();
  imagesScrollView_->setContentSize({width * static_cast<double>(imageViewArr_.size()), imagesScrollView_->frame().height()});
  // Show the page that is now current rather than the empty place the deleted one left.
  imagesScrollView_->setContentOffset({static_cast<double>(item_) * width, 0});
  showItemImage();
}

void ZQVBorwserImagesView::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
  double width = imagesScrollView_->frame().width();
  // The offset divided by the slot width gives the page: 660 / 330 = 2. A scroll view without
  // width counts as page 0 rather than dividing by zero.
  long index = width > 0 ? static_cast<long>(scrollView.contentOffset().x / width) : 0;
  // Done before the delegate is told, so currentPage already returns the new page when the
  // delegate asks.
  setItem(index);
  if (auto d = delegate()) d->borwserImagesItemChange(index);
}
