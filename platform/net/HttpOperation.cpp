/*
 * Collects what a request will send, then brings progress and the outcome to its handlers. Atomic
 * flags and counters carry state between threads, and cancellation is checked again just before a
 * handler is called. finish() ends the exchange: it stores the result, calls at most one of
 * onError and onCompletion, and drops the handlers.
 */
#include "net/HttpOperation.h"

#include <strings.h>

#include "net/CurlWorker.h"

namespace net {

HttpOperation::HttpOperation(std::string url, std::string method) : url_(std::move(url)), method_(std::move(method)) {}

HttpOperation::~HttpOperation() = default;

void HttpOperation::addFile(std::string name, std::filesystem::path path, std::string fileName, std::string contentType) {
  fileParts_.push_back(FilePart{std::move(name), std::move(fileName), std::move(contentType), std::move(path), {}});
}

void HttpOperation::addData(std::string name, std::string bytes, std::string fileName, std::string contentType) {
  fileParts_.push_back(FilePart{std::move(name), std::move(fileName), std::move(contentType), {}, std::move(bytes)});
}

void HttpOperation::setHeader(const std::string& name, std::string value) {
  for (auto& [key, existing] : headers_) {
    // Setting "accept" after "Accept" replaces the value but keeps the first spelling and
    // position.
    if (strcasecmp(key.c_str(), name.c_str()) == 0) {
      existing = std::move(value);
      return;
    }
  }
  headers_.emplace_back(name, std::move(value));
}

void HttpOperation::cancel() {
  if (cancelled_.exchange(true, std::memory_order_acq_rel)) return;
  // Before queuing there is no transfer to stop; the flag alone keeps the handlers silent if the
  // operation is queued later.
  if (queued_.load(std::memory_order_acquire)) CurlWorker::shared().stop(this);
}

void HttpOperation::deliverProgress() {
  // Cleared before the counts are read, so an update arriving after the read can get a delivery of
  // its own.
  progressPending_.store(false, std::memory_order_release);
  if (finished_ || isCancelled() || !onProgress) return;
  onProgress(progressReceived_.load(std::memory_order_relaxed), progressExpected_.load(std::memory_order_relaxed));
}

void HttpOperation::finish(HttpResponse response, std::optional<sys::Error> error) {
  finished_ = true;
  // Stored before any handler runs, so onError can still read the body of a 404 through
  // response().
  response_ = std::move(response);
  error_ = std::move(error);
  // Checked here, on the main loop, so a cancel that raced the worker still silences the handlers.
  if (!isCancelled()) {
    if (error_) {
      if (onError) onError(*error_);
    } else if (onCompletion) {
      onCompletion(response_);
    }
  }
  // The handlers often hold their operation's owner; let go of them.
  onReceivedOnWorker = nullptr;
  onCompletion = nullptr;
  onError = nullptr;
  onProgress = nullptr;
}

}  // namespace net
