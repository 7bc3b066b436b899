#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "net/CurlWorker.h"
#include "net/HttpErrors.h"
#include "net/Reachability.h"
#include "support/core/Patience.h"
#include "support/net/NetTest.h"
#include "support/service/HeldReply.h"
#include "sys/MainLoop.h"
#include "sys/Sandbox.h"

namespace {

namespace fs = std::filesystem;
using test::HeldReply;
using test::NetTest;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Every byte value, then a stretch of text, so an off-by-one or a lost byte shows.
std::string sampleBytes(std::size_t size) {
  std::string bytes;
  for (std::size_t i = 0; i < size; ++i) bytes += static_cast<char>((i * 7 + i / 256) & 0xff);
  return bytes;
}

class HttpEngineTest : public NetTest {};

TEST_F(HttpEngineTest, FormFieldsArriveExactlyAsSent) {
  const std::vector<std::pair<std::string, std::string>> values = {
      {"cjk", "你好，世界：家长"},
      {"quotes", "say \"hi\" and 'bye'"},
      {"slashes", "http://example.org/a/b?c=d\\e"},
      {"ampersand", "a&b=c&&=d"},
      {"spaces and plus", " a + b %20 "},
      {"emoji", "😀👍"},
      {"empty", ""},
      {"lines", "one\ntwo\r\nthree"},
  };
  sys::Json params = sys::Json::object();
  for (const auto& [name, value] : values) params[name] = value;
  auto op = apiPost("/forms/1", params);
  for (const auto& [name, value] : values) op->addField(name, value);
  op->addField("every byte", sampleBytes(256));  // every byte value is escaped or kept as it must be
  service.reply("/forms/1", {{"result", 1}, {"msg", ""}});

  const auto outcome = run(op);

  ASSERT_TRUE(outcome.response) << (outcome.error ? outcome.error->localizedDescription() : "");
  const auto logged = service.requestsTo("/forms/1");
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0].header("Content-Type"), "application/x-www-form-urlencoded; charset=utf-8");
  for (const auto& [name, value] : values) EXPECT_EQ(logged[0].field(name), value) << name;
  EXPECT_EQ(logged[0].field("every byte"), sampleBytes(256));
  // The envelope was sent without backslashes, as the app sends it; the service still reads it.
  EXPECT_EQ(logged[0].params["quotes"], "say \"hi\" and 'bye'");
  EXPECT_EQ(logged[0].params["cjk"], "你好，世界：家长");
  EXPECT_EQ(logged[0].params["ampersand"], "a&b=c&&=d");
}

TEST_F(HttpEngineTest, MultipartPartsArriveByteExact) {
  const std::string memoryBytes = sampleBytes(70'000);
  const fs::path onDisk = sys::Sandbox::tmp() / "voice.amr";
  writeFile(onDisk, sampleBytes(3'333));
  auto op = apiPost("/upload/1", {{"kind", "voice"}});
  op->addData("file", memoryBytes, "photo 照片.jpg", "application/octet-stream");
  op->addFile("extra", onDisk, "voice.amr", "audio/amr");
  service.reply("/upload/1", {{"result", 1}, {"msg", ""}});

  const auto outcome = run(op);

  ASSERT_TRUE(outcome.response);
  const auto logged = service.requestsTo("/upload/1");
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_TRUE(logged[0].rejection.empty()) << logged[0].rejection;
  EXPECT_EQ(logged[0].params["kind"], "voice");
  const auto* file = logged[0].file("file");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->fileName, "photo 照片.jpg");
  EXPECT_EQ(file->contentType, "application/octet-stream");
  EXPECT_TRUE(file->bytes == memoryBytes);
  const auto* extra = logged[0].file("extra");
  ASSERT_NE(extra, nullptr);
  EXPECT_EQ(extra->contentType, "audio/amr");
  EXPECT_TRUE(extra->bytes == readFile(onDisk));
}

TEST_F(HttpEngineTest, CompletionCarriesStatusHeadersAndBody) {
  service.reply("/get/1", fake::Reply::text("plain body", 201, "text/plain"));
  auto op = engine.operationWithPath("/get/1", {{"q", "a b&c"}});
  op->setHeader("X-Trace", "abc");

  const auto outcome = run(op);

  ASSERT_TRUE(outcome.response);
  EXPECT_EQ(outcome.handlerCalls, 1);
  EXPECT_EQ(outcome.response->status, 201);
  EXPECT_EQ(outcome.response->body, "plain body");
  EXPECT_EQ(outcome.response->header("content-type"), "text/plain");
  const auto logged = service.requestsTo("/get/1");
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0].method, "GET");
  EXPECT_EQ(logged[0].header("X-Trace"), "abc");
  EXPECT_EQ(logged[0].field("q"), "a b&c");
}

