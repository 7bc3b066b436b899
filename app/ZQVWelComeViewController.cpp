/*
 * Builds a guide of three full-screen pictures to page through, with a strip of two buttons along
 * the bottom. buildViews() makes the views once and showView2() then gives them frames, pictures
 * and titles, so the first must run before the second. The screen height picks the pictures and
 * measures. showActivityButtons() is a separate path: it asks the shared ZQVWorkNetOn_off for its
 * switches and places up to two picture buttons above the strip when the reply arrives.
 */
#include "app/ZQVWelComeViewController.h"

#include "accounts/screens/ZQVParentLogViewController.h"
#include "app/ZQVAppDelegate.h"
#include "app/ZQVStartPageViewController.h"
#include "app/ZQVWorkNetOn_off.h"
#include "foundation/ZQVCustomExtra.h"
#include "server/ZQVUserDefaults.h"
#include "sys/Device.h"
#include "ui/Button.h"
#include "ui/Controls.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace {

const ui::Color kThemeGreen = ui::Color::rgb256(99, 163, 9);

// The guide pictures, the strip's height, the two buttons' x, width and top, by screen height.
struct GuideLayout {
  const char* pictures[3];
  double stripHeight;
  double buttonX;
  double buttonWidth;
};

// Heights are compared exactly, so a screen that is not 667, 736 or 568 high gets the last row.
// The second button mirrors the first: at width 375, x 25 and width 150 put one at 25 to 175 and
// the other at 200 to 350.
GuideLayout guideLayout(double height) {
  if (height == 667) return {{"yd_6_1", "yd_6_2", "yd_6_3"}, 92, 25, 150};
  if (height == 736) return {{"yd_6plus_1", "yd_6plus_2", "yd_6plus_3"}, 92, 25, 150};
  if (height == 568) return {{"yd_01", "yd_02", "yd_03"}, 92, 20, 130};
  return {{"yd_01_4s", "yd_02_4s", "yd_03_4s"}, 82, 20, 130};
}

void styleButton(ui::Button& button, const std::string& title, const ui::Color& titleColor, const ui::Color& fill,
                 const ui::Color& border) {
  button.setTitle(title);
  button.setTitleColor(titleColor);
  button.setBackgroundColor(fill);
  button.setBorderColor(border);
  button.setBorderWidth(1);
  button.setCornerRadius(3);
  button.setClipsToBounds(true);
}

}  // namespace

void ZQVWelComeViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true);
  buildViews();
  showView2();
}

void ZQVWelComeViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true);
  setStatusWithUIStatusBarStyleLightContent();
}

void ZQVWelComeViewController::buildViews() {
  // The order of adding is the stacking order: white background, scroll view, button strip and
  // last the picture buttons, which the guide pictures would otherwise cover.
  backView_ = std::make_shared<ui::View>();
  backView_->setBackgroundColor(ui::Color::white());
  view()->addSubview(backView_);
  sv_ = std::make_shared<ui::ScrollView>();
  sv_->setPagingEnabled(true);
  sv_->setShowsHorizontalScrollIndicator(false);
  view()->addSubview(sv_);
  for (auto* slot : {&ivFir_, &ivSec_, &ivThird_}) {
    *slot = std::make_shared<ui::ImageView>();
    sv_->addSubview(*slot);
  }
  loginBgView_ = std::make_shared<ui::View>();
  loginBgView_->setBackgroundColor(ui::Color::white());
  view()->addSubview(loginBgView_);
  auto self = this->self<ZQVWelComeViewController>();
  loginButton_ = std::make_shared<ui::Button>();
  loginButton_->addTarget(self, &ZQVWelComeViewController::loginClick, ui::ControlEvent::TouchUpInside);
  startBtn_ = std::make_shared<ui::Button>();
  startBtn_->addTarget(self, &ZQVWelComeViewController::starButtonClick, ui::ControlEvent::TouchUpInside);
  pageControl_ = std::make_shared<ui::PageControl>();
  loginBgView_->addSubview(pageControl_);
  loginBgView_->addSubview(loginButton_);
  loginBgView_->addSubview(startBtn_);
  activityButton_ = std::make_shared<ui::Button>();
  signUpButton_ = std::make_shared<ui::Button>();
  for (auto* button : {&activityButton_, &signUpButton_}) {
    (*button)->setHidden(true);
    view()->addSubview(*button);
  }
}

std::string ZQVWelComeViewController::activityPictureName(int n) {
  const double height = sys::Device::screenHeight();
  // Matches the same exact heights as guideLayout(), with "4s" as the fallback: n 3 at height 568
  // gives "othen_5_3".
  const char* size = height == 736 ? "6plus" : height == 667 ? "6" : height == 568 ? "5" : "4s";
  return "othen_" + std::string(size) + "_" + std::to_string(n);
}

