/*
 * Decides which replies may be cached, names them and judges whether they are fresh, leaving the
 * file work to ZQVCacheBase. A write strips the session key, checks reply and body, stores the
 * reply in its own file and then stamps the time in a file shared by all requests. Reading a reply
 * and testing its freshness are separate steps: a stale reply can still be loaded, so callers who
 * care about age ask cacheOutofTimeWithPath as well. Both keys come from the current host, path,
 * user and body, so a change in host or user leads to other entries.
 */
#include "server/ZQVCache.h"

#include "foundation/ValueText.h"
#include "server/ServerHooks.h"
#include "server/ServerSettings.h"
#include "server/ZQVCacheBase.h"
#include "server/ZQVCacheTime.h"
#include "sys/Json.h"
#include "sys/Text.h"

namespace {

std::string user() { return userKeySuffix(signedInUserId()); }

}  // namespace

namespace zqv_cache_detail {

// True when a JSON null sits anywhere in `value` (walked without recursion).
bool holdsNull(const sys::Json& value) {
  // An explicit stack instead of recursion, so a deeply nested reply cannot exhaust the call
  // stack.
  std::vector<const sys::Json*> pending{&value};
  while (!pending.empty()) {
    const sys::Json* next = pending.back();
    pending.pop_back();
    if (next->is_null()) return true;
    if (next->is_structured()) {
      for (const auto& child : *next) pending.push_back(&child);
    }
  }
  return false;
}

}  // namespace zqv_cache_detail

namespace zqv_cache_detail {

// The user is part of both keys, so one account never sees another's cached replies or stamps.
std::string requestKeyOf(const std::string& host, const std::string& path, const std::string& who,
                         const std::optional<std::string>& bodyText) {
  return ZQVCacheBase::fileNameWithURL(host + path + "#" + who, bodyText);
}

std::string freshnessKeyOf(const std::string& host, const std::string& path, const std::string& who,
                           const std::optional<std::string>& bodyText) {
  // A missing body hashes like an empty text here.
  return ZQVCacheBase::md5FromString(host + path + who + bodyText.value_or(""));
}

std::optional<std::string> bodyTextOf(const sys::Json* body) {
  // No body gives no text, while an empty object gives the text {}, so the two get different keys.
  return body ? std::optional(ZQVCacheBase::stringFromDic(*body)) : std::nullopt;
}

}  // namespace zqv_cache_detail

std::string ZQVCache::requestKey(const std::string& path, const sys::Json* body) {
  using namespace zqv_cache_detail;
  return requestKeyOf(ServerSettings::currentApiHost(), path, user(), bodyTextOf(body));
}

std::string ZQVCache::freshnessKey(const std::string& path, const sys::Json* body) {
  using namespace zqv_cache_detail;
  return freshnessKeyOf(ServerSettings::currentApiHost(), path, user(), bodyTextOf(body));
}

ZQVCache::Keys ZQVCache::keysFor(const std::string& path, const sys::Json* body) {
  using namespace zqv_cache_detail;
  // Host and user are read once, so both keys describe the same request even if a setting changes
  // meanwhile.
  const std::string host = ServerSettings::currentApiHost();
  const std::string who = user();
  const auto text = bodyTextOf(body);
  return {requestKeyOf(host, path, who, text), freshnessKeyOf(host, path, who, text)};
}

bool ZQVCache::shouldSaveCacheWithBody(const sys::Json* body) {
  if (!body || !body->is_object()) return true;
  for (const auto& value : *body) {
    if (!value.is_string()) continue;  // only JSON texts handed over as values decide
    const sys::Json inner = ZQVCacheBase::dicFromString(value);
    // dicFromString answers an empty object for text that holds none, so ordinary strings are
    // passed over, as is {} itself.
    if (inner.empty()) continue;
    auto page = inner.find("pageIndex");
    // The first non-empty object decides and later values are not looked at. With the values "hi"
    // and {"pageIndex":2}, "hi" is skipped and 2 gives false; without a "pageIndex" the answer is
    // true.
    return page == inner.end() || integerValueOf(*page) == 1;
  }
  return true;
}

std::optional<sys::Json> ZQVCache::loadCacheWithPath(const std::string& path, const sys::Json* body) {
  if (auto stored = sharedCacheWithPath(path, body)) return *stored;
  return std::nullopt;
}

std::shared_ptr<const sys::Json> ZQVCache::sharedCacheWithPath(const std::string& path, const sys::Json* body) {
  if (!shouldSaveCacheWithBody(body)) return nullptr;
  auto stored = ZQVCacheBase::sharedCacheWithFileName(requestKey(path, body));
  // A missing or damaged file comes back as an empty object rather than a null pointer, so
  // `stored` can be used directly.
  if (!stored->is_object() || stored->empty()) return nullptr;
  auto result = stored->find("result");
  // Checked on reading, not on writing: a reply with another "result" may be stored but is not
  // served.
  if (result == stored->end() || integerValueOf(*result) != 1) return nullptr;
  return stored;
}

bool ZQVCache::writeCacheWithPath(const std::string& path, const sys::Json* body, const sys::Json& obj) {
  auto reply = removeSessionKeyWithCache(obj);
  if (!reply || zqv_cache_detail::holdsNull(*reply) || !shouldSaveCacheWithBody(body)) return false;
  // The stamp must come after a successful write; renewed earlier, it would make an older reply
  // look fresh when the new one was not stored.
  if (!ZQVCacheBase::writeCacheWithFileName(requestKey(path, body), *reply)) return false;
  updateCacheOutOfTimeWithPath(path, body);
  return true;
}

bool ZQVCache::cacheOutofTimeWithPath(const std::string& path, const sys::Json* body, double outOfTime) {
  // Zero or a negative age means no stored reply counts as fresh, and the stamp file is not read.
  if (outOfTime <= 0) return false;
  const auto stamps = ZQVCacheBase::sharedCacheWithFileName(ZQVCacheBase::fileNameWithCacheOutOfTime());
  auto stamp = stamps->find(freshnessKey(path, body));
  // A request without a stamp is not fresh, which is how removeCacheOutOfTimeWithPath takes
  // effect.
  if (stamp == stamps->end() || !stamp->is_string()) return false;
  return ZQVCacheTime::isValidDataWithOutOfTime(outOfTime, stamp->get<std::string>());
}

void ZQVCache::updateCacheOutOfTimeWithPath(const std::string& path, const sys::Json* body) {
  ZQVCacheBase::writeCacheWithOutOfTimeKey(freshnessKey(path, body));
}

void ZQVCache::removeCacheOutOfTimeWithPath(const std::string& path, const sys::Json* body) {
  // Drops the stamp but leaves the reply's file, so loadCacheWithPath can still serve it.
  ZQVCacheBase::removeCacheWithOutOfTimeKey(freshnessKey(path, body));
}

sys::Json ZQVCache::cacheOutOfTime() { return ZQVCacheBase::cacheWithOutOfTime(); }

std::optional<sys::Json> ZQVCache::addSessionKeyWithCache(const sys::Json& dictionary) {
  if (!dictionary.is_object()) return std::nullopt;
  return dictionary;
}

std::vector<std::string> ZQVCache::ignoreList() { return {}; }

bool ZQVCache::urlInIgnore(const std::string&) { return false; }

std::optional<sys::Json> ZQVCache::removeSessionKeyWithCache(const sys::Json& reply) {
  if (!reply.is_object()) return std::nullopt;
  sys::Json copy = reply;
  // Works on a copy, leaving the caller's reply whole, and removes the key at the top level only.
  // Erasing an absent key does nothing.
  copy.erase("sessionKey");
  return copy;
}
