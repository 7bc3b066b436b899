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

  fake::FakeService service;
  bool started = false;
};
