#pragma once
#include <functional>
#include <memory>

namespace media {

// Ticks on the main loop every `interval` seconds, at start + k * interval exactly, so a long run
// does not drift. Dropping the clock stops it.
class BlockClock {
 public:
  BlockClock(double interval, std::function<void()> tick);
  ~BlockClock();
  BlockClock(const BlockClock&) = delete;
  BlockClock& operator=(const BlockClock&) = delete;

  void start();  // the first tick comes one interval after now
  void stop();
  bool isRunning() const;
  double startTime() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace media
