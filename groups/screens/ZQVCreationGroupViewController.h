#pragma once
#include <memory>
#include <string>

#include "foundation/BaseViewController.h"
#include "ui/TextField.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

// "创建群": a new group's name and the user's nickname in it (filled with the user's name), the
// number of groups the user may still create, and the creation, after which the user's groups are
// fetched again and the screen returns to the group list.
class ZQVCreationGroupViewController : public BaseViewController, public ui::TextFieldDelegate {
 public:
  static constexpr int kMaxGroups = 5;
  static constexpr std::size_t kMaxNameUnits = 15;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void getCreationGroupCount();
  // Refuses empty or over-long texts; a tap while a creation is under way does nothing.
  void creationClick();
  std::optional<bool> textFieldShouldReturn(ui::TextField& textField) override;
  void touchesBegan(const ui::Touches& touches, const ui::Event& event) override;
  void queSucceed(const sys::Json& reply);
  void goPage();

  // "你还可以创建%d个群" with 5 less the created count, kept within 0 to 5.
  static std::string remainingText(const sys::Json& reply);

  const std::shared_ptr<ui::TextField>& groupCodeField() const { return groupCodeField_; }
  const std::shared_ptr<ui::TextField>& nickNameField() const { return nickNameField_; }
  const std::shared_ptr<ui::Button>& creationButton() const { return creationButton_; }
  const std::shared_ptr<ui::Label>& groupCountLabel() const { return groupCountLabel_; }
  bool creating() const { return creating_; }

 private:
  void endFieldEditing();
  std::shared_ptr<ui::TextField> groupCodeField_;
  std::shared_ptr<ui::TextField> nickNameField_;
  std::shared_ptr<ui::Button> creationButton_;
  std::shared_ptr<ui::View> line1_;
  std::shared_ptr<ui::View> line2_;
  std::shared_ptr<ui::Label> groupCountLabel_;
  bool creating_ = false;
};
