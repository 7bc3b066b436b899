/*
 * Replaces files whole by filling a temporary file in the target's directory and renaming it over
 * the target. writeFileAtomically() stops there, while DurableFile also flushes the file and its
 * directory and keeps a backup. What load() accepts, or save() last wrote, stays in good_ and
 * becomes the backup at the next differing save, so content already on disk is backed up only if
 * load() ran first.
 */
#include "sys/DurableFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <functional>
#include <thread>
#include <fstream>
#include <sstream>

namespace sys {

namespace fs = std::filesystem;

namespace {

std::optional<std::string> readWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream out;
  out << in.rdbuf();
  // An empty file sets failbit on `out`, not badbit on `in`, so it still gives an empty string.
  if (in.bad()) return std::nullopt;
  return std::move(out).str();
}

bool writeAll(int fd, std::string_view content) {
  const char* p = content.data();
  std::size_t left = content.size();
  // write() may take fewer bytes than asked: if it takes 4 of 10, the next round offers the
  // remaining 6.
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// A rename is recorded in the directory, so that needs its own flush to outlast a power cut.
// Failure here is ignored.
void syncDirectory(const fs::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Writes `content` to `target` through a flushed temporary file and a rename.
bool replaceAtomically(const fs::path& target, std::string_view content, unsigned mode) {
  std::error_code ec;
  fs::create_directories(target.parent_path(), ec);
  fs::path temp = target;
  temp += ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) return false;
  // The umask may have narrowed the mode; a file that existed keeps its old mode unless set again.
  bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, content) && ::fsync(fd) == 0;
  // close() stands first so that it runs even when an earlier step failed; otherwise the
  // descriptor would leak.
  ok = (::close(fd) == 0) && ok;
  if (!ok || ::rename(temp.c_str(), target.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  syncDirectory(target.parent_path());
  return true;
}

}  // namespace

bool writeFileAtomically(const fs::path& path, std::string_view content) {
  static std::atomic<unsigned> counter{0};
  fs::path temp = path;
  temp += ".tmp" + std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id())) + "-" +
          std::to_string(counter++);
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    // Buffered bytes may fail only here, while the old file is still in place.
    if (!out.flush()) {
      std::error_code ignored;
      fs::remove(temp, ignored);
      return false;
    }
  }
  std::error_code ec;
  fs::rename(temp, path, ec);
  if (ec) fs::remove(temp, ec);
  return !ec;
}

DurableFile::DurableFile(fs::path path, unsigned mode) : path_(std::move(path)), mode_(mode) {}

fs::path DurableFile::backupPath() const {
  fs::path backup = path_;
  backup += ".bak";
  return backup;
}

std::optional<std::string> DurableFile::load(const std::function<bool(const std::string&)>& isGood) {
  good_.reset();
  if (auto content = readWhole(path_); content && isGood(*content)) {
    good_ = content;
    return content;
  }
  // The file itself is not trusted now: the next save must not copy it over the backup.
  if (auto content = readWhole(backupPath()); content && isGood(*content)) return content;
  return std::nullopt;
}

bool DurableFile::save(std::string_view content) {
  // The backup goes first: if it fails, the main file is untouched. After saving "A", "B" and "C",
  // the backup holds "B"; saving "C" again leaves it so.
  if (good_ && *good_ != content && !replaceAtomically(backupPath(), *good_, mode_)) return false;
  if (!replaceAtomically(path_, content, mode_)) return false;
  good_ = std::string(content);
  return true;
}

}  // namespace sys
