#pragma once
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "foundation/ZQVCustomExtra.h"
#include "homework/older/ZQVWorkAsyncBlockRequest.h"
#include "net/HttpEngine.h"
#include "server/ServerHooks.h"
#include "support/ui/UiEnvironment.h"
#include "sys/Config.h"
#include "sys/Json.h"
#include "sys/MainLoop.h"
#include "tools/service/FakeService.h"

// A fresh sandbox and clock, the committed settings, a signed-in user for the reply cache and the
// fake service as the API host.
class HomeworkDataFixture : public ::testing::Test {
 protected:
  HomeworkDataFixture() {
    sys::Config::load(test::Environment::sourceDir() / "config" / "settings.example.json");
    setServerHooks({[this] { return user; }, [this] { return user; }, [] {}});
    // The older interface's shared object keeps its requests, and with them the service they
    // were made for: each test drops them.
    ZQVWorkAsyncBlockRequest::resetShared();
    started = service.start();
    sys::Config::set("apiHost", service.host());
  }
  ~HomeworkDataFixture() override {
    net::HttpEngine::closeIdleConnections();
    ZQVWorkAsyncBlockRequest::resetShared();
    setServerHooks({});
  }
  void SetUp() override { ASSERT_TRUE(started) << service.startError(); }

  // A time `seconds` from the clock's now, as the service writes times.
  static std::string at(double seconds) { return ZQVCustomExtra::nsdateToString(sys::now() + seconds); }

  test::UiEnvironment env;  // pictures are encoded through the drawing backend
  fake::FakeService service;
  bool started = false;
  std::optional<std::string> user = std::string("20001");
};
