/*
 * Builds operations carrying the engine's own headers and passes them to the single worker. The
 * engine keeps weak references, so cancelAll() can reach what it queued without prolonging its
 * life, while the worker receives the shared pointer. mutex_ guards that list alone.
 */
#include "net/HttpEngine.h"

#include <algorithm>

#include "net/CurlWorker.h"

namespace net {

HttpEngine::HttpEngine(std::string hostName, Headers headers)
    : hostName_(std::move(hostName)), headers_(std::move(headers)) {}

HttpEngine::~HttpEngine() = default;

std::shared_ptr<HttpOperation> HttpEngine::operationWithPath(const std::string& path, HttpOperation::Fields fields,
                                                             const std::string& method) {
  return operationWithURL("http://" + hostName_ + path, std::move(fields), method);
}

std::shared_ptr<HttpOperation> HttpEngine::operationWithURL(const std::string& url, HttpOperation::Fields fields,
                                                            const std::string& method) {
  auto operation = std::make_shared<HttpOperation>(url, method);
  operation->setFields(std::move(fields));
  // setHeader() ignores case, so of two engine headers "Accept" and "accept" the later value wins.
  for (const auto& [name, value] : headers_) operation->setHeader(name, value);
  return operation;
}

void HttpEngine::enqueue(const std::shared_ptr<HttpOperation>& operation) {
  // The flag lives in the operation, so one call gets through even when two threads or two engines
  // queue it at once.
  if (!operation || operation->queued_.exchange(true, std::memory_order_acq_rel)) return;
  {
    std::lock_guard lock(mutex_);
    std::erase_if(queued_, [](const std::weak_ptr<HttpOperation>& w) { return w.expired(); });
    queued_.push_back(operation);
  }
  CurlWorker::shared().start(operation);
}

void HttpEngine::cancelAll() {
  std::vector<std::weak_ptr<HttpOperation>> all;
  {
    std::lock_guard lock(mutex_);
    // Taking the list out lets cancel() run without the lock; an operation enqueued meanwhile is
    // not cancelled by this call.
    all.swap(queued_);
  }
  for (auto& weak : all) {
    if (auto operation = weak.lock()) operation->cancel();
  }
}

void HttpEngine::cancel(const std::shared_ptr<HttpOperation>& operation) {
  if (operation) operation->cancel();
}

void HttpEngine::closeIdleConnections() { CurlWorker::shared().closeIdleConnections(); }

}  // namespace net
