/*
 * Serves voice files and pictures by URL, from the database record when there is one and from the
 * network otherwise. fetch() does this for a single URL and writes the record only after the file
 * has come, so later requests find it. step() works through a list, queueing itself again after
 * each outcome until the list is empty or failures add up; the pending closures share one
 * ListDownload and keep it alive. The remaining functions derive file names and folders from the
 * URL and the sandbox, and clear the folders while sparing held files.
 */
#include "spoken/ZQVDownLoadVoice.h"

#include <atomic>
#include <deque>
#include <filesystem>
#include <memory>

#include "server/ZQVDownLoadFile.h"
#include "server/ZQVHeldFiles.h"
#include "spoken/ZQVDownLoadVoiceDB.h"
#include "sys/DispatchQueue.h"
#include "sys/Sandbox.h"
#include "sys/Text.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kQueueLabel = "DOWNLOAD_VOICE_ACTION";

// Failed attempts of list downloads since the last successful step of any of them.
std::atomic<int> gFailureCount{0};

struct ListDownload {
  std::deque<std::string> urls;
  ZQVDownLoadVoice::Success completion;
  ZQVDownLoadVoice::Failure failure;
};

// Creates the folder on every call, so a path handed out has its folder even after that was
// removed. An error in creating it is dropped here and shows only when the file is used.
std::string folder(const char* name) {
  const fs::path path = sys::Sandbox::documents() / name;
  std::error_code ignored;
  fs::create_directories(path, ignored);
  return path.string();
}

// Looks the URL up and, without a record, downloads it under `fileName` and records it.
void fetch(const std::string& url, const std::string& fileName, const std::string& voiceTime,
           ZQVDownLoadVoice::Success success, ZQVDownLoadVoice::Failure failure,
           ZQVDownLoadVoice::Progress progress) {
  // With a record, success runs on the calling thread before fetch() returns, and progress is not
  // called.
  if (auto hit = ZQVDownLoadVoiceDB::getOneItem1(url)) {
    if (success) success(hit);
    return;
  }
  const std::string path = ZQVDownLoadVoice::voiceAmrFilePath(fileName);
  ZQVDownLoadFile::downLoadFileNetWork()->downLoadFileAction(
      [=](const std::string&) {
        // An empty length is stored as "0", so the record handed to the caller matches the row
        // that addItem() writes.
        ZQVRecordingVoiceModel record{url, fileName, path, voiceTime.empty() ? "0" : voiceTime};
        ZQVDownLoadVoiceDB::addItem(record);
        if (success) success(record);
      },
      [failure](const sys::Error& error) {
        if (failure) failure(error);
      },
      std::move(progress), fileName, url);
}

void step(std::shared_ptr<ListDownload> list) {
  // Queued rather than called directly: a URL with a record succeeds immediately, and a long list
  // of those would otherwise nest deeper with each URL.
  sys::DispatchQueue::serial(kQueueLabel)->async([list] {
    if (list->urls.empty()) {
      // Every URL the server has is on the device: the caller uses what came.
      if (list->completion) list->completion(std::nullopt);
      return;
    }
    // The URL stays at the front until it succeeds or is skipped, so a retry takes the same one.
    const std::string url = list->urls.front();
    ZQVDownLoadVoice::downLoadVoiceAction(
        [list](const std::optional<ZQVRecordingVoiceModel>&) {
          gFailureCount = 0;
          list->urls.pop_front();
          step(list);
        },
        [list](const std::optional<sys::Error>& error) {
          // A file the server does not have would fail every time: it is skipped, and the list's
          // other files still come.
          if (error && error->code == 404) {
            list->urls.pop_front();
            step(list);
            return;
          }
          // The old count is compared: starting from 0, the first and second failures see 0 and 1
          // and try again, the third sees 2 and ends the list.
          if (gFailureCount++ >= 2) {
            if (list->failure) list->failure(std::nullopt);
            return;
          }
          step(list);
        },
        [](double) {}, url);
  });
}

}  // namespace

bool ZQVDownLoadVoice::isAllDownDone(const std::vector<std::string>& urls) {
  for (const auto& url : urls) {
    if (!ZQVDownLoadVoiceDB::getOneItem1(url)) return false;
  }
  return true;
}

