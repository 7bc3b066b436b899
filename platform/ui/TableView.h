#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "ui/IndexPath.h"
#include "ui/RowGeometry.h"
#include "ui/ScrollView.h"
#include "ui/TableViewCell.h"

namespace ui {

class TableView;
class TableIndexBar;

enum class TableViewStyle { Plain, Grouped };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
enum class TableViewRowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic };

// Where a table's rows come from. Only the rows on screen are asked for.
class TableViewDataSource {
 public:
  virtual ~TableViewDataSource() = default;
  virtual int tableViewNumberOfRowsInSection(TableView& tableView, int section) = 0;
  virtual TableViewCellPtr tableViewCellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) = 0;
  virtual int numberOfSectionsInTableView(TableView& tableView) { return 1; }
  virtual std::optional<std::string> tableViewTitleForHeaderInSection(TableView& tableView, int section) {
    return std::nullopt;
  }
  virtual std::optional<std::string> tableViewTitleForFooterInSection(TableView& tableView, int section) {
    return std::nullopt;
  }
  // Unanswered: every row can be edited.
  virtual std::optional<bool> tableViewCanEditRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
    return std::nullopt;
  }
  // Answer true when this source implements tableViewCommitEditingStyle: only then does the table
  // offer swipe-to-delete and the delete buttons of editing mode.
  virtual bool tableViewCommitsEditing(TableView& tableView) { return false; }
  virtual void tableViewCommitEditingStyle(TableView& tableView, TableViewCellEditingStyle style,
                                           const IndexPath& indexPath) {}
  // Titles of the index bar down the right edge; none: no index bar.
  virtual std::vector<std::string> sectionIndexTitlesForTableView(TableView& tableView) { return {}; }
  // The section a touched index title leads to; unanswered: the title's position.
  virtual std::optional<int> tableViewSectionForSectionIndexTitle(TableView& tableView, const std::string& title,
                                                                  int index) {
    return std::nullopt;
  }
};

// What a table tells and asks the object that manages it, besides the scroll view's calls.
class TableViewDelegate : public ScrollViewDelegate {
 public:
  // Unanswered: the table's rowHeight().
  virtual std::optional<double> tableViewHeightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
    return std::nullopt;
  }
  virtual std::optional<double> tableViewHeightForHeaderInSection(TableView& tableView, int section) {
    return std::nullopt;
  }
  virtual std::optional<double> tableViewHeightForFooterInSection(TableView& tableView, int section) {
    return std::nullopt;
  }
  virtual ViewPtr tableViewViewForHeaderInSection(TableView& tableView, int section) { return nullptr; }
  virtual ViewPtr tableViewViewForFooterInSection(TableView& tableView, int section) { return nullptr; }
  virtual void tableViewWillDisplayCell(TableView& tableView, const TableViewCellPtr& cell, const IndexPath& indexPath) {}
  virtual void tableViewDidEndDisplayingCell(TableView& tableView, const TableViewCellPtr& cell,
                                             const IndexPath& indexPath) {}
  virtual std::optional<bool> tableViewShouldHighlightRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
    return std::nullopt;
  }
  virtual void tableViewDidSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {}
  virtual void tableViewDidDeselectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {}
  virtual void tableViewAccessoryButtonTappedForRowWithIndexPath(TableView& tableView, const IndexPath& indexPath) {}
  // Unanswered: delete.
  virtual std::optional<TableViewCellEditingStyle> tableViewEditingStyleForRowAtIndexPath(TableView& tableView,
                                                                                         const IndexPath& indexPath) {
    return std::nullopt;
  }
  // Unanswered: "删除".
  virtual std::optional<std::string> tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(
      TableView& tableView, const IndexPath& indexPath) {
    return std::nullopt;
  }
};

