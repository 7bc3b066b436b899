/*
 * Builds the row of social sign-in buttons and reports taps by platform name. The factory decides
 * which platforms to offer and then lays out one button for each; a button's tag is its index in
 * snsNames_, which the tap handler turns back into a name for the delegate. The registered share
 * calls live in one shared object, which should be filled before the first row is made.
 */
#include "accounts/screens/ZQVSocialLoginView.h"

#include "foundation/ZQVCustomExtra.h"
#include "kits/ShareKit.h"
#include "server/ServerSettings.h"
#include "sys/Device.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Label.h"

namespace {

// A function-local static is built on first use, so registration does not depend on the order in
// which source files are initialised.
SocialLoginCalls& calls() {
  static SocialLoginCalls shared;
  return shared;
}

// The screen handles Weibo too, but the row never offers it.
const ZQVSocialLoginView::Platform kPlatforms[] = {
    {"qq", "login_qq_login_image", "LByQQ", "10"},
    {"wxsession", "login_wx_login_image", "LByWeiXin", "11"},
    {"sina", "login_wb_login_image", "LByWeiBo", "12"},
};

const ui::Color kTitleGrey = ui::Color::rgb256(120, 120, 120);

}  // namespace

// Replaces the whole set: a member left empty in the new one is empty afterwards, whatever was
// registered before.
void setSocialLoginCalls(SocialLoginCalls shared) { calls() = std::move(shared); }
const SocialLoginCalls& socialLoginCalls() { return calls(); }

// The result points into the static table, so callers must not free it. Unknown names give null.
const ZQVSocialLoginView::Platform* ZQVSocialLoginView::platformNamed(const std::string& name) {
  for (const auto& platform : kPlatforms) {
    if (platform.name == name) return &platform;
  }
  return nullptr;
}

std::shared_ptr<ZQVSocialLoginView> ZQVSocialLoginView::initWithFrame(const ui::Rect& frame) {
  auto view = std::make_shared<ZQVSocialLoginView>();
  view->setFrame(frame);
  if (calls().SocialKitConfiguration) calls().SocialKitConfiguration("http://" + ServerSettings::currentApiHost());
  // Fixed for the row's life: installing WeChat later shows once the screen is made again.
  if (kits::ShareKit::shared()->isAppInstalled("wechat")) view->snsNames_.push_back("wxsession");
  view->snsNames_.push_back("qq");
  // Runs after the names are filled, because the layout reads them. The view must already be owned
  // by a shared_ptr, since showSocialView calls shared_from_this.
  view->showSocialView();
  return view;
}

void ZQVSocialLoginView::showSocialView() {
  setBackgroundColor(ui::Color::clear());
  if (snsNames_.empty()) return;
  const double width = sys::Device::screenWidth();
  const double height = sys::Device::screenHeight();

  titleLabel_ = std::make_shared<ui::Label>(ui::Rect(0, 0, width, 18));
  titleLabel_->setText("其他登录方式");
  titleLabel_->setTextAlignment(ui::TextAlignment::Center);
  titleLabel_->setTextColor(kTitleGrey);
  titleLabel_->setFont(ui::Font::systemFont(ZQVCustomExtra::layoutiphone6plus(14, 13, 12, 12)));
  addSubview(titleLabel_);

  const bool large = height == 736 || height == 667;
  const double size = large ? 45 : 39;
  const double y = large ? 18 + 25 : 18 + 9;
  // On a 736-point screen two buttons start at 140 and 140 + 2 * 50 = 240; on screens of other
  // heights than 736 and 667 they start at 99 and 187.
  double x = height == 736 ? 140 : height == 667 ? 115 : 99;
  std::weak_ptr<ZQVSocialLoginView> weak = std::static_pointer_cast<ZQVSocialLoginView>(shared_from_this());
  for (std::size_t i = 0; i < snsNames_.size(); ++i) {
    auto button = std::make_shared<ui::Button>(ui::Rect(x, y, size, size));
    button->setTag(static_cast<long>(i));
    if (auto platform = platformNamed(snsNames_[i])) {
      auto picture = ui::Image::named(platform->picture);
      button->setImage(picture);
      button->setImage(picture, ui::ControlState::Highlighted);
    }
    // The view owns the button, so a strong capture here would make a cycle and neither would be
    // freed.
    button->addAction([weak](ui::Control& c) { if (auto v = weak.lock()) v->onClick(c); }, ui::ControlEvent::TouchUpInside);
    addSubview(button);
    buttons_.push_back(button);
    // Two buttons take the outer two of three evenly spaced slots.
    x += snsNames_.size() == 2 ? 2 * (size + 5) : size + 5;
  }
}

void ZQVSocialLoginView::onClick(ui::Control& button) {
  const auto index = static_cast<std::size_t>(button.tag());
  auto delegate = delegate_.lock();
  // A tap is dropped if the delegate is gone or the tag lies outside the list.
  if (delegate && index < snsNames_.size()) delegate->socialLoginViewClick(snsNames_[index]);
}
