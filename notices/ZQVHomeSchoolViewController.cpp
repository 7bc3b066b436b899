/*
 * Checks the sign-in prompt at load and again at each login notification, while the title and "me"
 * item are set on every appearance.
 */
#include "notices/ZQVHomeSchoolViewController.h"

#include "accounts/screens/ZQVPromptLoginView.h"
#include "settings/ZQVSettingTableViewController.h"
#include "sys/NotificationCenter.h"

void ZQVHomeSchoolViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  // The callback captures the screen weakly so that it does not itself keep the screen alive; once
  // the screen is gone, `lock` yields null and the notification does nothing.
  std::weak_ptr<ZQVHomeSchoolViewController> weak = self<ZQVHomeSchoolViewController>();
  sys::NotificationCenter::defaultCenter().addObserver(self<ZQVHomeSchoolViewController>(), kLoginComplete, [weak](const sys::Notification&) {
    if (auto screen = weak.lock()) screen->loginComplete();
  });
  loginView();
}

void ZQVHomeSchoolViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setNavBarWithTitle(kTitle);
  setMeBarLeft();
  ZQVSettingTableViewController::showSettingTableViewController();
}

void ZQVHomeSchoolViewController::leftItemAction() { ZQVSettingTableViewController::addSettingTableVIewController(); }

void ZQVHomeSchoolViewController::loginComplete() {
  loginView();
  setNLeftView(nullptr);
  // With no window the "me" item is left to `viewWillAppear`, which sets it at the next
  // appearance.
  if (view()->window()) setMeBarLeft();
}

void ZQVHomeSchoolViewController::loginView() { ZQVPromptLoginView::loginView(self<ZQVHomeSchoolViewController>(), promptLoginView_); }
