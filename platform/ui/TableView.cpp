/*
 * Shows a scrolling list of rows grouped in sections while keeping cells just for the rows on
 * screen, plus one cell whose text is being edited. reloadData() reads the counts from the data
 * source, rebuildGeometry() turns counts and heights into positions, and layoutRows() compares
 * those positions with the visible bounds to recycle cells that left and fetch cells for rows that
 * came in. Changes made between beginUpdates() and endUpdates() collect in pending_ and are
 * applied together, carrying cells and selection over to the new row numbers. Selection is stored
 * as index paths, not in the cells, so it outlives their reuse. Touches end in taps, delete swipes
 * or ordinary scrolling, and a strip of index titles jumps between sections.
 */
#include "ui/TableView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "sys/NotificationCenter.h"
#include "sys/ScopedFlag.h"
#include "ui/Canvas.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/TextField.h"
#include "ui/TextView.h"

namespace ui {

namespace {

// configureCell() takes this width off the cells while the index bar is in the table, so the two
// do not overlap.
constexpr double kIndexBarWidth = 15;
// How far left the finger must go before the delete button shows; shorter leftward moves over a
// deletable row are swallowed meanwhile.
constexpr double kSwipeDistance = 30;
// A touch that strays farther than this from where it began no longer counts as a tap when it
// ends.
constexpr double kTapSlop = 10;

// Whether a text input in `cell` is being edited.
bool editsText(const View& cell) {
  // The cast gives null both when nothing has the focus and when the first responder is not a
  // view, and either case counts as not editing.
  auto editing = std::dynamic_pointer_cast<View>(Responder::currentFirstResponder());
  return editing && dynamic_cast<const TextInputTraits*>(editing.get()) && editing->isDescendantOf(&cell);
}

}  // namespace

// The changes of one batch. Deleted and reloaded entries use the numbering from before the batch,
// inserted ones the numbering after it; applyUpdates() relies on this. Being sets, they ignore
// duplicates and run in ascending order, which the mapping of inserted entries needs.
struct TableView::Updates {
  std::set<int> deletedSections, insertedSections, reloadedSections;
  std::set<IndexPath> deletedRows, insertedRows, reloadedRows;
  bool empty() const {
    return deletedSections.empty() && insertedSections.empty() && reloadedSections.empty() && deletedRows.empty() &&
           insertedRows.empty() && reloadedRows.empty();
  }
};

// The section heights set here are defaults: a delegate's answer goes before them, and a plain
// table uses them just for sections that have a title.
TableView::TableView(const Rect& frame, TableViewStyle style)
    : ScrollView(frame),
      style_(style),
      sectionHeaderHeight_(style == TableViewStyle::Plain ? 22 : 28),
      sectionFooterHeight_(style == TableViewStyle::Plain ? 22 : 10) {
  setAlwaysBounceVertical(true);
  setBackgroundColor(style == TableViewStyle::Plain ? Color::white() : Color::rgb255(239, 239, 244));
}

TableView::~TableView() = default;

void TableView::setDataSource(const std::shared_ptr<TableViewDataSource>& dataSource) {
  dataSource_ = dataSource;
  // Nothing is asked of the new source yet. The next layout, or the next call that needs counts,
  // finds the table unloaded and runs reloadData().
  loaded_ = false;
  setNeedsLayout();
}

// The same object serves the scroll view and the table. Heights may come from it, so a loaded
// table works out its positions again, without asking the data source for the counts again.
void TableView::setDelegate(const std::shared_ptr<TableViewDelegate>& delegate) {
  tableDelegate_ = delegate;
  ScrollView::setDelegate(delegate);
  if (loaded_) rebuildGeometry();
  setNeedsLayout();
}

void TableView::setRowHeight(double height) {
  rowHeight_ = height;
  if (loaded_) rebuildGeometry();
}

void TableView::setEstimatedRowHeight(double height) {
  // Zero turns estimates off: rebuildGeometry() then leaves measured_ empty and takes the heights
  // of all rows up front.
  estimatedRowHeight_ = std::max(0.0, height);
  if (loaded_) rebuildGeometry();
  setNeedsLayout();
}

void TableView::setSectionHeaderHeight(double height) {
  sectionHeaderHeight_ = height;
  if (loaded_) rebuildGeometry();
}

void TableView::setSectionFooterHeight(double height) {
  sectionFooterHeight_ = height;
  if (loaded_) rebuildGeometry();
}

// The view's height at this moment becomes the top of the first section, through
// rebuildGeometry(). Its width is set later, in layoutTableHeaderAndFooter().
void TableView::setTableHeaderView(const ViewPtr& view) {
  if (tableHeaderView_) tableHeaderView_->removeFromSuperview();
  tableHeaderView_ = view;
  if (view) addSubview(view);
  if (loaded_) rebuildGeometry();
  setNeedsLayout();
}

void TableView::setTableFooterView(const ViewPtr& view) {
  if (tableFooterView_) tableFooterView_->removeFromSuperview();
  tableFooterView_ = view;
  if (view) addSubview(view);
  if (loaded_) rebuildGeometry();
  setNeedsLayout();
}

void TableView::setSeparatorStyle(TableViewCellSeparatorStyle style) {
  separatorStyle_ = style;
  // Cells that come on screen later get the same settings from configureCell().
  for (auto& [path, cell] : visible_) cell->applySeparator(separatorStyle_, separatorColor_, separatorInset_);
}

void TableView::setSeparatorColor(const Color& color) {
  separatorColor_ = color;
  for (auto& [path, cell] : visible_) cell->applySeparator(separatorStyle_, separatorColor_, separatorInset_);
}

void TableView::setSeparatorInset(const EdgeInsets& insets) {
  separatorInset_ = insets;
  for (auto& [path, cell] : visible_) cell->applySeparator(separatorStyle_, separatorColor_, separatorInset_);
}

void TableView::setSectionIndexColor(const Color& color) {
  sectionIndexColor_ = color;
  if (indexBar_) indexBar_->setTitles(indexTitles_, sectionIndexColor_);
}

void TableView::setSectionIndexBackgroundColor(const Color& color) {
  sectionIndexBackgroundColor_ = color;
  if (indexBar_) indexBar_->setBackgroundColor(color);
}

// --- Loading ---

void TableView::ensureLoaded() {
  // Counts are read lazily, so a table that is set up but never laid out or questioned does not
  // touch its data source.
  if (!loaded_) reloadData();
}

// Starts over from the data source: cells go back to the pool, and selection, section views and an
// open delete button are dropped. Callers that want to keep the selection must select again
// afterwards.
void TableView::reloadData() {
  // Set before the data source is called, since it may ask the table for its counts while
  // answering; ensureLoaded() would otherwise start another reload inside this one.
  loaded_ = true;
  for (auto& [path, cell] : visible_) recycle(cell, path);
  visible_.clear();
  // Its field stops editing as the cell leaves; the row is made afresh when it shows.
  letHeldGo();
  for (auto& [s, v] : headers_) v->removeFromSuperview();
  for (auto& [s, v] : footers_) v->removeFromSuperview();
  headers_.clear();
  footers_.clear();
  selected_.clear();
  deleteConfirmation_.reset();

  rowCounts_.clear();
  indexTitles_.clear();
  if (auto ds = dataSource()) {
    // A negative count is taken as zero, here and for the rows, so the sizes built from it stay
    // valid.
    int sections = std::max(0, ds->numberOfSectionsInTableView(*this));
    rowCounts_.reserve(sections);
    for (int s = 0; s < sections; ++s) rowCounts_.push_back(std::max(0, ds->tableViewNumberOfRowsInSection(*this, s)));
    indexTitles_ = ds->sectionIndexTitlesForTableView(*this);
  }
  if (!indexTitles_.empty()) {
    if (!indexBar_) {
      // The table owns the bar and the bar owns this callback, so a strong pointer here would keep
      // the table alive for good.
      std::weak_ptr<TableView> weak = self<TableView>();
      indexBar_ = std::make_shared<TableIndexBar>([weak](int index) {
        if (auto t = weak.lock()) t->touchSectionIndexTitle(index);
      });
      indexBar_->setBackgroundColor(sectionIndexBackgroundColor_);
    }
    indexBar_->setTitles(indexTitles_, sectionIndexColor_);
    if (indexBar_->superview().get() != this) addSubview(indexBar_);
  } else if (indexBar_) {
    // The bar object is kept for a later reload that has titles again. Code that depends on the
    // bar being shown therefore checks its superview, not just the pointer.
    indexBar_->removeFromSuperview();
  }
  rebuildGeometry();
  keepInPlace();
  setNeedsLayout();
  // Does nothing if a layout pass is already running; the setNeedsLayout() above then makes sure
  // another pass follows.
  layoutRows();
}

// The delegate's answer wins. Without one, a grouped table reserves the space even for a section
// with no title, while a plain table gives such a section 0 and a titled one sectionHeaderHeight_,
// 22 by default.
double TableView::headerHeightFor(int section, bool hasTitle) {
  if (auto d = tableDelegate())
    if (auto h = d->tableViewHeightForHeaderInSection(*this, section)) return *h;
  if (style_ == TableViewStyle::Grouped) return sectionHeaderHeight_;
  return hasTitle ? sectionHeaderHeight_ : 0;
}

double TableView::footerHeightFor(int section, bool hasTitle) {
  if (auto d = tableDelegate())
    if (auto h = d->tableViewHeightForFooterInSection(*this, section)) return *h;
  if (style_ == TableViewStyle::Grouped) return sectionFooterHeight_;
  return hasTitle ? sectionFooterHeight_ : 0;
}

// Works out the place of all sections and rows from rowCounts_, which must already be up to date.
// Heights measured earlier are forgotten, so with an estimate the rows are asked for again as they
// show.
void TableView::rebuildGeometry() {
  auto ds = dataSource();
  auto d = tableDelegate();
  double top = tableHeaderView_ ? tableHeaderView_->frame().height() : 0;
  geometry_.reset(top);
  // With estimates on, there is one list per section; with them off, there is none at all. A
  // section's list that stays empty means its rows already have their final height and need no
  // measuring.
  measured_.assign(estimatedRowHeight_ > 0 ? rowCounts_.size() : 0, {});
  for (int s = 0; s < static_cast<int>(rowCounts_.size()); ++s) {
    bool headerTitle = ds && ds->tableViewTitleForHeaderInSection(*this, s).has_value();
    bool footerTitle = ds && ds->tableViewTitleForFooterInSection(*this, s).has_value();
    double header = headerHeightFor(s, headerTitle);
    double footer = footerHeightFor(s, footerTitle);
    // Ask the first row: a delegate that answers heights is asked for every row (or, with an
    // estimate, for each row as it is shown); one that does not leaves every row at rowHeight()
    // and costs nothing per row.
    std::function<double(int)> heightOf;
    std::optional<double> first;
    if (d && rowCounts_[s] > 0) first = d->tableViewHeightForRowAtIndexPath(*this, {s, 0});
    if (first && estimatedRowHeight_ > 0) {
      // With an estimate of 60 and a first row of 44, a section of 1000 rows starts out with 44 +
      // 999 × 60 = 59984 for its rows. measureRow() corrects that as rows are shown.
      geometry_.appendSection(header, rowCounts_[s], estimatedRowHeight_, nullptr, footer);
      geometry_.setRowHeight({s, 0}, *first);
      // Grows as rows are shown: a reload of thousands of rows costs nothing per row.
      measured_[s].assign(1, true);
      continue;
    }
    if (first) {
      heightOf = [this, d, s](int row) {
        // A delegate that answers for the first row may still decline for a later one, which then
        // gets rowHeight_.
        return d->tableViewHeightForRowAtIndexPath(*this, {s, row}).value_or(rowHeight_);
      };
    }
    geometry_.appendSection(header, rowCounts_[s], rowHeight_, heightOf, footer);
  }
  updateContentHeight();
}

// Must follow any change to the geometry, because the scroll range is taken from the content size.
void TableView::updateContentHeight() {
  double footerHeight = tableFooterView_ ? tableFooterView_->frame().height() : 0;
  setContentSize({bounds().width(), geometry_.bottom() + footerHeight});
}

// Replaces a row's estimate by its real height, once per row until the geometry is rebuilt.
// Returns true if that moved anything, in which case the caller must update the content height.
// Rows out of range, rows already asked and sections without estimates give false.
bool TableView::measureRow(const IndexPath& indexPath) {
  if (indexPath.section < 0 || indexPath.section >= static_cast<int>(measured_.size())) return false;
  auto& rows = measured_[static_cast<std::size_t>(indexPath.section)];
  if (rows.empty() || indexPath.row < 0 || indexPath.row >= geometry_.rowCount(indexPath.section)) return false;
  const auto row = static_cast<std::size_t>(indexPath.row);
  if (row < rows.size() && rows[row]) return false;
  // The list reaches just as far as the farthest row asked so far, and rows past its end count as
  // not asked. Jumping to row 500 grows it to 501 entries with those skipped left false.
  if (row >= rows.size()) rows.resize(row + 1, false);
  // Marked before the delegate is called, so a delegate that asks for this row's rectangle while
  // answering does not get asked again without end.
  rows[row] = true;
  auto d = tableDelegate();
  double height = d ? d->tableViewHeightForRowAtIndexPath(*this, indexPath).value_or(rowHeight_) : rowHeight_;
  double before = geometry_.row(indexPath).height;
  geometry_.setRowHeight(indexPath, height);
  // A negative height counts as zero in this comparison, so a negative answer for a row that was
  // already 0 high is no change.
  return std::max(0.0, height) != before;
}

// On a screen 600 high with an estimate of 100, about six rows are asked first. If each turns out
// to be 50 high they fill just 300, and the next pass asks the rows that moved up into the gap.
void TableView::measureVisibleRows() {
  if (measured_.empty()) return;
  bool changed = false;
  // A row that turns out shorter than its estimate brings the next one on screen: ask again
  // until every row on screen has its own height (each pass asks at least one new row).
  for (;;) {
    Rect visible = bounds();
    std::vector<IndexPath> unasked;
    geometry_.forEachRow(visible.minY(), visible.maxY(), [&](const IndexPath& path, const RowGeometry::Span&) {
      if (path.section >= static_cast<int>(measured_.size())) return;
      const auto& rows = measured_[static_cast<std::size_t>(path.section)];
      if (!rows.empty() && (path.row >= static_cast<int>(rows.size()) || !rows[static_cast<std::size_t>(path.row)]))
        unasked.push_back(path);
    });
    if (unasked.empty()) break;
    // measureRow() stands first on purpose: with the operands swapped, the first change would make
    // || skip the measuring of the remaining rows, and the outer loop would have to find them
    // again.
    for (const IndexPath& path : unasked) changed = measureRow(path) || changed;
  }
  if (changed) updateContentHeight();
}

int TableView::numberOfSections() {
  ensureLoaded();
  return static_cast<int>(rowCounts_.size());
}

int TableView::numberOfRowsInSection(int section) {
  ensureLoaded();
  // A section out of range has no rows, so callers need not check the number first.
  return section >= 0 && section < static_cast<int>(rowCounts_.size()) ? rowCounts_[section] : 0;
}

// --- Cells ---

TableViewCellPtr TableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
  auto it = reusePool_.find(identifier);
  // Looks with find() and not with [], so asking for an unknown identifier adds no empty entry to
  // the pool.
  if (it == reusePool_.end() || it->second.empty()) return nullptr;
  TableViewCellPtr cell = std::move(it->second.back());
  it->second.pop_back();
  // Lets the cell drop what its former row left in it before the data source fills it again.
  cell->prepareForReuse();
  return cell;
}

