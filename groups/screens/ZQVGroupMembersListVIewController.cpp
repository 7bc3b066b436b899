/*
 * Shows a group's members in keyed sections with an index column and a search, and opens the
 * profile or card of the one tapped. Rows come from the member database: reloadDataSource reads
 * them on a worker and swaps them into dataSource_ on the main queue, together with allKeysArray_,
 * which the index uses to find sections. The service is asked for the group separately, shortly
 * after loading. Searching filters a copy of dataSource_ on another queue. Both loads and searches
 * carry a generation number so that late results are dropped. A tapped entry is turned into a full
 * member record before anything opens.
 */
#include "groups/screens/ZQVGroupMembersListVIewController.h"

#include "accounts/screens/ZQVUserInformationViewController.h"
#include "foundation/IMSearchBar.h"
#include "foundation/IMSearchDisplayController.h"
#include "foundation/ListSearchLayout.h"
#include "foundation/ZQVObjectUtil.h"
#include "foundation/ZQVStringUtil.h"
#include "foundation/ZQVSearchUtil.h"
#include "groups/GroupsHooks.h"
#include "groups/ZQVChatContactDB.h"
#include "groups/ZQVChatGroupMembersModel.h"
#include "groups/ZQVChatGroupModel.h"
#include "groups/screens/ChatOpener.h"
#include "groups/screens/GroupRights.h"
#include "groups/screens/ZQVChatGroupCardViewController.h"
#include "groups/screens/ZQVGroupMembersListCell.h"
#include "kits/MessageComposer.h"
#include "sys/Device.h"
#include "sys/DispatchQueue.h"
#include "sys/Text.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

namespace member_list_screen_detail {

// An ID may be stored as text or as a number; 1001 and "1001" both give "1001". Anything else
// gives "", which memberOfEntry takes as no member.
std::string entryUserId(const sys::Json& entry) {
  if (!entry.is_object() || !entry.contains("userId")) return "";
  const auto& id = entry["userId"];
  return id.is_string() ? id.get<std::string>() : (id.is_number() ? id.dump() : "");
}

// Returns a reference, so the empty array for a malformed section is static and outlives the call.
// Row counts and taps both go through here and so agree on what a section holds.
const sys::Json& rowsOf(const sys::Json& section) {
  static const sys::Json none = sys::Json::array();
  if (!section.is_object() || section.empty() || !section.begin().value().is_array()) return none;
  return section.begin().value();
}

// One worker for every member list: reads run in order, and its pinyin converter is made once.
sys::DispatchQueue& memberListReading() {
  // Created on first use and kept for the life of the process. Because the queue is serial, the
  // release of old sections queued by reloadDataSource waits its turn behind reads already queued.
  static auto queue = sys::DispatchQueue::serial("memberListReading");
  return *queue;
}

}  // namespace member_list_screen_detail

using member_list_screen_detail::entryUserId;
using member_list_screen_detail::memberListReading;
using member_list_screen_detail::rowsOf;

std::shared_ptr<ZQVGroupMembersListVIewController> ZQVGroupMembersListVIewController::initWithGroup(
    std::shared_ptr<ZQVChatGroupModel> group) {
  return initWithGroupAs<ZQVGroupMembersListVIewController>(std::move(group));
}

void ZQVGroupMembersListVIewController::takeGroup(std::shared_ptr<ZQVChatGroupModel> group) {
  // A null group becomes a blank one, so zqvGroup_ can be dereferenced elsewhere without a test.
  // Code that replaces it has to keep it non-null, as fetchGroupInfo does.
  zqvGroup_ = group ? std::move(group) : std::make_shared<ZQVChatGroupModel>();
  ZQVChatGroupMemberDB::instance().addDelegate(
      std::static_pointer_cast<ZQVChatGroupMemberDBDelegate>(self<ZQVGroupMembersListVIewController>()));
}

// Gives 29 titles: the search mark, the star, 26 letters and "#". The list is fixed, so it can
// offer letters that have no section; tapping one of those scrolls nowhere.
std::vector<std::string> ZQVGroupMembersListVIewController::indexTitles() {
  std::vector<std::string> titles{ui::TableView::kIndexSearch, "★"};
  for (char c = 'A'; c <= 'Z'; ++c) titles.emplace_back(1, c);
  titles.emplace_back("#");
  return titles;
}