void ZQVWelComeViewController::showActivityButtons() {
  // The weak pointer lets the screen go while the request is in flight, and a late reply then does
  // nothing. A failed request never gets here, so both buttons stay as they were.
  std::weak_ptr<ZQVWelComeViewController> weak = self<ZQVWelComeViewController>();
  ZQVWorkNetOn_off::sharedWorkNetOn_off()->requestOnOff([weak] {
    auto self = weak.lock();
    if (!self) return;
    auto switches = ZQVWorkNetOn_off::sharedWorkNetOn_off();
    const double width = sys::Device::screenWidth();
    // showView2() must have set the strip's frame by now, since the buttons stack upwards from its
    // top: at height 667 the strip is 92 high and starts at 575.
    const double stripTop = self->loginBgView_->frame().y();
    // homeLink_1 wins when both event switches are on; 0 means no event button.
    const int event = switches->isOn("homeLink_1") ? 1 : switches->isOn("homeLink_2") ? 2 : 0;
    const auto place = [&](ui::Button& button, int n, double bottom) {
      auto picture = ui::Image::named(activityPictureName(n));
      button.setImage(picture);
      const ui::Size size = picture ? picture->size() : ui::Size{120, 40};
      button.setFrame(ui::Rect((width - size.width) / 2, bottom - size.height, size.width, size.height));
      button.setHidden(false);
    };
    // Both are hidden first, so that a switch turned off since the last reply takes its button
    // away.
    self->activityButton_->setHidden(true);
    self->signUpButton_->setHidden(true);
    if (event) place(*self->activityButton_, event, stripTop - 10);
    if (switches->isOn("homeLink_baoming")) {
      // The sign-up button sits 10 above the event button, or takes its place when there is none.
      // With 40-high pictures and the strip at 575, they span 475 to 515 and 525 to 565.
      const double above = event ? self->activityButton_->frame().y() - 10 : stripTop - 10;
      place(*self->signUpButton_, 3, above);
    }
  });
}

void ZQVWelComeViewController::showView2() {
  const double width = sys::Device::screenWidth();
  const double height = sys::Device::screenHeight();
  const ui::Rect screen(0, 0, width, height);
  view()->setFrame(screen);
  backView_->setFrame(screen);

  // These coordinates are the strip's own, so y 0 puts the dots along its top edge.
  pageControl_->setFrame(ui::Rect(0, 0, width, 10));
  pageControl_->setBackgroundColor(ui::Color::clear());
  pageControl_->setNumberOfPages(3);
  pageControl_->setCurrentPage(0);
  pageControl_->setUserInteractionEnabled(false);
  pageControl_->setPageIndicatorTintColor(kThemeGreen.withAlpha(0.2));
  pageControl_->setCurrentPageIndicatorTintColor(kThemeGreen);

  sv_->setFrame(screen);
  sv_->setDelegate(self<ZQVWelComeViewController>());
  sv_->setContentSize({3 * width, height});

  styleButton(*loginButton_, "登录/注册", ui::Color::white(), kThemeGreen, kThemeGreen);
  const ui::Color grey = ui::Color::rgb256(120, 120, 120);
  styleButton(*startBtn_, "随便看看", grey, ui::Color::white(), ui::Color::rgb256(204, 204, 204));

  const GuideLayout layout = guideLayout(height);
  ui::ImageView* pictures[3] = {ivFir_.get(), ivSec_.get(), ivThird_.get()};
  for (int i = 0; i < 3; ++i) {
    pictures[i]->setFrame(ui::Rect(i * width, 0, width, height));
    pictures[i]->setImage(ui::Image::named(layout.pictures[i]));
  }
  loginBgView_->setFrame(ui::Rect(0, height - layout.stripHeight, width, layout.stripHeight));
  // Leaves 15 under the 49-high buttons: a strip of 92 gives top 28, one of 82 gives 18.
  const double top = layout.stripHeight - 49 - 15;
  loginButton_->setFrame(ui::Rect(layout.buttonX, top, layout.buttonWidth, 49));
  startBtn_->setFrame(ui::Rect(width - layout.buttonX - layout.buttonWidth, top, layout.buttonWidth, 49));
  const double fontSize = height == 667 || height == 736 ? ZQVCustomExtra::layoutiphone6plus(19, 18, 17, 17)
                                                         : ZQVCustomExtra::layoutiphone6plus(17, 17, 16, 16);
  loginButton_->titleLabel()->setFont(ui::Font::systemFont(fontSize));
  startBtn_->titleLabel()->setFont(ui::Font::systemFont(fontSize));
}

void ZQVWelComeViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
  // The cast drops the fraction: at width 375 an offset of 750 gives page 2, and 749 gives page 1.
  pageControl_->setCurrentPage(int(scrollView.contentOffset().x / sys::Device::screenWidth()));
}

void ZQVWelComeViewController::loginClick() {
  auto signIn = std::make_shared<ZQVParentLogViewController>();
  if (auto navigation = navigationController()) navigation->pushViewController(signIn, false);
}

void ZQVWelComeViewController::starButtonClick() { jumpToHostView(); }
void ZQVWelComeViewController::jumpBtnClick() { jumpToHostView(); }

void ZQVWelComeViewController::jumpToHostView() {
  // Keeps the screen alive until the method ends, even if the steps below release its other
  // owners.
  auto keep = self<ZQVWelComeViewController>();
  // An existing root navigation controller is left alone; noAction() is called only when the
  // delegate has none.
  if (auto delegate = ZQVAppDelegate::shared(); delegate && !delegate->rootNaviController()) delegate->noAction();
  closeViewDismissAnimated();
  ZQVUserDefaults::setFirstLog(1);
}

void ZQVWelComeViewController::closeViewDismissAnimated() { dismissViewController(true, [] {}); }

void ZQVWelComeViewController::htmlDiscoveryVersionControl() {
  // The class name is needed here: the bare name would make this method call itself without end.
  ZQVStartPageViewController::htmlDiscoveryVersionControl();
}
