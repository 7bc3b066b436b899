// A table of 100,000 rows against one of 20: reloading and scrolling through 1,000 screens must
// cost about what 1,000 screens of the small table cost (target <= 1.5x), and the peak memory must
// not grow with the row count. Rows get their heights from the delegate, so the large table asks
// for every row's height on reload, as the platform does.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "support/Ratio.h"
#include "ui/Label.h"
#include "ui/TableView.h"

namespace {

constexpr double kRowHeight = 44;
constexpr double kTableHeight = 400;
constexpr int kScreens = 1000;

class Source : public ui::TableViewDataSource, public ui::TableViewDelegate {
 public:
  explicit Source(int rows) : rows_(rows) {}
  int tableViewNumberOfRowsInSection(ui::TableView&, int) override { return rows_; }
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override {
    auto cell = table.dequeueReusableCellWithIdentifier("row");
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, "row");
    cell->textLabel()->setText("第" + std::to_string(path.row) + "行");
    cell->detailTextLabel()->setText("detail");
    return cell;
  }
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
    return kRowHeight;
  }

 private:
  int rows_;
};

struct Table {
  explicit Table(int rows) : source(std::make_shared<Source>(rows)) {
    view = std::make_shared<ui::TableView>(ui::Rect(0, 0, 320, kTableHeight));
    view->setDataSource(source);
    view->setDelegate(source);
  }
  std::shared_ptr<Source> source;
  std::shared_ptr<ui::TableView> view;
};

long heapInUse() { return static_cast<long>(mallinfo2().uordblks); }

// Reload, then a full screen of new rows on each of 1,000 steps (a table of 20 rows is two
// screens: each step swaps the top screen for the bottom one). Returns the most heap the table
// held, sampled after the reload and after the scrolling.
long scrollTable(int rows) {
  const long before = heapInUse();
  Table t(rows);
  t.view->reloadData();
  long most = heapInUse() - before;
  const double bottom = rows * kRowHeight - kTableHeight;
  for (int i = 1; i <= kScreens; ++i) {
    const bool twoScreens = rows * kRowHeight < 3 * kTableHeight;
    t.view->setContentOffset({0, twoScreens ? (i % 2 ? bottom : 0) : i * kTableHeight});
    t.view->layoutIfNeeded();
  }
  benchmark::DoNotOptimize(t.view->cellRequests());
  return std::max(most, heapInUse() - before);
}

void scrollLargeTable() { scrollTable(100000); }
void scrollSmallTable() { scrollTable(20); }

void reportOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  scrollTable(20);  // one-time allocations of the toolkit (fonts, caches) out of the way
  const long small = scrollTable(20);
  const long large = scrollTable(100000);
  const long huge = scrollTable(1000000);
  std::printf("table: heap held while scrolling: 20 rows %ld KiB, 100,000 rows %ld KiB, 1,000,000 rows %ld KiB\n",
              small / 1024, large / 1024, huge / 1024);
  bench::ratio("table: 100,000 rows reloaded and scrolled 1,000 screens vs 20 rows scrolled 1,000 times",
               scrollLargeTable, scrollSmallTable, 1.5);
}

void BM_TableLarge(benchmark::State& state) {
  reportOnce();
  for (auto _ : state) scrollLargeTable();
}
BENCHMARK(BM_TableLarge)->Unit(benchmark::kMillisecond);

void BM_TableSmall(benchmark::State& state) {
  for (auto _ : state) scrollSmallTable();
}
BENCHMARK(BM_TableSmall)->Unit(benchmark::kMillisecond);

}  // namespace
