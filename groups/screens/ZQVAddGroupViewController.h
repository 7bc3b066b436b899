#pragma once
#include <memory>

#include "foundation/BaseViewController.h"
#include "ui/TextField.h"

class ZQVLoginUserInfoModel;
namespace ui {
class Button;
}  // namespace ui

// "加入群": looks a group up by its number ("/05/19") and opens it for an application; a group the
// user is already in is refused. Only the latest search's reply is shown.
class ZQVAddGroupViewController : public BaseViewController, public ui::TextFieldDelegate {
 public:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void searchClick();
  void addGroup(const std::shared_ptr<ZQVLoginUserInfoModel>& user);
  std::optional<bool> textFieldShouldReturn(ui::TextField& textField) override;
  void touchesBegan(const ui::Touches& touches, const ui::Event& event) override;

  const std::shared_ptr<ui::TextField>& classCodeField() const { return classCodeField_; }
  const std::shared_ptr<ui::Button>& searchButton() const { return searchButton_; }
  const std::shared_ptr<ui::View>& line1() const { return line1_; }

 private:
  std::shared_ptr<ui::TextField> classCodeField_;
  std::shared_ptr<ui::Button> searchButton_;
  std::shared_ptr<ui::View> line1_;
  int search_ = 0;  // the latest search; older replies are dropped
};
