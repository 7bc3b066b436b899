#pragma once
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "server/ServerHooks.h"
#include "support/core/Environment.h"
#include "sys/Config.h"

// A fresh sandbox and clock, the committed deployment settings, and a signed-in user the test sets.
class ServerFixture : public ::testing::Test {
 protected:
  ServerFixture() {
    sys::Config::load(test::Environment::sourceDir() / "config" / "settings.example.json");
    setServerHooks({[this] { return user; }, [this] { return memoryUser ? memoryUser : user; }, [this] { ++logOuts; }});
  }
  ~ServerFixture() override { setServerHooks({}); }

  test::Environment env;
  std::optional<std::string> user;        // the signed-in user's id; nothing: nobody
  std::optional<std::string> memoryUser;  // the user held in memory, when it differs
  int logOuts = 0;
};
