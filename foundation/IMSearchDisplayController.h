#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "foundation/VexoRefreshTableView.h"
#include "sys/Json.h"
#include "ui/SearchDisplayController.h"
#include "ui/TableView.h"

// The list screens' search: the platform's search display controller as its own results data
// source and delegate. A screen sets the cell, height and selection closures, runs its search as
// the text changes, puts the matches into resultsSource() and reloads the results table.
class IMSearchDisplayController : public ui::SearchDisplayController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public VexoRefreshTableDelegate {
 public:
  using CellCompletion = std::function<ui::TableViewCellPtr(ui::TableView&, const ui::IndexPath&)>;
  using BoolCompletion = std::function<bool(ui::TableView&, const ui::IndexPath&)>;
  using HeightCompletion = std::function<double(ui::TableView&, const ui::IndexPath&)>;
  using RowCompletion = std::function<void(ui::TableView&, const ui::IndexPath&)>;
  static constexpr double kDefaultRowHeight = 50;
  static constexpr const char* kDefaultCellIdentifier = "ContactListCell";

  static std::shared_ptr<IMSearchDisplayController> initWithSearchBar(
      const std::shared_ptr<ui::SearchBar>& searchBar, const std::shared_ptr<ui::ViewController>& contentsController);

  // The results shown; screens fill it (any JSON values or their own indices).
  std::vector<sys::Json>& resultsSource() { return resultsSource_; }
  // The last height the height closure gave; 50 when it is negative.
  double heightForRowAtIndexPath() const { return heightForRowAtIndexPath_ < 0 ? kDefaultRowHeight : heightForRowAtIndexPath_; }
  void setHeightForRowAtIndexPath(double height) { heightForRowAtIndexPath_ = height; }
  ui::TableViewCellEditingStyle editingStyle() const { return editingStyle_; }
  void setEditingStyle(ui::TableViewCellEditingStyle style) { editingStyle_ = style; }

  void setCellForRowAtIndexPathCompletion(CellCompletion c) { cellForRowAtIndexPathCompletion_ = std::move(c); }
  void setCanEditRowAtIndexPath(BoolCompletion c) { canEditRowAtIndexPath_ = std::move(c); }
  void setHeightForRowAtIndexPathCompletion(HeightCompletion c) { heightForRowAtIndexPathCompletion_ = std::move(c); }
  void setDidSelectRowAtIndexPathCompletion(RowCompletion c) { didSelectRowAtIndexPathCompletion_ = std::move(c); }
  void setDidDeselectRowAtIndexPathCompletion(RowCompletion c) { didDeselectRowAtIndexPathCompletion_ = std::move(c); }
  // A load-more footer closure for the results; no screen sets it.
  void setSearchDisplayRefreshLoadMoreLoad(std::function<void()> c) { searchDisplayRefreshLoadMoreLoad_ = std::move(c); }
  // The results table's pull-up load-more footer, made on first use below the results; a release
  // past it runs the load-more closure.
  const std::shared_ptr<VexoRefreshTableFooterView>& tableFootView();
  void vexoRefreshTableDidTriggerRefresh(int code) override;

  // The results table's content: its width by results × row height, without insets.
  void resetTableViewContentSize();

  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<bool> tableViewCanEditRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<ui::TableViewCellEditingStyle> tableViewEditingStyleForRowAtIndexPath(
      ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void tableViewDidDeselectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

 protected:
  using ui::SearchDisplayController::SearchDisplayController;

 private:
  std::vector<sys::Json> resultsSource_;
  double heightForRowAtIndexPath_ = 0;
  ui::TableViewCellEditingStyle editingStyle_ = ui::TableViewCellEditingStyle::Delete;
  CellCompletion cellForRowAtIndexPathCompletion_;
  BoolCompletion canEditRowAtIndexPath_;
  HeightCompletion heightForRowAtIndexPathCompletion_;
  RowCompletion didSelectRowAtIndexPathCompletion_;
  RowCompletion didDeselectRowAtIndexPathCompletion_;
  std::function<void()> searchDisplayRefreshLoadMoreLoad_;
  std::shared_ptr<VexoRefreshTableFooterView> tableFootView_;
};
