#pragma once
#include <memory>
#include <string>
#include <vector>

#include "foundation/BaseTableViewController.h"
#include "groups/ZQVChatClassMemberDB.h"
#include "sys/Json.h"
#include "ui/SearchBar.h"
#include "ui/SearchDisplayController.h"

class ZQVClassInfoModel;
class IMSearchBar;
class IMSearchDisplayController;
struct ZQVClassMember;
namespace sys {
class DispatchQueue;
}  // namespace sys

// The address list of one class: "老师" first, then everyone else under the initial of the name,
// "#" last, with an index and a search over names and numbers. What the class member table holds
// shows at once; the members are asked of the service once per opening ("加载数据..." only while
// the list is empty). A teacher opens the teacher's card; a pupil the card of the one parent, the
// chooser of several, or the pupil's own card with an invitation when no parent is bound; oneself
// one's own profile.
class ZQVClassAddressMemberListViewController : public BaseTableViewController,
                                               public ZQVChatClassMemberDBDelegate,
                                               public ui::SearchBarDelegate,
                                               public ui::SearchDisplayDelegate {
 public:
  static std::shared_ptr<ZQVClassAddressMemberListViewController> initWithClassInfo(const ZQVClassInfoModel& classInfo);
  ZQVClassAddressMemberListViewController();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  void fetchGroupInfo();
  void reloadDataSource();
  void insertEnd() override;
  void popViewControllerAnimatedDuration(double seconds);
  void popViewController();

  void checkRelationWithMember(const ZQVClassMember& member);
  void goClassCardViewControllerWithMember(const ZQVClassMember& member, const std::string& realName);
  void goClassCardViewControllerWithMemberNoBangdZazarir(const ZQVClassMember& member, const std::string& realName);
  void goChooseRelationViewControllerWithMembers(const std::vector<std::shared_ptr<ZQVClassMember>>& parents,
                                                 const std::string& realName);

  int numberOfSectionsInTableView(ui::TableView& tableView) override;
  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
  ui::ViewPtr tableViewViewForHeaderInSection(ui::TableView& tableView, int section) override;
  std::vector<std::string> sectionIndexTitlesForTableView(ui::TableView& tableView) override;
  std::optional<int> tableViewSectionForSectionIndexTitle(ui::TableView& tableView, const std::string& title,
                                                          int index) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void searchControllerTableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath);

  void searchBarTextDidBeginEditing(ui::SearchBar& searchBar) override;
  void searchBarTextDidChange(ui::SearchBar& searchBar, const std::string& searchText) override;
  void searchBarTextDidEndEditing(ui::SearchBar& searchBar) override;
  void searchBarSearchButtonClicked(ui::SearchBar& searchBar) override;
  void searchBarCancelButtonClicked(ui::SearchBar& searchBar) override;
  void startSearchViewRect(ui::SearchBar& searchBar);
  void cancelSearchViewRect(ui::SearchBar& searchBar);
  void setTableViewFrameWithNormal();
  void setTableViewFrameWithSearch();
  std::shared_ptr<IMSearchBar> searchBar();
  std::shared_ptr<IMSearchDisplayController> searchController();

  const std::shared_ptr<ZQVClassInfoModel>& classInfo() const { return classInfo_; }
  const sys::Json& dataSource() const { return *dataSource_; }
  // The screen's one queue for its searches, in the order of the keystrokes.
  const std::shared_ptr<sys::DispatchQueue>& searchQueue() const { return searchQueue_; }
  const std::vector<std::string>& allKeysArray() const { return allKeysArray_; }
  bool isSearch() const { return isSearch_; }

 private:
  // A member's row, from the list or the search results: oneself, or whom to show.
  void selectMemberRow(const sys::Json& row, bool fromSearch);
  void openProfile(bool fromSearch);

  std::shared_ptr<ZQVClassInfoModel> classInfo_;
  // Replaced whole on each reload and never changed in place, so a search reads it on its queue
  // without a copy.
  std::shared_ptr<const sys::Json> dataSource_ = std::make_shared<const sys::Json>(sys::Json::array());
  std::vector<std::string> allKeysArray_;
  std::shared_ptr<IMSearchBar> searchBar_;
  std::shared_ptr<IMSearchDisplayController> searchController_;
  std::shared_ptr<ui::View> searchStatusView_;
  bool isSearch_ = false;
  int loadGeneration_ = 0;
  int searchGeneration_ = 0;
  std::shared_ptr<sys::DispatchQueue> reloadQueue_;
  std::shared_ptr<sys::DispatchQueue> searchQueue_;
};
