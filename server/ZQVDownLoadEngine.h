#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "sys/JsonFwd.h"

namespace net {
class HttpEngine;
class HttpOperation;
}  // namespace net

// A stand-alone downloader that nothing in the app calls: a plain GET of a URL held in memory,
// then written into the download folder in one atomic write. One shared instance, one download
// at a time; its closures run on the main loop and are let go after the end or a failure.
class ZQVDownLoadEngine : public std::enable_shared_from_this<ZQVDownLoadEngine> {
 public:
  using Complete = std::function<void(const std::string& path)>;
  // Called with nothing (a null value): the downloader reports no reason.
  using Failed = std::function<void(const sys::Json& nothing)>;
  using ProgressChanged = std::function<void(double fraction)>;

  // Hands the arguments to the shared instance's download and returns that instance.
  static std::shared_ptr<ZQVDownLoadEngine> downLoadFileAction(Complete complete, Failed error,
                                                               ProgressChanged progresschanged,
                                                               const std::string& downLoadPath,
                                                               const std::string& downLoadUrl);
  static std::shared_ptr<ZQVDownLoadEngine> shared();

  // Keeps the closures and starts the GET; a download already running is cancelled first.
  void downLaodFileUrl(const std::string& url, const std::string& downLoadFileName, Complete completef,
                       Failed errorf, ProgressChanged progressf);
  // Stops the transfer and lets go of the data and the three closures.
  void cancelConnection();

  const std::string& fileFilePath() const { return fileFilePath_; }
  const std::string& fileFileName() const { return fileFileName_; }
  const std::string& connectionData() const { return connectionData_; }
  bool isDownloading() const { return connection_ != nullptr; }
  bool holdsClosures() const { return completeBlock_ || errorBlock_ || progressChangedBlock_; }

  ZQVDownLoadEngine();
  ~ZQVDownLoadEngine();

 private:
  void didReceiveData(std::int64_t received);
  void didFinishLoading(std::string data);
  void didFailWithError();

  std::unique_ptr<net::HttpEngine> engine_;
  std::shared_ptr<net::HttpOperation> connection_;
  std::string connectionData_;
  std::string fileFilePath_;
  std::string fileFileName_;
  Complete completeBlock_;
  Failed errorBlock_;
  ProgressChanged progressChangedBlock_;
};
