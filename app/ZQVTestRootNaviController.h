#pragma once
#include "app/ZQVRootNaviController.h"

// A second root navigation that no screen uses: the "返回" back item and the top screen's say over
// rotation, with the platform's own status bar.
class ZQVTestRootNaviController : public ZQVRootNaviController {
 public:
  using ZQVRootNaviController::ZQVRootNaviController;

  ui::StatusBarStyle preferredStatusBarStyle() const override {
    return ui::NavigationController::preferredStatusBarStyle();
  }
  std::shared_ptr<ui::ViewController> childViewControllerForStatusBarStyle() const override {
    return ui::NavigationController::childViewControllerForStatusBarStyle();
  }
};
