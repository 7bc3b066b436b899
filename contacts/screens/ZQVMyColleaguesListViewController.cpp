/*
 * Shows the signed-in teacher's colleagues by section, searches them, and leads from a row to a
 * detail screen or an invitation. Rows reach the table by one path: a worker queue reads the
 * stored colleagues and groups them, then the main queue swaps the finished list in. A read starts
 * when the screen appears, when a write ends and when a fetch fails; the fetch itself only ends
 * waits and reports errors. Reads and searches each carry a generation number, so a late older
 * result is dropped. The section list is never changed once shown, which lets a search read it
 * while a new one replaces it.
 */
#include "contacts/screens/ZQVMyColleaguesListViewController.h"

#include "accounts/ZQVClassInfoModel.h"
#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "contacts/screens/ContactsPeople.h"
#include "contacts/screens/ZQVColleagueDetailViewController.h"
#include "contacts/screens/ZQVColleagueModel.h"
#include "contacts/screens/ZQVCommunicationAsyncBlockRequest.h"
#include "foundation/IMSearchBar.h"
#include "foundation/IMSearchDisplayController.h"
#include "foundation/ListSearchLayout.h"
#include "foundation/ZQVObjectUtil.h"
#include "foundation/ZQVSearchUtil.h"
#include "foundation/ZQVStringUtil.h"
#include "foundation/ZQVUIAlertView.h"
#include "kits/MessageComposer.h"
#include "kits/Telephony.h"
#include "messaging/ChatSendHelper.h"
#include "sys/Device.h"
#include "sys/DispatchQueue.h"
#include "sys/MainLoop.h"
#include "sys/NotificationCenter.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/TableView.h"

namespace colleagues_list_detail {

// The main list and the search results keep separate reuse identifiers because their cells are
// made with different styles, Value1 and Default.
constexpr const char* kRowIdentifier = "identifier";
constexpr const char* kResultIdentifier = "ColleaguesCell";

// Gives an empty string for a row that is no object, has no "userId", or holds it as anything but
// a string: {"userId":"42"} gives "42", while {"userId":42} gives "". The callers don't test for
// this; they check the model that the lookup returns.
std::string rowUserId(const sys::Json& row) {
  if (!row.is_object()) return "";
  const auto it = row.find("userId");
  return it != row.end() && it->is_string() ? it->get<std::string>() : "";
}

}  // namespace colleagues_list_detail

using namespace colleagues_list_detail;

// Reads and searches get a serial queue each: work of one kind runs in order, yet a slow search
// does not hold up a read of the table.
ZQVMyColleaguesListViewController::ZQVMyColleaguesListViewController()
    : reloadQueue_(sys::DispatchQueue::serial("reloadDataSource")),
      searchQueue_(sys::DispatchQueue::serial("searchColleague")) {}

ZQVMyColleaguesListViewController::~ZQVMyColleaguesListViewController() = default;

std::shared_ptr<IMSearchBar> ZQVMyColleaguesListViewController::searchBar() {
  if (!searchBar_) {
    searchBar_ = std::make_shared<IMSearchBar>(ui::Rect(0, 0, sys::Device::screenWidth(), 44));
    searchBar_->setPlaceholder("姓名/手机号");
    searchBar_->setBackgroundColor(ui::Color{0.747, 0.756, 0.751, 1});
    searchBar_->setDelegate(std::static_pointer_cast<ui::SearchBarDelegate>(self<ZQVMyColleaguesListViewController>()));
  }
  return searchBar_;
}

