/*
 * Lists the activities held in the local table, which is the one source of the rows. A fetch does
 * not fill the list from its answer: when it ends, the table is read again. The first read comes
 * shortly after loading, later ones after a refresh or a notification that arrives while the
 * screen is showing. Reading also clears the unseen count and tells the chat list. Callbacks that
 * may outlive the screen hold it weakly.
 */
#include "notices/screens/ZQVActivityNotificationListViewController.h"

#include "foundation/FoundationHooks.h"
#include "notices/ZQVActivityNotificationDB.h"
#include "notices/ZQVActivityNotificationModel.h"
#include "notices/ZQVNoticeRequests.h"
#include "notices/screens/ZQVActivityNotificationDetailViewController.h"
#include "notices/screens/ZQVActivityNotificationListTableViewCell.h"
#include "server/ZQVUserDefaults.h"
#include "sys/Device.h"
#include "sys/MainLoop.h"
#include "sys/NotificationCenter.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

ZQVActivityNotificationListViewController::~ZQVActivityNotificationListViewController() {
  // Covers a screen destroyed while its observer is still registered; after viewWillDisappear the
  // token is already null.
  if (observerToken_) sys::NotificationCenter::defaultCenter().removeObserver(observerToken_.get());
}

void ZQVActivityNotificationListViewController::viewDidLoad() {
  BaseTableViewController::viewDidLoad();
  dataSource_.clear();
  tableviewShow();
  createHeaderView();
  tableview()->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableview()->setFrame(ui::Rect(0, 0, sys::Device::screenWidth(), sys::Device::screenHeight() - 64));
  std::weak_ptr<ZQVActivityNotificationListViewController> weak = self<ZQVActivityNotificationListViewController>();
  // The read is put off by 0.1 s, so the empty list is set up first. If the screen has gone by
  // then, the weak pointer fails to lock and nothing is read.
  sys::MainLoop::shared().postDelayed(0.1, [weak] {
    if (auto screen = weak.lock()) screen->readDB();
  });
}

void ZQVActivityNotificationListViewController::viewWillAppear(bool animated) {
  BaseTableViewController::viewWillAppear(animated);
  setNavBarWithTitle("活动通知");
  setNavBarBackItem();
  // A second appearance without a disappearance between them would otherwise leave two
  // registrations, and one notification would start two fetches.
  if (observerToken_) sys::NotificationCenter::defaultCenter().removeObserver(observerToken_.get());
  // The number held is of no use; the token's address is what identifies this registration when it
  // is removed.
  observerToken_ = std::make_shared<int>(0);
  std::weak_ptr<ZQVActivityNotificationListViewController> weak = self<ZQVActivityNotificationListViewController>();
  sys::NotificationCenter::defaultCenter().addObserver(observerToken_, kActivityNotificationListShowView,
                                                       [weak](const sys::Notification&) {
                                                         if (auto screen = weak.lock()) screen->refreshLoad();
                                                       });
}

void ZQVActivityNotificationListViewController::viewWillDisappear(bool animated) {
  BaseTableViewController::viewWillDisappear(animated);
  // Removal needs the token's address, so it comes before the reset.
  if (observerToken_) sys::NotificationCenter::defaultCenter().removeObserver(observerToken_.get());
  observerToken_.reset();
}

void ZQVActivityNotificationListViewController::readDB() {
  dataSource_ = ZQVActivityNotificationDB::getArray();
  if (tableview()) tableview()->reloadData();
  // The table is read whole, so there is no further page to load. The loading state is ended after
  // the rows are in place.
  setAllLoad(true);
  testFinishedLoadData();
  // The count is set to zero before the post, so a listener that reads it on this notification
  // finds the new value.
  ZQVUserDefaults::setActivityNotificationCount(0);
  sys::NotificationCenter::defaultCenter().post(kRefreshWithChatListExchanged);
}

void ZQVActivityNotificationListViewController::refreshLoad() {
  std::weak_ptr<ZQVActivityNotificationListViewController> weak = self<ZQVActivityNotificationListViewController>();
  ZQVActivityNotificationListRequest::activityNotificationList(
      [weak](const std::optional<ZQVActivityNotificationListRequest::Activities>&) {
        if (auto screen = weak.lock()) screen->readDB();
      });
}

int ZQVActivityNotificationListViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
  return static_cast<int>(dataSource_.size());
}

std::optional<double> ZQVActivityNotificationListViewController::tableViewHeightForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath&) {
  // Heights do not depend on the row's activity, so the cell's static sum serves for each index
  // path.
  return ZQVActivityNotificationListTableViewCell::activityNoifcationListTableviewH();
}

ui::TableViewCellPtr ZQVActivityNotificationListViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<ZQVActivityNotificationListTableViewCell>(
      tableView.dequeueReusableCellWithIdentifier(ZQVActivityNotificationListTableViewCell::kIdentifier));
  if (!cell) cell = std::make_shared<ZQVActivityNotificationListTableViewCell>();
  // A row outside the list still has to return a cell, but it is not filled.
  if (indexPath.row >= 0 && indexPath.row < static_cast<int>(dataSource_.size())) {
    cell->showCellContent(*dataSource_[indexPath.row]);
  }
  if (foundationHooks().analyticsEvent) foundationHooks().analyticsEvent("ANListDetail");
  return cell;
}

void ZQVActivityNotificationListViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&,
                                                                                const ui::IndexPath& indexPath) {
  if (indexPath.row < 0 || indexPath.row >= static_cast<int>(dataSource_.size())) return;
  auto page = std::make_shared<ZQVActivityNotificationDetailViewController>();
  // The model goes in before the push, because the page's viewDidLoad loads nothing without one.
  // The page shares the model object with this list.
  page->setActivityModel(dataSource_[indexPath.row]);
  if (auto navigation = navigationController()) navigation->pushViewController(page, true);
}
