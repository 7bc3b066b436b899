#pragma once
#include <functional>

namespace test {

// Runs the main loop (on the real clock) until `done` holds. It waits for work to arrive rather
// than for time to pass; the cap only turns a hang into a failure.
bool runUntil(const std::function<bool()>& done, double capSeconds = 60);

}  // namespace test
