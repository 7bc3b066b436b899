/*
 * Shows the contacts as a sectioned table with two fixed entries on top, and searches them. The
 * rows come from the contact table through reloadDataSource; the network fetch only reports its
 * errors here, and database changes come in through insertEndWithMsgID. dataSource_ is a read-only
 * snapshot that each load replaces whole, so a search on another queue can go on using the one it
 * started with. Loads and searches each have a serial queue and a counter that drops outdated
 * results. Table section 0 holds the fixed entries, so section n shows element n - 1 of
 * dataSource_.
 */
#include "groups/screens/ZQVChatContactViewController.h"

#include <algorithm>
#include <utility>

#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "contacts/ZQVOtherInfoCell.h"
#include "foundation/IMSearchBar.h"
#include "foundation/IMSearchDisplayController.h"
#include "foundation/ListSearchLayout.h"
#include "foundation/ZQVNODataErrView.h"
#include "foundation/ZQVObjectUtil.h"
#include "foundation/ZQVSearchUtil.h"
#include "foundation/ZQVStringUtil.h"
#include "groups/GroupsHooks.h"
#include "groups/ZQVChatAsyncBlockRequest.h"
#include "groups/ZQVChatPersonModel.h"
#include "groups/screens/ChatOpener.h"
#include "groups/screens/ZQVAddressListViewController.h"
#include "groups/screens/ZQVContactCardViewController.h"
#include "groups/screens/ZQVContactCell.h"
#include "kits/MessageComposer.h"
#include "sys/Device.h"
#include "sys/DispatchQueue.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/Window.h"

namespace chat_contact_screen_detail {

// Without the analytics hook the event is simply not recorded, so callers need no check of their
// own.
void recordEvent(const std::string& name) {
  if (const auto& record = groupsHooks().analyticsEvent) record(name);
}

// Does nothing when either side is null, so the result of a screen hook can be passed in
// unchecked.
void pushScreen(const std::shared_ptr<ui::NavigationController>& navigation,
                const std::shared_ptr<ui::ViewController>& screen) {
  if (navigation && screen) navigation->pushViewController(screen, true);
}

// Centred in the view, the empty state's picture and text would lie where the service's message
// about the empty list and the hints show (kNoticeYOffset below the window's middle), and the
// message would cover the text. They go between the fixed entries and that line instead, so both
// can be read; on a short screen they stay just under the entries.
void placeEmptyState(ZQVNODataErrView& empty, ZQVChatContactViewController& screen) {
  const auto& block = empty.container();
  auto window = screen.view()->window();
  auto table = screen.tableview();
  if (!block || !window || !table) return;
  // The lower edge of the fixed entries, measured from the top of the empty view. A table at y 44
  // with a section 0 of 120, and an empty view at y 50, give 44 + 120 - 50 = 114.
  const double entries = table->frame().y() + table->rectForSection(0).height() - empty.frame().y();
  // Half a notice of one line, and some air.
  constexpr double kNoticeClearance = 30;
  const double noticeWindowY = window->bounds().height() / 2 + ZQVStringUtil::kNoticeYOffset - kNoticeClearance;
  // The notice is placed in window coordinates, which the null source view stands for, so its line
  // has to be converted before it can be compared with entries.
  const double noticeLine = empty.convertPointFrom({0, noticeWindowY}, nullptr).y;
  const double height = block->frame().height();
  // Halves the free space above and below the block. With entries at 114, the line at 300 and a
  // block 100 high, top is 114 + 43 = 157. With the line at 180 the space would be -34, so max
  // gives 0 and the block starts right at 114.
  const double top = entries + std::max(0.0, (noticeLine - entries - height) / 2);
  block->setFrame({block->frame().x(), top, block->frame().width(), height});
}

}  // namespace chat_contact_screen_detail

using chat_contact_screen_detail::placeEmptyState;
using chat_contact_screen_detail::pushScreen;
using chat_contact_screen_detail::recordEvent;

// Gives 29 titles: search, the star, 26 letters and "#". The strip does not depend on the
// contacts, so a letter can be tapped that has no section; tableViewSectionForSectionIndexTitle
// deals with that.
std::vector<std::string> ZQVChatContactViewController::indexTitles() {
  std::vector<std::string> titles{ui::TableView::kIndexSearch, "★"};
  for (char c = 'A'; c <= 'Z'; ++c) titles.emplace_back(1, c);
  titles.emplace_back("#");
  return titles;
}

