#pragma once
#include <memory>

#include "foundation/BaseViewController.h"

namespace ui {
class Button;
}

// "添加孩子": the two ways to add a child, binding a child's account or creating a child without one.
class ZQVSelectAddChildViewController : public BaseViewController {
 public:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  // Pushes the child creation form.
  void noAccountClick();
  // Pushes the bind screen.
  void accountClick();

  const std::shared_ptr<ui::Button>& noAccountButton() const { return noAccountButton_; }
  const std::shared_ptr<ui::Button>& accountButton() const { return accountButton_; }

 private:
  std::shared_ptr<ui::Button> noAccountButton_, accountButton_;
};
