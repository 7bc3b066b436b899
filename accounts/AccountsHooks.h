#pragma once
#include <functional>

// What the accounts code needs of the app shell, registered once at start-up by the application
// delegate (accounts never includes the app shell's headers). Members left empty do nothing.
struct AccountsHooks {
  std::function<void()> imKitLogin;       // the messaging login of the signed-in user
  std::function<void()> queNotification;  // the notices fetch
};

void setAccountsHooks(AccountsHooks hooks);
const AccountsHooks& accountsHooks();