// A section is an object whose first entry maps its title to its rows: {"A": [r1, r2]} gives [r1,
// r2]. Anything of another shape gives the shared empty array, which is static so that the
// returned reference stays valid. Otherwise the reference points into the section and lives only
// as long as that does.
const sys::Json& ZQVChatContactViewController::rowsOfSection(const sys::Json& section) {
  static const sys::Json none = sys::Json::array();
  if (!section.is_object() || section.empty() || !section.begin().value().is_array()) return none;
  return section.begin().value();
}

// Accepts the id as text or as a number, so "42" and 42 both give "42". Any other type, or a
// missing id, gives an empty string, which personOfRow treats as no person.
std::string ZQVChatContactViewController::userIdOfRow(const sys::Json& row) {
  if (!row.is_object() || !row.contains("userId")) return "";
  const auto& id = row["userId"];
  return id.is_string() ? id.get<std::string>() : (id.is_number() ? id.dump() : "");
}

// Takes only the id from the row and reads the person anew from the contact table, so the card
// gets the stored data and not the list's snapshot. Null when the row has no id, or when the
// stored person is missing or lacks a valid id or name; callers then open nothing.
std::shared_ptr<ZQVChatPersonModel> ZQVChatContactViewController::personOfRow(const sys::Json& row) {
  const std::string userId = userIdOfRow(row);
  if (userId.empty()) return nullptr;
  auto person = ZQVChatContactDB::loadPersonWithPersonID(userId);
  if (!person || !ZQVObjectUtil::isValidString(person->userId) || !ZQVObjectUtil::isValidString(person->realName))
    return nullptr;
  return person;
}

// Made on first use and kept; the width is read from the view at that moment.
std::shared_ptr<IMSearchBar> ZQVChatContactViewController::searchBar() {
  if (!searchBar_) {
    searchBar_ = ListSearchLayout::makeSearchBar(view()->frame().width(),
                                                 std::static_pointer_cast<ui::SearchBarDelegate>(self<ZQVChatContactViewController>()));
  }
  return searchBar_;
}

std::shared_ptr<IMSearchDisplayController> ZQVChatContactViewController::searchController() {
  if (searchController_) return searchController_;
  searchController_ = ListSearchLayout::makeSearchController(
      searchBar(), self<ui::ViewController>(), std::static_pointer_cast<ui::SearchDisplayDelegate>(self<ZQVChatContactViewController>()));
  // The controller belongs to this screen and keeps these callbacks, so a strong pointer in them
  // would form a cycle and neither would be freed.
  std::weak_ptr<ZQVChatContactViewController> weak = self<ZQVChatContactViewController>();
  searchController_->setCellForRowAtIndexPathCompletion(
      [weak](ui::TableView& table, const ui::IndexPath& indexPath) -> ui::TableViewCellPtr {
        auto me = weak.lock();
        // The table has to be given a cell even when the screen is gone, so a blank one is
        // returned.
        if (!me) return std::make_shared<ui::TableViewCell>();
        return me->searchControllerTableViewCellForRowAtIndexPath(table, indexPath);
      });
  searchController_->setHeightForRowAtIndexPathCompletion(
      [](ui::TableView&, const ui::IndexPath&) { return ZQVContactCell::heightForRowAtIndexPathAtSearch(); });
  searchController_->setDidSelectRowAtIndexPathCompletion([weak](ui::TableView& table, const ui::IndexPath& indexPath) {
    if (auto me = weak.lock()) me->searchControllerTableViewDidSelectRowAtIndexPath(table, indexPath);
  });
  return searchController_;
}

void ZQVChatContactViewController::viewDidLoad() {
  BaseTableViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::rgb256(241, 241, 241));
  isSearch_ = false;
  view()->addSubview(searchBar());
  searchController();
  ListSearchLayout::showTable(*this, *searchBar());
  // The empty state lies behind the table, under the fixed entries.
  tableview()->setBackgroundColor(ui::Color::clear());
  allKeysArray_.clear();
  // An empty array and not null, since the table callbacks and fetchFriendListInfo dereference
  // dataSource_ without a check. The table then has just the two fixed entries.
  dataSource_ = std::make_shared<const sys::Json>(sys::Json::array());
  std::weak_ptr<ZQVChatContactViewController> weak = self<ZQVChatContactViewController>();
  // The load started by viewWillAppear runs in the meantime; if it brings contacts within this
  // quarter second, fetchFriendListInfo finds the list filled and shows no loading display.
  sys::mainQueue().after(0.25, [weak] {
    if (auto me = weak.lock()) me->fetchFriendListInfo();
  });
}

