/*
 * Interface of a group's settings screen, a two-section table that also acts as delegate for its
 * cells' switch, its alerts and its text field. A screen comes from one of four static factories,
 * which start from a group model or from an id. The group, the member record and the controls live
 * in the screen as shared state that the table callbacks, actions and delegate methods work on.
 * Outside code gets read access to part of that state through the const accessors.
 */
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "foundation/BaseTableViewController.h"
#include "groups/screens/ChatGroupDetailCell.h"
#include "kits/ChatTypes.h"
#include "ui/AlertView.h"
#include "ui/TextField.h"

struct ZQVChatGroupModel;
struct ZQVChatGroupMember;
namespace ui {
class Button;
}  // namespace ui

// "群资料": a group's name, number, the user's own nickname in it (edited in place), members,
// do-not-disturb and clear history, with "退出该群" (or "解散该群" for the owner) below.
class ZQVChatGroupDetailViewController : public BaseTableViewController,
                                         public ChatGroupDetailCellDelegate,
                                         public ui::AlertViewDelegate,
                                         public ui::TextFieldDelegate {
 public:
  static std::shared_ptr<ZQVChatGroupDetailViewController> initWithZQVGroup(std::shared_ptr<ZQVChatGroupModel> group);
  // This and the next two factories all take a plain string, so the compiler can't catch an id of
  // the wrong kind; the caller has to pick the factory that matches the id.
  static std::shared_ptr<ZQVChatGroupDetailViewController> initWithIMGroupID(const std::string& imGroupId);
  static std::shared_ptr<ZQVChatGroupDetailViewController> initWithGroupID(const std::string& groupId);
  static std::shared_ptr<ZQVChatGroupDetailViewController> initWithClassID(const std::string& classId);
  ~ZQVChatGroupDetailViewController() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void fetchGroupInfo();
  void reloadDataSource();
  void updateGroupInfoWithNotification();
  // Sends the edited nickname when it differs from the stored one.
  void modifNickName();
  void pushSwitchChanged(bool on) override;
  void isIgnoreGroup(bool ignore);
  void clearAction();
  void exitAction();
  void dissolveAction();
  void alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;
  std::optional<bool> textFieldShouldReturn(ui::TextField& textField) override;
  void touchesBegan(const ui::Touches& touches, const ui::Event& event) override;
  void leftBackNavBar() override;

  // Both counts are constants that don't depend on the group, so the table has its full shape even
  // before a group is set. Adding a row means changing the count here as well as the cell, height
  // and selection methods.
  int numberOfSectionsInTableView(ui::TableView& tableView) override { return 2; }
  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override { return section == 0 ? 4 : 2; }
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
  ui::ViewPtr tableViewViewForHeaderInSection(ui::TableView& tableView, int section) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  const std::shared_ptr<ZQVChatGroupModel>& zqvGroup() const { return zqvGroup_; }
  const kits::ChatGroup& imGroup() const { return imGroup_; }
  const std::shared_ptr<ZQVChatGroupMember>& member() const { return member_; }
  const std::shared_ptr<ui::TextField>& nickNameField() const { return nickNameField_; }
  // Not const and returns an owning pointer by value, unlike the accessors around it, so it can't
  // be called through a const screen.
  std::shared_ptr<ui::View> footerView();
  const std::shared_ptr<ui::Button>& exitButton() const { return exitButton_; }
  const std::shared_ptr<ui::Button>& dissolveButton() const { return dissolveButton_; }

 private:
  void setGroup(std::shared_ptr<ZQVChatGroupModel> group);
  // Being const, it can't assign member_ itself; storing the result is up to the caller.
  std::shared_ptr<ZQVChatGroupMember> ownMember() const;
  void quitGroup();
  std::shared_ptr<ZQVChatGroupModel> zqvGroup_;
  kits::ChatGroup imGroup_;
  std::shared_ptr<ZQVChatGroupMember> member_;
  std::shared_ptr<ui::TextField> nickNameField_;
  std::shared_ptr<ui::View> footerView_;
  std::shared_ptr<ui::Button> exitButton_;
  std::shared_ptr<ui::Button> dissolveButton_;
  std::shared_ptr<ui::AlertView> quitAlert_;
  bool quitting_ = false;
  bool savingNickName_ = false;
};
