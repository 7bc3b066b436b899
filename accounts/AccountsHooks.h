#pragma once
#include <functional>
#include <memory>

namespace ui {
class ViewController;
}

// What the accounts code needs of the app shell, registered once at start-up by the application
// delegate (accounts never includes the app shell's headers). Members left empty do nothing.
struct AccountsHooks {
  std::function<void()> imKitLogin;       // the messaging login of the signed-in user
  std::function<void()> queNotification;  // the notices fetch
  // The root navigation holding the main screen; null while the main screen does not exist.
  std::function<std::shared_ptr<ui::ViewController>()> rootNaviController;
  // Makes the main screen the window's root (after a sign-in, or without an account).
  std::function<void()> creationRootNaviController;
  std::function<void()> noAction;
  // Asks the current main tab bar, when there is one, to select its home-school tab.
  std::function<void()> selectHomeSchoolViewCtrl;
};

void setAccountsHooks(AccountsHooks hooks);
const AccountsHooks& accountsHooks();
