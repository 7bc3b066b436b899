/*
 * Keeps one recorder, one player and one current voice for whoever is the delegate. Recording puts
 * a new WAV name and path into the current voice; the conversions fill its WAV or AMR slot from
 * the other one, and create_play opens the result. Reports from the recorder and player go to the
 * delegate, while stopping or replacing a player from here is silent. Recorder and player may be
 * missing at any time, so their methods check for null, whereas the voice model is never null. A
 * filled path in the model marks a slot as done.
 */
#include "spoken/ZQVRecordingVoice.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "media/AmrCodec.h"
#include "media/AudioPlayer.h"
#include "media/AudioRecorder.h"
#include "media/AudioSession.h"
#include "spoken/ZQVDownLoadVoice.h"
#include "spoken/ZQVRecordingVoiceModel.h"
#include "sys/DebugLog.h"
#include "sys/MainLoop.h"
#include "sys/Text.h"
#include "ui/AlertView.h"

namespace recording_voice_detail {

// The test for emptiness concerns the path, not the file: a file of zero bytes counts as existing.
// With the error_code form a failed lookup gives false instead of throwing.
bool nonEmptyFileExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::exists(path, ec);
}

// A file that is already gone is no error here; the error_code form does not throw.
void removeFile(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
}

// Has one button and no delegate, as there is no answer to act on.
void showMicrophoneRefused() {
  auto alert = std::make_shared<ui::AlertView>(
      "无法录音", "请在iPhone的“设置-隐私-麦克风”选项中，允许岚舟网家长版访问你的手机麦克风。",
      std::weak_ptr<ui::AlertViewDelegate>(), "确定", std::vector<std::string>{});
  alert->show();
}

}  // namespace recording_voice_detail

struct ZQVRecordingVoice::Slot {
  std::shared_ptr<ZQVRecordingVoice> engine;
  // A delegate holds the engine as the engine holds it: it is let go first, so nothing is left
  // holding itself when the program ends.
  ~Slot() {
    if (engine) engine->clearDelegate();
  }
};

// A local static is built on first use and destroyed at program end, which is when the Slot
// destructor runs. The language guards its construction, but not the filling of the slot, so
// callers stay on the main loop.
ZQVRecordingVoice::Slot& ZQVRecordingVoice::sharedSlot() {
  static Slot slot;
  return slot;
}

std::shared_ptr<ZQVRecordingVoice> ZQVRecordingVoice::synchronizationRecordingVoice() {
  auto& slot = sharedSlot().engine;
  if (!slot) {
    // The constructor is private, so make_shared cannot reach it. The session is set up once,
    // here; recording and playing change its category later as they need.
    slot.reset(new ZQVRecordingVoice);
    auto& session = media::AudioSession::sharedInstance();
    session.setCategory(media::AudioCategory::PlayAndRecord);
    session.setActive(true);
  }
  return slot;
}

// Starts with an empty model, because the methods dereference it without a check.
ZQVRecordingVoice::ZQVRecordingVoice() : recordingPathModel_(std::make_shared<ZQVRecordingVoiceModel>()) {}

ZQVRecordingVoice::~ZQVRecordingVoice() = default;

void ZQVRecordingVoice::closeRecoringVoice() {
  // A copy of the pointer keeps the engine alive through the callbacks below.
  auto engine = sharedSlot().engine;
  if (!engine) return;
  // Emptied in place: whoever shares this model through recordingPathModel() or
  // setRecordingPathModel() sees its fields cleared too. The files stay on disk.
  auto& model = *engine->recordingPathModel_;
  model.voicWavPath.clear();
  model.voicAmrPath.clear();
  model.voicAmrFileName.clear();
  model.voicWavFileName.clear();
  model.voiceTime.assign(1, '0');  // (assigning a literal trips a false -Wrestrict warning of GCC 12)
  model.url.clear();
  engine->stop_Play();
  engine->stop_Recorde();
  // Must come before clearDelegate(), or nobody would be left to tell.
  engine->isNewPlayingEvent();
  engine->clearDelegate();
}

