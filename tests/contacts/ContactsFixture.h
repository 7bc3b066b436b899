#pragma once
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "net/HttpEngine.h"
#include "server/ServerHooks.h"
#include "support/core/SignedInUser.h"
#include "support/core/Environment.h"
#include "sys/Config.h"
#include "tools/service/FakeService.h"

// A fresh sandbox and clock, the fake service as the API host, and a signed-in teacher the test
// can change or sign out (nothing).
class ContactsFixture : public ::testing::Test {
 protected:
  ContactsFixture() {
    sys::Config::load(test::Environment::sourceDir() / "config" / "settings.example.json");
    setServerHooks({user.reader(), user.reader(), [] {}});
    started = service.start();
    sys::Config::set("apiHost", service.host());
  }
  ~ContactsFixture() override {
    net::HttpEngine::closeIdleConnections();
    setServerHooks({});
  }
  void SetUp() override { ASSERT_TRUE(started) << service.startError(); }

  test::Environment env;
  test::SignedInUser user{std::string("20009")};
  fake::FakeService service;
  bool started = false;
};
