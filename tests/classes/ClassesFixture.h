#pragma once
#include <gtest/gtest.h>

#include <string>

#include "net/HttpEngine.h"
#include "server/ServerHooks.h"
#include "support/core/Environment.h"
#include "sys/Config.h"
#include "sys/Json.h"
#include "tools/service/FakeService.h"

// The class and reference-data code on its own: a fresh sandbox and clock, and the fake service
// as the API host.
class ClassesFixture : public ::testing::Test {
 protected:
  ClassesFixture() {
    sys::Config::load(test::Environment::sourceDir() / "config" / "settings.example.json");
    started = service.start();
    sys::Config::set("apiHost", service.host());
    setServerHooks({});
  }
  ~ClassesFixture() override {
    env.runUntilIdle();
    net::HttpEngine::closeIdleConnections();  // the service stops without waiting out its keep-alive
    setServerHooks({});
  }
  void SetUp() override { ASSERT_TRUE(started) << service.startError(); }

  static sys::Json ok(const sys::Json& data) { return {{"result", 1}, {"msg", ""}, {"data", data}}; }
  // The "params" a request to `path` carried (the n-th one).
  sys::Json paramsTo(const std::string& path, std::size_t n = 0) const {
    const auto requests = service.requestsTo(path);
    if (requests.size() <= n) return sys::Json();
    return requests[n].params;
  }

  test::Environment env;
  fake::FakeService service;
  bool started = false;
};
