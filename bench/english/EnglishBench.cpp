// The English section's lists at size: the unit card strip made for 500 units with one scroll
// event, against 5 units; and the intensify practice list of 2,000 word groups reloaded and
// scrolled for 20 frames, against 20 groups.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "english/ZQVLexigoUnitCardView.h"
#include "english/ZQVVerboIntensifyPracticeViewController.h"
#include "net/HttpEngine.h"
#include "server/ServerHooks.h"
#include "support/Ratio.h"
#include "support/ui/UiEnvironment.h"
#include "sys/Config.h"
#include "sys/Json.h"
#include "tools/service/FakeService.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

namespace english_bench {

// Ids count from 0 and display names from 1: the first unit is "u0", shown as "Unit 1".
std::vector<ZQVVerboUnitModel> units(int count) {
  std::vector<ZQVVerboUnitModel> list;
  for (int i = 0; i < count; ++i)
    list.push_back(ZQVVerboUnitModel::initWithDictionary(
        {{"unitId", "u" + std::to_string(i)}, {"unitName", "Unit name " + std::to_string(i)},
         {"displayName", "Unit " + std::to_string(i + 1)}, {"giftFlag", "1"}, {"avgScore", "4"}}));
  return list;
}

// Scores cycle from 0 to 4, so 20 groups hold each score four times and both list sizes have the
// same mix.
sys::Json groups(int count) {
  sys::Json list = sys::Json::array();
  for (int i = 0; i < count; ++i)
    list.push_back({{"strengthenId", "s" + std::to_string(i)}, {"name", "组" + std::to_string(i)}, {"wordCount", "10"},
                    {"avgScore", std::to_string(i % 5)}});
  return list;
}

// 20 frames of scrolling down by a row and a half, then back.
void scroll(ui::TableView& table) {
  // The starting offset is put back at the end, so every round scrolls the same stretch, 2,000
  // points at its farthest.
  const double start = table.contentOffset().y;
  for (int frame = 1; frame <= 20; ++frame) {
    table.setContentOffset({0, start + 100.0 * frame});
    // Laying out in each frame puts the work of that frame's rows inside the measured time.
    table.layoutIfNeeded();
  }
  table.setContentOffset({0, start});
  table.layoutIfNeeded();
}

}  // namespace english_bench

int main(int argc, char** argv) {
  using namespace english_bench;
  test::UiEnvironment env;
  setServerHooks({[] { return std::optional<std::string>("20001"); },
                  [] { return std::optional<std::string>("20001"); }, [] {}});

  // The models are made once out here, so the strip timing leaves out their construction.
  const auto many = units(500), few = units(5);
  const ui::Rect frame{0, 104, 375, 667 - 104 - 140};
  // Each call makes a strip and drops it on return, so a run covers building, one scroll and
  // teardown. The offset of half a card's width stops between two card positions.
  auto strip = [&frame](const std::vector<ZQVVerboUnitModel>& list) {
    auto made = ZQVLexigoUnitCardView::initWithFrame(frame, list);
    made->scrollView()->setContentOffset({made->cardWidth() * 0.5, 0});
    benchmark::DoNotOptimize(made->cardsArray().size());
  };
  // Both sides make 20 strips, so only the unit count differs. Work done for each unit would push
  // the ratio towards 100.
  bench::ratio("unit strip made and scrolled once: 500 vs 5 units", [&] { for (int r = 0; r < 20; ++r) strip(many); },
               [&] { for (int r = 0; r < 20; ++r) strip(few); }, 1.5, 7);

  sys::Config::load(test::Environment::sourceDir() / "config" / "settings.example.json");
  fake::FakeService service;
  if (!service.start()) {
    std::printf("fake service: %s\n", service.startError().c_str());
    return 1;
  }
  sys::Config::set("apiHost", service.host());
  // The reply is set before the page is shown, so what the page fetches while the loop runs has
  // this many groups. The loop must be idle before the next call, which replaces the reply on the
  // same path.
  auto open = [&](int count) {
    service.reply("/001/16/5", fake::Reply::result(1, "", {{"allWordCount", "9"}, {"learnedCount", "1"},
                                                           {"classList", groups(count)}}));
    auto page = std::make_shared<ZQVVerboIntensifyPracticeViewController>();
    auto nav = std::make_shared<ui::NavigationController>(page);
    env.show(nav);
    env.runUntilIdle();
    // The caller keeps both objects, so the first page stays alive after the second one is shown.
    return std::make_pair(nav, page);
  };
  auto large = open(2000);
  auto small = open(20);
  // The counts show whether both lists were filled; scrolling an empty list would measure next to
  // nothing.
  std::printf("groups: %zu and %zu\n", large.second->dataSource().size(), small.second->dataSource().size());
  bench::ratio("intensify list reloaded and scrolled 20 frames: 2,000 vs 20 groups",
               [&] {
                 large.second->tableview()->reloadData();
                 scroll(*large.second->tableview());
               },
               [&] {
                 small.second->tableview()->reloadData();
                 scroll(*small.second->tableview());
               },
               2.0, 7);
  // Idle client connections are closed while the service still exists, as it is destroyed when
  // main returns.
  net::HttpEngine::closeIdleConnections();
  (void)argc;
  (void)argv;
  return 0;
}