void ZQVChatContactViewController::viewWillAppear(bool animated) {
  BaseTableViewController::viewWillAppear(animated);
  if (const auto& refresh = groupsHooks().showSettingTableViewController) refresh();
  ZQVChatContactDB::instance().addDelegate(
      std::static_pointer_cast<ZQVChatContactDBDelegate>(self<ZQVChatContactViewController>()));
  setNavBarWithTitle("校通讯录");
  setNavBarRightItemWithImg(ui::Image::named("top_add_image"));
  setNavBarLeftItemWithTitle("我");
  // Text left in the search bar, for instance when coming back from a card opened out of the
  // results, is passed on as a search still in use.
  ListSearchLayout::appear(*this, searchController_ && !searchBar()->text().empty());
  // The screen is not the database's delegate while it is away, so changes made then are picked up
  // only by this load.
  reloadDataSource();
}

void ZQVChatContactViewController::viewWillDisappear(bool animated) {
  BaseTableViewController::viewWillDisappear(animated);
  ZQVChatContactDB::instance().removeDelegate();
  ZQVChatAsyncBlockRequest::sharedInstance()->cancelAsyncFetchFriendList();
  // Hidden here too, so that the loading display does not depend on the cancelled fetch calling
  // back.
  hideHud();
}

void ZQVChatContactViewController::leftItemAction() {
  if (const auto& open = groupsHooks().addSettingTableVIewController) open();
}

void ZQVChatContactViewController::setTableViewFrameWithNormal() {
  ListSearchLayout::setTableFrame(*this, *searchBar(), false);
}

void ZQVChatContactViewController::setTableViewFrameWithSearch() {
  ListSearchLayout::setTableFrame(*this, *searchBar(), true);
}

void ZQVChatContactViewController::rightItemAction() {
  const auto& make = groupsHooks().contactsFromMobileViewController;
  if (!make) return;
  recordEvent("AddFriends");
  pushScreen(navigationController(), make());
}

void ZQVChatContactViewController::fetchFriendListInfo() {
  // When this check fails no request goes out, and the screen stays with what the contact table
  // holds.
  if (!ZQVChatContactDB::moreThanLastLoadAllWithFromFriendList("1", kFreshSeconds)) return;
  // Only an empty list gets the loading display; contacts already shown stay usable during the
  // fetch.
  if (dataSource_->empty()) showHudInView(view(), "加载数据...");
  std::weak_ptr<ZQVChatContactViewController> weak = self<ZQVChatContactViewController>();
  ZQVChatAsyncBlockRequest::sharedInstance()->asyncFetchFriendList(
      [weak](const std::optional<ZQVChatAsyncBlockRequest::Persons>& persons, const std::optional<sys::Error>& error) {
        auto me = weak.lock();
        if (!me) return;
        me->hideHud();
        // The fetched persons are not put into the list here; the rows are rebuilt from the
        // contact table by reloadDataSource.
        if (!error) return;
        // An empty friend list comes with the service's message, shown as it stands; without one
        // the list is simply empty, which is no network fault.
        if (ZQVStringUtil::showErrorMsgWithError(&*error)) return;
        // No persons at all, or some persons together with an error, count as network trouble; an
        // empty list stays quiet.
        if (!(persons && persons->empty())) me->showHint("网络异常稍后重试");
      });
}

void ZQVChatContactViewController::insertEndWithMsgID(const std::string&) {
  // The contact table is written on any thread; the list is rebuilt from the main queue.
  std::weak_ptr<ZQVChatContactViewController> weak = self<ZQVChatContactViewController>();
  sys::mainQueue().async([weak] {
    if (auto me = weak.lock()) me->reloadDataSource();
  });
}

