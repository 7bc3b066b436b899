#pragma once
#include <memory>
#include <string>

#include "foundation/BaseViewController.h"

struct ZQVChatGroupModel;
namespace ui {
class Button;
class Label;
}  // namespace ui

// The page after a group was made or joined: the group's name, its number and the user's role in
// it. Page type 1 ("创建成功") names the user "管理员" and offers the invitation button; any other
// type ("加入成功") names the user "成员" and puts "确定" where the invitation would be. "确定"
// returns to the first group list on the navigation stack (or to its root when there is none).
class ZQVGroupInfoViewController : public BaseViewController {
 public:
  static constexpr int kCreatedPage = 1;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  // The invitation button's action: it does nothing.
  void inviteClick();
  void submitClick();

  int pageType() const { return pageType_; }
  void setPageType(int pageType) { pageType_ = pageType; }
  const std::shared_ptr<ZQVChatGroupModel>& group() const { return group_; }
  void setGroup(std::shared_ptr<ZQVChatGroupModel> group) { group_ = std::move(group); }

  const std::shared_ptr<ui::Label>& groupNameLabel() const { return groupNameLabel_; }
  const std::shared_ptr<ui::Label>& groupCodeLabel() const { return groupCodeLabel_; }
  const std::shared_ptr<ui::Label>& roleLabel() const { return roleLabel_; }
  const std::shared_ptr<ui::View>& inviteView() const { return inviteView_; }
  const std::shared_ptr<ui::Button>& inviteButton() const { return inviteButton_; }
  const std::shared_ptr<ui::Button>& submitButton() const { return submitButton_; }

 private:
  bool created() const { return pageType_ == kCreatedPage; }

  int pageType_ = 0;
  std::shared_ptr<ZQVChatGroupModel> group_;
  std::shared_ptr<ui::Label> groupNameLabel_;
  std::shared_ptr<ui::Label> groupCodeLabel_;
  std::shared_ptr<ui::Label> roleLabel_;
  std::shared_ptr<ui::View> inviteView_;
  std::shared_ptr<ui::Button> inviteButton_;
  std::shared_ptr<ui::Button> submitButton_;
};
