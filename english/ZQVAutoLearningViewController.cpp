#include "english/ZQVAutoLearningViewController.h"

#include "sys/NotificationCenter.h"

void ZQVAutoLearningViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  std::weak_ptr<ZQVAutoLearningViewController> weak = self<ZQVAutoLearningViewController>();
  sys::NotificationCenter::defaultCenter().addObserver(self<ZQVAutoLearningViewController>(), kLoginComplete, [weak](const sys::Notification&) {
    if (auto screen = weak.lock()) screen->loginComplete();
  });
}

void ZQVAutoLearningViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setNavBarWithTitle(kTitle);
  setMeBarLeft();
}

void ZQVAutoLearningViewController::loginComplete() {
  setNLeftView(nullptr);
  if (view()->window()) setMeBarLeft();
}