// Tries the pool first, then the factory registered for the identifier, then a default cell that
// carries the identifier and so can itself be pooled later.
TableViewCellPtr TableView::dequeueReusableCellWithIdentifier(const std::string& identifier, const IndexPath&) {
  if (auto cell = dequeueReusableCellWithIdentifier(identifier)) return cell;
  auto it = factories_.find(identifier);
  if (it != factories_.end()) return it->second(identifier);
  return std::make_shared<TableViewCell>(TableViewCellStyle::Default, identifier);
}

void TableView::registerCellFactory(const std::string& identifier, CellFactory factory) {
  factories_[identifier] = std::move(factory);
}

// The way out for a cell that was on display: the delegate hears of it before the cell is pooled.
// The caller must still take the cell out of visible_.
void TableView::recycle(const TableViewCellPtr& cell, const IndexPath& indexPath) {
  cell->hideDeleteConfirmation();
  cell->removeFromSuperview();
  if (auto d = tableDelegate()) d->tableViewDidEndDisplayingCell(*this, cell, indexPath);
  enqueue(cell);
}

// Pools a cell without telling the delegate. letHeldGo() uses it because holdOffScreen() already
// reported the end of display.
void TableView::enqueue(const TableViewCellPtr& cell) {
  cell->hideDeleteConfirmation();
  cell->removeFromSuperview();
  // A cell without an identifier could not be asked for again, so the table simply lets go of it.
  if (!cell->reuseIdentifier().empty()) reusePool_[cell->reuseIdentifier()].push_back(cell);
}

