#include "kits/FeedbackKit.h"

#include <vector>

#include "kits/KitIds.h"
#include "kits/SharedKit.h"
#include "sys/DispatchQueue.h"
#include "sys/Json.h"

namespace kits {

std::shared_ptr<FeedbackKit> FeedbackKit::shared() { return SharedKit<FeedbackKit, LocalFeedbackKit>::get(); }
void FeedbackKit::setShared(std::shared_ptr<FeedbackKit> kit) {
  SharedKit<FeedbackKit, LocalFeedbackKit>::set(std::move(kit));
}

struct LocalFeedbackKit::State {
  std::string uuid = randomId();
  std::weak_ptr<FeedbackKitDelegate> delegate;
  sys::Json userInfo = sys::Json::object();
  sys::Json replies = sys::Json::array();
  std::vector<sys::Json> waiting;  // service replies the next fetch brings
  std::map<std::string, std::string> pictures;
  std::optional<sys::Error> nextError;
  std::string currentReplyId;
  sys::TaskId playback = 0;
};

LocalFeedbackKit::LocalFeedbackKit() : d_(std::make_unique<State>()) {}

LocalFeedbackKit::~LocalFeedbackKit() {
  if (d_->playback) sys::MainLoop::shared().cancel(d_->playback);
}

void LocalFeedbackKit::addServiceReply(const std::string& content, std::int64_t createdAtMilliseconds) {
  std::lock_guard lock(mutex_);
  d_->waiting.push_back(sys::Json{{"created_at", std::to_string(createdAtMilliseconds)},
                                  {"content", content},
                                  {"type", "dev_reply"},
                                  {"is_failed", false},
                                  {"reply_id", randomId()}});
}

void LocalFeedbackKit::setNextError(const std::optional<sys::Error>& error) {
  std::lock_guard lock(mutex_);
  d_->nextError = error;
}

sys::Json LocalFeedbackKit::userInfo() const {
  std::lock_guard lock(mutex_);
  return d_->userInfo;
}

void LocalFeedbackKit::setAppkey(const std::string& appKey) { log_.record("setAppkey", {appKey.empty() ? "" : "<key>"}); }
void LocalFeedbackKit::setLogEnabled(bool enabled) { log_.record("setLogEnabled", {enabled ? "1" : "0"}); }
void LocalFeedbackKit::setAudioEnabled(bool enabled) { log_.record("setAudioEnabled", {enabled ? "1" : "0"}); }

std::string LocalFeedbackKit::uuid() {
  std::lock_guard lock(mutex_);
  return d_->uuid;
}

std::string LocalFeedbackKit::messageType() { return "feedback"; }

void LocalFeedbackKit::setDelegate(std::weak_ptr<FeedbackKitDelegate> delegate) {
  std::lock_guard lock(mutex_);
  d_->delegate = std::move(delegate);
}

void LocalFeedbackKit::updateUserInfo(const sys::Json& info) {
  log_.record("updateUserInfo", {info.dump()});
  std::lock_guard lock(mutex_);
  d_->userInfo = info;
}

void LocalFeedbackKit::didReceiveRemoteNotification(const sys::Json& payload) {
  log_.record("didReceiveRemoteNotification", {payload.dump()});
}

void LocalFeedbackKit::finish(bool post, std::optional<sys::Error> error) {
  std::weak_ptr<FeedbackKitDelegate> delegate;
  {
    std::lock_guard lock(mutex_);
    delegate = d_->delegate;
  }
  sys::mainQueue().async([delegate, post, error] {
    auto alive = delegate.lock();
    if (!alive) return;
    if (post) {
      alive->postFinishedWithError(error);
    } else {
      alive->getFinishedWithError(error);
    }
  });
}

void LocalFeedbackKit::get() {
  log_.record("get");
  std::optional<sys::Error> error;
  {
    std::lock_guard lock(mutex_);
    error = std::exchange(d_->nextError, std::nullopt);
    if (!error) {
      for (auto& reply : d_->waiting) d_->replies.push_back(std::move(reply));
      d_->waiting.clear();
    }
  }
  finish(false, error);
}

void LocalFeedbackKit::post(const sys::Json& reply) {
  sys::Json entry{{"created_at", std::to_string(nowMilliseconds())},
                  {"content", ""},
                  {"type", "user_reply"},
                  {"is_failed", false},
                  {"reply_id", randomId()}};
  std::optional<sys::Error> error;
  {
    std::lock_guard lock(mutex_);
    error = std::exchange(d_->nextError, std::nullopt);
    if (reply.is_object()) {
      if (reply.contains("content") && reply["content"].is_string()) entry["content"] = reply["content"];
      if (reply.contains(kMediaImageKey) && reply[kMediaImageKey].is_string()) {
        const std::string picId = randomId();
        d_->pictures[picId] = reply[kMediaImageKey].get<std::string>();
        entry["pic_id"] = picId;
      }
      if (reply.contains("audio")) entry["audio"] = reply["audio"];
      if (reply.contains("audio_length")) entry["audio_length"] = reply["audio_length"];
    }
    // A failed post stays in the thread, marked, as the service's kit shows it.
    entry["is_failed"] = error.has_value();
    d_->replies.push_back(entry);
  }
  log_.record("post", {reply.is_object() && reply.contains(kMediaImageKey) ? "<picture>" : reply.dump()});
  finish(true, error);
}

sys::Json LocalFeedbackKit::topicAndReplies() {
  std::lock_guard lock(mutex_);
  return d_->replies;
}

std::string LocalFeedbackKit::thumbImageByID(const std::string& picId) { return imageByID(picId); }

std::string LocalFeedbackKit::imageByID(const std::string& picId) {
  std::lock_guard lock(mutex_);
  auto it = d_->pictures.find(picId);
  return it == d_->pictures.end() ? "" : it->second;
}

void LocalFeedbackKit::startRecording() { log_.record("startRecording"); }
void LocalFeedbackKit::stopRecording() { log_.record("stopRecording"); }
void LocalFeedbackKit::cancelRecording() { log_.record("cancelRecording"); }
void LocalFeedbackKit::saveFile() { log_.record("saveFile"); }

void LocalFeedbackKit::setCurrentReplyId(const std::string& replyId) {
  log_.record("setCurrentReplyId", {replyId});
  std::lock_guard lock(mutex_);
  d_->currentReplyId = replyId;
}

void LocalFeedbackKit::startPlaybackWithReplyId(const std::string& replyId) {
  log_.record("startPlaybackWithReplyId", {replyId});
  stopPlayback();
  double seconds = -1;
  std::weak_ptr<FeedbackKitDelegate> delegate;
  {
    std::lock_guard lock(mutex_);
    for (const auto& reply : d_->replies) {
      if (reply.value("reply_id", std::string()) != replyId || !reply.contains("audio")) continue;
      const auto& length = reply["audio_length"];
      seconds = length.is_number() ? length.get<double>() : length.is_string() ? std::atof(length.get<std::string>().c_str()) : 0.0;
    }
    delegate = d_->delegate;
  }
  if (seconds < 0) return;  // no audio reply with that id: nothing plays
  // The reply plays for its length on the main loop's clock.
  auto id = sys::MainLoop::shared().postDelayed(seconds, [weak = weak_from_this(), delegate] {
    if (auto self = weak.lock()) {
      std::lock_guard lock(self->mutex_);
      self->d_->playback = 0;
    }
    if (auto alive = delegate.lock()) alive->audioPlayerDidFinishPlaying();
  });
  std::lock_guard lock(mutex_);
  d_->playback = id;
}

void LocalFeedbackKit::stopPlayback() {
  sys::TaskId playback;
  {
    std::lock_guard lock(mutex_);
    playback = std::exchange(d_->playback, 0);
  }
  if (playback) {
    log_.record("stopPlayback");
    sys::MainLoop::shared().cancel(playback);
  }
}

}  // namespace kits
