#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "sys/JsonFwd.h"

// The reply-cache files in Caches/dataCache: one file per request key holding {"cache": reply},
// and "COOT" holding {"cache": {freshness key: stamp}}. Files are replaced whole, atomically.
class ZQVCacheBase {
 public:
  static std::filesystem::path cachePath();
  static std::filesystem::path filePathWithFileName(const std::string& name);
  // True when the folder exists or could be made.
  static bool cacheDirectoryExist();
  static std::string key() { return "cache"; }
  static std::string fileNameWithCacheOutOfTime() { return "COOT"; }

  static std::string md5FromString(const std::string& text);
  // Pretty-printed JSON text.
  static std::string stringFromDic(const sys::Json& dictionary);
  // The value's text parsed as a JSON object; an empty object when it is not one.
  static sys::Json dicFromString(const sys::Json& value);
  // The text without its first "&"-separated piece that begins with "sessionKey".
  static std::string getArgsWithPostData(const std::string& text);
  static std::string fileNameWithURL(const std::string& url, const std::optional<std::string>& args);

  static sys::Json cacheWithURL(const std::string& url, const std::optional<std::string>& args);
  static sys::Json cacheWithOutOfTime();
  // The "cache" entry of the file; an empty object (and the file reset to it) when missing or damaged.
  static sys::Json cacheWithFileName(const std::string& name);
  // The same, shared rather than copied: a file read again with the bytes it had before is not
  // parsed again. Never null.
  static std::shared_ptr<const sys::Json> sharedCacheWithFileName(const std::string& name);
  static bool writeCacheWithURL(const std::string& url, const std::optional<std::string>& args, const sys::Json& obj);
  static bool writeCacheWithFileName(const std::string& name, const sys::Json& obj);
  // Stamps the freshness key with now.
  static bool writeCacheWithOutOfTimeKey(const std::string& key);
  // Takes the key's stamp away: its stored reply is no longer fresh, whatever its age.
  static bool removeCacheWithOutOfTimeKey(const std::string& key);

  // Deletes everything in the folder but the cache databases (with their journals) and held files:
  // {"fileSize": KB "%f", "fileCount": "%d"}.
  static sys::Json clearAllCache();
  static double getCacheFileSize();
  static std::string getFileSizeFromPath(const std::filesystem::path& path);
};
