#include "server/ZQVCacheBase.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <algorithm>

#include "server/ParsedJsonMemo.h"
#include "server/ZQVCacheTime.h"
#include "server/ZQVHeldFiles.h"
#include "sys/DurableFile.h"
#include "sys/Json.h"
#include "sys/JsonText.h"
#include "sys/Sandbox.h"
#include "sys/Text.h"

namespace fs = std::filesystem;

namespace {

// Stamps are read, changed and written back; one writer at a time keeps every stamp.
std::mutex gStampMutex;

// The values last parsed from each cache file: a file read again with the same bytes is not parsed
// again. The files are still read every time, so a change by anyone is seen at once.
ParsedJsonMemo& parsedFiles() {
  static ParsedJsonMemo memo(64, 4 << 20);
  return memo;
}

bool writeEntry(const fs::path& path, const sys::Json& entry) {
  return sys::writeFileAtomically(path, sys::Json{{ZQVCacheBase::key(), entry}}.dump(-1, ' ', false,
                                                                          sys::Json::error_handler_t::replace));
}

bool cacheNameEndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A database and the files SQLite keeps beside it while writing ("x.db-journal", "x.db-wal",
// "x.db-shm"): removing those under a running write corrupts the database.
// The whole content of a file; nothing when it cannot be opened or read. It is read up to the
// size it had when opened: cache files are replaced whole, never written in place.
std::optional<std::string> readCacheFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  std::string text(static_cast<std::size_t>(info.st_size), '\0');
  std::size_t got = 0;
  while (got < text.size()) {
    const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  text.resize(got);
  return text;
}

const sys::Json& emptyObject() {
  static const sys::Json empty = sys::Json::object();
  return empty;
}

bool folderReady(const fs::path& folder) {
  std::error_code ec;
  if (fs::is_directory(folder, ec)) return true;
  fs::create_directories(folder, ec);
  return fs::is_directory(folder, ec);
}

// `folder` / `name` as text, without taking the folder's path apart again.
std::string fileIn(const fs::path& folder, const std::string& name) {
  if (name.empty() || name.front() == '/') return (folder / name).string();
  return folder.native() + "/" + name;
}

bool isDatabase(const fs::path& path) {
  const std::string name = path.filename().string();
  for (const char* end : {".db", ".db-journal", ".db-wal", ".db-shm"}) {
    if (cacheNameEndsWith(name, end)) return true;
  }
  return false;
}

bool isKeptBySweep(const fs::path& path) { return isDatabase(path) || ZQVHeldFiles::isHeld(path.string()); }

}  // namespace

fs::path ZQVCacheBase::cachePath() { return sys::Sandbox::caches() / "dataCache"; }
fs::path ZQVCacheBase::filePathWithFileName(const std::string& name) { return cachePath() / name; }

bool ZQVCacheBase::cacheDirectoryExist() { return folderReady(cachePath()); }

std::string ZQVCacheBase::md5FromString(const std::string& text) { return sys::md5Hex(text); }

std::string ZQVCacheBase::stringFromDic(const sys::Json& dictionary) {
  return dictionary.dump(2, ' ', false, sys::Json::error_handler_t::replace);
}

sys::Json ZQVCacheBase::dicFromString(const sys::Json& value) {
  const std::string text = sys::describe(value);
  // Only a text that opens with "{" (after a byte-order mark and blanks, which the parser skips)
  // can hold an object: the rest need no parser.
  const std::size_t start = text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
  const auto first = text.find_first_not_of(" \t\r\n", start);
  if (first == std::string::npos || text[first] != '{') return sys::Json::object();
  sys::Json parsed = sys::Json::parse(text, nullptr, false);
  return parsed.is_object() ? parsed : sys::Json::object();
}

std::string ZQVCacheBase::getArgsWithPostData(const std::string& text) {
  // The pieces between "&"s, as many as there are "&"s plus one (none for an empty text); the
  // first that begins with "sessionKey" goes, with the "&" that joined it to its neighbour.
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find('&', start);
    const std::size_t stop = end == std::string::npos ? text.size() : end;
    if (text.compare(start, std::min<std::size_t>(10, stop - start), "sessionKey") == 0 && stop - start >= 10) {
      if (start == 0) return end == std::string::npos ? std::string() : text.substr(end + 1);
      return text.substr(0, start - 1) + text.substr(stop);
    }
    if (end == std::string::npos) return text;
    start = end + 1;
  }
}

