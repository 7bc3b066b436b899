/*
 * Lists the phone's contacts by letter and lets the user befriend or invite them. Opening the
 * screen checks access and consent, then either reads the address book into the contact table or
 * matches the numbers already stored there against the server. A finished read is announced
 * through insertEndWithMsgID, which reloads the list and starts the match. Results of background
 * work are taken up on the main queue, where generation counters and the signed-in user's id
 * decide whether they still count. The table puts one fixed section before the letter groups, so
 * group i is section i + 1.
 */
#include "contacts/screens/ZQVChatContactFromMobileViewController.h"

#include <unordered_set>
#include <utility>

#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "contacts/BMLoadPhone.h"
#include "contacts/ZQVOtherInfoCell.h"
#include "contacts/screens/ContactsPeople.h"
#include "foundation/IMSearchBar.h"
#include "foundation/IMSearchDisplayController.h"
#include "foundation/ListSearchLayout.h"
#include "foundation/ZQVCustomExtra.h"
#include "foundation/ZQVObjectUtil.h"
#include "foundation/ZQVSearchUtil.h"
#include "foundation/ZQVStringUtil.h"
#include "foundation/ZQVUIAlertView.h"
#include "groups/ZQVChatAsyncBlockRequest.h"
#include "groups/ZQVChatPersonModel.h"
#include "groups/screens/ZQVStrangerCardViewController.h"
#include "kits/AddressBook.h"
#include "messaging/ChatSendHelper.h"
#include "server/ZQVCacheDB.h"
#include "sys/DispatchQueue.h"
#include "sys/UserDefaults.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

namespace from_mobile_screen_detail {

// Marks the consent alert, so that its handler can ignore an answer carrying another tag.
constexpr long kConsentAlertTag = 31;

// Empty when nobody is signed in. Callers take the id before asynchronous work and compare it
// again afterwards, so that work begun for one user is not finished for another.
std::string phoneBookOwnerId() {
  auto user = ZQVUserInformation::loginUser();
  return user ? str(user->userId) : "";
}

// A value that is not a text is given as its JSON form, so a status of 1 and a status of "1" both
// compare equal to "1".
std::string fieldOf(const sys::Json& row, const char* key) {
  if (!row.is_object()) return "";
  auto it = row.find(key);
  if (it == row.end() || it->is_null()) return "";
  return it->is_string() ? it->get<std::string>() : it->dump();
}

// Having no address book at all counts as refused. A status the user has not decided yet does not,
// so the first opening can still go on to ask.
bool accessRefused() {
  auto book = kits::AddressBook::shared();
  if (!book) return true;
  const auto status = book->authorizationStatus();
  return status == kits::AuthorizationStatus::Denied || status == kits::AuthorizationStatus::Restricted;
}

// Stricter than the opposite of accessRefused: an undecided status is neither refused nor granted,
// and numbers are sent only when it is granted.
bool accessGranted() {
  auto book = kits::AddressBook::shared();
  return book && book->authorizationStatus() == kits::AuthorizationStatus::Authorized;
}

}  // namespace from_mobile_screen_detail

using namespace from_mobile_screen_detail;

// The user's id is part of the key, so each account on the device agrees for itself: user "42" has
// the key "mobileContactsConsent42".
std::string ZQVChatContactFromMobileViewController::consentKeyForUser(const std::string& userId) {
  return "mobileContactsConsent" + userId;
}

std::vector<std::string> ZQVChatContactFromMobileViewController::indexTitles() {
  return contacts_people::letterIndexTitles();
}

// Made on first use with the width the view has at that moment; later calls return the same bar.
std::shared_ptr<IMSearchBar> ZQVChatContactFromMobileViewController::searchBar() {
  if (!searchBar_) {
    searchBar_ = ListSearchLayout::makeSearchBar(view()->frame().width(),
                                                 std::static_pointer_cast<ui::SearchBarDelegate>(self<ZQVChatContactFromMobileViewController>()));
  }
  return searchBar_;
}

