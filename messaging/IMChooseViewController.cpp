/*
 * Sorts a flat list of entries into letter sections and runs the table that shows them and lets
 * several be marked. setEntries fills two parallel vectors, titles and rows, which the table
 * callbacks read by section and row. Marks are kept apart from the rows as a set of identifiers,
 * so they survive a new sort, and entries sharing an identifier share one mark. Entries and marks
 * may be set before the view is loaded; viewDidLoad then shows them.
 */
#include "messaging/IMChooseViewController.h"

#include <algorithm>

#include "messaging/PinyinConverter.h"
#include "sys/Device.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace choose_view_controller_detail {

// entriesInSection returns a reference, so an index out of range needs an empty list that outlives
// the call.
const std::vector<IMChooseViewController::Entry> kNoEntries;

}  // namespace choose_view_controller_detail

void IMChooseViewController::setEntries(const std::vector<Entry>& entries) {
  // The sort keys are worked out once per entry here, not again in each comparison.
  struct Sorted {
    std::string section, pinyin;
    Entry entry;
  };
  std::vector<Sorted> sorted;
  sorted.reserve(entries.size());
  for (const auto& entry : entries)
    sorted.push_back({PinyinConverter::sortSectionTitle(entry.name), PinyinConverter::pinyinFromChineseString(entry.name),
                      entry});
  // Letters in order, "#" after "Z"; within a section by pinyin, then by name.
  std::stable_sort(sorted.begin(), sorted.end(), [](const Sorted& a, const Sorted& b) {
    // "#" is less than "A" in ASCII, so plain string order would put it first. When just one of
    // the two is "#", bOther puts the letter ahead: a = "C", b = "#" gives true, the reverse gives
    // false.
    const bool aOther = a.section == "#", bOther = b.section == "#";
    if (aOther != bOther) return bOther;
    if (a.section != b.section) return a.section < b.section;
    if (a.pinyin != b.pinyin) return a.pinyin < b.pinyin;
    return a.entry.name < b.entry.name;
  });
  sectionTitles_.clear();
  sections_.clear();
  std::set<std::string> listed;
  for (auto& item : sorted) {
    // Sorting has put equal sections side by side, so a title that differs from the last one
    // starts a new section. Sections A, A, C give the titles A and C with two rows and one row.
    if (sectionTitles_.empty() || sectionTitles_.back() != item.section) {
      sectionTitles_.push_back(item.section);
      sections_.emplace_back();
    }
    // The identifier is copied before the next line moves the entry away.
    listed.insert(item.entry.identifier);
    sections_.back().push_back(std::move(item.entry));
  }
  std::erase_if(chosen_, [&](const std::string& id) { return !listed.count(id); });
  if (tableView_) tableView_->reloadData();
}

const std::vector<IMChooseViewController::Entry>& IMChooseViewController::entriesInSection(int section) const {
  if (section < 0 || section >= static_cast<int>(sections_.size())) return choose_view_controller_detail::kNoEntries;
  return sections_[static_cast<std::size_t>(section)];
}

void IMChooseViewController::setChosen(const std::string& identifier, bool chosen) {
  if (chosen) {
    // An identifier that is not in the list is ignored, which keeps chosen_ within the listed
    // entries, as setEntries also does.
    const bool listed = std::any_of(sections_.begin(), sections_.end(), [&](const auto& section) {
      return std::any_of(section.begin(), section.end(), [&](const Entry& e) { return e.identifier == identifier; });
    });
    if (listed) chosen_.insert(identifier);
  } else {
    chosen_.erase(identifier);
  }
  if (tableView_) tableView_->reloadData();
}

std::vector<IMChooseViewController::Entry> IMChooseViewController::chosenEntries() const {
  std::vector<Entry> out;
  for (const auto& section : sections_)
    for (const auto& entry : section)
      if (isChosen(entry.identifier)) out.push_back(entry);
  return out;
}

void IMChooseViewController::finishChoosing() {
  // With nothing marked the completion still runs, with an empty list.
  if (completion_) completion_(chosenEntries());
}

void IMChooseViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  tableView_ = std::make_shared<ui::TableView>(
      ui::Rect(0, 0, sys::Device::screenWidth(), sys::Device::screenHeight() - 64), ui::TableViewStyle::Plain);
  // shared_from_this needs the controller to be owned by a shared_ptr already.
  auto me = std::static_pointer_cast<IMChooseViewController>(shared_from_this());
  tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
  tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
  view()->addSubview(tableView_);
  tableView_->reloadData();
}

int IMChooseViewController::numberOfSectionsInTableView(ui::TableView&) { return static_cast<int>(sections_.size()); }

int IMChooseViewController::tableViewNumberOfRowsInSection(ui::TableView&, int section) {
  return static_cast<int>(entriesInSection(section).size());
}

ui::TableViewCellPtr IMChooseViewController::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                            const ui::IndexPath& indexPath) {
  auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
  if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kCellIdentifier);
  const auto& entries = entriesInSection(indexPath.section);
  if (indexPath.row < 0 || indexPath.row >= static_cast<int>(entries.size())) return cell;
  const Entry& entry = entries[static_cast<std::size_t>(indexPath.row)];
  cell->textLabel()->setText(entry.name);
  // None is set explicitly because a reused cell may still carry the checkmark of its former row.
  cell->setAccessoryType(isChosen(entry.identifier) ? ui::TableViewCellAccessoryType::Checkmark
                                                    : ui::TableViewCellAccessoryType::None);
  return cell;
}

std::optional<std::string> IMChooseViewController::tableViewTitleForHeaderInSection(ui::TableView&, int section) {
  if (section < 0 || section >= static_cast<int>(sectionTitles_.size())) return std::nullopt;
  return sectionTitles_[static_cast<std::size_t>(section)];
}

std::vector<std::string> IMChooseViewController::sectionIndexTitlesForTableView(ui::TableView&) {
  return sectionTitles_;
}

std::optional<int> IMChooseViewController::tableViewSectionForSectionIndexTitle(ui::TableView&, const std::string&,
                                                                                int index) {
  // The index shows the section titles themselves, so the position carries over unchanged.
  return index;
}

std::optional<double> IMChooseViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return kRowHeight;
}

void IMChooseViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                              const ui::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, false);
  const auto& entries = entriesInSection(indexPath.section);
  if (indexPath.row < 0 || indexPath.row >= static_cast<int>(entries.size())) return;
  const std::string identifier = entries[static_cast<std::size_t>(indexPath.row)].identifier;
  setChosen(identifier, !isChosen(identifier));
}
