#pragma once
#include <memory>
#include <string>

#include "foundation/BaseViewController.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

// "绑定手机号": tells the parent which phone number is bound to the account, or that none is, and
// offers to bind one or change it through the account look-up. The page is drawn once from `phone`.
class ZQVBindingPhonePromptViewController : public BaseViewController {
 public:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // The bound number; empty when none is bound. Set by the opener before the push.
  const std::string& phone() const { return phone_; }
  void setPhone(std::string phone) { phone_ = std::move(phone); }
  bool hasPhone() const { return !phone_.empty(); }

  // The button: the account look-up on its phone road.
  void bindingClick();

  const std::shared_ptr<ui::View>& bgView() const { return bgView_; }
  const std::shared_ptr<ui::ImageView>& headImageView() const { return headImageView_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Label>& contentLabel() const { return contentLabel_; }
  const std::shared_ptr<ui::Button>& bindingBut() const { return bindingBut_; }

 private:
  std::string phone_;
  std::shared_ptr<ui::View> bgView_;
  std::shared_ptr<ui::ImageView> headImageView_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Label> contentLabel_;
  std::shared_ptr<ui::Button> bindingBut_;
};

// The older phone page: the signed-in user's number and a button to change it.
class ZQVBindingPhoneViewController : public BaseViewController {
 public:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void modifyClick();

  const std::shared_ptr<ui::Label>& phoneTitleLabel() const { return phoneTitleLabel_; }
  const std::shared_ptr<ui::Label>& phoneLabel() const { return phoneLabel_; }
  const std::shared_ptr<ui::View>& line1() const { return line1_; }
  const std::shared_ptr<ui::Button>& modifyButton() const { return modifyButton_; }

 private:
  std::shared_ptr<ui::Label> phoneTitleLabel_;
  std::shared_ptr<ui::Label> phoneLabel_;
  std::shared_ptr<ui::View> line1_;
  std::shared_ptr<ui::Button> modifyButton_;
};
