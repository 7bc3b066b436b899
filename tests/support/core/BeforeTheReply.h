#pragma once
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

#include "support/core/Patience.h"
#include "sys/DispatchQueue.h"

namespace test {

// On a thread other than the main loop's (the fake service's, inside a handler, or a worker's):
// `step` runs on the main loop before this thread goes on and the reply is made. True once it has
// run; false when the main loop did not take it within test::hangBound() (a loop that stopped
// turning), and the step is then dropped, never run after the reply or the test.
[[nodiscard]] inline bool onTheMainLoopBeforeTheReply(std::function<void()> step) {
  enum class Stage { Waiting, Running, Ran, Dropped };
  struct Turn {
    std::mutex mutex;
    std::condition_variable changed;
    Stage stage = Stage::Waiting;
    void set(Stage to) {
      {
        std::lock_guard lock(mutex);
        stage = to;
      }
      changed.notify_all();
    }
  };
  auto turn = std::make_shared<Turn>();
  sys::mainQueue().async([step = std::move(step), turn] {
    {
      std::lock_guard lock(turn->mutex);
      if (turn->stage == Stage::Dropped) return;
      turn->stage = Stage::Running;
    }
    struct Ends {
      Turn& turn;
      ~Ends() { turn.set(Stage::Ran); }  // thrown out of, too
    } ends{*turn};
    step();
  });
  std::unique_lock lock(turn->mutex);
  const auto taken = [&] { return turn->stage != Stage::Waiting; };
  if (!turn->changed.wait_for(lock, std::chrono::duration<double>(hangBound()), taken)) {
    turn->stage = Stage::Dropped;
    return false;
  }
  // Once begun, the step is waited for to its end: the main loop is turning.
  turn->changed.wait(lock, [&] { return turn->stage == Stage::Ran; });
  return true;
}

}  // namespace test
