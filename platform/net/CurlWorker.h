#pragma once
#include <cstdint>
#include <functional>
#include <memory>

namespace net {

class HttpOperation;

// The one thread that runs every transfer, over one libcurl multi handle. Internal to the engine.
class CurlWorker {
 public:
  static CurlWorker& shared();

  // Takes the operation over: it counts as main-loop activity until its outcome is posted.
  void start(std::shared_ptr<HttpOperation> operation);
  // Stops the operation's transfer if it is still running; its handlers stay silent either way.
  void stop(const HttpOperation* operation);

  // Closes the connections kept open for reuse, once no transfer runs.
  void closeIdleConnections();

  // How often a request waited for the worker's poll to time out because its wake-up was lost: a
  // request should always start at once, so any count is a fault.
  std::int64_t missedWakeUps() const;

  // Tests: called on the worker thread each time it has found no work waiting and is about to sleep
  // in its poll, so that a test can ask for work at that very moment (the poll must end at once).
  // Setting another (or none) waits for a call under way to return.
  void setAboutToSleep(std::function<void()> hook);

  // Worker thread: hands the latest progress to the main loop, one pending delivery at a time.
  static void publishProgress(const std::shared_ptr<HttpOperation>& operation, std::int64_t received,
                              std::int64_t expected);

  ~CurlWorker();
  CurlWorker(const CurlWorker&) = delete;
  CurlWorker& operator=(const CurlWorker&) = delete;

 private:
  CurlWorker();
  struct State;
  std::unique_ptr<State> d_;
};

}  // namespace net
