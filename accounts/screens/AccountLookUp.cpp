/*
 * Builds a look-up screen, fills it in and pushes it. An empty user type or phone leaves the
 * screen's own value alone, while the page type is set even when it is 0.
 */
#include "accounts/screens/AccountLookUp.h"

#include <memory>

#include "accounts/screens/ZQVGetAccountWithImageViewController.h"
#include "ui/NavigationController.h"

void pushAccountLookUp(ui::NavigationController& navigation, const AccountLookUp& lookUp) {
  auto screen = std::make_shared<ZQVGetAccountWithImageViewController>();
  if (!lookUp.userType.empty()) screen->setUserType(lookUp.userType);
  if (!lookUp.phoneNumber.empty()) screen->setPhoneNumber(lookUp.phoneNumber);
  screen->setPageType(lookUp.pageType);
  navigation.pushViewController(screen, true);
}
