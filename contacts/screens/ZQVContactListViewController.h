#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/BaseTableViewController.h"
#include "ui/SearchBar.h"
#include "ui/SearchDisplayController.h"

struct CTLinkmanMode;
class IMSearchBar;
class IMSearchDisplayController;
namespace ui {
class ImageView;
class Label;
}  // namespace ui

// A number of the phone's address book: the name over the number, a small picture at the left.
class ABPhoneCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "hotelListView";
  explicit ABPhoneCell(std::string reuseIdentifier = kIdentifier);

  const std::shared_ptr<ui::Label>& abName() const { return abName_; }
  const std::shared_ptr<ui::Label>& abPhone() const { return abPhone_; }
  const std::shared_ptr<ui::ImageView>& abImage() const { return abImage_; }
  const char* className() const override { return "ABPhoneCell"; }

 private:
  std::shared_ptr<ui::Label> abName_, abPhone_;
  std::shared_ptr<ui::ImageView> abImage_;
};

// "联系人": the phone's own address book, one row per number, in sections by the first letter of
// each record's initials, with a letter index and a search over initials, full pinyin and names.
// The reader leaves the initials empty, so the sections stay empty and only the search finds
// records.
class ZQVContactListViewController : public BaseTableViewController,
                                     public ui::SearchBarDelegate,
                                     public ui::SearchDisplayDelegate {
 public:
  using Records = std::vector<std::shared_ptr<CTLinkmanMode>>;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void loadAdDate();
  // Letter to its records, for the letters that have any (also filling filteredSectionKeys).
  std::map<std::string, Records> dictonaryCity();
  Records dataArrayforKeyArray(const std::string& letter) const;
  // Presents the SMS composer with that text to those numbers when the device can send texts.
  void sendSMS(const std::string& message, const std::vector<std::string>& recipients);
  void messageComposeViewControllerDidFinish();
  void resetSearch();
  Records queryTaxiCitySearchArray(const std::string& key) const;
  // Kept though nothing calls them.
  static std::string clearSpace(const std::string& text);
  static std::string formatPhone(const std::string&) { return ""; }
  void reLoadTableView();
  void completeButton() {}
  void handleSearchForTerm(const std::string&) { resetSearch(); }

  int numberOfSectionsInTableView(ui::TableView& tableView) override;
  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
  std::optional<std::string> tableViewTitleForHeaderInSection(ui::TableView& tableView, int section) override;
  std::vector<std::string> sectionIndexTitlesForTableView(ui::TableView& tableView) override;
  std::optional<int> tableViewSectionForSectionIndexTitle(ui::TableView& tableView, const std::string& title,
                                                          int index) override;

  void searchBarTextDidBeginEditing(ui::SearchBar& searchBar) override;
  void searchBarTextDidChange(ui::SearchBar& searchBar, const std::string& searchText) override;
  void searchBarTextDidEndEditing(ui::SearchBar& searchBar) override;
  void searchBarSearchButtonClicked(ui::SearchBar& searchBar) override;
  void searchBarCancelButtonClicked(ui::SearchBar& searchBar) override;

  std::shared_ptr<IMSearchBar> searchBar();
  std::shared_ptr<IMSearchDisplayController> searchController();
  const std::string& searchKey() const { return searchKey_; }
  const Records& dataArray() const { return dataArray_; }
  const Records& results() const { return results_; }
  const std::vector<std::string>& sectionKeys() const { return sectionKeys_; }
  const std::vector<std::string>& filteredSectionKeys() const { return filteredSectionKeys_; }

 private:
  void installRecords(Records records);

  std::shared_ptr<IMSearchBar> searchBar_;
  std::shared_ptr<IMSearchDisplayController> searchController_;
  std::string searchKey_;
  Records dataArray_;
  Records results_;
  std::vector<std::string> sectionKeys_;
  std::vector<std::string> filteredSectionKeys_;
  std::map<std::string, Records> aDataDictionary_;
};
