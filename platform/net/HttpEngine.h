#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "net/HttpOperation.h"

namespace net {

// Makes HTTP operations, queues them and cancels them. Every engine feeds the same worker: one
// libcurl multi handle on one thread, which runs all queued transfers at once and keeps connections
// open between them. Nothing is cached: every operation goes to the server.
//
// Queued transfers count as activity of the main loop, so a test's runUntilIdle() waits for them.
class HttpEngine {
 public:
  using Headers = std::vector<std::pair<std::string, std::string>>;

  // `hostName` (with an optional port, without scheme) is where operationWithPath() goes; `headers`
  // are added to every operation the engine makes.
  explicit HttpEngine(std::string hostName = {}, Headers headers = {});
  virtual ~HttpEngine();
  HttpEngine(const HttpEngine&) = delete;
  HttpEngine& operator=(const HttpEngine&) = delete;

  const std::string& hostName() const { return hostName_; }

  // "http://" + host name + path.
  std::shared_ptr<HttpOperation> operationWithPath(const std::string& path, HttpOperation::Fields fields = {},
                                                   const std::string& method = "GET");
  std::shared_ptr<HttpOperation> operationWithURL(const std::string& url, HttpOperation::Fields fields = {},
                                                  const std::string& method = "GET");

  // Starts the operation (any thread). The engine keeps it until its handlers have run; queuing
  // an operation twice does nothing.
  void enqueue(const std::shared_ptr<HttpOperation>& operation);
  // Cancels every unfinished operation this engine queued.
  void cancelAll();
  // Cancels `operation`; nothing given, nothing done.
  static void cancel(const std::shared_ptr<HttpOperation>& operation);
  // Closes the connections kept open between transfers as soon as none is running (a test does
  // this before stopping its server, which would otherwise wait for them).
  static void closeIdleConnections();

 private:
  std::string hostName_;
  Headers headers_;
  std::mutex mutex_;
  std::vector<std::weak_ptr<HttpOperation>> queued_;
};

}  // namespace net