// Keeps a cell whose text is being edited when its row scrolls away, since removing it would end
// the editing. The cell stays a subview and leaves visible_ for held_. One cell can be held at a
// time; false tells the caller to recycle as usual.
bool TableView::holdOffScreen(const TableViewCellPtr& cell, const IndexPath& indexPath) {
  if (held_ || !editsText(*cell)) return false;
  cell->hideDeleteConfirmation();
  if (auto d = tableDelegate()) d->tableViewDidEndDisplayingCell(*this, cell, indexPath);
  Held held{indexPath, cell, {}};
  std::weak_ptr<TableView> weak = self<TableView>();
  for (const char* ended : {TextField::TextDidEndEditingNotification, TextView::TextDidEndEditingNotification}) {
    // The observer is not tied to one sender, so any text input that stops editing triggers it.
    // That is why the callback checks whether the held cell is still being edited before it lets
    // go.
    held.watch.push_back(sys::NotificationCenter::defaultCenter().addObserverForName(
        ended, nullptr, [weak](const sys::Notification&) {
          if (auto table = weak.lock()) table->releaseHeldUnlessEditing();
        }));
  }
  held_ = std::move(held);
  return true;
}

void TableView::letHeldGo() {
  if (!held_) return;
  // Nothing is held any more by the time the cell's leaving ends its field's editing.
  const Held held = *std::exchange(held_, std::nullopt);
  // Taking the cell out of the table can end its field's editing and so call
  // releaseHeldUnlessEditing(), which finds held_ already empty and does nothing.
  enqueue(held.cell);
}

void TableView::releaseHeldUnlessEditing() {
  if (held_ && !editsText(*held_->cell)) letHeldGo();
}

// Brings a cell in line with the table's own state: place, separator, editing mode and selection.
// It runs in each layout pass for the rows on screen, so a cell reused from another row does not
// keep that row's selection, and a moved row gets its new place.
void TableView::configureCell(const TableViewCellPtr& cell, const IndexPath& indexPath) {
  RowGeometry::Span span = geometry_.row(indexPath);
  // In a table 320 wide, cells are 305 wide while the index bar is shown and 320 otherwise.
  cell->setFrame({0, span.y, bounds().width() - (indexBar_ && indexBar_->superview() ? kIndexBarWidth : 0), span.height});
  cell->applySeparator(separatorStyle_, separatorColor_, separatorInset_);
  cell->setEditing(editing_, false);
  cell->setSelected(selected_.count(indexPath) > 0, false);
}

