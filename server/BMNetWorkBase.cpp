#include "server/BMNetWorkBase.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/ValueText.h"
#include "foundation/ZQVCustomExtra.h"
#include "net/HttpErrors.h"
#include "net/HttpOperation.h"
#include "net/Reachability.h"
#include "server/ParsedJsonMemo.h"
#include "server/ServerHooks.h"
#include "server/ServerSettings.h"
#include "server/SharedReply.h"
#include "server/WQUserDataManager.h"
#include "server/ZQVCache.h"
#include "server/ZQVCacheBase.h"
#include "sys/DispatchQueue.h"
#include "sys/Json.h"
#include "sys/JsonText.h"
#include "sys/MainLoop.h"
#include "sys/Sandbox.h"
#include "sys/Text.h"

namespace fs = std::filesystem;

namespace {

std::string randomText() {
  static thread_local std::mt19937 engine{std::random_device{}()};
  return std::to_string(engine() % 90000 + 10000);
}

long long resultOf(const sys::Json& reply) {
  auto it = reply.find("result");
  return it == reply.end() ? 0 : integerValueOf(*it);
}

bool present(const sys::Json& reply, const char* key) {
  auto it = reply.find(key);
  return it != reply.end() && !it->is_null();
}

enum class Verdict { Success, LogOut, Refused };

const sys::Json& nullJson() {
  static const sys::Json null;
  return null;
}

struct ParsedReply {
  std::shared_ptr<const sys::Json> reply;  // never null; a JSON null when the body was no JSON object
  Verdict verdict = Verdict::Refused;
  sys::Error error{BMNetWorkBase::kErrorDomain, 0, {}};
};

// The replies last parsed per cached request: an unchanged reply, byte for byte, is not parsed again.
ParsedJsonMemo& parsedReplies() {
  static ParsedJsonMemo memo(64, 4 << 20);
  return memo;
}

// Reads a reply body, through the memo under `memoKey` when one is given. A refusal's error holds
// "ZQVMsg" and, when `withResult`, "ZQVResult"; the list ends at its first missing value.
ParsedReply parseReply(const std::string& body, bool withResult, const std::string* memoKey = nullptr) {
  ParsedReply parsed;
  std::shared_ptr<const sys::Json> reply = memoKey ? parsedReplies().parse(*memoKey, body)
                                                   : std::make_shared<const sys::Json>(sys::parseJsonText(body));
  if (reply->is_discarded() || !reply->is_object()) {
    parsed.reply = {std::shared_ptr<const sys::Json>(), &nullJson()};
    return parsed;
  }
  parsed.reply = std::move(reply);
  const sys::Json& value = *parsed.reply;
  const long long result = resultOf(value);
  if (result == 2) {
    parsed.verdict = Verdict::LogOut;
  } else if (result == 1) {
    parsed.verdict = Verdict::Success;
  } else if (present(value, "msg")) {
    parsed.error.userInfo["ZQVMsg"] = sys::describe(value["msg"]);
    if (withResult && present(value, "result")) parsed.error.userInfo["ZQVResult"] = sys::describe(value["result"]);
  }
  return parsed;
}

// A reply read on the engine's worker, so a long list is parsed off the main loop; the main loop
// takes it at completion (or reads the body itself when the worker did not).
class WorkerReading {
 public:
  WorkerReading(bool withResult, std::optional<std::string> memoKey)
      : withResult_(withResult), memoKey_(std::move(memoKey)) {}
  void read(const std::string& body) { parsed_ = parseReply(body, withResult_, memoKey_ ? &*memoKey_ : nullptr); }
  ParsedReply take(const net::HttpResponse& response) {
    if (!parsed_) read(response.body);
    ParsedReply parsed = std::move(*parsed_);
    parsed_.reset();
    return parsed;
  }

