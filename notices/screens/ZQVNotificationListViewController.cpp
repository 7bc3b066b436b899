/*
 * Fills one table with stored notices; the Kind given at construction and the chosen class decide
 * which query supplies the rows. A tab or a settled sideways swipe reaches isClickItem, which sets
 * classModel_, moves the table onto that page and calls readDB. reReadDB puts older rows in front
 * of dataSource_, and reLoadNotification appends a newly arrived one. viewDidLoad must build the
 * pager before the first isClickItem, which uses it unchecked. Delayed and asynchronous callbacks
 * hold the screen weakly and do nothing once it is gone.
 */
#include "notices/screens/ZQVNotificationListViewController.h"

#include <algorithm>
#include <set>

#include "accounts/ZQVClassInfoModel.h"
#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "foundation/ZQVNODataErrView.h"
#include "groups/ZQVChatAsyncBlockRequest.h"
#include "groups/ZQVChatRecords.h"
#include "groups/screens/ZQVContactCardViewController.h"
#include "notices/ZQVNoticeRequests.h"
#include "notices/ZQVNotificationModel.h"
#include "notices/ZQVOperationNotificatio.h"
#include "notices/screens/ZQVNoificationReceiveTableViewCell.h"
#include "server/SqlValue.h"
#include "sys/Device.h"
#include "sys/MainLoop.h"
#include "sys/NotificationCenter.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"

namespace notice_list_detail {
using Screen = ZQVNotificationListViewController;
// The weak pointer keeps a waiting timer from prolonging the screen's life; if the screen is gone
// when the delay ends, the step is dropped.
void afterDelay(const std::shared_ptr<Screen>& screen, double seconds, void (Screen::*step)()) {
  std::weak_ptr<Screen> weak = screen;
  sys::MainLoop::shared().postDelayed(seconds, [weak, step] {
    if (auto s = weak.lock()) ((*s).*step)();
  });
}
// Both the user and its userId may be absent; either case gives an empty string.
std::string signedInUserId() {
  auto user = ZQVUserInformation::loginUser();
  return user && user->userId ? *user->userId : std::string();
}
}  // namespace notice_list_detail

// The lambdas capture nothing, so they convert to the plain function pointers that Kind holds, and
// they reach getReceiveClassNotificatioDB with and without a class.
ZQVNotificationListViewController::Kind ZQVNotificationListViewController::classKind() {
  return {"班级通知",
          "1",
          &ZQVOperationNotificatio::updateClassNotificationCount,
          &ZQVOperationNotificatio::getNewItem,
          [](long start) { return ZQVOperationNotificatio::getReceiveClassNotificatioDB(start); },
          [](const ZQVClassInfoModel& c, long start) {
            return ZQVOperationNotificatio::getReceiveClassNotificatioDB(c, start);
          }};
}

// The screen calls these four pointers without a null check, so a Kind must set them all.
ZQVNotificationListViewController::Kind ZQVNotificationListViewController::allSchoolKind() {
  return {"全校通知",
          "8",
          &ZQVOperationNotificatio::updateAllSchoolNotificationCount,
          &ZQVOperationNotificatio::getSchoolNewItem,
          &ZQVOperationNotificatio::getArrayAllSchoolStartItem,
          &ZQVOperationNotificatio::getAllSchoolArray};
}

ZQVNotificationListViewController::ZQVNotificationListViewController() : kind_(classKind()) {}
ZQVNotificationListViewController::ZQVNotificationListViewController(Kind kind) : kind_(std::move(kind)) {}

ZQVNotificationListViewController::~ZQVNotificationListViewController() { stopObserving(); }

ZQVNotificationListViewController::Classes ZQVNotificationListViewController::childrenClasses() {
  Classes classes;
  auto user = ZQVUserInformation::loginUser();
  if (!user) return classes;
  // Siblings can share a class. insert reports false for a classId already seen, so the ids 5, 7,
  // 5 give two entries, and the first info object met is the one kept.
  std::set<std::string> seen;
  for (const auto& child : user->genearChilds) {
    if (!child) continue;
    for (const auto& info : child->classes) {
      if (info && seen.insert(info->classId).second) classes.push_back(info);
    }
  }
  // Stable, so classes of the same name stay in the order in which they were found. Positions in
  // this result become tab positions, which isClickItem relies on.
  std::stable_sort(classes.begin(), classes.end(),
                   [](const auto& a, const auto& b) { return a->className < b->className; });
  return classes;
}

