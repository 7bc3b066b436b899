/*
 * Holds one process-wide maker of the sign-in screen and calls it anew for each goLoginView();
 * with no presenter, no registered maker or a null result, nothing is presented.
 */
#include "settings/ZQVSettingViewCtrl.h"

namespace {

ZQVSettingViewCtrl::LoginNavigationMaker& loginNavigationMaker() {
  static ZQVSettingViewCtrl::LoginNavigationMaker maker;
  return maker;
}

}  // namespace

void ZQVSettingViewCtrl::setLoginNavigationMaker(LoginNavigationMaker maker) {
  loginNavigationMaker() = std::move(maker);
}

void ZQVSettingViewCtrl::goLoginView(const std::shared_ptr<ui::ViewController>& presenting) {
  if (!presenting || !loginNavigationMaker()) return;
  if (auto navigation = loginNavigationMaker()()) presenting->presentViewController(navigation, true);
}
