#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sys/JsonFwd.h"

// What the request engine caches: first pages only, one reply per request and user, and a
// freshness stamp per request and user.
class ZQVCache {
 public:
  // The stored reply of a request, when its body may be cached and the reply's "result" is 1.
  static std::optional<sys::Json> loadCacheWithPath(const std::string& path, const sys::Json* body);
  // The same, shared rather than copied (null when nothing is served).
  static std::shared_ptr<const sys::Json> sharedCacheWithPath(const std::string& path, const sys::Json* body);
  // Stores a reply (without "sessionKey") when the body may be cached, then renews its stamp. A
  // reply holding a JSON null is not stored: the file keeps its earlier reply and stamp.
  static bool writeCacheWithPath(const std::string& path, const sys::Json* body, const sys::Json& obj);
  // True when the stored reply is still fresh: outOfTime > 0 and its stamp is younger than that.
  static bool cacheOutofTimeWithPath(const std::string& path, const sys::Json* body, double outOfTime);
  static void updateCacheOutOfTimeWithPath(const std::string& path, const sys::Json* body);
  // The stored reply of the request (the signed-in user's) counts as not fresh from now on, so the
  // next call that allows a stored reply asks the service again.
  static void removeCacheOutOfTimeWithPath(const std::string& path, const sys::Json* body);
  // Whether replies to this body may be cached: no "pageIndex" other than 1 in the first JSON
  // object found among its text values.
  static bool shouldSaveCacheWithBody(const sys::Json* body);
  static sys::Json cacheOutOfTime();
  static std::optional<sys::Json> removeSessionKeyWithCache(const sys::Json& reply);
  // The dictionary as it is (with or without "sessionKey"); nothing when it is no dictionary.
  static std::optional<sys::Json> addSessionKeyWithCache(const sys::Json& dictionary);
  // Paths whose replies are never cached: none.
  static std::vector<std::string> ignoreList();
  static bool urlInIgnore(const std::string& url);

  // The reply file's name and the stamp's key for a request of the signed-in user.
  static std::string requestKey(const std::string& path, const sys::Json* body);
  static std::string freshnessKey(const std::string& path, const sys::Json* body);
  // Both at once: they share the body's text, the host and the user.
  struct Keys {
    std::string request;
    std::string freshness;
  };
  static Keys keysFor(const std::string& path, const sys::Json* body);
};