// Built on first use, together with the search bar it needs. The three closures set below do for
// the results table what the table methods further down do for the main list.
std::shared_ptr<IMSearchDisplayController> ZQVMyColleaguesListViewController::searchController() {
  if (searchController_) return searchController_;
  searchController_ = IMSearchDisplayController::initWithSearchBar(searchBar(), self<ui::ViewController>());
  searchController_->setDelegate(
      std::static_pointer_cast<ui::SearchDisplayDelegate>(self<ZQVMyColleaguesListViewController>()));
  std::weak_ptr<ZQVMyColleaguesListViewController> weak = self<ZQVMyColleaguesListViewController>();
  // The controller keeps these closures, so a strong pointer to itself inside them would form a
  // cycle and it would never be freed. The screen is held weakly too, as it owns the controller.
  std::weak_ptr<IMSearchDisplayController> weakSearch = searchController_;
  searchController_->setCellForRowAtIndexPathCompletion(
      [weak, weakSearch](ui::TableView& table, const ui::IndexPath& indexPath) -> ui::TableViewCellPtr {
        auto cell = std::dynamic_pointer_cast<ZQVColleaguesCell>(table.dequeueReusableCellWithIdentifier(kResultIdentifier));
        // Reached when there is no cell to reuse, and also when the reused cell is of another
        // type, since the cast then gives null.
        if (!cell) cell = ZQVColleaguesCell::initWithStyle(ui::TableViewCellStyle::Default, kResultIdentifier);
        auto me = weak.lock();
        auto search = weakSearch.lock();
        // If the screen or the controller is gone, the cell is still returned, only without
        // content, because the table expects a cell.
        if (me && search) {
          cell->setDelegate(me);
          cell->showCellWithSearchDataSource(search->resultsSource(), indexPath, me->searchText_);
        }
        return cell;
      });
  searchController_->setHeightForRowAtIndexPathCompletion(
      [](ui::TableView&, const ui::IndexPath& indexPath) { return ZQVColleaguesCell::heightForRowAtIndexPath(indexPath); });
  searchController_->setDidSelectRowAtIndexPathCompletion(
      [weak, weakSearch](ui::TableView& table, const ui::IndexPath& indexPath) {
        auto me = weak.lock();
        auto search = weakSearch.lock();
        if (!me || !search) return;
        const auto& results = search->resultsSource();
        if (indexPath.row < 0 || indexPath.row >= int(results.size())) return;
        auto cell = std::dynamic_pointer_cast<ZQVColleaguesCell>(table.cellForRowAtIndexPath(indexPath));
        // The cell's button title tells whether the row can be opened. When the table returns no
        // cell for the row, this check is passed over and the lookup below decides.
        if (cell && cell->rightButtonTitle() == ZQVColleaguesCell::kNoContact) return;
        me->searchBar()->resignFirstResponder();
        // The result row supplies only the id; the full model is read again from the table. A
        // colleague deleted since the search therefore yields null and the tap ends quietly. The
        // teacher's own row ends the same way, after the signed-in id is turned into a string for
        // the comparison.
        auto colleague = ZQVMyColleaguesDB::loadColleaguesWithColleagueID(rowUserId(results[std::size_t(indexPath.row)]));
        auto user = ZQVUserInformation::loginUser();
        if (!colleague || !ZQVObjectUtil::isValidString(colleague->userId) ||
            (user && str(user->userId) == colleague->userId)) {
          return;
        }
        me->goColleagueDetailWithColleagueModel(*colleague);
        ListSearchLayout::leaveResult(*me, table, indexPath, *me->searchBar());
      });
  return searchController_;
}

