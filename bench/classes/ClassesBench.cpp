// Costs of the class and school tables as they grow: reading one area's schools from a table of
// 100,000 schools against one of 100, a class refresh of 10,000 ids against 100 refreshes of 100
// ids (the same ids, per id), and reading a page of class applications among 100,000 stored notices
// against 100.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <unistd.h>

#include "accounts/ReferenceTable.h"
#include "classes/ZQVCityDbOperation.h"
#include "classes/ZQVClassInfoDB.h"
#include "foundation/ZQVCustomExtra.h"
#include "notices/ZQVNotificationDatabaseOperation.h"
#include "notices/ZQVNotificationModel.h"
#include "notices/ZQVNotificationReceiveDB.h"
#include "notices/ZQVOperationNotificatio.h"
#include "server/ServerHooks.h"
#include "server/ZQVUserInfoOperation.h"
#include "support/Ratio.h"
#include "sys/Config.h"
#include "sys/Json.h"
#include "sys/MainLoop.h"
#include "sys/Sandbox.h"
#include "tools/service/FakeService.h"

namespace {

namespace fs = std::filesystem;

constexpr int kAreas = 1000;  // 100 schools each in the large table
// Each timed read run switches sandbox once and then reads this many times, which spreads the cost
// of the switch thinly over the reads.
constexpr int kReads = 200;

// Each sandbox holds its own databases; the table classes follow the sandbox set up last.
void useSandbox(const fs::path& root) { sys::Sandbox::setUp(root, {}); }

// Fills the school table of the sandbox set up last, so useSandbox has to come first. School ids
// stay unique across areas: area 500 gets 50000 to 50099.
void storeSchools(int areas) {
  auto db = ZQVCityDbOperation::openDatabase();
  ZQVSchoolTableDB::create();
  inTransaction(*db, [&] {
    for (int area = 0; area < areas; ++area) {
      for (int school = 0; school < 100; ++school) {
        ZQVSchoolTableDB::addItem({"a" + std::to_string(area), std::to_string(area * 100 + school),
                                   "第" + std::to_string(school) + "中学"});
      }
    }
  });
}

void storeNotices(int count) {
  auto db = ZQVNotificationDatabaseOperation::openDatabase();
  ZQVNotificationReceiveDB::create(ZQVNotificationReceiveDB::tableName());
  const double start = 1772409600.0;
  // The kinds take turns, so each holds a fifth of the rows at either size: 20 of 100 notices,
  // 20,000 of 100,000.
  static const char* const kKinds[] = {"1", "4", "7", "2", "8"};
  inTransaction(*db, [&] {
    for (int i = 0; i < count; ++i) {
      auto notice = std::make_shared<ZQVNotificationModel>();
      notice->notieId = std::to_string(i);
      notice->pushType = kKinds[i % 5];
      notice->sendUserId = "t" + std::to_string(i % 50);
      notice->sendRealName = "李老师";
      notice->content = "申请加入班级";
      // Notices lie one minute apart in id order, so 100,000 of them span about 69 days and no two
      // share a send time.
      notice->sendTime = ZQVCustomExtra::getFirstRunTimeDate(start + i * 60.0);
      notice->applyStatus = "0";
      notice->unreadCount = "1";
      ZQVNotificationReceiveDB::addItem(notice);
    }
  });
}

// Ids count up from 100000, so the ids of a small reply are also the first ids of a larger one.
// Grades cycle from 1 to 9: entry 10 is "2年级10班".
sys::Json classReply(int count) {
  sys::Json data = sys::Json::object();
  for (int i = 0; i < count; ++i) data[std::to_string(100000 + i)] = std::to_string(i % 9 + 1) + "年级" + std::to_string(i) + "班";
  return {{"result", 1}, {"msg", ""}, {"data", data}};
}

}  // namespace

int main() {
  const fs::path root = fs::temp_directory_path() / ("vavo-bench-classes-" + std::to_string(::getpid()));
  const fs::path large = root / "large";
  const fs::path small = root / "small";
  sys::Config::load(fake::FakeService::defaultSettingsFile());
  auto& loop = sys::MainLoop::shared();
  loop.bindToCurrentThread();
  setServerHooks({[] { return std::optional<std::string>("20001"); }, [] { return std::optional<std::string>("20001"); },
                  [] {}});

  useSandbox(large);
  storeSchools(kAreas);
  useSandbox(small);
  storeSchools(1);
  // The returned closure selects its own sandbox on every run, because the other side may have run
  // in between. It copies the path and area, as it outlives this call.
  auto readArea = [](const fs::path& sandbox, const std::string& area) {
    return [sandbox, area] {
      useSandbox(sandbox);
      for (int i = 0; i < kReads; ++i) benchmark::DoNotOptimize(ZQVSchoolTableDB::getArray(area, nullptr));
    };
  };
  readArea(large, "a500")();  // warm up both connections and page caches
  readArea(small, "a0")();
  // Both sides get 100 schools back, so only the size of the table around them differs.
  bench::ratio("school read of one area (100 schools), 100,000 stored vs 100", readArea(large, "a500"),
               readArea(small, "a0"), 2.0);

  fake::FakeService service;
  if (!service.start()) {
    std::fprintf(stderr, "fake service: %s\n", service.startError().c_str());
    return 1;
  }
  // Overrides the host from the loaded settings, so the refreshes below go to the local service.
  sys::Config::set("apiHost", service.host());
  useSandbox(large);
  const sys::Json manyClasses = classReply(10000);
  const sys::Json fewClasses = classReply(100);
  // The count is captured by value because the parameter is gone when the closure runs. The reply
  // is captured by reference, so the caller's object must outlive the closure.
  auto refresh = [&](const sys::Json& reply, int times) {
    return [&, times] {
      // Both sides use the same path, so each run puts its own reply back before it asks.
      service.reply("/001/03/7/0", reply);
      for (int i = 0; i < times; ++i) {
        // The callback writes to this local, so the loop runs until it has fired; refreshes
        // therefore follow one another and never overlap.
        bool done = false;
        ZQVClassInfoDB::loadPhasegrade([&done] { done = true; });
        while (!done) loop.runUntilIdle();
      }
    };
  };
  refresh(manyClasses, 1)();  // warm up: the ids are stored once, later refreshes update them
  refresh(fewClasses, 1)();
  // Each side handles 10,000 ids, 1 x 10,000 or 100 x 100, so the ratio of whole runs is also the
  // ratio per id. The small side additionally pays for 100 requests.
  bench::ratio("class refresh per id, 10,000 ids vs 100 refreshes of 100 ids", refresh(manyClasses, 1),
               refresh(fewClasses, 100), 2.0, 3);

  useSandbox(large);
  storeNotices(100000);
  useSandbox(small);
  storeNotices(100);
  auto readApplications = [](const fs::path& sandbox) {
    return [sandbox] {
      useSandbox(sandbox);
      for (int i = 0; i < kReads; ++i) benchmark::DoNotOptimize(ZQVOperationNotificatio::getArrayApplyStartItem(0));
    };
  };
  readApplications(large)();
  readApplications(small)();
  bench::ratio("class applications page read, 100,000 stored notices vs 100", readApplications(large),
               readApplications(small), 2.0);

  service.stop();
  setServerHooks({});
  // With an error code, a failed removal doesn't throw, and the benchmark still exits with 0.
  std::error_code ec;
  fs::remove_all(root, ec);
  return 0;
}
