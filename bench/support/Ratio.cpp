/*
 * Times two closures against each other, then prints and returns the candidate's time divided by
 * the baseline's. ratio() wraps each side in a one-run medianSeconds() and hands both to
 * measuredRatio(), which divides the two sides' medians, while medianRoundRatio() divides within a
 * round first and takes the median of the quotients. A result above the target only adds a marker
 * to the printed line, so callers must act on the returned value themselves.
 */
#include "support/Ratio.h"

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {

// `rounds` must be at least 1, since the median is read by index from the collected times.
double medianSeconds(const std::function<void()>& fn, int rounds) {
  std::vector<double> times;
  for (int i = 0; i < rounds; ++i) {
    const auto start = std::chrono::steady_clock::now();
    fn();
    times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  // With an even count this is the upper of the two middle values: four runs give times[2], the
  // third smallest.
  return times[times.size() / 2];
}

double ratio(const std::string& name, const std::function<void()>& candidate, const std::function<void()>& baseline,
             double target, int rounds) {
  return measuredRatio(
      name, [&] { return medianSeconds(candidate, 1); }, [&] { return medianSeconds(baseline, 1); }, target, rounds);
}

double medianRoundRatio(const std::string& name, const std::function<void()>& candidate,
                        const std::function<void()>& baseline, double target, int rounds) {
  std::vector<double> ratios, c, b;
  std::string each;
  for (int i = 0; i < rounds; ++i) {
    c.push_back(medianSeconds(candidate, 1));
    b.push_back(medianSeconds(baseline, 1));
    // A baseline that measures as zero gives a ratio of 0 rather than a division by zero.
    ratios.push_back(b.back() > 0 ? c.back() / b.back() : 0);
    char figure[16];
    std::snprintf(figure, sizeof figure, "%s%.2fx", i ? " " : "", ratios.back());
    each += figure;
  }
  std::sort(ratios.begin(), ratios.end());
  std::sort(c.begin(), c.end());
  std::sort(b.begin(), b.end());
  // Rounds of 2/1, 9/3 and 4/4 ms give ratios 2, 3 and 1, so the result is 2.00x; dividing the
  // sides' medians, 4 and 3, would give 1.33x.
  const double r = ratios[ratios.size() / 2];
  std::printf("%s: %.2fx, median of %d rounds (%s; candidate %.3f ms, baseline %.3f ms, target <= %.2fx)%s\n",
              name.c_str(), r, rounds, each.c_str(), c[c.size() / 2] * 1e3, b[b.size() / 2] * 1e3, target,
              r <= target ? "" : "  ABOVE TARGET");
  return r;
}

double measuredRatio(const std::string& name, const std::function<double()>& candidate,
                     const std::function<double()>& baseline, double target, int rounds) {
  std::vector<double> c, b;
  for (int i = 0; i < rounds; ++i) {
    c.push_back(candidate());
    b.push_back(baseline());
  }
  std::sort(c.begin(), c.end());
  std::sort(b.begin(), b.end());
  const double cm = c[c.size() / 2], bm = b[b.size() / 2];
  const double r = bm > 0 ? cm / bm : 0;
  std::printf("%s: %.2fx (candidate %.3f ms, baseline %.3f ms, target <= %.2fx)%s\n", name.c_str(), r, cm * 1e3,
              bm * 1e3, target, r <= target ? "" : "  ABOVE TARGET");
  return r;
}

double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

long peakResidentBytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // Linux reports ru_maxrss in KiB, hence the factor.
  return usage.ru_maxrss * 1024L;
}

}  // namespace bench
