// The study feed with 100,000 stored items against 100: the newest page, the newest id, the unread
// sum and adding an item; then scrolling the feed screen with 500 cards loaded against 10.
#include <benchmark/benchmark.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdio>
#include <string>

#include "server/ServerHooks.h"
#include "server/SqlValue.h"
#include "studyfeed/StudyFeedHooks.h"
#include "studyfeed/feed/ZQVOperationStudyDynamic.h"
#include "studyfeed/feed/ZQVStudyDynamicDB.h"
#include "studyfeed/feed/ZQVStudyDynamicDatabaseOperation.h"
#include "studyfeed/feed/ZQVStudyDynamicModel.h"
#include "studyfeed/feed/ZQVStudyDynamicViewController.h"
#include "ParentSchoolBench.h"
#include "support/Ratio.h"
#include "support/ui/UiEnvironment.h"
#include "sys/Json.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

namespace studyfeed_bench {

// Read through the server hooks on each call, so assigning it switches the user that the feed code
// works for.
std::string currentUser = "big";

// Pairs of homeworkType and learningDynaType. details() picks one by i % 7, so item 9 gets index
// 2, {"2", "1"}; the divisor must follow the number of pairs here.
const char* const kKinds[][2] = {{"1", "1"}, {"1", "3"}, {"2", "1"}, {"3", "3"}, {"4", "3"}, {"", "4"}, {"", "6"}};

sys::Json details(int i) {
  const auto& kind = kKinds[i % 7];
  return {{"homeworkType", kind[0]}, {"learningDynaType", kind[1]}, {"studentRealName", "小明"},
          {"homeworkName", "练习" + std::to_string(i)}, {"score", 90}, {"wrongQuestionCnt", "2"},
          {"summary", "春天来了"}, {"unrevisedWrongQuesCnt", "3"},
          {"moduleList", sys::Json::array({sys::Json{{"moduleId", "5009"}, {"moduleName", "数溪"},
                                                     {"contentList", sys::Json::array({sys::Json{{"content", "做了题"}}})}}})}};
}

// Fills the user's table with `count` items, all read but the newest 10, in one transaction.
void fill(const std::string& userId, int count) {
  // Set before the call below, which takes no user argument and so depends on the hooks; main must
  // therefore install them before it calls fill.
  currentUser = userId;
  ZQVStudyDynamicDB::getNewItemNotieId();  // makes the table and its indexes
  auto db = ZQVStudyDynamicDatabaseOperation::openDatabase();
  SQLite::Transaction transaction(*db);
  SQLite::Statement insert(*db, "INSERT INTO " + quoteSqlIdentifier("STUDY_DYNAMIC_" + userId) +
                                    " (loginUserId,noticeId,unreadCount,sendTime,learningDynaType,content,jsonString,"
                                    "dataServerDomain) VALUES (?,?,?,?,?,?,?,?)");
  for (int i = 0; i < count; ++i) {
    const auto json = details(i);
    insert.bind(1, userId);
    insert.bind(2, std::to_string(i + 1));
    insert.bind(3, i >= count - 10 ? "1" : "0");
    // With 100 items, i from 90 to 99 is unread, which is notices 91 to 100; with 100,000 it is
    // 99991 to 100000. Both users thus start with an unread sum of 10.
    insert.bind(4, "2026-03-01 09:00:00");
    insert.bind(5, json["learningDynaType"].get<std::string>());
    insert.bind(6, "动态" + std::to_string(i));
    insert.bind(7, json.dump());
    insert.bind(8, "http://files/");
    insert.exec();
    // An executed statement must be reset before it can be bound again for the next row.
    insert.reset();
  }
  transaction.commit();
}

// One screen of scrolling in 20 frames and back.
void scrollScreen(ZQVStudyDynamicViewController& feed) {
  auto& table = *feed.tableview();
  const double start = table.contentOffset().y;
  for (int frame = 1; frame <= 20; ++frame) {
    // The offset shrinks because open() finishes with goListBot, which leaves the room to scroll
    // above: 20 frames of 30 pt go 600 pt up.
    table.setContentOffset({0, start - 30.0 * frame});
    table.layoutIfNeeded();
  }
  table.setContentOffset({0, start});
  table.layoutIfNeeded();
}

}  // namespace studyfeed_bench

