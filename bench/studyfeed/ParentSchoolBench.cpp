/*
 * Times three pairs of workloads of unequal size: scrolling two article lists, looking up
 * favourites for two users, and reading text out of large and small HTML pages. parentSchoolBench
 * first installs hooks that report the current value of owner, then builds both lists in one host
 * view, and fills the favourites only after the scrolling is timed. The lookup closures switch
 * owner before they query, so the same call runs for the user with many rows or the one with few.
 */
#include "ParentSchoolBench.h"

#include <benchmark/benchmark.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdio>
#include <string>

#include "server/ServerHooks.h"
#include "server/ZQVCacheDB.h"
#include "studyfeed/parentschool/ZQVCacheWithFavarite.h"
#include "studyfeed/parentschool/ZQVCacheWithNewsListClick.h"
#include "studyfeed/parentschool/ZQVNewsListViewController.h"
#include "studyfeed/parentschool/ZQVNewsModel.h"
#include "support/Ratio.h"
#include "support/ui/UiEnvironment.h"
#include "sys/Json.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/WebDocument.h"

namespace parent_school_bench {

// The hooks read this on each call, so assigning it changes the user without installing them
// again.
std::string owner = "big";

// `count` favourites of `userId`, written in one transaction.
void fillFavourites(const std::string& userId, int count) {
  // Comes before the open below: OPEN_READWRITE without OPEN_CREATE fails on a file that does not
  // exist, and the INSERT needs the table.
  ZQVCacheWithFavarite::createTableOrColumnWithZazariRchoolFavarite();
  SQLite::Database db(ZQVCacheDB::dbPathWithDBName(ZQVCacheWithFavarite::dbName())->string(), SQLite::OPEN_READWRITE);
  // Without an explicit transaction SQLite would commit each row by itself; leaving before
  // commit() rolls the whole fill back.
  SQLite::Transaction transaction(db);
  SQLite::Statement insert(db,
                           "INSERT INTO tbl_zazariRchoolFavarite (contentId, contentTitle, insertTime, userID, "
                           "contentID_long) VALUES (?, ?, '2026-03-01 09:00:00', ?, ?)");
  for (int i = 0; i < count; ++i) {
    insert.bind(1, std::to_string(i + 1));
    insert.bind(2, "收藏" + std::to_string(i));
    insert.bind(3, userId);
    insert.bind(4, static_cast<int64_t>(i + 1));
    insert.exec();
    insert.reset();
  }
  transaction.commit();
}

// A category page with `articles` loaded, placed in `host` (on screen) as the tab places it.
std::shared_ptr<ZQVNewsListViewController> listOf(const std::shared_ptr<BaseViewController>& host,
                                                  const std::shared_ptr<ui::NavigationController>& nav, int articles,
                                                  test::UiEnvironment& env) {
  auto page = std::make_shared<ZQVNewsListViewController>();
  page->setParentNavi(nav);
  page->setContentTypeId("1");
  host->view()->addSubview(page->view());
  env.runUntilIdle();
  std::vector<std::shared_ptr<ZQVNewsModel>> list;
  // Ids run downwards from 100000: 1,000 articles end at 99001, 20 articles at 99981.
  for (int i = 0; i < articles; ++i)
    list.push_back(ZQVNewsModel::initNSDictionary(
        {{"contentId", 100000 - i}, {"title", "文章" + std::to_string(i)}, {"summary", "摘要"}, {"viewCount", i}}));
  page->updateTablesource(list);
  page->tableview()->layoutIfNeeded();
  return page;
}

// Moves down 600 pt in 20 steps of 30, laying out after each one, then returns to the starting
// offset so that the next run covers the same stretch.
void scroll(ZQVNewsListViewController& page) {
  auto& table = *page.tableview();
  const double start = table.contentOffset().y;
  for (int frame = 1; frame <= 20; ++frame) {
    table.setContentOffset({0, start + 30.0 * frame});
    table.layoutIfNeeded();
  }
  table.setContentOffset({0, start});
  table.layoutIfNeeded();
}

// Builds sibling blocks of one class, so a query for .contents has `elements` matches although the
// caller reads the text of just the first.
std::string page(int elements) {
  std::string html = "<html><body>";
  for (int i = 0; i < elements; ++i) html += "<div class=\"contents\"><p>第" + std::to_string(i) + "段</p></div>";
  return html + "</body></html>";
}

}  // namespace parent_school_bench

void parentSchoolBench(test::UiEnvironment& env) {
  using namespace parent_school_bench;
  // The closures capture nothing and read a global, so they stay valid after this function
  // returns, until the caller replaces them.
  setServerHooks({[] { return std::optional<std::string>(owner); }, [] { return std::optional<std::string>(owner); },
                  [] {}});

  // Read marks for some of the rows, so that rows on screen look them up.
  for (int i = 0; i < 100; ++i) ZQVCacheWithNewsListClick::insertCacheWithContentListClick(std::to_string(100000 - i), "1");
  // Both lists on screen at once, one over the other, so that both lay out their rows.
  auto host = std::make_shared<BaseViewController>();
  auto nav = std::make_shared<ui::NavigationController>(host);
  env.show(nav);
  auto large = listOf(host, nav, 1000, env);
  auto small = listOf(host, nav, 20, env);
  std::printf("article rows: %zu and %zu, cells on screen: %zu and %zu\n", large->datasource().size(),
              small->datasource().size(), large->tableview()->visibleCells().size(),
              small->tableview()->visibleCells().size());
  std::printf("list frame %.0fx%.0f, content height %.0f\n", large->tableview()->frame().width(),
              large->tableview()->frame().height(), large->tableview()->contentSize().height);
  bench::ratio("article list scrolling per frame, 1,000 vs 20 articles", [&] { scroll(*large); },
               [&] { scroll(*small); }, 2.0);

  fillFavourites("big", 10000);
  fillFavourites("small", 100);
  bench::ratio(
      "isFavariteWithContentID: among 10,000 vs 100 favourites",
      [] {
        owner = "big";
        // Ids were inserted in ascending order, so "9999" of 10,000 and "99" of 100 are both the
        // last but one: a search from the first row would pass nearly the whole set on either
        // side.
        for (int i = 0; i < 20; ++i) benchmark::DoNotOptimize(ZQVCacheWithFavarite::isFavariteWithContentID("9999"));
      },
      [] {
        owner = "small";
        for (int i = 0; i < 20; ++i) benchmark::DoNotOptimize(ZQVCacheWithFavarite::isFavariteWithContentID("99"));
      },
      2.0, 7);

  const std::string big = page(10000), little = page(100);
  // The same number of elements on each side: one page of 10,000 against 100 pages of 100.
  bench::ratio(
      "parsing and $('.contents')[0].innerText per element, 10,000 vs 100 elements",
      [&] {
        auto document = ui::WebDocument::parse(big);
        benchmark::DoNotOptimize(document->evaluate("$('.contents')[0].innerText", 0));
      },
      [&] {
        for (int i = 0; i < 100; ++i) {
          auto document = ui::WebDocument::parse(little);
          benchmark::DoNotOptimize(document->evaluate("$('.contents')[0].innerText", 0));
        }
      },
      2.0);
}
