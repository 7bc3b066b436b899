/*
 * Stores a table's sections one below the other, and the rows of each as runs of equal height, to
 * turn indexes into positions and back. reset() comes first, then appendSection() in order from
 * the top, as each section starts at the bottom of the one before. Look-ups rely on section tops
 * and run positions never decreasing, which is why negative heights are raised to zero and
 * setRowHeight() shifts what follows.
 */
#include "ui/RowGeometry.h"

#include <algorithm>

namespace ui {

void RowGeometry::reset(double top) {
  top_ = top;
  sections_.clear();
}

void RowGeometry::appendSection(double headerHeight, int rows, double uniformHeight,
                                const std::function<double(int row)>& rowHeight, double footerHeight) {
  Section s;
  s.top = sections_.empty() ? top_ : sections_.back().bottom();
  s.headerHeight = std::max(0.0, headerHeight);
  s.rows = std::max(0, rows);
  s.footerHeight = std::max(0.0, footerHeight);
  double y = 0;
  for (int r = 0; r < s.rows; ++r) {
    double h = std::max(0.0, rowHeight ? rowHeight(r) : uniformHeight);
    // Heights 44, 44 and 60 give two runs: rows 0 and 1 at y 0, row 2 at y 88, with a rowsHeight
    // of 148.
    if (!s.runs.empty() && s.runs.back().height == h) {
      ++s.runs.back().count;
    } else {
      s.runs.push_back({r, 1, h, y});
    }
    y += h;
    if (!rowHeight) {  // one run covers the whole section
      s.runs.back().count = s.rows;
      y = h * s.rows;
      break;
    }
  }
  s.rowsHeight = y;
  sections_.push_back(std::move(s));
}

void RowGeometry::setRowHeight(const IndexPath& path, double height) {
  if (path.section < 0 || path.section >= sectionCount()) return;
  Section& s = sections_[path.section];
  if (path.row < 0 || path.row >= s.rows) return;
  height = std::max(0.0, height);
  // Finds the first run starting after the row; the run before it holds the row.
  auto it = std::upper_bound(s.runs.begin(), s.runs.end(), path.row,
                             [](int r, const Run& run) { return r < run.first; });
  if (it == s.runs.begin()) return;
  const std::size_t at = static_cast<std::size_t>(std::prev(it) - s.runs.begin());
  // A copy, since the entry is erased below while its values are still needed.
  const Run run = s.runs[at];
  const double delta = height - run.height;
  if (delta == 0) return;
  // The run splits into the rows before, the row itself and the rows after.
  std::vector<Run> parts;
  const int before = path.row - run.first;
  const int after = run.count - before - 1;
  // In a run of five rows of 44 from y 0, setting row 2 to 60 leaves rows 0 and 1 at 0, row 2 at
  // 88 and rows 3 and 4 at 148. Equal neighbours are not merged again, so repeated changes can add
  // runs.
  if (before > 0) parts.push_back({run.first, before, run.height, run.y});
  parts.push_back({path.row, 1, height, run.y + before * run.height});
  if (after > 0) parts.push_back({path.row + 1, after, run.height, run.y + before * run.height + height});
  s.runs.erase(s.runs.begin() + static_cast<std::ptrdiff_t>(at));
  s.runs.insert(s.runs.begin() + static_cast<std::ptrdiff_t>(at), parts.begin(), parts.end());
  // Runs are placed relative to their own section, so later runs here need the shift, while later
  // sections only need a new top.
  for (std::size_t i = at + parts.size(); i < s.runs.size(); ++i) s.runs[i].y += delta;
  s.rowsHeight += delta;
  for (std::size_t i = static_cast<std::size_t>(path.section) + 1; i < sections_.size(); ++i) sections_[i].top += delta;
}

int RowGeometry::rowCount(int section) const {
  return section >= 0 && section < sectionCount() ? sections_[section].rows : 0;
}

double RowGeometry::bottom() const { return sections_.empty() ? top_ : sections_.back().bottom(); }

RowGeometry::Span RowGeometry::rowSpan(const Section& s, int row) const {
  auto it = std::upper_bound(s.runs.begin(), s.runs.end(), row, [](int r, const Run& run) { return r < run.first; });
  if (it == s.runs.begin()) return {s.rowsTop(), 0};
  const Run& run = *std::prev(it);
  return {s.rowsTop() + run.y + (row - run.first) * run.height, run.height};
}

RowGeometry::Span RowGeometry::row(const IndexPath& path) const {
  if (path.section < 0 || path.section >= sectionCount()) return {};
  const Section& s = sections_[path.section];
  // A bad row gives an empty span at the top of the section's rows; a bad section gives one at 0.
  if (path.row < 0 || path.row >= s.rows) return {s.rowsTop(), 0};
  return rowSpan(s, path.row);
}

RowGeometry::Span RowGeometry::header(int section) const {
  if (section < 0 || section >= sectionCount()) return {};
  return {sections_[section].top, sections_[section].headerHeight};
}

RowGeometry::Span RowGeometry::footer(int section) const {
  if (section < 0 || section >= sectionCount()) return {};
  const Section& s = sections_[section];
  return {s.rowsTop() + s.rowsHeight, s.footerHeight};
}

RowGeometry::Span RowGeometry::section(int section) const {
  if (section < 0 || section >= sectionCount()) return {};
  const Section& s = sections_[section];
  return {s.top, s.bottom() - s.top};
}

int RowGeometry::sectionAt(double y) const {
  // Where empty sections share one top, the last of them is found.
  auto it = std::upper_bound(sections_.begin(), sections_.end(), y,
                             [](double v, const Section& s) { return v < s.top; });
  return it == sections_.begin() ? 0 : static_cast<int>(std::prev(it) - sections_.begin());
}

int RowGeometry::rowInSection(const Section& s, double y) const {
  double rel = y - s.rowsTop();
  auto it = std::upper_bound(s.runs.begin(), s.runs.end(), rel, [](double v, const Run& run) { return v < run.y; });
  if (it == s.runs.begin()) return 0;
  const Run& run = *std::prev(it);
  // With runs of 44 from 0 and 60 from 88, a `rel` of 100 falls 12 into the second run, so the
  // offset is 0 and the row is 2. A run of zero height gives its first row, which also avoids a
  // division by zero.
  int offset = run.height > 0 ? static_cast<int>((rel - run.y) / run.height) : 0;
  return std::clamp(run.first + std::min(offset, run.count - 1), 0, std::max(0, s.rows - 1));
}

void RowGeometry::forEachRow(double y0, double y1,
                             const std::function<void(const IndexPath&, const Span&)>& fn) const {
  if (sections_.empty() || y1 <= y0) return;
  for (int si = sectionAt(y0); si < sectionCount(); ++si) {
    const Section& s = sections_[si];
    if (s.top >= y1) break;
    if (s.rows == 0) continue;
    // A y0 above or below the rows is clamped to the first or last one, so the test below still
    // has to drop rows outside the band. `fn` must not change this geometry, as `s` refers into
    // it.
    for (int r = rowInSection(s, y0); r < s.rows; ++r) {
      Span span = rowSpan(s, r);
      if (span.y >= y1) break;
      // A row of zero height has no extent to overlap the band, so it is reported when its
      // position lies inside.
      if (span.maxY() > y0 || (span.height == 0 && span.y >= y0)) fn({si, r}, span);
    }
  }
}

void RowGeometry::forEachSection(double y0, double y1, const std::function<void(int)>& fn) const {
  if (sections_.empty() || y1 <= y0) return;
  for (int si = sectionAt(y0); si < sectionCount(); ++si) {
    const Section& s = sections_[si];
    if (s.top >= y1) break;
    if (s.bottom() > y0) fn(si);
  }
}

std::optional<IndexPath> RowGeometry::rowAt(double y) const {
  if (sections_.empty() || y < sections_.front().top || y >= bottom()) return std::nullopt;
  const Section& s = sections_[sectionAt(y)];
  int si = static_cast<int>(&s - sections_.data());
  // Headers and footers belong to no row.
  if (s.rows == 0 || y < s.rowsTop() || y >= s.rowsTop() + s.rowsHeight) return std::nullopt;
  int r = rowInSection(s, y);
  Span span = rowSpan(s, r);
  // Spans are half open: with rows of 44 from 0, a y of 44 is row 1, not row 0.
  if (y < span.y || y >= span.maxY()) return std::nullopt;
  return IndexPath{si, r};
}

}  // namespace ui
