/*
 * Shows the members of one class in lettered sections, with a search, and opens the card behind a
 * tapped member. Rows come from the local member table: fetchGroupInfo asks the service for the
 * members, the table reports a write through insertEnd, and reloadDataSource reads it again on a
 * worker queue. The section list is replaced whole on the main queue, so a search running on
 * another queue can go on reading the old one. Generation counters drop results that a newer
 * reload or keystroke has overtaken. List and search taps meet in selectMemberRow, which leads to
 * one's own profile, a card or a choice of parents.
 */
#include "contacts/screens/ZQVClassAddressMemberListViewController.h"

#include "accounts/ZQVClassInfoModel.h"
#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "accounts/screens/ZQVUserInformationViewController.h"
#include "contacts/screens/ContactsPeople.h"
#include "contacts/screens/ZQVClassAddressChooseMemberListViewController.h"
#include "contacts/screens/ZQVClassCardViewController.h"
#include "contacts/screens/ZQVContactClassMemberListTableViewCell.h"
#include "foundation/IMSearchBar.h"
#include "foundation/IMSearchDisplayController.h"
#include "foundation/ListSearchLayout.h"
#include "foundation/ZQVObjectUtil.h"
#include "foundation/ZQVSearchUtil.h"
#include "groups/ZQVChatAsyncBlockRequest.h"
#include "groups/ZQVClassMemberModel.h"
#include "sys/DispatchQueue.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

namespace member_list_detail {

constexpr const char* kRowIdentifier = "identifier";
// Result rows need an identifier of their own: they are created in the Default style and filled
// from a flat result list, while list rows use Value1 and are filled from a section.
constexpr const char* kSearchRowIdentifier = "ChatListCell";

// Empty when nobody is signed in, so callers can compare it without a null check.
std::string signedInId() {
  auto user = ZQVUserInformation::loginUser();
  return user ? str(user->userId) : "";
}

}  // namespace member_list_detail

using member_list_detail::signedInId;

// Copies the class info, so the caller's object may change or go away while the screen is open.
std::shared_ptr<ZQVClassAddressMemberListViewController> ZQVClassAddressMemberListViewController::initWithClassInfo(
    const ZQVClassInfoModel& classInfo) {
  auto screen = std::make_shared<ZQVClassAddressMemberListViewController>();
  screen->classInfo_ = std::make_shared<ZQVClassInfoModel>(classInfo);
  return screen;
}

// classInfo_ starts as an empty model, so the methods can dereference it without a check. Reloads
// and searches each get a serial queue: work of one kind runs in order, and a long search does not
// hold up a reload.
ZQVClassAddressMemberListViewController::ZQVClassAddressMemberListViewController()
    : classInfo_(std::make_shared<ZQVClassInfoModel>()),
      reloadQueue_(sys::DispatchQueue::serial("ClassMemberModel")),
      searchQueue_(sys::DispatchQueue::serial("searchChatClassMember")) {}

// Built on first use and kept. The layout helpers and the search controller must all get this same
// bar.
std::shared_ptr<IMSearchBar> ZQVClassAddressMemberListViewController::searchBar() {
  if (!searchBar_) {
    searchBar_ = ListSearchLayout::makeSearchBar(view()->frame().width(),
                                                 std::static_pointer_cast<ui::SearchBarDelegate>(self<ZQVClassAddressMemberListViewController>()));
  }
  return searchBar_;
}

