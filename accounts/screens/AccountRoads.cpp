/*
 * Moves the user into, out of and past the account roads. How a road is left depends on three
 * things checked in turn: whether it was presented, whether a main screen exists, and where the
 * road began on the stack. The main screen itself is reached only through accountsHooks(), whose
 * members may be empty.
 */
#include "accounts/screens/AccountRoads.h"

#include <algorithm>
#include <memory>

#include "accounts/AccountsHooks.h"
#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "accounts/screens/ZQVGetAccountWithImageViewController.h"
#include "accounts/screens/ZQVRegisterFinishViewController.h"
#include "foundation/BaseViewController.h"
#include "ui/NavigationController.h"

void pushAccountLookUp(ui::NavigationController& navigation, const AccountLookUp& road) {
  auto lookUp = std::make_shared<ZQVGetAccountWithImageViewController>();
  lookUp->setPageType(road.pageType);
  lookUp->setUserType(road.userType);
  lookUp->setPhoneNumber(road.phoneNumber);
  lookUp->setStuaccount(road.stuaccount);
  lookUp->setStupassword(road.stupassword);
  lookUp->setDataOrigin(road.dataOrigin);
  lookUp->setOpenid(road.openid);
  navigation.pushViewController(lookUp, true);
}

void openAccountLookUp(BaseViewController& from, const AccountLookUp& road) {
  if (auto navigation = from.navigationController()) pushAccountLookUp(*navigation, road);
}

void leaveAccountRoad(BaseViewController& from) {
  auto navigation = from.navigationController();
  // Checked before the root hook, because a road presented over the main screen also has a root;
  // it has to close as a whole, not pop within its own stack.
  if (navigation && navigation->presentingViewController()) {
    from.dismissViewController(true);
    return;
  }
  const auto& hooks = accountsHooks();
  if (hooks.rootNaviController && hooks.rootNaviController()) {
    if (!navigation) return;
    const auto& stack = navigation->viewControllers();
    auto first = std::find_if(stack.begin(), stack.end(), [](const auto& screen) {
      return std::dynamic_pointer_cast<ZQVGetAccountWithImageViewController>(screen) != nullptr;
    });
    // Without a look-up on the stack, the road is taken to begin at the calling screen itself.
    if (first == stack.end()) first = std::find(stack.begin(), stack.end(), from.self<ui::ViewController>());
    // With [settings, look-up, from] the first look-up is at index 1, so the pop goes to settings
    // at index 0. A road that starts at the bottom has no screen under it and stays put.
    if (first != stack.begin() && first != stack.end()) navigation->popToViewController(*(first - 1), true);
    return;
  }
  if (hooks.noAction) hooks.noAction();
}

bool signedInChildHasClass() {
  auto user = ZQVUserInformation::loginUser();
  return user && std::any_of(user->genearChilds.begin(), user->genearChilds.end(),
                             [](const auto& child) { return child && !child->classes.empty(); });
}

void leaveIntoMainOrSuccessPage(BaseViewController& from) {
  if (signedInChildHasClass()) {
    from.dismissViewController(true);
    const auto& hooks = accountsHooks();
    const bool hasRoot = hooks.rootNaviController && hooks.rootNaviController();
    // Made only when there is no root yet, so an existing main screen keeps its state.
    if (!hasRoot && hooks.creationRootNaviController) hooks.creationRootNaviController();
    return;
  }
  auto finish = std::make_shared<ZQVRegisterFinishViewController>();
  finish->setPageType(1);
  finish->setType(2);
  if (auto navigation = from.navigationController()) navigation->pushViewController(finish, true);
}