// Gives null for a row that is off screen, except for the one being edited. Called from inside a
// layout pass, it answers from the cells placed so far.
TableViewCellPtr TableView::cellForRowAtIndexPath(const IndexPath& indexPath) {
  layoutRows();
  if (auto it = visible_.find(indexPath); it != visible_.end()) return it->second;
  return held_ && held_->path == indexPath ? held_->cell : nullptr;
}

std::vector<TableViewCellPtr> TableView::visibleCells() {
  layoutRows();
  std::vector<TableViewCellPtr> cells;
  cells.reserve(visible_.size());
  for (auto& [path, cell] : visible_) cells.push_back(cell);
  return cells;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() {
  layoutRows();
  std::vector<IndexPath> paths;
  paths.reserve(visible_.size());
  for (auto& [path, cell] : visible_) paths.push_back(path);
  return paths;
}

// Searches by identity and does not lay out, so the answer is where the cell is now, even if
// updates have moved its row since it was made.
std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) {
  for (auto& [path, c] : visible_)
    if (c.get() == &cell) return path;
  if (held_ && held_->cell.get() == &cell) return held_->path;
  return std::nullopt;
}

// The x coordinate plays no part: a point beside a row still finds it. Headers, footers and empty
// space give no row.
std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point point) {
  ensureLoaded();
  return geometry_.rowAt(point.y);
}

Rect TableView::rectForRowAtIndexPath(const IndexPath& indexPath) {
  ensureLoaded();
  // The row may still stand at its estimate. Measuring it first makes the rectangle exact in
  // height, and since this can shift the rows below, the content size and the layout follow.
  if (measureRow(indexPath)) {
    updateContentHeight();
    setNeedsLayout();
  }
  auto span = geometry_.row(indexPath);
  return {0, span.y, bounds().width(), span.height};
}

Rect TableView::rectForSection(int section) {
  ensureLoaded();
  auto span = geometry_.section(section);
  return {0, span.y, bounds().width(), span.height};
}

Rect TableView::rectForHeaderInSection(int section) {
  ensureLoaded();
  auto span = geometry_.header(section);
  return {0, span.y, bounds().width(), span.height};
}

Rect TableView::rectForFooterInSection(int section) {
  ensureLoaded();
  auto span = geometry_.footer(section);
  return {0, span.y, bounds().width(), span.height};
}

ViewPtr TableView::headerViewForSection(int section) {
  layoutRows();
  auto it = headers_.find(section);
  return it == headers_.end() ? nullptr : it->second;
}

// --- Layout ---

void TableView::contentOffsetDidChange() { setNeedsLayout(); }

void TableView::boundsSizeChanged(Size oldSize) {
  ScrollView::boundsSizeChanged(oldSize);
  // A new width changes the frames of the visible cells at once, while row heights stay as they
  // were. A new height alone just changes which rows are on screen, which the layout pass settles.
  if (loaded_ && oldSize.width != bounds().width()) {
    setContentSize({bounds().width(), contentSize().height});
    for (auto& [path, cell] : visible_) configureCell(cell, path);
  }
  setNeedsLayout();
}

void TableView::layoutSubviews() {
  ScrollView::layoutSubviews();
  layoutRows();
}

// The central pass: measure, send away cells of rows that left, fill the rows that came in, then
// place section views, table header and footer, and the index bar. Many accessors call it first so
// that their answers match the current scroll position.
void TableView::layoutRows() {
  // The data source and delegate are called during the pass and may use accessors such as
  // visibleCells(). Those calls come back here and must not change visible_ while it is being
  // walked.
  if (inLayout_) return;
  // Done before the flag is raised, because reloadData() ends with its own layoutRows(), which
  // would otherwise return at once.
  ensureLoaded();
  const sys::ScopedFlag layingOut(inLayout_);
  // The rows' cells come and go from here: what the data source and delegate do meanwhile reads
  // places as they are.
  const PlacesAsTheyAre pass;
  // Comes before the wanted rows are listed, so that list rests on real heights and not on
  // estimates.
  measureVisibleRows();
  releaseHeldUnlessEditing();
  Rect visible = bounds();
  // Rows that left the screen go back to the pool first, so the rows that come in can reuse them.
  std::vector<IndexPath> wanted;
  geometry_.forEachRow(visible.minY(), visible.maxY(),
                       [&](const IndexPath& path, const RowGeometry::Span&) { wanted.push_back(path); });
  for (auto it = visible_.begin(); it != visible_.end();) {
    // The search needs wanted in ascending order, which holds because forEachRow() goes down the
    // list by section and row.
    if (!std::binary_search(wanted.begin(), wanted.end(), it->first)) {
      // If the view moves from rows 3–9 to rows 5–11, the cells of rows 3 and 4 end up in the pool
      // here and can serve rows 10 and 11 below.
      if (!holdOffScreen(it->second, it->first)) recycle(it->second, it->first);
      it = visible_.erase(it);
    } else {
      ++it;
    }
  }
  auto ds = dataSource();
  auto d = tableDelegate();
  for (const IndexPath& path : wanted) {
    auto found = visible_.find(path);
    if (found != visible_.end()) {
      configureCell(found->second, path);
      continue;
    }
    TableViewCellPtr cell;
    if (held_ && held_->path == path) {
      // The row being edited shows again with the cell that kept its text.
      cell = std::exchange(held_, std::nullopt)->cell;
    } else {
      if (!ds) break;
      // Counts just the cells asked of the data source; rows already on screen and the held cell
      // taken back do not add to it.
      ++cellRequests_;
      cell = ds->tableViewCellForRowAtIndexPath(*this, path);
    }
    if (!cell) {
      // The platform would stop the app here; an empty row keeps the list usable.
      std::fprintf(stderr, "TableView: the data source gave no cell for row %d in section %d\n", path.row,
                   path.section);
      cell = std::make_shared<TableViewCell>();
    }
    configureCell(cell, path);
    // Put behind the other subviews, so a new cell does not cover the section headers or the index
    // bar. A cell taken back from held_ is already in the table and stays where it is.
    if (cell->superview().get() != this) insertSubview(cell, 0);
    // Recorded before the delegate is told, so a delegate that looks up the cell's index path in
    // its callback finds it.
    visible_.emplace(path, cell);
    if (d) d->tableViewWillDisplayCell(*this, cell, path);
  }
  // The kept cell follows its row off the screen, where it stays out of sight.
  if (held_) configureCell(held_->cell, held_->path);
  // Section views and then the index bar are brought to the front in turn, so the bar must come
  // last to lie above the headers.
  layoutHeadersAndFooters();
  layoutTableHeaderAndFooter();
  layoutIndexBar();
}

