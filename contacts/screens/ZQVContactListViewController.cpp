/*
 * Groups the phone's address book by initial letter and searches it. loadAdDate takes the entries
 * from the reader and passes them on the main queue to installRecords, which resets the letters,
 * groups the records and reloads the table. The section, row and cell callbacks go from section
 * number to letter through filteredSectionKeys_ and from letter to records through
 * aDataDictionary_, so the two have to be rebuilt together before a reload. Typing takes another
 * path: the text becomes searchKey_, resetSearch filters dataArray_ into results_, and the search
 * table draws its rows from there.
 */
#include "contacts/screens/ZQVContactListViewController.h"

#include <algorithm>
#include <cctype>

#include "contacts/BMLoadPhone.h"
#include "contacts/CTLinkmanMode.h"
#include "foundation/IMSearchBar.h"
#include "foundation/IMSearchDisplayController.h"
#include "kits/MessageComposer.h"
#include "sys/Device.h"
#include "sys/DispatchQueue.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"

namespace contact_list_detail {

// The order here is the order of the sections. A record whose first initial is not in the list
// gets no section, but the search still covers it.
const std::vector<std::string>& letters() {
  static const std::vector<std::string> keys{"A", "B", "C", "D", "E", "F", "G", "H", "J", "K", "L",
                                             "M", "N", "P", "Q", "R", "S", "T", "W", "X", "Y", "Z"};
  return keys;
}

std::string upperAscii(std::string text) {
  // The cast matters: bytes of UTF-8 text above 127 can be negative as char, and std::toupper is
  // undefined for such values.
  for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// An empty key is found at position 0 of any text, so it matches everything.
bool holds(const std::string& text, const std::string& key) { return text.find(key) != std::string::npos; }

}  // namespace contact_list_detail

ABPhoneCell::ABPhoneCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
  const double width = sys::Device::screenWidth();
  // 44 is also the row height both tables report; the 32-point picture has 6 above and below it (6
  // + 32 + 6).
  setFrame({0, 0, width, 44});
  abImage_ = std::make_shared<ui::ImageView>(ui::Image::named("chatListCellHead"));
  abImage_->setFrame({10, 6, 32, 32});
  contentView()->addSubview(abImage_);
  // Text starts at 52 and is width - 72 wide, which leaves 20 free at the right: on a 320-point
  // screen it runs from 52 to 300.
  abName_ = std::make_shared<ui::Label>(ui::Rect(52, 4, width - 72, 20));
  abName_->setFont(ui::Font::systemFont(16));
  abName_->setTextColor(ui::Color::rgb255(31, 31, 31));
  contentView()->addSubview(abName_);
  abPhone_ = std::make_shared<ui::Label>(ui::Rect(52, 24, width - 72, 16));
  abPhone_->setFont(ui::Font::systemFont(13));
  abPhone_->setTextColor(ui::Color::lightGray());
  contentView()->addSubview(abPhone_);
}

// Built on first use and then kept, so the bar in the view and the one given to the search
// controller are the same object. It reads the view's width, so the view is needed by then.
std::shared_ptr<IMSearchBar> ZQVContactListViewController::searchBar() {
  if (!searchBar_) {
    searchBar_ = std::make_shared<IMSearchBar>(ui::Rect(0, 0, view()->frame().width(), 44));
    searchBar_->setPlaceholder("搜索");
    searchBar_->setBackgroundColor(ui::Color::white(241.0 / 256));
    searchBar_->setDelegate(std::static_pointer_cast<ui::SearchBarDelegate>(self<ZQVContactListViewController>()));
  }
  return searchBar_;
}

std::shared_ptr<IMSearchDisplayController> ZQVContactListViewController::searchController() {
  if (searchController_) return searchController_;
  searchController_ = IMSearchDisplayController::initWithSearchBar(searchBar(), self<ui::ViewController>());
  searchController_->setDelegate(std::static_pointer_cast<ui::SearchDisplayDelegate>(self<ZQVContactListViewController>()));
  if (auto table = searchController_->searchResultsTableView()) {
    table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    table->setSeparatorColor(ui::Color::clear());
  }
  // The screen owns the search controller, which keeps these callbacks; a strong capture would
  // make a cycle and neither would be freed.
  std::weak_ptr<ZQVContactListViewController> weak = self<ZQVContactListViewController>();
  searchController_->setCellForRowAtIndexPathCompletion(
      [weak](ui::TableView& table, const ui::IndexPath& indexPath) -> ui::TableViewCellPtr {
        auto cell = std::dynamic_pointer_cast<ABPhoneCell>(table.dequeueReusableCellWithIdentifier(ABPhoneCell::kIdentifier));
        if (!cell) cell = std::make_shared<ABPhoneCell>();
        auto me = weak.lock();
        // The row is checked against results_ itself, as the count the table works with comes from
        // a separate list filled in resetSearch.
        if (me && indexPath.row >= 0 && indexPath.row < int(me->results_.size())) {
          const auto& record = me->results_[std::size_t(indexPath.row)];
          cell->abName()->setText(record->name);
          cell->abPhone()->setText(record->phone);
        }
        return cell;
      });
  searchController_->setHeightForRowAtIndexPathCompletion([](ui::TableView&, const ui::IndexPath&) { return 44.0; });
  searchController_->setDidSelectRowAtIndexPathCompletion([weak](ui::TableView&, const ui::IndexPath&) {
    if (auto me = weak.lock()) me->searchBar()->resignFirstResponder();
  });
  return searchController_;
}

