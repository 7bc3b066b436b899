#pragma once
#include "foundation/BaseViewController.h"

// The home-school tab's root screen: notices and conversations of the signed-in parent.
// Shows its title and the "me" item; after a sign-in the "me" item is rebuilt with the new user's
// avatar.
class ZQVHomeSchoolViewController : public BaseViewController {
 public:
  static constexpr const char* kTitle = "vavo";
  static constexpr const char* kLoginComplete = "HOMESCHOOL_LOGINCOMPLETE";

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void loginComplete();
};