void ZQVMyColleaguesListViewController::viewDidLoad() {
  BaseTableViewController::viewDidLoad();
  // The table methods and the search dereference dataSource_ without a null check, so an empty
  // array must be in place before the table is set up below.
  dataSource_ = std::make_shared<const sys::Json>(sys::Json::array());
  allKeysArray_.clear();
  searchText_.clear();
  isSearch_ = false;
  // Called for its effect: it creates the search bar and its controller, so the bar is already
  // wired when it is added to the view.
  searchController();
  view()->addSubview(searchBar());
  ListSearchLayout::showTable(*this, *searchBar());
  auto table = tableview();
  // Every row is 62 high: a reload of thousands of colleagues asks only the rows on screen.
  table->setEstimatedRowHeight(ZQVColleaguesCell::heightForRowAtIndexPath({0, 0}));
  table->registerCellFactory(kRowIdentifier, [](const std::string& identifier) {
    return ZQVColleaguesCell::initWithStyle(ui::TableViewCellStyle::Value1, identifier);
  });
  createHeaderView();
  // Taken down by whichever finishes first, the read started in viewWillAppear or the fetch
  // started below. progressShown_ is not set here, so the first progress report brings up its own
  // text.
  showHudInView(view(), "加载数据...");
  std::weak_ptr<ZQVMyColleaguesListViewController> weak = self<ZQVMyColleaguesListViewController>();
  // A wait left open by a sign-out (the service answers "result" 2 with no reply) closes with it.
  signOutObserver_ = sys::NotificationCenter::defaultCenter().addObserverForName(
      ZQVUserInformation::kLoginLogout, nullptr, [weak](const sys::Notification&) {
        // The interface is touched only from the main queue, whatever thread posts the
        // notification. Both closures hold the screen weakly, so a pending sign-out does not keep
        // it alive.
        sys::mainQueue().async([weak] {
          if (auto self = weak.lock()) {
            self->closeWaitView();
            self->hideHud();
            if (self->reloading()) self->testFinishedLoadData();
          }
        });
      });
  // The stored colleagues can be shown by the first read while this fetch is still waiting to
  // start. A screen closed within the quarter second fetches nothing.
  sys::MainLoop::shared().postDelayed(0.25, [weak] {
    if (auto self = weak.lock()) self->fetchGroupInfo();
  });
}

void ZQVMyColleaguesListViewController::viewWillAppear(bool animated) {
  BaseTableViewController::viewWillAppear(animated);
  setNavBarBackItem();
  setNavBarWithTitle("我的同事");
  setNavBarRightItemWithTitle("一键邀请");
  // Registered before the read starts. A write that ends during the read then still calls
  // insertEnd and brings another read; in the reverse order it could fall between the two and go
  // unnoticed. It is repeated on each appearance because leaving the screen clears the delegate.
  ZQVMyColleaguesDB::instance().addDelegate(self<ZQVMyColleaguesListViewController>());
  reloadDataSource();
}

void ZQVMyColleaguesListViewController::viewWillDisappear(bool animated) {
  BaseTableViewController::viewWillDisappear(animated);
  searchText_.clear();
  // Writes that end while the screen is hidden are not reported here; the read in viewWillAppear
  // picks them up on return.
  ZQVMyColleaguesDB::instance().removeDelegate();
  ZQVCommunicationAsyncBlockRequest::sharedInstance()->cancelAsyncFetchMyColleaguesList();
}

void ZQVMyColleaguesListViewController::fetchGroupInfo() { fetchGroupInfoWithNeedRefresh(false); }

void ZQVMyColleaguesListViewController::refreshLoad() { fetchGroupInfoWithNeedRefresh(true); }

// The completion does not put the received colleagues on screen, it only asks whether there are
// any. What the table shows comes from reloadDataSource alone.
void ZQVMyColleaguesListViewController::fetchGroupInfoWithNeedRefresh(bool needRefresh) {
  // The index keys stay empty until the next read fills them again, while the old rows remain in
  // the table.
  allKeysArray_.clear();
  std::weak_ptr<ZQVMyColleaguesListViewController> weak = self<ZQVMyColleaguesListViewController>();
  ZQVCommunicationAsyncBlockRequest::sharedInstance()->asyncFetchMyColleaguesListWithCompletion(
      [weak](const auto& colleagues, const std::optional<sys::Error>& error) {
        auto self = weak.lock();
        if (!self) return;
        self->hideHud();
        // Reset together with hiding the HUD. If it stayed true, updateProgress could write its
        // text into a HUD that is no longer visible instead of showing one.
        self->progressShown_ = false;
        if (error) {
          self->showErr(&*error, "网络异常稍后重试");
          // Shows what is stored despite the failure, and restores the index keys cleared at the
          // start of the fetch.
          self->reloadDataSource();
        }
        // A failure or a reply without colleagues brings no 100%: the pull-down ends here too.
        if ((error || !colleagues || colleagues->empty()) && self->reloading()) {
          self->setAllLoad(true);
          self->testFinishedLoadData();
        }
      },
      needRefresh);
}