void ZQVNotificationListViewController::viewDidLoad() {
  BaseTableViewController::viewDidLoad();
  classModel_.reset();
  dataSource_.clear();
  // Fills classArr_ and creates pageScrollView_; the addSubview and isClickItem calls below need
  // both.
  buildTabs();
  tableviewShow();
  tableview()->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableview()->setBackgroundColor(ui::Color::clear());
  tableview()->setTableFooterView(std::make_shared<ui::View>());
  pageScrollView_->addSubview(tableview());
  // Besides choosing the page of all classes, this gives the table its frame and does the first
  // read.
  isClickItem(0, "");
  createHeaderView();
  // Done once per load, not at each appearance.
  kind_.markRead();
  ZQVNotificationModificationStatusRequest::modificationNotificationReadStatus(kind_.pushType);
}

void ZQVNotificationListViewController::buildTabs() {
  classArr_ = childrenClasses();
  const double width = sys::Device::screenWidth();
  const double height = sys::Device::screenHeight();
  // With fewer than two classes tabsSlideView_ stays null, so its later uses must be guarded.
  const bool strip = classArr_.size() >= 2;
  if (strip) {
    std::vector<std::string> titles{"全部"};
    for (const auto& info : classArr_) titles.push_back(info->className);
    tabsSlideView_ = std::make_shared<ZQVTabsSlideView>(ui::Rect(0, 0, width, 44));
    tabsSlideView_->createTabs(titles);
    tabsSlideView_->setDelegate(self<ZQVNotificationListViewController>());
    view()->addSubview(tabsSlideView_);
  }
  // One page more than there are classes, for the leading "全部": three classes on a screen 320 wide
  // give 4 pages and a content width of 1280.
  const double pages = static_cast<double>(classArr_.size() + 1);
  // 108 is 64 plus the strip's 44. isClickItem derives the table height from the same figures, so
  // change them together: a height of 568 gives 460 with the strip and 504 without.
  pageScrollView_ = std::make_shared<ui::ScrollView>(
      strip ? ui::Rect(0, 44, width, height - 108) : ui::Rect(0, 0, width, height - 64));
  pageScrollView_->setPagingEnabled(true);
  pageScrollView_->setShowsHorizontalScrollIndicator(false);
  pageScrollView_->setBackgroundColor(ui::Color::rgb255(245, 245, 245));
  pageScrollView_->setContentSize({width * pages, pageScrollView_->frame().height()});
  pageScrollView_->setDelegate(self<ZQVNotificationListViewController>());
  view()->addSubview(pageScrollView_);
}

void ZQVNotificationListViewController::viewWillAppear(bool animated) {
  BaseTableViewController::viewWillAppear(animated);
  setNavBarWithTitle(kind_.title);
  setNavBarBackItem();
  observeNewNotices();
}

void ZQVNotificationListViewController::viewWillDisappear(bool animated) {
  BaseTableViewController::viewWillDisappear(animated);
  stopObserving();
}

void ZQVNotificationListViewController::observeNewNotices() {
  // Drops any earlier registration, so two appearances in a row cannot make one post append
  // through two observers.
  stopObserving();
  // The value 0 is never read; the token's address identifies the registration when stopObserving
  // removes it.
  observerToken_ = std::make_shared<int>(0);
  std::weak_ptr<ZQVNotificationListViewController> weak = self<ZQVNotificationListViewController>();
  sys::NotificationCenter::defaultCenter().addObserver(observerToken_, kMsgNotificationListShowView,
                                                       [weak](const sys::Notification&) {
                                                         if (auto screen = weak.lock()) screen->reLoadNotification();
                                                       });
}

void ZQVNotificationListViewController::stopObserving() {
  if (observerToken_) sys::NotificationCenter::defaultCenter().removeObserver(observerToken_.get());
  observerToken_.reset();
}

void ZQVNotificationListViewController::isClickItem(std::int64_t index, const std::string&) {
  // Index 0 stands for all classes and index n for classArr_[n - 1], so the highest valid index
  // equals the class count. Any other index leaves the current page as it is.
  if (index < 0 || index > static_cast<std::int64_t>(classArr_.size())) return;
  classModel_ = index == 0 ? nullptr : classArr_[static_cast<std::size_t>(index - 1)];
  const double width = sys::Device::screenWidth();
  const double x = width * static_cast<double>(index);
  pageScrollView_->setContentOffset({x, 0}, false);
  const double height = sys::Device::screenHeight() - 64 - (classArr_.size() >= 2 ? 44 : 0);
  // One table serves all the pages and is moved to the visible one: with a width of 320, index 2
  // puts both the pager's offset and the table at x = 640.
  tableview()->setFrame(ui::Rect(x, 0, width, height));
  readDB();
}

void ZQVNotificationListViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
  BaseTableViewController::scrollViewDidEndDecelerating(scrollView);
  // Scrolling in another view, such as the table itself, must not change the class.
  if (&scrollView != pageScrollView_.get()) return;
  const double width = sys::Device::screenWidth();
  if (width <= 0) return;
  // Adding 0.5 before the cast rounds to the nearest page: at a width of 320, an offset of 500
  // gives 2.06, so page 2, while 330 gives 1.53, so page 1.
  const auto index = static_cast<std::int64_t>(scrollView.contentOffset().x / width + 0.5);
  if (tabsSlideView_) tabsSlideView_->modificationFocusShow(index);
  isClickItem(index, "");
}

// start counts the rows to skip: readDB passes 0, reReadDB the number already held. A null
// classModel_ selects the query over all classes.
ZQVNotificationListViewController::Notices ZQVNotificationListViewController::readPage(long start) const {
  return classModel_ ? kind_.classPage(*classModel_, start) : kind_.page(start);
}

void ZQVNotificationListViewController::readDB() {
  dataSource_.clear();
  auto page = readPage(0);
  // The old placeholder goes first, so moving from one empty class to another never leaves two of
  // them in the pager.
  if (emptyView_) emptyView_->removeFromSuperview();
  emptyView_.reset();
  if (page.empty()) {
    emptyView_ = ZQVNODataErrView::initWithFrame(
        ui::Rect(tableview()->frame().x(), 0, sys::Device::screenWidth(), sys::Device::screenHeight() - 64),
        kEmptyTitle);
    pageScrollView_->addSubview(emptyView_);
  }
  dataSource_ = std::move(page);
  tableview()->reloadData();
  std::weak_ptr<ZQVNotificationListViewController> weak = self<ZQVNotificationListViewController>();
  // Half a second later the list jumps to its newest row. The row is worked out at that moment, so
  // a notice appended meanwhile counts too. acts is captured now so that listTakenSince can call
  // the jump off.
  sys::MainLoop::shared().postDelayed(0.5, [weak, acts = listActs()] {
    auto screen = weak.lock();
    if (!screen || screen->dataSource_.empty() || screen->listTakenSince(acts)) return;
    screen->tableview()->scrollToRowAtIndexPath(
        ui::IndexPath::forRow(static_cast<int>(screen->dataSource_.size()) - 1, 0), ui::TableViewScrollPosition::Top,
        false);
  });
  setAllLoad(true);
  testFinishedLoadData();
}

void ZQVNotificationListViewController::timeReadDb() { readDB(); }

void ZQVNotificationListViewController::refreshLoad() {
  notice_list_detail::afterDelay(self<ZQVNotificationListViewController>(), 1.0,
                                 &ZQVNotificationListViewController::reReadDB);
}

void ZQVNotificationListViewController::reReadDB() {
  if (!dataSource_.empty()) {
    // Appended notices are part of the count, so ten loaded rows and one appended ask for the page
    // starting at 11.
    auto page = readPage(static_cast<long>(dataSource_.size()));
    const int added = static_cast<int>(page.size());
    // Older rows go in front, and added is taken before the two lists merge. With 10 rows held and
    // 10 fetched, the scroll goes to row 9, just above the row that used to be first, so the
    // reader stays near the same place.
    page.insert(page.end(), dataSource_.begin(), dataSource_.end());
    dataSource_ = std::move(page);
    tableview()->reloadData();
    if (added > 0) {
      tableview()->scrollToRowAtIndexPath(ui::IndexPath::forRow(added - 1, 0), ui::TableViewScrollPosition::Top, false);
    }
  }
  setAllLoad(true);
  testFinishedLoadData();
}

// The reply calls testFinishedLoadData and does not read the rows again.
void ZQVNotificationListViewController::requestWithMsgList() {
  std::weak_ptr<ZQVNotificationListViewController> weak = self<ZQVNotificationListViewController>();
  ZQVMessagesRequest::requestWithMsgList([weak] {
    if (auto screen = weak.lock()) screen->testFinishedLoadData();
  });
}

