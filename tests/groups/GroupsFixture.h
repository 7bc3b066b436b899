#pragma once
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "net/HttpEngine.h"
#include "server/ServerHooks.h"
#include "support/core/SignedInUser.h"
#include "support/core/Environment.h"
#include "sys/Config.h"
#include "sys/Error.h"
#include "tools/service/FakeService.h"

// The service's or the facade's message of an error ("ZQVMsg"); "<none>" without an error.
inline std::string zqvMessageOf(const std::optional<sys::Error>& error) {
  if (!error) return "<none>";
  auto it = error->userInfo.find("ZQVMsg");
  return it != error->userInfo.end() ? it->second : "";
}

// A fresh sandbox and clock, the fake service as the API host, and a signed-in user the test sets.
class GroupsFixture : public ::testing::Test {
 protected:
  GroupsFixture() {
    sys::Config::load(test::Environment::sourceDir() / "config" / "settings.example.json");
    setServerHooks({user.reader(), user.reader(), [] {}});
    started = service.start();
    sys::Config::set("apiHost", service.host());
  }
  ~GroupsFixture() override {
    net::HttpEngine::closeIdleConnections();
    setServerHooks({});
  }
  void SetUp() override { ASSERT_TRUE(started) << service.startError(); }

  test::Environment env;
  test::SignedInUser user{std::string("20001")};  // nothing: nobody signed in
  fake::FakeService service;
  bool started = false;
};
