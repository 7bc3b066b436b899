#include "support/Ratio.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace bench {

double medianSeconds(const std::function<void()>& fn, int rounds) {
  std::vector<double> times;
  for (int i = 0; i < rounds; ++i) {
    const auto start = std::chrono::steady_clock::now();
    fn();
    times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

double ratio(const std::string& name, const std::function<void()>& candidate, const std::function<void()>& baseline,
             double target, int rounds) {
  std::vector<double> c, b;
  for (int i = 0; i < rounds; ++i) {
    c.push_back(medianSeconds(candidate, 1));
    b.push_back(medianSeconds(baseline, 1));
  }
  std::sort(c.begin(), c.end());
  std::sort(b.begin(), b.end());
  const double cm = c[c.size() / 2], bm = b[b.size() / 2];
  const double r = bm > 0 ? cm / bm : 0;
  std::printf("%s: %.2fx (candidate %.3f ms, baseline %.3f ms, target <= %.2fx)%s\n", name.c_str(), r, cm * 1e3,
              bm * 1e3, target, r <= target ? "" : "  ABOVE TARGET");
  return r;
}

long peakResidentBytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss * 1024L;
}

}  // namespace bench