void ZQVNotificationListViewController::reLoadNotification() {
  auto newest = kind_.newest();
  if (!newest) return;
  // The notice names its classes as a comma list; the class must be one whole element of it.
  if (classModel_ && !commaListHasElement(newest->objectIds, classModel_->classId)) return;
  // Compares with the last row, so a repeated post about the same newest notice adds no second
  // row.
  if (!dataSource_.empty() && dataSource_.back()->notieId == newest->notieId) return;
  dataSource_.push_back(newest);
  if (tableview()) tableview()->reloadData();
}

void ZQVNotificationListViewController::onClickAvatar(ZQVNoificationReceiveTableViewCell& cell) {
  if (!tableview()) return;
  // The row is looked up at the time of the tap, because cells are reused and rows shift when
  // older notices are put in front.
  auto indexPath = tableview()->indexPathForCell(cell);
  if (!indexPath || indexPath->row < 0 || indexPath->row >= static_cast<int>(dataSource_.size())) return;
  const auto& notice = dataSource_[static_cast<std::size_t>(indexPath->row)];
  if (notice->sendUserId == notice_list_detail::signedInUserId()) return;
  openSenderCard(notice->sendUserId);
}

void ZQVNotificationListViewController::leftBackNavBar() {
  // Posted before the pop, and also when there is no navigation controller to pop from.
  sys::NotificationCenter::defaultCenter().post(kRefreshWithChatListExchanged);
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

int ZQVNotificationListViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
  return static_cast<int>(dataSource_.size());
}

std::optional<double> ZQVNotificationListViewController::tableViewHeightForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
  // A row outside the list gets no height; tableViewCellForRowAtIndexPath makes the same check
  // before it fills a cell.
  if (indexPath.row < 0 || indexPath.row >= static_cast<int>(dataSource_.size())) return 0.0;
  return ZQVNoificationReceiveTableViewCell::noificationReceiceTabelCellH(*dataSource_[indexPath.row]);
}

ui::TableViewCellPtr ZQVNotificationListViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<ZQVNoificationReceiveTableViewCell>(
      tableView.dequeueReusableCellWithIdentifier(ZQVNoificationReceiveTableViewCell::kIdentifier));
  if (!cell) {
    cell = std::make_shared<ZQVNoificationReceiveTableViewCell>();
    std::weak_ptr<ZQVNotificationListViewController> weak = self<ZQVNotificationListViewController>();
    // Set once, when the cell is made. The handler receives the tapped cell and not a row number,
    // so it stays right after the cell is reused for another notice.
    cell->setNoificationReceiveTableViewAvatarBlock([weak](ZQVNoificationReceiveTableViewCell& tapped) {
      if (auto screen = weak.lock()) screen->onClickAvatar(tapped);
    });
  }
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  if (indexPath.row >= 0 && indexPath.row < static_cast<int>(dataSource_.size())) {
    cell->cellShow(*dataSource_[indexPath.row]);
  }
  cell->setNavigationCtrl(navigationController());
  return cell;
}

void ZQVNotificationListViewController::openSenderCard(const std::string& userId) {
  std::weak_ptr<ZQVNotificationListViewController> weak = self<ZQVNotificationListViewController>();
  ZQVChatAsyncBlockRequest::sharedInstance()->asyncFetchSimpleInfoWithUserID(
      userId, [weak](const std::shared_ptr<ZQVUserInfoModel>& user, const std::optional<sys::Error>& error) {
        auto screen = weak.lock();
        if (!screen) return;
        // A reply with neither an error nor a user also counts as a failure; showErr then gets a
        // null error beside the fixed text.
        if (error || !user) {
          screen->showErr(error ? &*error : nullptr, kNetworkError);
          return;
        }
        // The card takes a different model, so the fields are copied across. Absent ones become
        // empty strings, except status, which is passed on as it is.
        auto person = std::make_shared<ZQVChatPersonModel>();
        person->userId = user->userId.value_or("");
        person->avatar = user->avatar.value_or("");
        person->userType = user->userType.value_or("");
        person->isImUser = user->isImUser.value_or("");
        person->sex = user->sex.value_or("");
        person->mobile = user->mobile.value_or("");
        person->status = user->status;
        person->realName = user->realName.value_or("");
        if (auto navigation = screen->navigationController()) {
          navigation->pushViewController(ZQVContactCardViewController::initWithZQVChatPersonModel(person), true);
        }
      });
}
