#pragma once
#include <memory>

#include "foundation/BaseViewController.h"
#include "ui/TextField.h"

struct ZQVChatGroupModel;
namespace ui {
class Button;
class Label;
}  // namespace ui

// A group found by its number, with a verification text and the button that sends the application
// ("group_msg" 10) to each of the group's managers.
class ZQVSearchGroupInfoViewController : public BaseViewController, public ui::TextFieldDelegate {
 public:
  static constexpr std::size_t kMaxReasonUnits = 30;

  void setGroup(std::shared_ptr<ZQVChatGroupModel> group) { group_ = std::move(group); }
  const std::shared_ptr<ZQVChatGroupModel>& group() const { return group_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  std::optional<bool> textFieldShouldReturn(ui::TextField& textField) override;
  void touchesBegan(const ui::Touches& touches, const ui::Event& event) override;
  // Refuses a text over 30 units; a tap while an application is under way does nothing.
  void submitClick();
  void applyAddGroup();
  void goGroupListViewController();

  const std::shared_ptr<ui::Label>& groupCodeLabel() const { return groupCodeLabel_; }
  const std::shared_ptr<ui::Label>& groupNameLabel() const { return groupNameLabel_; }
  const std::shared_ptr<ui::TextField>& verifyField() const { return verifyField_; }
  const std::shared_ptr<ui::Button>& submitButton() const { return submitButton_; }
  bool applying() const { return applying_; }

 private:
  std::shared_ptr<ZQVChatGroupModel> group_;
  std::shared_ptr<ui::Label> groupCodeTitleLabel_, groupNameTitleLabel_, verifyTitleLabel_;
  std::shared_ptr<ui::Label> groupCodeLabel_, groupNameLabel_;
  std::shared_ptr<ui::TextField> verifyField_;
  std::shared_ptr<ui::View> line1_, line2_, line3_;
  std::shared_ptr<ui::Button> submitButton_;
  bool applying_ = false;
};
