#pragma once
#include <memory>
#include <string>
#include <vector>

#include "contacts/screens/ZQVColleaguesCell.h"
#include "contacts/screens/ZQVMyColleaguesDB.h"
#include "foundation/BaseTableViewController.h"
#include "sys/Json.h"
#include "ui/SearchBar.h"
#include "ui/SearchDisplayController.h"

class IMSearchBar;
class IMSearchDisplayController;
class ZQVColleagueModel;
namespace kits {
enum class ComposeResult;
}  // namespace kits
namespace sys {
class DispatchQueue;
}  // namespace sys

// "我的同事": the signed-in teacher's colleagues as the colleagues table holds them, in letter
// sections with an index, searchable by name or number ("姓名/手机号"). The table is filled from
// the service ("/06/4", kept 150 days; a pull-down asks again) with the progress shown as
// "更新数据...45%". A row opens the colleague's card once the colleague's classes are in; "邀请"
// asks the service to invite one colleague, "一键邀请" every colleague without the app.
class ZQVMyColleaguesListViewController : public BaseTableViewController,
                                          public ZQVMyColleaguesDBDelegate,
                                          public ZQVColleaguesCellDelegate,
                                          public ui::SearchBarDelegate,
                                          public ui::SearchDisplayDelegate {
 public:
  static constexpr long kNoResultAlertTag = 1;
  static constexpr long kInviteAllAlertTag = 2;

  ZQVMyColleaguesListViewController();
  ~ZQVMyColleaguesListViewController() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  void fetchGroupInfo();
  void refreshLoad() override;
  void fetchGroupInfoWithNeedRefresh(bool needRefresh);
  // Reads the table on the screen's own queue; the list changes on the main loop, latest read last.
  void reloadDataSource();
  void insertEnd() override;
  void updateProgress(const std::string& progress) override;
  void rightItemAction() override;
  void showAlertViewWithInviteAll();
  void showAlertViewWithSearchNoResult();
  void alertViewClickedButtonAtIndex(long tag, long buttonIndex);
  void inviteMyColleague();
  void inviteBtnClick(const sys::Json& colleague) override;
  void sendSMS(const ZQVColleagueModel& colleague);
  void messageComposeViewControllerDidFinishWithResult(kits::ComposeResult result);
  void goColleagueDetailWithColleagueModel(const ZQVColleagueModel& colleague);

  // Table.
  int numberOfSectionsInTableView(ui::TableView& tableView) override;
  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& tableView, int section) override;
  std::vector<std::string> sectionIndexTitlesForTableView(ui::TableView& tableView) override;
  std::optional<int> tableViewSectionForSectionIndexTitle(ui::TableView& tableView, const std::string& title,
                                                          int index) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  // Search.
  std::optional<bool> searchBarShouldBeginEditing(ui::SearchBar& searchBar) override;
  void searchBarTextDidChange(ui::SearchBar& searchBar, const std::string& searchText) override;
  std::optional<bool> searchBarShouldEndEditing(ui::SearchBar& searchBar) override;
  void searchBarSearchButtonClicked(ui::SearchBar& searchBar) override;
  void searchBarCancelButtonClicked(ui::SearchBar& searchBar) override;
  void startSearchViewRect(ui::SearchBar& searchBar);
  void cancelSearchViewRect(ui::SearchBar& searchBar);
  void setTableViewFrameWithNormal();
  void setTableViewFrameWithSearch();

  const sys::Json& dataSource() const { return *dataSource_; }
  const std::vector<std::string>& allKeysArray() const { return allKeysArray_; }
  const std::string& searchText() const { return searchText_; }
  bool isSearch() const { return isSearch_; }
  std::shared_ptr<IMSearchBar> searchBar();
  std::shared_ptr<IMSearchDisplayController> searchController();
  // The screen's one queue for its searches, in the order of the keystrokes.
  const std::shared_ptr<sys::DispatchQueue>& searchQueue() const { return searchQueue_; }

 private:
  void openColleagueOfRow(const sys::Json& row);

  // Replaced whole on each reload and never changed in place, so a search reads it on its queue
  // without a copy.
  std::shared_ptr<const sys::Json> dataSource_ = std::make_shared<const sys::Json>(sys::Json::array());
  std::vector<std::string> allKeysArray_;
  std::string searchText_;
  std::shared_ptr<IMSearchBar> searchBar_;
  std::shared_ptr<IMSearchDisplayController> searchController_;
  bool isSearch_ = false;
  std::shared_ptr<ui::View> searchStatusView_;
  bool progressShown_ = false;
  unsigned long long reloadGeneration_ = 0;
  unsigned long long searchGeneration_ = 0;
  std::shared_ptr<const void> signOutObserver_;
  std::shared_ptr<sys::DispatchQueue> reloadQueue_;
  std::shared_ptr<sys::DispatchQueue> searchQueue_;
};