// A scrolling list of rows in sections. The table asks its data source only for the rows on screen,
// lays out only those, and reuses cells by identifier: a table of 100,000 rows costs what one of
// twenty does. Row positions come from the heights the delegate gives (each row's height is asked
// when the table reloads) or from rowHeight() for all rows. With an estimated row height, a row's
// height is asked only when the row comes on screen or its rect is asked for; rows not yet asked
// count as the estimate, so a table reached by scrolling from the top places its rows exactly.
//
// A row whose text field (or text view) is being edited keeps its cell while a scroll carries it
// off the screen: the cell stays in the table, out of sight at its row's place, so the typed text
// and the keyboard stay, and it comes back as that row's cell when the row shows again, without
// the data source being asked for it. cellForRowAtIndexPath and indexPathForCell still answer for
// it meanwhile; visibleCells and indexPathsForVisibleRows leave it out. Once the editing ends
// while the row is away, the cell goes back to be reused. A reload lets it go as it does the cells
// on screen (the field stops editing, the keyboard goes, the data source makes the row afresh);
// inserts and deletes carry it with its row, and a deleted or reloaded row lets it go.
class TableView : public ScrollView {
 public:
  // The index title that stands for the search entry (drawn as a magnifier); the data source
  // answers where it leads.
  static constexpr const char* kIndexSearch = "{search}";
  using CellFactory = std::function<TableViewCellPtr(const std::string& reuseIdentifier)>;

  explicit TableView(const Rect& frame = {}, TableViewStyle style = TableViewStyle::Plain);
  ~TableView() override;

  TableViewStyle style() const { return style_; }
  std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(const std::shared_ptr<TableViewDataSource>& dataSource);
  std::shared_ptr<TableViewDelegate> tableDelegate() const { return tableDelegate_.lock(); }
  // The delegate also receives the scroll view's calls.
  void setDelegate(const std::shared_ptr<TableViewDelegate>& delegate);

  // --- Measures ---
  double rowHeight() const { return rowHeight_; }
  void setRowHeight(double height);
  // Above zero: the delegate's row heights are asked lazily (see above). Zero: asked at reload.
  double estimatedRowHeight() const { return estimatedRowHeight_; }
  void setEstimatedRowHeight(double height);
  double sectionHeaderHeight() const { return sectionHeaderHeight_; }
  void setSectionHeaderHeight(double height);
  double sectionFooterHeight() const { return sectionFooterHeight_; }
  void setSectionFooterHeight(double height);

  const ViewPtr& tableHeaderView() const { return tableHeaderView_; }
  void setTableHeaderView(const ViewPtr& view);
  const ViewPtr& tableFooterView() const { return tableFooterView_; }
  void setTableFooterView(const ViewPtr& view);

  TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
  void setSeparatorStyle(TableViewCellSeparatorStyle style);
  const Color& separatorColor() const { return separatorColor_; }
  void setSeparatorColor(const Color& color);
  const EdgeInsets& separatorInset() const { return separatorInset_; }
  void setSeparatorInset(const EdgeInsets& insets);

  const Color& sectionIndexColor() const { return sectionIndexColor_; }
  void setSectionIndexColor(const Color& color);
  const Color& sectionIndexBackgroundColor() const { return sectionIndexBackgroundColor_; }
  void setSectionIndexBackgroundColor(const Color& color);

  // --- Data ---
  void reloadData();
  void reloadRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
  void reloadSections(const std::set<int>& sections, TableViewRowAnimation animation);
  void insertRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
  void deleteRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
  void insertSections(const std::set<int>& sections, TableViewRowAnimation animation);
  void deleteSections(const std::set<int>& sections, TableViewRowAnimation animation);
  // Changes between these two calls are applied together: deletions by the old positions,
  // insertions by the new ones. A data source whose counts do not match the changes gets a
  // full reload instead.
  void beginUpdates();
  void endUpdates();

  int numberOfSections();
  int numberOfRowsInSection(int section);

  // --- Cells ---
  // A cell put aside under `identifier`, made ready by prepareForReuse(); null when none waits.
  TableViewCellPtr dequeueReusableCellWithIdentifier(const std::string& identifier);
  // As above, but makes a cell with the registered factory when none waits.
  TableViewCellPtr dequeueReusableCellWithIdentifier(const std::string& identifier, const IndexPath& indexPath);
  void registerCellFactory(const std::string& identifier, CellFactory factory);

