/*
 * Lists homework notices in a single table that moves between the pages of a horizontal pager.
 * Choosing a tab or swiping to a page ends in isClickItem, which sets classModel_ as the filter,
 * moves pager and table to that page and has readDB fetch the first page afresh. After that
 * dataSource_ grows at both ends: reReadDB puts older notices in front, and reLoadNotification
 * appends a new one while the screen is visible. Delayed and asynchronous callbacks hold the
 * screen weakly and do nothing once it is gone.
 */
#include "homework/screens/ZQVHomeWorkNotificationListViewController.h"

#include <algorithm>
#include <sstream>

#include "accounts/ZQVClassInfoModel.h"
#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "foundation/ZQVNODataErrView.h"
#include "groups/ZQVChatAsyncBlockRequest.h"
#include "groups/ZQVChatPersonModel.h"
#include "groups/screens/ZQVContactCardViewController.h"
#include "homework/HomeworkHooks.h"
#include "homework/screens/ZQVLearningGardenViewController.h"
#include "notices/ZQVNoticeRequests.h"
#include "notices/ZQVNotificationModel.h"
#include "notices/ZQVOperationNotificatio.h"
#include "notices/screens/ZQVNoificationReceiveTableViewCell.h"
#include "sys/Device.h"
#include "sys/MainLoop.h"
#include "sys/NotificationCenter.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"

namespace homework_notice_list_detail {

// Whether a notice went to the class: its ids are compared whole ("70" is not in "7001").
bool sentToClass(const ZQVNotificationModel& notice, const std::string& classId) {
  // Splits at commas without trimming, so "7001,70" yields "7001" and "70". An empty objectIds
  // yields no id at all and the answer is false.
  std::stringstream ids(notice.objectIds);
  for (std::string id; std::getline(ids, id, ',');)
    if (id == classId) return true;
  return false;
}

// An absent value and an empty one both come out as "", so callers can compare and copy without
// checking the optional.
std::string text(const std::optional<std::string>& value) { return value.value_or(""); }

}  // namespace homework_notice_list_detail

using namespace homework_notice_list_detail;

// Null children and null classes are skipped, and without a logged-in user the result is empty.
// The order of this list fixes the order of the tabs.
std::vector<std::shared_ptr<ZQVClassInfoModel>> ZQVHomeWorkNotificationListViewController::classesOfChildren() {
  std::vector<std::shared_ptr<ZQVClassInfoModel>> classes;
  auto user = ZQVUserInformation::loginUser();
  if (!user) return classes;
  for (const auto& child : user->genearChilds) {
    if (!child) continue;
    for (const auto& info : child->classes) {
      if (!info) continue;
      const bool seen = std::any_of(classes.begin(), classes.end(), [&](const auto& c) { return c->classId == info->classId; });
      if (!seen) classes.push_back(info);
    }
  }
  // Names compare character by character, not as numbers, so "10" sorts before "2". The stable
  // sort leaves classes of the same name in the order the children brought them.
  std::stable_sort(classes.begin(), classes.end(), [](const auto& a, const auto& b) { return a->className < b->className; });
  return classes;
}

// Has to agree with the pager height in createPageScrollView: on a 667-point screen both give 603
// without a tab strip and 559 with one.
double ZQVHomeWorkNotificationListViewController::tableHeight() const {
  return sys::Device::screenHeight() - 64 - (classArr_.size() >= 2 ? 44 : 0);
}

// The order matters: createTabsSlideView fills classArr_, createPageScrollView sizes itself by it,
// and tableviewShow puts the table into that pager. isClickItem(0) comes after them because it
// moves both and loads the unfiltered list.
void ZQVHomeWorkNotificationListViewController::viewDidLoad() {
  BaseTableViewController::viewDidLoad();
  classModel_.reset();
  dataSource_.clear();
  createTabsSlideView();
  createPageScrollView();
  tableviewShow();
  createHeaderView();
  ZQVOperationNotificatio::updateHomeWorkNotificationCount();
  tableview()->setFrame({0, 0, sys::Device::screenWidth(), tableHeight()});
  isClickItem(0, "");
  ZQVNotificationModificationStatusRequest::modificationNotificationReadStatus("4");
}

