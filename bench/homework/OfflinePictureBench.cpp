// Photos chosen for an offline homework: the main loop's longest task while three 4032 x 3024
// photos are read and scaled, against the same road with no picture to work on (target: within
// 2x), as the decoding and scaling run off the main loop behind the wait overlay.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "homework/ZQVChildUpHomeWorkModel.h"
#include "homework/screens/ZQVLineDownHomeWorkDetailsViewController.h"
#include "kits/ImagePicker.h"
#include "support/Ratio.h"
#include "support/ui/UiEnvironment.h"
#include "sys/Json.h"
#include "sys/MainLoop.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace {

using OfflineBenchClock = std::chrono::steady_clock;

// The longest main-loop pass from the choice until the pictures are in the homework's record.
double longestPass(test::UiEnvironment& env, const std::shared_ptr<ZQVLineDownHomeWorkDetailsViewController>& screen,
                   const std::vector<kits::PickedImage>& items) {
  screen->homeModel()->studentAttach.reset();
  double start = bench::threadSeconds();
  screen->didFinishPickingPhotos(items);
  double longest = bench::threadSeconds() - start;
  const auto deadline = OfflineBenchClock::now() + std::chrono::seconds(60);
  while (!screen->homeModel()->studentAttach && OfflineBenchClock::now() < deadline) {
    start = bench::threadSeconds();
    sys::MainLoop::shared().runDue();
    env.window().layoutIfNeeded();
    longest = std::max(longest, bench::threadSeconds() - start);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return longest;
}

void reportPictures() {
  test::UiEnvironment env;
  auto screen = std::make_shared<ZQVLineDownHomeWorkDetailsViewController>();
  screen->setHomeworkType(0);
  screen->setHomeModel(ZQVChildUpHomeWorkModel::initWithDictionary(
      {{"homeworkId", "h1"}, {"homeworkType", "99"}, {"offHomeworkFlag", "2"}, {"homeworkContent", "拍照"}}));
  env.show(std::make_shared<ui::NavigationController>(screen));
  env.runUntilIdle();

  const auto photo = ui::Image::withColor(ui::Color::rgb255(90, 140, 200), {4032, 3024})->jpegData(0.8);
  kits::PickedImage item;
  item.bytes.assign(photo.begin(), photo.end());
  item.width = 4032;
  item.height = 3024;
  const std::vector<kits::PickedImage> three(3, item), none;

  // The median over five rounds of each side's longest pass (one pass may lose the processor).
  std::vector<double> withPictures, without;
  for (int round = 0; round < 5; ++round) {
    without.push_back(longestPass(env, screen, none));
    withPictures.push_back(longestPass(env, screen, three));
  }
  std::sort(withPictures.begin(), withPictures.end());
  std::sort(without.begin(), without.end());
  const double candidate = withPictures[2], baseline = without[2];
  std::printf("offline photos, main loop's longest task, three 4032x3024 photos vs none: %.2fx (candidate %.3f ms, "
              "baseline %.3f ms, target <= 2x)\n",
              candidate / std::max(baseline, 1e-9), candidate * 1000, baseline * 1000);
}

void BM_OfflinePhotosMainLoop(benchmark::State& state) {
  static bool reported = false;
  if (!reported) {
    reported = true;
    reportPictures();
  }
  for (auto _ : state) benchmark::DoNotOptimize(ZQVLineDownHomeWorkDetailsViewController::scaledSize({4032, 3024}));
}
BENCHMARK(BM_OfflinePhotosMainLoop);

}  // namespace