// Made on first use and then reused, so callers may ask for it before or after viewDidLoad has
// placed it on screen.
std::shared_ptr<IMSearchBar> ZQVGroupMembersListVIewController::searchBar() {
  if (!searchBar_) {
    searchBar_ = std::make_shared<IMSearchBar>(ui::Rect(0, 0, sys::Device::screenWidth(), 44));
    searchBar_->setPlaceholder("搜索");
    searchBar_->setDelegate(std::static_pointer_cast<ui::SearchBarDelegate>(self<ZQVGroupMembersListVIewController>()));
  }
  return searchBar_;
}

// Made once, on top of searchBar(), which this call creates if needed. The row callbacks are set
// here, while the results themselves are filled in by searchBarTextDidChange.
std::shared_ptr<IMSearchDisplayController> ZQVGroupMembersListVIewController::searchController() {
  if (searchController_) return searchController_;
  searchController_ = IMSearchDisplayController::initWithSearchBar(searchBar(), self<ui::ViewController>());
  searchController_->setDelegate(std::static_pointer_cast<ui::SearchDisplayDelegate>(self<ZQVGroupMembersListVIewController>()));
  // The screen owns the search controller and the controller keeps the closure below, so strong
  // pointers in it would form a cycle and neither object would be freed.
  std::weak_ptr<ZQVGroupMembersListVIewController> weak = self<ZQVGroupMembersListVIewController>();
  std::weak_ptr<IMSearchDisplayController> weakSearch = searchController_;
  showResultRows(*searchController_);
  searchController_->setDidSelectRowAtIndexPathCompletion([weak, weakSearch](ui::TableView& table,
                                                                             const ui::IndexPath& indexPath) {
    auto me = weak.lock();
    auto search = weakSearch.lock();
    if (!me || !search) return;
    me->searchBar()->resignFirstResponder();
    const auto& results = search->resultsSource();
    // The results are replaced as the text changes, so the row is checked against the current list
    // and not the one that was drawn.
    if (indexPath.row < 0 || indexPath.row >= int(results.size())) return;
    me->openMember(me->memberOfEntry(results[indexPath.row]));
    ListSearchLayout::leaveResult(*me, table, indexPath, *me->searchBar());
  });
  return searchController_;
}

// Needs a controller already owned by a shared_ptr, since it calls shared_from_this. The row
// closure is stored in that same controller, hence the weak pointer: a strong one would make the
// controller own itself.
void ZQVGroupMembersListVIewController::showResultRows(IMSearchDisplayController& search) {
  std::weak_ptr<IMSearchDisplayController> weakSearch =
      std::static_pointer_cast<IMSearchDisplayController>(search.shared_from_this());
  search.setCellForRowAtIndexPathCompletion(
      [weakSearch](ui::TableView& table, const ui::IndexPath& indexPath) -> ui::TableViewCellPtr {
        auto cell = std::dynamic_pointer_cast<ZQVGroupMembersListCell>(
            table.dequeueReusableCellWithIdentifier(ZQVGroupMembersListCell::kSearchIdentifier));
        // Result cells carry their own reuse identifier, distinct from the one used by the main
        // list.
        if (!cell) cell = std::make_shared<ZQVGroupMembersListCell>(ZQVGroupMembersListCell::kSearchIdentifier);
        if (auto results = weakSearch.lock()) cell->showCellWithSearchDataSource(results->resultsSource(), indexPath);
        return cell;
      });
  search.setHeightForRowAtIndexPathCompletion(
      [](ui::TableView&, const ui::IndexPath&) { return ZQVGroupMembersListCell::heightForRowAtIndexPath(); });
}

