#pragma once
#include "foundation/BaseViewController.h"

class ZQVPromptLoginView;

// The home-school tab's root screen: notices and conversations of the signed-in parent.
// Shows its title and the "me" item; after a sign-in the "me" item is rebuilt with the new user's
// avatar. While nobody is signed in the sign-in prompt covers it.
class ZQVHomeSchoolViewController : public BaseViewController {
 public:
  static constexpr const char* kTitle = "vavo";
  static constexpr const char* kLoginComplete = "HOMESCHOOL_LOGINCOMPLETE";

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  // "me" opens the personal drawer.
  void leftItemAction() override;
  void loginComplete();
  // Takes the sign-in prompt off, and lays it over the screen again while nobody is signed in.
  void loginView();
  const std::shared_ptr<ZQVPromptLoginView>& promptLoginView() const { return promptLoginView_; }

 private:
  std::shared_ptr<ZQVPromptLoginView> promptLoginView_;
};
