#include "kits/FeedbackKit.h"

#include <cmath>
#include <filesystem>
#include <vector>

#include "media/AudioRecorder.h"
#include "media/AudioSession.h"

#include "kits/KitIds.h"
#include "kits/SharedKit.h"
#include "sys/DispatchQueue.h"
#include "sys/Json.h"
#include "sys/Sandbox.h"

namespace kits {

std::shared_ptr<FeedbackKit> FeedbackKit::shared() { return SharedKit<FeedbackKit, LocalFeedbackKit>::get(); }
void FeedbackKit::setShared(std::shared_ptr<FeedbackKit> kit) {
  SharedKit<FeedbackKit, LocalFeedbackKit>::set(std::move(kit));
}

namespace feedback_kit_detail {

// One user's conversation with the service.
struct Thread {
  sys::Json replies = sys::Json::array();
  // Held apart from `replies` so that topicAndReplies() does not show them before a successful
  // get().
  std::vector<sys::Json> waiting;  // service replies the next fetch brings
};

// The user a contact record names: the id before the first "_" of its "plain" text.
std::string userKeyOf(const sys::Json& info) {
  if (!info.is_object()) return "";
  auto contact = info.find("contact");
  if (contact == info.end() || !contact->is_object()) return "";
  auto plain = contact->find("plain");
  if (plain == contact->end() || !plain->is_string()) return "";
  const std::string text = plain->get<std::string>();
  // With "u42_Ann" the key is "u42"; text without "_" is the key as a whole, because find then
  // gives npos and substr takes everything.
  return text.substr(0, text.find('_'));
}

}  // namespace feedback_kit_detail

// Everything here is read and written with the kit's mutex_ held, except in the destructor.
struct LocalFeedbackKit::State {
  std::string uuid = randomId();
  std::weak_ptr<FeedbackKitDelegate> delegate;
  sys::Json userInfo = sys::Json::object();
  // A thread per user, so no one sees another's conversation; the current one is the last user
  // the app named.
  std::map<std::string, feedback_kit_detail::Thread> threads;
  // Empty until updateUserInfo names someone; the empty key has a thread of its own, which also
  // serves records without a usable contact.
  std::string user;
  // Encoded bytes by the "pic_id" that post() hands out; shared by the threads of all users.
  std::map<std::string, std::string> pictures;
  std::shared_ptr<ui::ViewController> feedbackScreen;
  // Used up by whichever comes first, a get() or a post().
  std::optional<sys::Error> nextError;
  std::string currentReplyId;
  // The main loop's task that ends the running playback; 0 when nothing plays.
  sys::TaskId playback = 0;
  // The recorder: what it is recording now, and the recording saved for the next audio post.
  std::shared_ptr<media::AudioRecorder> recorder;
  double recordedSeconds = 0;
  // File path and seconds. It outlives the recorder, so a new recording can start before this one
  // is posted.
  std::optional<std::pair<std::string, double>> saved;
  int recordings = 0;