std::shared_ptr<IMSearchDisplayController> ZQVChatContactFromMobileViewController::searchController() {
  if (searchController_) return searchController_;
  searchController_ = ListSearchLayout::makeSearchController(
      searchBar(), self<ui::ViewController>(), std::static_pointer_cast<ui::SearchDisplayDelegate>(self<ZQVChatContactFromMobileViewController>()));
  // The screen holds the controller and the controller holds these callbacks, so a strong pointer
  // in them would form a cycle that keeps both alive.
  std::weak_ptr<ZQVChatContactFromMobileViewController> weak = self<ZQVChatContactFromMobileViewController>();
  searchController_->setCellForRowAtIndexPathCompletion(
      [weak](ui::TableView& table, const ui::IndexPath& indexPath) -> ui::TableViewCellPtr {
        // Result cells have a reuse identifier of their own and so do not mix with the cells of
        // the main list.
        auto cell = std::dynamic_pointer_cast<ZQVContactFromMobileCell>(
            table.dequeueReusableCellWithIdentifier(ZQVContactFromMobileCell::kSearchIdentifier));
        if (!cell)
          cell = ZQVContactFromMobileCell::initWithStyle(ui::TableViewCellStyle::Default,
                                                         ZQVContactFromMobileCell::kSearchIdentifier);
        auto me = weak.lock();
        // The table needs a cell even when the screen is gone, so it gets one without content.
        if (!me) return cell;
        cell->setDelegate(std::static_pointer_cast<ZQVContactFromMobileCellDelegate>(me));
        const auto& results = me->searchController()->resultsSource();
        cell->showCellWithSearchDataSource(sys::Json(results), indexPath);
        return cell;
      });
  searchController_->setHeightForRowAtIndexPathCompletion(
      [](ui::TableView&, const ui::IndexPath&) { return ZQVContactFromMobileCell::heightForRowAtIndexPathAtSearch(); });
  searchController_->setDidSelectRowAtIndexPathCompletion([weak](ui::TableView& table, const ui::IndexPath& indexPath) {
    if (auto me = weak.lock()) me->searchControllerTableViewDidSelectRowAtIndexPath(table, indexPath);
  });
  return searchController_;
}

void ZQVChatContactFromMobileViewController::viewDidLoad() {
  BaseTableViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::rgb256(241, 241, 241));
  isSearch_ = false;
  view()->addSubview(searchBar());
  searchController();
  ListSearchLayout::showTable(*this, *searchBar());
  allKeysArray_.clear();
  // An empty array, not a null pointer: the row counts, the match and the search dereference the
  // list without checking it.
  dataSource_ = std::make_shared<const sys::Json>(sys::Json::array());
  // Comes last because it may at once put up an alert, a wait or a hint over the layout built
  // above.
  fetchMobileContactInfo();
}

void ZQVChatContactFromMobileViewController::viewWillAppear(bool animated) {
  BaseTableViewController::viewWillAppear(animated);
  // Registered on every appearance, because viewWillDisappear takes the delegate away again.
  ZQVChatContactDB::instance().addDelegate(
      std::static_pointer_cast<ZQVChatContactDBDelegate>(self<ZQVChatContactFromMobileViewController>()));
  setNavBarWithTitle("手机联系人");
  setNavBarBackItem();
  // Coming back with text still in the bar restores the search layout instead of the normal one.
  ListSearchLayout::appear(*this, searchController_ && !searchBar()->text().empty());
  // Table messages are not received while the screen is away, so the list is read afresh here.
  reloadDataSource();
}

void ZQVChatContactFromMobileViewController::viewWillDisappear(bool animated) {
  BaseTableViewController::viewWillDisappear(animated);
  ZQVChatContactDB::instance().removeDelegate();
  ZQVChatAsyncBlockRequest::sharedInstance()->cancelAsyncFetchFriendListInvitation();
  // Makes a number lookup still under way stale. If it began with 3 and the counter is now 4, its
  // main queue step sees the difference and sends nothing.
  ++matchGeneration_;
  // The wait is closed here and not left to the reply of the request just cancelled.
  closeWaitView();
}

void ZQVChatContactFromMobileViewController::setTableViewFrameWithNormal() {
  ListSearchLayout::setTableFrame(*this, *searchBar(), false);
}

void ZQVChatContactFromMobileViewController::setTableViewFrameWithSearch() {
  ListSearchLayout::setTableFrame(*this, *searchBar(), true);
}

// Without a user there is no key to look under, so the answer is no.
bool ZQVChatContactFromMobileViewController::hasConsent(const std::string& userId) const {
  return !userId.empty() && sys::UserDefaults::standard().boolForKey(consentKeyForUser(userId));
}

