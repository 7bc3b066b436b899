#pragma once
#include <memory>
#include <string>
#include <vector>

#include "foundation/BaseTableViewController.h"
#include "groups/ZQVChatContactDB.h"
#include "sys/Json.h"
#include "ui/SearchBar.h"
#include "ui/SearchDisplayController.h"

namespace kits {
enum class ComposeResult;
}  // namespace kits

struct ZQVChatPersonModel;
class IMSearchBar;
class IMSearchDisplayController;
namespace sys {
class DispatchQueue;
}  // namespace sys

// "校通讯录": the user's friends under a search bar. Two fixed entries ("班级通讯录", "群聊") come
// first, then the friends of the contact table: "老师" first, then one section per initial letter
// and "#", with an index bar. A friend opens the friend card, the right item the friends among the
// phone's contacts, "我" the personal drawer. The friend list is fetched at most once a day.
class ZQVChatContactViewController : public BaseTableViewController,
                                     public ZQVChatContactDBDelegate,
                                     public ui::SearchBarDelegate,
                                     public ui::SearchDisplayDelegate {
 public:
  static constexpr double kFreshSeconds = 86400;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void leftItemAction() override;
  void setTableViewFrameWithNormal();
  void setTableViewFrameWithSearch();
  void rightItemAction() override;
  void fetchFriendListInfo();
  void insertEndWithMsgID(const std::string& msgId) override;
  void reloadDataSource();
  std::shared_ptr<IMSearchBar> searchBar();
  std::shared_ptr<IMSearchDisplayController> searchController();
  virtual ui::TableViewCellPtr searchControllerTableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                              const ui::IndexPath& indexPath);
  virtual void searchControllerTableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath);

  void searchBarTextDidBeginEditing(ui::SearchBar& searchBar) override;
  void searchBarTextDidChange(ui::SearchBar& searchBar, const std::string& searchText) override;
  void searchBarTextDidEndEditing(ui::SearchBar& searchBar) override;
  void searchBarSearchButtonClicked(ui::SearchBar& searchBar) override;
  void searchBarCancelButtonClicked(ui::SearchBar& searchBar) override;
  void startSearchViewRect(ui::SearchBar& searchBar);
  virtual void cancelSearchViewRect(ui::SearchBar& searchBar);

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

  // Not reached from the list's own taps.
  void sendSMS(const ZQVChatPersonModel& person);
  // The invitation's composer closed: "短信已发送" when it sent, else "短信未发送".
  void messageComposeViewControllerDidFinishWithResult(kits::ComposeResult result);
  void sendMsg(const ZQVChatPersonModel& person);
  void goContactCardViewController(const std::shared_ptr<ZQVChatPersonModel>& person);

  const sys::Json& dataSource() const { return *dataSource_; }
  const std::vector<std::string>& allKeysArray() const { return allKeysArray_; }
  bool isSearch() const { return isSearch_; }
  const std::shared_ptr<ui::View>& searchStatusView() const { return searchStatusView_; }
  // The queue the search filters on; null before the first keystroke.
  const std::shared_ptr<sys::DispatchQueue>& searchQueue() const { return searchQueue_; }
  static std::vector<std::string> indexTitles();

 protected:
  // The rows of a section {title: [rows]}; empty for anything else.
  static const sys::Json& rowsOfSection(const sys::Json& section);
  static std::string userIdOfRow(const sys::Json& row);
  // The contact table's record of a row, when it has a valid id and name.
  static std::shared_ptr<ZQVChatPersonModel> personOfRow(const sys::Json& row);

 private:
  // Replaced whole on each reload, never changed in place: a search takes the list as it is
  // without copying it on the main loop.
  std::shared_ptr<const sys::Json> dataSource_ = std::make_shared<const sys::Json>(sys::Json::array());
  std::vector<std::string> allKeysArray_;
  std::shared_ptr<IMSearchBar> searchBar_;
  std::shared_ptr<IMSearchDisplayController> searchController_;
  std::shared_ptr<ui::View> searchStatusView_;
  bool isSearch_ = false;
  int searchGeneration_ = 0;  // only the latest text's results are shown
  int loadGeneration_ = 0;    // only the latest reload's sections are installed
  // One reading queue and one search queue per screen, made on first use.
  std::shared_ptr<sys::DispatchQueue> loadQueue_;
  std::shared_ptr<sys::DispatchQueue> searchQueue_;
};
