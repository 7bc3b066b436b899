/*
 * Keeps two lists of notices, dataSource_ for the main table and searchResults_ for the search
 * table, and draws and opens rows of both through bulletinRow and openDetails. dataSource_ is
 * replaced from offset 0 when the screen appears or the reload notification arrives, and grows
 * from its current size as the table nears its end. searchResults_ is replaced whenever the search
 * text changes. The search bar and its controller are built on first use. The closures given to
 * the controller and to the notification centre hold the screen weakly.
 */
#include "notices/screens/ZQVGroupNoticeGroupListViewController.h"

#include "foundation/IMSearchBar.h"
#include "foundation/IMSearchDisplayController.h"
#include "notices/ZQVGroupNoticeModel.h"
#include "notices/ZQVOperationGroupNotice.h"
#include "notices/screens/ZQVGroupNoticeDeatilsViewController.h"
#include "notices/screens/ZQVGroupNoticeTableViewCell.h"
#include "notices/screens/ZQVSendGroupNoticeViewController.h"
#include "sys/Device.h"
#include "sys/NotificationCenter.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"

ZQVGroupNoticeGroupListViewController::~ZQVGroupNoticeGroupListViewController() {
  // The token is made in viewDidLoad, so a screen whose view never loaded has nothing to remove.
  // Its address is what identifies this observer.
  if (observerToken_) sys::NotificationCenter::defaultCenter().removeObserver(observerToken_.get());
}

std::shared_ptr<IMSearchBar> ZQVGroupNoticeGroupListViewController::searchBar() {
  // Made on the first call and then shared, so the width is the one the view had at that moment.
  if (!searchBar_) {
    searchBar_ = std::make_shared<IMSearchBar>(ui::Rect(0, 0, view()->frame().width(), 44));
    searchBar_->setPlaceholder("搜索");
    searchBar_->setBackgroundColor(ui::Color::rgb256(239, 239, 239));
    searchBar_->setDelegate(std::static_pointer_cast<ui::SearchBarDelegate>(self<ZQVGroupNoticeGroupListViewController>()));
  }
  return searchBar_;
}

std::shared_ptr<IMSearchDisplayController> ZQVGroupNoticeGroupListViewController::searchController() {
  // Later calls return the same controller, so the closures below are set just once.
  if (searchController_) return searchController_;
  auto me = self<ZQVGroupNoticeGroupListViewController>();
  searchController_ = IMSearchDisplayController::initWithSearchBar(searchBar(), me);
  searchController_->setDelegate(std::static_pointer_cast<ui::SearchDisplayDelegate>(me));
  // The screen owns the controller through searchController_. A strong pointer in the closures
  // would close a cycle, and the destructor that removes the observer would not run.
  std::weak_ptr<ZQVGroupNoticeGroupListViewController> weak = me;
  searchController_->setCellForRowAtIndexPathCompletion(
      [weak](ui::TableView& table, const ui::IndexPath& indexPath) -> ui::TableViewCellPtr {
        auto screen = weak.lock();
        // The row is checked against the current results, and a blank cell is returned for one out
        // of range or when the screen is gone. With 3 results, rows 0 to 2 pass.
        if (!screen || indexPath.row < 0 || indexPath.row >= static_cast<int>(screen->searchResults_.size())) {
          return std::make_shared<ZQVGroupNoticeTableViewCell>();
        }
        const bool last = indexPath.row + 1 == static_cast<int>(screen->searchResults_.size());
        return screen->bulletinRow(table, *screen->searchResults_[static_cast<std::size_t>(indexPath.row)], last);
      });
  searchController_->setHeightForRowAtIndexPathCompletion(
      [](ui::TableView&, const ui::IndexPath&) { return ZQVGroupNoticeTableViewCell::kHeight; });
  searchController_->setDidSelectRowAtIndexPathCompletion([weak](ui::TableView&, const ui::IndexPath& indexPath) {
    auto screen = weak.lock();
    if (!screen || indexPath.row < 0 || indexPath.row >= static_cast<int>(screen->searchResults_.size())) return;
    screen->searchBar()->endEditing(true);
    // The row is a position in searchResults_, so that list has to go with it; the same number in
    // dataSource_ could be another notice.
    screen->openDetails(screen->searchResults_, indexPath.row);
    screen->setStatusWithUIStatusBarStyleLightContent();
  });
  return searchController_;
}