void ZQVChatContactViewController::reloadDataSource() {
  // The titles go at once while dataSource_ keeps the old sections until the load is done. The
  // table goes on showing its rows meanwhile, but a tap on an index letter finds no match.
  allKeysArray_.clear();
  clearPromptView();
  std::weak_ptr<ZQVChatContactViewController> weak = self<ZQVChatContactViewController>();
  // Each load takes the next number. If two changes start loads 4 and 5, load 4 finds
  // loadGeneration_ at 5 on the main queue and leaves the list to load 5.
  const int generation = ++loadGeneration_;
  if (!loadQueue_) loadQueue_ = sys::DispatchQueue::serial("ChatGetFriends");
  loadQueue_->async([weak, generation] {
    // Reading the table and grouping the persons into sections happen off the main thread; only
    // the finished sections are handed over.
    auto sections = std::make_shared<sys::Json>(
        ZQVChatPersonModel::teacherListWithTeachers(ZQVChatContactDB::loadAllPersons()));
    sys::mainQueue().async([weak, generation, sections] {
      auto me = weak.lock();
      if (!me || generation != me->loadGeneration_) return;
      // The pointer is swapped and the old JSON left unchanged, so a search holding it on its own
      // queue can read on without a lock.
      std::shared_ptr<const sys::Json> old = std::exchange(me->dataSource_, sections);
      me->allKeysArray_.clear();
      for (const auto& section : *me->dataSource_)
        if (section.is_object() && !section.empty()) me->allKeysArray_.push_back(section.begin().key());
      if (me->dataSource_->empty()) {
        me->addNoContentView("当前没有联系人");
        if (const auto& empty = me->noDataErrView())
          empty->setFrame({0, 50, me->view()->frame().width(), sys::Device::screenHeight() - 64});
      }
      if (me->tableview()) me->tableview()->reloadData();
      // Comes after the empty view has its frame and the table has reloaded, because the placement
      // is measured from both.
      if (const auto& empty = me->noDataErrView()) placeEmptyState(*empty, *me);
      // The friends shown before are let go off the main loop (a search may still hold them).
      sys::globalQueue().async([old = std::move(old)]() mutable { old.reset(); });
    });
  });
}

ui::TableViewCellPtr ZQVChatContactViewController::searchControllerTableViewCellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<ZQVContactCell>(
      tableView.dequeueReusableCellWithIdentifier(ZQVContactCell::kSearchIdentifier));
  if (!cell) cell = std::make_shared<ZQVContactCell>(ZQVContactCell::kSearchIdentifier);
  cell->showCellWithSearchDataSource(searchController()->resultsSource(), indexPath);
  return cell;
}

void ZQVChatContactViewController::searchControllerTableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                                                    const ui::IndexPath& indexPath) {
  searchBar()->resignFirstResponder();
  // The results are one flat list, so the row alone is the index and the section plays no part.
  const auto& results = searchController()->resultsSource();
  if (indexPath.row < 0 || indexPath.row >= int(results.size())) return;
  auto person = personOfRow(results[indexPath.row]);
  if (!person) return;
  goContactCardViewController(person);
  tableView.deselectRowAtIndexPath(indexPath, true);
  searchBar()->endEditing(true);
}

void ZQVChatContactViewController::searchBarTextDidBeginEditing(ui::SearchBar& bar) {
  ListSearchLayout::beganEditing(*this, bar);
  startSearchViewRect(bar);
}

void ZQVChatContactViewController::startSearchViewRect(ui::SearchBar& bar) {
  // isSearch_ is set here and cleared in cancelSearchViewRect, each time before the layout is
  // changed, and both pass the same searchStatusView_.
  isSearch_ = true;
  ListSearchLayout::start(*this, bar, searchStatusView_);
}

void ZQVChatContactViewController::cancelSearchViewRect(ui::SearchBar& bar) {
  isSearch_ = false;
  ListSearchLayout::cancel(*this, bar, searchStatusView_);
}

