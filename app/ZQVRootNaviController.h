#pragma once
#include <memory>

#include "ui/NavigationController.h"

// The navigation controller at the window's root (around the main tab bar or the welcome screen):
// rotation is the top screen's say. The status bar is light unless the screen on top asks for its
// own style: the app's screens (light until they ask for dark) and the English box speak for it
// while they are on top; a screen that says nothing, like the tab bar, keeps the light one.
class ZQVRootNaviController : public ui::NavigationController {
 public:
  using NavigationController::NavigationController;

  void viewDidLoad() override;
  bool shouldAutorotate() const override;
  unsigned supportedInterfaceOrientations() const override;
  ui::StatusBarStyle preferredStatusBarStyle() const override { return ui::StatusBarStyle::LightContent; }
  std::shared_ptr<ui::ViewController> childViewControllerForStatusBarStyle() const override;

  // The theme-green bar with a clear shadow that every creator gives it.
  void dressNavigationBar();
};