// A body is read on the worker, before and apart from the main loop's handler; an answer that is
// a failure is not read there at all.
TEST_F(HttpEngineTest, AnAnswerIsReadOnTheWorkerBeforeTheCompletion) {
  struct Case {
    int status;
    bool read;
  };
  for (const Case c : {Case{200, true}, Case{204, true}, Case{500, false}}) {
    service.reply("/read", fake::Reply::text("body " + std::to_string(c.status), c.status));
    auto op = engine.operationWithPath("/read");
    struct Seen {
      std::string body;
      std::thread::id thread;
      int reads = 0;
    };
    auto seen = std::make_shared<Seen>();
    op->onReceivedOnWorker = [seen](const net::HttpResponse& response) {
      seen->body = response.body;
      seen->thread = std::this_thread::get_id();
      ++seen->reads;
    };
    int readWhenCompleted = -1;
    auto outcome = watch(op);
    auto recordCompletion = op->onCompletion;
    op->onCompletion = [&, seen](const net::HttpResponse& response) {
      readWhenCompleted = seen->reads;
      recordCompletion(response);
    };
    engine.enqueue(op);
    env.runUntilIdle();

    EXPECT_EQ(outcome->handlerCalls, 1) << c.status;
    EXPECT_EQ(seen->reads, c.read ? 1 : 0) << c.status;
    if (!c.read) continue;
    EXPECT_EQ(readWhenCompleted, 1) << c.status;
    EXPECT_EQ(seen->body, c.status == 204 ? "" : "body 200");
    EXPECT_NE(seen->thread, std::this_thread::get_id());
  }
}

TEST_F(HttpEngineTest, StatusOutsideSuccessBecomesErrorWithThatCode) {
  for (int status : {403, 404, 500}) {
    service.reply("/status", fake::Reply::text("no", status));
    const auto outcome = run(engine.operationWithPath("/status"));
    ASSERT_TRUE(outcome.error) << status;
    EXPECT_EQ(outcome.error->domain, net::kHttpErrorDomain);
    EXPECT_EQ(outcome.error->code, status);
    EXPECT_FALSE(outcome.response);
    EXPECT_EQ(outcome.handlerCalls, 1);
  }
}

TEST_F(HttpEngineTest, TransportFailuresMapToUrlErrors) {
  const HeldReply slow(fake::Reply::result(1, ""));
  service.handle("/slow", slow.handler());
  service.reply("/dropped", fake::Reply::dropped());
  fake::FakeService closed;
  ASSERT_TRUE(closed.start());
  const std::string closedUrl = closed.url() + "/x";
  closed.stop();

  // Only the slow reply, held until the test ends, is meant to time out; the others fail at once,
  // and a timeout only a hang reaches keeps them from timing out first.
  struct Case {
    std::string url;
    long code;
    double timeout;
  };
  const double never = test::hangBound();
  const std::vector<Case> cases = {
      {service.url() + "/slow", sys::url_error::kTimedOut, 0.2},
      {service.url() + "/dropped", sys::url_error::kNetworkConnectionLost, never},
      {closedUrl, sys::url_error::kCannotConnectToHost, never},
      {"file:///etc/passwd", net::url_error::kUnsupportedURL, never},
  };
  for (const auto& c : cases) {
    auto op = engine.operationWithURL(c.url);
    op->setTimeout(c.timeout);
    const auto outcome = run(op);
    ASSERT_TRUE(outcome.error) << c.url;
    EXPECT_EQ(outcome.error->domain, sys::url_error::kDomain) << c.url;
    EXPECT_EQ(outcome.error->code, c.code) << c.url;
    EXPECT_EQ(outcome.handlerCalls, 1) << c.url;
  }
}

TEST_F(HttpEngineTest, OfflineMachineFailsAsNotConnected) {
  net::Reachability::setOverride(net::NetworkStatus::NotReachable);
  const auto outcome = run(engine.operationWithPath("/07/1", {}, "POST"));
  net::Reachability::setOverride(std::nullopt);

  ASSERT_TRUE(outcome.error);
  EXPECT_EQ(outcome.error->code, sys::url_error::kNotConnectedToInternet);
  EXPECT_TRUE(service.requests().empty());
}

