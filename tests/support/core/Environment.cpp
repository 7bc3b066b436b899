/*
 * Builds and tears down the surroundings of one test, all around the shared main loop.
 * Construction makes a new folder, sets the process's time zone and puts loop, device profile and
 * sandbox into a known state; destruction runs what is still queued, then resets the loop and
 * deletes the folder.
 */
#include "support/core/Environment.h"

#include <cstdlib>
#include <random>
#include <string>

#include "sys/MainLoop.h"
#include "sys/Sandbox.h"

namespace test {

namespace fs = std::filesystem;

namespace {
fs::path freshRoot() {
  std::random_device rd;
  const fs::path base = fs::temp_directory_path() / "vavo-tests";
  fs::create_directories(base);
  for (;;) {
    fs::path candidate = base / ("env-" + std::to_string(rd()) + std::to_string(rd()));
    // create_directory() returns false when the folder already exists, so a name that is taken
    // leads to another draw and two environments never share a folder.
    if (fs::create_directory(candidate)) return candidate;
  }
}
}  // namespace

Environment::Environment(const sys::DeviceProfile& profile) : root_(freshRoot()) {
  // Local times in tests are China's, as for the app's users.
  setenv("TZ", "Asia/Shanghai", 1);
  auto& loop = sys::MainLoop::shared();
  loop.bindToCurrentThread();
  loop.reset();
  loop.useVirtualClock(kStartTime);
  sys::Device::setProfile(profile);
  sys::Sandbox::setUp(root_ / "sandbox", sourceDir() / "resources");
}

Environment::~Environment() {
  auto& loop = sys::MainLoop::shared();
  try {
    loop.runUntilIdle();
  } catch (...) {
    // The test has already failed on it; keep tearing down.
  }
  loop.reset();
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

void Environment::advance(double seconds) { sys::MainLoop::shared().advance(seconds); }
void Environment::runUntilIdle() { sys::MainLoop::shared().runUntilIdle(); }
double Environment::now() const { return sys::MainLoop::shared().now(); }

fs::path Environment::sourceDir() { return VAVO_SOURCE_DIR; }
fs::path Environment::dataFile(const std::string& relative) { return sourceDir() / "tests" / "data" / relative; }

}  // namespace test