// Built on first use, together with its callbacks, and returned unchanged afterwards. The search
// delegate methods call it just to make sure it exists before results or layout need it.
std::shared_ptr<IMSearchDisplayController> ZQVClassAddressMemberListViewController::searchController() {
  if (searchController_) return searchController_;
  searchController_ = ListSearchLayout::makeSearchController(
      searchBar(), self<ui::ViewController>(), std::static_pointer_cast<ui::SearchDisplayDelegate>(self<ZQVClassAddressMemberListViewController>()));
  // The callbacks are stored in a controller this screen owns, so they hold the screen weakly; a
  // strong pointer would form a cycle and neither would be freed.
  std::weak_ptr<ZQVClassAddressMemberListViewController> weak = self<ZQVClassAddressMemberListViewController>();
  searchController_->setCellForRowAtIndexPathCompletion(
      [weak](ui::TableView& table, const ui::IndexPath& indexPath) -> ui::TableViewCellPtr {
        auto cell = std::dynamic_pointer_cast<ZQVContactClassMemberListTableViewCell>(
            table.dequeueReusableCellWithIdentifier(member_list_detail::kSearchRowIdentifier));
        if (!cell)
          cell = ZQVContactClassMemberListTableViewCell::initWithStyle(ui::TableViewCellStyle::Default,
                                                                       member_list_detail::kSearchRowIdentifier);
        // The rows are read from the controller at drawing time, so the cell matches the results
        // now installed. If the screen has gone, the cell is returned without being filled.
        if (auto me = weak.lock()) cell->showCellWithSearchDataSource(me->searchController()->resultsSource(), indexPath);
        return cell;
      });
  searchController_->setHeightForRowAtIndexPathCompletion([](ui::TableView&, const ui::IndexPath& indexPath) {
    return ZQVContactClassMemberListTableViewCell::heightForRowAtIndexPath(indexPath);
  });
  // One height for every result: thousands of matches are not measured at each keystroke.
  if (const auto& results = searchController_->searchResultsTableView())
    results->setEstimatedRowHeight(ZQVContactClassMemberListTableViewCell::heightForRowAtIndexPath({0, 0}));
  searchController_->setDidSelectRowAtIndexPathCompletion([weak](ui::TableView& table, const ui::IndexPath& indexPath) {
    if (auto me = weak.lock()) me->searchControllerTableViewDidSelectRowAtIndexPath(table, indexPath);
  });
  return searchController_;
}

void ZQVClassAddressMemberListViewController::viewDidLoad() {
  BaseTableViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::rgb256(241, 241, 241));
  isSearch_ = false;
  // The bar is added before the table is shown, since showTable takes the bar as a reference for
  // its layout.
  view()->addSubview(searchBar());
  ListSearchLayout::showTable(*this, *searchBar());
  allKeysArray_.clear();
  std::weak_ptr<ZQVClassAddressMemberListViewController> weak = self<ZQVClassAddressMemberListViewController>();
  // The request to the service starts a quarter of a second later, while the reload in
  // viewWillAppear can already bring up stored members. If the screen is closed by then, the weak
  // pointer is empty and no request is made.
  sys::mainQueue().after(0.25, [weak] {
    if (auto me = weak.lock()) me->fetchGroupInfo();
  });
}

void ZQVClassAddressMemberListViewController::viewWillAppear(bool animated) {
  BaseTableViewController::viewWillAppear(animated);
  setNavBarBackItem();
  setNavBarWithTitle(classInfo_->className);
  ZQVChatClassMemberDB::instance().addDelegate(self<ZQVClassAddressMemberListViewController>());
  // The dark text waits for the navigation bar to have slid away.
  ListSearchLayout::appear(*this, searchBar_ && !searchBar_->text().empty(), 0.6);
  // Reads the table again on each appearance, because writes made while this screen was not
  // registered as delegate were not reported to it.
  reloadDataSource();
}

void ZQVClassAddressMemberListViewController::viewDidAppear(bool animated) {
  BaseTableViewController::viewDidAppear(animated);
  // Registers once more when the transition is over. removeDelegate names no particular delegate,
  // so a call from a screen leaving in the meantime would also drop the registration made in
  // viewWillAppear.
  ZQVChatClassMemberDB::instance().addDelegate(self<ZQVClassAddressMemberListViewController>());
}

