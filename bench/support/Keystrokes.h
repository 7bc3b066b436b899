#pragma once
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// Typing into a search whose filter runs on a worker, measured as a person types on a phone: the
// main loop's passes of each keystroke, on the frames of a 120 Hz screen, with the processors kept
// awake.
namespace bench {

// Keeps every processor this program may run on busy at the lowest priority (SCHED_IDLE) while it
// lives, so none sleeps between the passes: a processor woken from sleep runs the next pass cold,
// and how deep it slept depends on how long the work before it kept it busy. Any other thread
// takes the processor from these at once.
class ProcessorsAwake {
 public:
  ProcessorsAwake();
  ~ProcessorsAwake();
  ProcessorsAwake(const ProcessorsAwake&) = delete;
  ProcessorsAwake& operator=(const ProcessorsAwake&) = delete;

 private:
  std::atomic<bool> stop_{false};
  std::vector<std::thread> threads_;
};

// One typing into a search: `keystroke(i)` types the i-th text, `awaitWorker` returns once the
// worker has filtered it (its answer is then waiting on the main loop), `showAnswer` runs the main
// loop's pass that shows the answer (results laid out).
struct Typing {
  std::vector<std::string> texts;
  std::function<void(const std::string& text)> keystroke;
  std::function<void()> awaitWorker;
  std::function<void()> showAnswer;
};

// Types `typing.texts` one by one at one pace, on the frames of a 120 Hz screen: a keystroke on a
// frame, its answer on the first frame after the worker has found it, the next keystroke on the
// frame after that. Returns, per keystroke, the longer of its own pass and the pass that shows its
// answer, in the main thread's own processor time. Typed as fast as each search allows, a short
// list's passes would follow waits of microseconds and a long list's waits of milliseconds; a pass
// after a longer wait starts colder (caches, a worker gone to sleep on another processor), and the
// figure would compare the waits rather than the passes. The search is emptied at the end (not
// measured), so each typing starts alike.
std::vector<double> passesPerKeystroke(const Typing& typing);

// The longest of the keystrokes' median passes over `rounds` typings of each side, taken in turn
// after one typing of each that is not counted, with the processors kept awake. A pass of a few
// microseconds is easily stretched by an interrupt or a page touched for the first time; the median
// per keystroke leaves such a moment out while the slowest keystroke still sets the figure.
// Returns {candidate, baseline} in seconds.
std::pair<double, double> slowestKeystroke(const Typing& candidate, const Typing& baseline, int rounds);

}  // namespace bench
