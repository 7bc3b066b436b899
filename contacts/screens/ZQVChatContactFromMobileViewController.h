#pragma once
#include <memory>
#include <string>
#include <vector>

#include "contacts/screens/ZQVContactFromMobileCell.h"
#include "foundation/BaseTableViewController.h"
#include "groups/ZQVChatContactDB.h"
#include "sys/Json.h"
#include "ui/SearchBar.h"
#include "ui/SearchDisplayController.h"

class IMSearchBar;
class IMSearchDisplayController;

// "手机联系人": the people of the phone's address book, each number matched with the service's
// users: "自己", a friend ("已添加", its card on a tap), a user who is not a friend ("添加" sends a
// friend request) or anyone else ("邀请" opens an SMS invitation). Two fixed entries come first
// ("邀请来…", "直接邀请朋友"), then the contacts under their initials, with an index and a search
// over names and numbers; a typed number offers "查找好友".
//
// The numbers leave the phone only with the user's consent, asked once per user before the first
// read, and only while the platform grants access: a refusal reads nothing, sends nothing and
// forgets this user's stored phone contacts. The book is read at most once a day (a failed or
// empty read replaces nothing); each opening sends the stored numbers, each once, to "/06/2".
class ZQVChatContactFromMobileViewController : public BaseTableViewController,
                                               public ZQVChatContactDBDelegate,
                                               public ZQVContactFromMobileCellDelegate,
                                               public ui::SearchBarDelegate,
                                               public ui::SearchDisplayDelegate {
 public:
  static constexpr double kFreshSeconds = 86400;
  static constexpr const char* kConsentKey = "mobileContactsConsent%@";
  // The settings key of a user's consent to sending the phone's numbers.
  static std::string consentKeyForUser(const std::string& userId);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void setTableViewFrameWithNormal();
  void setTableViewFrameWithSearch();
  void rightItemAction() override {}
  void fetchMobileContactInfo();
  void fetchMobileContactWithFriendListInfo();
  void insertEndWithMsgID(const std::string& msgId) override;
  void reloadDataSource();
  std::shared_ptr<IMSearchBar> searchBar();
  std::shared_ptr<IMSearchDisplayController> searchController();

  void searchBarTextDidBeginEditing(ui::SearchBar& searchBar) override;
  void searchBarTextDidChange(ui::SearchBar& searchBar, const std::string& searchText) override;
  void searchBarTextDidEndEditing(ui::SearchBar& searchBar) override;
  void searchBarSearchButtonClicked(ui::SearchBar& searchBar) override;
  void searchBarCancelButtonClicked(ui::SearchBar& searchBar) override;
  void startSearchViewRect(ui::SearchBar& searchBar);
  void cancelSearchViewRect(ui::SearchBar& searchBar);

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

  void addFriendWithDatasource(const sys::Json& datasource, const std::string& status) override;
  void goStrangerCardViewController(const std::string& phoneNumber);

  const sys::Json& dataSource() const { return *dataSource_; }
  const std::vector<std::string>& allKeysArray() const { return allKeysArray_; }
  bool isSearch() const { return isSearch_; }
  static std::vector<std::string> indexTitles();

 private:
  bool hasConsent(const std::string& userId) const;
  void askConsent(const std::string& userId);
  void continueWithConsent();
  void readAddressBook();
  // Access refused: nothing read or sent, and this user's phone contacts forgotten.
  void forgetPhoneContacts();
  void sendMobiles(const std::vector<std::string>& mobiles);

  // Replaced whole on each reload and never changed in place, so a search can read it on a worker
  // without a copy.
  std::shared_ptr<const sys::Json> dataSource_ = std::make_shared<const sys::Json>(sys::Json::array());
  std::vector<std::string> allKeysArray_;
  std::shared_ptr<IMSearchBar> searchBar_;
  std::shared_ptr<IMSearchDisplayController> searchController_;
  std::shared_ptr<ui::View> searchStatusView_;
  bool isSearch_ = false;
  bool consentAsked_ = false;
  // Set when this screen's own read stored its entries: only that "2" starts a match.
  bool ownReadStored_ = false;
  std::string readUser_;
  int searchGeneration_ = 0;
  int loadGeneration_ = 0;
  int matchGeneration_ = 0;
};