void ZQVClassAddressMemberListViewController::viewWillDisappear(bool animated) {
  BaseTableViewController::viewWillDisappear(animated);
  // This also runs when a card is pushed on top, not only when the screen is closed. The
  // registration comes back with the next appearance.
  ZQVChatClassMemberDB::instance().removeDelegate();
  auto chat = ZQVChatAsyncBlockRequest::sharedInstance();
  // Both kinds of request this screen starts are cancelled here, so that a late reply does not
  // show a hint or push a card over the screen that follows.
  chat->cancelAsyncFetchClassList();
  chat->cancelAsyncFetchParentRelation();
}

// Asks the service for the members and shows progress only while there is nothing to look at. On
// success the reply itself is not used here; new rows arrive through the table and insertEnd.
void ZQVClassAddressMemberListViewController::fetchGroupInfo() {
  if (dataSource_->empty()) showHudInView(view(), "加载数据...");
  std::weak_ptr<ZQVClassAddressMemberListViewController> weak = self<ZQVClassAddressMemberListViewController>();
  const bool sent = ZQVChatAsyncBlockRequest::sharedInstance()->asyncFetchClassListWithClassID(
      classInfo_->classId,
      [weak](const std::shared_ptr<ZQVClassMemberModel>&, const std::optional<sys::Error>& error) {
        auto me = weak.lock();
        if (!me) return;
        me->hideHud();
        // The list follows the table, which tells this screen when it was written.
        if (error) me->showHint("获取班级成员信息失败，请稍后重试");
      },
      true);
  // When no request went out, the progress view is taken down here instead of in the reply.
  if (!sent) hideHud();
}

// Reads the sections on the worker and installs them on the main queue. Each call takes the next
// number: if reloads 4 and 5 are both under way, the counter stands at 5 and the result of 4 is
// dropped. The counter is changed and compared on the main queue only, so it needs no lock.
void ZQVClassAddressMemberListViewController::reloadDataSource() {
  std::weak_ptr<ZQVClassAddressMemberListViewController> weak = self<ZQVClassAddressMemberListViewController>();
  // Copied out so that the worker needs nothing from the screen, which may be gone by the time it
  // runs.
  const std::string classId = classInfo_->classId;
  const int generation = ++loadGeneration_;
  reloadQueue_->async([weak, classId, generation] {
    auto sections = std::make_shared<sys::Json>(ZQVClassMemberModel::membersDatasourceFromDBWithClassID(classId));
    sys::mainQueue().async([weak, generation, sections] {
      auto me = weak.lock();
      // Only the latest reload's list is installed; an older one finishing late is dropped.
      if (!me || generation != me->loadGeneration_) return;
      // A fresh object is filled and then swapped in, because a search may still hold the old one.
      // allKeysArray_ changes in the same main-queue step, so the index letters and the sections
      // agree when the table reloads.
      auto installed = std::make_shared<sys::Json>();
      ListSearchLayout::installSections(*installed, me->allKeysArray_, *sections);
      auto shown = std::exchange(me->dataSource_, std::move(installed));
      // The old list is freed off the main loop (or by a search still reading it, on its queue).
      me->reloadQueue_->async([shown = std::move(shown)]() mutable { shown = nullptr; });
      if (me->tableview()) me->tableview()->reloadData();
    });
  });
}

void ZQVClassAddressMemberListViewController::insertEnd() {
  std::weak_ptr<ZQVClassAddressMemberListViewController> weak = self<ZQVClassAddressMemberListViewController>();
  // The hop to the main queue keeps reloadDataSource and its counter on one thread, whichever
  // thread reports the write.
  sys::mainQueue().async([weak] {
    if (auto me = weak.lock()) me->reloadDataSource();
  });
}

void ZQVClassAddressMemberListViewController::popViewControllerAnimatedDuration(double seconds) {
  std::weak_ptr<ZQVClassAddressMemberListViewController> weak = self<ZQVClassAddressMemberListViewController>();
  // The screen may be closed by hand during the delay; the weak pointer then turns the late pop
  // into nothing.
  sys::mainQueue().after(seconds, [weak] {
    if (auto me = weak.lock()) me->popViewController();
  });
}

void ZQVClassAddressMemberListViewController::popViewController() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