bool ZQVRecordingVoice::isRecordCan(std::function<void(bool)> completion) {
  // The answer may arrive during the request or long after this method has returned, so it lives
  // on the heap, shared with the callback. Until it arrives value_or gives true; a later refusal
  // reaches only the completion.
  auto answer = std::make_shared<std::optional<bool>>();
  media::AudioSession::sharedInstance().requestRecordPermission([answer, completion](bool granted) {
    *answer = granted;
    if (completion) completion(granted);
  });
  return answer->value_or(true);
}

bool ZQVRecordingVoice::canRecord() {
  return isRecordCan([](bool) {});
}

void ZQVRecordingVoice::setRecordingPathModel(std::shared_ptr<ZQVRecordingVoiceModel> model) {
  // A null model becomes a new empty one, which keeps recordingPathModel_ non-null.
  recordingPathModel_ = model ? std::move(model) : std::make_shared<ZQVRecordingVoiceModel>();
}

void ZQVRecordingVoice::setDelegate(std::shared_ptr<ZQVRecoringVoiceDelegate> delegate) {
  // The local looks unused but has a job: it holds the old delegate until delegate_ has its new
  // value, so a destructor it triggers finds the change already made.
  auto previous = std::exchange(delegate_, std::move(delegate));
}

bool ZQVRecordingVoice::isDelegate(const std::weak_ptr<const void>& party) const {
  // Two pointers have the same owner when neither sorts before the other. This works across base
  // classes, where one object has several addresses, and for a weak pointer that has already
  // expired, as in a destructor.
  const auto sameOwner = [](const auto& a, const auto& b) { return !a.owner_before(b) && !b.owner_before(a); };
  // A party nothing owns is nobody's delegate (an empty hold would otherwise match it).
  return !sameOwner(party, std::weak_ptr<const void>()) && sameOwner(party, delegate_);
}

// --- Recording ---

void ZQVRecordingVoice::makeRecorder(double sampleRate, int channels) {
  // The new name and path go into the current voice before the recorder exists, and stay there
  // even if creating it fails.
  auto& model = *recordingPathModel_;
  model.voicWavFileName = ZQVRecordingVoiceModel::newVoiceFileName("wav");
  model.voicWavPath = ZQVDownLoadVoice::voiceWavFilePath(model.voicWavFileName);
  // Needed each time, since create_play_path switches the session to Playback.
  media::AudioSession::sharedInstance().setCategory(media::AudioCategory::PlayAndRecord);
  // The handlers of a recorder about to be replaced are removed, so it can no longer report to the
  // delegate.
  if (recorder_) {
    recorder_->onFinish = nullptr;
    recorder_->onEncodeError = nullptr;
  }
  recorder_ = media::AudioRecorder::create(model.voicWavPath, {sampleRate, channels, 16});
  if (!recorder_) return;
  recorder_->setMeteringEnabled(true);
  std::weak_ptr<ZQVRecordingVoice> weak = weak_from_this();
  // The recorder reports finishing inside stop(); its users expect to hear it once the stop has
  // returned, so the report is passed on from the main loop.
  recorder_->onFinish = [weak](media::AudioRecorder& recorder, bool flag) {
    auto self = weak.lock();
    if (!self) return;
    // The delegate of this moment gets the report, not one that takes over before the main loop
    // runs it. It is held weakly, so if it is gone by then nobody is told. The recorder itself is
    // kept alive by the posted call, because stop_Recorde has let it go.
    std::weak_ptr<ZQVRecoringVoiceDelegate> told = self->delegate_;
    sys::MainLoop::shared().post([told, keep = recorder.shared_from_this(), flag] {
      if (auto delegate = told.lock()) delegate->audioRecorderDidFinishRecording(*keep, flag);
    });
  };
  recorder_->onEncodeError = [weak](media::AudioRecorder& recorder, const sys::Error& error) {
    auto self = weak.lock();
    if (!self) return;
    if (auto delegate = self->delegate()) delegate->audioRecorderEncodeErrorDidOccur(recorder, error);
  };
  recorder_->prepareToRecord();
}

// On refusal the whole engine is closed, which also ends the recording just started, and then the
// alert appears. The answer may come later, so the callback relies on static functions and not on
// this object.
void ZQVRecordingVoice::testPermission() {
  isRecordCan([](bool granted) {
    if (granted) return;
    closeRecoringVoice();
    recording_voice_detail::showMicrophoneRefused();
  });
}

