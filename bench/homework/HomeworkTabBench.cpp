// Scrolling the homework tab one screen down: the cost per frame with 10,000 unfinished homework
// over 1,000 days against 20 homework (target: within 2x), as the table lays out only visible rows.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "accounts/ZQVUserInformation.h"
#include "foundation/ZQVCustomExtra.h"
#include "homework/screens/ZQVLearningGardenViewController.h"
#include "support/Ratio.h"
#include "support/ui/UiEnvironment.h"
#include "sys/Config.h"
#include "sys/Json.h"
#include "sys/MainLoop.h"
#include "tools/service/FakeService.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

namespace {

sys::Json unfinished(int count) {
  sys::Json list = sys::Json::array();
  for (int i = 0; i < count; ++i) {
    // Integer division picks the day: 10,000 records give ten on each of days 0 to 999, while 20
    // give one every 50 days, from 0 to 950. The extra hour keeps even the first one due in the
    // future. `i * 1000` stays within int for these counts.
    const double due = sys::now() + 3600.0 + 86400.0 * (i * 1000 / count);
    list.push_back({{"homeworkId", std::to_string(i)},
                    {"homeworkName", "第三单元 同步练习"},
                    {"homeworkType", i % 5 == 0 ? "99" : "1"},
                    {"offHomeworkFlag", "2"},
                    {"endTime", ZQVCustomExtra::nsdateToString(due)}});
  }
  return list;
}

// The tab with `count` homework loaded, in a navigation of its own.
std::shared_ptr<ZQVLearningGardenViewController> openTab(test::UiEnvironment& env, fake::FakeService& service, int count) {
  // The reply has to be in place before the tab is shown, as both tabs ask the same path and each
  // must get its own count.
  service.reply("/001/12/1", fake::Reply::result(1, "", unfinished(count)));
  auto tab = std::make_shared<ZQVLearningGardenViewController>();
  env.show(std::make_shared<ui::NavigationController>(tab));
  env.runUntilIdle();
  return tab;
}

// Scrolls one screen down in 20 frames and back.
void scrollScreen(test::UiEnvironment& env, ZQVLearningGardenViewController& tab) {
  auto& table = *tab.tableview();
  for (int frame = 1; frame <= 20; ++frame) {
    table.setContentOffset({0, 30.0 * frame});
    // Laying out after each 30-point step makes every step a frame of its own; otherwise the
    // offsets would merge into one layout at 600 points.
    table.layoutIfNeeded();
  }
  // The way back is a single jump, so a run costs 21 layouts on either side and the next one
  // starts from the top again.
  table.setContentOffset({0, 0});
  table.layoutIfNeeded();
}

void report() {
  test::UiEnvironment env;
  sys::Config::load(test::Environment::sourceDir() / "config" / "settings.example.json");
  fake::FakeService service;
  if (!service.start()) return;
  // Follows both the load, whose settings it overrides, and the start of the service, whose host
  // it needs.
  sys::Config::set("apiHost", service.host());
  sys::Json child = {{"userId", "30001"}, {"realName", "李小明"}, {"classes", {{{"classId", "7001"}}}}};
  // The user, with one child in one class, is set before either tab opens.
  ZQVUserInformation::userInforMationDic({{"userId", "20001"}, {"userType", "G"}, {"genearChilds", {child}}});
  auto small = openTab(env, service, 20);
  auto large = openTab(env, service, 10000);
  std::printf("homework tab: %zu and %zu rows listed\n", small->dataSource().size(), large->dataSource().size());
  // Both sides scroll the same number of frames, so the ratio of whole runs is also the ratio per
  // frame.
  bench::ratio("homework tab scrolling per frame, 10,000 vs 20 homework", [&] { scrollScreen(env, *large); },
               [&] { scrollScreen(env, *small); }, 2.0);
}

void BM_HomeworkTabScroll(benchmark::State& state) {
  static bool reported = false;
  if (!reported) {
    reported = true;
    report();
  }
  // The loop only gives the library something to time; the scrolling figures come from report().
  for (auto _ : state) benchmark::DoNotOptimize(state.iterations());
}
BENCHMARK(BM_HomeworkTabScroll);

}  // namespace
