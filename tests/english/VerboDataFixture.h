/*
 * Gives data tests a fake API server, a user id the app's server code can read, and a count of the
 * sign-outs it asks for.
 */
#pragma once
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "net/HttpEngine.h"
#include "server/ServerHooks.h"
#include "support/ui/UiEnvironment.h"
#include "sys/Config.h"
#include "sys/Device.h"
#include "tools/service/FakeService.h"

// A screen-sized sandbox (of `profile`'s phone) with the fake service as the API host and a
// signed-in parent.
class VerboDataFixture : public ::testing::Test {
 protected:
  explicit VerboDataFixture(const sys::DeviceProfile& profile = sys::DeviceProfile::iPhone6()) : env(profile) {
    // The hooks capture this fixture, so the destructor clears them before the members go away.
    setServerHooks({[this] { return user; }, [this] { return user; }, [this] { ++signOuts; }});
    sys::Config::load(test::Environment::sourceDir() / "config" / "settings.example.json");
    started = service.start();
    // Set after the settings are loaded, so the fake host replaces any configured one.
    sys::Config::set("apiHost", service.host());
  }
  ~VerboDataFixture() override {
    setServerHooks({});
    net::HttpEngine::closeIdleConnections();
  }
  // The start result is checked here because ASSERT macros cannot be used in a constructor.
  void SetUp() override { ASSERT_TRUE(started) << service.startError(); }

  test::UiEnvironment env;
  fake::FakeService service;
  bool started = false;
  std::optional<std::string> user = "20001";
  int signOuts = 0;
};