// A view from the delegate goes before a title from the data source. Null means that the section
// has neither, and nothing is shown for it.
ViewPtr TableView::makeSectionView(int section, bool header) {
  auto d = tableDelegate();
  ViewPtr view = d ? (header ? d->tableViewViewForHeaderInSection(*this, section)
                             : d->tableViewViewForFooterInSection(*this, section))
                   : nullptr;
  if (view) return view;
  auto ds = dataSource();
  if (!ds) return nullptr;
  auto title = header ? ds->tableViewTitleForHeaderInSection(*this, section)
                      : ds->tableViewTitleForFooterInSection(*this, section);
  if (!title) return nullptr;
  auto bar = std::make_shared<View>();
  bar->setBackgroundColor(style_ == TableViewStyle::Plain ? Color::rgb255(247, 247, 247) : Color::clear());
  auto label = std::make_shared<Label>();
  label->setText(*title);
  label->setFont(style_ == TableViewStyle::Plain ? Font::boldSystemFont(15) : Font::systemFont(13));
  label->setTextColor(style_ == TableViewStyle::Plain ? Color::black() : Color::rgb255(109, 109, 114));
  label->setBackgroundColor(std::nullopt);
  label->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
  bar->addSubview(label);
  return bar;
}

// Keeps views for the sections on screen and drops the others. Dropped views are not pooled; they
// are made again by makeSectionView() when their section returns.
void TableView::layoutHeadersAndFooters() {
  Rect visible = bounds();
  std::set<int> sections;
  geometry_.forEachSection(visible.minY(), visible.maxY(), [&](int s) { sections.insert(s); });
  for (auto* views : {&headers_, &footers_}) {
    for (auto it = views->begin(); it != views->end();) {
      if (!sections.count(it->first)) {
        it->second->removeFromSuperview();
        it = views->erase(it);
      } else {
        ++it;
      }
    }
  }
  // The content inset covers part of the visible area, for example under a bar, so headers stick
  // below it and not at the very top.
  double pinTop = visible.minY() + contentInset().top;
  for (int s : sections) {
    for (bool header : {true, false}) {
      RowGeometry::Span span = header ? geometry_.header(s) : geometry_.footer(s);
      auto& views = header ? headers_ : footers_;
      if (span.height <= 0) continue;
      auto it = views.find(s);
      if (it == views.end()) {
        ViewPtr view = makeSectionView(s, header);
        if (!view) continue;
        it = views.emplace(s, view).first;
        addSubview(view);
      }
      double y = span.y;
      if (style_ == TableViewStyle::Plain) {
        // Plain headers stay at the top while their section passes under them; footers at the bottom.
        RowGeometry::Span sec = geometry_.section(s);
        // The next section pushes a stuck header out. With a section ending at 500, a header 22
        // high and the top edge at 490, the header goes to min(490, 478) = 478 and so ends exactly
        // with its section.
        if (header && pinTop > y) y = std::min(pinTop, sec.maxY() - span.height);
        double pinBottom = visible.maxY() - contentInset().bottom;
        // The mirror image for footers: one stuck to the bottom edge does not rise above the start
        // of its section. With the edge at 110, a height of 22 and a section starting at 100, it
        // goes to max(88, 100) = 100.
        if (!header && pinBottom < span.maxY()) y = std::max(pinBottom - span.height, sec.y);
      }
      Rect frame{0, y, visible.width(), span.height};
      if (it->second->frame() != frame) it->second->setFrame(frame);
      // Indents a label that is the first subview by 15 on both sides, so a bar 320 wide gives it
      // 290. This also applies to a delegate's own view if its first subview is a Label.
      if (auto* label = it->second->subviews().empty() ? nullptr : dynamic_cast<Label*>(it->second->subviews()[0].get()))
        label->setFrame({15, 0, std::max(0.0, frame.width() - 30), frame.height()});
      bringSubviewToFront(it->second);
    }
  }
}

// Just the place and width are forced. The height stays the view's own, which rebuildGeometry()
// and updateContentHeight() have already counted.
void TableView::layoutTableHeaderAndFooter() {
  double width = bounds().width();
  if (tableHeaderView_) {
    Rect f = tableHeaderView_->frame();
    tableHeaderView_->setFrame({0, 0, width, f.height()});
  }
  if (tableFooterView_) {
    Rect f = tableFooterView_->frame();
    tableFooterView_->setFrame({0, geometry_.bottom(), width, f.height()});
  }
}

// The bar is a subview of the scrolling content, so it is moved to the visible area again in each
// pass to look as if it stood still.
void TableView::layoutIndexBar() {
  if (!indexBar_ || indexBar_->superview().get() != this) return;
  Rect visible = bounds();
  double top = contentInset().top, bottom = contentInset().bottom;
  indexBar_->setFrame({visible.maxX() - kIndexBarWidth, visible.minY() + top, kIndexBarWidth,
                       std::max(0.0, visible.height() - top - bottom)});
  bringSubviewToFront(indexBar_);
}

// --- Updates ---

void TableView::beginUpdates() {
  // applyUpdates() compares against the counts from before the changes, so these must have been
  // loaded.
  ensureLoaded();
  // Batches may nest. The outermost call creates the collection, and inner ones add to it.
  if (updateDepth_++ == 0) pending_ = std::make_unique<Updates>();
}

void TableView::endUpdates() {
  if (updateDepth_ == 0) return;
  // Nothing is applied until the outermost batch ends, so the data source is checked once against
  // all the changes together.
  if (--updateDepth_ > 0) return;
  // Taken out of pending_ first, so a batch started by a callback during applyUpdates() gets a
  // collection of its own.
  auto updates = std::move(pending_);
  applyUpdates(*updates);
}

// Like the five methods that follow, this wraps itself in a batch: called alone it takes effect at
// once, called between beginUpdates() and endUpdates() it just adds to the open batch.
void TableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation) {
  beginUpdates();
  pending_->reloadedRows.insert(paths.begin(), paths.end());
  endUpdates();
}

void TableView::reloadSections(const std::set<int>& sections, TableViewRowAnimation) {
  beginUpdates();
  pending_->reloadedSections.insert(sections.begin(), sections.end());
  endUpdates();
}

void TableView::insertRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation) {
  beginUpdates();
  pending_->insertedRows.insert(paths.begin(), paths.end());
  endUpdates();
}

void TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation) {
  beginUpdates();
  pending_->deletedRows.insert(paths.begin(), paths.end());
  endUpdates();
}

void TableView::insertSections(const std::set<int>& sections, TableViewRowAnimation) {
  beginUpdates();
  pending_->insertedSections.insert(sections.begin(), sections.end());
  endUpdates();
}

