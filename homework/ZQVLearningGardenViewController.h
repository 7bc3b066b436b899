#pragma once
#include "foundation/BaseViewController.h"

// The homework tab's root screen.
// Shows its title and the "me" item; after a sign-in the "me" item is rebuilt with the new user's
// avatar.
class ZQVLearningGardenViewController : public BaseViewController {
 public:
  static constexpr const char* kTitle = "作业";
  static constexpr const char* kLoginComplete = "LEARNINGGARDEN_LOGINCOMPLETE";

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void loginComplete();
};