// Decides how far an opening may go. Refused access is tested before consent, so a user who has
// withdrawn access loses the stored phone contacts and is not asked; without consent nothing is
// read until the alert is answered.
void ZQVChatContactFromMobileViewController::fetchMobileContactInfo() {
  const std::string userId = phoneBookOwnerId();
  if (userId.empty()) return;
  if (accessRefused()) {
    forgetPhoneContacts();
    return;
  }
  if (!hasConsent(userId)) {
    askConsent(userId);
    return;
  }
  continueWithConsent();
}

void ZQVChatContactFromMobileViewController::askConsent(const std::string& userId) {
  consentAsked_ = true;
  std::weak_ptr<ZQVChatContactFromMobileViewController> weak = self<ZQVChatContactFromMobileViewController>();
  ZQVUIAlertView::showViewController(
      self<ZQVChatContactFromMobileViewController>(),
      [weak, userId](long tag, long buttonIndex) {
        // The alert may outlive the screen, hence the weak pointer.
        auto me = weak.lock();
        if (!me || tag != kConsentAlertTag) return;
        // "取消" reads and sends nothing; the next opening asks again.
        if (buttonIndex == 0) return;
        // Kept for the user who agreed, and only while that user is signed in.
        if (phoneBookOwnerId() != userId) return;
        // Stored before going on, because fetchMobileContactWithFriendListInfo looks the consent
        // up again and would stop without it.
        sys::UserDefaults::standard().setBool(true, consentKeyForUser(userId));
        me->continueWithConsent();
      },
      kConsentAlertTag, "",
      "取消", "为查找已使用" + ZQVCustomExtra::appNameFromBundleID() + "的联系人，需要把通讯录中的手机号码发送到服务器",
      std::vector<std::string>{"确定"});
}

// Takes one of two ways. When moreThanLastLoadAllWithFromFriendList says yes, the address book is
// read again and the match follows from insertEndWithMsgID; otherwise the stored numbers are
// matched directly after a quarter of a second.
void ZQVChatContactFromMobileViewController::continueWithConsent() {
  if (ZQVChatContactDB::moreThanLastLoadAllWithFromFriendList("0", kFreshSeconds)) {
    showWaitWithMessage("加载数据...");
    readAddressBook();
    return;
  }
  closeWaitView();
  std::weak_ptr<ZQVChatContactFromMobileViewController> weak = self<ZQVChatContactFromMobileViewController>();
  sys::mainQueue().after(0.25, [weak] {
    // The screen may have been left during the delay; then nothing is started.
    if (auto me = weak.lock()) me->fetchMobileContactWithFriendListInfo();
  });
}

// Used when access is refused, either before a read or by the read itself. Unlike an empty read, a
// refusal also deletes what was stored earlier.
void ZQVChatContactFromMobileViewController::forgetPhoneContacts() {
  ZQVChatContactDB::deleteAllPersonsFromMobileContact();
  closeWaitView();
  showHint("暂无电话号码");
}

// Starts a read whose callback replaces the stored contacts. The new rows do not come back through
// the callback: the screen learns of them from the table's message in insertEndWithMsgID.
void ZQVChatContactFromMobileViewController::readAddressBook() {
  const std::string userId = phoneBookOwnerId();
  // Both marks are set before the read begins. They tie the coming "2" message to this user and
  // this read, and clear what an earlier read left behind.
  readUser_ = userId;
  ownReadStored_ = false;
  std::weak_ptr<ZQVChatContactFromMobileViewController> weak = self<ZQVChatContactFromMobileViewController>();
  BMLoadPhone::readAddressBook([weak, userId](const BMLoadPhone::Entries& entries, bool granted) {
    // On the reader's queue. Nothing is kept for a user who is no longer the one signed in.
    if (!granted || entries.empty() || ZQVCacheDB::userID() != userId) {
      // Wait views and hints belong to the main queue, so the failure is reported there, and the
      // user is compared once more because the account may have changed in between.
      sys::mainQueue().async([weak, userId, granted] {
        auto me = weak.lock();
        if (!me || phoneBookOwnerId() != userId) return;
        // Only a refusal clears the stored contacts; an empty result may be a passing failure and
        // leaves them alone.
        if (!granted) {
          me->forgetPhoneContacts();
        } else {
          // A failed or empty read replaces nothing and sends nothing.
          me->closeWaitView();
          me->showHint("暂无电话号码");
        }
      });
      return;
    }
    // The "2" the table sends once the entries are stored is this read's: the main queue hears of
    // this mark before it hears of the table's message.
    sys::mainQueue().async([weak, userId] {
      // Compares with the user noted when the read began, so a late read for an earlier account
      // cannot mark a newer one as stored.
      if (auto me = weak.lock(); me && me->readUser_ == userId) me->ownReadStored_ = true;
    });
    // The read succeeded: only now is the stored list replaced.
    ZQVChatContactDB::deleteAllPersonsFromMobileContact();
    // Must follow the deletion: in the other order the new entries would be wiped as soon as they
    // were stored.
    ZQVChatPersonModel::personListWithCTLinkmanModes(entries);
  });
}

