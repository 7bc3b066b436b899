/*
 * Finds a picture's bytes in memory, then on disk, then over the network, and hands them to the
 * requests waiting for that URL. A load that misses memory joins or creates the URL's entry in
 * fetches, and only a new entry starts readDisk(), which falls back to download(). Both end in
 * settle(), which removes the entry, fills the memory cache and completes the waiters. This state
 * has no lock and belongs to the main loop: background blocks touch only files and captured
 * values, and come back through weak pointers.
 */
#include "net/ImageLoader.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <list>
#include <sstream>
#include <unordered_map>
#include <vector>

#include "net/HttpEngine.h"
#include "net/HttpErrors.h"
#include "sys/DispatchQueue.h"
#include "sys/Sandbox.h"
#include "sys/Text.h"

namespace net {

namespace fs = std::filesystem;

namespace {


std::shared_ptr<const std::string> readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (!in && !in.eof()) return nullptr;
  auto result = std::make_shared<const std::string>(bytes.str());
  // An empty file counts as a miss, so readDisk() goes on to download the picture.
  return result->empty() ? nullptr : result;
}

// Written beside the final name first, so a reader never sees half a picture.
void writeFile(const fs::path& path, const std::string& bytes) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  const fs::path partial = path.string() + ".part";
  {
    // The block ends before the rename, so the stream is closed by then.
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      out.close();
      fs::remove(partial, ec);
      return;
    }
  }
  fs::rename(partial, path, ec);
  if (ec) fs::remove(partial, ec);
}

}  // namespace

// One URL being fetched, with every request waiting for it.
struct Fetch {
  // Null while the disk is being read; download() sets it.
  std::shared_ptr<HttpOperation> operation;
  std::vector<std::shared_ptr<ImageLoad>> waiters;
};

struct ImageLoaderState : std::enable_shared_from_this<ImageLoaderState> {
  fs::path diskFolder;
  HttpEngine engine;
  double timeout = 60;

  // An entry lasts from load() until settle() or until its last waiter cancels; later steps check
  // for it to learn whether the result is still wanted.
  std::unordered_map<std::string, std::shared_ptr<Fetch>> fetches;
  // The target's address is only a key and is not dereferenced; the weak pointer keeps no load
  // alive.
  std::unordered_map<const void*, std::weak_ptr<ImageLoad>> byTarget;

  // Memory cache, most recently used first.
  std::size_t memoryLimit = 64u << 20;
  // The sum of the sizes in memory; it has to change with each insertion and removal, or trim()
  // evicts wrongly.
  std::size_t memoryBytes = 0;
  std::list<std::string> recency;
  struct Cached {
    std::shared_ptr<const std::string> bytes;
    std::list<std::string>::iterator position;
  };
  std::unordered_map<std::string, Cached> memory;

  fs::path folder() const {
    if (diskFolder.empty()) return sys::Sandbox::caches() / "ImageCache";
    return diskFolder.is_relative() ? sys::Sandbox::caches() / diskFolder : diskFolder;
  }
  fs::path diskPath(const std::string& url) const { return folder() / sys::md5Hex(url); }

  std::shared_ptr<const std::string> fromMemory(const std::string& url) {
    auto it = memory.find(url);
    if (it == memory.end()) return nullptr;
    // Splicing moves the node without invalidating its iterator, so the stored position stays
    // right.
    recency.splice(recency.begin(), recency, it->second.position);
    return it->second.bytes;
  }

  void remember(const std::string& url, std::shared_ptr<const std::string> bytes) {
    // The old entry goes first, so its size is not counted twice and the URL stands in recency
    // once.
    if (auto it = memory.find(url); it != memory.end()) {
      memoryBytes -= it->second.bytes->size();
      recency.erase(it->second.position);
      memory.erase(it);
    }
    // Storing a picture larger than the whole limit would make trim() evict everything, this
    // picture included.
    if (bytes->size() > memoryLimit) return;
    memoryBytes += bytes->size();
    recency.push_front(url);
    memory.emplace(url, Cached{std::move(bytes), recency.begin()});
    trim();
  }

