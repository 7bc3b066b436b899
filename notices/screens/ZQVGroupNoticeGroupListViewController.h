#pragma once
#include <memory>
#include <string>
#include <vector>

#include "foundation/BaseTableViewController.h"
#include "ui/SearchBar.h"
#include "ui/SearchDisplayController.h"

class IMSearchBar;
class IMSearchDisplayController;
struct ZQVGroupNoticeModel;

// "群公告": the signed-in user's bulletins of every group, newest first, ten at a time as the list
// is scrolled to its end. A search bar above searches every bulletin by group name and title. A row
// opens the bulletin details over the listed bulletins; the write item opens the composer. The
// first page is read again each time the screen shows and whenever a bulletin arrives.
class ZQVGroupNoticeGroupListViewController : public BaseTableViewController,
                                              public ui::SearchBarDelegate,
                                              public ui::SearchDisplayDelegate {
 public:
  using Notices = std::vector<std::shared_ptr<ZQVGroupNoticeModel>>;
  static constexpr const char* kReloadNotification = "GROUP_NOTICERELOADTABLEVIEWLIST_NOTIFICATION";
  static constexpr const char* kTitle = "群公告";

  ~ZQVGroupNoticeGroupListViewController() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  // The write item: a new bulletin.
  void rightItemAction() override;
  // Reads the first page again.
  void reloadFirstPage();

  std::shared_ptr<IMSearchBar> searchBar();
  std::shared_ptr<IMSearchDisplayController> searchController();

  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;

  void searchBarTextDidBeginEditing(ui::SearchBar& searchBar) override;
  void searchBarTextDidChange(ui::SearchBar& searchBar, const std::string& searchText) override;
  void searchBarTextDidEndEditing(ui::SearchBar& searchBar) override;
  void searchBarSearchButtonClicked(ui::SearchBar& searchBar) override;
  void searchBarCancelButtonClicked(ui::SearchBar& searchBar) override;

  const Notices& dataSource() const { return dataSource_; }
  const Notices& searchResults() const { return searchResults_; }

 private:
  void loadNextPage();
  void openDetails(const Notices& list, long item);
  ui::TableViewCellPtr bulletinRow(ui::TableView& tableView, const ZQVGroupNoticeModel& notice, bool last) const;

  Notices dataSource_;
  Notices searchResults_;
  std::shared_ptr<IMSearchBar> searchBar_;
  std::shared_ptr<IMSearchDisplayController> searchController_;
  std::shared_ptr<int> observerToken_;
};
