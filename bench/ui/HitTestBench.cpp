// Hit-testing a tap in a tree of 5,000 views (target: under 50 µs), against walking the same tree
// once without geometry.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>

#include "support/Ratio.h"
#include "sys/MainLoop.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace {

// 50 rows × 10 cells × 9 leaves: 5,050 views under the window.
std::shared_ptr<ui::Window> buildTree(int& count) {
  auto w = std::make_shared<ui::Window>(ui::Rect(0, 0, 375, 667));
  count = 0;
  for (int r = 0; r < 50; ++r) {
    auto row = std::make_shared<ui::View>(ui::Rect(0, r * 13, 375, 13));
    w->addSubview(row);
    ++count;
    for (int c = 0; c < 10; ++c) {
      auto cell = std::make_shared<ui::View>(ui::Rect(c * 37.5, 0, 37.5, 13));
      row->addSubview(cell);
      ++count;
      for (int l = 0; l < 9; ++l) {
        auto leaf = std::make_shared<ui::View>(ui::Rect(l * 4.1, 0, 4.1, 13));
        cell->addSubview(leaf);
        ++count;
      }
    }
  }
  return w;
}

long walk(const ui::View& v) {
  long n = 1;
  for (auto& s : v.subviews()) n += walk(*s);
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  sys::MainLoop::shared().bindToCurrentThread();
  int count = 0;
  auto window = buildTree(count);
  std::printf("hit test: tree of %d views\n", count);
  const int taps = 1000;
  auto hitTests = [&] {
    for (int i = 0; i < taps; ++i) {
      // Taps spread over the screen, mostly the bottom rows (the worst case: rows are searched from the top of the order).
      const ui::Point p{double((i * 37) % 375), double(650 - (i * 7) % 300)};
      benchmark::DoNotOptimize(window->hitTest(p, nullptr));
    }
  };
  auto walks = [&] {
    long n = 0;
    for (int i = 0; i < 10; ++i) {
      // Each walk is made: without the clobber the compiler may walk once and count it ten times.
      benchmark::ClobberMemory();
      n += walk(*window);
    }
    benchmark::DoNotOptimize(n);
  };
  const double ratio = bench::ratio("hit test: 1,000 taps vs 10 plain walks of the tree", hitTests, walks, 10.0, 21);
  const double us = bench::medianSeconds(hitTests, 15) / taps * 1e6;
  std::printf("hit test: %.2f us per tap (target < 50 us), ratio %.2fx\n", us, ratio);

  benchmark::RegisterBenchmark("BM_HitTest", [&](benchmark::State& s) {
    int i = 0;
    for (auto _ : s) benchmark::DoNotOptimize(window->hitTest({double((i++ * 37) % 375), 600}, nullptr));
  });
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
