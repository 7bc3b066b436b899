#include "server/ZQVCacheBase.h"

#include <fstream>
#include <atomic>
#include <mutex>
#include <thread>
#include <random>
#include <sstream>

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

bool writeEntry(const fs::path& path, const sys::Json& entry) {
  return sys::writeFileAtomically(path, sys::Json{{ZQVCacheBase::key(), entry}}.dump(-1, ' ', false,
                                                                          sys::Json::error_handler_t::replace));
}

bool cacheNameEndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A database and the files SQLite keeps beside it while writing ("x.db-journal", "x.db-wal",
// "x.db-shm"): removing those under a running write corrupts the database.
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

bool ZQVCacheBase::cacheDirectoryExist() {
  std::error_code ec;
  if (fs::is_directory(cachePath(), ec)) return true;
  fs::create_directories(cachePath(), ec);
  return fs::is_directory(cachePath(), ec);
}

std::string ZQVCacheBase::md5FromString(const std::string& text) { return sys::md5Hex(text); }

std::string ZQVCacheBase::stringFromDic(const sys::Json& dictionary) {
  return dictionary.dump(2, ' ', false, sys::Json::error_handler_t::replace);
}

sys::Json ZQVCacheBase::dicFromString(const sys::Json& value) {
  sys::Json parsed = sys::Json::parse(sys::describe(value), nullptr, false);
  return parsed.is_object() ? parsed : sys::Json::object();
}

std::string ZQVCacheBase::getArgsWithPostData(const std::string& text) {
  std::vector<std::string> pieces;
  std::stringstream in(text);
  for (std::string piece; std::getline(in, piece, '&');) pieces.push_back(piece);
  if (!text.empty() && text.back() == '&') pieces.emplace_back();
  for (auto it = pieces.begin(); it != pieces.end(); ++it) {
    if (it->rfind("sessionKey", 0) == 0) {
      pieces.erase(it);
      break;
    }
  }
  std::string out;
  for (std::size_t i = 0; i < pieces.size(); ++i) out += (i ? "&" : "") + pieces[i];
  return out;
}

std::string ZQVCacheBase::fileNameWithURL(const std::string& url, const std::optional<std::string>& args) {
  return md5FromString(args ? url + getArgsWithPostData(*args) : url);
}

sys::Json ZQVCacheBase::cacheWithURL(const std::string& url, const std::optional<std::string>& args) {
  return cacheWithFileName(fileNameWithURL(url, args));
}

sys::Json ZQVCacheBase::cacheWithOutOfTime() { return cacheWithFileName(fileNameWithCacheOutOfTime()); }

sys::Json ZQVCacheBase::cacheWithFileName(const std::string& name) {
  if (!cacheDirectoryExist()) return sys::Json::object();
  const fs::path path = filePathWithFileName(name);
  std::error_code ec;
  if (!fs::exists(path, ec)) {
    writeEntry(path, sys::Json::object());
    return sys::Json::object();
  }
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  const sys::Json file = sys::parseJsonText(content.str());
  if (file.is_object()) {
    auto it = file.find(key());
    if (it != file.end() && !it->is_null() && !it->empty()) return *it;
  }
  writeEntry(path, sys::Json::object());
  return sys::Json::object();
}

bool ZQVCacheBase::writeCacheWithURL(const std::string& url, const std::optional<std::string>& args,
                                     const sys::Json& obj) {
  return writeCacheWithFileName(fileNameWithURL(url, args), obj);
}

bool ZQVCacheBase::writeCacheWithFileName(const std::string& name, const sys::Json& obj) {
  if (!cacheDirectoryExist()) return false;
  return writeEntry(filePathWithFileName(name), obj);
}

bool ZQVCacheBase::writeCacheWithOutOfTimeKey(const std::string& freshnessKey) {
  std::lock_guard lock(gStampMutex);
  sys::Json stamps = cacheWithOutOfTime();
  if (!stamps.is_object()) stamps = sys::Json::object();
  stamps[freshnessKey] = ZQVCacheTime::currentTime();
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