void ZQVMyColleaguesListViewController::reloadDataSource() {
  std::weak_ptr<ZQVMyColleaguesListViewController> weak = self<ZQVMyColleaguesListViewController>();
  // Every call takes a new number, and a result is shown only if its number is still the newest
  // when it arrives. With two calls numbered 5 and 6, the result of 5 finds 6 in the counter and
  // is dropped, along with its keys.
  const unsigned long long generation = ++reloadGeneration_;
  reloadQueue_->async([weak, generation] {
    auto list = std::make_shared<sys::Json>(sys::Json::array());
    // No stored colleagues, a failed read and a failed grouping all leave the empty array made
    // above, so the main queue never receives null and the table simply becomes empty.
    if (auto colleagues = ZQVMyColleaguesDB::loadAllColleagues()) {
      if (auto made = ZQVColleagueModel::colleagueListWithColleagues(*colleagues)) *list = std::move(*made);
    }
    std::vector<std::string> keys;
    for (const auto& section : *list) {
      // The first key of a section object serves as its index title: {"L": [...]} gives "L".
      // Collecting the keys here spares the main loop a walk through the sections.
      if (section.is_object() && !section.empty()) keys.push_back(section.begin().key());
    }
    // From here on the list is reachable only as const. That is what allows the main queue and a
    // search to read it at the same time without a lock.
    std::shared_ptr<const sys::Json> sections = std::move(list);
    // The closure is mutable so that the list and the keys can be moved out of it; in a const
    // closure the same std::move calls would copy them.
    sys::mainQueue().async([weak, generation, sections = std::move(sections), keys = std::move(keys)]() mutable {
      auto self = weak.lock();
      // Only the latest read shows.
      if (!self || generation != self->reloadGeneration_) return;
      // Thousands of old rows are freed on the reading queue, not in the middle of a frame (a
      // search still reading them keeps them until it ends, on its own queue).
      auto shown = std::exchange(self->dataSource_, std::move(sections));
      self->reloadQueue_->async([shown = std::move(shown)]() mutable { shown = nullptr; });
      // Keys and sections are replaced in the same main-queue step, before reloadData, so the
      // index never refers to a different list from the one on screen.
      self->allKeysArray_ = std::move(keys);
      self->hideHud();
      self->progressShown_ = false;
      if (self->tableview()) self->tableview()->reloadData();
    });
  });
}

// Arrives on the writing thread, hence the hop to the main queue, where the reload counter and the
// table are used. Several writes ending close together start several reads, of which only the last
// is shown.
void ZQVMyColleaguesListViewController::insertEnd() {
  std::weak_ptr<ZQVMyColleaguesListViewController> weak = self<ZQVMyColleaguesListViewController>();
  sys::mainQueue().async([weak] {
    if (auto self = weak.lock()) self->reloadDataSource();
  });
}

// The first report shows a HUD and the later ones only change its text, which avoids building a
// new one at each step. If the HUD has gone although the flag is set, it is shown again.
void ZQVMyColleaguesListViewController::updateProgress(const std::string& progress) {
  const std::string text = "更新数据..." + progress;
  if (progressShown_ && HUD()) {
    HUD()->setLabelText(text);
  } else {
    showHudInView(view(), text);
    progressShown_ = true;
  }
  // Searching backwards from position 0 can match only at the start, so this is a prefix test:
  // "100%" passes, "10%" and "37%" do not. The HUD is left up here; the following read or the
  // fetch's completion hides it.
  if (progress.rfind("100", 0) == 0) {
    setAllLoad(true);
    if (reloading()) testFinishedLoadData();
  }
}

