#pragma once
#include <string>

class BaseViewController;

// Where the parent-account screens lead on to.

// The account look-up that starts phone binding (2) and a new parent account for a student (5).
struct AccountLookUp {
  int pageType = 0;
  std::string userType;
  std::string phoneNumber;
  std::string stuaccount;
  std::string stupassword;
};
// Pushes the look-up onto the screen's navigation controller, animated.
void openAccountLookUp(BaseViewController& from, const AccountLookUp& road);

// Whether one of the signed-in user's children is in a class.
bool signedInChildHasClass();
// After a parent has signed in: with a child in a class the presented account road closes (and the
// main screen is made when there is none yet); otherwise the success page of a sign-in without a
// child in a class is pushed.
void leaveIntoMainOrSuccessPage(BaseViewController& from);
