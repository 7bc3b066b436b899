/*
 * Lists class applications read page by page and adds new ones while the screen is showing. readDB
 * replaces the list with the first page, reReadDB appends the next one when scrolling nears the
 * end, and reLoadNotification puts a new arrival on top. They share dataSource_, which the table
 * reads by row number, so each change to it is followed by a reload of the table.
 */
#include "classes/apply/ZQVApplyClassListViewController.h"

#include "classes/apply/ZQVApplyClassInfoViewController.h"
#include "notices/ZQVNoticeRequests.h"
#include "notices/ZQVNotificationModel.h"
#include "notices/ZQVOperationNotificatio.h"
#include "sys/Device.h"
#include "sys/MainLoop.h"
#include "sys/NotificationCenter.h"
#include "sys/ScopedFlag.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

// Covers a screen that is destroyed without viewWillDisappear having run.
ZQVApplyClassListViewController::~ZQVApplyClassListViewController() { stopObserving(); }

void ZQVApplyClassListViewController::viewDidLoad() {
  BaseTableViewController::viewDidLoad();
  dataSource_.clear();
  tableviewShow();
  createHeaderView();
  tableview()->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableview()->setFrame(ui::Rect(0, 0, sys::Device::screenWidth(), sys::Device::screenHeight() - 64));
  // Comes last, so that the rows arrive in a table that already has its header and frame.
  readDB();
}

void ZQVApplyClassListViewController::viewWillAppear(bool animated) {
  BaseTableViewController::viewWillAppear(animated);
  setNavBarWithTitle(kTitle);
  setNavBarBackItem();
  if (tableview()) tableview()->reloadData();
  // Two appearances without a disappearance between them would otherwise leave two observers, and
  // each notification would be handled twice.
  stopObserving();
  // The number is never read. The object serves as the identity under which the observer is added
  // and later removed, so each appearance makes a fresh one.
  observerToken_ = std::make_shared<int>(0);
  std::weak_ptr<ZQVApplyClassListViewController> weak = self<ZQVApplyClassListViewController>();
  sys::NotificationCenter::defaultCenter().addObserver(observerToken_, kMsgNotificationListShowView,
                                                       [weak](const sys::Notification&) {
                                                         if (auto screen = weak.lock()) screen->reLoadNotification();
                                                       });
}

void ZQVApplyClassListViewController::viewWillDisappear(bool animated) {
  BaseTableViewController::viewWillDisappear(animated);
  stopObserving();
}

void ZQVApplyClassListViewController::stopObserving() {
  // The removal needs the token's address and so comes before the reset. Further calls find a null
  // token and do nothing.
  if (observerToken_) sys::NotificationCenter::defaultCenter().removeObserver(observerToken_.get());
  observerToken_.reset();
}

void ZQVApplyClassListViewController::readDB() {
  // A reload can move the content and so reach the scroll handler, which would start a second read
  // inside this one. reading_ turns such a call away.
  if (reading_) return;
  {
    const sys::ScopedFlag reading(reading_);
    dataSource_ = ZQVOperationNotificatio::getArrayApplyStartItem(0);
    if (tableview()) tableview()->reloadData();
  }
  setAllLoad(true);
  testFinishedLoadData();
}

void ZQVApplyClassListViewController::reReadDB() {
  if (reading_) return;
  // An empty list has no page to continue from, so only the closing calls below run.
  if (!dataSource_.empty()) {
    const sys::ScopedFlag reading(reading_);
    // The number of rows held is the start of the next page: with 20 rows loaded, reading goes on
    // from 20. An empty page marks the end, and loadAll_ then stops the scroll handler from asking
    // again.
    auto page = ZQVOperationNotificatio::getArrayApplyStartItem(static_cast<long>(dataSource_.size()));
    if (page.empty()) loadAll_ = true;
    dataSource_.insert(dataSource_.end(), page.begin(), page.end());
    if (tableview()) tableview()->reloadData();
  }
  setAllLoad(true);
  testFinishedLoadData();
}

void ZQVApplyClassListViewController::timeReadDb() { readDB(); }

void ZQVApplyClassListViewController::refreshLoad() {
  std::weak_ptr<ZQVApplyClassListViewController> weak = self<ZQVApplyClassListViewController>();
  // The read waits for kRefreshDelay and is dropped if the screen is gone by then.
  sys::MainLoop::shared().postDelayed(kRefreshDelay, [weak] {
    if (auto screen = weak.lock()) screen->timeReadDb();
  });
}

void ZQVApplyClassListViewController::scrollViewDidScrollSubView(ui::ScrollView& scrollView) {
  if (loadAll_) return;
  const double bottom = scrollView.contentOffset().y + scrollView.frame().height();
  // True within 5 of the end: an offset of 600 and a visible height of 500 give 1100, which is
  // past 1099 for content 1104 high.
  if (bottom > scrollView.contentSize().height - 5) reReadDB();
}

void ZQVApplyClassListViewController::reLoadNotification() {
  auto newest = ZQVOperationNotificatio::getApplyClassNewItem();
  if (!newest) return;
  // The same notice can be announced more than once. The last arrival was put in the first row, so
  // comparing with that row is enough to skip a repeat.
  if (!dataSource_.empty() && dataSource_.front() && dataSource_.front()->notieId == newest->notieId) return;
  dataSource_.insert(dataSource_.begin(), newest);
  if (tableview()) tableview()->reloadData();
}

void ZQVApplyClassListViewController::leftBackNavBar() {
  // Posted before the pop, so the observers are told while this screen is still in the navigation
  // stack.
  sys::NotificationCenter::defaultCenter().post(kRefreshWithChatListExchanged);
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void ZQVApplyClassListViewController::applyClassWithNotificationModel(const std::shared_ptr<ZQVNotificationModel>&) {}

int ZQVApplyClassListViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
  return static_cast<int>(dataSource_.size());
}

std::optional<double> ZQVApplyClassListViewController::tableViewHeightForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
  return ZQVApplyClassTableViewCell::heightForRowAtIndexPath(indexPath);
}

ui::TableViewCellPtr ZQVApplyClassListViewController::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                                     const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<ZQVApplyClassTableViewCell>(
      tableView.dequeueReusableCellWithIdentifier(ZQVApplyClassTableViewCell::kReuseIdentifier));
  // The cast gives null both when there is no cell to reuse and when the cell is of another class;
  // a new one is made in either case.
  if (!cell) {
    cell = ZQVApplyClassTableViewCell::initWithStyle(ui::TableViewCellStyle::Value1,
                                                     ZQVApplyClassTableViewCell::kReuseIdentifier);
  }
  // Set for reused cells too, which may still hold the content of another row.
  cell->setDelegate(self<ZQVApplyClassListViewController>());
  cell->showCellWithDataSource(dataSource_, indexPath);
  return cell;
}

void ZQVApplyClassListViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&,
                                                                       const ui::IndexPath& indexPath) {
  if (indexPath.row < 0 || indexPath.row >= static_cast<int>(dataSource_.size())) return;
  auto info = std::make_shared<ZQVApplyClassInfoViewController>();
  // Set before the push, because the info screen reads the notice when its view loads. Both
  // screens share the one object, so a change to it can show here when viewWillAppear reloads the
  // table.
  info->setNotificationModel(dataSource_[static_cast<std::size_t>(indexPath.row)]);
  if (auto navigation = navigationController()) navigation->pushViewController(info, true);
}
