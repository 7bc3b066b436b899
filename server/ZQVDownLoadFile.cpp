#include "server/ZQVDownLoadFile.h"

#include "sys/Json.h"

std::shared_ptr<ZQVDownLoadFile> ZQVDownLoadFile::downLoadFileNetWork() { return std::make_shared<ZQVDownLoadFile>(); }

void ZQVDownLoadFile::downLoadFileAction(DownloadSuccess success, ErrorOnly error, Progress progresschanged,
                                         const std::string& downLoadPath, const std::string& downLoadUrl) {
  BMNetWorkBase::downLoadFileAction(
      std::move(success),
      [error](const sys::Json&, const sys::Error& failure) {
        if (error) error(failure);
      },
      std::move(progresschanged), downLoadPath, downLoadUrl);
}