void TableView::deleteSections(const std::set<int>& sections, TableViewRowAnimation) {
  beginUpdates();
  pending_->deletedSections.insert(sections.begin(), sections.end());
  endUpdates();
}

// Works in three stages: map old numbers to new ones, check the data source's new counts against
// the changes, then move cells, selection and the delete button to their new paths before the
// geometry is rebuilt. Without a data source the changes are dropped.
void TableView::applyUpdates(Updates& u) {
  if (u.empty()) return;
  auto ds = dataSource();
  if (!ds) return;
  const std::vector<int> oldCounts = rowCounts_;
  const int oldSections = static_cast<int>(oldCounts.size());

  // Gives the new number of an old section, or nothing if it was deleted. With section 1 deleted
  // and a new section 0 inserted, old section 3 first drops to 2 and then rises to 3.
  auto mapSection = [&](int old) -> std::optional<int> {
    if (old < 0 || old >= oldSections || u.deletedSections.count(old)) return std::nullopt;
    int s = old - static_cast<int>(std::count_if(u.deletedSections.begin(), u.deletedSections.end(),
                                                 [&](int d) { return d < old; }));
    // Ascending order matters. With insertions at 2 and 3, a section at 2 moves to 3 and then to
    // 4; taking 3 first would leave it at 3, on top of an inserted one.
    for (int ins : u.insertedSections)
      if (ins <= s) ++s;
    return s;
  };
  auto mapRow = [&](const IndexPath& old) -> std::optional<IndexPath> {
    auto s = mapSection(old.section);
    if (!s || u.deletedRows.count(old)) return std::nullopt;
    int r = old.row;
    // Compares with old.row and not with the shrinking r, since deletions are given in the old
    // numbering. With row 1 deleted and a row inserted at 0, old row 3 becomes 2 and then 3 again.
    for (const IndexPath& d : u.deletedRows)
      if (d.section == old.section && d.row < old.row) --r;
    for (const IndexPath& ins : u.insertedRows)
      if (ins.section == *s && ins.row <= r) ++r;
    return IndexPath{*s, r};
  };

  // The data source must already hold the changed data; check its counts against the changes.
  std::vector<int> newCounts;
  int sections = std::max(0, ds->numberOfSectionsInTableView(*this));
  for (int s = 0; s < sections; ++s) newCounts.push_back(std::max(0, ds->tableViewNumberOfRowsInSection(*this, s)));
  bool consistent = sections == oldSections - static_cast<int>(u.deletedSections.size()) +
                                    static_cast<int>(u.insertedSections.size());
  for (int old = 0; consistent && old < oldSections; ++old) {
    auto s = mapSection(old);
    // A reloaded section may change its number of rows freely, so its counts are not compared.
    if (!s || u.reloadedSections.count(old)) continue;
    if (*s >= sections) {
      consistent = false;
      break;
    }
    int deleted = static_cast<int>(std::count_if(u.deletedRows.begin(), u.deletedRows.end(),
                                                 [&](const IndexPath& p) { return p.section == old; }));
    int inserted = static_cast<int>(std::count_if(u.insertedRows.begin(), u.insertedRows.end(),
                                                  [&](const IndexPath& p) { return p.section == *s; }));
    // A section of 10 rows with 2 deleted and 1 inserted must now report 9.
    if (newCounts[*s] != oldCounts[old] - deleted + inserted) consistent = false;
  }
  if (!consistent) {
    // The platform stops the app on such a mismatch; showing the data as it now stands keeps
    // the list truthful instead.
    std::fprintf(stderr, "TableView: row counts do not match the inserted and deleted rows; reloading\n");
    reloadData();
    return;
  }

  // Built as a new map, because changing keys in place could run into rows that have not moved
  // yet. Cells carried over are not asked of the data source again; layoutRows() gives them their
  // new frames.
  std::map<IndexPath, TableViewCellPtr> moved;
  for (auto& [path, cell] : visible_) {
    auto to = mapRow(path);
    if (!to || u.reloadedRows.count(path) || u.reloadedSections.count(path.section)) {
      recycle(cell, path);
    } else {
      moved.emplace(*to, cell);
    }
  }
  visible_ = std::move(moved);
  if (held_) {
    // The held cell is not in visible_, so its path has to be mapped separately. If its row was
    // deleted or reloaded, the cell goes to the pool.
    const auto to = mapRow(held_->path);
    if (!to || u.reloadedRows.count(held_->path) || u.reloadedSections.count(held_->path.section)) {
      letHeldGo();
    } else {
      held_->path = *to;
    }
  }
  // Deleted rows drop out of the selection; reloaded ones stay selected, and configureCell() shows
  // that on their new cells.
  std::set<IndexPath> selected;
  for (const IndexPath& path : selected_)
    if (auto to = mapRow(path)) selected.insert(*to);
  selected_ = std::move(selected);
  if (deleteConfirmation_) deleteConfirmation_ = mapRow(*deleteConfirmation_);
  // These views are keyed by section number and their content may have changed, so they are
  // removed and made afresh in the layout below.
  for (auto* views : {&headers_, &footers_}) {
    for (auto& [s, v] : *views) v->removeFromSuperview();
    views->clear();
  }
  // Must come before rebuildGeometry(), which takes the number of sections and rows from here.
  rowCounts_ = std::move(newCounts);
  rebuildGeometry();
  keepInPlace();
  setNeedsLayout();
  layoutRows();
}

// --- Selection ---

std::optional<IndexPath> TableView::indexPathForSelectedRow() const {
  if (selected_.empty()) return std::nullopt;
  // With several rows selected this is the topmost one, not the one selected last.
  return *selected_.begin();
}

std::vector<IndexPath> TableView::indexPathsForSelectedRows() const { return {selected_.begin(), selected_.end()}; }