 private:
  const bool withResult_;
  const std::optional<std::string> memoKey_;
  std::optional<ParsedReply> parsed_;
};

std::shared_ptr<WorkerReading> readOnWorker(net::HttpOperation& op, bool withResult,
                                            std::optional<std::string> memoKey) {
  auto reading = std::make_shared<WorkerReading>(withResult, std::move(memoKey));
  op.onReceivedOnWorker = [reading](const net::HttpResponse& response) { reading->read(response.body); };
  return reading;
}

// A large reply (a list of a thousand questions) is let go on a worker once handled: freeing its
// values one by one would otherwise take the main loop as long as a frame's layout.
void letGoOffMain(ParsedReply parsed, const net::HttpResponse& response) {
  constexpr std::size_t kLargeReplyBytes = 16 * 1024;
  if (response.body.size() < kLargeReplyBytes || !parsed.reply) return;
  sys::globalQueue().async([reply = std::move(parsed.reply)]() mutable { reply.reset(); });
}

// True when `reply` without its "sessionKey" equals `cached` (what storing it would write), found
// without copying the reply.
bool sameWithoutSessionKey(const sys::Json& reply, const sys::Json& cached) {
  if (!reply.is_object() || !cached.is_object()) return false;
  const auto& fresh = reply.get_ref<const sys::Json::object_t&>();
  const auto& stored = cached.get_ref<const sys::Json::object_t&>();
  auto next = stored.begin();
  for (const auto& [name, value] : fresh) {
    if (name == "sessionKey") continue;
    if (next == stored.end() || next->first != name || next->second != value) return false;
    ++next;
  }
  return next == stored.end();
}

// Per request key, the last reply found equal to the stored one. The memos hand out one shared
// value per text, so the same two values again (the same bytes on both sides) are equal again
// without walking them.
class KnownEqualReplies {
 public:
  bool same(const std::string& key, const std::shared_ptr<const sys::Json>& reply,
            const std::shared_ptr<const sys::Json>& cached) {
    std::lock_guard lock(mutex_);
    auto it = pairs_.find(key);
    if (it != pairs_.end() && it->second.first.lock() == reply && it->second.second.lock() == cached) return true;
    if (!sameWithoutSessionKey(*reply, *cached)) return false;
    if (pairs_.size() >= 64) pairs_.clear();
    pairs_[key] = {reply, cached};
    return true;
  }

 private:
  std::mutex mutex_;
  std::unordered_map<std::string, std::pair<std::weak_ptr<const sys::Json>, std::weak_ptr<const sys::Json>>> pairs_;
};

KnownEqualReplies& knownEqualReplies() {
  static KnownEqualReplies known;
  return known;
}

// Stores a fresh reply of a cached request; an unchanged one only has its stamp renewed.
void storeReply(const std::string& path, const sys::Json& params, const ZQVCache::Keys& keys,
                const std::shared_ptr<const sys::Json>& reply, const std::shared_ptr<const sys::Json>& cached) {
  const sys::Json* body = params.is_null() ? nullptr : &params;
  if (cached && knownEqualReplies().same(keys.request, reply, cached)) {
    ZQVCacheBase::writeCacheWithOutOfTimeKey(keys.freshness);
  } else {
    ZQVCache::writeCacheWithPath(path, body, *reply);
  }
}

// The sign-out is screen work: it runs on the main loop, with the hook as it stands when it runs.
void logOut() {
  auto run = [] {
    if (auto hook = serverHooks().logOut) hook();
  };
  if (sys::isMainThread()) {
    run();
  } else {
    sys::MainLoop::shared().post(run);
  }
}

// The reply a success closure runs with on this thread, for sharedReply().
thread_local const std::shared_ptr<const sys::Json>* tDeliveredReply = nullptr;

class DeliveringReply {
 public:
  explicit DeliveringReply(const std::shared_ptr<const sys::Json>& reply) : outer_(tDeliveredReply) {
    tDeliveredReply = &reply;
  }
  ~DeliveringReply() { tDeliveredReply = outer_; }
  DeliveringReply(const DeliveringReply&) = delete;
  DeliveringReply& operator=(const DeliveringReply&) = delete;

 private:
  const std::shared_ptr<const sys::Json>* const outer_;
};

// Hands a reply to the closure it calls for: a sign-out calls none. True when it was a success.
bool deliver(const ParsedReply& parsed, const BMNetWorkBase::Success& success, const std::function<void()>& refused) {
  switch (parsed.verdict) {
    case Verdict::LogOut:
      logOut();
      return false;
    case Verdict::Success:
      if (success) {
        DeliveringReply delivering(parsed.reply);
        success(*parsed.reply);
      }
      return true;
    case Verdict::Refused:
      refused();
      return false;
  }
  return false;
}

// Every operation the request objects have queued and that someone may still want to cancel, with
// what it tells of itself. Entries go when their operation does.
class LiveOperations {
 public:
  void add(const BMNetWorkBase::Operation& operation, BMNetWorkBase::OperationInfo info) {
    std::lock_guard lock(mutex_);
    std::erase_if(entries_, [](const Entry& entry) { return entry.operation.expired(); });
    entries_.push_back({operation, std::move(info)});
  }
  std::vector<BMNetWorkBase::Operation> matching(const BMNetWorkBase::OperationTest& test) {
    std::vector<BMNetWorkBase::Operation> found;
    std::lock_guard lock(mutex_);
    for (const auto& entry : entries_) {
      auto operation = entry.operation.lock();
      if (operation && !operation->isCancelled() && test(entry.info)) found.push_back(std::move(operation));
    }
    return found;
  }