  void trim() {
    // With a limit of 100 and sizes 40, 50 and 30 from newest to oldest, the total of 120 drops to
    // 90 and the loop stops.
    while (memoryBytes > memoryLimit && !recency.empty()) {
      auto it = memory.find(recency.back());
      memoryBytes -= it->second.bytes->size();
      memory.erase(it);
      recency.pop_back();
    }
  }

  void forgetTarget(const ImageLoad& load) {
    if (!load.target_) return;
    auto it = byTarget.find(load.target_);
    // A newer load may have taken over the target, so the entry goes only if it still names this
    // one.
    if (it != byTarget.end() && it->second.lock().get() == &load) byTarget.erase(it);
  }

  void complete(const std::shared_ptr<ImageLoad>& load, std::shared_ptr<const std::string> bytes,
                const std::optional<sys::Error>& error, bool fromCache) {
    if (load->cancelled_ || load->finished_) return;
    // Marked finished, with the handlers moved out, before the callback runs: a cancel() from
    // inside it then does nothing.
    load->finished_ = true;
    forgetTarget(*load);
    auto completion = std::move(load->completion_);
    load->completion_ = nullptr;
    load->progress_ = nullptr;
    if (completion) completion(std::move(bytes), error, fromCache);
  }

  void settle(const std::string& url, std::shared_ptr<const std::string> bytes, const std::optional<sys::Error>& error,
              bool fromCache) {
    auto it = fetches.find(url);
    if (it == fetches.end()) return;
    auto fetch = it->second;
    // Removed before the waiters are called, so a completion that loads the same URL again does
    // not join this finished fetch, and one that cancels another waiter does not change the list
    // being walked. The local pointer keeps that list alive.
    fetches.erase(it);
    if (bytes) remember(url, bytes);
    for (auto& waiter : fetch->waiters) complete(waiter, bytes, error, fromCache);
  }

  void readDisk(const std::string& url) {
    std::weak_ptr<ImageLoaderState> weak = weak_from_this();
    sys::globalQueue().async([weak, url, path = diskPath(url)] {
      auto bytes = readFile(path);
      sys::mainQueue().async([weak, url, bytes] {
        auto self = weak.lock();
        if (!self || !self->fetches.count(url)) return;
        if (bytes) {
          self->settle(url, bytes, std::nullopt, true);
        } else {
          self->download(url);
        }
      });
    });
  }

  // The URL must have an entry in fetches, as at() throws without one.
  void download(const std::string& url) {
    auto fetch = fetches.at(url);
    auto operation = engine.operationWithURL(url);
    operation->setTimeout(timeout);
    std::weak_ptr<ImageLoaderState> weak = weak_from_this();
    operation->onProgress = [weak, url](std::int64_t received, std::int64_t expected) {
      auto self = weak.lock();
      if (!self) return;
      auto it = self->fetches.find(url);
      if (it == self->fetches.end()) return;
      // Walks a copy, because a progress handler may cancel or add requests and so change the
      // waiters.
      for (const auto& waiter : std::vector(it->second->waiters)) {
        if (!waiter->cancelled_ && waiter->progress_) waiter->progress_(received, expected);
      }
    };
    operation->onCompletion = [weak, url](const HttpResponse& response) {
      auto self = weak.lock();
      if (!self) return;
      if (response.body.empty()) {
        self->settle(url, nullptr, urlError(sys::url_error::kBadServerResponse, "The picture is empty."), false);
        return;
      }
      auto bytes = std::make_shared<const std::string>(response.body);
      // The write shares the immutable bytes with the memory cache and the waiters, who do not
      // wait for it.
      sys::globalQueue().async([path = self->diskPath(url), bytes] { writeFile(path, *bytes); });
      self->settle(url, bytes, std::nullopt, false);
    };
    operation->onError = [weak, url](const sys::Error& error) {
      if (auto self = weak.lock()) self->settle(url, nullptr, error, false);
    };
    // Stored before queueing, so cancel() can reach the transfer from the start.
    fetch->operation = operation;
    engine.enqueue(operation);
  }