void ZQVHomeWorkNotificationListViewController::viewWillAppear(bool animated) {
  BaseTableViewController::viewWillAppear(animated);
  setNavBarWithTitle("作业通知");
  setNavBarBackItem();
  // The observer is added on each appearance and removed on each disappearance, so the two calls
  // have to stay paired. The weak pointer keeps the callback from holding the screen alive.
  std::weak_ptr<ZQVHomeWorkNotificationListViewController> weak = self<ZQVHomeWorkNotificationListViewController>();
  sys::NotificationCenter::defaultCenter().addObserver(self<ZQVHomeWorkNotificationListViewController>(),
                                                       kNewNoticesNotification, [weak](const sys::Notification&) {
                                                         if (auto screen = weak.lock()) screen->reLoadNotification();
                                                       });
}

void ZQVHomeWorkNotificationListViewController::viewWillDisappear(bool animated) {
  BaseTableViewController::viewWillDisappear(animated);
  sys::NotificationCenter::defaultCenter().removeObserver(this);
}

void ZQVHomeWorkNotificationListViewController::leftBackNavBar() {
  sys::NotificationCenter::defaultCenter().post("RefreshWithChatListExchanged");
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// classArr_ is filled even when no strip is made, since the heights and the pager depend on its
// size. With fewer than two classes tabsSlideView_ stays null, and its users check for that.
void ZQVHomeWorkNotificationListViewController::createTabsSlideView() {
  classArr_ = classesOfChildren();
  if (classArr_.size() < 2) return;
  // "全部" takes index 0, so the class at position i in classArr_ belongs to tab i + 1; isClickItem
  // undoes that shift.
  std::vector<std::string> titles{"全部"};
  for (const auto& info : classArr_) titles.push_back(info->className);
  tabsSlideView_ = std::make_shared<ZQVTabsSlideView>(ui::Rect{0, 0, view()->bounds().width(), 44});
  tabsSlideView_->setDelegate(self<ZQVHomeWorkNotificationListViewController>());
  tabsSlideView_->createTabs(titles);
  view()->addSubview(tabsSlideView_);
}

void ZQVHomeWorkNotificationListViewController::createPageScrollView() {
  const double width = sys::Device::screenWidth(), height = sys::Device::screenHeight();
  const bool tabs = classArr_.size() >= 2;
  pageScrollView_ = std::make_shared<ui::ScrollView>(ui::Rect{0, tabs ? 44.0 : 0.0, width, tabs ? height - 64 - 44 : height - 64});
  pageScrollView_->setPagingEnabled(true);
  pageScrollView_->setShowsHorizontalScrollIndicator(false);
  pageScrollView_->setBackgroundColor(ui::Color::rgb255(245, 245, 245));
  pageScrollView_->setDelegate(self<ZQVHomeWorkNotificationListViewController>());
  // One page for "全部" plus one per class: two classes on a 375-point screen make three pages, 1125
  // points wide.
  pageScrollView_->setContentSize({view()->bounds().width() * double(classArr_.size() + 1), pageScrollView_->frame().height()});
  view()->addSubview(pageScrollView_);
}

void ZQVHomeWorkNotificationListViewController::tableviewShow() {
  BaseTableViewController::tableviewShow();
  auto table = tableview();
  // A provisional frame: viewDidLoad and isClickItem set the height again from tableHeight, which
  // allows for the tab strip.
  table->setFrame({0, 0, sys::Device::screenWidth(), sys::Device::screenHeight() - 64});
  table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  table->setBackgroundColor(ui::Color::clear());
  auto footer = std::make_shared<ui::View>();
  footer->setBackgroundColor(ui::Color::clear());
  table->setTableFooterView(footer);
  // The table goes inside the pager, so the pager has to exist by now; without it the table would
  // not be placed on a page here.
  if (pageScrollView_) pageScrollView_->addSubview(table);
  table->reloadData();
}

void ZQVHomeWorkNotificationListViewController::isClickItem(std::int64_t index, const std::string&) {
  // Index 0, and an index beyond the classes, leaves classModel_ null, which readPage takes as no
  // class filter. Index 2 selects classArr_[1].
  classModel_ = index > 0 && std::size_t(index) <= classArr_.size() ? classArr_[std::size_t(index - 1)] : nullptr;
  const double width = sys::Device::screenWidth();
  if (pageScrollView_) pageScrollView_->setContentOffset({double(index) * width, 0}, false);
  // The one table is carried along to the chosen page, to x 750 for index 2 on a 375-point screen.
  // This precedes readDB because the empty view takes its x from the table.
  if (tableview()) tableview()->setFrame({double(index) * width, 0, width, tableHeight()});
  readDB();
}

void ZQVHomeWorkNotificationListViewController::scrollViewDidEndDeceleratingSubView(ui::ScrollView& scrollView) {
  // Other scroll views can report here as well; reading a page index from their offset would
  // switch the tab by mistake.
  if (&scrollView != pageScrollView_.get()) return;
  const double width = view()->bounds().width();
  // The cast drops any fraction of a page, and a view without width counts as page 0 instead of
  // dividing by zero.
  const auto index = std::int64_t(width > 0 ? scrollView.contentOffset().x / width : 0);
  if (tabsSlideView_) tabsSlideView_->modificationFocusShow(index);
  isClickItem(index, "");
}

// start is the number of notices to skip: readDB passes 0 for the first page, reReadDB the number
// of rows already held.
std::vector<std::shared_ptr<ZQVNotificationModel>> ZQVHomeWorkNotificationListViewController::readPage(long start) const {
  return classModel_ ? ZQVOperationNotificatio::getReceiveClassHomeWorkNotificatioDB(*classModel_, start)
                     : ZQVOperationNotificatio::getReceiveClassHomeWorkNotificatioDB(start);
}

// Replaces the whole list with the first page for the current filter, so older pages loaded
// earlier are dropped. The empty view is put up or taken down according to what was read.
void ZQVHomeWorkNotificationListViewController::readDB() {
  dataSource_.clear();
  auto page = readPage(0);
  if (page.empty()) addNoContentView(kEmptyText);
  else if (emptyView_) {
    emptyView_->removeFromSuperview();
    emptyView_.reset();
  }
  dataSource_ = std::move(page);
  if (tableview()) tableview()->reloadData();
  std::weak_ptr<ZQVHomeWorkNotificationListViewController> weak = self<ZQVHomeWorkNotificationListViewController>();
  // The jump to the newest row waits half a second. The listActs value taken now lets
  // listTakenSince call it off when the list has been acted on in the meantime.
  sys::MainLoop::shared().postDelayed(0.5, [weak, acts = listActs()] {
    if (auto screen = weak.lock(); screen && !screen->listTakenSince(acts)) screen->goListBot();
  });
  setAllLoad(true);
  removeFooterView();
  finishReloadingData();
}

void ZQVHomeWorkNotificationListViewController::goListBot() {
  // An empty list has no last row; the index below would become -1.
  if (dataSource_.empty() || !tableview()) return;
  tableview()->scrollToRowAtIndexPath({0, int(dataSource_.size()) - 1}, ui::TableViewScrollPosition::Bottom, false);
}

// Holds the older page back for one second. If the screen is gone by then, the weak pointer is
// empty and nothing is read.
void ZQVHomeWorkNotificationListViewController::refreshLoad() {
  std::weak_ptr<ZQVHomeWorkNotificationListViewController> weak = self<ZQVHomeWorkNotificationListViewController>();
  sys::MainLoop::shared().postDelayed(1.0, [weak] {
    if (auto screen = weak.lock()) screen->reReadDB();
  });
}

void ZQVHomeWorkNotificationListViewController::reReadDB() {
  if (!dataSource_.empty()) {
    // The row count serves as the offset, so notices appended by reLoadNotification count too: ten
    // read and one appended make the next read start at 11.
    auto page = readPage(long(dataSource_.size()));
    const int added = int(page.size());
    dataSource_.insert(dataSource_.begin(), page.begin(), page.end());
    tableview()->reloadData();
    // The reload has to come first so that the row exists. With ten older notices added, they take
    // rows 0 to 9 and row 9 goes to the top, directly above the notice that used to be first, so
    // the reader stays near the old place.
    if (added > 0) tableview()->scrollToRowAtIndexPath({0, added - 1}, ui::TableViewScrollPosition::Top, false);
  }
  setAllLoad(true);
  removeFooterView();
  finishReloadingData();
}

// Appends the newest homework notice without reading the page again or scrolling. Nothing happens
// if there is no such notice.
void ZQVHomeWorkNotificationListViewController::reLoadNotification() {
  auto notice = ZQVOperationNotificatio::getHomeWorkNewItem();
  if (!notice) return;
  // A repeated signal for the notice already in the last row must not add it twice; just that last
  // row is compared.
  if (!dataSource_.empty() && dataSource_.back() && dataSource_.back()->notieId == notice->notieId) return;
  // Under a class tab, a notice not sent to that class is left out. Under "全部" classModel_ is null
  // and the check is skipped.
  if (classModel_ && !sentToClass(*notice, classModel_->classId)) return;
  // Into an empty list too: the notice is shown and the empty state goes.
  dataSource_.push_back(notice);
  if (emptyView_) {
    emptyView_->removeFromSuperview();
    emptyView_.reset();
  }
  tableview()->reloadData();
}

void ZQVHomeWorkNotificationListViewController::addNoContentView(const std::string& title) {
  // An earlier empty view is taken out first, so repeated empty reads do not stack them.
  if (emptyView_) emptyView_->removeFromSuperview();
  emptyView_ = ZQVNODataErrView::initWithFrame({0, 0, sys::Device::screenWidth(), sys::Device::screenHeight() - 64}, title);
  if (pageScrollView_) pageScrollView_->addSubview(emptyView_);
  auto f = emptyView_->frame();
  // Moves the view onto the page where the table stands; at x 0 it would be out of sight on every
  // tab but the first.
  emptyView_->setFrame({tableview() ? tableview()->frame().x() : 0, f.y(), f.width(), f.height()});
}

int ZQVHomeWorkNotificationListViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
  return int(dataSource_.size());
}