void ZQVGroupMembersListVIewController::viewDidLoad() {
  BaseTableViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::rgb256(241, 241, 241));
  sectionDic_.clear();
  for (char letter = 'A'; letter <= 'Z'; ++letter) sectionDic_[std::string(1, letter)] = sys::Json::array();
  isSearch_ = false;
  // Creates the search bar as well, so both exist before the bar is added and its height is read
  // below.
  searchController();
  view()->addSubview(searchBar());
  // Has to come before tableview() is used, as the lines after it work on the table without a null
  // test.
  tableviewShow();
  auto table = tableview();
  const double barHeight = searchBar()->frame().height();
  // The table fills what is left under the bar: with a 568 high screen and a 44 high bar it gets
  // 568 - 44 - 64 = 460. leaveSearchLayout restores the same frame, so the two have to change
  // together.
  table->setFrame({0, barHeight, sys::Device::screenWidth(), sys::Device::screenHeight() - barHeight - 64});
  table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  table->setTableFooterView(std::make_shared<ui::View>());
  table->setSectionIndexColor(ui::Color::rgb256(166, 166, 166));
  // Every row has one height: asked only for the rows shown, not for thousands at each reload.
  table->setEstimatedRowHeight(ZQVGroupMembersListCell::heightForRowAtIndexPath());
  allKeysArray_.clear();
  std::weak_ptr<ZQVGroupMembersListVIewController> weak = self<ZQVGroupMembersListVIewController>();
  // The request waits a quarter of a second and holds the screen weakly; if the screen is gone by
  // then, nothing is sent.
  sys::mainQueue().after(0.25, [weak] {
    if (auto me = weak.lock()) me->fetchGroupInfo();
  });
}

void ZQVGroupMembersListVIewController::viewWillAppear(bool animated) {
  BaseTableViewController::viewWillAppear(animated);
  setNavBarBackItem();
  setNavBarWithTitle(zqvGroup_->groupName);
  // The dark text waits for the navigation bar to have slid away.
  ListSearchLayout::appear(*this, searchBar_ && !searchBar_->text().empty(), 0.6);
  // Reads the database again at each appearance, so changes stored while another screen was in
  // front show up on return.
  reloadDataSource();
}

void ZQVGroupMembersListVIewController::viewWillDisappear(bool animated) {
  BaseTableViewController::viewWillDisappear(animated);
  ZQVChatGroupMemberDB::instance().removeDelegate();
  ZQVChatAsyncBlockRequest::sharedInstance()->cancelAsyncFetchGroupsList();
}

// Asks the service for the group record. It doesn't touch the rows: those are read from the
// database by reloadDataSource.
void ZQVGroupMembersListVIewController::fetchGroupInfo() {
  // The wait message is shown only while there are no sections to look at. The answer closes it in
  // either case, on success and on failure.
  if (dataSource_.empty()) showWaitWithMessage("加载数据...");
  std::weak_ptr<ZQVGroupMembersListVIewController> weak = self<ZQVGroupMembersListVIewController>();
  ZQVChatAsyncBlockRequest::sharedInstance()->asyncFetchGroupsListWithGroupID(
      zqvGroup_->groupId, [weak](const std::shared_ptr<ZQVChatGroupModel>& group, const std::optional<sys::Error>& error) {
        auto me = weak.lock();
        if (!me) return;
        me->closeWaitView();
        // On failure the group already held stays in place, and with it the title and the ID used
        // for reads.
        if (error || !group) {
          me->showHint("获取群成员信息失败，请稍后重试");
          return;
        }
        // The new record's userCount and groupId take effect at the next reload, which this
        // callback doesn't start.
        me->zqvGroup_ = group;
      });
}

// Call on the main queue, since it touches the table and the members that the table callbacks
// read. It returns before the new rows are there.
void ZQVGroupMembersListVIewController::reloadDataSource() {
  allKeysArray_.clear();
  auto table = tableview();
  if (!table) return;
  // A group with a count of zero hides the table and starts no read, whatever the database holds
  // for it.
  if (sys::intValue(zqvGroup_->userCount) == 0) {
    table->setHidden(true);
    return;
  }
  table->setHidden(false);
  // Reading and sorting thousands of members is done on a worker; the main loop only takes the
  // sections, and only those of the latest reload.
  std::weak_ptr<ZQVGroupMembersListVIewController> weak = self<ZQVGroupMembersListVIewController>();
  // Each reload takes the next number. If reloads 4 and 5 are both pending, the block for 4 finds
  // loadGeneration_ at 5 and returns without touching the table.
  const int generation = ++loadGeneration_;
  // Copied here so the worker never reads zqvGroup_, which the main queue may replace in the
  // meantime.
  const std::string groupId = zqvGroup_->groupId;
  memberListReading().async([weak, generation, groupId] {
    auto sections = std::make_shared<sys::Json>(ZQVChatGroupMembersModel::membersDatasourceFromDBWithGroupID(groupId));
    sys::mainQueue().async([weak, generation, sections] {
      auto me = weak.lock();
      if (!me || generation != me->loadGeneration_) return;
      // A swap avoids copying thousands of entries and leaves the old sections in *sections, to be
      // released below.
      std::swap(me->dataSource_, *sections);
      me->allKeysArray_.clear();
      // Keys are gathered in section order, because a key's position here is used as the section
      // number when an index title is tapped.
      for (const auto& section : me->dataSource_)
        if (section.is_object() && !section.empty()) me->allKeysArray_.push_back(section.begin().key());
      // Comes after both the sections and their keys are in place, so the table's questions are
      // answered from one consistent set.
      if (me->tableview()) me->tableview()->reloadData();
      // The sections shown before are let go on the worker too.
      memberListReading().async([old = std::move(*sections)]() mutable { old = nullptr; });
    });
  });
}