int ZQVClassAddressMemberListViewController::numberOfSectionsInTableView(ui::TableView&) { return int(dataSource_->size()); }

int ZQVClassAddressMemberListViewController::tableViewNumberOfRowsInSection(ui::TableView&, int section) {
  // A section outside the list has no rows, so the index below is not reached.
  if (section < 0 || section >= int(dataSource_->size())) return 0;
  return int(contacts_people::sectionRows((*dataSource_)[std::size_t(section)]).size());
}

ui::TableViewCellPtr ZQVClassAddressMemberListViewController::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                                            const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<ZQVContactClassMemberListTableViewCell>(
      tableView.dequeueReusableCellWithIdentifier(member_list_detail::kRowIdentifier));
  if (!cell)
    cell = ZQVContactClassMemberListTableViewCell::initWithStyle(ui::TableViewCellStyle::Value1,
                                                                 member_list_detail::kRowIdentifier);
  // For a section that no longer exists the cell is returned without being filled, since the table
  // must get a cell in any case.
  if (indexPath.section >= 0 && indexPath.section < int(dataSource_->size()))
    cell->showCellWithDataSource((*dataSource_)[std::size_t(indexPath.section)], indexPath);
  return cell;
}

std::optional<double> ZQVClassAddressMemberListViewController::tableViewHeightForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
  return ZQVContactClassMemberListTableViewCell::heightForRowAtIndexPath(indexPath);
}

std::optional<double> ZQVClassAddressMemberListViewController::tableViewHeightForHeaderInSection(ui::TableView&,
                                                                                                int section) {
  return ZQVContactClassMemberListTableViewCell::heightForHeaderInSection(section);
}

ui::ViewPtr ZQVClassAddressMemberListViewController::tableViewViewForHeaderInSection(ui::TableView&, int section) {
  return ZQVContactClassMemberListTableViewCell::viewForHeaderInSection(section, *dataSource_);
}

std::vector<std::string> ZQVClassAddressMemberListViewController::sectionIndexTitlesForTableView(ui::TableView&) {
  // The letters do not depend on the members loaded, so a letter may have no section of its own.
  return contacts_people::letterIndexTitles();
}

std::optional<int> ZQVClassAddressMemberListViewController::tableViewSectionForSectionIndexTitle(
    ui::TableView& tableView, const std::string& title, int) {
  // The title is looked up among the section keys, not by its position in the index, because the
  // two lists can differ. The last argument tells whether there are any sections to scroll to.
  return contacts_people::scrollToIndexTitle(tableView, title, allKeysArray_, !dataSource_->empty());
}

void ZQVClassAddressMemberListViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&,
                                                                              const ui::IndexPath& indexPath) {
  // Section and row are both checked against the present list, which a reload may have shortened
  // since the row was drawn.
  if (indexPath.section < 0 || indexPath.section >= int(dataSource_->size())) return;
  const sys::Json& members = contacts_people::sectionRows((*dataSource_)[std::size_t(indexPath.section)]);
  if (indexPath.row < 0 || indexPath.row >= int(members.size())) return;
  selectMemberRow(members[std::size_t(indexPath.row)], false);
}

void ZQVClassAddressMemberListViewController::searchControllerTableViewDidSelectRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  searchBar()->resignFirstResponder();
  const auto& results = searchController()->resultsSource();
  if (indexPath.row < 0 || indexPath.row >= int(results.size())) return;
  // The row is copied, so it stays valid even if the results are replaced while the tap is
  // handled. The search layout is left only after the row has been acted on.
  const sys::Json row = results[std::size_t(indexPath.row)];
  selectMemberRow(row, true);
  ListSearchLayout::leaveResult(*this, tableView, indexPath, *searchBar());
}

