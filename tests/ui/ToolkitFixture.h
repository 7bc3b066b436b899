// A screen for the scrolling, list and text-input tests: the UI environment plus a clean keyboard,
// edit menu and web engine for every test.
#pragma once
#include <gtest/gtest.h>

#include "support/ui/UiEnvironment.h"
#include "ui/Keyboard.h"
#include "ui/MenuController.h"
#include "ui/WebView.h"

class ToolkitTest : public ::testing::Test {
 protected:
  ToolkitTest() { resetShared(); }
  ~ToolkitTest() override { resetShared(); }

  static void resetShared() {
    ui::Keyboard::shared().reset();
    ui::MenuController::sharedMenuController().reset();
    ui::WebEngine::shared().reset();
  }

  test::UiEnvironment env;
};