void ZQVMyColleaguesListViewController::rightItemAction() { showAlertViewWithInviteAll(); }

void ZQVMyColleaguesListViewController::showAlertViewWithInviteAll() {
  std::weak_ptr<ZQVMyColleaguesListViewController> weak = self<ZQVMyColleaguesListViewController>();
  ZQVUIAlertView::showViewController(
      self<ZQVMyColleaguesListViewController>(),
      [weak](long tag, long buttonIndex) {
        if (auto self = weak.lock()) self->alertViewClickedButtonAtIndex(tag, buttonIndex);
      },
      kInviteAllAlertTag, "一键邀请", "取消", "确定邀请 我的同事 中所有未安装\n \"岚舟网APP\" 的老师",
      std::vector<std::string>{"确定"});
}

void ZQVMyColleaguesListViewController::showAlertViewWithSearchNoResult() {
  std::weak_ptr<ZQVMyColleaguesListViewController> weak = self<ZQVMyColleaguesListViewController>();
  ZQVUIAlertView::showViewController(
      self<ZQVMyColleaguesListViewController>(),
      [weak](long tag, long buttonIndex) {
        if (auto self = weak.lock()) self->alertViewClickedButtonAtIndex(tag, buttonIndex);
      },
      kNoResultAlertTag, "", "取消", "岚舟网内找不到相关的用户", std::vector<std::string>{"邀请"});
}

// Serves both alerts, told apart by tag. Button 0 is cancel: for the invite-all alert it does
// nothing, for the no-result alert it closes the search.
void ZQVMyColleaguesListViewController::alertViewClickedButtonAtIndex(long tag, long buttonIndex) {
  if (tag == kInviteAllAlertTag) {
    if (buttonIndex != 0) inviteMyColleague();
    return;
  }
  if (tag != kNoResultAlertTag) return;
  if (buttonIndex != 0) {
    // No userId is set on this model, which sends it down the typed-number branch of sendSMS. The
    // number is the search text at the moment the button is pressed.
    ZQVColleagueModel typed;
    typed.userType = "T";
    typed.mobile = searchText_;
    sendSMS(typed);
  } else {
    // This also clears searchText_, so it belongs to the cancel branch only; the invitation above
    // still needs the text.
    searchBarCancelButtonClicked(*searchBar());
    searchController()->setActive(false, true);
  }
}

// The request carries no ids or numbers: which colleagues receive an invitation is not decided on
// this screen.
void ZQVMyColleaguesListViewController::inviteMyColleague() {
  std::weak_ptr<ZQVMyColleaguesListViewController> weak = self<ZQVMyColleaguesListViewController>();
  // The notice follows the service's answer.
  ZQVCommunicationAsyncBlockRequest::sharedInstance()->asyncFetchInviteMyColleaguesWithCompletion(
      [weak](const std::optional<sys::Error>& error) {
        auto self = weak.lock();
        if (!self) return;
        if (error) {
          self->showErr(&*error, "网络异常稍后重试");
        } else {
          self->showHint("已发送邀请");
        }
      });
}

// A row that cannot be turned into a model is ignored without a notice.
void ZQVMyColleaguesListViewController::inviteBtnClick(const sys::Json& colleague) {
  if (auto model = ZQVColleagueModel::initWithColleagueDic(colleague)) sendSMS(*model);
}