// The short route: 8000 Hz, one channel, recording at once. The permission is asked for after
// record(), so a refusal undoes the start.
void ZQVRecordingVoice::start_Recorde() {
  makeRecorder(8000.0, 1);
  if (recorder_) recorder_->record();
  testPermission();
}

// Uses the same "wav" naming as start_Recorde, with 16000 Hz and two channels, and leaves the
// recorder waiting for recorde_Recorde().
void ZQVRecordingVoice::create_Caf_Recorde() { makeRecorder(16000.0, 2); }

void ZQVRecordingVoice::start_Recorde_CAF() {
  create_Caf_Recorde();
  recorde_Recorde();
}

void ZQVRecordingVoice::recorde_Recorde() {
  if (!recorder_) return;
  recorder_->record();
  testPermission();
}

// Stores the length so far. The recorder is kept, so recorde_Recorde() continues the same
// recording.
void ZQVRecordingVoice::pause_Recorde() {
  if (!recorder_) return;
  recordingPathModel_->voiceTime = sys::formatF(recorder_->currentTime());
  recorder_->pause();
}

void ZQVRecordingVoice::stop_Recorde() {
  if (!recorder_) return;
  recordingPathModel_->voiceTime = sys::formatF(recorder_->currentTime());
  // Moved out before stopping: code that runs inside stop() already finds no recorder, and a
  // second stop does nothing. The handlers stay attached, unlike in stop_Play, because the
  // delegate should hear that the recording finished.
  auto recorder = std::move(recorder_);
  recorder->stop();
}

void ZQVRecordingVoice::recordForDuration_Recorde() {
  if (recorder_) recorder_->recordForDuration(recorder_->currentTime());
}

double ZQVRecordingVoice::currentTime_Record() const { return recorder_ ? recorder_->currentTime() : 0.0; }

bool ZQVRecordingVoice::isRecorde() const { return recorder_ && recorder_->isRecording(); }

double ZQVRecordingVoice::peakPowerForChannel_Record() const {
  return recorder_ ? recorder_->peakPowerForChannel(0) : 0.0;
}

// --- Playing ---

void ZQVRecordingVoice::wirePlayer(const std::shared_ptr<media::AudioPlayer>& player) {
  std::weak_ptr<ZQVRecordingVoice> weak = weak_from_this();
  // Only the player in use reports; a replaced or stopped one has gone quiet.
  player->onFinish = [weak](media::AudioPlayer& finished, bool flag) {
    auto self = weak.lock();
    if (!self || self->avPlayer_.get() != &finished) return;
    // Let go before the delegate is told, so the delegate reads position and duration as 0 and may
    // create another player inside the callback without losing it here.
    self->avPlayer_.reset();
    if (auto delegate = self->delegate()) delegate->audioPlayerDidFinishPlaying(finished, flag);
  };
  player->onDecodeError = [weak](media::AudioPlayer& failed, const sys::Error& error) {
    auto self = weak.lock();
    if (!self || self->avPlayer_.get() != &failed) return;
    self->avPlayer_.reset();
    if (auto delegate = self->delegate()) delegate->audioPlayerDecodeErrorDidOccur(failed, error);
  };
}

void ZQVRecordingVoice::create_play() {
  const auto& model = *recordingPathModel_;
  // A filled path wins; otherwise the path is built from the file name.
  create_play_path(!model.voicWavPath.empty() ? model.voicWavPath
                                              : ZQVDownLoadVoice::voiceWavFilePath(model.voicWavFileName));
}

void ZQVRecordingVoice::create_play_path(const std::string& path) {
  media::AudioSession::sharedInstance().setCategory(media::AudioCategory::Playback);
  // The old player loses its handlers before it is stopped, so its end is not reported as if the
  // voice had finished.
  if (avPlayer_) {
    avPlayer_->onFinish = nullptr;
    avPlayer_->onDecodeError = nullptr;
    avPlayer_->stop();
  }
  avPlayer_ = media::AudioPlayer::createWithContentsOfFile(path);
  // When the file cannot be opened avPlayer_ stays empty: later play calls do nothing and the
  // duration reads 0.
  if (!avPlayer_) return;
  wirePlayer(avPlayer_);
  avPlayer_->setVolume(1.0f);
  avPlayer_->prepareToPlay();
  avPlayer_->pause();
}

