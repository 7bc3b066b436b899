#pragma once
#include "ServerFixture.h"
#include "net/HttpEngine.h"
#include "tools/service/FakeService.h"

// ServerFixture with the fake service on a loopback port as the API host.
class NetServerFixture : public ServerFixture {
 protected:
  NetServerFixture() {
    started = service.start();
    sys::Config::set("apiHost", service.host());
  }
  // Kept-open connections would hold up the service's stop.
  ~NetServerFixture() override { net::HttpEngine::closeIdleConnections(); }

  void SetUp() override { ASSERT_TRUE(started) << service.startError(); }

  fake::FakeService service;
  bool started = false;
};
