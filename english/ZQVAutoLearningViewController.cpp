#include "english/ZQVAutoLearningViewController.h"

#include "accounts/screens/ZQVPromptLoginView.h"
#include "settings/ZQVSettingTableViewController.h"
#include "sys/NotificationCenter.h"

void ZQVAutoLearningViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  std::weak_ptr<ZQVAutoLearningViewController> weak = self<ZQVAutoLearningViewController>();
  sys::NotificationCenter::defaultCenter().addObserver(self<ZQVAutoLearningViewController>(), kLoginComplete, [weak](const sys::Notification&) {
    if (auto screen = weak.lock()) screen->loginComplete();
  });
  loginView();
}

void ZQVAutoLearningViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setNavBarWithTitle(kTitle);
  setMeBarLeft();
  ZQVSettingTableViewController::showSettingTableViewController();
}

void ZQVAutoLearningViewController::leftItemAction() { ZQVSettingTableViewController::addSettingTableVIewController(); }

void ZQVAutoLearningViewController::loginComplete() {
  loginView();
  setNLeftView(nullptr);
  if (view()->window()) setMeBarLeft();
}

void ZQVAutoLearningViewController::loginView() { ZQVPromptLoginView::loginView(self<ZQVAutoLearningViewController>(), promptLoginView_); }