// Two routes. A colleague with a userId is invited by that id, and the stored number only has to
// be present; it is not passed on. Without a userId the number itself is checked, and a text
// message is prepared for it.
void ZQVMyColleaguesListViewController::sendSMS(const ZQVColleagueModel& colleague) {
  if (ZQVObjectUtil::isValidString(colleague.userId)) {
    if (!ZQVObjectUtil::isValidString(colleague.mobile)) {
      showHint("该用户没有关联手机号码，不能邀请");
      return;
    }
    contacts_people::inviteToInstall(self<ZQVMyColleaguesListViewController>(), colleague.userId, true);
    return;
  }
  // A typed number: only a person's number becomes a recipient.
  auto number = kits::Telephony::personNumber(colleague.mobile);
  if (!number) {
    showHint("该成员电话号码无效");
    return;
  }
  const std::string body = ChatSendHelper::addFeiendMsgWithClassUserType(colleague.userType);
  auto composer = kits::MessageComposer::shared();
  // Without a composer, or when it cannot send text, the same body and number go to ChatSendHelper
  // instead. This method then returns without waiting for a compose result.
  if (!composer || !composer->canSendText()) {
    ChatSendHelper::sendSMS(body, {*number}, self<ZQVMyColleaguesListViewController>());
    return;
  }
  std::weak_ptr<ZQVMyColleaguesListViewController> weak = self<ZQVMyColleaguesListViewController>();
  composer->present({*number}, body, [weak](kits::ComposeResult result) {
    if (auto self = weak.lock()) self->messageComposeViewControllerDidFinishWithResult(result);
  });
}

void ZQVMyColleaguesListViewController::messageComposeViewControllerDidFinishWithResult(kits::ComposeResult result) {
  ChatSendHelper::messageComposeViewControllerDidFinishWithResult(result, self<ZQVMyColleaguesListViewController>());
  showHint(smsResultText(result));
}

// The shared end of a tap in the list and in the search results. The search is closed first, so
// that coming back from the detail screen shows the normal list, and the wait stays up until the
// classes arrive or the fetch fails.
void ZQVMyColleaguesListViewController::goColleagueDetailWithColleagueModel(const ZQVColleagueModel& colleague) {
  searchBarCancelButtonClicked(*searchBar());
  searchController()->setActive(false, true);
  showWaitWithMessage("加载数据...");
  auto facade = ZQVCommunicationAsyncBlockRequest::sharedInstance();
  // Cancels the previous request before starting another, so that two quick taps don't leave two
  // answers each pushing a detail screen.
  facade->cancelAsyncMyColleagueClassInfo();
  std::weak_ptr<ZQVMyColleaguesListViewController> weak = self<ZQVMyColleaguesListViewController>();
  // The parameter refers to the caller's model, which may be gone when the answer arrives, so the
  // completion works on its own copy.
  const ZQVColleagueModel found = colleague;
  facade->asyncFetchMyColleagueClassInfoWithColleagueID(
      colleague.userId, [weak, found](const auto& classes, const std::optional<sys::Error>& error) {
        auto self = weak.lock();
        if (!self) return;
        self->closeWaitView();
        // Without the classes no detail screen opens, even though the colleague's other data is at
        // hand.
        if (error) {
          self->showErr(&*error, "网络异常稍后重试");
          return;
        }
        auto user = std::make_shared<ZQVUserInfoModel>();
        user->userId = found.userId;
        user->userType = found.userType;
        user->isImUser = found.isImUser;
        user->avatar = found.avatar;
        user->sex = found.sex;
        user->realName = found.realName;
        user->mobile = found.mobile;
        // Only the classes come from the service; the fields above come from the stored colleague.
        // An answer without classes still opens the screen.
        if (classes) user->classes = *classes;
        auto detail = ZQVColleagueDetailViewController::initWithUserInfoModel(user);
        if (auto nav = self->navigationController()) nav->pushViewController(detail, true);
        detail->setStatusWithUIStatusBarStyleLightContent();
      });
}

// --- Table ---

int ZQVMyColleaguesListViewController::numberOfSectionsInTableView(ui::TableView&) { return int(dataSource_->size()); }

