// The HTTP engine against the fake service on loopback:
// - 1,000 sequential form posts through HttpEngine (main loop delivery included) against the same
//   posts made with one bare libcurl easy handle reused in a loop, in five rounds of both, the median
//   of the rounds' ratios reported;
// - 50 concurrent downloads of 1 MB and of 4 MB files: the growth of peak memory must not follow
//   the file size, since bodies stream into files.
// The service runs in a child process so its own buffers stay out of this process's memory figures.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "net/HttpEngine.h"
#include "support/Ratio.h"
#include "sys/MainLoop.h"
#include "tools/service/FakeService.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPosts = 1000;
constexpr int kDownloads = 50;
const std::string kPath = "/bench/1";

std::string gHost;
fs::path gFolder;

// The form the app sends: one field holding the signed envelope.
std::string moJson(const std::string& salt) {
  const std::string random = "12345";
  return R"({"random":"12345","sessionKey":")" + fake::FakeService::signature(kPath, salt, random) +
         R"(;device-1","appId":"vavo","version":"1.0","params":{"account":"家长","page":"1"}})";
}
std::string gMoJson;

void enginePosts() {
  net::HttpEngine engine(gHost);
  int ok = 0;
  for (int i = 0; i < kPosts; ++i) {
    auto op = engine.operationWithPath(kPath, {{"moJson", gMoJson}}, "POST");
    op->onCompletion = [&ok](const net::HttpResponse& r) { ok += r.body.size() > 0; };
    engine.enqueue(op);
    sys::MainLoop::shared().runUntilIdle();
  }
  if (ok != kPosts) std::fprintf(stderr, "engine: only %d of %d posts succeeded\n", ok, kPosts);
}

size_t collect(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

void barePosts() {
  CURL* easy = curl_easy_init();
  char* escaped = curl_easy_escape(easy, gMoJson.data(), static_cast<int>(gMoJson.size()));
  const std::string body = std::string("moJson=") + escaped;
  curl_free(escaped);
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded; charset=utf-8");
  const std::string url = "http://" + gHost + kPath;
  std::string reply;
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.c_str());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &collect);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &reply);
  int ok = 0;
  for (int i = 0; i < kPosts; ++i) {
    reply.clear();
    ok += curl_easy_perform(easy) == CURLE_OK && !reply.empty();
  }
  if (ok != kPosts) std::fprintf(stderr, "bare: only %d of %d posts succeeded\n", ok, kPosts);
  curl_slist_free_all(headers);
  curl_easy_cleanup(easy);
}

long statusKb(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::string(key).size()));
  }
  return -1;
}

// Peak resident memory reached during `fn` above the resident memory before it, in KB.
long peakGrowthKb(const std::function<void()>& fn) {
  // Writing 5 resets the kernel's peak figure (VmHWM) to the current one.
  std::ofstream("/proc/self/clear_refs") << "5";
  const long before = statusKb("VmRSS:");
  fn();
  return statusKb("VmHWM:") - before;
}

void downloads(const std::string& name) {
  net::HttpEngine engine(gHost);
  const fs::path out = gFolder / "out";
  fs::create_directories(out);
  int ok = 0;
  for (int i = 0; i < kDownloads; ++i) {
    auto op = engine.operationWithPath("/" + name);
    op->setDownloadFile(out / (name + std::to_string(i)));
    op->onCompletion = [&ok](const net::HttpResponse&) { ++ok; };
    engine.enqueue(op);
  }
  sys::MainLoop::shared().runUntilIdle();
  if (ok != kDownloads) std::fprintf(stderr, "downloads of %s: only %d of %d finished\n", name.c_str(), ok, kDownloads);
  fs::remove_all(out);
}

void writeFile(const fs::path& path, std::size_t size) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  std::string block(1 << 16, 'v');
  for (std::size_t written = 0; written < size; written += block.size()) out.write(block.data(), static_cast<std::streamsize>(block.size()));
}

// Starts the service in a child process; returns its id and writes its host into gHost.
pid_t startService(const std::string& salt) {
  writeFile(gFolder / "demo" / "files" / "1mb.bin", 1 << 20);
  writeFile(gFolder / "demo" / "files" / "4mb.bin", 4 << 20);
  fs::create_directories(gFolder / "demo" / "api" / "bench");
  std::ofstream(gFolder / "demo" / "api" / "bench" / "1.json") << R"({"result": 1, "msg": "", "data": {"rows": []}})";

  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    fake::FakeService::Options options;
    options.salt = salt;
    options.demoFolder = gFolder / "demo";
    options.keepAliveSeconds = 1;
    options.threads = 64;
    fake::FakeService service(options);
    const int port = service.start() ? service.port() : 0;
    if (write(fds[1], &port, sizeof port) != sizeof port) _exit(1);
    close(fds[1]);
    int received = 0;
    sigwait(&signals, &received);
    service.stop();
    _exit(0);
  }
  close(fds[1]);
  int port = 0;
  if (read(fds[0], &port, sizeof port) != sizeof port || port <= 0) return -1;
  close(fds[0]);
  gHost = "127.0.0.1:" + std::to_string(port);
  return child;
}

void BM_EnginePosts(benchmark::State& state) {
  for (auto _ : state) enginePosts();
}
BENCHMARK(BM_EnginePosts)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BareCurlPosts(benchmark::State& state) {
  for (auto _ : state) barePosts();
}
BENCHMARK(BM_BareCurlPosts)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  gFolder = fs::temp_directory_path() / ("vavo-bench-net-" + std::to_string(getpid()));
  const std::string salt = "benchSalt012";
  gMoJson = moJson(salt);
  curl_global_init(CURL_GLOBAL_DEFAULT);
  const pid_t service = startService(salt);  // before any thread of ours exists
  if (service <= 0) {
    std::fprintf(stderr, "the fake service did not start\n");
    return 1;
  }
  sys::MainLoop::shared().bindToCurrentThread();
  sys::MainLoop::shared().setSettleGuard(300);

  enginePosts();  // warm both sides' connections
  barePosts();
  bench::medianRoundRatio("http: 1,000 sequential form posts, HttpEngine vs bare libcurl easy handle", enginePosts,
                          barePosts, 1.15, 5);

  downloads("1mb.bin");  // warm-up: worker thread, connection pool, allocator
  const long small = peakGrowthKb([] { downloads("1mb.bin"); });
  const long large = peakGrowthKb([] { downloads("4mb.bin"); });
  // Held in memory, the bodies alone would add 50 MB and 200 MB.
  std::printf("http: 50 concurrent downloads, peak memory growth: 1 MB files %ld KB (%.2f%% of the 50 MB received), "
              "4 MB files %ld KB (%.2f%% of the 200 MB received); target: independent of the file size\n",
              small, small * 100.0 / (50 * 1024), large, large * 100.0 / (200 * 1024));

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();

  kill(service, SIGTERM);
  waitpid(service, nullptr, 0);
  std::error_code ec;
  fs::remove_all(gFolder, ec);
  return 0;
}
