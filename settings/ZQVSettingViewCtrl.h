#pragma once
#include <functional>
#include <memory>

#include "foundation/BaseViewController.h"

// The settings page. The sign-in prompts of the tab screens and the drawer reach the sign-in
// screen through goLoginView().
class ZQVSettingViewCtrl : public BaseViewController {
 public:
  // Makes the sign-in screen inside its own root navigation, ready to be presented. The app shell
  // registers it at start-up (the settings never include the accounts' or the shell's headers).
  using LoginNavigationMaker = std::function<std::shared_ptr<ui::ViewController>()>;
  static void setLoginNavigationMaker(LoginNavigationMaker maker);

  // Presents the sign-in screen modally, animated, from `presenting`.
  static void goLoginView(const std::shared_ptr<ui::ViewController>& presenting);
};