std::string ZQVCacheBase::fileNameWithURL(const std::string& url, const std::optional<std::string>& args) {
  return md5FromString(args ? url + getArgsWithPostData(*args) : url);
}

sys::Json ZQVCacheBase::cacheWithURL(const std::string& url, const std::optional<std::string>& args) {
  return cacheWithFileName(fileNameWithURL(url, args));
}

sys::Json ZQVCacheBase::cacheWithOutOfTime() { return cacheWithFileName(fileNameWithCacheOutOfTime()); }

sys::Json ZQVCacheBase::cacheWithFileName(const std::string& name) { return *sharedCacheWithFileName(name); }

std::shared_ptr<const sys::Json> ZQVCacheBase::sharedCacheWithFileName(const std::string& name) {
  const std::shared_ptr<const sys::Json> empty(std::shared_ptr<const sys::Json>(), &emptyObject());
  const fs::path folder = cachePath();
  const std::string path = fileIn(folder, name);
  // A file that is missing, unreadable or damaged is reset to an empty entry (in a folder made
  // when missing; without one, nothing is written).
  auto text = readCacheFile(path);
  if (!text && !folderReady(folder)) return empty;
  if (text) {
    std::shared_ptr<const sys::Json> file = parsedFiles().parse(path, std::move(*text));
    if (file->is_object()) {
      auto it = file->find(key());
      // The entry lives as long as the file's value it belongs to.
      if (it != file->end() && !it->is_null() && !it->empty()) return {file, &*it};
    }
  }
  writeEntry(path, sys::Json::object());
  return empty;
}

bool ZQVCacheBase::writeCacheWithURL(const std::string& url, const std::optional<std::string>& args,
                                     const sys::Json& obj) {
  return writeCacheWithFileName(fileNameWithURL(url, args), obj);
}

bool ZQVCacheBase::writeCacheWithFileName(const std::string& name, const sys::Json& obj) {
  const fs::path folder = cachePath();
  if (!folderReady(folder)) return false;
  return writeEntry(fileIn(folder, name), obj);
}

bool ZQVCacheBase::writeCacheWithOutOfTimeKey(const std::string& freshnessKey) {
  std::lock_guard lock(gStampMutex);
  const std::shared_ptr<const sys::Json> stored = sharedCacheWithFileName(fileNameWithCacheOutOfTime());
  const std::string now = ZQVCacheTime::currentTime();
  if (stored->is_object()) {
    // The file already says exactly this: writing it again would change nothing.
    auto it = stored->find(freshnessKey);
    if (it != stored->end() && it->is_string() && it->get_ref<const std::string&>() == now) return true;
  }
  sys::Json stamps = stored->is_object() ? *stored : sys::Json::object();
  stamps[freshnessKey] = now;
  return writeCacheWithFileName(fileNameWithCacheOutOfTime(), stamps);
}

bool ZQVCacheBase::removeCacheWithOutOfTimeKey(const std::string& freshnessKey) {
  std::lock_guard lock(gStampMutex);
  const std::shared_ptr<const sys::Json> stored = sharedCacheWithFileName(fileNameWithCacheOutOfTime());
  if (!stored->is_object() || !stored->contains(freshnessKey)) return true;
  sys::Json stamps = *stored;
  stamps.erase(freshnessKey);
  return writeCacheWithFileName(fileNameWithCacheOutOfTime(), stamps);
}

sys::Json ZQVCacheBase::clearAllCache() {
  double bytes = 0;
  long count = 0;
  std::error_code ec;
  std::vector<fs::path> entries;
  for (auto it = fs::recursive_directory_iterator(cachePath(), ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    entries.push_back(it->path());
  }
  // Deepest first, so a folder goes after what it held.
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    if (it->filename().empty() || isKeptBySweep(*it)) continue;
    if (fs::is_directory(*it, ec) && !fs::is_empty(*it, ec)) continue;
    bytes += std::stod(getFileSizeFromPath(*it));
    fs::remove(*it, ec);
    ++count;
  }
  parsedFiles().clear();
  return {{"fileSize", sys::formatF(bytes / 1024.0)}, {"fileCount", std::to_string(count)}};
}

double ZQVCacheBase::getCacheFileSize() {
  double bytes = 0;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(cachePath(), ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!isDatabase(it->path())) bytes += std::stod(getFileSizeFromPath(it->path()));
  }
  return bytes;
}

std::string ZQVCacheBase::getFileSizeFromPath(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return "0";
  const auto size = fs::file_size(path, ec);
  return ec ? "0" : std::to_string(size);
}
