#pragma once
#include "ServerFixture.h"
#include "tools/service/FakeService.h"

// ServerFixture with the fake service on a loopback port as the API host.
class NetServerFixture : public ServerFixture {
 protected:
  NetServerFixture() {
    started = service.start();
    sys::Config::set("apiHost", service.host());
  }

  void SetUp() override { ASSERT_TRUE(started) << service.startError(); }

  // Connections stay open between a test's requests, so the engine never reuses one the service
  // is closing at that moment.
  static fake::FakeService::Options options() {
    fake::FakeService::Options o;
    o.keepAliveSeconds = 5;
    return o;
  }

  fake::FakeService service{options()};
  bool started = false;
};
