#pragma once
#include "foundation/BaseViewController.h"

// The learning tab's root screen.
// Shows its title and the "me" item; after a sign-in the "me" item is rebuilt with the new user's
// avatar.
class ZQVAutoLearningViewController : public BaseViewController {
 public:
  static constexpr const char* kTitle = "学习";
  static constexpr const char* kLoginComplete = "AUTOLEARNING_LOGINCOMPLETE";

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void loginComplete();
};
