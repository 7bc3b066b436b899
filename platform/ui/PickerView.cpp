/*
 * Shows columns of rows and keeps a selected row for each. Setting a data source or delegate only
 * marks the columns stale; the next query or layout reloads the counts through ensureLoaded().
 * Layout then divides the width among the columns, and fillColumn() asks the delegate for the rows
 * near the selection. Selection changes go through selectRow(), which clamps the row and requests
 * a layout, while pickRow() and wheelTurnEnds() are the ones that tell the delegate.
 */
#include "ui/PickerView.h"

#include <algorithm>

#include "ui/Canvas.h"
#include "ui/Label.h"

namespace ui {

// An empty frame keeps its origin and gets a size of 320 x 216.
PickerView::PickerView(const Rect& frame) : WheelPicker(frame.isEmpty() ? Rect{frame.origin, {320, 216}} : frame) {
  setBackgroundColor(Color::white());
  setClipsToBounds(true);
}

PickerView::~PickerView() = default;

void PickerView::setDataSource(const std::shared_ptr<PickerViewDataSource>& dataSource) {
  dataSource_ = dataSource;
  loaded_ = false;
  setNeedsLayout();
}

void PickerView::setDelegate(const std::shared_ptr<PickerViewDelegate>& delegate) {
  delegate_ = delegate;
  loaded_ = false;
  setNeedsLayout();
}

void PickerView::ensureLoaded() {
  if (!loaded_) reloadAllComponents();
}

void PickerView::reloadAllComponents() {
  // Set before the data source is asked, because it receives this picker and may query it;
  // ensureLoaded() would otherwise start the reload again without end.
  loaded_ = true;
  auto ds = dataSource();
  int count = ds ? std::max(0, ds->numberOfComponentsInPickerView(*this)) : 0;
  // Surplus columns must leave the view tree before resize() drops them. Columns that remain keep
  // their selection.
  for (std::size_t c = count; c < columns_.size(); ++c) columns_[c].view->removeFromSuperview();
  columns_.resize(count);
  for (int c = 0; c < count; ++c) loadComponent(c);
  setNeedsLayout();
}

void PickerView::reloadComponent(int component) {
  ensureLoaded();
  if (component < 0 || component >= static_cast<int>(columns_.size())) return;
  loadComponent(component);
  setNeedsLayout();
}

void PickerView::loadComponent(int component) {
  Column& col = columns_[component];
  auto ds = dataSource();
  col.rows = ds ? std::max(0, ds->pickerViewNumberOfRowsInComponent(*this, component)) : 0;
  // Keeps the selection within the new count: row 8 of 10 becomes row 4 when only 5 rows are left,
  // and 0 when there are none.
  col.selected = std::clamp(col.selected, 0, std::max(0, col.rows - 1));
  if (!col.view) {
    col.view = std::make_shared<View>();
    col.view->setBackgroundColor(std::nullopt);
    col.view->setOpaque(false);
    // Touches and the wheel belong to the picker, which knows the wheel under them.
    col.view->setUserInteractionEnabled(false);
    addSubview(col.view);
  }
  // The old row views are dropped, so the next layout asks for each row afresh with nothing to
  // reuse.
  for (auto& [row, view] : col.shown) view->removeFromSuperview();
  col.shown.clear();
}

int PickerView::numberOfComponents() {
  ensureLoaded();
  return static_cast<int>(columns_.size());
}

int PickerView::numberOfRowsInComponent(int component) {
  ensureLoaded();
  return component >= 0 && component < numberOfComponents() ? columns_[component].rows : 0;
}

int PickerView::selectedRowInComponent(int component) {
  ensureLoaded();
  if (component < 0 || component >= numberOfComponents() || columns_[component].rows == 0) return -1;
  return columns_[component].selected;
}

void PickerView::selectRow(int row, int component, bool animated) {
  ensureLoaded();
  if (component < 0 || component >= numberOfComponents()) return;
  Column& col = columns_[component];
  if (col.rows == 0) return;
  col.selected = std::clamp(row, 0, col.rows - 1);
  setNeedsLayout();
}

// Unlike wheelTurnEnds(), this tells the delegate even when the row was already selected. It
// passes the clamped row, not the one asked for.
void PickerView::pickRow(int row, int component) {
  ensureLoaded();
  if (component < 0 || component >= numberOfComponents() || columns_[component].rows == 0) return;
  selectRow(row, component, true);
  if (auto d = delegate()) d->pickerViewDidSelectRow(*this, columns_[component].selected, component);
}

// Lays out first so the column frames are current. The right edge is excluded, so a point on the
// border of two columns belongs to the right one. Columns without rows are passed over, and -1
// means no wheel.
int PickerView::wheelAt(double x) {
  layoutIfNeeded();
  for (std::size_t c = 0; c < columns_.size(); ++c) {
    const Rect f = columns_[c].view->frame();
    if (columns_[c].rows > 0 && x >= f.minX() && x < f.maxX()) return static_cast<int>(c);
  }
  return -1;
}

// Returns the rows really moved: from row 8 of 10, a turn by 5 stops at row 9 and gives 1.
int PickerView::moveWheel(int component, int rows) {
  if (component < 0 || component >= numberOfComponents() || columns_[component].rows == 0) return 0;
  const int before = columns_[component].selected;
  selectRow(before + rows, component, true);
  return columns_[component].selected - before;
}

void PickerView::wheelTurnBegins(int component) { turnStartRow_ = selectedRowInComponent(component); }

// Compares with the row noted in wheelTurnBegins(), so a wheel that comes back to where it started
// tells nothing and returns false.
bool PickerView::wheelTurnEnds(int component) {
  const int row = selectedRowInComponent(component);
  if (row == turnStartRow_) return false;
  if (auto d = delegate()) d->pickerViewDidSelectRow(*this, row, component);
  return true;
}

// A pending layout is done first, so that `shown` matches the current selection.
ViewPtr PickerView::viewForRow(int row, int component) {
  layoutIfNeeded();
  if (component < 0 || component >= numberOfComponents()) return nullptr;
  for (auto& [r, view] : columns_[component].shown)
    if (r == row) return view;
  return nullptr;
}

double PickerView::rowHeight(int component) {
  auto d = delegate();
  auto h = d ? d->pickerViewRowHeightForComponent(*this, component) : std::nullopt;
  return h.value_or(kDefaultRowHeight);
}

// Builds the new list of shown rows while taking reused ones out of col.shown; what is left there
// at the end has moved out of range and is removed. A view is offered for reuse only to the row it
// already showed.
void PickerView::fillColumn(int component) {
  Column& col = columns_[component];
  auto d = delegate();
  double h = rowHeight(component);
  Rect area = col.view->bounds();
  // The top of the selected row. In a column 216 high with rows of 32 it is 92, so the row above
  // sits at 60 and the one below at 124.
  double middle = (area.height() - h) / 2;
  std::vector<std::pair<int, ViewPtr>> shown;
  for (int row = col.selected - kRowsAround; row <= col.selected + kRowsAround; ++row) {
    if (row < 0 || row >= col.rows) continue;
    ViewPtr reusing;
    auto old = std::find_if(col.shown.begin(), col.shown.end(), [row](auto& p) { return p.first == row; });
    if (old != col.shown.end()) {
      reusing = old->second;
      col.shown.erase(old);
    }
    ViewPtr view = d ? d->pickerViewViewForRow(*this, row, component, reusing) : nullptr;
    if (!view) {
      // The reused view may be one the delegate made; if it is not a Label, a new one takes its
      // place.
      auto label = std::dynamic_pointer_cast<Label>(reusing);
      if (!label) label = std::make_shared<Label>();
      label->setText(d ? d->pickerViewTitleForRow(*this, row, component).value_or("") : "");
      label->setTextAlignment(TextAlignment::Center);
      label->setFont(Font::systemFont(row == col.selected ? 21 : 18));
      label->setTextColor(row == col.selected ? Color::black() : Color::gray());
      label->setBackgroundColor(std::nullopt);
      view = label;
    }
    // When the delegate answers with another view, the old one has to go here, because it is no
    // longer in col.shown for the final clean-up.
    if (reusing && reusing != view) reusing->removeFromSuperview();
    view->setFrame({0, middle + (row - col.selected) * h, area.width(), h});
    if (view->superview() != col.view) col.view->addSubview(view);
    shown.emplace_back(row, view);
  }
  for (auto& [row, view] : col.shown) view->removeFromSuperview();
  col.shown = std::move(shown);
}

void PickerView::layoutSubviews() {
  ensureLoaded();
  Rect b = bounds();
  auto d = delegate();
  int n = static_cast<int>(columns_.size());
  std::vector<double> widths(n, 0);
  double given = 0;
  int open = 0;
  for (int c = 0; c < n; ++c) {
    auto w = d ? d->pickerViewWidthForComponent(*this, c) : std::nullopt;
    // -1 marks a column without a width of its own; the loop below replaces it with the share.
    widths[c] = w.value_or(-1);
    if (w) given += *w; else ++open;
  }
  // In 320 points, three columns of which one asks for 100 leave 110 for each of the other two. If
  // the given widths use up everything, the share is 0.
  double share = open ? std::max(0.0, b.width() - given) / open : 0;
  double total = 0;
  for (double& w : widths) {
    if (w < 0) w = share;
    total += w;
  }
  // Centres the columns when they are narrower than the picker: two of 100 in 320 start at 60.
  // Wider ones start at 0 and are clipped on the right.
  double x = std::max(0.0, (b.width() - total) / 2);
  for (int c = 0; c < n; ++c) {
    columns_[c].view->setFrame({x, 0, widths[c], b.height()});
    // The rows, whoever made them, dim with the picker.
    columns_[c].view->setAlpha(shownAlpha());
    x += widths[c];
    fillColumn(c);
  }
}

void PickerView::draw(Canvas& canvas, const Rect&) {
  if (!showsSelectionIndicator_) return;
  double h = kDefaultRowHeight;
  Rect b = bounds();
  // In a picker 216 high the two lines fall at 92 and 124.
  double top = (b.height() - h) / 2;
  Canvas::Stroke line;
  line.color = shownColor(Color::rgb255(200, 199, 204));
  line.width = 0.5;
  canvas.drawLine({0, top}, {b.width(), top}, line);
  canvas.drawLine({0, top + h}, {b.width(), top + h}, line);
}

}  // namespace ui
