#pragma once
#include <string>

class BaseViewController;
namespace ui {
class NavigationController;
}

// Where the parent-account screens lead on to.

// What the account look-up with picture captcha is opened with: its road (1 registration, 2 phone
// binding after sign-in, 3 bind or change the phone from the account settings, 5 a new parent account
// for a student, 6 password recovery), the user type, the phone now bound, the student whose parent
// account is made, and for a new social account where it came from and its open id.
struct AccountLookUp {
  int pageType = 0;
  std::string userType = {};
  std::string phoneNumber = {};
  std::string stuaccount = {};
  std::string stupassword = {};
  std::string dataOrigin = {};
  std::string openid = {};
};
// Pushes the look-up, set up for the road, animated.
void pushAccountLookUp(ui::NavigationController& navigation, const AccountLookUp& road);
// The same onto the screen's own navigation controller; nothing when it has none.
void openAccountLookUp(BaseViewController& from, const AccountLookUp& road);

// Leaves the account road `from` is on, to look around the app, whichever way it was opened: a road
// presented over the main screen closes, showing the main screen as it was; one pushed on the main
// screen's navigation (the account settings' password row) goes back to the screen it began on,
// the one under its first look-up; one begun on the welcome screen, before there is a main screen,
// shows the main screen with nobody signed in.
void leaveAccountRoad(BaseViewController& from);

// Whether one of the signed-in user's children is in a class.
bool signedInChildHasClass();
// After a parent has signed in: with a child in a class the presented account road closes (and the
// main screen is made when there is none yet); otherwise the success page of a sign-in without a
// child in a class is pushed.
void leaveIntoMainOrSuccessPage(BaseViewController& from);