std::optional<double> ZQVHomeWorkNotificationListViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                                 const ui::IndexPath& indexPath) {
  return ZQVNoificationReceiveTableViewCell::noificationReceiceTabelCellH(*dataSource_[std::size_t(indexPath.row)]);
}

ui::TableViewCellPtr ZQVHomeWorkNotificationListViewController::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                                              const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<ZQVNoificationReceiveTableViewCell>(
      tableView.dequeueReusableCellWithIdentifier(ZQVNoificationReceiveTableViewCell::kIdentifier));
  if (!cell) {
    cell = std::make_shared<ZQVNoificationReceiveTableViewCell>(ZQVNoificationReceiveTableViewCell::kIdentifier);
    std::weak_ptr<ZQVHomeWorkNotificationListViewController> weak = self<ZQVHomeWorkNotificationListViewController>();
    // Set once when the cell is made and kept through reuse. The block passes the cell itself
    // instead of a row number, because a reused cell shows a different row later; onClickAvatar
    // looks the row up at the time of the tap.
    cell->setNoificationReceiveTableViewAvatarBlock([weak](ZQVNoificationReceiveTableViewCell& row) {
      if (auto screen = weak.lock()) screen->onClickAvatar(row);
    });
  }
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  cell->cellShow(*dataSource_[std::size_t(indexPath.row)]);
  cell->setNavigationCtrl(navigationController());
  return cell;
}

void ZQVHomeWorkNotificationListViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&,
                                                                                const ui::IndexPath& indexPath) {
  auto user = ZQVUserInformation::loginUser();
  if (!user || user->genearChilds.empty() || std::size_t(indexPath.row) >= dataSource_.size()) return;
  const auto notice = dataSource_[std::size_t(indexPath.row)];
  for (const auto& child : user->genearChilds) {
    // contentId is matched against the children's user ids; a notice that matches none of them
    // leaves the screen as it is.
    if (!child || text(child->userId) != notice->contentId) continue;
    // The stack is unwound without animation before the tab is chosen, so the learning garden does
    // not open beneath this screen. An unset hook, or one returning null, ends the step there.
    if (auto navigation = navigationController()) navigation->popToRootViewControllerAnimated(false);
    const auto& select = homeworkHooks().selectLearningGardenViewCtrl;
    if (auto tab = select ? select() : nullptr) tab->goChlidPage(text(child->userId));
  }
}

void ZQVHomeWorkNotificationListViewController::onClickAvatar(ZQVNoificationReceiveTableViewCell& cell) {
  auto indexPath = tableview()->indexPathForCell(cell);
  // The cell may no longer belong to a row, or its row may lie beyond the current data.
  if (!indexPath || std::size_t(indexPath->row) >= dataSource_.size()) return;
  const auto notice = dataSource_[std::size_t(indexPath->row)];
  auto user = ZQVUserInformation::loginUser();
  // A tap on the user's own avatar opens no card.
  if (user && text(user->userId) == notice->sendUserId) return;
  std::weak_ptr<ZQVHomeWorkNotificationListViewController> weak = self<ZQVHomeWorkNotificationListViewController>();
  ZQVChatAsyncBlockRequest::sharedInstance()->asyncFetchSimpleInfoWithUserID(
      notice->sendUserId, [weak](const std::shared_ptr<ZQVUserInfoModel>& sender, const std::optional<sys::Error>& error) {
        auto screen = weak.lock();
        if (!screen) return;
        // A reply with neither error nor sender is also a failure; showErr then gets a null error
        // along with the fallback text.
        if (error || !sender) {
          screen->showErr(error ? &*error : nullptr, "网络异常稍后重试");
          return;
        }
        // The contact card takes a ZQVChatPersonModel, so the fields are copied across, with
        // absent ones as "".
        auto person = std::make_shared<ZQVChatPersonModel>();
        person->userId = text(sender->userId);
        person->avatar = text(sender->avatar);
        person->userType = text(sender->userType);
        person->isImUser = text(sender->isImUser);
        person->sex = text(sender->sex);
        person->mobile = text(sender->mobile);
        person->status = sender->status;
        person->realName = text(sender->realName);
        if (auto navigation = screen->navigationController())
          navigation->pushViewController(ZQVContactCardViewController::initWithZQVChatPersonModel(person), true);
      });
}

// Does nothing without a logged-in user. The callback just ends the loading state; it does not
// read dataSource_ again, so new rows do not appear through this path.
void ZQVHomeWorkNotificationListViewController::requestWithMsgList() {
  if (!ZQVUserInformation::loginUser()) return;
  std::weak_ptr<ZQVHomeWorkNotificationListViewController> weak = self<ZQVHomeWorkNotificationListViewController>();
  ZQVMessagesRequest::requestWithMsgList([weak] {
    auto screen = weak.lock();
    if (!screen) return;
    screen->setAllLoad(true);
    screen->finishReloadingData();
  });
}
