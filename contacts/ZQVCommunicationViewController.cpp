/*
 * Sets up the navigation bar each time the screen appears and leaves showing and opening the
 * settings to the settings controller.
 */
#include "contacts/ZQVCommunicationViewController.h"

#include "settings/ZQVSettingTableViewController.h"

void ZQVCommunicationViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setNavBarWithTitle(kTitle);
  setMeBarLeft();
  ZQVSettingTableViewController::showSettingTableViewController();
}

void ZQVCommunicationViewController::leftItemAction() { ZQVSettingTableViewController::addSettingTableVIewController(); }
