/*
 * Passes the root controller, null by default, straight to the base navigation stack.
 */
#include "messaging/IMNavigationController.h"

IMNavigationController::IMNavigationController(std::shared_ptr<ui::ViewController> root)
    : ui::NavigationController(std::move(root)) {}