  // The cell on screen for a row (or kept off it while it is edited); null when the row is not on
  // screen.
  TableViewCellPtr cellForRowAtIndexPath(const IndexPath& indexPath);
  std::vector<TableViewCellPtr> visibleCells();
  std::vector<IndexPath> indexPathsForVisibleRows();
  std::optional<IndexPath> indexPathForCell(const TableViewCell& cell);
  std::optional<IndexPath> indexPathForRowAtPoint(Point point);  // content coordinates
  Rect rectForRowAtIndexPath(const IndexPath& indexPath);
  Rect rectForSection(int section);
  Rect rectForHeaderInSection(int section);
  Rect rectForFooterInSection(int section);
  // The header view on screen for a section (given by the delegate or made for a title).
  ViewPtr headerViewForSection(int section);

  // --- Selection ---
  bool allowsSelection() const { return allowsSelection_; }
  void setAllowsSelection(bool on) { allowsSelection_ = on; }
  bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
  void setAllowsMultipleSelection(bool on) { allowsMultipleSelection_ = on; }
  bool allowsSelectionDuringEditing() const { return allowsSelectionDuringEditing_; }
  void setAllowsSelectionDuringEditing(bool on) { allowsSelectionDuringEditing_ = on; }
  std::optional<IndexPath> indexPathForSelectedRow() const;
  std::vector<IndexPath> indexPathsForSelectedRows() const;
  // Selecting from code tells the delegate nothing, as on the platform.
  void selectRowAtIndexPath(const IndexPath& indexPath, bool animated, TableViewScrollPosition position);
  void deselectRowAtIndexPath(const IndexPath& indexPath, bool animated);
  // A person's tap on a row: highlight, select and tell the delegate (or only close a shown
  // delete button).
  void tapRowAtIndexPath(const IndexPath& indexPath);

