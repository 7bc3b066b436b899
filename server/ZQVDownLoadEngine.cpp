/*
 * Fetches one file at a time into the download folder. A start cancels the previous download,
 * stores the new callbacks and name, and queues an HTTP operation whose events come back through
 * weak pointers. The finished body is written to disk, the state is cleared, and then the
 * completion or the error callback is called. The engine must be owned by a shared_ptr, or those
 * weak pointers are empty and its handlers never run.
 */
#include "server/ZQVDownLoadEngine.h"

#include <filesystem>

#include "net/HttpEngine.h"
#include "net/HttpOperation.h"
#include "server/BMNetWorkBase.h"
#include "sys/DurableFile.h"
#include "sys/Json.h"
#include "sys/Sandbox.h"

ZQVDownLoadEngine::ZQVDownLoadEngine() : engine_(std::make_unique<net::HttpEngine>()) {}

ZQVDownLoadEngine::~ZQVDownLoadEngine() {
  if (connection_) net::HttpEngine::cancel(connection_);
}

std::shared_ptr<ZQVDownLoadEngine> ZQVDownLoadEngine::shared() {
  static const auto instance = std::make_shared<ZQVDownLoadEngine>();
  return instance;
}

// Callers share one engine, so a second call gives up a download still running and drops its
// callbacks. The path argument serves as a bare file name.
std::shared_ptr<ZQVDownLoadEngine> ZQVDownLoadEngine::downLoadFileAction(Complete complete, Failed error,
                                                                          ProgressChanged progresschanged,
                                                                          const std::string& downLoadPath,
                                                                          const std::string& downLoadUrl) {
  auto engine = shared();
  engine->downLaodFileUrl(downLoadUrl, downLoadPath, std::move(complete), std::move(error), std::move(progresschanged));
  return engine;
}

void ZQVDownLoadEngine::downLaodFileUrl(const std::string& url, const std::string& downLoadFileName,
                                        Complete completef, Failed errorf, ProgressChanged progressf) {
  // Must come before the assignments below, because it clears the callbacks too.
  cancelConnection();
  completeBlock_ = std::move(completef);
  errorBlock_ = std::move(errorf);
  progressChangedBlock_ = std::move(progressf);
  fileFilePath_ = (std::filesystem::path(sys::Sandbox::documents()) / "downLoad").string();
  fileFileName_ = downLoadFileName;
  connectionData_.clear();

  auto op = engine_->operationWithURL(url);
  // The engine keeps the operation and the operation keeps these lambdas, so a strong pointer in
  // them would make a cycle.
  std::weak_ptr<ZQVDownLoadEngine> weak = weak_from_this();
  op->onProgress = [weak](std::int64_t received, std::int64_t) {
    if (auto self = weak.lock()) self->didReceiveData(received);
  };
  op->onCompletion = [weak](const net::HttpResponse& response) {
    if (auto self = weak.lock()) self->didFinishLoading(response.body);
  };
  op->onError = [weak](const sys::Error&) {
    if (auto self = weak.lock()) self->didFailWithError();
  };
  connection_ = op;
  engine_->enqueue(op);
}

void ZQVDownLoadEngine::didReceiveData(std::int64_t received) {
  // The app shows no real fraction here: every piece that arrives counts as the whole.
  if (received > 0 && progressChangedBlock_) progressChangedBlock_(1.0);
}

void ZQVDownLoadEngine::didFinishLoading(std::string data) {
  connectionData_ = std::move(data);
  // The name may come from a server: only a plain file name stays inside the folder.
  const std::string folder = BMNetWorkBase::downLoadFolder();
  const std::string path = folder + "/" + fileFileName_;
  // The name test comes first, so a refused name is never written and ends in the error callback.
  const bool written = BMNetWorkBase::isPlainFileName(fileFileName_) &&
                       sys::writeFileAtomically(path, connectionData_);
  // Copied out because cancelConnection empties both members. Clearing before the call lets a
  // callback start the next download without its state being wiped afterwards.
  auto complete = completeBlock_;
  auto error = errorBlock_;
  cancelConnection();
  if (written) {
    if (complete) complete(path);
  } else if (error) {
    error(nullptr);
  }
}

void ZQVDownLoadEngine::didFailWithError() {
  auto error = errorBlock_;
  cancelConnection();
  if (error) error(nullptr);
}

void ZQVDownLoadEngine::cancelConnection() {
  if (connection_) net::HttpEngine::cancel(connection_);
  connection_.reset();
  connectionData_.clear();
  completeBlock_ = nullptr;
  errorBlock_ = nullptr;
  progressChangedBlock_ = nullptr;
}