// Selects from code: the delegate is not told, unlike in tapRowAtIndexPath(). A path out of range
// is ignored.
void TableView::selectRowAtIndexPath(const IndexPath& indexPath, bool animated, TableViewScrollPosition position) {
  ensureLoaded();
  if (indexPath.section < 0 || indexPath.section >= numberOfSections() || indexPath.row < 0 ||
      indexPath.row >= rowCounts_[indexPath.section])
    return;
  if (!allowsMultipleSelection_) {
    for (const IndexPath& p : selected_)
      if (auto it = visible_.find(p); it != visible_.end()) it->second->setSelected(false, animated);
    selected_.clear();
  }
  // Recorded whether or not the row is on screen; a row that scrolls in later gets its selected
  // look from configureCell().
  selected_.insert(indexPath);
  if (auto it = visible_.find(indexPath); it != visible_.end()) it->second->setSelected(true, animated);
  if (position != TableViewScrollPosition::None) scrollToRowAtIndexPath(indexPath, position, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath& indexPath, bool animated) {
  selected_.erase(indexPath);
  if (auto it = visible_.find(indexPath); it != visible_.end()) it->second->setSelected(false, animated);
}

// What a tap by the user does, with the delegate told of each step.
void TableView::tapRowAtIndexPath(const IndexPath& indexPath) {
  // While a delete button is open, a tap just closes it and selects nothing.
  if (deleteConfirmation_) {
    hideDeleteConfirmation();
    return;
  }
  if (!allowsSelection_ || (editing_ && !allowsSelectionDuringEditing_)) return;
  ensureLoaded();
  if (indexPath.section < 0 || indexPath.section >= numberOfSections() || indexPath.row < 0 ||
      indexPath.row >= rowCounts_[indexPath.section])
    return;
  auto d = tableDelegate();
  if (d) {
    auto highlight = d->tableViewShouldHighlightRowAtIndexPath(*this, indexPath);
    // Just an explicit no stops the tap; a delegate that gives no answer lets it go on.
    if (highlight && !*highlight) return;
  }
  if (allowsMultipleSelection_ && selected_.count(indexPath)) {
    deselectRowAtIndexPath(indexPath, false);
    // The delegate is fetched again before each notification, because an earlier callback may have
    // replaced it.
    if ((d = tableDelegate())) d->tableViewDidDeselectRowAtIndexPath(*this, indexPath);
    return;
  }
  if (!allowsMultipleSelection_) {
    // A copy, since deselectRowAtIndexPath() erases from selected_ and the delegate's callback may
    // change it too.
    std::vector<IndexPath> previous(selected_.begin(), selected_.end());
    for (const IndexPath& p : previous) {
      // Tapping the row that is already selected reports no deselection, but the delegate still
      // hears of the selection again below.
      if (p == indexPath) continue;
      deselectRowAtIndexPath(p, false);
      if ((d = tableDelegate())) d->tableViewDidDeselectRowAtIndexPath(*this, p);
    }
  }
  selectRowAtIndexPath(indexPath, false, TableViewScrollPosition::None);
  if ((d = tableDelegate())) d->tableViewDidSelectRowAtIndexPath(*this, indexPath);
}

// --- Scrolling ---

void TableView::scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position, bool animated) {
  ensureLoaded();
  if (indexPath.section < 0 || indexPath.section >= numberOfSections()) return;
  // A row number past the end, such as row 0 of an empty section, scrolls to the section as a
  // whole. Measuring the row here may also change the content height, so it has to happen before
  // the offset is limited below.
  Rect row = indexPath.row < rowCounts_[indexPath.section] ? rectForRowAtIndexPath(indexPath)
                                                            : rectForSection(indexPath.section);
  const EdgeInsets& inset = contentInset();
  double height = bounds().height();
  double y = contentOffset().y;
  switch (position) {
    case TableViewScrollPosition::Top:
      y = row.minY() - inset.top;
      break;
    case TableViewScrollPosition::Middle:
      // Centres the row in the part the insets leave free. With a height of 600, a top inset of 64
      // and a row centred at 1000, the offset is 1000 - 64 - 268 = 668.
      y = row.midY() - inset.top - (height - inset.top - inset.bottom) / 2;
      break;
    case TableViewScrollPosition::Bottom:
      y = row.maxY() - height + inset.bottom;
      break;
    case TableViewScrollPosition::None:
      // Moves as little as needed: a row above the free area goes to its top edge, one below goes
      // to its bottom edge, and one fully in view stays put.
      if (row.minY() < y + inset.top) {
        y = row.minY() - inset.top;
      } else if (row.maxY() > y + height - inset.bottom) {
        y = row.maxY() - height + inset.bottom;
      }
      break;
  }
  // Rows near either end cannot reach the wanted position without leaving the scroll range, so
  // they stop at its edge.
  y = std::clamp(y, minimumContentOffset().y, maximumContentOffset().y);
  setContentOffset({contentOffset().x, y}, animated);
}

// --- Section index ---

std::vector<std::string> TableView::sectionIndexTitles() {
  ensureLoaded();
  return indexTitles_;
}

// Title and section have the same number unless the data source answers otherwise. Returns the
// section jumped to, or nothing, without scrolling, if the title or the section does not exist.
std::optional<int> TableView::touchSectionIndexTitle(int index) {
  ensureLoaded();
  if (index < 0 || index >= static_cast<int>(indexTitles_.size())) return std::nullopt;
  int section = index;
  if (auto ds = dataSource())
    if (auto answer = ds->tableViewSectionForSectionIndexTitle(*this, indexTitles_[index], index)) section = *answer;
  if (section < 0 || section >= numberOfSections()) return std::nullopt;
  double y = rectForSection(section).minY() - contentInset().top;
  y = std::clamp(y, minimumContentOffset().y, maximumContentOffset().y);
  setContentOffset({contentOffset().x, y});
  return section;
}

// --- Editing ---

void TableView::setEditing(bool editing, bool animated) {
  // Closes an open delete button even when the mode stays the same.
  hideDeleteConfirmation();
  if (editing_ == editing) return;
  editing_ = editing;
  for (auto& [path, cell] : visible_) cell->setEditing(editing, animated);
}

// Needs a data source that commits edits, an existing row that it does not refuse to edit, and an
// editing style of Delete. Where the data source or delegate gives no answer about the row,
// deleting is allowed.
bool TableView::canDelete(const IndexPath& indexPath) {
  auto ds = dataSource();
  if (!ds || !ds->tableViewCommitsEditing(*this)) return false;
  if (indexPath.section < 0 || indexPath.section >= numberOfSections() || indexPath.row < 0 ||
      indexPath.row >= rowCounts_[indexPath.section])
    return false;
  if (!ds->tableViewCanEditRowAtIndexPath(*this, indexPath).value_or(true)) return false;
  auto d = tableDelegate();
  auto style = d ? d->tableViewEditingStyleForRowAtIndexPath(*this, indexPath) : std::nullopt;
  return style.value_or(TableViewCellEditingStyle::Delete) == TableViewCellEditingStyle::Delete;
}

