#pragma once
#include <memory>
#include <string>
#include <vector>

#include "classes/ZQVClassCell.h"
#include "foundation/BaseTableViewController.h"
#include "groups/ZQVChatClassMemberDB.h"
#include "sys/Json.h"

class ZQVClassInfoModel;
class ZQVClassMemberModel;
struct ZQVClassMember;
namespace kits {
enum class ComposeResult;
}  // namespace kits
namespace sys {
class DispatchQueue;
}  // namespace sys
namespace ui {
class Button;
class NavigationController;
}  // namespace ui

// The address book of one class: teachers under "老师", everyone else under the initial of their
// name, "#" last, with a side index. "发起群聊" heads the list when the class has a messaging group;
// "一键邀请" invites every member who has not installed the app; a member's row invites that
// member, and a tap opens the member's page. Hosted inside a list of classes (parentNavi set) it
// pushes on the host's navigation controller and puts its bar item on the host's bar; pushed alone
// it titles itself "%@通讯录".
class ZQVMyClassesListDetailViewController : public BaseTableViewController,
                                             public ZQVChatClassMemberDBDelegate,
                                             public ZQVClassCellDelegate {
 public:
  static std::shared_ptr<ZQVMyClassesListDetailViewController> initWithClassInfo(const ZQVClassInfoModel& classInfo);
  ZQVMyClassesListDetailViewController();
  ~ZQVMyClassesListDetailViewController() override;

  void setParentNavi(const std::shared_ptr<ui::NavigationController>& navigation) { parentNavi_ = navigation; }
  std::shared_ptr<ui::NavigationController> parentNavi() const { return parentNavi_.lock(); }
  void setClassID(const std::string& classId) { classID_ = classId; }
  const std::string& classID() const { return classID_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  void fetchGroupInfo();
  void fetchGroupInfoWithNeedRefresh(bool needRefresh);
  void refreshLoad() override;
  void reloadDataSource();
  void insertEnd() override;
  void inviteBtnClick(const sys::Json& member) override;
  void sendSMS(const ZQVClassMember& member);
  // The composer closed: "短信已发送" when it sent the text, else "短信未发送".
  void messageComposeViewControllerDidFinishWithResult(kits::ComposeResult result);
  void rightItemAction() override;
  void classChatAction();
  void popViewControllerAnimatedDuration(double seconds);
  void popViewController();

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

  const sys::Json& dataSource() const { return dataSource_; }
  const std::vector<std::string>& allKeysArray() const { return allKeysArray_; }
  const std::shared_ptr<ZQVClassInfoModel>& classInfo() const { return classInfo_; }
  const std::shared_ptr<ZQVClassMemberModel>& classMemberModel() const { return classMemberModel_; }
  const std::shared_ptr<ui::Button>& classChatBtn() const { return classChatBtn_; }

 private:
  void openMemberDetail(const ZQVClassMember& member, const sys::Json& list);
  void pushOnHost(const std::shared_ptr<ui::ViewController>& screen);

  std::string classID_;
  std::weak_ptr<ui::NavigationController> parentNavi_;
  sys::Json dataSource_ = sys::Json::array();
  std::vector<std::string> allKeysArray_;
  std::shared_ptr<ui::Button> classChatBtn_;
  std::shared_ptr<ZQVClassInfoModel> classInfo_;
  std::shared_ptr<ZQVClassMemberModel> classMemberModel_;
  std::shared_ptr<const void> signOutObserver_;
  unsigned long long rebuild_ = 0;
  std::shared_ptr<sys::DispatchQueue> reloadQueue_;  // one per screen, made on first use
};
