#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/BMNetWorkBase.h"
#include "sys/Error.h"
#include "sys/JsonFwd.h"

struct ZQVSpokenStuentVoiceModel;

// Told of each answer's upload; both optional.
class ZQVSpokenStuentVoiceUploadManagerDelegate {
 public:
  virtual ~ZQVSpokenStuentVoiceUploadManagerDelegate() = default;
  // The answer is on the service; its `url` holds the file's address.
  virtual void uploadVoiceComplete(const std::shared_ptr<ZQVSpokenStuentVoiceModel>& /*voice*/) {}
  // The answer could not be uploaded; it stays first in the queue until someone restarts it.
  virtual void uploadVoiceErr(const std::shared_ptr<ZQVSpokenStuentVoiceModel>& /*voice*/) {}
};

// The one queue through which every recorded spoken answer reaches the service ("/001/14/2"): each
// answer is converted to MP3 and uploaded, one at a time, in the order added; an uploaded MP3 is
// entered in the downloaded-voice table under its new address, so players of that address play the
// local file. The same queue sends the score queries ("/001/14/3") of its users and can cancel
// them. It has no timers: its users decide when to ask.
//
// Everything here runs on the main loop (a score query is sent from a queue of its own). It
// cancels only what it sent itself; a sign-out cancels and empties it, and reports the answer
// under way and the queries running as failed.
class ZQVSpokenStuentVoiceUploadManager : public std::enable_shared_from_this<ZQVSpokenStuentVoiceUploadManager> {
 public:
  using Voice = std::shared_ptr<ZQVSpokenStuentVoiceModel>;
  using Completion = std::function<void(const sys::Json& reply)>;
  using ErrorBlock = std::function<void(const sys::Error& error)>;

  static std::shared_ptr<ZQVSpokenStuentVoiceUploadManager> synchronousUploadManager();

  std::shared_ptr<ZQVSpokenStuentVoiceUploadManagerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<ZQVSpokenStuentVoiceUploadManagerDelegate> delegate) { delegate_ = std::move(delegate); }
  // The answers not yet uploaded; the first is the one under way or next.
  const std::vector<Voice>& voices() const { return voices_; }
  // Set while an upload of the first answer runs, and only then.
  bool isUploading() const { return isUploading_; }
  // The score queries under way.
  std::vector<BMNetWorkBase::Operation> opScores() const;

  // Appends the answer and starts the queue.
  void addUploadVoice(const Voice& voice);
  // Uploads the first answer unless one is under way or none waits (the retry buttons call it).
  void uploadSpokenVoice();
  // Converts one answer to MP3 (once: a file already made is sent again) and uploads it.
  void uploadVoice(const Voice& voice, Completion complete, ErrorBlock error);
  int voiceCount() const { return static_cast<int>(voices_.size()); }
  // Drops every waiting answer of that kind, keeping the order of the rest.
  void removeVoiceType(const std::string& type);
  void removeAllVoice() { voices_.clear(); }

  // One score query; a cancelled one calls neither closure.
  void spokenHomeworkScoreAction(Completion complete, ErrorBlock error, const sys::Json& params);
  // Cancels the score queries; an upload under way goes on.
  void closeScoreQue();
  // Cancels the queue's own upload and score queries (nothing another screen sent). The answers
  // stay, the first one waiting to be sent again.
  void closeAllQue();

  ZQVSpokenStuentVoiceUploadManager();
  ~ZQVSpokenStuentVoiceUploadManager();
  ZQVSpokenStuentVoiceUploadManager(const ZQVSpokenStuentVoiceUploadManager&) = delete;
  ZQVSpokenStuentVoiceUploadManager& operator=(const ZQVSpokenStuentVoiceUploadManager&) = delete;

 private:
  struct ScoreQuery;
  void uploadSucceeded(const Voice& voice, const sys::Json& reply);
  void uploadFailed(const Voice& voice);
  void cancelOwnOperations(bool scoresOnly);
  void signedOut();
  bool ownsRequest(const void* owner, bool scoresOnly) const;

  std::weak_ptr<ZQVSpokenStuentVoiceUploadManagerDelegate> delegate_;
  std::vector<Voice> voices_;
  bool isUploading_ = false;
  Voice underWay_;                    // the answer of the upload running
  std::uint64_t cancelCount_ = 0;     // a conversion that ends after a cancel sends nothing
  std::vector<const void*> uploadRequests_;  // the upload requests under way, by address
  mutable std::mutex scoresMutex_;    // the queries are sent from their own queues
  std::vector<std::shared_ptr<ScoreQuery>> scores_;
  std::shared_ptr<const void> signOutToken_;
};
