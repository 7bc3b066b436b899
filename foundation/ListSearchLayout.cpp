/*
 * Moves a list screen between its normal and its search layout and feeds search matches to the
 * results table. The steps keep no state of their own: they work on the screen, the search bar and
 * the grey strip that the caller passes in. start and cancel are a pair, the second undoing the
 * frames, strip and navigation bar of the first, and both leave the table to setTableFrame. The
 * remaining steps follow the search bar's editing and buttons, mostly to keep the status-bar text
 * readable.
 */
#include "foundation/ListSearchLayout.h"

#include <utility>

#include "foundation/BaseTableViewController.h"
#include "foundation/IMSearchBar.h"
#include "foundation/IMSearchDisplayController.h"
#include "sys/Json.h"
#include "sys/Device.h"
#include "sys/DispatchQueue.h"
#include "ui/NavigationController.h"
#include "ui/SearchBar.h"
#include "ui/TableView.h"

std::shared_ptr<IMSearchBar> ListSearchLayout::makeSearchBar(double width,
                                                           const std::shared_ptr<ui::SearchBarDelegate>& delegate) {
  auto bar = std::make_shared<IMSearchBar>(ui::Rect(0, 0, width, 44));
  bar->setPlaceholder("搜索");
  bar->setBackgroundColor(ui::Color{0.747, 0.756, 0.751, 1});
  bar->setDelegate(delegate);
  return bar;
}

std::shared_ptr<IMSearchDisplayController> ListSearchLayout::makeSearchController(
    const std::shared_ptr<IMSearchBar>& bar, const std::shared_ptr<ui::ViewController>& screen,
    const std::shared_ptr<ui::SearchDisplayDelegate>& delegate) {
  auto search = IMSearchDisplayController::initWithSearchBar(bar, screen);
  search->setDelegate(delegate);
  if (auto results = search->searchResultsTableView()) results->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  return search;
}

// The lists are swapped, not copied, so the caller gets the screen's former list back in
// `sections`. Each section gives its first key: [{"A": rows}, {"B": rows}] makes the keys A, B. A
// section that is empty or no object gives none.
void ListSearchLayout::installSections(sys::Json& dataSource, std::vector<std::string>& keys, sys::Json& sections) {
  std::swap(dataSource, sections);
  keys.clear();
  for (const auto& section : dataSource)
    if (section.is_object() && !section.empty()) keys.push_back(section.begin().key());
}

std::vector<sys::Json> ListSearchLayout::resultRows(sys::Json&& found) {
  std::vector<sys::Json> rows;
  if (!found.is_array()) return rows;
  rows.reserve(found.size());
  // Each row is moved, so `found` keeps its length but its elements no longer hold the matches.
  for (auto& row : found) rows.push_back(std::move(row));
  return rows;
}

void ListSearchLayout::showResultRows(IMSearchDisplayController& search, std::vector<sys::Json> rows,
                                      const std::shared_ptr<sys::DispatchQueue>& queue) {
  // The new rows go in and the earlier ones come out in one step, before the reload, so the table
  // never reads a list that is being freed.
  auto earlier = std::exchange(search.resultsSource(), std::move(rows));
  // The task owns the earlier rows and frees them on the queue. Without a queue they are freed
  // here, when this function returns.
  if (queue && !earlier.empty()) queue->async([earlier = std::move(earlier)]() mutable { earlier.clear(); });
  if (auto results = search.searchResultsTableView()) results->reloadData();
}

void ListSearchLayout::showResults(IMSearchDisplayController& search, const sys::Json& found) {
  // Unlike showResultRows, this copies the matches and frees the earlier rows at once, on the
  // calling thread. The reload also runs for an empty list, so old matches leave the table.
  search.resultsSource().clear();
  if (found.is_array()) search.resultsSource().assign(found.begin(), found.end());
  if (auto results = search.searchResultsTableView()) results->reloadData();
}

void ListSearchLayout::setTableFrame(BaseTableViewController& screen, const ui::SearchBar& bar, bool searching) {
  auto table = screen.tableview();
  if (!table) return;
  const double barHeight = bar.frame().height();
  const double width = screen.view()->frame().width();
  const double screenHeight = sys::Device::screenHeight();
  // With a screen 667 high and a bar of 44, searching gives y 64 and height 603, down to the
  // screen's bottom edge. The normal layout gives y 44 and height 579, since the 64 of the
  // navigation bar is taken off.
  if (searching) {
    table->setFrame({0, barHeight + 20, width, screenHeight - barHeight - 20});
  } else {
    table->setFrame({0, barHeight, width, screenHeight - barHeight - 64});
  }
}

