// The signed request road against the fake service on loopback: a cached request (reply-cache
// read, envelope, post, parse, cache write) against a bare engine post of the same body, and
// reading a 10 KB cached reply against reading and parsing the same file by hand.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "net/HttpOperation.h"
#include "server/BMNetWorkBase.h"
#include "server/ZQVCache.h"
#include "server/ZQVCacheBase.h"
#include "support/Ratio.h"
#include "sys/Config.h"
#include "sys/Json.h"
#include "sys/MainLoop.h"
#include "sys/Sandbox.h"
#include "tools/service/FakeService.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRequests = 40;
constexpr int kReads = 500;

sys::Json bigReply() {
  sys::Json list = sys::Json::array();
  for (int i = 0; i < 60; ++i) {
    list.push_back({{"id", std::to_string(100000 + i)}, {"title", "第" + std::to_string(i) + "次作业 homework"},
                    {"time", "2026-03-02 08:00:00"}, {"url", "http://pics.example/a/" + std::to_string(i) + ".png"}});
  }
  return {{"result", 1}, {"msg", ""}, {"data", {{"list", list}}}};
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path root = fs::temp_directory_path() / ("vavo-bench-server-" + std::to_string(::getpid()));
  sys::Sandbox::setUp(root / "sandbox", {});
  sys::Config::load(fake::FakeService::defaultSettingsFile());
  auto& loop = sys::MainLoop::shared();
  loop.bindToCurrentThread();
  loop.useVirtualClock(1772409600.0);

  fake::FakeService service;
  if (!service.start()) {
    std::fprintf(stderr, "fake service: %s\n", service.startError().c_str());
    return 1;
  }
  sys::Config::set("apiHost", service.host());
  const sys::Json reply = bigReply();
  service.reply("/05/1", reply);
  const sys::Json params{{"classId", "c1"}, {"q", R"({"pageIndex":1})"}};

  auto request = std::make_shared<BMNetWorkBase>();
  net::HttpEngine bare(service.host());

  auto cached = [&](const char* path, int count) {
    return [&, path, count] {
      for (int i = 0; i < count; ++i) {
        request->operationAction([](const sys::Json& r) { benchmark::DoNotOptimize(r); }, nullptr,
                                 [](const sys::Json& c) { benchmark::DoNotOptimize(c); }, path, params, true);
        loop.runUntilIdle();
      }
    };
  };
  auto plainPost = [&](const char* path, int count) {
    return [&, path, count] {
      const auto fields = BMNetWorkBase::mendBody(params, path);  // a body the service accepts
      for (int i = 0; i < count; ++i) {
        auto op = bare.operationWithURL(service.url() + path, fields, "POST");
        op->onCompletion = [](const net::HttpResponse& r) { benchmark::DoNotOptimize(r.body); };
        bare.enqueue(op);
        loop.runUntilIdle();
      }
    };
  };
  cached("/05/1", kRequests)();  // warm up: device identifier, cache file, connections
  plainPost("/05/1", kRequests)();
  // Forty requests take a few milliseconds: the median of many alternate rounds keeps a moment's
  // scheduling out of the figure.
  bench::ratio("cached request vs bare engine post (40 requests, 10 KB reply, loopback)", cached("/05/1", kRequests),
               plainPost("/05/1", kRequests), 1.5, 21);
  // The same with a service that takes 20 ms to answer, as any real network does.
  service.reply("/05/2", fake::Reply::json(reply).delayed(0.02));
  bench::ratio("cached request vs bare engine post (10 requests, 10 KB reply, 20 ms service)", cached("/05/2", 10),
               plainPost("/05/2", 10), 1.5);

  // Not a target: the worst case for the cached road, a reply that differs every time, so each one
  // is parsed and written to its file (the bare post receives the same replies).
  int served = 0;
  service.handle("/05/3", [&](const fake::Request&) {
    sys::Json changed = reply;
    changed["data"]["serial"] = ++served;
    return fake::Reply::json(changed);
  });
  const double changing = bench::medianSeconds(cached("/05/3", kRequests), 5);
  const double changingBare = bench::medianSeconds(plainPost("/05/3", kRequests), 5);
  std::printf("cached request, a new reply every time (40 requests, 10 KB reply, loopback; no target): %.2fx "
              "(candidate %.3f ms, baseline %.3f ms)\n",
              changing / changingBare, changing * 1e3, changingBare * 1e3);

  const std::string key = ZQVCache::requestKey("/05/1", &params);
  const fs::path file = ZQVCacheBase::filePathWithFileName(key);
  std::printf("cached reply file: %ju bytes\n", static_cast<std::uintmax_t>(fs::file_size(file)));
  auto readCache = [&] {
    for (int i = 0; i < kReads; ++i) benchmark::DoNotOptimize(ZQVCache::loadCacheWithPath("/05/1", &params));
  };
  auto readByHand = [&] {
    for (int i = 0; i < kReads; ++i) {
      std::ifstream in(file, std::ios::binary);
      std::stringstream s;
      s << in.rdbuf();
      benchmark::DoNotOptimize(sys::Json::parse(s.str()));
    }
  };
  bench::ratio("reply-cache read vs plain read and parse (500 reads)", readCache, readByHand, 2.0);
  const double perRead = bench::medianSeconds(readCache, 5) / kReads;
  std::printf("reply-cache read: %.4f ms per read (target < 0.2 ms)%s\n", perRead * 1e3,
              perRead < 0.0002 ? "" : "  ABOVE TARGET");

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  net::HttpEngine::closeIdleConnections();
  service.stop();
  std::error_code ignored;
  fs::remove_all(root, ignored);
  return 0;
}
