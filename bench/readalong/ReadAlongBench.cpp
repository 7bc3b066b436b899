// The word reading screen with 1,000 words against one with 10: a tick of the recording bar must
// cost what it costs on the short list (target <= 1.2x: a tick sets the bar only), and moving on to
// the next word (one reload, the visible rows laid out, the scroll) within 1.5x.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "readalong/ZQVWordLinkReadVewController.h"
#include "spoken/ZQVSpokenHomeWorkModel.h"
#include "support/Ratio.h"
#include "support/media/MediaEnvironment.h"
#include "support/ui/UiEnvironment.h"
#include "sys/Json.h"
#include "sys/MainLoop.h"
#include "ui/NavigationController.h"

namespace {

// The screen's own steps, reached as the reading reaches them.
class BenchReading : public ZQVWordLinkReadVewController {
 public:
  using ZQVLinkReadCycleViewController::scrollToCurrent;
};

std::shared_ptr<BenchReading> openReading(test::UiEnvironment& env, int words) {
  sys::Json list = sys::Json::array();
  for (int i = 0; i < words; ++i)
    list.push_back({{"homeworkEnglishId", "w" + std::to_string(i)}, {"text", "apple"}, {"explanation", "苹果"}});
  auto screen = std::make_shared<BenchReading>();
  screen->spolenHomeWorkModel = ZQVSpokenHomeWorkModel::initWithDictionary({{"homeworkId", "1"}, {"wordList", list}});
  env.show(std::make_shared<ui::NavigationController>(screen));
  env.runUntilIdle();
  screen->tableviewBgView()->setHidden(false);
  return screen;
}

// 200 ticks of a running recording, each started afresh so that none passes the limit.
void ticks(BenchReading& screen) {
  for (int i = 0; i < 200; ++i) {
    screen.linReadType = ZQVLinkReadCycleViewController::kRecording;
    screen.recordDate = sys::MainLoop::shared().now() - 1.0;
    screen.timerSelector();
  }
  screen.linReadType = ZQVLinkReadCycleViewController::kReady;
}

// 9 moves to the next word and back to the first, as the reading moves.
void moves(BenchReading& screen) {
  for (int i = 1; i <= 9; ++i) {
    screen.item = i;
    screen.scrollToCurrent();
    screen.tableview()->layoutIfNeeded();
  }
  screen.item = 0;
  screen.scrollToCurrent();
  screen.tableview()->layoutIfNeeded();
}

void report() {
  static bool done = false;
  if (done) return;
  done = true;
  test::UiEnvironment env;
  test::MediaState media;
  auto large = openReading(env, 1000);
  auto small = openReading(env, 10);
  bench::ratio("readalong: a recording tick on 1,000 words vs 10", [&] { ticks(*large); }, [&] { ticks(*small); }, 1.2);
  bench::ratio("readalong: moving to the next word on 1,000 words vs 10", [&] { moves(*large); },
               [&] { moves(*small); }, 1.5);
}

void BM_ReadAlong(benchmark::State& state) {
  report();
  for (auto _ : state) benchmark::DoNotOptimize(state.iterations());
}
BENCHMARK(BM_ReadAlong)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
