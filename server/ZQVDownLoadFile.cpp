/*
 * Passes a download on to the base class with its arguments unchanged, except the failure closure,
 * which errorOnly first wraps for the base class's own call.
 */
#include "server/ZQVDownLoadFile.h"

#include "sys/Json.h"

std::shared_ptr<ZQVDownLoadFile> ZQVDownLoadFile::downLoadFileNetWork() { return std::make_shared<ZQVDownLoadFile>(); }

void ZQVDownLoadFile::downLoadFileAction(DownloadSuccess success, ErrorOnly error, Progress progresschanged,
                                         const std::string& downLoadPath, const std::string& downLoadUrl) {
  BMNetWorkBase::downLoadFileAction(
      std::move(success),
      errorOnly(std::move(error)),
      std::move(progresschanged), downLoadPath, downLoadUrl);
}