void ZQVGroupNoticeGroupListViewController::viewDidLoad() {
  BaseTableViewController::viewDidLoad();
  // Paging starts open: scrollViewDidScroll asks for more pages while this flag is false.
  setAllLoad(false);
  view()->addSubview(searchBar());
  tableviewShow();
  dataSource_.clear();
  tableview()->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
  // The table starts right under the 44 high search bar. On a screen 568 high it gets 568 - 64 -
  // 44 = 460.
  tableview()->setFrame(
      ui::Rect(0, 44, sys::Device::screenWidth(), sys::Device::screenHeight() - 64 - 44));
  // This call also builds the search controller, so it is ready before the user types.
  auto search = searchController();
  if (auto results = search->searchResultsTableView()) results->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);

  // The int's value is not used; the token serves as an identity for adding and later removing the
  // observer. It has to exist before addObserver is called.
  observerToken_ = std::make_shared<int>(0);
  std::weak_ptr<ZQVGroupNoticeGroupListViewController> weak = self<ZQVGroupNoticeGroupListViewController>();
  sys::NotificationCenter::defaultCenter().addObserver(observerToken_, kReloadNotification, [weak](const sys::Notification&) {
    if (auto screen = weak.lock()) screen->reloadFirstPage();
  });
}

void ZQVGroupNoticeGroupListViewController::viewWillAppear(bool animated) {
  BaseTableViewController::viewWillAppear(animated);
  setNavBarWithTitle(kTitle);
  setNavBarBackItem();
  setNavBarRightItemWithImg(ui::Image::named("writeNotification"));
  // Reading again on each appearance picks up changes made to the stored notices while another
  // screen was on top.
  reloadFirstPage();
  auto navigation = navigationController();
  // Text left in the bar means a search was open when the screen was left, so the navigation bar
  // stays hidden and the status bar keeps its default style. Reading searchBar_ directly avoids
  // building a bar just to test it.
  if (searchBar_ && !searchBar_->text().empty()) {
    if (navigation) navigation->setNavigationBarHidden(true, true);
    setStatusWithUIStatusBarStyleDefault();
  } else {
    if (navigation) navigation->setNavigationBarHidden(false, true);
    setStatusWithUIStatusBarStyleLightContent();
  }
}

void ZQVGroupNoticeGroupListViewController::rightItemAction() {
  auto navigation = navigationController();
  if (!navigation) return;
  auto composer = std::make_shared<ZQVSendGroupNoticeViewController>();
  composer->editorType = 0;
  navigation->pushViewController(composer, true);
}

void ZQVGroupNoticeGroupListViewController::reloadFirstPage() {
  // The whole list is replaced, so rows that loadNextPage had added are dropped along with the old
  // first page.
  dataSource_ = ZQVOperationGroupNotice::getReceiveNotificatioDBItem(0);
  if (tableview()) tableview()->reloadData();
}

void ZQVGroupNoticeGroupListViewController::loadNextPage() {
  // The number of notices already held is the offset of the next read: with 10 in the list, it
  // starts at 10.
  auto page = ZQVOperationGroupNotice::getReceiveNotificatioDBItem(static_cast<long>(dataSource_.size()));
  // An empty page marks the end and leaves the list as it is. A short page does not set the flag;
  // the empty read that follows it does.
  if (page.empty()) {
    setAllLoad(true);
    return;
  }
  dataSource_.insert(dataSource_.end(), page.begin(), page.end());
  tableview()->reloadData();
}

void ZQVGroupNoticeGroupListViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  BaseTableViewController::scrollViewDidScroll(scrollView);
  // Just the main table is paged, so scrolling of any other view stops here.
  if (&scrollView != tableview().get()) return;
  // This is the content position of the lower visible edge. With 10 rows of 64 the content is 640
  // high; at offset 176 in a table 460 high the edge is at 636, which is past 635, so the next
  // page is read.
  const double seen = scrollView.contentOffset().y + scrollView.frame().height();
  if (seen > scrollView.contentSize().height - 5 && !allLoad() && !dataSource_.empty()) loadNextPage();
}

// The item is a position in the given list, and both callers check its range first. Without a
// navigation controller nothing is opened.
void ZQVGroupNoticeGroupListViewController::openDetails(const Notices& list, long item) {
  auto navigation = navigationController();
  if (!navigation) return;
  auto details = std::make_shared<ZQVGroupNoticeDeatilsViewController>();
  details->setBackTitle(kTitle);
  details->setDataSource(list);
  details->setItem(item);
  navigation->pushViewController(details, true);
}

