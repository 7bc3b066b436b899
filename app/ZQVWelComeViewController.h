#pragma once
#include <memory>
#include <string>

#include "foundation/BaseViewController.h"
#include "ui/ScrollView.h"

namespace ui {
class Button;
class ImageView;
class PageControl;
}  // namespace ui

// The window's root when nobody is stored as signed in: three guide pictures to page through and,
// under them, a way to sign in or register and a way to look around without an account.
class ZQVWelComeViewController : public BaseViewController, public ui::ScrollViewDelegate {
 public:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void showView2();

  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

  // Opens the sign-in screen (without animation).
  void loginClick();
  // Both look-around buttons: into the main screen without an account.
  void starButtonClick();
  void jumpBtnClick();
  void jumpToHostView();
  void closeViewDismissAnimated();

  // The event and sign-up picture buttons: made hidden, shown by showActivityButtons() as the
  // service's switches ("/00/13") say. The welcome flow itself never asks, so they stay hidden.
  void showActivityButtons();
  // "othen_<size>_<n>": n 1 and 2 the event pictures, 3 the sign-up picture; size by screen height.
  static std::string activityPictureName(int n);
  // The start page's discovery-package question; the welcome flow itself never asks it.
  void htmlDiscoveryVersionControl();
  const std::shared_ptr<ui::Button>& activityButton() const { return activityButton_; }
  const std::shared_ptr<ui::Button>& signUpButton() const { return signUpButton_; }

  const std::shared_ptr<ui::ScrollView>& sv() const { return sv_; }
  const std::shared_ptr<ui::ImageView>& iv_Fir() const { return ivFir_; }
  const std::shared_ptr<ui::ImageView>& iv_Sec() const { return ivSec_; }
  const std::shared_ptr<ui::ImageView>& iv_Third() const { return ivThird_; }
  const std::shared_ptr<ui::View>& loginBgView() const { return loginBgView_; }
  const std::shared_ptr<ui::Button>& loginButton() const { return loginButton_; }
  const std::shared_ptr<ui::Button>& startBtn() const { return startBtn_; }
  const std::shared_ptr<ui::PageControl>& pageControl() const { return pageControl_; }

 private:
  void buildViews();

  std::shared_ptr<ui::ScrollView> sv_;
  std::shared_ptr<ui::ImageView> ivFir_, ivSec_, ivThird_;
  std::shared_ptr<ui::View> backView_, loginBgView_;
  std::shared_ptr<ui::Button> loginButton_, startBtn_;
  std::shared_ptr<ui::Button> activityButton_, signUpButton_;
  std::shared_ptr<ui::PageControl> pageControl_;
};