TEST_F(HttpEngineTest, CancelledOperationCallsNothing) {
  HeldReply slow(fake::Reply::file(sampleBytes(1000)));
  service.handle("/slow", slow.handler());
  service.reply("/fast", fake::Reply::file(sampleBytes(1000)));

  // Neither the one cancelled in flight nor the one cancelled before it was queued is read.
  auto reads = std::make_shared<std::atomic<int>>(0);
  auto countRead = [reads](const net::HttpResponse&) { ++*reads; };
  // Cancelled while the transfer runs.
  auto inFlight = engine.operationWithPath("/slow");
  auto first = watch(inFlight);
  inFlight->onReceivedOnWorker = countRead;
  engine.enqueue(inFlight);
  // Cancelled after the worker finished but before the main loop delivered the outcome.
  auto finished = engine.operationWithPath("/fast");
  auto second = watch(finished);
  auto received = std::make_shared<std::atomic<bool>>(false);
  finished->onReceivedOnWorker = [received](const net::HttpResponse&) { *received = true; };
  engine.enqueue(finished);
  // Cancelled before it was queued.
  auto early = engine.operationWithPath("/fast");
  auto third = watch(early);
  early->onReceivedOnWorker = countRead;
  early->cancel();
  engine.enqueue(early);

  ASSERT_TRUE(test::waitFor([&] { return received->load(); })) << "the second reply reached the worker";
  ASSERT_FALSE(service.requestsTo("/slow").empty());
  inFlight->cancel();
  finished->cancel();
  slow.release();
  env.runUntilIdle();

  for (const auto& outcome : {first, second, third}) {
    EXPECT_EQ(outcome->handlerCalls, 0);
    EXPECT_TRUE(outcome->progress.empty());
  }
  EXPECT_EQ(reads->load(), 0);
  EXPECT_TRUE(inFlight->isCancelled());
  EXPECT_EQ(service.requestsTo("/fast").size(), 1u);
}

TEST_F(HttpEngineTest, CancelAllSilencesEveryQueuedOperation) {
  service.reply("/slow", fake::Reply::result(1, "").delayed(0.2));
  std::vector<std::shared_ptr<test::Outcome>> outcomes;
  for (int i = 0; i < 3; ++i) {
    auto op = engine.operationWithPath("/slow", {}, "POST");
    outcomes.push_back(watch(op));
    engine.enqueue(op);
  }
  engine.cancelAll();
  env.runUntilIdle();
  for (const auto& outcome : outcomes) EXPECT_EQ(outcome->handlerCalls, 0);
}

TEST_F(HttpEngineTest, OperationsRunConcurrently) {
  // Each answer waits until all five requests have reached the service: one after the other, the
  // first would wait in vain (a long while) and see only itself.
  constexpr int kOperations = 5;
  std::mutex mutex;
  std::condition_variable arrived;
  int arrivals = 0;
  std::vector<int> seenByEach;
  service.handle("/slow", [&](const fake::Request&) {
    std::unique_lock lock(mutex);
    ++arrivals;
    arrived.notify_all();
    arrived.wait_for(lock, std::chrono::duration<double>(test::hangBound()), [&] { return arrivals == kOperations; });
    seenByEach.push_back(arrivals);
    return fake::Reply::result(1, "");
  });
  std::vector<std::shared_ptr<test::Outcome>> outcomes;
  for (int i = 0; i < kOperations; ++i) {
    auto op = apiPost("/slow");
    op->setTimeout(60);
    outcomes.push_back(watch(op));
    engine.enqueue(op);
  }
  env.runUntilIdle();
  for (const auto& outcome : outcomes) {
    EXPECT_TRUE(outcome->response) << (outcome->error ? outcome->error->localizedDescription() : "no outcome");
  }
  std::lock_guard lock(mutex);
  EXPECT_EQ(seenByEach, std::vector<int>(kOperations, kOperations)) << "every request in flight at once";
}

// The worker wakes only when it sleeps; a request that reaches it just as it finished the last one,
// or as it is falling asleep, must still start at once. A missed wake-up leaves the request waiting
// for the worker's sleep to end by itself (a second), which the worker counts.
TEST_F(HttpEngineTest, ARequestStartsAtOnceWhetherTheWorkerIsBusyWaitingOrAsleep) {
  service.reply("/next", fake::Reply::result(1, ""));
  struct Case {
    const char* when;
    int pauseMs;
    bool fromAnotherThread;
  };
  for (const Case c : {Case{"straight after the last answer", 0, false}, Case{"worker asleep", 30, false},
                       Case{"another thread, straight after", 0, true}, Case{"another thread, worker asleep", 30, true},
                       Case{"as the worker falls asleep", 1, false}}) {
    SCOPED_TRACE(c.when);
    const std::int64_t missedBefore = net::CurlWorker::shared().missedWakeUps();
    for (int i = 0; i < 8; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(c.pauseMs));
      auto op = apiPost("/next");
      auto outcome = watch(op);
      if (c.fromAnotherThread) {
        std::thread([&] { engine.enqueue(op); }).join();
      } else {
        engine.enqueue(op);
      }
      env.runUntilIdle();
      EXPECT_TRUE(outcome->response) << (outcome->error ? outcome->error->localizedDescription() : "no outcome");
    }
    EXPECT_EQ(net::CurlWorker::shared().missedWakeUps(), missedBefore);
  }
}

