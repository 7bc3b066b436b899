#pragma once
#include <filesystem>

#include "sys/Device.h"

namespace test {

// What every test runs in: a fresh sandbox folder, the virtual clock at a fixed moment, the
// shipped resources as the bundle, and a device profile. Pending work is dropped at the end.
class Environment {
 public:
  // 2026-03-02 08:00:00 in China (00:00 UTC), a Monday.
  static constexpr double kStartTime = 1772409600.0;

  explicit Environment(const sys::DeviceProfile& profile = sys::DeviceProfile::iPhone6());
  virtual ~Environment();
  Environment(const Environment&) = delete;
  Environment& operator=(const Environment&) = delete;

  void advance(double seconds);
  void runUntilIdle();
  double now() const;

  const std::filesystem::path& root() const { return root_; }
  static std::filesystem::path sourceDir();
  // A file under tests/data/.
  static std::filesystem::path dataFile(const std::string& relative);

 private:
  std::filesystem::path root_;
};

}  // namespace test