void ListSearchLayout::showTable(BaseTableViewController& screen, const ui::SearchBar& bar) {
  // This comes before the frame is set because setTableFrame does nothing while the screen has no
  // table.
  screen.tableviewShow();
  setTableFrame(screen, bar, false);
  auto table = screen.tableview();
  table->setTableFooterView(std::make_shared<ui::View>());
  table->setSeparatorColor(ui::Color::clear());
  table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  table->setSectionIndexColor(ui::Color::rgb256(166, 166, 166));
}

void ListSearchLayout::appear(BaseTableViewController& screen, bool showing, double darkTextAfter) {
  auto navigation = screen.navigationController();
  if (!showing) {
    if (navigation) navigation->setNavigationBarHidden(false, true);
    lightText(screen);
    return;
  }
  if (navigation) navigation->setNavigationBarHidden(true, true);
  if (darkTextAfter <= 0) {
    darkText(screen);
    return;
  }
  // The delayed step holds the screen weakly: a screen that closes in the meantime is not kept
  // alive, and its status bar is left alone.
  std::weak_ptr<BaseTableViewController> weak = screen.self<BaseTableViewController>();
  sys::mainQueue().after(darkTextAfter, [weak] {
    if (auto alive = weak.lock()) darkText(*alive);
  });
}

void ListSearchLayout::leaveResult(BaseTableViewController& screen, ui::TableView& results, const ui::IndexPath& row,
                                   ui::SearchBar& bar) {
  results.deselectRowAtIndexPath(row, true);
  bar.endEditing(true);
  if (auto navigation = screen.navigationController()) navigation->setNavigationBarHidden(false, false);
}

void ListSearchLayout::start(BaseTableViewController& screen, ui::SearchBar& bar, std::shared_ptr<ui::View>& statusView) {
  const double width = screen.view()->frame().width();
  if (auto navigation = screen.navigationController()) navigation->setNavigationBarHidden(true, true);
  // The strip is made once and then reused: cancel only makes it transparent, and the next start
  // makes it visible again.
  if (!statusView) {
    statusView = std::make_shared<ui::View>(ui::Rect(0, 0, width, 25));
    statusView->setBackgroundColor(ui::Color::rgb256(239, 239, 239));
    screen.view()->addSubview(statusView);
  }
  statusView->setAlpha(1);
  setTableFrame(screen, bar, true);
  bar.setFrame({0, 20, width, 44});
  // The strip reaches down to y 25 and the bar begins at y 20. A strip just added lies on top, so
  // without this step it would cover the bar's upper 5 points.
  screen.view()->bringSubviewToFront(std::static_pointer_cast<ui::View>(bar.shared_from_this()));
}

void ListSearchLayout::cancel(BaseTableViewController& screen, ui::SearchBar& bar,
                              const std::shared_ptr<ui::View>& statusView) {
  bar.setFrame({0, 0, screen.view()->frame().width(), 44});
  // There is no strip yet if no search was started before.
  if (statusView) statusView->setAlpha(0);
  setTableFrame(screen, bar, false);
  if (auto navigation = screen.navigationController()) navigation->setNavigationBarHidden(false, true);
}

void ListSearchLayout::beganEditing(BaseTableViewController& screen, ui::SearchBar& bar) {
  bar.setShowsCancelButton(true, true);
  darkText(screen);
}

void ListSearchLayout::searchButtonClicked(BaseTableViewController& screen, ui::SearchBar& bar) {
  bar.resignFirstResponder();
  // Light text is set last so that it stands even if giving up the keyboard has run endedEditing,
  // which picks dark text while the bar holds a text.
  lightText(screen);
}

bool ListSearchLayout::isEmpty(const ui::SearchBar& bar) { return bar.text().empty(); }

void ListSearchLayout::clear(ui::SearchBar& bar) {
  // The text is emptied before the keyboard goes, so an end-of-editing step run by that finds an
  // empty bar and takes the path back to the normal layout.
  bar.setText("");
  bar.resignFirstResponder();
  bar.setShowsCancelButton(false, true);
}

void ListSearchLayout::lightText(BaseTableViewController& screen) { screen.setStatusWithUIStatusBarStyleLightContent(); }
void ListSearchLayout::darkText(BaseTableViewController& screen) { screen.setStatusWithUIStatusBarStyleDefault(); }