int ZQVMyColleaguesListViewController::tableViewNumberOfRowsInSection(ui::TableView&, int section) {
  // The size is cast to int to keep the comparison signed, and section becomes an unsigned index
  // only once it is known not to be negative. With 3 sections, 0 to 2 pass and anything else has
  // no rows.
  if (section < 0 || section >= int(dataSource_->size())) return 0;
  return int(contacts_people::sectionRows((*dataSource_)[std::size_t(section)]).size());
}

ui::TableViewCellPtr ZQVMyColleaguesListViewController::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                                      const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<ZQVColleaguesCell>(tableView.dequeueReusableCellWithIdentifier(kRowIdentifier));
  if (!cell) cell = ZQVColleaguesCell::initWithStyle(ui::TableViewCellStyle::Value1, kRowIdentifier);
  // Set on every call, because the factory registered in viewDidLoad makes cells without a
  // delegate and their invite button would have nobody to report to.
  cell->setDelegate(self<ZQVMyColleaguesListViewController>());
  if (indexPath.section >= 0 && indexPath.section < int(dataSource_->size())) {
    cell->showCellWithDataSource((*dataSource_)[std::size_t(indexPath.section)], indexPath);
  }
  return cell;
}

std::optional<double> ZQVMyColleaguesListViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                         const ui::IndexPath& indexPath) {
  return ZQVColleaguesCell::heightForRowAtIndexPath(indexPath);
}

std::optional<double> ZQVMyColleaguesListViewController::tableViewHeightForHeaderInSection(ui::TableView&, int section) {
  return ZQVColleaguesCell::heightForHeaderInSection(section);
}

std::shared_ptr<ui::View> ZQVMyColleaguesListViewController::tableViewViewForHeaderInSection(ui::TableView&,
                                                                                            int section) {
  return ZQVColleaguesCell::viewForHeaderInSection(section, *dataSource_);
}

// The titles do not depend on the loaded list, so some may have no section; the method below deals
// with those.
std::vector<std::string> ZQVMyColleaguesListViewController::sectionIndexTitlesForTableView(ui::TableView&) {
  return contacts_people::letterIndexTitles();
}

// The position passed by the table is ignored because it counts titles, not sections. With the
// keys "B" and "L", the title "L" belongs to section 1 wherever it stands among the letters.
std::optional<int> ZQVMyColleaguesListViewController::tableViewSectionForSectionIndexTitle(ui::TableView& tableView,
                                                                                           const std::string& title,
                                                                                           int) {
  // A letter without colleagues leaves the list where it is.
  return contacts_people::scrollToIndexTitle(tableView, title, allKeysArray_, !dataSource_->empty());
}

void ZQVMyColleaguesListViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                                         const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<ZQVColleaguesCell>(tableView.cellForRowAtIndexPath(indexPath));
  if (cell && cell->rightButtonTitle() == ZQVColleaguesCell::kNoContact) return;
  // The section is checked before the row, since the number of rows can be asked only of a section
  // that exists.
  if (indexPath.section < 0 || indexPath.section >= int(dataSource_->size())) return;
  const sys::Json& rows = contacts_people::sectionRows((*dataSource_)[std::size_t(indexPath.section)]);
  if (indexPath.row < 0 || indexPath.row >= int(rows.size())) return;
  openColleagueOfRow(rows[std::size_t(indexPath.row)]);
}

// Takes only the id from the row and reads the current model from the table. It returns quietly
// when the colleague is no longer stored or is the signed-in teacher; with nobody signed in, that
// second test is skipped.
void ZQVMyColleaguesListViewController::openColleagueOfRow(const sys::Json& row) {
  auto colleague = ZQVMyColleaguesDB::loadColleaguesWithColleagueID(rowUserId(row));
  auto user = ZQVUserInformation::loginUser();
  if (!colleague || !ZQVObjectUtil::isValidString(colleague->userId)) return;
  if (user && str(user->userId) == colleague->userId) return;
  goColleagueDetailWithColleagueModel(*colleague);
}

// --- Search ---