// Looks up the player when the half second is over, not now. If it was stopped in between,
// avPlayer_ is empty and nothing starts.
void ZQVRecordingVoice::start_Play() {
  std::weak_ptr<ZQVRecordingVoice> weak = weak_from_this();
  sys::MainLoop::shared().postDelayed(0.5, [weak] {
    if (auto self = weak.lock()) self->timePlay();
  });
}

void ZQVRecordingVoice::timePlay() {
  if (avPlayer_) avPlayer_->play();
}

void ZQVRecordingVoice::playAtTime_Play() {
  if (avPlayer_) avPlayer_->play();
}

// Sets the position before playing, so nothing is heard from the old place.
void ZQVRecordingVoice::playAtTime_Play(double seconds) {
  if (!avPlayer_) return;
  avPlayer_->setCurrentTime(seconds);
  avPlayer_->play();
}

// Keeps the player, so getCurrentTimePlay() still gives the position from which playAtTime_Play()
// goes on.
void ZQVRecordingVoice::pause_Play() {
  if (avPlayer_) avPlayer_->pause();
}

void ZQVRecordingVoice::stop_Play() {
  if (!avPlayer_) return;
  // Removes the player from the engine before stopping it and clears its handlers: the delegate
  // hears nothing, and position and duration read 0 from here on.
  auto player = std::move(avPlayer_);
  player->onFinish = nullptr;
  player->onDecodeError = nullptr;
  player->stop();
}

bool ZQVRecordingVoice::isPlaying() const { return avPlayer_ && avPlayer_->isPlaying(); }

double ZQVRecordingVoice::getCurrentTimePlay() const { return avPlayer_ ? avPlayer_->currentTime() : 0.0; }

double ZQVRecordingVoice::getDurationPlay() const { return avPlayer_ ? avPlayer_->duration() : 0.0; }

double ZQVRecordingVoice::peakPowerForChannel_Play() const { return avPlayer_ ? avPlayer_->peakPowerForChannel(0) : 0.0; }

void ZQVRecordingVoice::isNewPlayingEvent() {
  // The copy keeps the delegate alive during its own call, even if it clears or replaces itself in
  // the engine.
  if (auto delegate = delegate_) delegate->isNewPlayingEvent();
}

std::string ZQVRecordingVoice::testTOData(const std::vector<std::uint8_t>& data) {
  auto text = [&data](std::size_t at, std::size_t size) {
    // A field that does not fit completely into the data gives an empty text.
    return at + size <= data.size() ? std::string(data.begin() + at, data.begin() + at + size) : std::string();
  };
  // Little-endian, lowest byte first: 40 1F 00 00 (hex) at offset 24 gives 8000. Bytes beyond the
  // end of the data count as zero, so short input is not read past its end.
  auto number = [&data](std::size_t at, std::size_t size) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < size && at + i < data.size(); ++i) value |= std::uint32_t(data[at + i]) << (8 * i);
    return std::to_string(value);
  };
  // The canonical 44-byte layout: RIFF chunk, then "fmt " and "data".
  const std::string lines[] = {
      "riff: " + text(0, 4),          "riffSize: " + number(4, 4),      "wave: " + text(8, 4),
      "fmt: " + text(12, 4),          "fmtSize: " + number(16, 4),      "formatTag: " + number(20, 2),
      "channels: " + number(22, 2),   "sampleRate: " + number(24, 4),   "byteRate: " + number(28, 4),
      "blockAlign: " + number(32, 2), "bitsPerSample: " + number(34, 2), "data: " + text(36, 4),
      "dataSize: " + number(40, 4)};
  std::string fields;
  for (const auto& line : lines) {
    sys::debugLog(line);
    fields += line + "\n";
  }
  return fields;
}

// The casts keep the low eight bits of each shift: 8000 gives 40 1F 00 00 (hex).
std::vector<std::uint8_t> ZQVRecordingVoice::uintToData(std::uint32_t value) {
  return {std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16), std::uint8_t(value >> 24)};
}

// --- Conversions ---