void ZQVGroupMembersListVIewController::insertEnd() {
  // The member table is written on a worker queue; the list is rebuilt on the main queue.
  std::weak_ptr<ZQVGroupMembersListVIewController> weak = self<ZQVGroupMembersListVIewController>();
  sys::mainQueue().async([weak] {
    if (auto me = weak.lock()) me->reloadDataSource();
  });
}

// Both arguments are ignored: whatever the outcome, the list is rebuilt from the database.
void ZQVGroupMembersListVIewController::asyncFetchMyGroupsListFinished(
    const std::optional<std::vector<std::shared_ptr<ZQVChatGroupModel>>>&, const std::optional<sys::Error>&) {
  reloadDataSource();
}

// List entries are only JSON for display, so the full record is looked up by user ID within this
// group. Returns null when the entry has no ID, no record is found or the record's own ID isn't
// valid; openMember ignores null.
std::shared_ptr<ZQVChatGroupMember> ZQVGroupMembersListVIewController::memberOfEntry(const sys::Json& entry) const {
  const std::string userId = entryUserId(entry);
  if (userId.empty()) return nullptr;
  auto member = ZQVChatGroupMemberDB::loadGroupMemberWithMemberUserID(userId, zqvGroup_->groupId);
  return member && ZQVObjectUtil::isValidString(member->userId) ? member : nullptr;
}

void ZQVGroupMembersListVIewController::openMember(const std::shared_ptr<ZQVChatGroupMember>& member) {
  if (!member) return;
  auto navigation = navigationController();
  if (!navigation) return;
  // The signed-in user's own row opens the profile screen, titled back with the group's name.
  // Every other member goes to the group card.
  if (member->userId == GroupRights::signedInUserId()) {
    auto profile = std::make_shared<ZQVUserInformationViewController>();
    profile->setBackTitle(zqvGroup_->groupName);
    setStatusWithUIStatusBarStyleLightContent();
    navigation->pushViewController(profile, true);
    return;
  }
  goChatGroupCardView(member);
}

// Checks the navigation controller itself, because sendMsg comes here without having done so. The
// member is passed on untested, so callers rule out null first.
void ZQVGroupMembersListVIewController::goChatGroupCardView(const std::shared_ptr<ZQVChatGroupMember>& member) {
  auto navigation = navigationController();
  if (!navigation) return;
  navigation->pushViewController(ZQVChatGroupCardViewController::initWithZQVGroupMember(member), true);
  setStatusWithUIStatusBarStyleLightContent();
}

void ZQVGroupMembersListVIewController::sendSMS(const ZQVChatGroupMember& member) {
  const auto& send = groupsHooks().sendSMSWithUserType;
  // With no hook installed the call does nothing, and no hint appears.
  if (!send) return;
  std::weak_ptr<ZQVGroupMembersListVIewController> weak = self<ZQVGroupMembersListVIewController>();
  // The result may arrive after this screen has gone, so it is held weakly and the hint is then
  // skipped.
  send(member.mobile, member.userType, self<ui::ViewController>(), [weak](kits::ComposeResult result) {
    if (auto me = weak.lock()) me->messageComposeViewControllerDidFinishWithResult(result);
  });
}

void ZQVGroupMembersListVIewController::messageComposeViewControllerDidFinishWithResult(kits::ComposeResult result) {
  showHint(smsResultText(result));
}