int main(int argc, char** argv) {
  using namespace studyfeed_bench;
  test::UiEnvironment env;
  setServerHooks({[] { return std::optional<std::string>(currentUser); },
                  [] { return std::optional<std::string>(currentUser); }, [] {}});
  fill("big", 100000);
  fill("small", 100);
  std::printf("stored: 100,000 and 100 items, 10 of each unread\n");

  // Starts above the 100,000 seeded ids and is not reset between sides or runs, so each added item
  // has a noticeId not used before.
  int next = 200000;
  // Steps name no user; the closures given to bench::ratio set currentUser first. Adding comes
  // last, so the three reads are timed on the tables as fill left them.
  struct Step {
    const char* name;
    std::function<void()> run;
  } const steps[] = {
      {"newest page", [] { benchmark::DoNotOptimize(ZQVOperationStudyDynamic::getStudyDynamicArrayStartItem(0)); }},
      {"newest id", [] { benchmark::DoNotOptimize(ZQVStudyDynamicDB::getNewItemNotieId()); }},
      {"unread sum", [] { benchmark::DoNotOptimize(ZQVStudyDynamicDB::getStudyDynamicUnreadCount()); }},
      {"adding an item",
       [&next] {
         // A braced list is evaluated left to right, so details() sees the number already raised:
         // the first item is 200001 in both places, and 200001 % 7 = 4 picks {"4", "3"}.
         auto item = ZQVStudyDynamicModel::studyDynamicWithDic(
             {{"noticeId", std::to_string(++next)}, {"learningDynaContent", details(next).dump()}});
         item->unreadCount = "0";
         item->loginUserId = currentUser;
         ZQVOperationStudyDynamic::addStudyDynamicModelToDB(item);
       }},
  };
  const int repeat = 20;
  for (const auto& step : steps) {
    bench::ratio(
        std::string(step.name) + ": 100,000 vs 100 stored",
        [&] {
          currentUser = "big";
          for (int r = 0; r < repeat; ++r) step.run();
        },
        [&] {
          currentUser = "small";
          for (int r = 0; r < repeat; ++r) step.run();
        },
        2.0, 7);
  }

  // The feed screen with 500 cards loaded (50 pages) and with 10.
  StudyFeedHooks hooks;
  hooks.childUserIds = [] { return std::vector<std::string>{"3001"}; };
  setStudyFeedHooks(hooks);
  auto open = [&env](const std::string& userId, int pages) {
    currentUser = userId;
    auto feed = std::make_shared<ZQVStudyDynamicViewController>();
    auto nav = std::make_shared<ui::NavigationController>(feed);
    env.show(nav);
    env.advance(0.4);
    env.runUntilIdle();
    // Starts at 1 since showing the screen has loaded the first page. Each further load gets its
    // time and runs to idle before the next, so 50 pages of 10 make 500 cards.
    for (int page = 1; page < pages; ++page) {
      feed->refreshLoad();
      env.advance(0.4);
      env.runUntilIdle();
    }
    feed->goListBot();
    return std::make_pair(nav, feed);
  };
  auto large = open("big", 50);
  auto small = open("small", 1);
  std::printf("feed rows: %zu and %zu\n", large.second->dataSource().size(), small.second->dataSource().size());
  env.show(large.first);
  bench::ratio("feed scrolling per frame, 500 vs 10 cards", [&] { scrollScreen(*large.second); },
               [&] { scrollScreen(*small.second); }, 2.0);

  setStudyFeedHooks({});
  // Installs its own server hooks over the ones above, so code that relies on currentUser has to
  // come before this call.
  parentSchoolBench(env);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  setServerHooks({});
  return 0;
}
