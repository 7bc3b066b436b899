#pragma once
#include <memory>

#include "ui/NavigationController.h"

// The chat's own navigation controller: a plain navigation stack with nothing added. The chat
// screens open inside the app's navigation instead, so nothing makes one today.
class IMNavigationController : public ui::NavigationController {
 public:
  explicit IMNavigationController(std::shared_ptr<ui::ViewController> root = nullptr);
};
