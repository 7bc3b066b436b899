/*
 * Builds signed requests, sends them to the fake service and records what comes back. An envelope
 * goes from signedEnvelope through sentText into the "moJson" field of a POST, either on a
 * caller's own engine or on the fixture's. Handlers are attached before an operation is queued,
 * and results are read only after the main loop has been run until idle.
 */
#include "support/net/NetTest.h"

namespace test {

sys::Json signedEnvelope(const std::string& path, const sys::Json& params, const std::string& salt,
                         const std::string& random, const std::string& device, const std::string& user) {
  const std::string signature = fake::FakeService::signature(path, salt, random);
  // The key's parts are joined by semicolons: signature "S" and device "device-1" give
  // "S;device-1", and user "7" makes it "S;device-1;7". An empty user adds no trailing semicolon.
  sys::Json envelope{{"random", random},
                     {"sessionKey", user.empty() ? signature + ";" + device : signature + ";" + device + ";" + user},
                     {"appId", "vavo-parents"},
                     {"version", "1.0"}};
  if (!params.is_null()) envelope["params"] = params;
  return envelope;
}

std::string sentText(const sys::Json& envelope) {
  std::string text = envelope.dump(2);
  std::string out;
  for (char c : text) {
    // This filters characters, not JSON, so a line feed inside a value, dumped as a backslash and
    // an n, leaves a bare n.
    if (c != '\n' && c != '\\') out += c;
  }
  return out;
}

sys::Json postSigned(net::HttpEngine& engine, Environment& env, const fake::FakeService& service,
                     const std::string& path, const sys::Json& params, const std::string& user) {
  const std::string moJson = sentText(signedEnvelope(path, params, service.salt(), "12345", "device-1", user));
  std::optional<net::HttpResponse> response;
  auto operation = engine.operationWithURL(service.url() + path, {{"moJson", moJson}}, "POST");
  operation->onCompletion = [&](const net::HttpResponse& r) { response = r; };
  engine.enqueue(operation);
  env.runUntilIdle();
  if (!response) return nullptr;
  // Parsing does not throw: a body that is not JSON gives a discarded value, which is distinct
  // from the null returned when no answer came.
  return sys::Json::parse(response->body, nullptr, false);
}

// The members' order of declaration matters: `started` comes between the service and the engine,
// so the service has been started before the engine asks for its host.
NetTest::NetTest() : started(service.start()), engine(service.host()) {
  EXPECT_TRUE(started) << service.startError();
}

NetTest::~NetTest() {
  engine.cancelAll();
  net::HttpEngine::closeIdleConnections();
}

std::shared_ptr<Outcome> NetTest::watch(const std::shared_ptr<net::HttpOperation>& operation) {
  // The handlers share ownership of the outcome, so it stays valid for as long as the operation
  // keeps them.
  auto outcome = std::make_shared<Outcome>();
  operation->onCompletion = [outcome](const net::HttpResponse& response) {
    outcome->response = response;
    ++outcome->handlerCalls;
  };
  operation->onError = [outcome](const sys::Error& error) {
    outcome->error = error;
    ++outcome->handlerCalls;
  };
  operation->onProgress = [outcome](std::int64_t received, std::int64_t expected) {
    outcome->progress.emplace_back(received, expected);
  };
  return outcome;
}

Outcome NetTest::run(const std::shared_ptr<net::HttpOperation>& operation) {
  auto outcome = watch(operation);
  engine.enqueue(operation);
  env.runUntilIdle();
  return *outcome;
}

std::shared_ptr<net::HttpOperation> NetTest::apiPost(const std::string& path, const sys::Json& params) {
  return engine.operationWithPath(path, {{"moJson", sentText(signedEnvelope(path, params, service.salt()))}}, "POST");
}

}  // namespace test