  // Creates an empty thread the first time a user is met. The caller must hold mutex_.
  feedback_kit_detail::Thread& thread() { return threads[user]; }
};

LocalFeedbackKit::LocalFeedbackKit() : d_(std::make_unique<State>()) {}

LocalFeedbackKit::~LocalFeedbackKit() {
  // The pending task holds the delegate by itself, so without this it would still announce the end
  // of a playback after the kit is gone.
  if (d_->playback) sys::MainLoop::shared().cancel(d_->playback);
}

void LocalFeedbackKit::addServiceReply(const std::string& content, std::int64_t createdAtMilliseconds) {
  std::lock_guard lock(mutex_);
  // Waits in the thread of the user current now; after a change of user, get() brings it only once
  // this user is named again.
  d_->thread().waiting.push_back(sys::Json{{"created_at", std::to_string(createdAtMilliseconds)},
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

// The log shows whether a key was given, not the key itself.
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
  // Switches the thread but deletes nothing: naming an earlier user again brings back that
  // conversation.
  d_->user = feedback_kit_detail::userKeyOf(info);
}

void LocalFeedbackKit::didReceiveRemoteNotification(const sys::Json& payload) {
  log_.record("didReceiveRemoteNotification", {payload.dump()});
}

void LocalFeedbackKit::setFeedbackViewController(std::shared_ptr<ui::ViewController> screen, bool shouldPush) {
  log_.record("setFeedbackViewController", {screen ? "screen" : "none", shouldPush ? "1" : "0"});
  std::lock_guard lock(mutex_);
  d_->feedbackScreen = std::move(screen);
}

std::shared_ptr<ui::ViewController> LocalFeedbackKit::feedbackViewController() const {
  std::lock_guard lock(mutex_);
  return d_->feedbackScreen;
}

void LocalFeedbackKit::finish(bool post, std::optional<sys::Error> error) {
  std::weak_ptr<FeedbackKitDelegate> delegate;
  {
    std::lock_guard lock(mutex_);
    // Copied out so that the delegate is called without the lock and may call straight back into
    // the kit.
    delegate = d_->delegate;
  }
  sys::mainQueue().async([delegate, post, error] {
    // Locked only when the task runs: a delegate destroyed in the meantime hears nothing.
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
    // The exchange clears the error, so one setNextError fails one call. On an error the waiting
    // replies stay put for the next successful fetch.
    error = std::exchange(d_->nextError, std::nullopt);
    if (!error) {
      auto& thread = d_->thread();
      for (auto& reply : thread.waiting) thread.replies.push_back(std::move(reply));
      thread.waiting.clear();
    }
  }
  // Called after the block because finish() locks mutex_ itself.
  finish(false, error);
}

void LocalFeedbackKit::post(const sys::Json& reply) {
  // Starts as an empty text reply; the fields of `reply` that are present and of the right kind
  // then fill it in.
  sys::Json entry{{"created_at", std::to_string(nowMilliseconds())},
                  {"content", ""},
                  {"type", "user_reply"},
                  {"is_failed", false},
                  {"reply_id", randomId()}};
  std::optional<sys::Error> error;
  {
    std::unique_lock lock(mutex_);
    error = std::exchange(d_->nextError, std::nullopt);
    if (reply.is_object()) {
      if (reply.contains("content") && reply["content"].is_string()) entry["content"] = reply["content"];
      if (reply.contains(kMediaImageKey) && reply[kMediaImageKey].is_string()) {
        // The thread carries just this id; the bytes stay in `pictures`, where imageByID finds
        // them, so topicAndReplies() does not copy them.
        const std::string picId = randomId();
        d_->pictures[picId] = reply[kMediaImageKey].get<std::string>();
        entry["pic_id"] = picId;
      }
      if (reply.contains("audio")) entry["audio"] = reply["audio"];
      if (reply.contains("audio_length")) entry["audio_length"] = reply["audio_length"];
    }
    // An audio reply without a file is the recording saved last, with its own length; with none
    // saved there is nothing to send.
    const bool recordingAsked = entry.contains("audio") && entry["audio"].is_string() && entry["audio"].get<std::string>().empty();
    if (recordingAsked && !d_->saved) {
      // finish() takes the same mutex, so holding it here would deadlock. Nothing is added to the
      // thread on this path.
      lock.unlock();
      log_.record("post", {reply.dump()});
      finish(true, sys::Error{"FeedbackErrorDomain", 2, {}});
      return;
    }
    if (recordingAsked) {
      entry["audio"] = d_->saved->first;
      // Rounded to whole seconds and kept as text: 2.6 becomes "3", which startPlaybackWithReplyId
      // turns back into 3 seconds.
      entry["audio_length"] = std::to_string(std::lround(d_->saved->second));
      // A recording is sent once; another post with an empty path needs a new saveFile().
      d_->saved.reset();
    }
    // A failed post stays in the thread, marked, as the service's kit shows it.
    entry["is_failed"] = error.has_value();
    d_->thread().replies.push_back(entry);
  }
  // A picture is logged as a marker, which keeps its encoded bytes out of the log.
  log_.record("post", {reply.is_object() && reply.contains(kMediaImageKey) ? "<picture>" : reply.dump()});
  finish(true, error);
}

sys::Json LocalFeedbackKit::topicAndReplies() {
  std::lock_guard lock(mutex_);
  return d_->thread().replies;
}

std::string LocalFeedbackKit::thumbImageByID(const std::string& picId) { return imageByID(picId); }

std::string LocalFeedbackKit::imageByID(const std::string& picId) {
  std::lock_guard lock(mutex_);
  auto it = d_->pictures.find(picId);
  return it == d_->pictures.end() ? "" : it->second;
}

std::optional<std::pair<std::string, double>> LocalFeedbackKit::savedRecording() const {
  std::lock_guard lock(mutex_);
  return d_->saved;
}

// The recorder takes the microphone (the input device) into a WAV file of the kit's folder.
void LocalFeedbackKit::startRecording() {
  log_.record("startRecording");
  std::lock_guard lock(mutex_);
  // A second start leaves the running recording alone instead of cutting it off.
  if (d_->recorder && d_->recorder->isRecording()) return;
  const auto folder = sys::Sandbox::caches() / "FeedbackKit";
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  media::AudioSession::sharedInstance().setCategory(media::AudioCategory::PlayAndRecord);
  // The counter grows with each start, giving "recording-1.wav", then "recording-2.wav", so within
  // one kit object a new take does not overwrite the file saved for the next post.
  const auto path = folder / ("recording-" + std::to_string(++d_->recordings) + ".wav");
  d_->recorder = media::AudioRecorder::create(path, media::RecorderSettings{8000, 1, 16});
  d_->recordedSeconds = 0;
  // A recorder that will not start is dropped, so that stop, cancel and save find none and do
  // nothing.
  if (d_->recorder && !d_->recorder->record()) d_->recorder.reset();
}

void LocalFeedbackKit::stopRecording() {
  log_.record("stopRecording");
  std::lock_guard lock(mutex_);
  if (!d_->recorder || !d_->recorder->isRecording()) return;
  // Read while the recorder still runs; saveFile() later stores this length with the file.
  d_->recordedSeconds = d_->recorder->currentTime();
  d_->recorder->stop();
}

void LocalFeedbackKit::cancelRecording() {
  log_.record("cancelRecording");
  std::lock_guard lock(mutex_);
  if (!d_->recorder) return;
  // Also reached for a stopped recording that was not saved. After saveFile() there is no recorder
  // any more, so cancelling leaves the saved recording alone.
  if (d_->recorder->isRecording()) d_->recorder->stop();
  d_->recorder->deleteRecording();
  d_->recorder.reset();
}

// Keeps the stopped recording, with its length, for the next audio post.
void LocalFeedbackKit::saveFile() {
  log_.record("saveFile");
  std::lock_guard lock(mutex_);
  // Works only between stopRecording and the next start; during a recording the call is ignored
  // and the recorder kept.
  if (!d_->recorder || d_->recorder->isRecording()) return;
  std::error_code ec;
  // Without a file an earlier saved recording stays; with one, it replaces an earlier recording
  // not yet posted. The recorder is let go either way.
  if (std::filesystem::is_regular_file(d_->recorder->url(), ec))
    d_->saved = std::make_pair(d_->recorder->url().string(), d_->recordedSeconds);
  d_->recorder.reset();
}

void LocalFeedbackKit::setCurrentReplyId(const std::string& replyId) {
  log_.record("setCurrentReplyId", {replyId});
  std::lock_guard lock(mutex_);
  d_->currentReplyId = replyId;
}

void LocalFeedbackKit::startPlaybackWithReplyId(const std::string& replyId) {
  log_.record("startPlaybackWithReplyId", {replyId});
  // Ends the previous playback first, so its task cannot report an end during the new one. It
  // locks mutex_ itself and so comes before the block below.
  stopPlayback();
  // Below zero means that no audio reply was found; a length of 0 is still a playback, which ends
  // at once.
  double seconds = -1;
  std::weak_ptr<FeedbackKitDelegate> delegate;
  {
    std::lock_guard lock(mutex_);
    for (const auto& reply : d_->thread().replies) {
      if (reply.value("reply_id", std::string()) != replyId || !reply.contains("audio")) continue;
      const auto& length = reply["audio_length"];
      // The length may be a number or text, as post() keeps what the caller gave: 3 and "3" both
      // play 3 seconds, and a value of another type counts as 0.
      seconds = length.is_number() ? length.get<double>() : length.is_string() ? std::atof(length.get<std::string>().c_str()) : 0.0;
    }
    delegate = d_->delegate;
  }
  if (seconds < 0) return;  // no audio reply with that id: nothing plays
  // The reply plays for its length on the main loop's clock.
  auto id = sys::MainLoop::shared().postDelayed(seconds, [weak = weak_from_this(), delegate] {
    // Clears the id before the delegate hears of the end, so a stopPlayback() from there finds
    // nothing to cancel. The lock ends with this block, which lets the delegate call the kit.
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
    // Taking the id and clearing it in one locked step means that two stops cannot both cancel the
    // same task.
    playback = std::exchange(d_->playback, 0);
  }
  // Logged only when something was playing. A cancelled playback does not reach
  // audioPlayerDidFinishPlaying.
  if (playback) {
    log_.record("stopPlayback");
    sys::MainLoop::shared().cancel(playback);
  }
}

}  // namespace kits
