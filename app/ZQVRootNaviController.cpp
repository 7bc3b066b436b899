/*
 * Lets the top screen decide rotation and, for two kinds of screen, the status bar style; with an
 * empty stack it falls back to no rotation, portrait and its own style.
 */
#include "app/ZQVRootNaviController.h"

#include "english/ZQVVerboToBoxViewController.h"
#include "foundation/BaseViewController.h"
#include "ui/Image.h"
#include "ui/NavigationBar.h"

void ZQVRootNaviController::viewDidLoad() {
  NavigationController::viewDidLoad();
  navigationItem()->setBackBarButtonItem(std::make_shared<ui::BarButtonItem>("返回"));
}

bool ZQVRootNaviController::shouldAutorotate() const {
  auto top = topViewController();
  return top ? top->shouldAutorotate() : false;
}

unsigned ZQVRootNaviController::supportedInterfaceOrientations() const {
  auto top = topViewController();
  return top ? top->supportedInterfaceOrientations() : ui::InterfaceOrientationMask::Portrait;
}

// Returning null makes this controller's own light style apply. A null top fails both casts and
// ends there too.
std::shared_ptr<ui::ViewController> ZQVRootNaviController::childViewControllerForStatusBarStyle() const {
  auto top = topViewController();
  if (std::dynamic_pointer_cast<BaseViewController>(top) || std::dynamic_pointer_cast<ZQVVerboToBoxViewController>(top))
    return top;
  return nullptr;
}

void ZQVRootNaviController::dressNavigationBar() {
  auto bar = navigationBar();
  // One pixel of solid colour is enough, as the bar's background has no pattern.
  bar->setBackgroundImage(ui::Image::withColor(ui::Color::rgb256(99, 163, 9), {1, 1}));
  bar->setShadowImage(ui::Image::withColor(ui::Color::clear(), bar->bounds().size));
}
