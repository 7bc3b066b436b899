#pragma once
#include <memory>

#include "ui/TabBarController.h"

// The main screen: the four tabs of the signed-in app.
class ZQVTabBarCtrl : public ui::TabBarController {
 public:
  // A tab bar with its four tab roots.
  static std::shared_ptr<ZQVTabBarCtrl> create();
  // The main tab bar now on screen; null before the first is made.
  static std::shared_ptr<ZQVTabBarCtrl> synchronizationTabBar();
  void viewDidLoad() override;
};
