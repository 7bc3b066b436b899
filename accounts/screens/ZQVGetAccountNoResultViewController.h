#pragma once
#include <memory>

#include "foundation/BaseViewController.h"

namespace ui {
class Button;
class ImageView;
class Label;
class View;
}  // namespace ui

// "无法验证身份": the end of the find-password road for an account without a phone to send a code
// to. It offers a call to customer service, or leaving the account roads to look around the app.
class ZQVGetAccountNoResultViewController : public BaseViewController {
 public:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void createSubViews();
  // Leaves the account road: closes the presented road, goes back to where a road pushed on the
  // main screen began, or shows the main screen without a user when the road began on the welcome
  // screen.
  void goHome();
  void callClick();

  const std::shared_ptr<ui::View>& noResultView() const { return noResultView_; }
  const std::shared_ptr<ui::Label>& noAccountLabel() const { return noAccountLabel_; }
  const std::shared_ptr<ui::Label>& noMobileLabel() const { return noMobileLabel_; }
  const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
  const std::shared_ptr<ui::Button>& callLanzoWorkBtn() const { return callLanzoWorkBtn_; }
  const std::shared_ptr<ui::Label>& noActionTextLabel() const { return noActionTextLabel_; }
  const std::shared_ptr<ui::Label>& noActionLookLabel() const { return noActionLookLabel_; }
  const std::shared_ptr<ui::View>& lookArea() const { return lookArea_; }

 private:
  std::shared_ptr<ui::View> noResultView_, lookArea_;
  std::shared_ptr<ui::Label> noAccountLabel_, noMobileLabel_, noActionTextLabel_, noActionLookLabel_;
  std::shared_ptr<ui::ImageView> imageView_;
  std::shared_ptr<ui::Button> callLanzoWorkBtn_;
};
