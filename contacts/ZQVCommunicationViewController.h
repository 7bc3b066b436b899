#pragma once
#include "foundation/BaseViewController.h"

// The class address book ("班通讯录"): the screen a contacts tab of the main tab bar would hold.
// Shows its title and the "me" item.
class ZQVCommunicationViewController : public BaseViewController {
 public:
  static constexpr const char* kTitle = "班通讯录";

  void viewWillAppear(bool animated) override;
  // "me" opens the personal drawer.
  void leftItemAction() override;
};
