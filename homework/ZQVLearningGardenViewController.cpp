/*
 * Prepares the sign-in prompt once on load, rebuilds the bar at each appearance, and redoes both
 * when the sign-in notification arrives.
 */
#include "homework/ZQVLearningGardenViewController.h"

#include "accounts/screens/ZQVPromptLoginView.h"
#include "sys/NotificationCenter.h"

void ZQVLearningGardenViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  // The closure holds the screen weakly, so it does not keep the screen alive by itself.
  std::weak_ptr<ZQVLearningGardenViewController> weak = self<ZQVLearningGardenViewController>();
  sys::NotificationCenter::defaultCenter().addObserver(self<ZQVLearningGardenViewController>(), kLoginComplete, [weak](const sys::Notification&) {
    if (auto screen = weak.lock()) screen->loginComplete();
  });
  loginView();
}

void ZQVLearningGardenViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setNavBarWithTitle(kTitle);
  setMeBarLeft();
}

void ZQVLearningGardenViewController::loginComplete() {
  loginView();
  setNLeftView(nullptr);
  // Without a window the item is left to the next viewWillAppear.
  if (view()->window()) setMeBarLeft();
}

void ZQVLearningGardenViewController::loginView() { ZQVPromptLoginView::loginView(self<ZQVLearningGardenViewController>(), promptLoginView_); }
