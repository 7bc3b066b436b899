/*
 * Replays typing at a fixed frame pace and reduces many replays to one figure per side.
 * slowestKeystroke starts the idle-priority spinners, runs each side once unrecorded, then
 * alternates the two through passesPerKeystroke and takes medians key by key. Sleeping until a
 * frame and waiting for the worker lie outside the timed passes.
 */
#include "support/Keystrokes.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <chrono>

#include "support/Ratio.h"

namespace bench {

ProcessorsAwake::ProcessorsAwake() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  // Without an affinity mask no thread is started, and the destructor then has nothing to join.
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (!CPU_ISSET(cpu, &allowed)) continue;
    threads_.emplace_back([this, cpu] {
      cpu_set_t one;
      CPU_ZERO(&one);
      CPU_SET(cpu, &one);
      pthread_setaffinity_np(pthread_self(), sizeof one, &one);
      sched_param lowest{};
      // SCHED_IDLE accepts only priority 0, which the empty braces give.
      pthread_setschedparam(pthread_self(), SCHED_IDLE, &lowest);
      while (!stop_.load(std::memory_order_relaxed)) {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();  // leaves a shared core's other thread its share
#endif
      }
    });
  }
}

ProcessorsAwake::~ProcessorsAwake() {
  // Must precede the joins: the spinning loops end only once they see it.
  stop_ = true;
  for (auto& thread : threads_) thread.join();
}

std::vector<double> passesPerKeystroke(const Typing& typing) {
  using Clock = std::chrono::steady_clock;
  static const auto frame = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 120));
  auto timed = [](const std::function<void()>& pass) {
    const double start = threadSeconds();
    pass();
    return threadSeconds() - start;
  };
  // The first frame after now, counted from `start`.
  auto nextFrame = [](Clock::time_point start) { return start + frame * ((Clock::now() - start) / frame + 1); };
  std::vector<double> passes;
  // The worker has long freed the earlier results before the first keystroke.
  typing.awaitWorker();
  auto keyFrame = Clock::now() + frame;
  for (const auto& text : typing.texts) {
    std::this_thread::sleep_until(keyFrame);
    const double keystroke = timed([&] { typing.keystroke(text); });
    typing.awaitWorker();
    // With frames of 8.33 ms, an answer found 20 ms after the keystroke's frame gives 2 whole
    // frames, plus 1: its pass waits for the frame at 25 ms.
    const auto answerFrame = nextFrame(keyFrame);
    std::this_thread::sleep_until(answerFrame);
    passes.push_back(std::max(keystroke, timed(typing.showAnswer)));
    keyFrame = nextFrame(answerFrame);
  }
  // The search is left empty again, so each typing starts alike.
  typing.keystroke("");
  typing.awaitWorker();
  typing.showAnswer();
  return passes;
}

std::pair<double, double> slowestKeystroke(const Typing& candidate, const Typing& baseline, int rounds) {
  ProcessorsAwake awake;
  passesPerKeystroke(candidate);
  passesPerKeystroke(baseline);
  std::vector<std::vector<double>> candidatePasses, baselinePasses;
  for (int i = 0; i < rounds; ++i) {
    candidatePasses.push_back(passesPerKeystroke(candidate));
    baselinePasses.push_back(passesPerKeystroke(baseline));
  }
  auto slowest = [](const std::vector<std::vector<double>>& runs) {
    double worst = 0;
    // Needs at least one round, since the first run tells how many keys there are.
    for (std::size_t key = 0; key < runs.front().size(); ++key) {
      std::vector<double> times;
      for (const auto& run : runs) times.push_back(run[key]);
      // Puts the middle time in place without sorting the rest; of 4 runs it is the third
      // smallest.
      std::nth_element(times.begin(), times.begin() + std::ptrdiff_t(times.size() / 2), times.end());
      worst = std::max(worst, times[times.size() / 2]);
    }
    return worst;
  };
  return {slowest(candidatePasses), slowest(baselinePasses)};
}

}  // namespace bench
