#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "net/HttpEngine.h"
#include "support/core/Environment.h"
#include "sys/Json.h"
#include "tools/service/FakeService.h"

namespace test {

// The envelope a request carries, signed the way the app signs it.
sys::Json signedEnvelope(const std::string& path, const sys::Json& params, const std::string& salt,
                         const std::string& random = "12345", const std::string& device = "device-1",
                         const std::string& user = "");
// The text the app puts into "moJson": pretty-printed, then every line feed and backslash removed.
std::string sentText(const sys::Json& envelope);
// The service's JSON answer to a POST of `path` as the app signs one, `user` the signed-in user the
// envelope names; null when no answer came. Runs `env`'s main loop until it is idle.
sys::Json postSigned(net::HttpEngine& engine, Environment& env, const fake::FakeService& service,
                     const std::string& path, const sys::Json& params, const std::string& user = "");

// Everything an operation reported, in order.
struct Outcome {
  std::optional<net::HttpResponse> response;
  std::optional<sys::Error> error;
  std::vector<std::pair<std::int64_t, std::int64_t>> progress;
  int handlerCalls = 0;  // completion and error together
};

// A test with the virtual clock, a fresh sandbox and the fake service on a loopback port, plus an
// engine bound to it.
class NetTest : public ::testing::Test {
 protected:
  NetTest();
  ~NetTest() override;

  // Attaches recording handlers to `operation`; the outcome fills as the main loop runs them.
  std::shared_ptr<Outcome> watch(const std::shared_ptr<net::HttpOperation>& operation);
  // Queues `operation`, waits for it and returns what it reported.
  Outcome run(const std::shared_ptr<net::HttpOperation>& operation);
  // A POST of a signed envelope to the service, as the app sends one.
  std::shared_ptr<net::HttpOperation> apiPost(const std::string& path, const sys::Json& params = nullptr);

  Environment env;
  fake::FakeService service;
  bool started;
  net::HttpEngine engine;
};

}  // namespace test
