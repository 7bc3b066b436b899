/*
 * Sets up the bar when the screen appears and rebuilds its left item after a login notification.
 */
#include "studyfeed/ZQVZazarirchoolViewCtrl.h"

#include "settings/ZQVSettingTableViewController.h"
#include "sys/NotificationCenter.h"

void ZQVZazarirchoolViewCtrl::viewDidLoad() {
  BaseViewController::viewDidLoad();
  std::weak_ptr<ZQVZazarirchoolViewCtrl> weak = self<ZQVZazarirchoolViewCtrl>();
  // The handler holds a weak pointer, so that the stored callback does not keep the screen alive.
  sys::NotificationCenter::defaultCenter().addObserver(self<ZQVZazarirchoolViewCtrl>(), kLoginComplete, [weak](const sys::Notification&) {
    if (auto screen = weak.lock()) screen->loginComplete();
  });
}

void ZQVZazarirchoolViewCtrl::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setNavBarWithTitle(kTitle);
  setMeBarLeft();
  ZQVSettingTableViewController::showSettingTableViewController();
}

void ZQVZazarirchoolViewCtrl::leftItemAction() { ZQVSettingTableViewController::addSettingTableVIewController(); }

void ZQVZazarirchoolViewCtrl::loginComplete() {
  setNLeftView(nullptr);
  // Off screen the item is left out; viewWillAppear() sets it on the next showing.
  if (view()->window()) setMeBarLeft();
}