// Collects the stored numbers on a background queue, drops repeats and hands them to sendMobiles.
// Consent and access are tested again because this also runs after a delay or a table message,
// when either may have changed.
void ZQVChatContactFromMobileViewController::fetchMobileContactWithFriendListInfo() {
  // With rows already on screen the match runs quietly; the wait appears only over an empty list.
  if (dataSource_->empty()) showWaitWithMessage("加载数据...");
  const std::string userId = phoneBookOwnerId();
  // The numbers leave the phone only while the user agrees and the platform grants access.
  if (!hasConsent(userId) || !accessGranted()) {
    closeWaitView();
    return;
  }
  // Taken after the consent test, so that only a lookup that really starts makes an earlier one
  // stale.
  const int generation = ++matchGeneration_;
  std::weak_ptr<ZQVChatContactFromMobileViewController> weak = self<ZQVChatContactFromMobileViewController>();
  sys::DispatchQueue::serial("ChatGetMobiles")->async([weak, generation, userId] {
    // The work may have waited in the queue while another user signed in, whose numbers must not
    // be collected for this match.
    if (ZQVCacheDB::userID() != userId) return;
    std::vector<std::string> mobiles;
    std::unordered_set<std::string> seen;
    // For "138", "", "138", "139" the list sent is "138", "139": empty numbers are skipped and the
    // first occurrence keeps its place.
    for (auto& mobile : ZQVChatContactDB::loadAllMobileWithIsFromFriendList(false)) {
      // Each number once, however many cards carry it.
      if (!mobile.empty() && seen.insert(mobile).second) mobiles.push_back(std::move(mobile));
    }
    sys::mainQueue().async([weak, generation, userId, mobiles = std::move(mobiles)] {
      auto me = weak.lock();
      // Last test before anything is sent: the screen must exist, no later match or leaving may
      // have happened, and the same user must be signed in.
      if (!me || generation != me->matchGeneration_ || phoneBookOwnerId() != userId) return;
      me->sendMobiles(mobiles);
    });
  });
}

void ZQVChatContactFromMobileViewController::sendMobiles(const std::vector<std::string>& mobiles) {
  // With no numbers there is nothing to ask the server, so the wait ends here instead of in a
  // reply.
  if (mobiles.empty()) {
    closeWaitView();
    showHint("暂无电话号码");
    return;
  }
  std::weak_ptr<ZQVChatContactFromMobileViewController> weak = self<ZQVChatContactFromMobileViewController>();
  // The persons in the reply are not used in the callback; the list changes when
  // insertEndWithMsgID reloads it from the table.
  ZQVChatAsyncBlockRequest::sharedInstance()->asyncFetchFriendListInvitationWithMobiles(
      sys::Json(mobiles),
      [weak](const std::optional<ZQVChatAsyncBlockRequest::Persons>&, const std::optional<sys::Error>& error) {
        auto me = weak.lock();
        if (!me) return;
        me->closeWaitView();
        // The general text is shown only when showErrorMsgWithError reports that it has shown
        // nothing itself.
        if (error && !ZQVStringUtil::showErrorMsgWithError(&*error)) me->showHint("网络异常稍后重试");
      });
}