void ZQVContactListViewController::viewDidLoad() {
  BaseTableViewController::viewDidLoad();
  view()->addSubview(searchBar());
  tableviewShow();
  if (auto table = tableview()) {
    table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
    // The table begins under the 44-point search bar, and its height gives up the same 44 as well
    // as 64: a 568-point screen leaves 460.
    table->setFrame({0, 44, sys::Device::screenWidth(), sys::Device::screenHeight() - 64 - 44});
    table->setSectionIndexColor(ui::Color::rgb256(166, 166, 166));
  }
  // Called for its effect: the controller is built and wired to the bar before anyone types.
  searchController();
  loadAdDate();
}

void ZQVContactListViewController::viewWillAppear(bool animated) {
  BaseTableViewController::viewWillAppear(animated);
  setNavBarWithTitle("联系人");
  setNavBarBackItem();
}

// The entries are copied into a main-queue task because installRecords touches the table. The
// screen is held weakly through both steps, so a result that comes after it is gone is dropped.
void ZQVContactListViewController::loadAdDate() {
  std::weak_ptr<ZQVContactListViewController> weak = self<ZQVContactListViewController>();
  BMLoadPhone::ABAddressF([weak](const BMLoadPhone::Entries& entries) {
    sys::mainQueue().async([weak, entries] {
      if (auto me = weak.lock()) me->installRecords(entries);
    });
  });
}

void ZQVContactListViewController::installRecords(Records records) {
  dataArray_ = std::move(records);
  // Has to precede dictonaryCity, which walks sectionKeys_ and would return no sections from an
  // empty list.
  sectionKeys_ = contact_list_detail::letters();
  filteredSectionKeys_.clear();
  aDataDictionary_ = dictonaryCity();
  reLoadTableView();
}

// Goes through all records once per letter, so sections follow the letter order and records keep
// their address-book order within one. With initials "zs", "lw" and "ls", L gets the second and
// third record, Z the first, and filteredSectionKeys_ becomes {"L", "Z"}.
std::map<std::string, ZQVContactListViewController::Records> ZQVContactListViewController::dictonaryCity() {
  std::map<std::string, Records> sections;
  filteredSectionKeys_.clear();
  for (const auto& letter : sectionKeys_) {
    Records records;
    for (const auto& record : dataArray_) {
      if (record && !record->nameJP.empty() && contact_list_detail::upperAscii(record->nameJP.substr(0, 1)) == letter)
        records.push_back(record);
    }
    // A letter without records is left out of both the map and the key list, so a section that
    // exists has at least one row.
    if (records.empty()) continue;
    sections.emplace(letter, std::move(records));
    filteredSectionKeys_.push_back(letter);
  }
  return sections;
}

// Returns a copy of the list, and an empty one for a letter that has no section.
ZQVContactListViewController::Records ZQVContactListViewController::dataArrayforKeyArray(const std::string& letter) const {
  auto it = aDataDictionary_.find(letter);
  return it == aDataDictionary_.end() ? Records{} : it->second;
}

void ZQVContactListViewController::reLoadTableView() {
  if (auto table = tableview()) table->reloadData();
}

std::string ZQVContactListViewController::clearSpace(const std::string& text) {
  if (text.find(' ') == std::string::npos) return text;
  return BMLoadPhone::clearSpace(text);
}

// Does nothing when the device has no composer or cannot send texts; the caller is not told.
void ZQVContactListViewController::sendSMS(const std::string& message, const std::vector<std::string>& recipients) {
  auto composer = kits::MessageComposer::shared();
  if (!composer || !composer->canSendText()) return;
  std::weak_ptr<ZQVContactListViewController> weak = self<ZQVContactListViewController>();
  composer->present(recipients, message, [weak](kits::ComposeResult) {
    if (auto me = weak.lock()) me->messageComposeViewControllerDidFinish();
  });
}

void ZQVContactListViewController::messageComposeViewControllerDidFinish() {
  // The platform's composer closes itself once it reports.
}

// Compares bytes exactly, so the case of the key counts; searchBarTextDidChange upper-cases it
// first. A record is added once even if several of its fields match, and an empty key returns all
// non-null records.
ZQVContactListViewController::Records ZQVContactListViewController::queryTaxiCitySearchArray(const std::string& key) const {
  Records found;
  for (const auto& record : dataArray_) {
    if (!record) continue;
    using contact_list_detail::holds;
    if (holds(record->nameJP, key) || holds(record->nameQP, key) || holds(record->name, key)) found.push_back(record);
  }
  return found;
}

