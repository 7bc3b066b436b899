#pragma once
#include "foundation/BaseViewController.h"

// The screen a launch without a signed-in user ends on.
class ZQVWelComeViewController : public BaseViewController {
 public:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
};
