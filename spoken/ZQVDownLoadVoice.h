#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "spoken/ZQVRecordingVoiceModel.h"
#include "sys/Error.h"

// Voice files and pictures fetched once: a download goes into Documents/downLoad under the MD5 of
// its URL and is recorded; a URL with a record is served from the device without asking again.
class ZQVDownLoadVoice {
 public:
  using Success = std::function<void(const std::optional<ZQVRecordingVoiceModel>& record)>;
  using Failure = std::function<void(const std::optional<sys::Error>& error)>;
  using Progress = std::function<void(double fraction)>;

  // True when every URL has a record (also for an empty list).
  static bool isAllDownDone(const std::vector<std::string>& urls);
  // Downloads the URLs one after another, skipping those the server does not have (404). Ends with
  // the success closure (given nothing) on a download queue when every other URL is on the device;
  // with the failure closure (given nothing) when a URL kept failing.
  static void downLoadVoiceAction(Success completion, Failure failure, const std::vector<std::string>& urls);
  // One voice file, looked up and started on the calling thread.
  static void downLoadVoiceAction(Success success, Failure failure, Progress progresschanged, const std::string& url);
  // One voice file for a record (its url and voiceTime), on a download queue; closures on the main queue.
  static void downLoadVoiceAction(Success success, Failure failure, Progress progresschanged,
                                  const ZQVRecordingVoiceModel& model);
  // One picture, stored as "<md5 of URL>.png".
  static void downLoadImageAction(Success success, Failure failure, Progress progresschanged, const std::string& url);

  static std::string voiceAmrPath();
  static std::string voiceAmrFilePath(const std::string& fileName);
  static std::string voiceWavPath();
  static std::string voiceWavFilePath(const std::string& fileName);
  static std::string voiceFileName(const std::string& url);
  static std::string imageFileName(const std::string& url);

  static void deleteFile(const std::string& path);
  // Removes the folder's "png", "amr", "wav" and "mp3" files (extensions as written, case-sensitive)
  // but held ones.
  static void deletePathVAile(const std::string& folder);
  static void deletePathAmrAllFile();
  static void deletePathWavAllFile();
};
