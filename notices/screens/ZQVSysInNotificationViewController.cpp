/*
 * Shows the stored system notices with the newest at the bottom and grows the list at both ends:
 * older pages go in front, a newly arrived notice goes at the back. dataSource_ is shared with the
 * details screen, so its contents are changed in place and the pointer is never replaced. After
 * the delayed first read, a pull-down or a scroll near the end leads to reReadDB, and the observer
 * registered while the screen is shown leads to reLoadNotification. Timers and the observer hold
 * the screen weakly.
 */
#include "notices/screens/ZQVSysInNotificationViewController.h"

#include "foundation/FoundationHooks.h"
#include "notices/ZQVNoticeRequests.h"
#include "notices/ZQVNotificationModel.h"
#include "notices/ZQVOperationNotificatio.h"
#include "notices/screens/ZQVNoificationListTableViewCell.h"
#include "notices/screens/ZQVNotificationDetailViewController.h"
#include "sys/Device.h"
#include "sys/MainLoop.h"
#include "sys/NotificationCenter.h"
#include "sys/ScopedFlag.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

namespace sys_notice_list_detail {
using Screen = ZQVSysInNotificationViewController;
// Runs a member function after a delay, or does nothing if the screen has been destroyed by then.
void later(const std::shared_ptr<Screen>& screen, double seconds, void (Screen::*step)()) {
  std::weak_ptr<Screen> weak = screen;
  sys::MainLoop::shared().postDelayed(seconds, [weak, step] {
    if (auto s = weak.lock()) ((*s).*step)();
  });
}
}  // namespace sys_notice_list_detail

using sys_notice_list_detail::later;

ZQVSysInNotificationViewController::~ZQVSysInNotificationViewController() {
  // Disappearing normally drops the observer; this covers a screen destroyed while still
  // registered.
  if (observerToken_) sys::NotificationCenter::defaultCenter().removeObserver(observerToken_.get());
}

void ZQVSysInNotificationViewController::viewDidLoad() {
  BaseTableViewController::viewDidLoad();
  dataSource_->clear();
  tableviewShow();
  createHeaderView();
  tableview()->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableview()->setFrame(ui::Rect(0, 0, sys::Device::screenWidth(), sys::Device::screenHeight() - 64));
  // The read waits 0.1 seconds, so viewDidLoad finishes with an empty table and the rows follow in
  // a later turn of the main loop.
  later(self<ZQVSysInNotificationViewController>(), 0.1, &ZQVSysInNotificationViewController::readFirstPage);
  ZQVOperationNotificatio::updateSysNotificationCount();
  ZQVNotificationModificationStatusRequest::modificationNotificationReadStatus("2");
}

void ZQVSysInNotificationViewController::viewWillAppear(bool animated) {
  BaseTableViewController::viewWillAppear(animated);
  setNavBarWithTitle(kTitle);
  setNavBarBackItem();
  // The details may have removed a notice from the shared list.
  if (tableview()) tableview()->reloadData();
  // Appearing twice without disappearing in between would otherwise leave two registrations, and
  // each post would be handled twice.
  if (observerToken_) sys::NotificationCenter::defaultCenter().removeObserver(observerToken_.get());
  // The number is never read; the token's address is what identifies this registration when it is
  // removed.
  observerToken_ = std::make_shared<int>(0);
  std::weak_ptr<ZQVSysInNotificationViewController> weak = self<ZQVSysInNotificationViewController>();
  sys::NotificationCenter::defaultCenter().addObserver(observerToken_, kMsgNotificationListShowView,
                                                       [weak](const sys::Notification&) {
                                                         if (auto screen = weak.lock()) screen->reLoadNotification();
                                                       });
}

void ZQVSysInNotificationViewController::viewWillDisappear(bool animated) {
  BaseTableViewController::viewWillDisappear(animated);
  if (observerToken_) sys::NotificationCenter::defaultCenter().removeObserver(observerToken_.get());
  observerToken_.reset();
}

void ZQVSysInNotificationViewController::readFirstPage() {
  *dataSource_ = ZQVOperationNotificatio::getArraySysinStartItem(0);
  tableview()->reloadData();
  std::weak_ptr<ZQVSysInNotificationViewController> weak = self<ZQVSysInNotificationViewController>();
  // The jump to the newest notice comes half a second after the reload. The value of listActs() is
  // captured now, and the jump is dropped if listTakenSince() reports that the list was taken over
  // in the meantime.
  sys::MainLoop::shared().postDelayed(0.5, [weak, acts = listActs()] {
    auto screen = weak.lock();
    if (!screen || screen->dataSource_->empty() || screen->listTakenSince(acts)) return;
    // The row is worked out when the timer fires, so a notice appended during the wait is counted:
    // eleven notices scroll to row 10.
    screen->tableview()->scrollToRowAtIndexPath(
        ui::IndexPath::forRow(static_cast<int>(screen->dataSource_->size()) - 1, 0), ui::TableViewScrollPosition::Top,
        false);
  });
  setAllLoad(true);
  testFinishedLoadData();
}

