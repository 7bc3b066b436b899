#pragma once
#include <functional>
#include <memory>
#include <string>

#include "net/HttpEngine.h"
#include "sys/Error.h"
#include "sys/JsonFwd.h"

namespace net {
class HttpOperation;
}

// The one road to the service's web API. Every request class derives from it and adds one action
// per server path. A request carries the signed envelope in the form field "moJson"; its reply
// ends as the success closure ("result" 1), a sign-out ("result" 2, no closure), or the error
// closure with an error of domain "err", code 0, holding "ZQVMsg" and "ZQVResult".
//
// Closures run on the main loop; a cache closure runs at once on the calling thread. Parameters
// are a JSON dictionary, or null for none.
class BMNetWorkBase : public net::HttpEngine, public std::enable_shared_from_this<BMNetWorkBase> {
 public:
  using Success = std::function<void(const sys::Json& reply)>;
  // The reply for a refusal, the cached reply for a transport failure of a cached request, else null.
  using Failure = std::function<void(const sys::Json& reply, const sys::Error& error)>;
  using ErrorOnly = std::function<void(const sys::Error& error)>;
  using Cache = std::function<void(const sys::Json& cached)>;
  using Progress = std::function<void(double fraction)>;
  using DownloadSuccess = std::function<void(const std::string& path)>;
  using Operation = std::shared_ptr<net::HttpOperation>;
  // What a live operation tells of itself: the API path (a download's URL) and the request object
  // that made it, compared by address only (it may be gone by then).
  struct OperationInfo {
    std::string path;
    const void* owner = nullptr;
  };
  using OperationTest = std::function<bool(const OperationInfo& operation)>;

  static constexpr double kTimeout = 40;
  static constexpr const char* kErrorDomain = "err";

  // Bound to the API host the settings store names, else the service's default host.
  BMNetWorkBase();
  ~BMNetWorkBase() override;

  // The plain form; the operation, or nothing when no request was sent.
  Operation operationAction(Success success, Failure error, Cache cache, const std::string& path,
                            const sys::Json& params, bool useCache);
  // With a cache-only mode: a stored reply, once present, is all the caller gets.
  Operation operationAction(Success success, Failure error, Cache cache, const std::string& path,
                            const sys::Json& params, bool useCache, bool onlyReadCache);
  // The core road: a stored reply younger than outOfTime seconds stands without asking the server.
  Operation operationAction(Success success, Failure error, Cache cache, const std::string& path,
                            const sys::Json& params, bool useCache, double outOfTime, bool onlyReadCache);
  // The same as the plain form, returning nothing (kept for request classes written against it).
  void operationActionRepairParams(Success success, Failure error, Cache cache, const std::string& path,
                                   const sys::Json& params, bool useCache);
  // Sends up to three times; the error closure is called once, after the third failure.
  void operationActionCount(Success success, Failure error, Cache cache, const std::string& path,
                            const sys::Json& params, bool useCache);
  // A multipart post of the envelope and one file part "file". Never cached nor retried.
  Operation uploadImageAction(Success success, Failure error, const std::string& path, const sys::Json& params,
                         const std::string& data, const std::string& fileName);
  // Downloads `downLoadUrl` into Documents/downLoad/<downLoadPath>, resuming a partial file; a
  // failed download removes the file. `downLoadPath` must be a plain file name.
  void downLoadFileAction(DownloadSuccess success, Failure error, Progress progress, const std::string& downLoadPath,
                          const std::string& downLoadUrl);

  static void cancelWithOperation(const Operation& operation);
  // Cancels every unfinished operation of any request object for which `test` answers true
  // (any thread). Cancelled operations call none of their closures.
  static void cancelOperationsMatchingBlock(const OperationTest& test);
  // 0 when the internet cannot be reached, else non-zero (1 Wi-Fi, 2 cellular).
  static int reachabilityChanged();

  // The envelope without "params".
  static sys::Json getRequestPublicPath(const std::string& path);
  // The form fields of a request: {"moJson": compact JSON of the envelope with its "params"}.
  static net::HttpOperation::Fields mendBody(const sys::Json& params, const std::string& path);
  // `text` without its line feeds and backslashes. The envelope does not go through it: taking
  // the backslashes out of a JSON text would change what a value with a quote or a line break says.
  static std::string bodyJsonStr(const std::string& text);
  // A name that stays inside its folder: not empty, ".", ".." nor holding a path separator.
  static bool isPlainFileName(const std::string& name);
  // The folder downloads go to (made when missing).
  static std::string downLoadFolder();
  // Failed attempts of the current retried request.
  long long opCount() const { return opCount_; }

 protected:
  explicit BMNetWorkBase(std::string hostName);

  // For request classes whose error closure takes only the error value.
  static Failure errorOnly(ErrorOnly error);
  // The plain form without the reply cache.
  Operation postWithoutCache(Success success, ErrorOnly error, const std::string& path, const sys::Json& params);

 private:
  // A POST of the signed form to the API host.
  Operation apiPost(const std::string& path, const sys::Json& params);
  void sendCounted(Success success, Failure error, Cache cache, std::string path, sys::Json params, bool useCache);

  long long opCount_ = 0;
};
