#pragma once
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "net/HttpResponse.h"
#include "sys/Error.h"

namespace net {

class CurlWorker;

// One file part of a multipart body: its bytes come from a file on disk or from memory.
struct FilePart {
  std::string name;
  std::string fileName;
  std::string contentType;
  std::filesystem::path path;  // read from disk when set
  std::string data;            // otherwise these bytes
};

// One HTTP request and what became of it. Made by an HttpEngine, set up on the calling thread,
// then queued; from then on only cancel() may be called from outside.
//
// Every handler runs on the main loop. A cancelled operation calls none of its handlers afterwards,
// not even one whose transfer had already finished on the worker.
class HttpOperation : public std::enable_shared_from_this<HttpOperation> {
 public:
  using Fields = std::vector<std::pair<std::string, std::string>>;

  HttpOperation(std::string url, std::string method);
  ~HttpOperation();
  HttpOperation(const HttpOperation&) = delete;
  HttpOperation& operator=(const HttpOperation&) = delete;

  // --- Set-up (before the operation is queued) ---
  const std::string& url() const { return url_; }
  const std::string& method() const { return method_; }
  // Form fields: form-url-encoded UTF-8 in a POST body (a GET appends them to the query), or the
  // plain fields of a multipart body once a file part is added.
  void setFields(Fields fields) { fields_ = std::move(fields); }
  void addField(std::string name, std::string value) { fields_.emplace_back(std::move(name), std::move(value)); }
  const Fields& fields() const { return fields_; }
  void addFile(std::string name, std::filesystem::path path, std::string fileName, std::string contentType);
  void addData(std::string name, std::string bytes, std::string fileName, std::string contentType);
  const std::vector<FilePart>& fileParts() const { return fileParts_; }
  // The request's whole body as it stands (e.g. a file PUT to an upload address), sent instead of
  // form fields; set its Content-Type with setHeader().
  void setBody(std::string bytes) { body_ = std::move(bytes); }
  const std::optional<std::string>& body() const { return body_; }
  // Replaces a header of the same name (compared without regard to case).
  void setHeader(const std::string& name, std::string value);
  const std::vector<std::pair<std::string, std::string>>& headers() const { return headers_; }
  // Seconds the transfer may go without sending or receiving anything (connecting included)
  // before it fails with a time-out. Real time, whatever clock the main loop reads.
  void setTimeout(double seconds) { timeout_ = seconds; }
  double timeout() const { return timeout_; }
  // Streams the body into `file`, opened for appending. When the file already holds n bytes, the
  // request asks for "Range: bytes=n-" and the body goes after them; a server that answers with the
  // whole file instead (200 rather than 206) has the file started afresh, so nothing is doubled.
  void setDownloadFile(std::filesystem::path file) { downloadFile_ = std::move(file); }
  const std::optional<std::filesystem::path>& downloadFile() const { return downloadFile_; }

  // --- Reading the answer (worker) ---
  // Runs on the engine's worker when an answer with a status from 200 to 299 has come, before the
  // outcome goes to the main loop: reading a large body (parsing it) belongs here, so the main loop
  // only takes what was read. It must not touch what the main loop owns; what it writes for
  // onCompletion is seen there (the hand-over orders it). Not called for failures or once cancelled.
  std::function<void(const HttpResponse&)> onReceivedOnWorker;

  // --- Handlers (main loop) ---
  // A status from 200 to 299.
  std::function<void(const HttpResponse&)> onCompletion;
  // A transport failure (sys::url_error codes) or another status (kHttpErrorDomain, code = status).
  std::function<void(const sys::Error&)> onError;
  // Bytes received so far and bytes expected in all (-1 when the server did not say); a resumed
  // download counts the bytes that were already on disk in both.
  std::function<void(std::int64_t received, std::int64_t expected)> onProgress;

  // --- State ---
  // Silences the operation at once and stops its transfer; safe from any thread, any number of times.
  void cancel();
  bool isCancelled() const { return cancelled_.load(std::memory_order_acquire); }
  // True once its handlers ran (or would have, when cancelled). Main loop only.
  bool isFinished() const { return finished_; }
  // The answer, once finished; a failure before any answer leaves status 0.
  const HttpResponse& response() const { return response_; }
  const std::optional<sys::Error>& error() const { return error_; }

 private:
  friend class CurlWorker;
  friend class HttpEngine;

  // Main loop: records the outcome and calls the handler that fits, unless cancelled.
  void finish(HttpResponse response, std::optional<sys::Error> error);
  // Main loop: passes on the latest progress the worker saw.
  void deliverProgress();

  std::string url_;
  std::string method_;
  Fields fields_;
  std::vector<FilePart> fileParts_;
  std::optional<std::string> body_;
  std::vector<std::pair<std::string, std::string>> headers_;
  double timeout_ = 60;
  std::optional<std::filesystem::path> downloadFile_;

  std::atomic<bool> cancelled_{false};
  std::atomic<bool> queued_{false};
  // How the main loop names the transfer while it is in flight; set once, when it is queued.
  std::string activity_;
  bool finished_ = false;
  HttpResponse response_;
  std::optional<sys::Error> error_;

  // Progress seen by the worker, handed over through one pending main-loop call at a time.
  std::atomic<std::int64_t> progressReceived_{0};
  std::atomic<std::int64_t> progressExpected_{-1};
  std::atomic<bool> progressPending_{false};
};

}  // namespace net
