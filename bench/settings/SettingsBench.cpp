// The settings' two heavy roads, each as a ratio within one run:
//  - clearing the cache: the main loop's longest task while 10,000 cached files go, against 10
//    (target: within 2x), as the sweep runs off the main loop;
//  - the help list: its longest frame while opening with 1,000 questions against 20, and its cost
//    per frame while scrolling (target: within 2x each), as the reply is read off the main loop and
//    the table lays out only visible rows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/ZQVCacheBase.h"
#include "settings/screens/ZQVClientHelpListViewController.h"
#include "settings/screens/ZQVSettingPageViewController.h"
#include "spoken/ZQVDownLoadVoice.h"
#include "support/Ratio.h"
#include "support/ui/UiEnvironment.h"
#include "sys/Config.h"
#include "sys/Json.h"
#include "sys/MainLoop.h"
#include "tools/service/FakeService.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/Window.h"

namespace {

namespace fs = std::filesystem;

// Half the files are cached replies, half downloads.
void fillCaches(int count) {
  ZQVCacheBase::cacheDirectoryExist();
  const fs::path replies = ZQVCacheBase::cachePath();
  const fs::path downloads = ZQVDownLoadVoice::voiceAmrPath();
  for (int i = 0; i < count; ++i) {
    const fs::path path = i % 2 ? replies / ("reply" + std::to_string(i)) : downloads / (std::to_string(i) + ".amr");
    std::ofstream(path, std::ios::binary) << "cached reply or voice";
  }
}

using BenchClock = std::chrono::steady_clock;

double secondsSince(BenchClock::time_point start) {
  return std::chrono::duration<double>(BenchClock::now() - start).count();
}

// The longest task the main loop runs from the tap on "继续" until the clearing reports: the tap's
// own work and the report. (Timing whole passes of a spinning loop would time the processor being
// taken away, not the app.)
double longestMainLoopTask(int files) {
  fillCaches(files);
  bool done = false;
  double longest = 0;
  sys::MainLoop::shared().post([&] {
    const auto start = BenchClock::now();
    ZQVSettingPageViewController::clearCaches([&] {
      const auto reported = BenchClock::now();
      done = true;
      longest = std::max(longest, secondsSince(reported));
    });
    longest = std::max(longest, secondsSince(start));
  });
  while (!done) {
    sys::MainLoop::shared().runDue();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return longest;
}

void reportClearing() {
  test::UiEnvironment env;
  // The median over five rounds of each side's longest pass (one pass may lose the processor).
  std::vector<double> smalls, larges;
  for (int round = 0; round < 5; ++round) {
    smalls.push_back(longestMainLoopTask(10));
    larges.push_back(longestMainLoopTask(10000));
  }
  std::sort(smalls.begin(), smalls.end());
  std::sort(larges.begin(), larges.end());
  const double small = smalls[2], large = larges[2];
  const double ratio = large / std::max(small, 1e-9);
  std::printf("cache clearing, main loop's longest task, 10,000 vs 10 files: %.2fx (candidate %.3f ms, baseline %.3f ms, "
              "target <= 2x)\n",
              ratio, large * 1000, small * 1000);
}

sys::Json questions(int count) {
  sys::Json list = sys::Json::array();
  for (int i = 0; i < count; ++i)
    list.push_back({{"feedbackQuestionId", std::to_string(i)}, {"content", "如何查看孩子的作业完成情况？第" + std::to_string(i) + "问"}});
  return {{"result", 1}, {"msg", ""}, {"data", list}};
}

// Opens the help list over `reply` (made beforehand, so the service's own work of writing it is not
// the app's) and returns the longest frame of the opening: the push (the screen loads, asks for the
// questions and lays out), then each pass of the main loop with the window's layout after it, until
// the rows are in. `list` is the screen opened.
double longestOpeningFrame(test::UiEnvironment& env, fake::FakeService& service, const fake::Reply& reply,
                           std::size_t count, std::shared_ptr<ZQVClientHelpListViewController>* list = nullptr) {
  service.reply("/08/1", reply);
  // The screen opened before goes first: its closing is not this opening's.
  env.window().setRootViewController(nullptr);
  env.runUntilIdle();
  auto screen = std::make_shared<ZQVClientHelpListViewController>();
  double start = bench::threadSeconds();
  env.show(std::make_shared<ui::NavigationController>(screen));
  double longest = bench::threadSeconds() - start;
  const auto deadline = BenchClock::now() + std::chrono::seconds(10);
  while (screen->dataSource().size() < count && BenchClock::now() < deadline) {
    start = bench::threadSeconds();
    sys::MainLoop::shared().runDue();
    env.window().layoutIfNeeded();
    longest = std::max(longest, bench::threadSeconds() - start);
    // The reply travels meanwhile; a pass that found nothing to do costs next to nothing.
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  env.runUntilIdle();
  if (list) *list = screen;
  return longest;
}

// Scrolls one screen down in 20 frames and back.
void scrollScreen(ZQVClientHelpListViewController& list) {
  auto& table = *list.tableview();
  for (int frame = 1; frame <= 20; ++frame) {
    table.setContentOffset({0, 30.0 * frame});
    table.layoutIfNeeded();
  }
  table.setContentOffset({0, 0});
  table.layoutIfNeeded();
}

void reportHelpList() {
  test::UiEnvironment env;
  sys::Config::load(test::Environment::sourceDir() / "config" / "settings.example.json");
  fake::FakeService service;
  if (!service.start()) return;
  sys::Config::set("apiHost", service.host());
  const fake::Reply few = fake::Reply::json(questions(20)), many = fake::Reply::json(questions(1000));
  std::shared_ptr<ZQVClientHelpListViewController> small, large;
  longestOpeningFrame(env, service, few, 20, &small);
  longestOpeningFrame(env, service, many, 1000, &large);
  std::printf("help list: %zu and %zu questions listed\n", small->dataSource().size(), large->dataSource().size());
  if (small->dataSource().size() != 20 || large->dataSource().size() != 1000) {
    std::printf("help list: the questions did not all arrive; not measured\n");
    return;
  }

  bench::measuredRatio(
      "help list opening, longest frame, 1,000 vs 20 questions",
      [&] { return longestOpeningFrame(env, service, many, 1000); },
      [&] { return longestOpeningFrame(env, service, few, 20); }, 2.0);
  bench::ratio("help list scrolling per frame, 1,000 vs 20 questions", [&] { scrollScreen(*large); },
               [&] { scrollScreen(*small); }, 2.0);

  // For reading only: the whole opening in wall time (the screen before closed, the reply's
  // transfer and reading included), which grows with the questions.
  const double wholeMany = bench::medianSeconds([&] { longestOpeningFrame(env, service, many, 1000); }, 5);
  const double wholeFew = bench::medianSeconds([&] { longestOpeningFrame(env, service, few, 20); }, 5);
  std::printf("help list opening in all (no target), 1,000 vs 20 questions: %.2fx (%.3f ms, %.3f ms)\n",
              wholeMany / std::max(wholeFew, 1e-9), wholeMany * 1000, wholeFew * 1000);
}

void BM_SettingsRoads(benchmark::State& state) {
  static bool reported = false;
  if (!reported) {
    reported = true;
    reportClearing();
    reportHelpList();
  }
  for (auto _ : state) benchmark::DoNotOptimize(state.iterations());
}
BENCHMARK(BM_SettingsRoads);

}  // namespace

BENCHMARK_MAIN();
