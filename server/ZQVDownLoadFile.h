/*
 * Gives the base class's download call a failure closure of type ErrorOnly, and a factory that
 * returns a new object each time.
 */
#pragma once
#include <memory>

#include "server/BMNetWorkBase.h"

// The request class downloads go through.
class ZQVDownLoadFile : public BMNetWorkBase {
 public:
  static std::shared_ptr<ZQVDownLoadFile> downLoadFileNetWork();

  void downLoadFileAction(DownloadSuccess success, ErrorOnly error, Progress progresschanged,
                          const std::string& downLoadPath, const std::string& downLoadUrl);
};
