// Reading an unfinished-homework reply ("/001/12/1") and building its day rows: the cost per record
// of 10,000 records against 100 (target: within 1.5x), so a long list costs no more per homework.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "homework/ZQVLearningGardenManager.h"
#include "support/Ratio.h"
#include "sys/Json.h"

namespace {

sys::Json reply(int count) {
  sys::Json list = sys::Json::array();
  for (int i = 0; i < count; ++i) {
    const int day = i / 10;
    char end[32];
    std::snprintf(end, sizeof end, "2026-%02d-%02d 18:00:00", 1 + day / 28 % 12, 1 + day % 28);
    list.push_back({{"homeworkId", std::to_string(i)},
                    {"homeworkName", "第三单元 同步练习"},
                    {"homeworkType", i % 5 == 0 ? "99" : "1"},
                    {"subject", std::to_string(1 + i % 4)},
                    {"endTime", end},
                    {"releaseTime", "2026-01-01 08:00:00"},
                    {"teacherAttach", {{"image", {{{"url", "http://h/a.png"}, {"urlThumb", "http://h/a_s.png"}}}}}}});
  }
  return {{"result", 1}, {"msg", ""}, {"data", list}};
}

// Reads the reply and builds the rows `repeat` times.
void readAndGroup(const sys::Json& json, int repeat) {
  for (int i = 0; i < repeat; ++i) {
    auto records = ZQVLearningGardenManager::homeworksOfList(json["data"]);
    auto rows = ZQVLearningGardenManager::homeWorkInsertOutTime({}, records);
    benchmark::DoNotOptimize(rows);
  }
}

void BM_HomeworkReplyPerRecord(benchmark::State& state) {
  static bool reported = false;
  if (!reported) {
    reported = true;
    const sys::Json small = reply(100), large = reply(10000);
    // The same number of records on both sides: 100 x 100 against 1 x 10,000.
    bench::ratio("homework reply per record, 10,000 vs 100", [&] { readAndGroup(large, 1); },
                 [&] { readAndGroup(small, 100); }, 1.5);
  }
  const sys::Json json = reply(100);
  for (auto _ : state) readAndGroup(json, 1);
}
BENCHMARK(BM_HomeworkReplyPerRecord);

}  // namespace

BENCHMARK_MAIN();