// Hears of changes in the contact table and passes them to the main queue, where ownReadStored_ is
// also set, so the two are handled in the order they were queued. Each message reloads the list; a
// match needs "2" as well.
void ZQVChatContactFromMobileViewController::insertEndWithMsgID(const std::string& msgId) {
  std::weak_ptr<ZQVChatContactFromMobileViewController> weak = self<ZQVChatContactFromMobileViewController>();
  sys::mainQueue().async([weak, msgId] {
    auto me = weak.lock();
    if (!me) return;
    me->reloadDataSource();
    // Only this screen's own read starts a match: a matched reply ending on an unmatched number
    // sends "2" as well, and must not start the request again.
    if (msgId != "2" || !me->ownReadStored_ || phoneBookOwnerId() != me->readUser_) return;
    // Cleared before the match starts, so one read leads to one match and a later "2" only
    // reloads.
    me->ownReadStored_ = false;
    me->fetchMobileContactWithFriendListInfo();
  });
}

// Loads and groups the stored contacts on a serial queue, then swaps the finished list in on the
// main queue, so the table does not wait for the database.
void ZQVChatContactFromMobileViewController::reloadDataSource() {
  std::weak_ptr<ZQVChatContactFromMobileViewController> weak = self<ZQVChatContactFromMobileViewController>();
  // Each call takes a new number. With reloads 5 and 6 under way, only 6 equals the counter when
  // it arrives, and 5 is discarded.
  const int generation = ++loadGeneration_;
  sys::DispatchQueue::serial("ChatGetFriends")->async([weak, generation] {
    auto sections = std::make_shared<sys::Json>(
        ZQVChatPersonModel::personListWithPersons(ZQVChatContactDB::loadAllPersonsFromMobileContact()));
    sys::mainQueue().async([weak, generation, sections]() mutable {
      std::shared_ptr<const sys::Json> shown;
      auto me = weak.lock();
      // Only the latest reload's list is installed; an older one finishing late is dropped.
      if (me && generation == me->loadGeneration_) {
        // A new list is filled instead of changing the old one, because a search on another queue
        // may still be reading that.
        auto installed = std::make_shared<sys::Json>();
        ListSearchLayout::installSections(*installed, me->allKeysArray_, *sections);
        // The keys and the list are replaced in the same main queue step, so a side index lookup
        // does not meet keys of one list and sections of another.
        shown = std::exchange(me->dataSource_, std::move(installed));
        if (me->tableview()) me->tableview()->reloadData();
      }
      // A book's list is ten thousand rows: the one shown before and a late reload's are let go
      // off the main loop (a search may still hold the shown one).
      sys::globalQueue().async([sections = std::move(sections), shown = std::move(shown)]() mutable {
        sections.reset();
        shown.reset();
      });
    });
  });
}

void ZQVChatContactFromMobileViewController::searchBarTextDidBeginEditing(ui::SearchBar& bar) {
  ListSearchLayout::beganEditing(*this, bar);
  startSearchViewRect(bar);
}

void ZQVChatContactFromMobileViewController::startSearchViewRect(ui::SearchBar& bar) {
  // Set before the layout changes; cancelSearchViewRect clears it in the same way.
  isSearch_ = true;
  ListSearchLayout::start(*this, bar, searchStatusView_);
}

void ZQVChatContactFromMobileViewController::cancelSearchViewRect(ui::SearchBar& bar) {
  isSearch_ = false;
  ListSearchLayout::cancel(*this, bar, searchStatusView_);
}

void ZQVChatContactFromMobileViewController::searchBarTextDidChange(ui::SearchBar&, const std::string& searchText) {
  const int generation = ++searchGeneration_;
  // The search shares the list it started with. A reload meanwhile points dataSource_ at another
  // object and leaves this one as it was.
  std::shared_ptr<const sys::Json> contacts = dataSource_;
  std::weak_ptr<ZQVChatContactFromMobileViewController> weak = self<ZQVChatContactFromMobileViewController>();
  // Being serial, the queue runs searches in the order typed. Typing "a" and then "ab" still runs
  // both, but the results for "a" are dropped below if the second text came first.
  sys::DispatchQueue::serial("searchMobileContact")->async([weak, generation, searchText, contacts] {
    sys::Json found = ZQVSearchUtil::sharedInstance()->searchMobileContactWithString(searchText, *contacts);
    sys::mainQueue().async([weak, generation, found = std::move(found)] {
      auto me = weak.lock();
      // Only the latest text's results show: an earlier search finishing late is dropped.
      if (!me || generation != me->searchGeneration_) return;
      ListSearchLayout::showResults(*me->searchController(), found);
    });
  });
}