 private:
  struct Entry {
    std::weak_ptr<net::HttpOperation> operation;
    BMNetWorkBase::OperationInfo info;
  };
  std::mutex mutex_;
  std::vector<Entry> entries_;
};

LiveOperations& liveOperations() {
  static LiveOperations live;
  return live;
}

}  // namespace

std::shared_ptr<const sys::Json> sharedReply(const sys::Json& reply) {
  if (tDeliveredReply && tDeliveredReply->get() == &reply) return *tDeliveredReply;
  return std::make_shared<const sys::Json>(reply);
}

BMNetWorkBase::BMNetWorkBase() : BMNetWorkBase(ServerSettings::currentApiHost()) {}
BMNetWorkBase::BMNetWorkBase(std::string hostName) : net::HttpEngine(std::move(hostName)) {}
BMNetWorkBase::~BMNetWorkBase() = default;

sys::Json BMNetWorkBase::getRequestPublicPath(const std::string& path) {
  const std::string random = randomText();
  const std::string signature = sys::md5Hex(path + ServerSettings::requestSalt() + random);
  const std::string device = WQUserDataManager::readUniqueIdentification().value_or("(null)");
  const auto user = signedInUserId();
  std::string sessionKey = signature + ";" + device;
  if (user && !user->empty()) sessionKey += ";" + *user;
  return {{"random", random},
          {"sessionKey", sessionKey},
          {"appId", ZQVCustomExtra::getAppId()},
          {"version", ZQVCustomExtra::getAppVersion()}};
}

net::HttpOperation::Fields BMNetWorkBase::mendBody(const sys::Json& params, const std::string& path) {
  sys::Json envelope = getRequestPublicPath(path);
  if (!params.is_null()) envelope["params"] = params;
  // Compact, raw UTF-8, "/" unescaped; escapes inside values stay, so any text arrives intact.
  return {{"moJson", envelope.dump(-1, ' ', false, sys::Json::error_handler_t::replace)}};
}

std::string BMNetWorkBase::bodyJsonStr(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c != '\n' && c != '\\') out += c;
  }
  return out;
}

void BMNetWorkBase::operationActionRepairParams(Success success, Failure error, Cache cache, const std::string& path,
                                                const sys::Json& params, bool useCache) {
  operationAction(std::move(success), std::move(error), std::move(cache), path, params, useCache);
}

BMNetWorkBase::Operation BMNetWorkBase::apiPost(const std::string& path, const sys::Json& params) {
  auto op = operationWithURL(ServerSettings::apiScheme() + "://" + hostName() + path, mendBody(params, path), "POST");
  op->setTimeout(kTimeout);
  liveOperations().add(op, {path, this});
  return op;
}

BMNetWorkBase::Failure BMNetWorkBase::errorOnly(ErrorOnly error) {
  return [error = std::move(error)](const sys::Json&, const sys::Error& failure) {
    if (error) error(failure);
  };
}

BMNetWorkBase::Operation BMNetWorkBase::postWithoutCache(Success success, ErrorOnly error, const std::string& path,
                                                         const sys::Json& params) {
  return operationAction(std::move(success), errorOnly(std::move(error)), [](const sys::Json&) {}, path, params, false);
}

BMNetWorkBase::Operation BMNetWorkBase::operationAction(Success success, Failure error, Cache cache,
                                                        const std::string& path, const sys::Json& params,
                                                        bool useCache) {
  return operationAction(std::move(success), std::move(error), std::move(cache), path, params, useCache, false);
}

BMNetWorkBase::Operation BMNetWorkBase::operationAction(Success success, Failure error, Cache cache,
                                                        const std::string& path, const sys::Json& params,
                                                        bool useCache, bool onlyReadCache) {
  return operationAction(std::move(success), std::move(error), std::move(cache), path, params, useCache, 0.0,
                         onlyReadCache);
}