void ZQVChatContactViewController::searchBarTextDidChange(ui::SearchBar&, const std::string& searchText) {
  const int generation = ++searchGeneration_;
  // Holding the pointer keeps this snapshot alive for the filter; a reload that replaces
  // dataSource_ meanwhile does not disturb it.
  std::shared_ptr<const sys::Json> friends = dataSource_;
  std::weak_ptr<ZQVChatContactViewController> weak = self<ZQVChatContactViewController>();
  // One serial queue for all searches, so the texts are filtered one after another in the order
  // they were typed.
  if (!searchQueue_) searchQueue_ = sys::DispatchQueue::serial("searchChatGroupMember");
  searchQueue_->async([weak, generation, searchText, friends] {
    sys::Json found = ZQVSearchUtil::sharedInstance()->searchChatContactWithString(searchText, *friends);
    // A result that is no array never reaches the main queue, and the rows shown before stay.
    if (!found.is_array()) return;
    // The rows are prepared on the search queue as well, and the lambda is mutable so that they
    // can be moved on to the controller without a copy.
    sys::mainQueue().async([weak, generation, rows = ListSearchLayout::resultRows(std::move(found))]() mutable {
      auto me = weak.lock();
      // Only the latest text's results are shown; an older filter finishing late is dropped.
      if (!me || generation != me->searchGeneration_) return;
      ListSearchLayout::showResultRows(*me->searchController(), std::move(rows), me->searchQueue_);
    });
  });
}

void ZQVChatContactViewController::searchBarTextDidEndEditing(ui::SearchBar& bar) {
  // The lambda holds bar by reference, so it must not be kept beyond this call. The same goes for
  // searchBarCancelButtonClicked.
  ListSearchLayout::endedEditing(*this, bar, [&] { cancelSearchViewRect(bar); });
}

void ZQVChatContactViewController::searchBarSearchButtonClicked(ui::SearchBar& bar) {
  ListSearchLayout::searchButtonClicked(*this, bar);
}

void ZQVChatContactViewController::searchBarCancelButtonClicked(ui::SearchBar& bar) {
  ListSearchLayout::cancelButtonClicked(*this, bar, [&] { cancelSearchViewRect(bar); });
}

// One more than the contact sections, for the fixed entries: 3 letters make 4 sections.
int ZQVChatContactViewController::numberOfSectionsInTableView(ui::TableView&) { return int(dataSource_->size()) + 1; }

int ZQVChatContactViewController::tableViewNumberOfRowsInSection(ui::TableView&, int section) {
  // These two rows are matched by number in tableViewDidSelectRowAtIndexPath; a further entry
  // needs a branch there as well.
  if (section == 0) return 2;
  if (section < 1 || section > int(dataSource_->size())) return 0;
  return int(rowsOfSection((*dataSource_)[section - 1]).size());
}

ui::TableViewCellPtr ZQVChatContactViewController::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                                  const ui::IndexPath& indexPath) {
  if (indexPath.section == 0) {
    auto cell = std::dynamic_pointer_cast<ZQVOtherInfoCell>(
        tableView.dequeueReusableCellWithIdentifier(ZQVOtherInfoCell::kIdentifier));
    if (!cell) cell = std::make_shared<ZQVOtherInfoCell>();
    // The host constant tells the cell which screen's entries to show, and the row picks one of
    // them.
    cell->showCellWithViewController(ZQVOtherInfoCell::kChatContactHost, indexPath);
    return cell;
  }
  auto cell =
      std::dynamic_pointer_cast<ZQVContactCell>(tableView.dequeueReusableCellWithIdentifier(ZQVContactCell::kIdentifier));
  if (!cell) cell = std::make_shared<ZQVContactCell>();
  if (indexPath.section >= 1 && indexPath.section <= int(dataSource_->size()))
    cell->showCellWithDataSource((*dataSource_)[indexPath.section - 1], indexPath);
  return cell;
}

std::optional<double> ZQVChatContactViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                   const ui::IndexPath& indexPath) {
  return ZQVContactCell::heightForRowAtIndexPath(indexPath);
}

std::optional<double> ZQVChatContactViewController::tableViewHeightForHeaderInSection(ui::TableView&, int section) {
  // Height and view of a header both come from ZQVContactCell, so a change to one has to fit the
  // other.
  return ZQVContactCell::heightForHeaderInSection(section);
}

ui::ViewPtr ZQVChatContactViewController::tableViewViewForHeaderInSection(ui::TableView&, int section) {
  // Gets the table's own section number and the whole array, unlike the cells, which get a single
  // element already shifted by one.
  return ZQVContactCell::viewForHeaderInSection(section, *dataSource_);
}

