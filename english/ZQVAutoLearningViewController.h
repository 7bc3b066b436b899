#pragma once
#include "foundation/BaseViewController.h"

class ZQVPromptLoginView;

// The learning tab's root screen.
// Shows its title and the "me" item; after a sign-in the "me" item is rebuilt with the new user's
// avatar. While nobody is signed in the sign-in prompt covers it.
class ZQVAutoLearningViewController : public BaseViewController {
 public:
  static constexpr const char* kTitle = "学习";
  static constexpr const char* kLoginComplete = "AUTOLEARNING_LOGINCOMPLETE";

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
