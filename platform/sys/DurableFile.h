#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace sys {

// Replaces `path` whole through a temporary file beside it and a rename: a reader sees the old
// content or the new, never a part. Safe from several threads at once (each writes its own
// temporary file). Not flushed to the disk: a crash may lose the new content, never mix the two.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view content);

// A small file that is always replaced whole: a save writes a temporary file, flushes it to disk
// and renames it over the old one, so a crash mid-save leaves either the old or the new content.
// Before the file is replaced, its last known good content is kept beside it as "<name>.bak",
// and load() falls back to that copy when the file is missing, truncated or unreadable.
//
// Not thread-safe: the owner serialises load() and save().
class DurableFile {
 public:
  // `mode` is the permission of the file and its backup (0600 for secrets).
  explicit DurableFile(std::filesystem::path path, unsigned mode = 0644);

  // The content of the file when `isGood` accepts it, else that of the backup when `isGood`
  // accepts that, else nothing.
  std::optional<std::string> load(const std::function<bool(const std::string&)>& isGood);
  // False when the new content could not be written; the file on disk is then unchanged.
  bool save(std::string_view content);

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path backupPath() const;

 private:
  std::filesystem::path path_;
  unsigned mode_;
  // What the file holds when it is known to be good (loaded and accepted, or saved by us).
  std::optional<std::string> good_;
};

}  // namespace sys
