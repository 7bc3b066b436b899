// The received-notice table with 100,000 stored notices (all read but 10) against the same table
// with 100: the newest notice of a kind, a page, a class page and each unread sum. The same for the
// group bulletins: a page, a group's page and a group's unread sum. Then the main loop's longest
// pass during a first pull of 1,000 new notices against a pull of 10 (the reply is stored on the
// pull's queue, so the main loop only hands it over).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "foundation/ZQVCustomExtra.h"
#include "notices/ZQVGroupNoticeDatabaseOperation.h"
#include "notices/ZQVGroupNoticeReceiveDB.h"
#include "notices/ZQVNoticeRequests.h"
#include "notices/ZQVNotificationDatabaseOperation.h"
#include "notices/ZQVNotificationModel.h"
#include "notices/ZQVNotificationReceiveDB.h"
#include "notices/ZQVOperationGroupNotice.h"
#include "notices/ZQVOperationNotificatio.h"
#include "server/ServerHooks.h"
#include "server/SqlValue.h"
#include "support/Ratio.h"
#include "support/core/Environment.h"
#include "sys/Config.h"
#include "sys/Json.h"
#include "sys/MainLoop.h"
#include "sys/Sandbox.h"
#include "tools/service/FakeService.h"

namespace {

namespace fs = std::filesystem;
using Db = ZQVNotificationReceiveDB;

const char* const kKinds[] = {"1", "2", "4", "7", "8"};
const char* const kClasses[] = {"12", "112", "12,112", "13"};

// Fills user `userId`'s table with `count` notices spread over the kinds, classes and the last
// 60 days, all read but the newest `unread`, in one transaction.
void fill(const std::string& userId, int count, int unread) {
  auto stored = std::make_shared<ZQVNotificationModel>();
  stored->notieId = "seed";
  stored->pushType = "1";
  ZQVOperationNotificatio::addReceiveModelToDB(stored);  // makes the table and its indexes
  ZQVOperationNotificatio::deleteReceiveItem(stored);
  SQLite::Database db(ZQVNotificationDatabaseOperation::dbPath().string(), SQLite::OPEN_READWRITE);
  SQLite::Transaction transaction(db);
  SQLite::Statement insert(db, "INSERT INTO " + quoteSqlIdentifier("NOTIFICATION_RECEIVE_" + userId) +
                                   " (loginUserId, notieId, pushType, title, content, sendTime, unreadCount, objectIds,"
                                   " sendUserId) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
  const double now = sys::now();
  for (int i = 0; i < count; ++i) {
    insert.bind(1, userId);
    insert.bind(2, std::to_string(i + 1));
    insert.bind(3, kKinds[i % 5]);
    insert.bind(4, "标题" + std::to_string(i));
    insert.bind(5, "内容内容内容内容内容" + std::to_string(i));
    insert.bind(6, ZQVCustomExtra::getFirstRunTimeDate(now - 60.0 * 86400.0 * (count - i) / count));
    insert.bind(7, i >= count - unread ? "1" : "0");
    insert.bind(8, kClasses[i % 4]);
    insert.bind(9, "9");
    insert.exec();
    insert.reset();
  }
  transaction.commit();
}

// The same for bulletins, spread over 20 groups.
void fillBulletins(const std::string& userId, int count, int unread) {
  ZQVGroupNoticeReceiveDB::create(ZQVGroupNoticeReceiveDB::tableName());  // the table and its indexes
  SQLite::Database db(ZQVGroupNoticeDatabaseOperation::dbPath().string(), SQLite::OPEN_READWRITE);
  SQLite::Transaction transaction(db);
  SQLite::Statement insert(db, "INSERT INTO " + quoteSqlIdentifier("ZQVGROUPNOTICERECEIVE_" + userId) +
                                   " (noticeid, sendid, groupid, groupName, title, content, sendTime, unreadCount)"
                                   " VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
  const double now = sys::now();
  for (int i = 0; i < count; ++i) {
    insert.bind(1, std::to_string(i + 1));
    insert.bind(2, "9");
    insert.bind(3, "g" + std::to_string(i % 20));
    insert.bind(4, "群" + std::to_string(i % 20));
    insert.bind(5, "公告" + std::to_string(i));
    insert.bind(6, "内容内容内容内容内容" + std::to_string(i));
    insert.bind(7, ZQVCustomExtra::getFirstRunTimeDate(now - 60.0 * 86400.0 * (count - i) / count));
    insert.bind(8, i >= count - unread ? "1" : "0");
    insert.exec();
    insert.reset();
  }
  transaction.commit();
}

std::string currentUser = "big";

void asUser(const std::string& userId) { currentUser = userId; }

// A reply of `count` new class and homework notices.
sys::Json pulledNotices(int count) {
  sys::Json data = sys::Json::array();
  const std::string now = ZQVCustomExtra::getFirstRunTime();
  for (int i = 0; i < count; ++i) {
    data.push_back(sys::Json{{"noticeId", std::to_string(1000 + i)}, {"noticeType", i % 2 ? "4" : "1"},
                             {"title", "标题" + std::to_string(i)}, {"content", "内容内容内容内容内容"},
                             {"sendTime", now}, {"sendUserId", "9"}, {"sendRealName", "张老师"},
                             {"classId", "12"}, {"className", "二班"}, {"status", "1"}});
  }
  return sys::Json{{"result", 1}, {"msg", ""}, {"data", data}};
}

// One first pull as the main loop sees it: its longest pass, in the main thread's own processor
// time, and how many passes it took.
struct PullPasses {
  double longest = 0;
  int passes = 0;
};

// A first pull (a user with no notices yet) answered with `reply`, from the start until the pull
// completed. The loop is driven as the app's host drives it: a pass when work arrives or a delayed
// call falls due, never an idle poll (idle polls add nothing but chances for the machine to hiccup
// inside a timed pass, and a long pull would get more of them).
PullPasses pullPasses(fake::FakeService& service, const sys::Json& reply) {
  static int pulls = 0;
  asUser("pull" + std::to_string(++pulls));
  service.reply("/02/5/0", reply);
  struct Wake {
    std::mutex mutex;
    std::condition_variable cv;
    bool woken = false;
  };
  auto wake = std::make_shared<Wake>();  // a worker may still be calling the handler as it is replaced
  sys::MainLoop& loop = sys::MainLoop::shared();
  loop.setWakeUpHandler([wake] {
    {
      std::lock_guard lock(wake->mutex);
      wake->woken = true;
    }
    wake->cv.notify_one();
  });
  PullPasses seen;
  bool done = false;
  double start = bench::threadSeconds();
  ZQVMessagesRequest::requestWithMsgList([&done] { done = true; });
  seen.longest = bench::threadSeconds() - start;
  seen.passes = 1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done && std::chrono::steady_clock::now() < deadline) {
    start = bench::threadSeconds();
    const double due = loop.runDue();
    seen.longest = std::max(seen.longest, bench::threadSeconds() - start);
    ++seen.passes;
    if (done) break;
    std::unique_lock lock(wake->mutex);
    const auto woken = [&] { return wake->woken; };
    if (due < 0) {
      wake->cv.wait_until(lock, deadline, woken);
    } else if (due > 0) {
      wake->cv.wait_for(lock, std::chrono::duration<double>(due), woken);
    }
    wake->woken = false;
  }
  loop.setWakeUpHandler(nullptr);
  if (!done) std::printf("pull: not completed in time\n");
  return seen;
}

void pullBenchmark() {
  sys::Config::load(test::Environment::sourceDir() / "config" / "settings.example.json");
  fake::FakeService service;
  if (!service.start()) {
    std::printf("pull: the fake service did not start; not measured\n");
    return;
  }
  sys::Config::set("apiHost", service.host());
  const sys::Json thousand = pulledNotices(1000), ten = pulledNotices(10);
  pullPasses(service, ten);  // warms the connection and the statements
  int passesOfThousand = 0, passesOfTen = 0;
  bench::measuredRatio(
      "first pull, longest main-loop pass, 1,000 vs 10 notices",
      [&] {
        const PullPasses seen = pullPasses(service, thousand);
        passesOfThousand = std::max(passesOfThousand, seen.passes);
        return seen.longest;
      },
      [&] {
        const PullPasses seen = pullPasses(service, ten);
        passesOfTen = std::max(passesOfTen, seen.passes);
        return seen.longest;
      },
      2.0, 9);
  std::printf("pull: at most %d main-loop passes for 1,000 notices, %d for 10\n", passesOfThousand, passesOfTen);
  asUser("pull2");  // the first pull of 1,000
  std::printf("pull: %lld unread class and %lld homework notices stored by one pull of 1,000\n",
              ZQVOperationNotificatio::countReceiveSession(), ZQVOperationNotificatio::homeWorkNotificationCount());
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path root = fs::temp_directory_path() / ("vavo-bench-notices-" + std::to_string(::getpid()));
  sys::Sandbox::setUp(root / "sandbox", {});
  sys::MainLoop::shared().bindToCurrentThread();
  setServerHooks({[] { return std::optional<std::string>(currentUser); },
                  [] { return std::optional<std::string>(currentUser); }, [] {}});
  asUser("big");
  fill("big", 100000, 10);
  fillBulletins("big", 100000, 10);
  asUser("small");
  fill("small", 100, 10);
  fillBulletins("small", 100, 10);
  std::printf("stored: 100,000 and 100 notices and bulletins, 10 of each unread\n");
  ZQVGroupNoticeModel group3;
  group3.groupid = "g3";

  struct Step {
    const char* name;
    std::function<void()> run;
  } const steps[] = {
      {"newest class notice", [] { benchmark::DoNotOptimize(Db::getNewItem()); }},
      {"first page of class notices", [] { benchmark::DoNotOptimize(Db::getArrayStartItem(0)); }},
      {"class page of class 12", [] { benchmark::DoNotOptimize(Db::getArray("12", 0)); }},
      {"unread sum, class notices (30 days)", [] { benchmark::DoNotOptimize(Db::getClassNotificationCount()); }},
      {"unread sum, system notices", [] { benchmark::DoNotOptimize(Db::getSysNotificationCount()); }},
      {"unread sum, homework notices", [] { benchmark::DoNotOptimize(Db::getHomeWorkNotificationCount()); }},
      {"unread sum, class applications", [] { benchmark::DoNotOptimize(Db::addClassApplyNotificationCount()); }},
      {"unread sum, all-school notices", [] { benchmark::DoNotOptimize(Db::getAllSchoolNotificationCount()); }},
      {"first page of bulletins", [] { benchmark::DoNotOptimize(ZQVOperationGroupNotice::getReceiveNotificatioDBItem(0)); }},
      {"a group's page of bulletins",
       [&] { benchmark::DoNotOptimize(ZQVOperationGroupNotice::getReceiveClassNotificatioDB(group3, 0)); }},
      {"a group's unread bulletins", [] { benchmark::DoNotOptimize(ZQVGroupNoticeReceiveDB::getClassUnreadCount("g3")); }},
  };
  const int repeat = 50;
  for (const auto& step : steps) {
    bench::ratio(
        std::string(step.name) + ": 100,000 vs 100 stored",
        [&] {
          asUser("big");
          for (int r = 0; r < repeat; ++r) step.run();
        },
        [&] {
          asUser("small");
          for (int r = 0; r < repeat; ++r) step.run();
        },
        2.0, 7);
  }

  pullBenchmark();

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  setServerHooks({});
  std::error_code ec;
  fs::remove_all(root, ec);
  return 0;
}