// Work asked for just as the worker has found none and goes to sleep in its poll ends that sleep at
// once: the worker shows it is polling before it looks for work, so the request's wake-up reaches
// the poll (asked for the other way round, the request would wait out the poll's whole second).
TEST_F(HttpEngineTest, AWakeUpAsTheWorkerGoesToPollIsNeverMissed) {
  service.reply("/next", fake::Reply::result(1, ""));
  ASSERT_TRUE(run(apiPost("/next")).response);  // the worker serves
  const auto idle = apiPost("/next");            // never started: stopping it only wakes the worker
  auto& worker = net::CurlWorker::shared();
  const std::int64_t missedBefore = worker.missedWakeUps();
  std::mutex mutex;
  std::condition_variable slept;
  int sleeps = 0;
  worker.setAboutToSleep([&] {
    std::lock_guard lock(mutex);
    if (++sleeps == 1) worker.stop(idle.get());  // work comes as the worker goes to sleep
    slept.notify_all();
  });
  worker.stop(idle.get());  // the worker looks again, finds nothing and goes to sleep
  {
    std::unique_lock lock(mutex);
    slept.wait_for(lock, std::chrono::duration<double>(test::hangBound()), [&] { return sleeps >= 2; });
  }
  worker.setAboutToSleep(nullptr);
  std::lock_guard lock(mutex);
  ASSERT_GE(sleeps, 2);
  // The wake-up ended the first sleep: a poll that slept on with the work pending and no wake-up
  // counted is a missed one (however long the worker then took to go round on a busy machine).
  EXPECT_EQ(worker.missedWakeUps(), missedBefore);
}

// A transfer stays in flight until the main loop has run its outcome, and not a moment longer: a
// worker slow to come back from handing the outcome over (its thread taken off the processor as it
// wakes the loop) must not keep it in flight, or the loop, having run the outcome, sleeps again
// and is woken a second time when the worker lets go.
TEST_F(HttpEngineTest, ATransferEndsWhenItsOutcomeHasRunHoweverLateTheWorkerComesBack) {
  service.reply("/next", fake::Reply::result(1, ""));
  auto op = apiPost("/next");
  int completions = 0;  // no progress handler: the outcome is the only thing the worker hands over
  op->onCompletion = [&](const net::HttpResponse&) { ++completions; };
  auto& loop = sys::MainLoop::shared();
  // Shared with the worker, which may still be on its way out of the wait when the test ends.
  struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
  };
  auto gate = std::make_shared<Gate>();
  // The worker wakes the loop right after queuing the outcome; here it then waits for the test.
  loop.setWakeUpHandler([gate, &loop] {
    if (loop.isMainThread()) return;
    std::unique_lock lock(gate->mutex);
    gate->opened.wait_for(lock, std::chrono::duration<double>(test::hangBound()), [&] { return gate->open; });
  });
  engine.enqueue(op);
  test::waitFor([&] { return completions != 0; }, [&] { loop.runDue(); });
  const auto inFlight = loop.workInFlight();
  {
    std::lock_guard lock(gate->mutex);
    gate->open = true;
  }
  gate->opened.notify_all();
  loop.setWakeUpHandler(nullptr);
  env.runUntilIdle();

  ASSERT_EQ(completions, 1);
  EXPECT_TRUE(inFlight.empty()) << inFlight.front();
}