// The row supplies only the user id; the full record is loaded from the member table for this
// class. A member no longer stored, or stored without a valid id, is ignored. One's own row goes
// straight to the profile, without asking for parents.
void ZQVClassAddressMemberListViewController::selectMemberRow(const sys::Json& row, bool fromSearch) {
  const std::string userId = contacts_people::entryText(row, "userId");
  auto member = ZQVChatClassMemberDB::loadClassMemberWithMemberUserID(userId, classInfo_->classId);
  if (!member || !ZQVObjectUtil::isValidString(member->userID)) return;
  if (member->userID == signedInId()) {
    openProfile(fromSearch);
    return;
  }
  checkRelationWithMember(*member);
}

void ZQVClassAddressMemberListViewController::openProfile(bool fromSearch) {
  auto navigation = navigationController();
  if (!navigation) return;
  auto profile = std::make_shared<ZQVUserInformationViewController>();
  // Only a tap in the search results gives the profile this screen's title for its back item.
  if (fromSearch) profile->setBackTitle(navTitle());
  navigation->pushViewController(profile, true);
  setStatusWithUIStatusBarStyleLightContent();
}

// Type "T" opens the card at once. For anyone else the bound parents are asked for first, and the
// reply decides between the parent's card, a choice of parents, the member's own card and an error
// message.
void ZQVClassAddressMemberListViewController::checkRelationWithMember(const ZQVClassMember& member) {
  contacts_people::track("ClassNumber");
  if (member.userType == "T") {
    goClassCardViewControllerWithMember(member, member.realName);
    return;
  }
  auto chat = ZQVChatAsyncBlockRequest::sharedInstance();
  // Cancels the request of an earlier tap, so that tapping two members in quick succession opens
  // the screen of the second.
  chat->cancelAsyncFetchParentRelation();
  std::weak_ptr<ZQVClassAddressMemberListViewController> weak = self<ZQVClassAddressMemberListViewController>();
  // The member is captured by value because the caller's record is gone when the reply arrives.
  chat->asyncFetchParentRelationWithUserID(
      member.userID, [weak, member](const std::optional<std::vector<std::shared_ptr<ZQVClassMember>>>& parents,
                                    const std::optional<sys::Error>& error) {
        auto me = weak.lock();
        if (!me) return;
        if (!parents || error) {
          // If the parents cannot be fetched, a member with a valid mobile number still gets a
          // card, marked as having no binding. Without a number the error is shown, or a general
          // network message when the reply carries none.
          if (ZQVObjectUtil::isValidString(member.mobile)) {
            me->goClassCardViewControllerWithMemberNoBangdZazarir(member, member.realName);
          } else {
            me->showErr(error ? &*error : nullptr, "网络异常稍后重试");
          }
          return;
        }
        // A single parent needs no choice and opens directly, under the pupil's name. Other lists,
        // for instance one with two parents, go to the chooser.
        if (parents->size() == 1 && parents->front()) {
          me->goClassCardViewControllerWithMember(*parents->front(), member.realName);
        } else {
          me->goChooseRelationViewControllerWithMembers(*parents, member.realName);
        }
      });
}

void ZQVClassAddressMemberListViewController::goClassCardViewControllerWithMember(const ZQVClassMember& member,
                                                                                 const std::string& realName) {
  // Checked again here because the id may now be that of a parent, not of the tapped row: a parent
  // who taps their own child and is the only one bound ends up on their own profile.
  if (member.userID == signedInId()) {
    openProfile(false);
    return;
  }
  auto card = ZQVClassCardViewController::initWithClassMember(member);
  card->setRealName(realName);
  if (auto navigation = navigationController()) navigation->pushViewController(card, true);
}

// Opens the card of the tapped member, not of a parent, with the binding flag switched off. There
// is no check for one's own id: selectMemberRow has already dealt with that row before the
// relation is looked up.
void ZQVClassAddressMemberListViewController::goClassCardViewControllerWithMemberNoBangdZazarir(
    const ZQVClassMember& member, const std::string& realName) {
  auto card = ZQVClassCardViewController::initWithClassMember(member);
  card->setRealName(realName);
  card->setBindZazarir(false);
  if (auto navigation = navigationController()) navigation->pushViewController(card, true);
}