BMNetWorkBase::Operation BMNetWorkBase::operationAction(Success success, Failure error, Cache cache,
                                                        const std::string& path, const sys::Json& params,
                                                        bool useCache, double outOfTime, bool onlyReadCache) {
  const sys::Json* body = params.is_null() ? nullptr : &params;
  std::shared_ptr<const sys::Json> cached;  // shared by the closures below, never copied
  if (useCache) {
    if ((cached = ZQVCache::sharedCacheWithPath(path, body))) {
      if (cache) cache(*cached);
      if (onlyReadCache || ZQVCache::cacheOutofTimeWithPath(path, body, outOfTime)) return nullptr;
    }
  }

  auto op = apiPost(path, params);
  auto read = readOnWorker(*op, true, useCache ? std::optional<std::string>(ZQVCache::keysFor(path, body).request)
                                               : std::nullopt);
  op->onCompletion = [success, error, path, params, cached, useCache, read](const net::HttpResponse& response) {
    // The keys of whoever is signed in when the reply comes, as the reply is stored under them.
    std::optional<ZQVCache::Keys> keys;
    if (useCache) keys = ZQVCache::keysFor(path, params.is_null() ? nullptr : &params);
    ParsedReply parsed = read->take(response);
    const bool succeeded = deliver(parsed, success, [&] {
      if (error) error(*parsed.reply, parsed.error);
    });
    if (succeeded && keys) storeReply(path, params, *keys, parsed.reply, cached);
    letGoOffMain(std::move(parsed), response);
  };
  op->onError = [error, cached](const sys::Error& failure) {
    if (error) error(cached ? *cached : nullJson(), failure);
  };
  enqueue(op);
  return op;
}

void BMNetWorkBase::operationActionCount(Success success, Failure error, Cache cache, const std::string& path,
                                         const sys::Json& params, bool useCache) {
  opCount_ = 0;
  sendCounted(std::move(success), std::move(error), std::move(cache), path, params, useCache);
}

void BMNetWorkBase::sendCounted(Success success, Failure error, Cache cache, std::string path, sys::Json params,
                                bool useCache) {
  std::weak_ptr<BMNetWorkBase> weak = weak_from_this();
  Failure retry = [weak, success, error, cache, path, params, useCache](const sys::Json& reply,
                                                                       const sys::Error& failure) {
    auto self = weak.lock();
    // Without its request object no attempt can follow; the caller still hears of the failure.
    if (!self || ++self->opCount_ > 2) {
      if (error) error(reply, failure);
      return;
    }
    self->sendCounted(success, error, cache, path, params, useCache);
  };
  operationAction(success, std::move(retry), cache, path, params, useCache);
}

BMNetWorkBase::Operation BMNetWorkBase::uploadImageAction(Success success, Failure error, const std::string& path,
                                                          const sys::Json& params, const std::string& data,
                                                          const std::string& fileName) {
  auto op = apiPost(path, params);
  op->addData("file", data, fileName, "application/octet-stream");
  auto read = readOnWorker(*op, false, std::nullopt);
  op->onCompletion = [success, error, read](const net::HttpResponse& response) {
    ParsedReply parsed = read->take(response);
    deliver(parsed, success, [&] {
      if (error) error(nullptr, parsed.error);
    });
    letGoOffMain(std::move(parsed), response);
  };
  op->onError = [error](const sys::Error& failure) {
    if (error) error(nullptr, failure);
  };
  enqueue(op);
  return op;
}

bool BMNetWorkBase::isPlainFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

std::string BMNetWorkBase::downLoadFolder() {
  const fs::path folder = sys::Sandbox::documents() / "downLoad";
  std::error_code ignored;
  fs::create_directories(folder, ignored);
  return folder.string();
}

void BMNetWorkBase::downLoadFileAction(DownloadSuccess success, Failure error, Progress progress,
                                       const std::string& downLoadPath, const std::string& downLoadUrl) {
  // The name may come from the server: it must stay a file inside the download folder.
  if (!isPlainFileName(downLoadPath)) {
    sys::MainLoop::shared().post([error] {
      if (error) error(nullptr, net::urlError(net::url_error::kCannotCreateFile, "Not a plain file name"));
    });
    return;
  }
  const std::string path = downLoadFolder() + "/" + downLoadPath;
  auto op = operationWithURL(downLoadUrl, {}, "GET");
  op->setTimeout(kTimeout);
  op->setDownloadFile(path);
  liveOperations().add(op, {downLoadUrl, this});
  op->onProgress = [progress](std::int64_t received, std::int64_t expected) {
    if (progress && expected > 0) progress(static_cast<double>(received) / static_cast<double>(expected));
  };
  op->onCompletion = [success, path](const net::HttpResponse&) {
    if (success) success(path);
  };
  op->onError = [error, path](const sys::Error& failure) {
    std::error_code ignored;
    fs::remove(path, ignored);
    if (error) error(nullptr, failure);
  };
  enqueue(op);
}

void BMNetWorkBase::cancelWithOperation(const Operation& operation) { net::HttpEngine::cancel(operation); }

void BMNetWorkBase::cancelOperationsMatchingBlock(const OperationTest& test) {
  if (!test) return;
  // Cancelled outside the registry's lock: a cancel may run code that queues another request.
  for (const auto& operation : liveOperations().matching(test)) net::HttpEngine::cancel(operation);
}

int BMNetWorkBase::reachabilityChanged() { return static_cast<int>(net::Reachability::currentStatus()); }