class DownloadTest : public NetTest {
 protected:
  fs::path file = sys::Sandbox::documents() / "downLoad.bin";
  std::string content = sampleBytes(100'000);
};

TEST_F(DownloadTest, FreshDownloadStreamsIntoTheFile) {
  service.serveFile("/files/a.bin", content);
  auto op = engine.operationWithPath("/files/a.bin");
  op->setDownloadFile(file);

  const auto outcome = run(op);

  ASSERT_TRUE(outcome.response);
  EXPECT_TRUE(outcome.response->body.empty());
  EXPECT_TRUE(readFile(file) == content);
  EXPECT_EQ(service.requestsTo("/files/a.bin")[0].header("Range"), "");
  ASSERT_FALSE(outcome.progress.empty());
  EXPECT_EQ(outcome.progress.back(), (std::pair<std::int64_t, std::int64_t>{100'000, 100'000}));
}

TEST_F(DownloadTest, ResumeAsksForTheRestAndAppends) {
  service.serveFile("/files/a.bin", content);
  writeFile(file, content.substr(0, 2048));
  auto op = engine.operationWithPath("/files/a.bin");
  op->setDownloadFile(file);

  const auto outcome = run(op);

  ASSERT_TRUE(outcome.response);
  EXPECT_EQ(outcome.response->status, 206);
  EXPECT_EQ(service.requestsTo("/files/a.bin")[0].header("Range"), "bytes=2048-");
  EXPECT_TRUE(readFile(file) == content);
  // Progress counts the bytes that were already on disk.
  ASSERT_FALSE(outcome.progress.empty());
  for (const auto& [received, expected] : outcome.progress) {
    EXPECT_GE(received, 2048);
    EXPECT_EQ(expected, 100'000);
  }
  EXPECT_EQ(outcome.progress.back().first, 100'000);
}

TEST_F(DownloadTest, WholeFileAnswerToARangeStartsTheFileAgain) {
  service.serveFile("/files/a.bin", content, /*honourRange=*/false);
  writeFile(file, std::string(2048, 'x'));
  auto op = engine.operationWithPath("/files/a.bin");
  op->setDownloadFile(file);

  const auto outcome = run(op);

  ASSERT_TRUE(outcome.response);
  EXPECT_EQ(outcome.response->status, 200);
  EXPECT_EQ(service.requestsTo("/files/a.bin")[0].header("Range"), "bytes=2048-");
  EXPECT_TRUE(readFile(file) == content);
  EXPECT_EQ(outcome.progress.back(), (std::pair<std::int64_t, std::int64_t>{100'000, 100'000}));
}

TEST_F(DownloadTest, ErrorPageNeverLandsInTheFile) {
  writeFile(file, "partial");
  auto op = engine.operationWithPath("/files/missing.bin");
  op->setDownloadFile(file);

  const auto outcome = run(op);

  ASSERT_TRUE(outcome.error);
  EXPECT_EQ(outcome.error->code, 404);
  EXPECT_EQ(readFile(file), "partial");
  EXPECT_NE(op->response().body.find("nothing is served"), std::string::npos);
}

// A file already whole on disk (its download record lost): the server has nothing after its end.
TEST_F(DownloadTest, AFileAlreadyWholeOnDiskIsAFinishedDownload) {
  service.serveFile("/files/a.bin", content);
  writeFile(file, content);
  auto op = engine.operationWithPath("/files/a.bin");
  op->setDownloadFile(file);

  const auto outcome = run(op);

  ASSERT_TRUE(outcome.response) << (outcome.error ? outcome.error->localizedDescription() : "");
  EXPECT_EQ(service.requestsTo("/files/a.bin")[0].header("Range"), "bytes=100000-");
  EXPECT_TRUE(readFile(file) == content) << "the file stays as it was";
  ASSERT_FALSE(outcome.progress.empty());
  EXPECT_EQ(outcome.progress.back(), (std::pair<std::int64_t, std::int64_t>{100'000, 100'000}));

  // A longer file on disk than the server holds is no finished download of this one.
  writeFile(file, content + "tail");
  auto longer = engine.operationWithPath("/files/a.bin");
  longer->setDownloadFile(file);
  const auto refused = run(longer);
  ASSERT_TRUE(refused.error);
  EXPECT_EQ(refused.error->code, 416);
}

TEST_F(DownloadTest, AFailedDownloadLeavesNoEmptyFileBehind) {
  auto op = engine.operationWithPath("/files/missing.bin");
  op->setDownloadFile(file);

  const auto outcome = run(op);

  ASSERT_TRUE(outcome.error);
  EXPECT_EQ(outcome.error->code, 404);
  EXPECT_FALSE(fs::exists(file));
}

TEST_F(DownloadTest, UnwritableFileIsReported) {
  service.serveFile("/files/a.bin", content);
  auto op = engine.operationWithPath("/files/a.bin");
  op->setDownloadFile(sys::Sandbox::documents() / "no such folder" / "a.bin");

  const auto outcome = run(op);

  ASSERT_TRUE(outcome.error);
  EXPECT_EQ(outcome.error->code, net::url_error::kCannotCreateFile);
}

}  // namespace