void ZQVClassAddressMemberListViewController::goChooseRelationViewControllerWithMembers(
    const std::vector<std::shared_ptr<ZQVClassMember>>& parents, const std::string& realName) {
  auto chooser = std::make_shared<ZQVClassAddressChooseMemberListViewController>();
  // The chooser must have its parents and the pupil's name before it is pushed, since its table
  // reads them when it appears. The parent objects are shared with it, not copied.
  chooser->setBackTitle(navTitle());
  chooser->setDataSource(parents);
  chooser->setRealName(realName);
  if (auto navigation = navigationController()) navigation->pushViewController(chooser, true);
}

void ZQVClassAddressMemberListViewController::searchBarTextDidBeginEditing(ui::SearchBar& bar) {
  // Creates the search controller if this is the first use, before the layout switches to search.
  searchController();
  ListSearchLayout::beganEditing(*this, bar);
  startSearchViewRect(bar);
}

// Searches on the worker at each change of text. Typing "a" and then "ab" starts searches 1 and 2;
// once the counter is at 2, the rows of search 1 are dropped even if they arrive last. The text is
// captured by value, as the reference ends with this call.
void ZQVClassAddressMemberListViewController::searchBarTextDidChange(ui::SearchBar&, const std::string& searchText) {
  searchController();
  const int generation = ++searchGeneration_;
  // The worker reads the shown list itself: a reload replaces it whole and never changes it.
  std::shared_ptr<const sys::Json> members = dataSource_;
  std::weak_ptr<ZQVClassAddressMemberListViewController> weak = self<ZQVClassAddressMemberListViewController>();
  searchQueue_->async([weak, generation, searchText, members = std::move(members)] {
    sys::Json found = ZQVSearchUtil::sharedInstance()->searchChatClassMemberWithString(searchText, *members);
    sys::mainQueue().async([weak, generation, rows = ListSearchLayout::resultRows(std::move(found))]() mutable {
      auto me = weak.lock();
      // Only the latest text's results show: an earlier search finishing late is dropped.
      if (!me || generation != me->searchGeneration_) return;
      ListSearchLayout::showResultRows(*me->searchController(), std::move(rows), me->searchQueue_);
    });
  });
}

void ZQVClassAddressMemberListViewController::searchBarTextDidEndEditing(ui::SearchBar& bar) {
  // The callback holds the bar by reference, so it may only run during this call and must not be
  // stored. The same holds for the cancel button below.
  ListSearchLayout::endedEditing(*this, bar, [&] { cancelSearchViewRect(bar); });
}

void ZQVClassAddressMemberListViewController::searchBarSearchButtonClicked(ui::SearchBar& bar) {
  ListSearchLayout::searchButtonClicked(*this, bar);
}

void ZQVClassAddressMemberListViewController::searchBarCancelButtonClicked(ui::SearchBar& bar) {
  ListSearchLayout::cancelButtonClicked(*this, bar, [&] { cancelSearchViewRect(bar); });
}

// Counterpart of cancelSearchViewRect: both set isSearch_ and pass the same searchStatusView_, so
// a change to one has to be matched in the other.
void ZQVClassAddressMemberListViewController::startSearchViewRect(ui::SearchBar& bar) {
  isSearch_ = true;
  ListSearchLayout::start(*this, bar, searchStatusView_);
}

void ZQVClassAddressMemberListViewController::cancelSearchViewRect(ui::SearchBar& bar) {
  isSearch_ = false;
  ListSearchLayout::cancel(*this, bar, searchStatusView_);
}

void ZQVClassAddressMemberListViewController::setTableViewFrameWithNormal() {
  // This and the search variant below differ only in the final flag, so both frames are worked out
  // in one place from the bar.
  ListSearchLayout::setTableFrame(*this, *searchBar(), false);
}

void ZQVClassAddressMemberListViewController::setTableViewFrameWithSearch() {
  ListSearchLayout::setTableFrame(*this, *searchBar(), true);
}
