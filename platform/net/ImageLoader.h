#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "sys/Error.h"

namespace net {

struct ImageLoaderState;

// One request for a picture's bytes; cancel() silences it (the transfer stops when no other
// request still waits for the same URL).
class ImageLoad {
 public:
  const std::string& url() const { return url_; }
  const void* target() const { return target_; }
  void cancel();
  bool isCancelled() const { return cancelled_; }
  bool isFinished() const { return finished_; }

 private:
  friend struct ImageLoaderState;
  friend class ImageLoader;
  ImageLoad() = default;

  std::string url_;
  const void* target_ = nullptr;
  std::function<void(std::shared_ptr<const std::string>, const std::optional<sys::Error>&, bool)> completion_;
  std::function<void(std::int64_t, std::int64_t)> progress_;
  std::weak_ptr<ImageLoaderState> loader_;
  bool cancelled_ = false;
  bool finished_ = false;
};

// Loads pictures by URL as encoded bytes (decoding is the toolkit's business), with a memory cache
// and a disk cache. Main loop only.
//
// - A URL found in the memory cache completes before load() returns; one found on disk completes
//   on a later turn of the main loop, read off the main thread; anything else is downloaded.
// - Requests for a URL that is already loading share that one transfer.
// - A request with a `target` (such as the view that will show the picture) cancels the target's
//   earlier request, so a reused view only ever shows the picture it asked for last.
class ImageLoader {
 public:
  // bytes (null on failure), error (set on failure), fromCache (memory or disk).
  using Completion =
      std::function<void(std::shared_ptr<const std::string> bytes, const std::optional<sys::Error>& error, bool fromCache)>;
  using Progress = std::function<void(std::int64_t received, std::int64_t expected)>;

  static ImageLoader& shared();

  // `diskFolder` empty: "ImageCache" in the sandbox's Caches folder; a relative one: that folder in
  // the sandbox's Caches folder; both looked up at each use.
  explicit ImageLoader(std::filesystem::path diskFolder = {});
  ~ImageLoader();
  ImageLoader(const ImageLoader&) = delete;
  ImageLoader& operator=(const ImageLoader&) = delete;

  std::shared_ptr<ImageLoad> load(const std::string& url, Completion completion, Progress progress = {},
                                  const void* target = nullptr);
  // Cancels the target's current request, if any.
  void cancelTarget(const void* target);

  std::shared_ptr<const std::string> memoryCached(const std::string& url) const;
  bool isOnDisk(const std::string& url) const;
  void clearMemory();
  void clearDisk();
  // Most bytes the memory cache keeps; the least recently used pictures go first.
  void setMemoryLimit(std::size_t bytes);
  // Seconds a download may stall before it fails.
  void setTimeout(double seconds);

 private:
  std::shared_ptr<ImageLoaderState> d_;
};

}  // namespace net