void ZQVGroupMembersListVIewController::sendMsg(const std::shared_ptr<ZQVChatGroupMember>& member) {
  if (!member) return;
  // The order of the two tests matters: a chat is pushed only for a friend. If the member is no
  // friend, or the chat can't be pushed, the group card opens instead.
  if (ZQVChatContactDB::personIsMyFriendWithUserID(member->userId, member->isImUser) &&
      pushChatToOpen(plainChatWithPerson(member->userId, member->realName, member->avatar), navigationController())) {
    return;
  }
  goChatGroupCardView(member);
}

void ZQVGroupMembersListVIewController::popViewControllerAnimatedDuration(double seconds) {
  std::weak_ptr<ZQVGroupMembersListVIewController> weak = self<ZQVGroupMembersListVIewController>();
  // The delayed block doesn't keep the screen alive. If it has been released in the meantime,
  // nothing is popped.
  sys::mainQueue().after(seconds, [weak] {
    if (auto me = weak.lock()) me->popViewController();
  });
}

void ZQVGroupMembersListVIewController::popViewController() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

int ZQVGroupMembersListVIewController::numberOfSectionsInTableView(ui::TableView&) { return int(dataSource_.size()); }

// An unknown section or one whose value isn't an array reports no rows.
int ZQVGroupMembersListVIewController::tableViewNumberOfRowsInSection(ui::TableView&, int section) {
  if (section < 0 || section >= int(dataSource_.size())) return 0;
  return int(rowsOf(dataSource_[section]).size());
}

ui::TableViewCellPtr ZQVGroupMembersListVIewController::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                                       const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<ZQVGroupMembersListCell>(
      tableView.dequeueReusableCellWithIdentifier(ZQVGroupMembersListCell::kIdentifier));
  // The default constructor argument gives the cell the identifier asked for above, so it can be
  // found for reuse later.
  if (!cell) cell = std::make_shared<ZQVGroupMembersListCell>();
  // Only the section is checked here; showCellWithDataSource checks the row. A bad index gives
  // back a cell with its content unchanged.
  if (indexPath.section >= 0 && indexPath.section < int(dataSource_.size()))
    cell->showCellWithDataSource(dataSource_[indexPath.section], indexPath);
  return cell;
}

std::optional<double> ZQVGroupMembersListVIewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                        const ui::IndexPath&) {
  return ZQVGroupMembersListCell::heightForRowAtIndexPath();
}

std::optional<double> ZQVGroupMembersListVIewController::tableViewHeightForHeaderInSection(ui::TableView&, int) {
  return ZQVGroupMembersListCell::heightForHeaderInSection();
}

// The cell class builds the view and checks the section against dataSource_; it returns null when
// there is nothing to head.
ui::ViewPtr ZQVGroupMembersListVIewController::tableViewViewForHeaderInSection(ui::TableView&, int section) {
  return ZQVGroupMembersListCell::viewForHeaderInSection(section, dataSource_);
}

std::vector<std::string> ZQVGroupMembersListVIewController::sectionIndexTitlesForTableView(ui::TableView&) {
  return indexTitles();
}

// Moves the table itself and returns -1 on every path, whether or not anything scrolled.
std::optional<int> ZQVGroupMembersListVIewController::tableViewSectionForSectionIndexTitle(ui::TableView& tableView,
                                                                                          const std::string& title,
                                                                                          int) {
  if (title == ui::TableView::kIndexSearch) {
    tableView.setContentOffset({0, 0});
    return -1;
  }
  if (title == "★") {
    // With no sections there is no first row to scroll to.
    if (dataSource_.empty()) return -1;
    tableView.scrollToRowAtIndexPath({0, 0}, ui::TableViewScrollPosition::Top, false);
    return -1;
  }
  // With keys A, C and D, a tap on "C" matches at i = 1 and scrolls to the first row of section 1.
  // A tap on "B" matches nothing and the table stays put.
  for (std::size_t i = 0; i < allKeysArray_.size(); ++i) {
    if (allKeysArray_[i] == title) {
      tableView.scrollToRowAtIndexPath({int(i), 0}, ui::TableViewScrollPosition::Top, false);
      return -1;
    }
  }
  return -1;
}

void ZQVGroupMembersListVIewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                                         const ui::IndexPath& indexPath) {
  // Done before the checks, so the highlight is cleared even when the tap opens nothing.
  tableView.deselectRowAtIndexPath(indexPath, true);
  if (indexPath.section < 0 || indexPath.section >= int(dataSource_.size())) return;
  const auto& rows = rowsOf(dataSource_[indexPath.section]);
  if (indexPath.row < 0 || indexPath.row >= int(rows.size())) return;
  openMember(memberOfEntry(rows[indexPath.row]));
}

