#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "kits/KitCallLog.h"
#include "sys/Error.h"
#include "sys/JsonFwd.h"

namespace ui {
class ViewController;
}

namespace kits {

// Hears how the feedback kit's fetches, posts and playbacks ended (on the main loop).
class FeedbackKitDelegate {
 public:
  virtual ~FeedbackKitDelegate() = default;
  virtual void getFinishedWithError(const std::optional<sys::Error>& error) {}
  virtual void postFinishedWithError(const std::optional<sys::Error>& error) {}
  virtual void audioPlayerDidFinishPlaying() {}
};

// The feedback service's kit: a thread of replies between the user and the service (text,
// picture and audio), with a recorder and player for audio replies.
class FeedbackKit {
 public:
  // The reply key that carries a picture's encoded bytes when posting.
  static constexpr const char* kMediaImageKey = "media_image";

  virtual ~FeedbackKit() = default;
  static std::shared_ptr<FeedbackKit> shared();
  static void setShared(std::shared_ptr<FeedbackKit> kit);

  virtual void setAppkey(const std::string& appKey) = 0;
  virtual void setLogEnabled(bool enabled) = 0;
  virtual void setAudioEnabled(bool enabled) = 0;
  virtual std::string uuid() = 0;
  virtual std::string messageType() = 0;
  virtual void setDelegate(std::weak_ptr<FeedbackKitDelegate> delegate) = 0;
  virtual void updateUserInfo(const sys::Json& info) = 0;
  virtual void didReceiveRemoteNotification(const sys::Json& payload) = 0;
  // The screen the kit shows the reply thread in; pushed onto the current navigation stack when
  // `shouldPush`, else presented.
  virtual void setFeedbackViewController(std::shared_ptr<ui::ViewController> screen, bool shouldPush) = 0;

  // Fetches new replies; the delegate hears getFinishedWithError.
  virtual void get() = 0;
  // Posts a reply ({"content": ...}, {"media_image": bytes}, {"audio": path, "audio_length": n});
  // the delegate hears postFinishedWithError.
  virtual void post(const sys::Json& reply) = 0;
  // Every reply so far, oldest first, each as the service's dictionary.
  virtual sys::Json topicAndReplies() = 0;
  // Encoded picture bytes of a reply's "pic_id" ("" when unknown).
  virtual std::string thumbImageByID(const std::string& picId) = 0;
  virtual std::string imageByID(const std::string& picId) = 0;

  // Recorder and player.
  virtual void startRecording() = 0;
  virtual void stopRecording() = 0;
  virtual void cancelRecording() = 0;
  virtual void saveFile() = 0;
  virtual void setCurrentReplyId(const std::string& replyId) = 0;
  virtual void startPlaybackWithReplyId(const std::string& replyId) = 0;
  virtual void stopPlayback() = 0;
};

// Keeps a reply thread per user in memory (the user the last updateUserInfo named), records every
// call and answers with configured results. Its recorder records the input device; an audio post
// with an empty path sends the recording saveFile() kept, and fails when there is none.
class LocalFeedbackKit final : public FeedbackKit, public std::enable_shared_from_this<LocalFeedbackKit> {
 public:
  LocalFeedbackKit();
  ~LocalFeedbackKit() override;

  const KitCallLog& log() const { return log_; }
  // A reply of the service that the next get() brings.
  void addServiceReply(const std::string& content, std::int64_t createdAtMilliseconds);
  // The error the next fetch or post ends with (nothing: success).
  void setNextError(const std::optional<sys::Error>& error);
  sys::Json userInfo() const;
  // The recording saveFile() kept for the next audio post: its file and length in seconds.
  std::optional<std::pair<std::string, double>> savedRecording() const;

  void setAppkey(const std::string& appKey) override;
  void setLogEnabled(bool enabled) override;
  void setAudioEnabled(bool enabled) override;
  std::string uuid() override;
  std::string messageType() override;
  void setDelegate(std::weak_ptr<FeedbackKitDelegate> delegate) override;
  void updateUserInfo(const sys::Json& info) override;
  void didReceiveRemoteNotification(const sys::Json& payload) override;
  void setFeedbackViewController(std::shared_ptr<ui::ViewController> screen, bool shouldPush) override;
  std::shared_ptr<ui::ViewController> feedbackViewController() const;
  void get() override;
  void post(const sys::Json& reply) override;
  sys::Json topicAndReplies() override;
  std::string thumbImageByID(const std::string& picId) override;
  std::string imageByID(const std::string& picId) override;
  void startRecording() override;
  void stopRecording() override;
  void cancelRecording() override;
  void saveFile() override;
  void setCurrentReplyId(const std::string& replyId) override;
  void startPlaybackWithReplyId(const std::string& replyId) override;
  void stopPlayback() override;

 private:
  struct State;
  void finish(bool post, std::optional<sys::Error> error);

  KitCallLog log_;
  mutable std::mutex mutex_;
  std::unique_ptr<State> d_;
};

}  // namespace kits
