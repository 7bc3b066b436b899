#pragma once
#include <string>

namespace ui {
class NavigationController;
}

// What the account settings hand to the account look-up with picture captcha: its road (3 bind or
// change the phone, 6 reset the password), the user type and the phone now bound.
struct AccountLookUp {
  int pageType = 0;
  std::string userType;
  std::string phoneNumber;
};

// Pushes the account look-up, set up for the road, animated.
void pushAccountLookUp(ui::NavigationController& navigation, const AccountLookUp& lookUp);
