#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "net/HttpEngine.h"
#include "server/ServerHooks.h"
#include "server/ZQVUserInfoOperation.h"
#include "support/ui/UiEnvironment.h"
#include "sys/Config.h"
#include "sys/Json.h"
#include "tools/service/FakeService.h"
#include "ui/NavigationController.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

// The children code on a test screen: a fresh sandbox and clock, a window, and the fake service as
// the API host.
class ChildrenFixture : public ::testing::Test {
 protected:
  ChildrenFixture() {
    sys::Config::load(test::Environment::sourceDir() / "config" / "settings.example.json");
    started = service.start();
    sys::Config::set("apiHost", service.host());
    setServerHooks({});
  }
  ~ChildrenFixture() override {
    app.runUntilIdle();
    net::HttpEngine::closeIdleConnections();  // the service stops without waiting out its keep-alive
    setServerHooks({});
  }
  void SetUp() override { ASSERT_TRUE(started) << service.startError(); }

  static sys::Json ok(const sys::Json& data) { return {{"result", 1}, {"msg", ""}, {"data", data}}; }
  // A plain screen at the root of a navigation controller, shown in the window.
  std::shared_ptr<ui::NavigationController> showHost() {
    host = std::make_shared<ui::ViewController>();
    navigation = std::make_shared<ui::NavigationController>(host);
    app.show(navigation);
    app.runUntilIdle();
    return navigation;
  }

  test::UiEnvironment app;
  fake::FakeService service;
  bool started = false;
  std::shared_ptr<ui::ViewController> host;
  std::shared_ptr<ui::NavigationController> navigation;
};
