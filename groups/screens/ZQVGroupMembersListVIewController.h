#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/BaseTableViewController.h"
#include "groups/ZQVChatAsyncBlockRequest.h"
#include "groups/ZQVChatGroupMemberDB.h"
#include "sys/Json.h"
#include "ui/SearchBar.h"
#include "ui/SearchDisplayController.h"

struct ZQVChatGroupModel;
struct ZQVChatGroupMember;
class IMSearchBar;
class IMSearchDisplayController;
namespace kits {
enum class ComposeResult;
}  // namespace kits

// A group's members: teachers under "老师", everyone else in A-to-Z sections, an index bar, a
// search over names and mobile numbers, and a tap that opens the member's card (or the user's own
// profile). Rows come from the group's member table, which a member fetch refreshes.
class ZQVGroupMembersListVIewController : public BaseTableViewController,
                                          public ZQVChatGroupMemberDBDelegate,
                                          public ZQVChatAsyncBlockRequestDelegate,
                                          public ui::SearchBarDelegate,
                                          public ui::SearchDisplayDelegate {
 public:
  static std::shared_ptr<ZQVGroupMembersListVIewController> initWithGroup(std::shared_ptr<ZQVChatGroupModel> group);
  template <class Screen>
  static std::shared_ptr<Screen> initWithGroupAs(std::shared_ptr<ZQVChatGroupModel> group) {
    auto screen = std::make_shared<Screen>();
    screen->takeGroup(std::move(group));
    return screen;
  }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void fetchGroupInfo();
  void reloadDataSource();
  void insertEnd() override;
  void asyncFetchMyGroupsListFinished(const std::optional<std::vector<std::shared_ptr<ZQVChatGroupModel>>>&,
                                      const std::optional<sys::Error>&) override;
  virtual void goChatGroupCardView(const std::shared_ptr<ZQVChatGroupMember>& member);
  // Invites a member by SMS with the text for the member's kind; the composer's result follows.
  void sendSMS(const ZQVChatGroupMember& member);
  // "短信已发送" when the composer sent the text, else "短信未发送".
  void messageComposeViewControllerDidFinishWithResult(kits::ComposeResult result);
  // A chat with a member who is a friend, else the member's card.
  void sendMsg(const std::shared_ptr<ZQVChatGroupMember>& member);
  // Pops this screen after `seconds`.
  void popViewControllerAnimatedDuration(double seconds);
  void popViewController();
  virtual std::shared_ptr<IMSearchDisplayController> searchController();
  std::shared_ptr<IMSearchBar> searchBar();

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

  void searchBarTextDidBeginEditing(ui::SearchBar& searchBar) override;
  void searchBarTextDidChange(ui::SearchBar& searchBar, const std::string& searchText) override;
  void searchBarTextDidEndEditing(ui::SearchBar& searchBar) override;
  void searchBarSearchButtonClicked(ui::SearchBar& searchBar) override;
  void searchBarCancelButtonClicked(ui::SearchBar& searchBar) override;

  const sys::Json& dataSource() const { return dataSource_; }
  // "A" to "Z", each an empty list: made when the view loads and never filled.
  const std::map<std::string, sys::Json>& sectionDic() const { return sectionDic_; }
  const std::shared_ptr<ZQVChatGroupModel>& zqvGroup() const { return zqvGroup_; }
  const std::vector<std::string>& allKeysArray() const { return allKeysArray_; }
  bool isSearch() const { return isSearch_; }
  // The index bar: the search symbol, "★", "A" to "Z", "#".
  static std::vector<std::string> indexTitles();

 protected:
  // The member of a list or result entry, from the member table; null when it holds none.
  std::shared_ptr<ZQVChatGroupMember> memberOfEntry(const sys::Json& entry) const;
  void openMember(const std::shared_ptr<ZQVChatGroupMember>& member);
  void enterSearchLayout();
  void leaveSearchLayout();
  void takeGroup(std::shared_ptr<ZQVChatGroupModel> group);
  // Result rows are member rows ("ChatListCell", 62 high) of the search's results.
  static void showResultRows(IMSearchDisplayController& search);

 private:
  std::shared_ptr<ZQVChatGroupModel> zqvGroup_;
  std::map<std::string, sys::Json> sectionDic_;
  sys::Json dataSource_ = sys::Json::array();
  std::vector<std::string> allKeysArray_;
  std::shared_ptr<IMSearchDisplayController> searchController_;
  std::shared_ptr<IMSearchBar> searchBar_;
  std::shared_ptr<ui::View> searchStatusView_;
  bool isSearch_ = false;
  int searchGeneration_ = 0;  // only the latest text's results are shown
  int loadGeneration_ = 0;    // only the latest reload's sections are shown
};
