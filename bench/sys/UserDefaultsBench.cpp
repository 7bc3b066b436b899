// Settings-store writes: with deferred saving a write only touches memory, so a burst of writes
// costs a small fraction of saving after each one (the baseline: every write followed by
// synchronize(), i.e. one flushed file replacement per write).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "support/Ratio.h"
#include "sys/Json.h"
#include "sys/UserDefaults.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWrites = 50;

fs::path scratchFile() {
  std::random_device rd;
  const fs::path dir = fs::temp_directory_path() / ("vavo-bench-defaults-" + std::to_string(rd()));
  fs::create_directories(dir);
  return dir / "defaults.json";
}

void writeBurst(sys::UserDefaults& store, bool saveEach) {
  for (int i = 0; i < kWrites; ++i) {
    store.setObject("value " + std::to_string(i), "key" + std::to_string(i % 20));
    if (saveEach) store.synchronize();
  }
}

void BM_UserDefaultsDeferredVsSavedWrites(benchmark::State& state) {
  const fs::path file = scratchFile();
  {
    sys::UserDefaults store(file);
    for (auto _ : state) {
      const double r = bench::ratio("settings store: 50 writes with deferred saving vs saving each",
                                    [&] { writeBurst(store, false); }, [&] { writeBurst(store, true); }, 0.05, 3);
      state.counters["ratio"] = r;
    }
  }
  fs::remove_all(file.parent_path());
}
BENCHMARK(BM_UserDefaultsDeferredVsSavedWrites)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
