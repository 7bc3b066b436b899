// Posting and running main-loop tasks, against a plain deque of closures drained in a loop.
#include <benchmark/benchmark.h>

#include <deque>
#include <functional>

#include "support/Ratio.h"
#include "sys/MainLoop.h"

namespace {

constexpr int kTasks = 1'000'000;

// The tasks hold a reference to the local `sum`, so they have to run before this function returns.
// The total is 499,999,500,000, which needs a 64-bit long.
void postAndRun() {
  auto& loop = sys::MainLoop::shared();
  long sum = 0;
  for (int i = 0; i < kTasks; ++i) loop.post([&sum, i] { sum += i; });
  loop.runDue();
  benchmark::DoNotOptimize(sum);
}

void plainDeque() {
  std::deque<std::function<void()>> tasks;
  long sum = 0;
  for (int i = 0; i < kTasks; ++i) tasks.emplace_back([&sum, i] { sum += i; });
  while (!tasks.empty()) {
    tasks.front()();
    tasks.pop_front();
  }
  // Keeps the sum observable, so the compiler can't drop the additions being timed.
  benchmark::DoNotOptimize(sum);
}

void BM_MainLoopPostAndRun(benchmark::State& state) {
  for (auto _ : state) postAndRun();
}
BENCHMARK(BM_MainLoopPostAndRun)->Unit(benchmark::kMillisecond);

void BM_PlainDeque(benchmark::State& state) {
  for (auto _ : state) plainDeque();
}
BENCHMARK(BM_PlainDeque)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Binding comes before the first comparison, because postAndRun() posts to the shared loop and
  // drains it on this thread.
  sys::MainLoop::shared().bindToCurrentThread();
  // Runs ahead of the library's own benchmarks, so the ratio line is printed whatever filter the
  // command line gives.
  bench::ratio("main loop: 1,000,000 posted tasks vs plain deque", postAndRun, plainDeque, 3.0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