std::vector<std::string> ZQVChatContactViewController::sectionIndexTitlesForTableView(ui::TableView&) {
  return indexTitles();
}

std::optional<int> ZQVChatContactViewController::tableViewSectionForSectionIndexTitle(ui::TableView& tableView,
                                                                                     const std::string& title, int) {
  if (title == ui::TableView::kIndexSearch) {
    tableView.setContentOffset({0, 0}, true);
    // The scrolling is done here, so -1 is returned for search and star, as it is for a letter
    // without contacts.
    return -1;
  }
  if (title == "★") {
    if (tableView.numberOfRowsInSection(0) > 0)
      tableView.scrollToRowAtIndexPath({0, 0}, ui::TableViewScrollPosition::Top, true);
    return -1;
  }
  // Position i in the titles is taken as table section i + 1. With titles "A" and "C", a tap on
  // "C" scrolls to section 2, while "B" matches nothing and the list stays where it is.
  for (std::size_t i = 0; i < allKeysArray_.size(); ++i) {
    if (allKeysArray_[i] != title) continue;
    const int section = int(i) + 1;
    // A section without rows has no row 0 to scroll to.
    if (tableView.numberOfRowsInSection(section) > 0)
      tableView.scrollToRowAtIndexPath({section, 0}, ui::TableViewScrollPosition::Top, true);
    return section;
  }
  return -1;
}

void ZQVChatContactViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
  const auto& hooks = groupsHooks();
  auto navigation = navigationController();
  if (indexPath.section == 0 && indexPath.row == 0) {
    recordEvent("ClassContacts");
    auto user = ZQVUserInformation::loginUser();
    const auto classes = user ? user->genearChildClassList() : std::vector<ClassInfoPtr>{};
    // Exactly one class opens its member list directly. No user, no class, several classes or a
    // single null one lead to the class list instead.
    if (classes.size() == 1 && classes.front()) {
      recordEvent("Classes");
      if (hooks.classAddressMemberListViewController)
        pushScreen(navigation, hooks.classAddressMemberListViewController(classes.front()));
    } else if (hooks.classAddressListViewController) {
      pushScreen(navigation, hooks.classAddressListViewController());
    }
    return;
  }
  if (indexPath.section == 0 && indexPath.row == 1) {
    recordEvent("GroupChat");
    pushScreen(navigation, std::make_shared<ZQVAddressListViewController>());
    return;
  }
  // Past the fixed entries, section and row are both checked against dataSource_ before they are
  // used as indexes.
  if (indexPath.section < 1 || indexPath.section > int(dataSource_->size())) return;
  const auto& rows = rowsOfSection((*dataSource_)[indexPath.section - 1]);
  if (indexPath.row < 0 || indexPath.row >= int(rows.size())) return;
  if (auto person = personOfRow(rows[indexPath.row])) goContactCardViewController(person);
}

// The composing is left to the hook, and without it nothing happens. The result comes back through
// messageComposeViewControllerDidFinishWithResult, unless the screen is gone by then.
void ZQVChatContactViewController::sendSMS(const ZQVChatPersonModel& person) {
  const auto& send = groupsHooks().sendSMSWithUserType;
  if (!send) return;
  std::weak_ptr<ZQVChatContactViewController> weak = self<ZQVChatContactViewController>();
  send(person.mobile, person.userType, self<ui::ViewController>(), [weak](kits::ComposeResult result) {
    if (auto me = weak.lock()) me->messageComposeViewControllerDidFinishWithResult(result);
  });
}

void ZQVChatContactViewController::messageComposeViewControllerDidFinishWithResult(kits::ComposeResult result) {
  showHint(smsResultText(result));
}

// The chat is built from the person's id, name and avatar alone and pushed on this screen's
// navigation.
void ZQVChatContactViewController::sendMsg(const ZQVChatPersonModel& person) {
  pushChatToOpen(plainChatWithPerson(person.userId, person.realName, person.avatar), navigationController());
}

// Both the list and the search results end here, with a person that personOfRow has found, so the
// event is recorded once for either way.
void ZQVChatContactViewController::goContactCardViewController(const std::shared_ptr<ZQVChatPersonModel>& person) {
  recordEvent("Friends");
  pushScreen(navigationController(), ZQVContactCardViewController::initWithZQVChatPersonModel(person));
}