void ZQVSysInNotificationViewController::refreshLoad() {
  later(self<ZQVSysInNotificationViewController>(), 1.0, &ZQVSysInNotificationViewController::reReadDB);
}

void ZQVSysInNotificationViewController::reReadDB() {
  // Reloading and scrolling below can call scrollViewDidScrollSubView, which calls back into this
  // method. The flag turns that nested call away, and ScopedFlag holds it for the enclosing block.
  if (readingOlder_) return;
  if (!dataSource_->empty()) {
    const sys::ScopedFlag reading(readingOlder_);
    // The number of rows held serves as the offset of the next older page: with 20 rows shown, the
    // read starts at item 20.
    auto page = ZQVOperationNotificatio::getArraySysinStartItem(static_cast<long>(dataSource_->size()));
    // An empty page stops further reads from scrolling; a pull-down still asks the database.
    if (page.empty()) loadAll_ = true;
    const int shown = static_cast<int>(page.size());
    // Older notices go in front to keep the oldest at the top. With 10 read and 20 held, the new
    // ones take rows 0 to 9 and the former first row becomes row 10.
    page.insert(page.end(), dataSource_->begin(), dataSource_->end());
    *dataSource_ = std::move(page);
    tableview()->reloadData();
    if (shown > 0) {
      // Brings the newest of the older notices to the top, directly above the former first row:
      // for a page of 10 that is row 9. Without it the reader would lose their place after the
      // reload.
      tableview()->scrollToRowAtIndexPath(ui::IndexPath::forRow(shown - 1, 0), ui::TableViewScrollPosition::Top, false);
    }
  }
  setAllLoad(true);
  testFinishedLoadData();
}

void ZQVSysInNotificationViewController::scrollViewDidScrollSubView(ui::ScrollView& scrollView) {
  if (loadAll_ || reloading()) return;
  const double bottom = scrollView.contentOffset().y + scrollView.frame().height();
  // The last 5 units count as the end: with content 1000 high and a frame of 400, offsets above
  // 595 trigger a read.
  if (bottom > scrollView.contentSize().height - 5) reReadDB();
}

void ZQVSysInNotificationViewController::reLoadNotification() {
  auto newest = ZQVOperationNotificatio::getSysNewItem();
  if (!newest) return;
  // The signal may come again for a notice already shown. Only the last row is compared, since
  // that is where the newest one sits.
  if (!dataSource_->empty() && dataSource_->back()->notieId == newest->notieId) return;
  dataSource_->push_back(newest);
  if (tableview()) tableview()->reloadData();
}

void ZQVSysInNotificationViewController::leftBackNavBar() {
  sys::NotificationCenter::defaultCenter().post(kRefreshWithChatListExchanged);
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

int ZQVSysInNotificationViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
  return static_cast<int>(dataSource_->size());
}

std::optional<double> ZQVSysInNotificationViewController::tableViewHeightForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
  // The details screen can shorten the shared list before this table reloads, so a row may point
  // past its end; the cell and selection methods check the same range.
  if (indexPath.row < 0 || indexPath.row >= static_cast<int>(dataSource_->size())) return 0.0;
  return ZQVNoificationListTableViewCell::noifcationListTableviewH(*(*dataSource_)[indexPath.row]);
}

ui::TableViewCellPtr ZQVSysInNotificationViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  if (indexPath.row < 0 || indexPath.row >= static_cast<int>(dataSource_->size())) {
    return std::make_shared<ZQVNoificationListTableViewCell>();
  }
  const auto& notice = *(*dataSource_)[indexPath.row];
  // Rows with and without a picture are reused from separate pools, so a cell built for one layout
  // is not handed to the other.
  const char* identifier = notice.imageUrl.empty() ? ZQVNoificationListTableViewCell::kIdentifier
                                                   : ZQVNoificationListTableViewCell::kPictureIdentifier;
  auto cell = std::dynamic_pointer_cast<ZQVNoificationListTableViewCell>(
      tableView.dequeueReusableCellWithIdentifier(identifier));
  if (!cell) cell = std::make_shared<ZQVNoificationListTableViewCell>(identifier);
  cell->showCellContent(notice);
  return cell;
}

void ZQVSysInNotificationViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&,
                                                                         const ui::IndexPath& indexPath) {
  if (indexPath.row < 0 || indexPath.row >= static_cast<int>(dataSource_->size())) return;
  // Rows without a picture have no details to open, and leaving here also keeps them out of the
  // analytics count.
  if ((*dataSource_)[indexPath.row]->imageUrl.empty()) return;
  if (foundationHooks().analyticsEvent) foundationHooks().analyticsEvent("SNListDetail");
  auto details = std::make_shared<ZQVNotificationDetailViewController>();
  details->setItem(indexPath.row);
  // The pointer is passed, not a copy, so the row index set above refers to the same list on both
  // screens.
  details->setDataSource(dataSource_);
  details->setSourcePage(0);
  if (auto navigation = navigationController()) navigation->pushViewController(details, true);
}
