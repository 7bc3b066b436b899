#pragma once
#include <memory>

#include "ui/Application.h"

namespace ui {
class Window;
}

// The application's delegate. The app shell's launch work joins it later; for now it holds the
// main window and signs a user out.
class ZQVAppDelegate : public ui::ApplicationDelegate {
 public:
  const std::shared_ptr<ui::Window>& window() const { return window_; }
  void setWindow(std::shared_ptr<ui::Window> window) { window_ = std::move(window); }
  // Signs out a user with a non-empty id: clears the signed-in user, logs off the messaging
  // service and posts "removeBageValue". Nothing when nobody is signed in.
  void logOutMethod();

  // The running application's delegate, when it is this class.
  static std::shared_ptr<ZQVAppDelegate> shared();

 private:
  std::shared_ptr<ui::Window> window_;
};
