/*
 * Counts the holds on each file in one map guarded by a mutex. hold() raises the count under the
 * file's normalised path and returns a token whose destructor lowers it again. isHeld() looks up
 * the same key.
 */
#include "server/ZQVHeldFiles.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <utility>

namespace held_files_detail {

std::mutex gHeldMutex;
std::map<std::string, int> gHeldCounts;

// One spelling per file: "a/./b.wav" and "a/b.wav" are the same file.
std::string heldKey(const std::string& path) {
  std::error_code ec;
  auto normal = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
  return ec ? std::filesystem::path(path).lexically_normal().string() : normal.string();
}

// Releases its file when the last copy of the token goes.
struct HeldFileToken {
  std::string key;
  explicit HeldFileToken(std::string k) : key(std::move(k)) {}
  HeldFileToken(const HeldFileToken&) = delete;
  HeldFileToken& operator=(const HeldFileToken&) = delete;
  ~HeldFileToken() {
    std::lock_guard lock(gHeldMutex);
    auto it = gHeldCounts.find(key);
    // The entry goes at zero, since isHeld() tests presence only: two holds on one file count 2,
    // then 1, then nothing.
    if (it != gHeldCounts.end() && --it->second <= 0) gHeldCounts.erase(it);
  }
};

}  // namespace held_files_detail

ZQVHeldFiles::Hold ZQVHeldFiles::hold(const std::string& path) {
  using namespace held_files_detail;
  if (path.empty()) return nullptr;
  const std::string key = heldKey(path);
  {
    std::lock_guard lock(gHeldMutex);
    ++gHeldCounts[key];
  }
  return std::make_shared<HeldFileToken>(key);
}

bool ZQVHeldFiles::isHeld(const std::string& path) {
  using namespace held_files_detail;
  if (path.empty()) return false;
  {
    std::lock_guard lock(gHeldMutex);
    // With nothing held, this skips the file system work in heldKey(), which also runs outside the
    // lock.
    if (gHeldCounts.empty()) return false;
  }
  const std::string key = heldKey(path);
  std::lock_guard lock(gHeldMutex);
  return gHeldCounts.count(key) > 0;
}
