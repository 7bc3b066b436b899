#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "net/HttpEngine.h"
#include "server/ServerHooks.h"
#include "support/ui/UiEnvironment.h"
#include "sys/Config.h"
#include "sys/Json.h"
#include "tools/service/FakeService.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/ViewController.h"

// Class screens and sheets in a window, with the fake service as the API host and a plain screen
// at the root of a navigation controller to push on.
class ClassScreensFixture : public ::testing::Test {
 protected:
  ClassScreensFixture() {
    sys::Config::load(test::Environment::sourceDir() / "config" / "settings.example.json");
    started = service.start();
    sys::Config::set("apiHost", service.host());
    setServerHooks({});
    host = std::make_shared<ui::ViewController>();
    navigation = std::make_shared<ui::NavigationController>(host);
    // The app's bar: opaque theme green, the screens laid out below it.
    navigation->navigationBar()->setTranslucent(false);
    navigation->navigationBar()->setBarTintColor(ui::Color::rgb256(99, 163, 9));
    app.show(navigation);
    app.runUntilIdle();
  }
  ~ClassScreensFixture() override {
    app.runUntilIdle();
    net::HttpEngine::closeIdleConnections();  // the service stops without waiting out its keep-alive
    setServerHooks({});
  }
  void SetUp() override { ASSERT_TRUE(started) << service.startError(); }
  static sys::Json ok(const sys::Json& data) { return {{"result", 1}, {"msg", ""}, {"data", data}}; }

  test::UiEnvironment app;
  fake::FakeService service;
  bool started = false;
  std::shared_ptr<ui::ViewController> host;
  std::shared_ptr<ui::NavigationController> navigation;
};
