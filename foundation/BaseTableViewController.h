#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "foundation/BaseViewController.h"
#include "foundation/VexoRefreshTableView.h"
#include "ui/TableView.h"

// The base of every list screen: one plain table under the navigation bar, an optional pull-down
// header asking for a fresh first page and a pull-up footer asking for the next one.
//
// What a list screen does with the base:
//  1. viewDidLoad(): after BaseTableViewController::viewDidLoad(), call tableviewShow() (or assign
//     a table of its own with setTableview()), then createHeaderView() when the list refreshes by
//     pulling down; adjust the table's frame if the screen has other bars; start the first load.
//     A list that loads once sets allLoad(true) before its first testFinishedLoadData().
//  2. Override the row count, cell and height operations (the base answers no rows).
//  3. Override refreshLoad() (from the first page) and, for a paged list, refreshLoadMoreLoad()
//     (the page after the last one shown). Both are entered with reloading() already true.
//  4. When any load ends (reply, cached reply, failure or nothing to do): update the rows, reload
//     the table, setAllLoad() (true when no further page exists; false after a failure, so the
//     footer stays for another pull), then call testFinishedLoadData() exactly once. Until then
//     the list takes no new trigger.
//  5. React to scrolling in scrollViewDidScrollSubView() and scrollViewDidEndDeceleratingSubView(),
//     not by replacing the scroll operations, so the refresh views keep being fed.
class BaseTableViewController : public BaseViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate,
                                public VexoRefreshTableDelegate {
 public:
  // The reuse identifier of the base's own cells.
  static constexpr const char* kCellIdentifier = "ImageIdentifer";

  void viewDidLoad() override;
  // Makes the plain table (screen width, screen height − 64), fills it and adds it.
  virtual void tableviewShow();

  // --- Table (the base answers no rows) ---
  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override { return 0; }
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override {
    return 0.0;
  }
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  // --- Scrolling: feeds the header, then the footer, then the hooks ---
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;
  void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;
  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
  virtual void scrollViewDidScrollSubView(ui::ScrollView& scrollView) {}
  virtual void scrollViewDidEndDeceleratingSubView(ui::ScrollView& scrollView) {}

  // --- Loading ---
  // Starts a pull-down refresh from code, as a release at 65 points would.
  virtual void refreshView();
  // Reloads, removes the footer, then testFinishedLoadData().
  virtual void getNextPageView();
  // Ends a load: settles header and footer; the footer goes when allLoad() is true.
  virtual void testFinishedLoadData();
  // Builds a new header just above the first row (replacing any old one).
  virtual void createHeaderView();
  virtual void finishReloadingData();
  virtual void setFooterView();
  virtual void removeFooterView();
  // 0 runs refreshLoad(), 1 refreshLoadMoreLoad(); reloading() becomes true in any case.
  virtual void beginToReloadData(int code);
  // Hooks: load the first page / the next page.
  virtual void refreshLoad() {}
  virtual void refreshLoadMoreLoad() {}

  // --- The refresh views' delegate ---
  void vexoRefreshTableDidTriggerRefresh(int code) override { beginToReloadData(code); }
  std::optional<bool> vexoRefreshTableDataSourceIsLoading(ui::View& view) override { return reloading_; }
  std::optional<double> vexoRefreshTableDataSourceLastUpdated(ui::View& view) override;

  // The base screen's, then the footer, the header and the table leave the view tree.
  void removeViewAddData() override;

  // --- Properties ---
  const std::shared_ptr<ui::TableView>& tableview() const { return tableview_; }
  // From now on, while the keyboard is up, the table's rows end above it: its bottom inset holds
  // what the keyboard covers of the table, given back as the keyboard goes. For a screen whose
  // fields lie in its table and that moves nothing itself for the keyboard.
  void keepRowsAboveKeyboard();
  void setTableview(std::shared_ptr<ui::TableView> table) { tableview_ = std::move(table); }
  const std::shared_ptr<VexoRefreshTableHeaderView>& tableHeadView() const { return tableHeadView_; }
  const std::shared_ptr<VexoRefreshTableFooterView>& tableFootView() const { return tableFootView_; }
  bool reloading() const { return reloading_; }
  void setReloading(bool on) { reloading_ = on; }
  bool allLoad() const { return allLoad_; }
  void setAllLoad(bool on) { allLoad_ = on; }
  // What the parent has done to the list so far, to compare with later (listTakenSince).
  std::uint64_t listActs() const { return tableview_ ? tableview_->timesTaken() : 0; }
  // Whether the parent has taken the list since `acts` (listActs() then): a finger on it, a drag or
  // its glide, or the wheel moved it. A scroll the screen planned for later (to the newest row)
  // then leaves the list where they put it. A move of the screen's own (pictures arriving that
  // change rows' heights) is no act of theirs.
  bool listTakenSince(std::uint64_t acts) const {
    return tableview_ && (tableview_->isTracking() || tableview_->isDragging() || tableview_->isDecelerating() ||
                          tableview_->timesTaken() != acts);
  }
  // Whether a finger holds the list: it rests on it (on a row or anything in it, a row's button
  // too, also once a long press took its touch) or drags it.
  bool listHeldByFinger() const {
    return tableview_ && (tableview_->isTracking() || tableview_->isDragging() || tableview_->isHeldByFinger() ||
                          tableview_->hasFingerOnContent());
  }
  // Runs `turn`, a move of the list the screen makes itself (to its newest rows), now, or while a
  // finger holds the list once it has lifted, so what lies under the finger stays there. A later
  // turn asked for while one waits takes its place.
  void turnListOnceFree(std::function<void()> turn);

 private:
  void waitForTheLift();

  std::function<void()> turnAfterLift_;
  std::shared_ptr<ui::TableView> tableview_;
  std::shared_ptr<VexoRefreshTableHeaderView> tableHeadView_;
  std::shared_ptr<VexoRefreshTableFooterView> tableFootView_;
  bool reloading_ = false;
  bool allLoad_ = false;
  void setKeyboardCovers(double covered);
  std::shared_ptr<const void> keyboardShows_, keyboardHides_;
  double keyboardCovers_ = 0;
};