// Shared by the main and the search table. The caller works out whether the row is last, since the
// two tables count different lists.
ui::TableViewCellPtr ZQVGroupNoticeGroupListViewController::bulletinRow(ui::TableView& tableView,
                                                                       const ZQVGroupNoticeModel& notice,
                                                                       bool last) const {
  auto cell = std::dynamic_pointer_cast<ZQVGroupNoticeTableViewCell>(
      tableView.dequeueReusableCellWithIdentifier(ZQVGroupNoticeTableViewCell::kIdentifier));
  if (!cell) cell = std::make_shared<ZQVGroupNoticeTableViewCell>();
  cell->cellShowModel(notice);
  // The last row closes the list with a line across the whole width.
  constexpr int kLastLineTag = 6301;
  // A reused cell may already carry the closing line from an earlier row. It is found by its tag,
  // so a second one is not added, and it is hidden when the cell now shows a row that is not last.
  auto line = cell->contentView()->viewWithTag(kLastLineTag);
  if (last && !line) {
    // 63.5 + 0.5 reaches the row height of 64. The line starts at 0, while the cell's own bottom
    // line starts at 10.
    line = std::make_shared<ui::View>(ui::Rect(0, 63.5, tableView.frame().width(), 0.5));
    line->setTag(kLastLineTag);
    line->setBackgroundColor(ui::Color::rgb256(204, 204, 204));
    cell->contentView()->addSubview(line);
  }
  if (line) line->setHidden(!last);
  return cell;
}

int ZQVGroupNoticeGroupListViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
  return static_cast<int>(dataSource_.size());
}

ui::TableViewCellPtr ZQVGroupNoticeGroupListViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  // A row outside the list gets a blank cell, which keeps the index below within bounds.
  if (indexPath.row < 0 || indexPath.row >= static_cast<int>(dataSource_.size())) {
    return std::make_shared<ZQVGroupNoticeTableViewCell>();
  }
  const bool last = indexPath.row + 1 == static_cast<int>(dataSource_.size());
  return bulletinRow(tableView, *dataSource_[static_cast<std::size_t>(indexPath.row)], last);
}

std::optional<double> ZQVGroupNoticeGroupListViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                             const ui::IndexPath&) {
  return ZQVGroupNoticeTableViewCell::kHeight;
}

void ZQVGroupNoticeGroupListViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&,
                                                                            const ui::IndexPath& indexPath) {
  if (indexPath.row < 0 || indexPath.row >= static_cast<int>(dataSource_.size())) return;
  openDetails(dataSource_, indexPath.row);
}

// --- Search ---

void ZQVGroupNoticeGroupListViewController::searchBarTextDidBeginEditing(ui::SearchBar& bar) {
  bar.setShowsCancelButton(true, true);
  setStatusWithUIStatusBarStyleDefault();
}

void ZQVGroupNoticeGroupListViewController::searchBarTextDidChange(ui::SearchBar&, const std::string& searchText) {
  // The results must be replaced before the table reloads, because the cell closure reads
  // searchResults_ while drawing.
  searchResults_ = ZQVOperationGroupNotice::searchKey(searchText);
  auto search = searchController();
  auto& rows = search->resultsSource();
  rows.clear();
  // The controller's own list gets one entry for each result, so its length agrees with
  // searchResults_. The notices themselves stay in searchResults_.
  for (std::size_t i = 0; i < searchResults_.size(); ++i) rows.emplace_back(i);
  if (auto results = search->searchResultsTableView()) results->reloadData();
}

void ZQVGroupNoticeGroupListViewController::searchBarTextDidEndEditing(ui::SearchBar&) {
  setStatusWithUIStatusBarStyleLightContent();
}

void ZQVGroupNoticeGroupListViewController::searchBarSearchButtonClicked(ui::SearchBar& bar) {
  bar.resignFirstResponder();
  setStatusWithUIStatusBarStyleLightContent();
}

void ZQVGroupNoticeGroupListViewController::searchBarCancelButtonClicked(ui::SearchBar& bar) {
  // Emptying the text also matters later: viewWillAppear keeps the navigation bar hidden while the
  // bar holds text.
  bar.setText("");
  bar.resignFirstResponder();
  bar.setShowsCancelButton(false, true);
  setStatusWithUIStatusBarStyleLightContent();
}
