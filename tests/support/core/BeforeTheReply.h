#pragma once
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <utility>

#include "sys/DispatchQueue.h"

namespace test {

// On the fake service's thread, inside a handler: `step` runs on the main loop before the reply is
// made (a guard of five seconds keeps a stuck loop from hanging the test).
inline void onTheMainLoopBeforeTheReply(std::function<void()> step) {
  auto ran = std::make_shared<std::promise<void>>();
  auto done = ran->get_future();
  sys::mainQueue().async([step = std::move(step), ran] {
    step();
    ran->set_value();
  });
  done.wait_for(std::chrono::seconds(5));
}

}  // namespace test
