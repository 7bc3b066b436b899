// The homework notice list: opening it and paging back once over 10,000 stored homework notices,
// against 20 (target: within 2x), as each page reads ten rows from the store and the table lays
// out only the rows on screen.
#include <benchmark/benchmark.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "foundation/ZQVCustomExtra.h"
#include "homework/screens/ZQVHomeWorkNotificationListViewController.h"
#include "notices/ZQVNotificationDatabaseOperation.h"
#include "notices/ZQVNotificationModel.h"
#include "notices/ZQVOperationNotificatio.h"
#include "server/ServerHooks.h"
#include "server/SqlValue.h"
#include "support/Ratio.h"
#include "support/ui/UiEnvironment.h"
#include "sys/MainLoop.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace {

// The server hooks set in reportNoticeList read this at each call, so assigning it switches the
// current user without setting new hooks.
std::string noticeBenchUser = "many";

// Stores `count` homework notices (all read) for `userId` in one transaction.
void fillHomeworkNotices(const std::string& userId, int count) {
  // The table belongs to the current user, so noticeBenchUser must already equal `userId` here;
  // the insert below names that user's table. The seed is deleted again so that exactly `count`
  // notices remain.
  auto seed = std::make_shared<ZQVNotificationModel>();
  seed->notieId = "seed";
  seed->pushType = "4";
  ZQVOperationNotificatio::addReceiveModelToDB(seed);  // makes the table and its indexes
  ZQVOperationNotificatio::deleteReceiveItem(seed);
  // Opened without the create flag, so this throws unless the seed has already made the database
  // file.
  SQLite::Database db(ZQVNotificationDatabaseOperation::dbPath().string(), SQLite::OPEN_READWRITE);
  SQLite::Transaction transaction(db);
  // A table name cannot be a bound parameter, so it is quoted into the statement's text; the
  // values are bound row by row.
  SQLite::Statement insert(db, "INSERT INTO " + quoteSqlIdentifier("NOTIFICATION_RECEIVE_" + userId) +
                                   " (loginUserId, notieId, pushType, title, content, sendTime, unreadCount, objectIds,"
                                   " sendUserId, contentId) VALUES (?, ?, '4', ?, ?, ?, '0', ?, '9', '30001')");
  const double now = sys::now();
  for (int i = 0; i < count; ++i) {
    insert.bind(1, userId);
    insert.bind(2, std::to_string(i + 1));
    insert.bind(3, "作业提醒");
    insert.bind(4, "今天的作业还没有完成" + std::to_string(i));
    // Send times run evenly from 60 days ago towards now, so a higher id is a newer notice. With
    // 20 notices they lie 3 days apart and the newest is 3 days old; with 10,000 they lie about
    // 8.6 minutes apart.
    insert.bind(5, ZQVCustomExtra::getFirstRunTimeDate(now - 60.0 * 86400.0 * (count - i) / count));
    insert.bind(6, i % 2 ? "12" : "13");
    insert.exec();
    // SQLite accepts new bindings only after a reset. The old values stay bound, but each turn
    // binds all six again.
    insert.reset();
  }
  // Leaving the scope without this call would roll back every insert.
  transaction.commit();
}

// Opens the list and pulls down once.
void openAndPageBack(test::UiEnvironment& env) {
  auto list = std::make_shared<ZQVHomeWorkNotificationListViewController>();
  env.show(std::make_shared<ui::NavigationController>(list));
  env.advance(0.6);
  list->refreshLoad();
  env.advance(1.0);
  benchmark::DoNotOptimize(list->dataSource().size());
  // Takes the list off the window within the measured run, so the next opening does not pay for
  // closing this one.
  env.window().setRootViewController(nullptr);
  env.runUntilIdle();
}

void reportNoticeList() {
  test::UiEnvironment env;
  setServerHooks({[] { return std::optional<std::string>(noticeBenchUser); },
                  [] { return std::optional<std::string>(noticeBenchUser); }, [] {}});
  noticeBenchUser = "many";
  fillHomeworkNotices("many", 10000);
  noticeBenchUser = "few";
  fillHomeworkNotices("few", 20);
  bench::ratio(
      "homework notice list, open and page back, 10,000 vs 20 stored",
      [&] {
        // Set inside the measured function because both sides share the one variable, and the
        // other side leaves its own user in it.
        noticeBenchUser = "many";
        openAndPageBack(env);
      },
      [&] {
        noticeBenchUser = "few";
        openAndPageBack(env);
      },
      2.0, 7);
  setServerHooks({});
}

void BM_HomeworkNoticeListOpen(benchmark::State& state) {
  // The library may call this function several times while it settles the iteration count; the
  // flag keeps the filling and the ratio to the first call.
  static bool reported = false;
  if (!reported) {
    reported = true;
    reportNoticeList();
  }
  for (auto _ : state) benchmark::DoNotOptimize(ZQVHomeWorkNotificationListViewController::classesOfChildren());
}
BENCHMARK(BM_HomeworkNoticeListOpen);

}  // namespace
