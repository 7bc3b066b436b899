/*
 * Holds the chat's one voice recorder and one voice player, each a shared instance behind static
 * functions. Starting creates a device object and keeps it, and its mere presence is what counts
 * as recording or playing. The end arrives through the device's delegate calls, which clear the
 * kept object and callback first and report afterwards, so a callback may start the next recording
 * or playback at once.
 */
#include "messaging/IMAudioUtils.h"

#include <filesystem>
#include <iostream>

#include "sys/DispatchQueue.h"
#include "sys/MainLoop.h"

sys::Error voiceError(const char* key, long code) { return sys::Error{key, code, {}}; }

// --- Recorder ---

std::shared_ptr<IMAudioRecorderUtil> IMAudioRecorderUtil::sharedInstance() {
  static auto shared = std::make_shared<IMAudioRecorderUtil>();
  return shared;
}

bool IMAudioRecorderUtil::isRecording() { return sharedInstance()->recorder_ != nullptr; }

std::shared_ptr<media::AudioRecorder> IMAudioRecorderUtil::recorder() { return sharedInstance()->recorder_; }

const media::RecorderSettings& IMAudioRecorderUtil::recordSetting() {
  if (!recordSetting_) recordSetting_ = media::RecorderSettings{8000.0, 1, 16};
  return *recordSetting_;
}

void IMAudioRecorderUtil::asyncStartRecordingWithPreparePath(const std::string& path, const Completion& completion) {
  auto self = sharedInstance();
  // The last extension is replaced or, if there is none, added: "a" and "a.amr" both give "a.wav",
  // and "1.5" gives "1.wav".
  const std::string wav = std::filesystem::path(path).replace_extension("wav").string();
  sys::Error error;
  self->recorder_ = media::AudioRecorder::create(wav, self->recordSetting(), &error);
  // A recorder that cannot be prepared is dropped before the report, since isRecording() would
  // otherwise stay true.
  if (!self->recorder_ || !self->recorder_->prepareToRecord()) {
    self->recorder_.reset();
    if (completion) completion(voiceError("error.initRecorderFail", 1038));
    return;
  }
  self->startDate_ = sys::now();
  self->recorder_->setMeteringEnabled(true);
  self->recorder_->setDelegate(self);
  self->recorder_->record();
  if (completion) completion(std::nullopt);
}

void IMAudioRecorderUtil::asyncStopRecordingWithCompletion(const Finish& finish) {
  auto self = sharedInstance();
  // Stored before the stop is queued, because audioRecorderDidFinishRecording takes it from here.
  self->recordFinish_ = finish;
  // The recorder belongs to the main loop; its end is reported from there.
  std::weak_ptr<media::AudioRecorder> weak = self->recorder_;
  sys::mainQueue().async([weak] {
    if (auto recorder = weak.lock()) recorder->stop();
  });
}

void IMAudioRecorderUtil::cancelCurrentRecording() {
  auto self = sharedInstance();
  if (self->recorder_) {
    // Detached before the stop, so that cancelling does not come back as a finished recording.
    self->recorder_->setDelegate({});
    if (self->recorder_->isRecording()) self->recorder_->stop();
  }
  self->recorder_.reset();
  self->recordFinish_ = nullptr;
}

void IMAudioRecorderUtil::audioRecorderDidFinishRecording(media::AudioRecorder& recorder, bool successfully) {
  // The path is copied out first: the reset below may destroy the recorder that the reference
  // names.
  const std::optional<std::string> path =
      successfully ? std::optional<std::string>(recorder.url().string()) : std::nullopt;
  // Moved to a local and cleared before the call, so that state set up by a recording started
  // inside the callback is not wiped afterwards.
  Finish finish = std::move(recordFinish_);
  recordFinish_ = nullptr;
  recorder_.reset();
  if (finish) finish(path);
}

void IMAudioRecorderUtil::audioRecorderEncodeErrorDidOccur(media::AudioRecorder&, const sys::Error&) {
  std::clog << "audioRecorderEncodeErrorDidOccur" << std::endl;
}

// --- Player ---

std::shared_ptr<IMAudioPlayerUtil> IMAudioPlayerUtil::sharedInstance() {
  static auto shared = std::make_shared<IMAudioPlayerUtil>();
  return shared;
}

bool IMAudioPlayerUtil::isPlaying() { return sharedInstance()->player_ != nullptr; }

std::string IMAudioPlayerUtil::playingFilePath() {
  auto self = sharedInstance();
  return self->player_ && self->player_->isPlaying() ? self->path_ : std::string();
}

void IMAudioPlayerUtil::asyncPlayingWithPath(const std::string& path, const Completion& completion) {
  auto self = sharedInstance();
  if (self->player_) {
    // The old playback is detached before it is stopped, so its end cannot reach the completion
    // stored for the new one.
    self->player_->setDelegate({});
    self->player_->stop();
    self->player_.reset();
  }
  self->playFinish_ = completion;
  std::error_code ec;
  // With the error code, a failing file system check counts as a missing file instead of throwing.
  if (path.empty() || !std::filesystem::exists(path, ec)) {
    auto finish = std::move(self->playFinish_);
    self->playFinish_ = nullptr;
    if (finish) finish(voiceError("error.notFound", 1010));
    return;
  }
  sys::Error error;
  self->player_ = media::AudioPlayer::createWithContentsOfFile(path, &error);
  // The player is null here, so isPlaying() is already false when the completion hears of the
  // failure.
  if (!self->player_) {
    auto finish = std::move(self->playFinish_);
    self->playFinish_ = nullptr;
    if (finish) finish(voiceError("error.initPlayerFail", 1038));
    return;
  }
  self->path_ = path;
  self->player_->setDelegate(self);
  self->player_->prepareToPlay();
  self->player_->play();
}

void IMAudioPlayerUtil::stopCurrentPlaying() {
  auto self = sharedInstance();
  if (self->player_) {
    self->player_->setDelegate({});
    self->player_->stop();
  }
  self->player_.reset();
  self->playFinish_ = nullptr;
}

void IMAudioPlayerUtil::audioPlayerDidFinishPlaying(media::AudioPlayer& player, bool) {
  // Done while the reference is still valid, as resetting player_ may destroy the player.
  player.setDelegate({});
  auto finish = std::move(playFinish_);
  playFinish_ = nullptr;
  player_.reset();
  if (finish) finish(std::nullopt);
}

void IMAudioPlayerUtil::audioPlayerDecodeErrorDidOccur(media::AudioPlayer& player, const sys::Error&) {
  // Ends the playback as a normal finish does; whichever report comes first takes the completion,
  // so it runs at most once.
  player.setDelegate({});
  auto finish = std::move(playFinish_);
  playFinish_ = nullptr;
  player_.reset();
  if (finish) finish(voiceError("error.palyFail", 1040));
}