std::optional<bool> ZQVMyColleaguesListViewController::searchBarShouldBeginEditing(ui::SearchBar& bar) {
  ListSearchLayout::beganEditing(*this, bar);
  startSearchViewRect(bar);
  return true;
}

void ZQVMyColleaguesListViewController::searchBarTextDidChange(ui::SearchBar&, const std::string& text) {
  // Kept for the result cells, which receive it when they are drawn, and as the number invited
  // from the no-result alert.
  searchText_ = text;
  // The worker reads the shown list itself: a reload replaces it whole and never changes it.
  std::shared_ptr<const sys::Json> sections = dataSource_;
  // Each keystroke queues a full search, and all of them run in turn. Typing "1", "13", "138"
  // raises the counter three times, so the first two results are discarded when they reach the
  // main queue.
  const unsigned long long generation = ++searchGeneration_;
  std::weak_ptr<ZQVMyColleaguesListViewController> weak = self<ZQVMyColleaguesListViewController>();
  searchQueue_->async([weak, generation, text, sections = std::move(sections)] {
    sys::Json found = ZQVSearchUtil::sharedInstance()->searchColleaguesWithString(text, *sections);
    // An answer that is not an array changes nothing, and the earlier results stay on screen.
    if (!found.is_array()) return;
    // resultRows runs while the closure is being built, so still on the search queue; the main
    // queue receives finished rows.
    sys::mainQueue().async([weak, generation, rows = ListSearchLayout::resultRows(std::move(found))]() mutable {
      auto self = weak.lock();
      // Only the latest text's results show.
      if (!self || generation != self->searchGeneration_) return;
      auto search = self->searchController();
      if (auto results = search->searchResultsTableView()) {
        results->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
        // One height for every row: thousands of results are not measured at each keystroke.
        results->setEstimatedRowHeight(ZQVColleaguesCell::heightForRowAtIndexPath({0, 0}));
      }
      ListSearchLayout::showResultRows(*search, std::move(rows), self->searchQueue_);
    });
  });
}

std::optional<bool> ZQVMyColleaguesListViewController::searchBarShouldEndEditing(ui::SearchBar& bar) {
  // The callback captures bar by reference and is valid only during this call, so the helper must
  // not keep it for later. Whether it runs is the helper's choice.
  ListSearchLayout::endedEditing(*this, bar, [&] { cancelSearchViewRect(bar); });
  return true;
}

void ZQVMyColleaguesListViewController::searchBarSearchButtonClicked(ui::SearchBar& bar) {
  ListSearchLayout::searchButtonClicked(*this, bar);
}

// Also called from code, when a detail screen opens or the no-result alert is cancelled. Those
// callers then deactivate the search controller themselves, as this method does not.
void ZQVMyColleaguesListViewController::searchBarCancelButtonClicked(ui::SearchBar& bar) {
  ListSearchLayout::cancelButtonClicked(*this, bar, [&] { cancelSearchViewRect(bar); });
  searchText_.clear();
}

// Pairs with cancelSearchViewRect: each sets isSearch_ and hands the same searchStatusView_ to the
// layout helper, so the flag and the layout change together.
void ZQVMyColleaguesListViewController::startSearchViewRect(ui::SearchBar& bar) {
  isSearch_ = true;
  ListSearchLayout::start(*this, bar, searchStatusView_);
}

void ZQVMyColleaguesListViewController::cancelSearchViewRect(ui::SearchBar& bar) {
  isSearch_ = false;
  ListSearchLayout::cancel(*this, bar, searchStatusView_);
}

// Differs from setTableViewFrameWithSearch only in the last argument, which selects the normal or
// the search frame.
void ZQVMyColleaguesListViewController::setTableViewFrameWithNormal() {
  ListSearchLayout::setTableFrame(*this, *searchBar(), false);
}

void ZQVMyColleaguesListViewController::setTableViewFrameWithSearch() {
  ListSearchLayout::setTableFrame(*this, *searchBar(), true);
}
