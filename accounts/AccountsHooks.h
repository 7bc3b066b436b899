#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class ViewController;
}
class ZQVUserInfoModel;

// What the accounts code needs of the app shell, registered once at start-up by the application
// delegate (accounts never includes the app shell's headers). Members left empty do nothing.
struct AccountsHooks {
  std::function<void()> imKitLogin;       // the messaging login of the signed-in user
  // The signed-in user became another one, or nobody: messaging lets go of the user before.
  std::function<void()> signedInUserChanged;
  std::function<void()> queNotification;  // the notices fetch
  // The rest of the sign-in's follow-ups, in folders above accounts: the group list and the
  // discovery count.
  std::function<void()> signInFollowUps;
  // Closes the settings screen (a sign-in and a sign-out both do).
  std::function<void()> popSettingTableViewController;
  // The root navigation holding the main screen; null while the main screen does not exist.
  std::function<std::shared_ptr<ui::ViewController>()> rootNaviController;
  // Makes the main screen the window's root (after a sign-in, or without an account).
  std::function<void()> creationRootNaviController;
  std::function<void()> noAction;
  // Asks the current main tab bar, when there is one, to select its home-school tab.
  std::function<void()> selectHomeSchoolViewCtrl;
  // The children screens that end a registration, made by the screens library above accounts: the
  // children found for a phone ("孩子信息") and the relation list that binds a child's account
  // ("选择关系"). An unset maker opens nothing.
  std::function<std::shared_ptr<ui::ViewController>(std::vector<std::shared_ptr<ZQVUserInfoModel>> children,
                                                    int pageType, const std::string& phone)>
      bindChildListScreen;
  std::function<std::shared_ptr<ui::ViewController>(const std::string& account, const std::string& password)>
      registerKinshipScreen;
  // Whether a screen is the children list ("我的孩子"), where a finished class join returns.
  std::function<bool(const ui::ViewController&)> isChildrenList;
};

void setAccountsHooks(AccountsHooks hooks);
const AccountsHooks& accountsHooks();
