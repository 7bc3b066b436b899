#pragma once
#include "foundation/BaseViewController.h"

// The screen that binds a child who already has an account to the parent ("绑定孩子"). For now it
// holds where it was opened from and shows its title; binding comes with the children screens.
class ZQVAddChildViewController : public BaseViewController {
 public:
  // 1 when the road began outside the main screen (registration and sign-in).
  int pageType() const { return pageType_; }
  void setPageType(int pageType) { pageType_ = pageType; }

  void viewWillAppear(bool animated) override;

 private:
  int pageType_ = 0;
};