void ZQVDownLoadVoice::downLoadVoiceAction(Success completion, Failure failure, const std::vector<std::string>& urls) {
  auto list = std::make_shared<ListDownload>();
  list->urls.assign(urls.begin(), urls.end());
  list->completion = std::move(completion);
  list->failure = std::move(failure);
  step(list);
}

// Runs fetch() directly, so the closures come on whichever thread the lookup or the download
// reports from.
void ZQVDownLoadVoice::downLoadVoiceAction(Success success, Failure failure, Progress progresschanged,
                                           const std::string& url) {
  fetch(url, voiceFileName(url), "0", std::move(success), std::move(failure), std::move(progresschanged));
}

void ZQVDownLoadVoice::downLoadVoiceAction(Success success, Failure failure, Progress progresschanged,
                                           const ZQVRecordingVoiceModel& model) {
  // Captures by value, since the model is a reference that may be gone when the queue gets to it.
  sys::DispatchQueue::serial(kQueueLabel)->async([=] {
    auto onMain = [](auto closure) {
      return [closure](const auto& value) {
        // The value is copied into the inner closure because the reference ends with the callback,
        // before the main queue runs.
        sys::mainQueue().async([closure, value] {
          // fetch() sees the wrapper, which is never empty, so a missing closure has to be caught
          // here.
          if (closure) closure(value);
        });
      };
    };
    fetch(model.url, voiceFileName(model.url), model.voiceTime, onMain(success), onMain(failure),
          onMain(progresschanged));
  });
}

// Pictures share the folder and the table with the voices, so their rows, with length "0", also
// appear in ZQVDownLoadVoiceDB::getArray().
void ZQVDownLoadVoice::downLoadImageAction(Success success, Failure failure, Progress progresschanged,
                                           const std::string& url) {
  fetch(url, imageFileName(url), "0", std::move(success), std::move(failure), std::move(progresschanged));
}

std::string ZQVDownLoadVoice::voiceAmrPath() { return folder("downLoad"); }
std::string ZQVDownLoadVoice::voiceAmrFilePath(const std::string& fileName) { return voiceAmrPath() + "/" + fileName; }
std::string ZQVDownLoadVoice::voiceWavPath() { return folder("wavPath"); }
std::string ZQVDownLoadVoice::voiceWavFilePath(const std::string& fileName) { return voiceWavPath() + "/" + fileName; }

std::string ZQVDownLoadVoice::voiceFileName(const std::string& url) {
  // The first entry found anywhere in the URL wins, so a query after the extension does no harm:
  // "a.MP3?x=1" gives the MD5 plus ".mp3". Mixed case such as ".Mp3" matches nothing and falls
  // back to "wav".
  static const std::pair<const char*, const char*> kTests[] = {{".amr", "amr"}, {".wav", "wav"}, {".mp3", "mp3"},
                                                               {".AMR", "amr"}, {".WAV", "wav"}, {".MP3", "mp3"}};
  const char* extension = "wav";
  for (const auto& [text, ext] : kTests) {
    if (url.find(text) != std::string::npos) {
      extension = ext;
      break;
    }
  }
  return sys::md5Hex(url) + "." + extension;
}

std::string ZQVDownLoadVoice::imageFileName(const std::string& url) { return sys::md5Hex(url) + ".png"; }

void ZQVDownLoadVoice::deleteFile(const std::string& path) {
  std::error_code ignored;
  fs::remove(path, ignored);
}

void ZQVDownLoadVoice::deletePathVAile(const std::string& folderPath) {
  for (const char* extension : {".png", ".amr", ".wav", ".mp3"}) {
    // Paths are collected first and removed afterwards, because whether a directory iterator
    // notices files deleted during the walk is unspecified.
    std::vector<fs::path> doomed;
    std::error_code ec;
    // A folder that cannot be opened sets the error code and the loop body does not run.
    // Subfolders are not entered.
    for (auto it = fs::directory_iterator(folderPath, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
      if (it->path().extension() == extension && !ZQVHeldFiles::isHeld(it->path().string())) doomed.push_back(it->path());
    }
    for (const auto& path : doomed) deleteFile(path.string());
  }
}

// As the app names them: the "Amr" clearing empties the recorder's WAV folder, and the other the downloads.
void ZQVDownLoadVoice::deletePathAmrAllFile() { deletePathVAile(voiceWavPath()); }
void ZQVDownLoadVoice::deletePathWavAllFile() { deletePathVAile(voiceAmrPath()); }
