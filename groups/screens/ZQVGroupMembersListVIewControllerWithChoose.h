#pragma once
#include <memory>
#include <string>

#include "groups/screens/ZQVGroupMembersListVIewController.h"

class ZQVGroupMembersListVIewControllerWithChooseDelegate {
 public:
  virtual ~ZQVGroupMembersListVIewControllerWithChooseDelegate() = default;
  virtual void selectNameWithAt(const std::string& name) {}
};

// "选择群成员": the group member list presented from a group chat's "@"; a tapped member's name goes
// back to the chat and the screen closes.
class ZQVGroupMembersListVIewControllerWithChoose : public ZQVGroupMembersListVIewController {
 public:
  static std::shared_ptr<ZQVGroupMembersListVIewControllerWithChoose> initWithGroup(
      std::shared_ptr<ZQVChatGroupModel> group);

  void setDelegate(std::weak_ptr<ZQVGroupMembersListVIewControllerWithChooseDelegate> delegate) {
    delegate_ = std::move(delegate);
  }
  void viewWillAppear(bool animated) override;
  void leftBackNavBar() override;
  std::shared_ptr<IMSearchDisplayController> searchController() override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  // Hands on a valid name only; the screen closes either way.
  void delegateActionWithUserName(const std::string& name);
  void dismiss();

 private:
  std::weak_ptr<ZQVGroupMembersListVIewControllerWithChooseDelegate> delegate_;
  std::shared_ptr<IMSearchDisplayController> chooseSearch_;
};
