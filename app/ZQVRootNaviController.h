#pragma once
#include <memory>

#include "ui/NavigationController.h"

// The navigation controller at the window's root (around the main tab bar or the welcome screen):
// rotation is the top screen's say, the status bar is light.
class ZQVRootNaviController : public ui::NavigationController {
 public:
  using NavigationController::NavigationController;

  void viewDidLoad() override;
  bool shouldAutorotate() const override;
  unsigned supportedInterfaceOrientations() const override;
  ui::StatusBarStyle preferredStatusBarStyle() const override { return ui::StatusBarStyle::LightContent; }

  // The theme-green bar with a clear shadow that every creator gives it.
  void dressNavigationBar();
};