void ZQVContactListViewController::resetSearch() {
  results_ = queryTaxiCitySearchArray(searchKey_);
  auto search = searchController();
  // The search controller gets one blank value per hit, just for the row count; the row's text is
  // read from results_ by the cell callback. Both lists must have the same length before the
  // reload below.
  search->resultsSource().assign(results_.size(), sys::Json());
  if (auto table = search->searchResultsTableView()) table->reloadData();
}

int ZQVContactListViewController::numberOfSectionsInTableView(ui::TableView&) { return int(filteredSectionKeys_.size()); }

int ZQVContactListViewController::tableViewNumberOfRowsInSection(ui::TableView&, int section) {
  if (section < 0 || section >= int(filteredSectionKeys_.size())) return 0;
  return int(dataArrayforKeyArray(filteredSectionKeys_[std::size_t(section)]).size());
}

ui::TableViewCellPtr ZQVContactListViewController::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                                 const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<ABPhoneCell>(tableView.dequeueReusableCellWithIdentifier(ABPhoneCell::kIdentifier));
  if (!cell) cell = std::make_shared<ABPhoneCell>();
  if (indexPath.section >= 0 && indexPath.section < int(filteredSectionKeys_.size())) {
    // Looks into the map directly, which spares the copy of the whole section that
    // dataArrayforKeyArray would make for each row.
    const auto it = aDataDictionary_.find(filteredSectionKeys_[std::size_t(indexPath.section)]);
    if (it != aDataDictionary_.end() && indexPath.row >= 0 && indexPath.row < int(it->second.size())) {
      // The record needs no null check, since dictonaryCity leaves null ones out.
      cell->abPhone()->setText(it->second[std::size_t(indexPath.row)]->phone);
      cell->abName()->setText(it->second[std::size_t(indexPath.row)]->name);
    }
  }
  return cell;
}

std::optional<double> ZQVContactListViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return 44;
}

std::optional<double> ZQVContactListViewController::tableViewHeightForHeaderInSection(ui::TableView&, int) { return 25; }

std::optional<std::string> ZQVContactListViewController::tableViewTitleForHeaderInSection(ui::TableView&, int section) {
  if (filteredSectionKeys_.empty() || section < 0 || section >= int(filteredSectionKeys_.size())) return std::nullopt;
  const std::string& key = filteredSectionKeys_[std::size_t(section)];
  if (key == ui::TableView::kIndexSearch) return std::nullopt;
  return key;
}

// The index strip shows the full alphabet and "#", whether or not a letter has a section; taps on
// the others are handled in the next method.
std::vector<std::string> ZQVContactListViewController::sectionIndexTitlesForTableView(ui::TableView&) {
  std::vector<std::string> titles;
  for (char c = 'A'; c <= 'Z'; ++c) titles.emplace_back(1, c);
  titles.emplace_back("#");
  return titles;
}

// With filteredSectionKeys_ {"B", "L"}, a tap on "L" scrolls to section 1 and returns 1, while "C"
// returns -1 without scrolling. Row 0 can be used as the target because no section is empty.
std::optional<int> ZQVContactListViewController::tableViewSectionForSectionIndexTitle(ui::TableView& tableView,
                                                                                     const std::string& title, int) {
  const auto it = std::find(filteredSectionKeys_.begin(), filteredSectionKeys_.end(), title);
  if (it == filteredSectionKeys_.end()) return -1;
  const int section = int(it - filteredSectionKeys_.begin());
  tableView.scrollToRowAtIndexPath({section, 0}, ui::TableViewScrollPosition::Top, true);
  return section;
}

void ZQVContactListViewController::searchBarTextDidBeginEditing(ui::SearchBar& bar) {
  bar.setShowsCancelButton(true, true);
  setStatusWithUIStatusBarStyleDefault();
}

// Typing "li" searches for "LI". The key is stored before resetSearch, which takes it from the
// member.
void ZQVContactListViewController::searchBarTextDidChange(ui::SearchBar&, const std::string& searchText) {
  // Searched on the main loop, as the text changes.
  searchKey_ = contact_list_detail::upperAscii(searchText);
  resetSearch();
}

void ZQVContactListViewController::searchBarTextDidEndEditing(ui::SearchBar& bar) {
  // With text still in the bar the search stays in force, so the key and the status bar style are
  // kept.
  if (!bar.text().empty()) return;
  searchKey_.clear();
  setStatusWithUIStatusBarStyleLightContent();
}

void ZQVContactListViewController::searchBarSearchButtonClicked(ui::SearchBar& bar) {
  bar.resignFirstResponder();
  // Set here because the end-of-editing handler returns early while the bar has text.
  setStatusWithUIStatusBarStyleLightContent();
}

void ZQVContactListViewController::searchBarCancelButtonClicked(ui::SearchBar& bar) {
  searchKey_.clear();
  // Emptied before the bar gives up focus, so that the end-of-editing handler finds no text and
  // resets its state too.
  bar.setText("");
  bar.resignFirstResponder();
  bar.setShowsCancelButton(false, true);
  setStatusWithUIStatusBarStyleLightContent();
}
