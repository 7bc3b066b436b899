#pragma once
#include <functional>
#include <optional>
#include <vector>

#include "ui/IndexPath.h"

namespace ui {

// The vertical positions of a table's section headers, rows and footers, exact to the heights the
// table was given. Rows of equal height in a row are kept as one run, so a section of 100,000
// rows of one height costs one entry, and every look-up is a binary search.
class RowGeometry {
 public:
  struct Span {
    double y = 0;
    double height = 0;
    double maxY() const { return y + height; }
  };

  // Starts over with the first section at `top` (below the table's header view).
  void reset(double top);
  // Adds the next section. `rowHeight`, when given, is asked once for every row; otherwise each
  // row is `uniformHeight` high.
  void appendSection(double headerHeight, int rows, double uniformHeight,
                     const std::function<double(int row)>& rowHeight, double footerHeight);
  // Gives one row a new height; the rows, footers and sections after it move by the difference.
  void setRowHeight(const IndexPath& path, double height);

  int sectionCount() const { return static_cast<int>(sections_.size()); }
  int rowCount(int section) const;
  // Where the sections end (before the table's footer view).
  double bottom() const;

  Span row(const IndexPath& path) const;
  Span header(int section) const;
  Span footer(int section) const;
  Span section(int section) const;  // header, rows and footer together

  // Rows whose spans meet [y0, y1), top to bottom.
  void forEachRow(double y0, double y1, const std::function<void(const IndexPath&, const Span&)>& fn) const;
  // Sections whose spans meet [y0, y1).
  void forEachSection(double y0, double y1, const std::function<void(int)>& fn) const;
  std::optional<IndexPath> rowAt(double y) const;

 private:
  struct Run {
    int first = 0;
    int count = 0;
    double height = 0;
    double y = 0;  // relative to the section's first row
  };
  struct Section {
    double top = 0;
    double headerHeight = 0;
    int rows = 0;
    std::vector<Run> runs;
    double rowsHeight = 0;
    double footerHeight = 0;
    double rowsTop() const { return top + headerHeight; }
    double bottom() const { return rowsTop() + rowsHeight + footerHeight; }
  };
  int sectionAt(double y) const;  // last section starting at or above y (0 when none)
  int rowInSection(const Section& s, double y) const;  // clamped to the section's rows
  Span rowSpan(const Section& s, int row) const;

  double top_ = 0;
  std::vector<Section> sections_;
};

}  // namespace ui
