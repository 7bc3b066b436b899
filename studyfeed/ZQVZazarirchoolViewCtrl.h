#pragma once
#include "foundation/BaseViewController.h"

// The parents' school tab's root screen: articles for parents.
// Shows its title and the "me" item; after a sign-in the "me" item is rebuilt with the new user's
// avatar.
class ZQVZazarirchoolViewCtrl : public BaseViewController {
 public:
  static constexpr const char* kTitle = "家长学堂";
  static constexpr const char* kLoginComplete = "ZAZARIRCHOOL_LOGINCOMPLETE";

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  // "me" opens the personal drawer.
  void leftItemAction() override;
  void loginComplete();
};