// Moves the bar to the top of the screen and gives the table the freed space. Each step is undone
// by leaveSearchLayout, so a change here needs its counterpart there.
void ZQVGroupMembersListVIewController::enterSearchLayout() {
  isSearch_ = true;
  const double width = sys::Device::screenWidth();
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, true);
  // The strip is made on the first search only; afterwards it is just shown and hidden.
  if (!searchStatusView_) {
    searchStatusView_ = std::make_shared<ui::View>(ui::Rect(0, 0, width, 25));
    searchStatusView_->setBackgroundColor(ui::Color::rgb256(239, 239, 239));
    view()->addSubview(searchStatusView_);
  }
  searchStatusView_->setHidden(false);
  auto bar = searchBar();
  // The bar starts at 20 while the strip is 25 high, so they overlap by 5 points and the bar has
  // to be brought to the front. A 44 high bar then ends at 64, which on a 568 high screen leaves
  // the table 504.
  bar->setFrame({0, 20, width, bar->frame().height()});
  view()->bringSubviewToFront(bar);
  if (auto table = tableview()) {
    const double top = bar->frame().maxY();
    table->setFrame({0, top, width, sys::Device::screenHeight() - top});
  }
}

// Can be called when no search was ever entered: the strip, table and navigation controller are
// each tested first, and the frames set are those of viewDidLoad.
void ZQVGroupMembersListVIewController::leaveSearchLayout() {
  isSearch_ = false;
  const double width = sys::Device::screenWidth();
  auto bar = searchBar();
  bar->setFrame({0, 0, width, bar->frame().height()});
  if (searchStatusView_) searchStatusView_->setHidden(true);
  if (auto table = tableview())
    table->setFrame({0, bar->frame().height(), width, sys::Device::screenHeight() - bar->frame().height() - 64});
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, true);
}

void ZQVGroupMembersListVIewController::searchBarTextDidBeginEditing(ui::SearchBar& bar) {
  // The shared helper runs first and this screen's own layout change follows.
  ListSearchLayout::beganEditing(*this, bar);
  enterSearchLayout();
}

void ZQVGroupMembersListVIewController::searchBarTextDidChange(ui::SearchBar&, const std::string& searchText) {
  // Each change of text takes a new number, so with "a" and then "ab" typed quickly, the results
  // for "a" fail the comparison on the main queue.
  const int generation = ++searchGeneration_;
  // The filter works on its own copy, because a reload may swap dataSource_ on the main queue
  // while the worker is still reading.
  const sys::Json members = dataSource_;
  std::weak_ptr<ZQVGroupMembersListVIewController> weak = self<ZQVGroupMembersListVIewController>();
  sys::DispatchQueue::serial("searchChatGroupMember")->async([weak, generation, searchText, members] {
    sys::Json found = ZQVSearchUtil::sharedInstance()->searchChatGroupMemberWithString(searchText, members);
    sys::mainQueue().async([weak, generation, found = std::move(found)] {
      auto me = weak.lock();
      // Only the latest text's results are shown; an older filter finishing late is dropped.
      if (!me || generation != me->searchGeneration_) return;
      auto search = me->searchController();
      // Replaces the whole result list; when nothing matches it becomes empty. This is done on the
      // main queue, where the result rows and taps read it, and before the reload that draws it.
      search->resultsSource().assign(found.begin(), found.end());
      if (auto results = search->searchResultsTableView()) results->reloadData();
    });
  });
}

void ZQVGroupMembersListVIewController::searchBarTextDidEndEditing(ui::SearchBar& bar) {
  // The layout change is handed over as a callback and not called here, so its timing is up to the
  // helper. The cancel button does the same.
  ListSearchLayout::endedEditing(*this, bar, [this] { leaveSearchLayout(); });
}

void ZQVGroupMembersListVIewController::searchBarSearchButtonClicked(ui::SearchBar& bar) {
  ListSearchLayout::searchButtonClicked(*this, bar);
}

void ZQVGroupMembersListVIewController::searchBarCancelButtonClicked(ui::SearchBar& bar) {
  ListSearchLayout::cancelButtonClicked(*this, bar, [this] { leaveSearchLayout(); });
}