void ZQVChatContactFromMobileViewController::searchBarTextDidEndEditing(ui::SearchBar& bar) {
  // The lambda lets the layout helper end the search through this screen, so that isSearch_ is
  // reset together with the views.
  ListSearchLayout::endedEditing(*this, bar, [&] { cancelSearchViewRect(bar); });
}

void ZQVChatContactFromMobileViewController::searchBarSearchButtonClicked(ui::SearchBar& bar) {
  ListSearchLayout::searchButtonClicked(*this, bar);
}

void ZQVChatContactFromMobileViewController::searchBarCancelButtonClicked(ui::SearchBar& bar) {
  ListSearchLayout::cancelButtonClicked(*this, bar, [&] { cancelSearchViewRect(bar); });
}

// A result is one of two kinds. An object is a stored contact and is handled by its status, as in
// the main list; a text is handed over as a phone number to open a stranger's card.
void ZQVChatContactFromMobileViewController::searchControllerTableViewDidSelectRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  searchBar()->resignFirstResponder();
  const auto& results = searchController()->resultsSource();
  // The results can be replaced between drawing and tapping, so the row is checked against the
  // present list.
  if (indexPath.row < 0 || indexPath.row >= int(results.size())) return;
  // A copy, so it does not depend on results that a later search replaces.
  const sys::Json entry = results[std::size_t(indexPath.row)];
  if (entry.is_object()) {
    const std::string status = fieldOf(entry, "statusWithMe");
    if (ZQVObjectUtil::isValidString(fieldOf(entry, "mobile")) && ZQVObjectUtil::isValidString(status))
      addFriendWithDatasource(entry, status);
    // Contacts return here without leaveResult; that step is only taken for a text result.
    return;
  }
  if (!entry.is_string()) return;
  goStrangerCardViewController(entry.get<std::string>());
  ListSearchLayout::leaveResult(*this, tableView, indexPath, *searchBar());
}

int ZQVChatContactFromMobileViewController::numberOfSectionsInTableView(ui::TableView&) {
  // One more than the letter groups, for the fixed entries: three groups make four sections.
  return int(dataSource_->size()) + 1;
}

int ZQVChatContactFromMobileViewController::tableViewNumberOfRowsInSection(ui::TableView&, int section) {
  if (section == 0) return 2;
  // A section beyond the present list has no rows, instead of reading past its end.
  if (section < 1 || section > int(dataSource_->size())) return 0;
  // Section 2 shows group 1, because section 0 is the fixed one.
  return int(contacts_people::sectionRows((*dataSource_)[std::size_t(section - 1)]).size());
}

ui::TableViewCellPtr ZQVChatContactFromMobileViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  if (indexPath.section == 0) {
    auto cell = std::dynamic_pointer_cast<ZQVOtherInfoCell>(
        tableView.dequeueReusableCellWithIdentifier(ZQVOtherInfoCell::kIdentifier));
    if (!cell) cell = std::make_shared<ZQVOtherInfoCell>();
    cell->showCellWithViewController(ZQVOtherInfoCell::kFromMobileHost, indexPath);
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<ZQVContactFromMobileCell>(
      tableView.dequeueReusableCellWithIdentifier(ZQVContactFromMobileCell::kIdentifier));
  if (!cell)
    cell = ZQVContactFromMobileCell::initWithStyle(ui::TableViewCellStyle::Default, ZQVContactFromMobileCell::kIdentifier);
  cell->setDelegate(std::static_pointer_cast<ZQVContactFromMobileCellDelegate>(self<ZQVChatContactFromMobileViewController>()));
  // The cell gets only its own group, but an index path whose section still counts the fixed
  // section.
  if (indexPath.section >= 1 && indexPath.section <= int(dataSource_->size()))
    cell->showCellWithDataSource((*dataSource_)[std::size_t(indexPath.section - 1)], indexPath);
  return cell;
}

std::optional<double> ZQVChatContactFromMobileViewController::tableViewHeightForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
  return ZQVContactFromMobileCell::heightForRowAtIndexPath(indexPath);
}

std::optional<double> ZQVChatContactFromMobileViewController::tableViewHeightForHeaderInSection(ui::TableView&,
                                                                                               int section) {
  return ZQVContactFromMobileCell::heightForHeaderInSection(section);
}

