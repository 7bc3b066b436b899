/*
 * Runs a fake HTTP service in process and sends it real requests through the HTTP engine, checking
 * what it accepts, refuses, logs and serves. One fixture posts signed JSON envelopes as a form
 * field to a service with registered replies. The other builds a folder of demo records and files
 * first and then starts a service that answers from it. In both, a request is queued and run until
 * idle before its answer is read. The last test needs no service and only parses the committed
 * demo records.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

#include "support/net/NetTest.h"
#include "sys/Json.h"
#include "sys/Sandbox.h"

namespace {

namespace fs = std::filesystem;
using test::NetTest;
using test::sentText;
using test::signedEnvelope;

// `service`, `engine`, `run` and `apiPost` come from NetTest. Replies must be registered on
// `service` before the request that needs them is posted.
class FakeServiceTest : public NetTest {
 protected:
  // Posts `moJson` as the only form field and returns the answer's status and JSON body.
  std::pair<long, sys::Json> post(const std::string& path, const std::string& moJson) {
    // The outcome of `run` is dropped on purpose: a refusal ends as an error there, but its status
    // and body can still be read from the operation. Parsing with exceptions off turns a body that
    // is not JSON into a discarded value, which callers detect with `is_object()`.
    auto op = engine.operationWithPath(path, {{"moJson", moJson}}, "POST");
    run(op);
    return {op->response().status, sys::Json::parse(op->response().body, nullptr, false)};
  }
};

TEST_F(FakeServiceTest, SignedEnvelopeIsAcceptedAndLogged) {
  service.reply("/00/1", {{"result", 1}, {"msg", "ok"}, {"data", {{"userId", "1"}}}});
  // Non-ASCII text, escaped quotes and URL characters have to survive both the JSON dump and the
  // form encoding, which the comparison with the logged params checks.
  const sys::Json params = {{"account", "demo"}, {"url", "http://a.b/c"}, {"text", "他说\"好\""}};
  const auto [status, body] = post("/00/1", sentText(signedEnvelope("/00/1", params, service.salt(), "54321", "dev", "u9")));

  EXPECT_EQ(status, 200);
  EXPECT_EQ(body["result"], 1);
  EXPECT_EQ(body["data"]["userId"], "1");
  const auto logged = service.requestsTo("/00/1");
  // The assertion stops the test here, because `logged[0]` below would be out of range on an empty
  // log.
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0].rejection, "");
  EXPECT_EQ(logged[0].params, params);
  EXPECT_EQ(logged[0].envelope["random"], "54321");
  // The session key is three parts joined by semicolons: the signature over path, salt and random,
  // then the two last arguments given to `signedEnvelope`, here "dev" and "u9".
  EXPECT_EQ(logged[0].envelope["sessionKey"], fake::FakeService::signature("/00/1", service.salt(), "54321") + ";dev;u9");
  // Keys keep the order they were sent in.
  std::vector<std::string> keys;
  for (const auto& item : logged[0].envelope.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"random", "sessionKey", "appId", "version", "params"}));
}

// The fixed digest at the end pins the hash itself. The envelope test above calls `signature` for
// its expected value, so it would not notice a changed algorithm.
TEST_F(FakeServiceTest, SaltComesFromTheSettingsFile) {
  const auto salt = fake::FakeService::saltFromSettings(fake::FakeService::defaultSettingsFile());
  ASSERT_TRUE(salt);
  EXPECT_EQ(service.salt(), *salt);
  EXPECT_EQ(salt->size(), 12u);
  // MD5 of the UTF-8 text, 32 lower-case hex digits.
  EXPECT_EQ(fake::FakeService::signature("a", "b", "c"), "900150983cd24fb0d6963f7d28e17f72");
}

TEST_F(FakeServiceTest, BadEnvelopesAreRefusedWithAReason) {
  const std::string salt = service.salt();
  // Starts from a correctly signed envelope and spoils a single thing, so the refusal can be
  // traced to that change alone.
  auto envelope = [&](std::function<void(sys::Json&)> change) {
    sys::Json e = signedEnvelope("/00/1", {{"a", 1}}, salt);
    change(e);
    return e.dump();
  };
  // `reason` is only a fragment that must occur in the answer's "msg", so the wording around it
  // may change freely.
  struct Case {
    std::string name;
    std::string moJson;
    long status;
    std::string reason;
  };
  // A wrong signature gives 403 and a malformed envelope 400. Shape is judged before signature:
  // replacing the random with "1234" also breaks the signature, yet the case expects 400 and "five
  // digits", not 403.
  const std::vector<Case> cases = {
      {"wrong salt", sentText(signedEnvelope("/00/1", nullptr, "another salt")), 403, "signature"},
      {"signed for another path", sentText(signedEnvelope("/00/2", nullptr, salt)), 403, "signature"},
      {"not JSON", "{\"random\": ", 400, "not JSON"},
      {"empty", "", 400, "empty"},
      {"an array", "[1,2]", 400, "not a JSON object"},
      {"no random", envelope([](sys::Json& e) { e.erase("random"); }), 400, "random"},
      {"random of four digits", envelope([](sys::Json& e) { e["random"] = "1234"; }), 400, "five digits"},
      {"random as a number", envelope([](sys::Json& e) { e["random"] = 12345; }), 400, "random"},
      {"no session key", envelope([](sys::Json& e) { e.erase("sessionKey"); }), 400, "sessionKey"},
      {"session key of one part", envelope([](sys::Json& e) { e["sessionKey"] = "abc"; }), 400, "sessionKey"},
      {"no version", envelope([](sys::Json& e) { e.erase("version"); }), 400, "version"},
      {"params not an object", envelope([](sys::Json& e) { e["params"] = "x"; }), 400, "params"},
  };
  for (const auto& c : cases) {
    const auto [status, body] = post("/00/1", c.moJson);
    EXPECT_EQ(status, c.status) << c.name;
    // Must come before the lookups below, since indexing a discarded value or an array by key
    // throws.
    ASSERT_TRUE(body.is_object()) << c.name;
    EXPECT_EQ(body["result"], 0) << c.name;
    EXPECT_NE(body["msg"].get<std::string>().find(c.reason), std::string::npos) << c.name << ": " << body["msg"];
  }
  // Every refusal is in the log with its reason; none reached a reply.
  const auto logged = service.requestsTo("/00/1");
  // Equal sizes mean one log entry per post, so refused requests are logged too and none is sent
  // twice.
  ASSERT_EQ(logged.size(), cases.size());
  for (const auto& request : logged) EXPECT_FALSE(request.rejection.empty());
}

TEST_F(FakeServiceTest, RequestsThatAreNotFormsAreRefused) {
  // Two ways to miss the envelope: a proper form whose field has another name, and a body declared
  // as JSON instead of a form.
  auto noField = engine.operationWithPath("/00/1", {{"json", "{}"}}, "POST");
  auto notForm = engine.operationWithPath("/00/1", {}, "POST");
  notForm->setHeader("Content-Type", "application/json");
  for (const auto& op : {noField, notForm}) {
    const auto outcome = run(op);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code, 400);
    const auto body = sys::Json::parse(op->response().body, nullptr, false);
    EXPECT_TRUE(body.is_object());
  }
  // The log keeps arrival order, so index 0 is `noField` and index 1 is `notForm`, as the loop ran
  // them. Reordering the loop would swap the expected reasons.
  EXPECT_NE(service.requests()[0].rejection.find("moJson"), std::string::npos);
  EXPECT_NE(service.requests()[1].rejection.find("not a form"), std::string::npos);
}

// No reply is registered for this path here; the service answers it by itself with its own address
// as the domain.
TEST_F(FakeServiceTest, ApiHostQuestionAnswersWithTheServiceItself) {
  const auto [status, body] = post("/07/1", sentText(signedEnvelope("/07/1", {{"sysType", "4"}}, service.salt())));
  EXPECT_EQ(status, 200);
  EXPECT_EQ(body["result"], 1);
  EXPECT_EQ(body["data"]["domain"], service.url());
}

TEST_F(FakeServiceTest, ClosureSeesTheDecodedRequest) {
  // The closure receives params already decoded from the form field and the envelope, so it can
  // index them directly.
  service.handle("/03/6", [](const fake::Request& request) {
    return fake::Reply::result(1, "", {{"echo", request.params["childId"]}});
  });
  const auto [status, body] = post("/03/6", sentText(signedEnvelope("/03/6", {{"childId", "30001"}}, service.salt())));
  EXPECT_EQ(body["data"]["echo"], "30001");
  // Registering a reply for the same path replaces the closure. The body is deliberately not JSON:
  // with status 200 it must still arrive as a response, unchanged, rather than as an error.
  service.reply("/03/6", fake::Reply::text("<html>busy</html>", 200, "text/html"));
  const auto outcome = run(apiPost("/03/6", {{"childId", "1"}}));
  ASSERT_TRUE(outcome.response);
  EXPECT_EQ(outcome.response->body, "<html>busy</html>");
}

TEST_F(FakeServiceTest, OversizedBodyIsRefusedWithoutHarm) {
  // A second service with a limit of 1000 bytes, addressed by full URL because the fixture's own
  // service keeps its limit. The field value alone has 5000 characters, so the request is over the
  // limit whatever the encoding adds.
  fake::FakeService::Options options;
  options.maxBodyBytes = 1000;
  fake::FakeService small(options);
  ASSERT_TRUE(small.start());
  auto op = engine.operationWithURL(small.url() + "/00/1", {{"moJson", std::string(5000, 'x')}}, "POST");
  const auto outcome = run(op);
  ASSERT_TRUE(outcome.error);
  EXPECT_EQ(outcome.error->code, 413);
  EXPECT_NE(op->response().body.find("larger than 1000 bytes"), std::string::npos) << op->response().body;
  // Still serving.
  const auto next = run(engine.operationWithURL(small.url() + "/none"));
  ASSERT_TRUE(next.error);
  EXPECT_EQ(next.error->code, 404);
  // Called while `small` still exists, so that no idle connection to it is left over when it is
  // destroyed at the end of the scope.
  net::HttpEngine::closeIdleConnections();
}

class DemoServiceTest : public ::testing::Test {
 protected:
  // Lays out the folder before the service is made: `api/00/1.json` answers "/00/1" and
  // `files/voice/a.amr` answers "/voice/a.amr". Each temporary stream closes at the end of its
  // statement, so the contents are written by then.
  DemoServiceTest() {
    fake::FakeService::Options options;
    options.demoFolder = env.root() / "demo";
    fs::create_directories(options.demoFolder / "api" / "00");
    fs::create_directories(options.demoFolder / "files" / "voice");
    // `{{service}}` is replaced in the answer by the service's own URL, so the record needs no
    // fixed port.
    std::ofstream(options.demoFolder / "api" / "00" / "1.json") << R"({"result": 1, "msg": "", "data": {"avatar": "{{service}}/a.png"}})";
    std::ofstream(options.demoFolder / "files" / "voice" / "a.amr") << "#!AMR sample";
    std::ofstream(env.root() / "secret.json") << R"({"result": 1, "msg": "secret"})";
    service = std::make_unique<fake::FakeService>(options);
    // EXPECT rather than ASSERT, because gtest's fatal assertions return from the function and
    // cannot be used in a constructor.
    EXPECT_TRUE(service->start());
  }

  // A destructor's body runs before the members are destroyed, so the connections are closed while
  // the service is still there.
  ~DemoServiceTest() override { net::HttpEngine::closeIdleConnections(); }

  // The callbacks write to the local `outcome` by reference, so the operation has to finish inside
  // `runUntilIdle`, before this returns. If neither callback fires, both parts stay empty.
  test::Outcome run(const std::shared_ptr<net::HttpOperation>& operation) {
    test::Outcome outcome;
    operation->onCompletion = [&](const net::HttpResponse& r) { outcome.response = r; };
    operation->onError = [&](const sys::Error& e) { outcome.error = e; };
    engine.enqueue(operation);
    env.runUntilIdle();
    return outcome;
  }

  // The first homework of "/001/12/1" as `answering` answers it.
  sys::Json firstHomework(fake::FakeService& answering) {
    // Signed with the salt of the service being asked, not of the fixture's. The result is null
    // when there is no response or the reply has no "data", so callers check `is_object()` first.
    const std::string moJson = sentText(signedEnvelope("/001/12/1", {{"studentUserId", "30001"}}, answering.salt()));
    const auto reply = run(engine.operationWithURL(answering.url() + "/001/12/1", {{"moJson", moJson}}, "POST"));
    return reply.response ? sys::Json::parse(reply.response->body, nullptr, false)["data"][0] : sys::Json();
  }

  // Order matters: members are destroyed in reverse, so the engine goes before the service it
  // talks to, and the service before the environment that holds its folder.
  test::Environment env;
  std::unique_ptr<fake::FakeService> service;
  net::HttpEngine engine;
};

TEST_F(DemoServiceTest, ServesRepliesAndFilesFromTheFolder) {
  const std::string moJson = sentText(signedEnvelope("/00/1", {{"account", "demo"}}, service->salt()));
  const auto reply = run(engine.operationWithURL(service->url() + "/00/1", {{"moJson", moJson}}, "POST"));
  ASSERT_TRUE(reply.response);
  const auto body = sys::Json::parse(reply.response->body);
  EXPECT_EQ(body["data"]["avatar"], service->url() + "/a.png");

  const auto file = run(engine.operationWithURL(service->url() + "/voice/a.amr"));
  ASSERT_TRUE(file.response);
  EXPECT_EQ(file.response->body, "#!AMR sample");

  for (const std::string path : {"/../secret.json", "/voice/../../secret.json", "/voice/%2e%2e/%2e%2e/secret.json"}) {
    const auto outside = run(engine.operationWithURL(service->url() + path));
    EXPECT_FALSE(outside.response) << path;
  }
}

TEST_F(DemoServiceTest, ASignInIsAnsweredOnlyForTheRecordsPassword) {
  const std::string md5 = "e10adc3949ba59abbe56e057f20f883e";
  // The part after "@" selects this record when the request's account matches; other accounts fall
  // back to the fixture's `1.json`. It is written after the service has started, so the test
  // relies on records being found at request time.
  std::ofstream(env.root() / "demo" / "api" / "00" / "1@account=lilaoshi.json")
      << R"({"result": 1, "msg": "登录成功", "data": {"userId": "20009", "password": ")" << md5 << R"("}})";
  struct Case {
    const char* what;
    sys::Json params;
    int result;
  };
  // The password is compared without regard to letter case, and a missing, empty or non-text one
  // is refused. The last case reaches `1.json`, which holds no password, so whatever is sent is
  // accepted.
  const Case cases[] = {
      {"its password", {{"account", "lilaoshi"}, {"password", md5}}, 1},
      {"its password in capitals", {{"account", "lilaoshi"}, {"password", "E1DB6F0379E148A24BE84916D1457BD0"}}, 1},
      {"another password", {{"account", "lilaoshi"}, {"password", "c3a5d5e3db1f84500ea96e43e1d80fe1"}}, 0},
      {"an empty password", {{"account", "lilaoshi"}, {"password", ""}}, 0},
      {"a number", {{"account", "lilaoshi"}, {"password", 123456}}, 0},
      {"no password", {{"account", "lilaoshi"}}, 0},
      {"a record without a password", {{"account", "demo"}, {"password", "x"}}, 1},
  };
  for (const auto& c : cases) {
    const std::string moJson = sentText(signedEnvelope("/00/1", c.params, service->salt()));
    const auto reply = run(engine.operationWithURL(service->url() + "/00/1", {{"moJson", moJson}}, "POST"));
    ASSERT_TRUE(reply.response) << c.what;
    // A refused sign-in is still HTTP 200; only "result" and "msg" tell it apart.
    EXPECT_EQ(reply.response->status, 200) << c.what;
    const auto body = sys::Json::parse(reply.response->body, nullptr, false);
    EXPECT_EQ(body["result"], c.result) << c.what;
    if (c.result == 0) {
      EXPECT_EQ(body["msg"], "帐号或密码错误") << c.what;
      EXPECT_FALSE(body.contains("data")) << c.what << ": the record is not handed out";
    }
  }
}

// A demo homework: assigned two days before the service was made, due 26 hours after, with the
// service's time ("sysTime") of the answer.
void writeTimedHomework(const fs::path& demoFolder) {
  fs::create_directories(demoFolder / "api" / "001" / "12");
  std::ofstream(demoFolder / "api" / "001" / "12" / "1.json")
      << R"({"result": 1, "msg": "", "data": [{"releaseTime": "{{now-2d}}", "endTime": "{{now+26h}}", "sysTime": "{{now}}"}]})";
}

// Seconds since 1970 of a record's local time, -1 when the text is not one.
std::time_t secondsOf(const sys::Json& record, const char* key) {
  // `strptime` fills in only the fields it parses, so the rest must start at zero.
  std::tm local{};
  // A missing key reads as an empty string, which does not match the format and so also gives -1.
  if (!strptime(record.value(key, "").c_str(), "%Y-%m-%d %H:%M:%S", &local)) return std::time_t(-1);
  // Lets `mktime` work out whether daylight saving applies; a zero would shift summer times by an
  // hour in zones that have it.
  local.tm_isdst = -1;
  return std::mktime(&local);
}

// On the machine's clock, a record's relative times lie around the moment the service was made.
TEST_F(DemoServiceTest, ARecordsRelativeTimesAreCountedFromTheServicesStart) {
  writeTimedHomework(env.root() / "demo");
  // Taken after the fixture made its service, so the true start is slightly earlier. The tolerance
  // of 5 seconds covers that gap and the rounding to whole seconds.
  const std::time_t before = std::time(nullptr);
  const sys::Json first = firstHomework(*service);
  ASSERT_TRUE(first.is_object());
  EXPECT_LE(std::llabs(static_cast<long long>(secondsOf(first, "releaseTime") - (before - 2 * 86400))), 5)
      << first.dump();
  EXPECT_LE(std::llabs(static_cast<long long>(secondsOf(first, "endTime") - (before + 26 * 3600))), 5) << first.dump();
}

// A record's relative times are counted from the moment the service was made, not from each
// request: a homework assigned "two days ago" keeps its times at every look, however much later.
// The service's own time is the time of each answer, so the homework's deadline passes while the
// service runs.
TEST_F(DemoServiceTest, ARecordKeepsItsTimesWhileTheServicesTimeIsTheAnswers) {
  writeTimedHomework(env.root() / "demo");
  constexpr std::time_t kMade = 1772409600;
  // Atomic so that the service may read the time on another thread while the test moves it.
  // Declared before `timed`, whose options refer to it, so it outlives the service.
  std::atomic<std::time_t> clock{kMade};
  fake::FakeService::Options options;
  options.demoFolder = env.root() / "demo";
  options.now = [&clock] { return clock.load(); };
  fake::FakeService timed(options);
  ASSERT_TRUE(timed.start());

  // The deadline is 26 * 3600 = 93600 seconds after the start. At exactly that moment both texts
  // are equal and neither sorts first, so it has not passed; at 97200 seconds it has. Comparing
  // text works because the zero-padded format runs from year to second.
  const struct {
    const char* when;
    std::time_t later;  // seconds after the service was made
    bool deadlinePassed;
  } cases[] = {
      {"as the service starts", 0, false},
      {"ninety minutes later", 90 * 60, false},
      {"at the deadline", 26 * 3600, false},
      {"a day and three hours later", 27 * 3600, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.when);
    clock = kMade + c.later;
    const sys::Json homework = firstHomework(timed);
    ASSERT_TRUE(homework.is_object());
    EXPECT_EQ(secondsOf(homework, "releaseTime"), kMade - 2 * 86400) << homework.dump();
    EXPECT_EQ(secondsOf(homework, "endTime"), kMade + 26 * 3600) << homework.dump();
    EXPECT_EQ(secondsOf(homework, "sysTime"), kMade + c.later) << homework.dump();
    // The app reads a passed deadline as the end time sorting before the service's time.
    EXPECT_EQ(homework.value("endTime", "") < homework.value("sysTime", ""), c.deadlinePassed) << homework.dump();
    // Reads the same record directly, without HTTP. The clock has not moved since the request, so
    // even "sysTime" must match.
    const sys::Json routes = timed.demoJson("/001/12/1", sys::Json::object()).value_or(sys::Json())["data"][0];
    EXPECT_EQ(routes, homework) << "what the routes read from the files is dated the same";
  }
  timed.stop();
}

TEST(DemoData, CommittedDemoFilesAreValidReplies) {
  const fs::path api = test::Environment::sourceDir() / "tools" / "demo" / "api";
  int count = 0;
  for (const auto& entry : fs::recursive_directory_iterator(api)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path());
    // With exceptions off, a broken file shows up as a discarded value and the failure names its
    // path.
    const auto reply = sys::Json::parse(in, nullptr, false);
    ASSERT_FALSE(reply.is_discarded()) << entry.path();
    EXPECT_EQ(reply["result"], 1) << entry.path();
    EXPECT_TRUE(reply.contains("msg")) << entry.path();
    ++count;
  }
  // Keeps the test from passing on an almost empty folder, where the loop would check little or
  // nothing.
  EXPECT_GE(count, 3);
}

}  // namespace