bool TableView::swipeToDeleteRowAtIndexPath(const IndexPath& indexPath) {
  hideDeleteConfirmation();
  if (!canDelete(indexPath)) return false;
  // Lays out first and gives null for a row off screen, where there is no cell to carry the
  // button.
  auto cell = cellForRowAtIndexPath(indexPath);
  if (!cell) return false;
  auto d = tableDelegate();
  auto title = d ? d->tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(*this, indexPath) : std::nullopt;
  std::weak_ptr<TableView> weakTable = self<TableView>();
  // The cell keeps this callback, so a strong pointer to the cell inside it would form a cycle.
  std::weak_ptr<TableViewCell> weakCell = cell;
  cell->showDeleteConfirmation(title.value_or("删除"), [weakTable, weakCell] {
    auto table = weakTable.lock();
    auto c = weakCell.lock();
    if (!table || !c) return;
    // The path is looked up when the button is pressed, not when it is shown, because updates may
    // have moved the row in between.
    if (auto path = table->indexPathForCell(*c)) table->commitDelete(*path);
  });
  // Remembering the row lets the next tap or swipe close the button, and applyUpdates() moves the
  // path along with its row.
  deleteConfirmation_ = indexPath;
  return true;
}

void TableView::hideDeleteConfirmation() {
  if (!deleteConfirmation_) return;
  // The row may have scrolled away, in which case recycle() or holdOffScreen() has closed the
  // button already and just the record is left to clear.
  if (auto it = visible_.find(*deleteConfirmation_); it != visible_.end()) it->second->hideDeleteConfirmation();
  deleteConfirmation_.reset();
}

void TableView::commitDelete(const IndexPath& indexPath) {
  hideDeleteConfirmation();
  // The table removes nothing by itself. The row disappears when the data source changes its data
  // and calls deleteRowsAtIndexPaths() or reloadData().
  if (auto ds = dataSource()) ds->tableViewCommitEditingStyle(*this, TableViewCellEditingStyle::Delete, indexPath);
}

// --- Touches: taps select rows, a leftward swipe over a row offers its delete button ---

void TableView::touchesBegan(const Touches& touches, const Event& event) {
  ScrollView::touchesBegan(touches, event);
  if (touches.empty()) return;
  // Kept in content coordinates, which the row lookups for swipe and tap use directly.
  touchDown_ = touches.front()->locationInView(this);
  touchMoved_ = false;
  swipeHandled_ = false;
}

void TableView::touchesMoved(const Touches& touches, const Event& event) {
  if (touches.empty()) return;
  // The content moves with the finger, so measure in window coordinates for the swipe.
  Point w = touches.front()->locationInWindow;
  Point w0 = convertPoint(touchDown_, nullptr);
  double dx = w.x - w0.x, dy = w.y - w0.y;
  if (std::hypot(dx, dy) > kTapSlop) touchMoved_ = true;
  // Clearly sideways means more than twice as far across as up or down: 40 left and 15 down
  // passes, 40 left and 25 down does not.
  const bool leftwards = dx < 0 && std::abs(dx) > 2 * std::abs(dy);
  if (!isDragging() && !isDragTakenOver() && !swipeHandled_ && leftwards) {
    // A row that can be deleted keeps a leftward swipe for its delete button, even inside a pager;
    // over any other row it is a drag like any other.
    if (const auto path = geometry_.rowAt(touchDown_.y); path && canDelete(*path)) {
      // Not far enough yet, but the move is kept from the scroll view so that no drag starts in
      // the meantime.
      if (-dx <= kSwipeDistance) return;
      // Set so that the rest of this touch neither scrolls, opens the button again nor counts as a
      // tap.
      swipeHandled_ = true;
      swipeToDeleteRowAtIndexPath(*path);
      return;
    }
  }
  if (swipeHandled_) return;
  ScrollView::touchesMoved(touches, event);
}

void TableView::touchesEnded(const Touches& touches, const Event& event) {
  // Read before the base class handles the end of the touch, which may end the drag and clear the
  // answer.
  bool wasDragging = isDragging();
  ScrollView::touchesEnded(touches, event);
  if (wasDragging || touchMoved_ || swipeHandled_) return;
  // The row is the one under the finger when the touch began. A tap outside the rows, for example
  // on a header, just closes an open delete button.
  if (auto path = geometry_.rowAt(touchDown_.y)) {
    tapRowAtIndexPath(*path);
  } else {
    hideDeleteConfirmation();
  }
}

// Gives no for touches in the index bar and yes for the rest, so using the bar is kept apart from
// touching the rows.
bool TableView::touchStopsGlide(const View& view) const { return !indexBar_ || !view.isDescendantOf(indexBar_.get()); }

// --- Index bar ---

TableIndexBar::TableIndexBar(std::function<void(int index)> onTouch) : onTouch_(std::move(onTouch)) {
  setOpaque(false);
}

void TableIndexBar::setTitles(std::vector<std::string> titles, const Color& color) {
  titles_ = std::move(titles);
  color_ = color;
  setNeedsDisplay();
}

// Finds the title at a height in the bar. With 26 titles in a bar 520 high, each gets min(14, 20)
// = 14, the block of 364 starts at 78, and a touch at 100 gives floor(22 / 14) = 1. Touches above
// or below the block give the first or last title.
std::optional<int> TableIndexBar::titleIndexAt(Point point) const {
  // Also keeps the division by the number of titles below from dividing by zero.
  if (titles_.empty()) return std::nullopt;
  double rowHeight = std::min(14.0, bounds().height() / titles_.size());
  double top = (bounds().height() - rowHeight * titles_.size()) / 2;
  int index = static_cast<int>(std::floor((point.y - top) / rowHeight));
  return std::clamp(index, 0, static_cast<int>(titles_.size()) - 1);
}

void TableIndexBar::draw(Canvas& canvas, const Rect&) {
  if (titles_.empty()) return;
  // Must stay the same sum as in titleIndexAt(), or touches would pick a different title from the
  // one drawn under the finger.
  double rowHeight = std::min(14.0, bounds().height() / titles_.size());
  double top = (bounds().height() - rowHeight * titles_.size()) / 2;
  for (std::size_t i = 0; i < titles_.size(); ++i) {
    // The search entry shows as a magnifier-like sign.
    const std::string& title = titles_[i] == TableView::kIndexSearch ? std::string("\u2315") : titles_[i];
    AttributedString text(title, Font::boldSystemFont(11), color_);
    text.alignment = TextAlignment::Center;
    canvas.drawText(text, {0, top + i * rowHeight, bounds().width(), rowHeight}, 1, true);
  }
}

void TableIndexBar::touchesBegan(const Touches& touches, const Event&) {
  if (touches.empty()) return;
  if (auto index = titleIndexAt(touches.front()->locationInView(this)); index && onTouch_) onTouch_(*index);
}

// Sliding along the bar acts like a fresh touch at each move, so the table follows the finger from
// section to section.
void TableIndexBar::touchesMoved(const Touches& touches, const Event& event) { touchesBegan(touches, event); }

}  // namespace ui
