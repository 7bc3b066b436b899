/*
 * Answers a search results table's questions about rows, cells, heights and selection from a list
 * of results and from closures that the screen sets. initWithSearchBar makes the controller its
 * own data source and delegate, and from then on the table drives it. The row count comes from
 * resultsSource_, while cells, heights and selections go through the matching closure, with a
 * default or no action where none is set. The last height the closure gave is kept, because it
 * also sizes the table's content.
 */
#include "foundation/IMSearchDisplayController.h"

#include <algorithm>

#include "foundation/BaseTableViewCell.h"

std::shared_ptr<IMSearchDisplayController> IMSearchDisplayController::initWithSearchBar(
    const std::shared_ptr<ui::SearchBar>& searchBar, const std::shared_ptr<ui::ViewController>& contentsController) {
  // A shared pointer has to own the controller before the steps below, since that same pointer is
  // handed over as data source and delegate.
  std::shared_ptr<IMSearchDisplayController> controller(new IMSearchDisplayController(searchBar, contentsController));
  controller->attach();
  controller->setSearchResultsDataSource(controller);
  controller->setSearchResultsDelegate(controller);
  controller->setSearchResultsTitle("搜索结果");
  return controller;
}

const std::shared_ptr<VexoRefreshTableFooterView>& IMSearchDisplayController::tableFootView() {
  if (tableFootView_) return tableFootView_;
  const auto& table = searchResultsTableView();
  const double width = table ? table->frame().size.width : 0;
  const double height = table ? table->frame().size.height : 0;
  // The footer goes under the content or under the visible area, whichever is lower, so a short
  // list doesn't pull it into view: in a table 500 high, content of 300 puts it at 500 and content
  // of 800 at 800.
  const double top = table ? std::max(table->contentSize().height, height) : 0;
  tableFootView_ = VexoRefreshTableFooterView::initWithFrame({0, top, width, height});
  tableFootView_->setDelegate(std::static_pointer_cast<IMSearchDisplayController>(shared_from_this()));
  if (table) table->addSubview(tableFootView_);
  return tableFootView_;
}

void IMSearchDisplayController::vexoRefreshTableDidTriggerRefresh(int code) {
  // Codes other than 1 are ignored, and so is a pull while no load-more closure is set.
  if (code == 1 && searchDisplayRefreshLoadMoreLoad_) searchDisplayRefreshLoadMoreLoad_();
}

void IMSearchDisplayController::resetTableViewContentSize() {
  const auto& table = searchResultsTableView();
  if (!table) return;
  // One height, the latest the closure gave, counts for the whole list: 12 results after an answer
  // of 60 make the content 720 high.
  table->setContentSize({table->frame().size.width,
                         static_cast<double>(resultsSource_.size()) * heightForRowAtIndexPath()});
  table->setContentInset({});
}

int IMSearchDisplayController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
  return static_cast<int>(resultsSource_.size());
}

ui::TableViewCellPtr IMSearchDisplayController::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                               const ui::IndexPath& indexPath) {
  resetTableViewContentSize();
  if (cellForRowAtIndexPathCompletion_) return cellForRowAtIndexPathCompletion_(tableView, indexPath);
  if (auto reused = tableView.dequeueReusableCellWithIdentifier(kDefaultCellIdentifier)) return reused;
  return BaseTableViewCell::create(ui::TableViewCellStyle::Default, kDefaultCellIdentifier);
}

std::optional<bool> IMSearchDisplayController::tableViewCanEditRowAtIndexPath(ui::TableView& tableView,
                                                                              const ui::IndexPath& indexPath) {
  return canEditRowAtIndexPath_ ? canEditRowAtIndexPath_(tableView, indexPath) : false;
}

std::optional<double> IMSearchDisplayController::tableViewHeightForRowAtIndexPath(ui::TableView& tableView,
                                                                                  const ui::IndexPath& indexPath) {
  if (!heightForRowAtIndexPathCompletion_) return kDefaultRowHeight;
  // The answer is stored first and read back through the getter, which turns a negative one into
  // 50: -1 gives 50, while 72 stays 72.
  heightForRowAtIndexPath_ = heightForRowAtIndexPathCompletion_(tableView, indexPath);
  return heightForRowAtIndexPath();
}

std::optional<ui::TableViewCellEditingStyle> IMSearchDisplayController::tableViewEditingStyleForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath&) {
  return editingStyle_;
}

void IMSearchDisplayController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                                 const ui::IndexPath& indexPath) {
  if (didSelectRowAtIndexPathCompletion_) didSelectRowAtIndexPathCompletion_(tableView, indexPath);
}

void IMSearchDisplayController::tableViewDidDeselectRowAtIndexPath(ui::TableView& tableView,
                                                                   const ui::IndexPath& indexPath) {
  if (didDeselectRowAtIndexPathCompletion_) didDeselectRowAtIndexPathCompletion_(tableView, indexPath);
}