  // --- Scrolling ---
  void scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position, bool animated);

  // --- Section index ---
  std::vector<std::string> sectionIndexTitles();
  // A touch on index title `index`: scrolls the section it leads to to the top; returns the section.
  std::optional<int> touchSectionIndexTitle(int index);
  std::shared_ptr<TableIndexBar> indexBar() const { return indexBar_; }

  // --- Editing ---
  bool isEditing() const { return editing_; }
  void setEditing(bool editing, bool animated);
  void setEditing(bool editing) { setEditing(editing, false); }
  // A leftward swipe over a row: shows its delete button when the row may be deleted; true when shown.
  bool swipeToDeleteRowAtIndexPath(const IndexPath& indexPath);
  std::optional<IndexPath> indexPathForDeleteConfirmation() const { return deleteConfirmation_; }
  // Hides a shown delete button without deleting.
  void hideDeleteConfirmation();

  void layoutSubviews() override;
  void touchesBegan(const Touches& touches, const Event& event) override;
  void touchesMoved(const Touches& touches, const Event& event) override;
  void touchesEnded(const Touches& touches, const Event& event) override;
  // The section index stays put over the rows: a touch on it jumps, even while the rows glide.
  bool touchStopsGlide(const View& view) const override;
  const char* className() const override { return "TableView"; }

  // How many times the data source was asked for a cell since the table was made (for checks).
  long cellRequests() const { return cellRequests_; }

 protected:
  void contentOffsetDidChange() override;
  void boundsSizeChanged(Size oldSize) override;

 private:
  struct Updates;
  void ensureLoaded();
  void rebuildGeometry();
  void updateContentHeight();
  // Asks a row's height when it still counts as the estimate; true when the row's height changed.
  bool measureRow(const IndexPath& indexPath);
  // Asks the heights of the rows on screen until every row on screen has its own.
  void measureVisibleRows();
  void layoutRows();
  void layoutHeadersAndFooters();
  void layoutTableHeaderAndFooter();
  void layoutIndexBar();
  void recycle(const TableViewCellPtr& cell, const IndexPath& indexPath);
  // Puts a cell aside for reuse under its identifier (it has left the table already or leaves it now).
  void enqueue(const TableViewCellPtr& cell);
  // A row leaving the screen: keeps its cell off the screen while a field in it is being edited.
  bool holdOffScreen(const TableViewCellPtr& cell, const IndexPath& indexPath);
  // The kept cell goes back to be reused (its field, if still edited, stops as it leaves)…
  void letHeldGo();
  // … or only once its field is no longer being edited.
  void releaseHeldUnlessEditing();
  void configureCell(const TableViewCellPtr& cell, const IndexPath& indexPath);
  double headerHeightFor(int section, bool hasTitle);
  double footerHeightFor(int section, bool hasTitle);
  ViewPtr makeSectionView(int section, bool header);
  void applyUpdates(Updates& updates);
  bool canDelete(const IndexPath& indexPath);
  void commitDelete(const IndexPath& indexPath);

  TableViewStyle style_;
  std::weak_ptr<TableViewDataSource> dataSource_;
  std::weak_ptr<TableViewDelegate> tableDelegate_;
  double rowHeight_ = 44;
  double estimatedRowHeight_ = 0;
  double sectionHeaderHeight_;
  double sectionFooterHeight_;
  ViewPtr tableHeaderView_;
  ViewPtr tableFooterView_;
  TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::SingleLine;
  Color separatorColor_ = Color::rgb255(200, 199, 204);
  EdgeInsets separatorInset_{0, 15, 0, 0};
  Color sectionIndexColor_ = Color::systemBlue();
  Color sectionIndexBackgroundColor_ = Color::clear();

  bool loaded_ = false;
  std::vector<int> rowCounts_;
  RowGeometry geometry_;
  // Per section, which rows had their height asked; empty for a section whose rows are all known.
  std::vector<std::vector<bool>> measured_;
  std::map<IndexPath, TableViewCellPtr> visible_;
  // The cell of a row off the screen whose field is being edited, and what tells the table that
  // the editing ended.
  struct Held {
    IndexPath path;
    TableViewCellPtr cell;
    std::vector<std::shared_ptr<const void>> watch;
  };
  std::optional<Held> held_;
  std::map<int, ViewPtr> headers_;
  std::map<int, ViewPtr> footers_;
  std::unordered_map<std::string, std::vector<TableViewCellPtr>> reusePool_;
  std::unordered_map<std::string, CellFactory> factories_;
  std::set<IndexPath> selected_;
  std::vector<std::string> indexTitles_;
  std::shared_ptr<TableIndexBar> indexBar_;
  bool allowsSelection_ = true;
  bool allowsMultipleSelection_ = false;
  bool allowsSelectionDuringEditing_ = false;
  bool editing_ = false;
  std::optional<IndexPath> deleteConfirmation_;
  int updateDepth_ = 0;
  std::unique_ptr<Updates> pending_;
  bool inLayout_ = false;
  long cellRequests_ = 0;
  // Touch tracking for taps and swipes on rows
  Point touchDown_;
  bool touchMoved_ = false;
  bool swipeHandled_ = false;
};

using TableViewPtr = std::shared_ptr<TableView>;

// The index titles down a table's right edge; a touch on a title jumps to its section.
class TableIndexBar : public View {
 public:
  explicit TableIndexBar(std::function<void(int index)> onTouch);
  void setTitles(std::vector<std::string> titles, const Color& color);
  const std::vector<std::string>& titles() const { return titles_; }
  // The title under a point of the bar (own coordinates).
  std::optional<int> titleIndexAt(Point point) const;
  void draw(Canvas& canvas, const Rect& rect) override;
  void touchesBegan(const Touches& touches, const Event& event) override;
  void touchesMoved(const Touches& touches, const Event& event) override;
  void touchesEnded(const Touches& touches, const Event& event) override {}
  const char* className() const override { return "TableIndexBar"; }

 private:
  std::function<void(int)> onTouch_;
  std::vector<std::string> titles_;
  Color color_;
};

}  // namespace ui