bool ZQVRecordingVoice::prepareAmrToWav() {
  auto& model = *recordingPathModel_;
  // A filled path means the slot is taken. It is filled below before any decoding, so it does not
  // prove that the file is complete.
  if (!model.voicWavPath.empty()) return false;
  model.voicWavFileName = ZQVRecordingVoiceModel::newVoiceFileName("wav");
  model.voicWavPath = ZQVDownLoadVoice::voiceWavFilePath(model.voicWavFileName);
  if (recording_voice_detail::nonEmptyFileExists(model.voicWavPath)) return false;
  const std::string source = ZQVDownLoadVoice::voiceAmrFilePath(model.voicAmrFileName);
  // Goes by what isAmrFile finds in the download. For anything else the new WAV name is dropped
  // again and the slot points at the download itself.
  if (media::AmrCodec::isAmrFile(source)) return true;
  // An MP3 or a WAV from the server plays as it is.
  model.voicWavFileName = model.voicAmrFileName;
  model.voicWavPath = model.voicAmrPath;
  return false;
}

// Decodes before returning, so a caller may create the player right after it.
void ZQVRecordingVoice::amrToWav() {
  if (!prepareAmrToWav()) return;
  const auto& model = *recordingPathModel_;
  ZQVRecordingVoiceModel::decodeAmr(ZQVDownLoadVoice::voiceAmrFilePath(model.voicAmrFileName), model.voicWavPath);
}

void ZQVRecordingVoice::amrToWav(std::function<void()> completion) {
  std::function<void()> codec;
  if (prepareAmrToWav()) {
    const auto& model = *recordingPathModel_;
    // The paths are copied into the codec, so the background work never reads the model, which can
    // change on the main loop meanwhile.
    codec = [amr = ZQVDownLoadVoice::voiceAmrFilePath(model.voicAmrFileName), wav = model.voicWavPath] {
      ZQVRecordingVoiceModel::decodeAmr(amr, wav);
    };
  }
  // With nothing to decode the codec is empty, but the completion still goes the same way; a
  // caller waiting for it need not tell the cases apart.
  ZQVRecordingVoiceModel::convertOffMain(std::move(codec), std::move(completion));
}

// The reverse direction, run before returning. The source is found by the WAV file name, not by
// voicWavPath, so the name must be set.
void ZQVRecordingVoice::wavToAmr() {
  auto& model = *recordingPathModel_;
  if (!model.voicAmrPath.empty()) return;
  model.voicAmrFileName = ZQVRecordingVoiceModel::newVoiceFileName("amr");
  model.voicAmrPath = ZQVDownLoadVoice::voiceAmrFilePath(model.voicAmrFileName);
  if (recording_voice_detail::nonEmptyFileExists(model.voicAmrPath)) return;
  ZQVRecordingVoiceModel::encodeAmr(ZQVDownLoadVoice::voiceWavFilePath(model.voicWavFileName), model.voicAmrPath);
}

// The AMR slot doubles as the place for a finished upload format: if it is filled, no MP3 is made.
void ZQVRecordingVoice::cafToMp3() {
  if (!recordingPathModel_->voicAmrPath.empty()) return;
  recordingPathModel_->cafToMp3();
}

void ZQVRecordingVoice::cafToMp3(std::function<void(const std::string&)> completion) {
  if (!recordingPathModel_->voicAmrPath.empty()) {
    // Already converted: there is no codec to run, and the completion gets the path as it was at
    // the time of this call.
    ZQVRecordingVoiceModel::convertOffMain(nullptr, [completion, path = recordingPathModel_->voicAmrPath] {
      if (completion) completion(path);
    });
    return;
  }
  recordingPathModel_->cafToMp3(std::move(completion));
}

// Clearing path and name together reopens the slot, so the next amrToWav makes a new file. With an
// empty path nothing is deleted, even if a name is set.
void ZQVRecordingVoice::deleteWavFile() {
  auto& model = *recordingPathModel_;
  if (model.voicWavPath.empty()) return;
  recording_voice_detail::removeFile(ZQVDownLoadVoice::voiceWavFilePath(model.voicWavFileName));
  model.voicWavPath.clear();
  model.voicWavFileName.clear();
}

// Reopens the slot in the same way for wavToAmr and cafToMp3, which do nothing new while
// voicAmrPath is filled.
void ZQVRecordingVoice::deleteAmrFile() {
  auto& model = *recordingPathModel_;
  if (model.voicAmrPath.empty()) return;
  recording_voice_detail::removeFile(ZQVDownLoadVoice::voiceAmrFilePath(model.voicAmrFileName));
  model.voicAmrPath.clear();
  model.voicAmrFileName.clear();
}
