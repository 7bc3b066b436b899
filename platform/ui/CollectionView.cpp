/*
 * Shows a large grid with cells only for the items that meet the visible bounds. computeLayout()
 * turns the data source's counts and the item sizes into frames grouped in lines; layoutItems()
 * compares those with the bounds, recycles cells that left and asks the data source for those that
 * came in. Loading is lazy: most queries go through ensureLoaded(), which calls reloadData() once
 * until a new data source resets it. Selection is kept as index paths rather than in cells, so it
 * survives recycling.
 */
#include "ui/CollectionView.h"

#include <algorithm>

#include "sys/ScopedFlag.h"

namespace ui {

// --- Cell ---

CollectionViewCell::CollectionViewCell(const Rect& frame) : View(frame) {
  // Only created here; ensureSubviews() attaches it on the first layout or the first call of
  // contentView().
  contentView_ = std::make_shared<View>(bounds());
  contentView_->setBackgroundColor(std::nullopt);
  contentView_->setOpaque(false);
}

void CollectionViewCell::ensureSubviews() {
  if (subviewsAttached_) return;
  subviewsAttached_ = true;
  // Index 1 keeps the content above a background view that was set earlier and sits at index 0.
  insertSubview(contentView_, backgroundView_ ? 1 : 0);
}

const ViewPtr& CollectionViewCell::contentView() {
  ensureSubviews();
  return contentView_;
}

CollectionViewCell::~CollectionViewCell() = default;

void CollectionViewCell::setBackgroundView(const ViewPtr& view) {
  if (backgroundView_) backgroundView_->removeFromSuperview();
  backgroundView_ = view;
  if (view) insertSubview(view, 0);
  setNeedsLayout();
}

void CollectionViewCell::setSelectedBackgroundView(const ViewPtr& view) {
  if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
  selectedBackgroundView_ = view;
  // Applies the unchanged selection again, so a view given to a cell already selected or
  // highlighted appears at once.
  setSelected(selected_);
}

// The selected background is in the view tree only while the cell is selected or highlighted. The
// flag is stored even without such a view, for one that is set later.
void CollectionViewCell::setSelected(bool selected) {
  selected_ = selected;
  if (!selectedBackgroundView_) return;
  if (selected_ || highlighted_) {
    insertSubviewBelow(selectedBackgroundView_, contentView_);
    selectedBackgroundView_->setFrame(bounds());
  } else {
    selectedBackgroundView_->removeFromSuperview();
  }
}

void CollectionViewCell::setHighlighted(bool highlighted) {
  highlighted_ = highlighted;
  // Lets setSelected() weigh both flags, so ending a highlight on a selected cell leaves its
  // background in place.
  setSelected(selected_);
}

void CollectionViewCell::prepareForReuse() {
  // Cleared before setSelected(), which would otherwise still see a highlight and keep the
  // selected background attached.
  highlighted_ = false;
  setSelected(false);
}

void CollectionViewCell::layoutSubviews() {
  ensureSubviews();
  contentView_->setFrame(bounds());
  if (backgroundView_) backgroundView_->setFrame(bounds());
  if (selectedBackgroundView_) selectedBackgroundView_->setFrame(bounds());
}

// --- Collection ---

CollectionView::CollectionView(const Rect& frame, std::shared_ptr<CollectionViewFlowLayout> layout)
    : ScrollView(frame), layout_(layout ? std::move(layout) : std::make_shared<CollectionViewFlowLayout>()) {
  setBackgroundColor(Color::black());
}

CollectionView::~CollectionView() = default;

void CollectionView::setCollectionViewLayout(std::shared_ptr<CollectionViewFlowLayout> layout) {
  layout_ = layout ? std::move(layout) : std::make_shared<CollectionViewFlowLayout>();
  // Before loading there are no item counts to lay out; reloadData() computes the layout when they
  // arrive.
  if (loaded_) computeLayout();
  setNeedsLayout();
}

void CollectionView::setDataSource(const std::shared_ptr<CollectionViewDataSource>& dataSource) {
  dataSource_ = dataSource;
  // Asks the new source nothing yet: the next ensureLoaded() fetches the counts and replaces the
  // cells.
  loaded_ = false;
  setNeedsLayout();
}

void CollectionView::setDelegate(const std::shared_ptr<CollectionViewDelegate>& delegate) {
  collectionDelegate_ = delegate;
  ScrollView::setDelegate(delegate);
  // The delegate can override sizes, spacing and insets, so a new one may change every frame.
  if (loaded_) computeLayout();
  setNeedsLayout();
}

void CollectionView::registerCellFactory(const std::string& identifier, CellFactory factory) {
  factories_[identifier] = std::move(factory);
}

// Takes a pooled cell if there is one, else makes one from the registered factory, or a plain cell
// for an unknown identifier. The identifier is written on new cells so that recycle() returns them
// to the same pool. A factory has to return a cell, since it is used right away.
CollectionViewCellPtr CollectionView::dequeueReusableCellWithReuseIdentifier(const std::string& identifier,
                                                                             const IndexPath&) {
  auto& pool = reusePool_[identifier];
  if (!pool.empty()) {
    CollectionViewCellPtr cell = std::move(pool.back());
    pool.pop_back();
    cell->prepareForReuse();
    return cell;
  }
  auto it = factories_.find(identifier);
  CollectionViewCellPtr cell = it != factories_.end() ? it->second() : std::make_shared<CollectionViewCell>();
  cell->reuseIdentifier_ = identifier;
  return cell;
}

void CollectionView::ensureLoaded() {
  if (!loaded_) reloadData();
}

void CollectionView::reloadData() {
  // Set first because layoutItems() below calls ensureLoaded(), which would otherwise start the
  // reload again.
  loaded_ = true;
  for (auto& [path, cell] : visible_) recycle(cell, path);
  visible_.clear();
  selected_.clear();
  itemCounts_.clear();
  if (auto ds = dataSource()) {
    // Negative counts from the data source are treated as zero.
    int sections = std::max(0, ds->numberOfSectionsInCollectionView(*this));
    for (int s = 0; s < sections; ++s)
      itemCounts_.push_back(std::max(0, ds->collectionViewNumberOfItemsInSection(*this, s)));
  }
  computeLayout();
  keepInPlace();
  setNeedsLayout();
  layoutItems();
}

// Drops the visible cells named and lets layoutItems() request them anew. Counts and frames are
// not computed again, and items out of view are skipped because they get a cell when they scroll
// in.
void CollectionView::reloadItemsAtIndexPaths(const std::vector<IndexPath>& paths) {
  ensureLoaded();
  for (const IndexPath& p : paths) {
    auto it = visible_.find(p);
    if (it == visible_.end()) continue;
    recycle(it->second, p);
    visible_.erase(it);
  }
  layoutItems();
}

int CollectionView::numberOfSections() {
  ensureLoaded();
  return static_cast<int>(itemCounts_.size());
}

int CollectionView::numberOfItemsInSection(int section) {
  ensureLoaded();
  return section >= 0 && section < numberOfSections() ? itemCounts_[section] : 0;
}

// Fills lines greedily. With 100 points across, spacing 10 and four items 30 wide, the third would
// need 110, so the first line closes with two items and its gap grows to 40, placing them at 0 and
// 70. The last line keeps the gap of 10 and places its items at 0 and 40.
void CollectionView::computeLayout() {
  items_.clear();
  lines_.clear();
  auto d = collectionDelegate();
  bool vertical = layout_->scrollDirection == CollectionViewScrollDirection::Vertical;
  Size box = bounds().size;
  // "along" runs with scrolling, "across" across it.
  double along = 0;
  double extentAcross = vertical ? box.width : box.height;
  for (int s = 0; s < static_cast<int>(itemCounts_.size()); ++s) {
    // The delegate answers with an optional; no answer falls back to the layout object's value, as
    // for the spacings and sizes below.
    EdgeInsets inset = d ? d->collectionViewLayoutInsetForSectionAtIndex(*this, s).value_or(layout_->sectionInset)
                         : layout_->sectionInset;
    double lineSpacing = d ? d->collectionViewLayoutMinimumLineSpacingForSectionAtIndex(*this, s)
                                 .value_or(layout_->minimumLineSpacing)
                           : layout_->minimumLineSpacing;
    double itemSpacing = d ? d->collectionViewLayoutMinimumInteritemSpacingForSectionAtIndex(*this, s)
                                 .value_or(layout_->minimumInteritemSpacing)
                           : layout_->minimumInteritemSpacing;
    double acrossStart = vertical ? inset.left : inset.top;
    double acrossRoom = extentAcross - acrossStart - (vertical ? inset.right : inset.bottom);
    along += vertical ? inset.top : inset.left;
    std::vector<std::pair<int, Size>> line;
    double lineUsed = 0;
    bool firstLine = true;
    auto flush = [&](bool last) {
      if (line.empty()) return;
      // Added before every line but the section's first, so no spacing trails the last line. An
      // empty section takes up only its insets.
      if (!firstLine) along += lineSpacing;
      firstLine = false;
      double thickness = 0, total = 0;
      for (auto& [i, sz] : line) {
        thickness = std::max(thickness, vertical ? sz.height : sz.width);
        total += vertical ? sz.width : sz.height;
      }
      // Full lines spread their spare room between the items; the last line keeps the minimum.
      double gap = itemSpacing;
      // The size test avoids dividing by zero for a lone item, and the maximum keeps the gap from
      // falling below the spacing asked for.
      if (!last && line.size() > 1) gap = std::max(itemSpacing, (acrossRoom - total) / (line.size() - 1));
      double across = acrossStart;
      // Notes where the line's items will start in items_, so it must be built before the loop
      // adds them.
      Line l{items_.size(), line.size(), along, along + thickness};
      for (auto& [i, sz] : line) {
        double a = vertical ? sz.width : sz.height;
        double t = vertical ? sz.height : sz.width;
        // Centres items thinner than the line: one 20 thick in a line of 40 starts 10 in.
        double offsetAlong = along + (thickness - t) / 2;
        Rect frame = vertical ? Rect{across, offsetAlong, sz.width, sz.height} : Rect{offsetAlong, across, sz.width, sz.height};
        // Items go in by rising section and item, the sorted order that the binary search in
        // frameForItemAtIndexPath() needs.
        items_.push_back({{s, i}, frame});
        across += a + gap;
      }
      lines_.push_back(l);
      along += thickness;
      line.clear();
      lineUsed = 0;
    };
    for (int i = 0; i < itemCounts_[s]; ++i) {
      Size size = d ? d->collectionViewLayoutSizeForItemAtIndexPath(*this, {s, i}).value_or(layout_->itemSize)
                    : layout_->itemSize;
      double a = vertical ? size.width : size.height;
      double needed = line.empty() ? a : lineUsed + itemSpacing + a;
      // The small tolerance stops rounding errors from breaking a line whose items fit exactly. An
      // item wider than the room still gets a line, since an empty line is never closed.
      if (!line.empty() && needed > acrossRoom + 1e-9) flush(false);
      lineUsed = line.empty() ? a : lineUsed + itemSpacing + a;
      line.emplace_back(i, size);
    }
    flush(true);
    along += vertical ? inset.bottom : inset.right;
  }
  // Across the scroll direction the content is as large as the view.
  setContentSize(vertical ? Size{box.width, along} : Size{along, box.height});
}

// Takes the cell off screen, tells the delegate and pools it under its identifier. The entry in
// visible_ is left for the caller to remove.
void CollectionView::recycle(const CollectionViewCellPtr& cell, const IndexPath& path) {
  cell->removeFromSuperview();
  if (auto d = collectionDelegate()) d->collectionViewDidEndDisplayingCell(*this, cell, path);
  reusePool_[cell->reuseIdentifier()].push_back(cell);
}

void CollectionView::boundsSizeChanged(Size oldSize) {
  ScrollView::boundsSizeChanged(oldSize);
  // The size across decides where lines break, so a resize needs new frames.
  if (loaded_) computeLayout();
  setNeedsLayout();
}

void CollectionView::layoutSubviews() {
  ScrollView::layoutSubviews();
  layoutItems();
}

void CollectionView::layoutItems() {
  // Stops a data source or delegate that calls back into, say, visibleCells() from starting a
  // second pass inside this one.
  if (inLayout_) return;
  // Runs before the flag is set, so that the layoutItems() call inside reloadData() is not turned
  // away.
  ensureLoaded();
  const sys::ScopedFlag layingOut(inLayout_);
  bool vertical = layout_->scrollDirection == CollectionViewScrollDirection::Vertical;
  Rect visible = bounds();
  double lo = vertical ? visible.minY() : visible.minX();
  double hi = vertical ? visible.maxY() : visible.maxX();
  auto firstLine = std::lower_bound(lines_.begin(), lines_.end(), lo, [](const Line& l, double v) { return l.end <= v; });
  std::vector<const Item*> wanted;
  for (auto it = firstLine; it != lines_.end() && it->start < hi; ++it)
    for (std::size_t k = it->first; k < it->first + it->count; ++k)
      if (items_[k].frame.intersects(visible)) wanted.push_back(&items_[k]);
  auto isWanted = [&](const IndexPath& p) {
    return std::any_of(wanted.begin(), wanted.end(), [&](const Item* i) { return i->path == p; });
  };
  // Cells that left are recycled before new ones are requested, so the data source can dequeue
  // them in this same pass.
  for (auto it = visible_.begin(); it != visible_.end();) {
    if (!isWanted(it->first)) {
      recycle(it->second, it->first);
      it = visible_.erase(it);
    } else {
      ++it;
    }
  }
  auto ds = dataSource();
  auto d = collectionDelegate();
  for (const Item* item : wanted) {
    auto found = visible_.find(item->path);
    if (found != visible_.end()) {
      found->second->setFrame(item->frame);
      continue;
    }
    if (!ds) break;
    CollectionViewCellPtr cell = ds->collectionViewCellForItemAtIndexPath(*this, item->path);
    // A data source that returns null gets a plain cell, so the item still has one.
    if (!cell) cell = std::make_shared<CollectionViewCell>();
    cell->setFrame(item->frame);
    // A reused cell had its selection cleared, so it is restored here from the stored paths.
    cell->setSelected(selected_.count(item->path) > 0);
    // Index 0 keeps cells beneath the view's other subviews.
    if (cell->superview().get() != this) insertSubview(cell, 0);
    visible_.emplace(item->path, cell);
    if (d) d->collectionViewWillDisplayCell(*this, cell, item->path);
  }
}

std::vector<CollectionViewCellPtr> CollectionView::visibleCells() {
  // Brings the cells in line with the current bounds first, so the answer holds even before the
  // next layout pass.
  layoutItems();
  std::vector<CollectionViewCellPtr> cells;
  for (auto& [p, c] : visible_) cells.push_back(c);
  return cells;
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() {
  layoutItems();
  std::vector<IndexPath> paths;
  for (auto& [p, c] : visible_) paths.push_back(p);
  return paths;
}

CollectionViewCellPtr CollectionView::cellForItemAtIndexPath(const IndexPath& indexPath) {
  layoutItems();
  auto it = visible_.find(indexPath);
  return it == visible_.end() ? nullptr : it->second;
}

std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell& cell) {
  for (auto& [p, c] : visible_)
    if (c.get() == &cell) return p;
  return std::nullopt;
}

std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(Point point) {
  ensureLoaded();
  for (const Item& item : items_)
    if (item.frame.contains(point)) return item.path;
  return std::nullopt;
}

// Returns an empty rectangle for an unknown path; selecting, tapping and scrolling use that as
// their test for a missing item.
Rect CollectionView::frameForItemAtIndexPath(const IndexPath& indexPath) {
  ensureLoaded();
  auto it = std::lower_bound(items_.begin(), items_.end(), indexPath,
                             [](const Item& i, const IndexPath& p) { return i.path < p; });
  return it != items_.end() && it->path == indexPath ? it->frame : Rect{};
}

// Selects from code without telling the delegate; tapItemAtIndexPath() adds those calls. Unless
// multiple selection is on, every earlier selection is cleared, and cells are updated only where
// visible.
void CollectionView::selectItemAtIndexPath(const IndexPath& indexPath, bool animated,
                                           CollectionViewScrollPosition position) {
  ensureLoaded();
  if (frameForItemAtIndexPath(indexPath).isEmpty()) return;
  if (!allowsMultipleSelection_) {
    for (const IndexPath& p : selected_)
      if (auto it = visible_.find(p); it != visible_.end()) it->second->setSelected(false);
    selected_.clear();
  }
  selected_.insert(indexPath);
  if (auto it = visible_.find(indexPath); it != visible_.end()) it->second->setSelected(true);
  if (position != CollectionViewScrollPosition::None) scrollToItemAtIndexPath(indexPath, position, animated);
}

void CollectionView::deselectItemAtIndexPath(const IndexPath& indexPath, bool) {
  selected_.erase(indexPath);
  if (auto it = visible_.find(indexPath); it != visible_.end()) it->second->setSelected(false);
}

void CollectionView::tapItemAtIndexPath(const IndexPath& indexPath) {
  if (!allowsSelection_) return;
  ensureLoaded();
  if (frameForItemAtIndexPath(indexPath).isEmpty()) return;
  auto d = collectionDelegate();
  // No answer from the delegate counts as permission.
  if (d && !d->collectionViewShouldSelectItemAtIndexPath(*this, indexPath).value_or(true)) return;
  if (allowsMultipleSelection_ && selected_.count(indexPath)) {
    deselectItemAtIndexPath(indexPath, false);
    // The delegate is fetched again because the earlier callback may have replaced it.
    if ((d = collectionDelegate())) d->collectionViewDidDeselectItemAtIndexPath(*this, indexPath);
    return;
  }
  selectItemAtIndexPath(indexPath, false, CollectionViewScrollPosition::None);
  if ((d = collectionDelegate())) d->collectionViewDidSelectItemAtIndexPath(*this, indexPath);
}

// Each position changes one axis and leaves the other at the current offset. Centring an item from
// 300 to 340 in a view 100 high gives 320 - 50 = 270. Top and Left step back by the content inset,
// so the item lands just inside it.
void CollectionView::scrollToItemAtIndexPath(const IndexPath& indexPath, CollectionViewScrollPosition position,
                                             bool animated) {
  Rect item = frameForItemAtIndexPath(indexPath);
  if (item.isEmpty()) return;
  Rect b = bounds();
  const EdgeInsets& in = contentInset();
  Point target = b.origin;
  switch (position) {
    case CollectionViewScrollPosition::None:
      scrollRectToVisible(item, animated);
      return;
    case CollectionViewScrollPosition::Top: target.y = item.minY() - in.top; break;
    case CollectionViewScrollPosition::CenteredVertically: target.y = item.midY() - b.height() / 2; break;
    case CollectionViewScrollPosition::Bottom: target.y = item.maxY() - b.height() + in.bottom; break;
    case CollectionViewScrollPosition::Left: target.x = item.minX() - in.left; break;
    case CollectionViewScrollPosition::CenteredHorizontally: target.x = item.midX() - b.width() / 2; break;
    case CollectionViewScrollPosition::Right: target.x = item.maxX() - b.width() + in.right; break;
  }
  Point lo = minimumContentOffset(), hi = maximumContentOffset();
  // Keeps the target within the scrollable range, so an item near the end may not reach the
  // position asked for.
  target = {std::clamp(target.x, lo.x, hi.x), std::clamp(target.y, lo.y, hi.y)};
  setContentOffset(target, animated);
}

void CollectionView::touchesEnded(const Touches& touches, const Event& event) {
  // Read before the base class handles the touch, which may end the drag.
  bool dragged = isDragging();
  ScrollView::touchesEnded(touches, event);
  // A drag the content did not follow (sideways over a list that only scrolls down) is no tap either.
  if (dragged || touches.empty() || touches.front()->movedPastTapSlop) return;
  if (auto path = indexPathForItemAtPoint(touches.front()->locationInView(this))) tapItemAtIndexPath(*path);
}

}  // namespace ui