ui::ViewPtr ZQVChatContactFromMobileViewController::tableViewViewForHeaderInSection(ui::TableView&, int section) {
  // Unlike the cells, the header gets the whole list and the table's section number, without the
  // shift by one.
  return ZQVContactFromMobileCell::viewForHeaderInSection(section, *dataSource_);
}

std::vector<std::string> ZQVChatContactFromMobileViewController::sectionIndexTitlesForTableView(ui::TableView&) {
  return indexTitles();
}

// Does the same as contacts_people::scrollToIndexTitle, but for a table with a fixed section in
// front. With keys {"A", "C"}, "C" is found at 1 and gives section 2, while "B" gives -1 and the
// list stays where it is.
std::optional<int> ZQVChatContactFromMobileViewController::tableViewSectionForSectionIndexTitle(ui::TableView& tableView,
                                                                                               const std::string& title,
                                                                                               int) {
  if (title == ui::TableView::kIndexSearch) {
    tableView.setContentOffset({0, 0}, true);
    return -1;
  }
  if (title == "★") {
    // Needs no test for rows, as section 0 has two of them whatever the list holds.
    tableView.scrollToRowAtIndexPath({0, 0}, ui::TableViewScrollPosition::Top, true);
    return 0;
  }
  for (std::size_t i = 0; i < allKeysArray_.size(); ++i) {
    if (allKeysArray_[i] != title) continue;
    const int section = int(i) + 1;
    tableView.scrollToRowAtIndexPath({section, 0}, ui::TableViewScrollPosition::Top, true);
    return section;
  }
  return -1;
}

void ZQVChatContactFromMobileViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&,
                                                                             const ui::IndexPath& indexPath) {
  if (indexPath.section == 0) {
    // Row 0 of the fixed section does nothing when tapped. Row 1 opens an invitation by SMS with
    // an empty number, as no person has been chosen.
    if (indexPath.row == 1)
      contacts_people::inviteBySMS(self<ZQVChatContactFromMobileViewController>(), "", "G", false);
    return;
  }
  if (indexPath.section < 1 || indexPath.section > int(dataSource_->size())) return;
  // A reference into the shown list, or to the shared empty array when the group holds no rows.
  const sys::Json& rows = contacts_people::sectionRows((*dataSource_)[std::size_t(indexPath.section - 1)]);
  if (indexPath.row < 0 || indexPath.row >= int(rows.size())) return;
  // Copied so that the row stays valid if a reload replaces the list.
  const sys::Json row = rows[std::size_t(indexPath.row)];
  addFriendWithDatasource(row, fieldOf(row, "statusWithMe"));
}

// Acts on a contact by its status: "1" opens the person's card, "2" sends a friend request, "0"
// invites by SMS. Another status does nothing, and neither does an empty record.
void ZQVChatContactFromMobileViewController::addFriendWithDatasource(const sys::Json& datasource,
                                                                    const std::string& status) {
  if (!datasource.is_object() || datasource.empty() || !ZQVObjectUtil::isValidString(status)) return;
  if (status == "1") {
    goStrangerCardViewController(fieldOf(datasource, "mobile"));
  } else if (status == "2") {
    // Only an absent key gives this hint; a key holding null passes and reads as an empty id.
    if (!datasource.contains("userId")) {
      showHint("添加失败");
      return;
    }
    const std::string userId = fieldOf(datasource, "userId");
    const std::string me = phoneBookOwnerId();
    // The user's own number may be in the phone book; tapping it sends no request and records no
    // event.
    if (!me.empty() && !userId.empty() && me == userId) return;
    contacts_people::track("AddFriend");
    ChatSendHelper::addFriendWithUserID(userId, "", self<ZQVChatContactFromMobileViewController>());
  } else if (status == "0") {
    contacts_people::track("InviteFriends");
    contacts_people::inviteBySMS(self<ZQVChatContactFromMobileViewController>(), fieldOf(datasource, "mobile"), "G",
                                 false);
  }
}

void ZQVChatContactFromMobileViewController::goStrangerCardViewController(const std::string& phoneNumber) {
  auto card = ZQVStrangerCardViewController::initWithPhoneNumber(phoneNumber);
  // Without a navigation controller the card is made but not shown.
  if (auto navigation = navigationController()) navigation->pushViewController(card, true);
  card->setStatusWithUIStatusBarStyleLightContent();
}