  void cancel(ImageLoad& load) {
    if (load.cancelled_ || load.finished_) return;
    load.cancelled_ = true;
    load.completion_ = nullptr;
    load.progress_ = nullptr;
    forgetTarget(load);
    auto it = fetches.find(load.url_);
    if (it == fetches.end()) return;
    auto& waiters = it->second->waiters;
    // This may release the last reference to the load, so nothing below reads it.
    std::erase_if(waiters, [&](const std::shared_ptr<ImageLoad>& w) { return w.get() == &load; });
    if (waiters.empty()) {
      // Nobody waits any more: stop the transfer (a disk read just finds no fetch and stops).
      if (it->second->operation) it->second->operation->cancel();
      fetches.erase(it);
    }
  }
};

// Once the loader is gone there are no maps to tidy, so only the load's own state is cleared.
void ImageLoad::cancel() {
  if (auto loader = loader_.lock()) {
    loader->cancel(*this);
  } else {
    cancelled_ = true;
    completion_ = nullptr;
    progress_ = nullptr;
  }
}

ImageLoader& ImageLoader::shared() {
  static ImageLoader* loader = new ImageLoader();  // lives as long as the process
  return *loader;
}

ImageLoader::ImageLoader(fs::path diskFolder) : d_(std::make_shared<ImageLoaderState>()) {
  d_->diskFolder = std::move(diskFolder);
}

// Requests still waiting are dropped without a completion.
ImageLoader::~ImageLoader() {
  for (auto& [url, fetch] : d_->fetches) {
    if (fetch->operation) fetch->operation->cancel();
  }
  d_->fetches.clear();
}

std::shared_ptr<ImageLoad> ImageLoader::load(const std::string& url, Completion completion, Progress progress,
                                             const void* target) {
  auto load = std::shared_ptr<ImageLoad>(new ImageLoad());
  load->url_ = url;
  load->target_ = target;
  load->completion_ = std::move(completion);
  load->progress_ = std::move(progress);
  load->loader_ = d_;

  // Comes before the early returns, so an empty URL or a memory hit also replaces the target's
  // earlier request.
  if (target) {
    cancelTarget(target);
    d_->byTarget[target] = load;
  }
  if (url.empty()) {
    // Reported on a later turn, as any other failure is.
    std::weak_ptr<ImageLoaderState> weak = d_;
    // The block holds the load itself, so the error arrives even if the caller drops the returned
    // pointer.
    sys::mainQueue().async([weak, load] {
      if (auto self = weak.lock()) self->complete(load, nullptr, urlError(url_error::kBadURL, "The picture has no address."), false);
    });
    return load;
  }
  if (auto bytes = d_->fromMemory(url)) {
    // The completion runs here, before the caller has the returned load.
    d_->complete(load, std::move(bytes), std::nullopt, true);
    return load;
  }
  // Inserts a null placeholder only when the URL has no fetch; a second request finds the first
  // one's entry and just joins its waiters.
  auto [it, fresh] = d_->fetches.try_emplace(url, nullptr);
  if (fresh) it->second = std::make_shared<Fetch>();
  it->second->waiters.push_back(load);
  if (fresh) d_->readDisk(url);
  return load;
}

void ImageLoader::cancelTarget(const void* target) {
  auto it = d_->byTarget.find(target);
  if (it == d_->byTarget.end()) return;
  auto previous = it->second.lock();
  d_->byTarget.erase(it);
  if (previous) d_->cancel(*previous);
}

// Counts as a use: the picture moves to the front of the eviction order.
std::shared_ptr<const std::string> ImageLoader::memoryCached(const std::string& url) const { return d_->fromMemory(url); }

bool ImageLoader::isOnDisk(const std::string& url) const {
  std::error_code ec;
  return fs::exists(d_->diskPath(url), ec);
}

// The three members describe one cache and are reset together; running fetches go on and may fill
// it again.
void ImageLoader::clearMemory() {
  d_->memory.clear();
  d_->recency.clear();
  d_->memoryBytes = 0;
}

void ImageLoader::clearDisk() {
  std::error_code ec;
  fs::remove_all(d_->folder(), ec);
}

void ImageLoader::setMemoryLimit(std::size_t bytes) {
  d_->memoryLimit = bytes;
  d_->trim();
}

// Read when a download starts, so running transfers keep their old value.
void ImageLoader::setTimeout(double seconds) { d_->timeout = seconds; }

}  // namespace net
