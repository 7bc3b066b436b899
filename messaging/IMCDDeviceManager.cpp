/*
 * Runs the chat's voice messages on top of the shared recorder and player, adding a minimum
 * length, file conversion and control of the audio session. A recording is written as WAV and
 * converted to AMR when it is stopped; playback goes the other way and plays a WAV beside the
 * voice file, made if missing. The session category is switched before either one starts, and code
 * that runs at their end puts it back to the default. Reminder sounds and the proximity sensor are
 * handled separately, with sensor changes passed on to a weakly held delegate.
 */
#include "messaging/IMCDDeviceManager.h"

#include <cmath>
#include <filesystem>

#include "media/AudioSession.h"
#include "media/ProximitySensor.h"
#include "media/SystemSound.h"
#include "messaging/IMAudioUtils.h"
#include "messaging/IMVoiceConverter.h"
#include "sys/DispatchQueue.h"
#include "sys/MainLoop.h"
#include "sys/NotificationCenter.h"
#include "sys/Sandbox.h"

namespace device_manager_detail {

bool fileExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::exists(path, ec);
}

std::string withExtension(const std::string& path, const char* extension) {
  return std::filesystem::path(path).replace_extension(extension).string();
}

struct Category {
  const char* name;
  media::AudioCategory category;
};

// The name is what setupAudioSessionCategory compares to notice a change, so each category needs
// its own. A kind outside the enum gets the ambient one, like kSessionDefault.
Category categoryOf(int kind) {
  switch (kind) {
    case IMCDDeviceManager::kSessionRecorder: return {"record", media::AudioCategory::Record};
    case IMCDDeviceManager::kSessionPlayer: return {"playback", media::AudioCategory::Playback};
    default: return {"ambient", media::AudioCategory::Ambient};
  }
}

}  // namespace device_manager_detail

using namespace device_manager_detail;

std::shared_ptr<IMCDDeviceManager> IMCDDeviceManager::sharedInstance() {
  static auto shared = [] {
    auto manager = std::make_shared<IMCDDeviceManager>();
    // Called after make_shared and not in the constructor: registering the observer uses
    // weak_from_this(), which is still empty during construction.
    manager->setupProximitySensor();
    return manager;
  }();
  return shared;
}

IMCDDeviceManager::IMCDDeviceManager() = default;
IMCDDeviceManager::~IMCDDeviceManager() { unregisterNotifications(); }

std::string IMCDDeviceManager::chatBufferFolder() { return (sys::Sandbox::library() / "appdata" / "chatbuffer").string(); }

// --- Recording ---

void IMCDDeviceManager::asyncStartRecordingWithFileName(const std::string& fileName,
                                                         const ErrorCompletion& completion) {
  // Both refusals come before the session is touched, so a rejected start leaves the category of
  // whatever is running alone.
  if (isRecording()) {
    if (completion) completion(voiceError("error.recordStoping", -102));
    return;
  }
  if (fileName.empty()) {
    if (completion) completion(voiceError("error.notFound", 1010));
    return;
  }
  setupAudioSessionCategory(kSessionRecorder, true);
  // The clock starts before the recorder is opened, so the measured length includes the opening
  // time.
  recorderStartDate_ = sys::now();
  const std::filesystem::path folder = chatBufferFolder();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  IMAudioRecorderUtil::asyncStartRecordingWithPreparePath((folder / fileName).string(), completion);
}

void IMCDDeviceManager::asyncStopRecordingWithCompletion(const RecordCompletion& completion) {
  if (completion && !isRecording()) {
    completion(std::nullopt, 0, voiceError("error.recordNotBegin", -103));
    return;
  }
  recorderEndDate_ = sys::now();
  const double duration = recorderEndDate_ - recorderStartDate_;
  std::weak_ptr<IMCDDeviceManager> weak = shared_from_this();
  // A stop after 0.4 s reports -100 at once but stops the recorder 1.0 s later, about 1.4 s after
  // the start. Until the recorder has ended, isRecording() stays true and a new start gets -102.
  if (duration < recordMinDuration()) {
    if (completion) completion(std::nullopt, 0, voiceError("error.recordTooShort", -100));
    sys::mainQueue().after(recordMinDuration(), [weak] {
      IMAudioRecorderUtil::asyncStopRecordingWithCompletion([weak](const std::optional<std::string>&) {
        if (auto self = weak.lock()) self->setupAudioSessionCategory(kSessionDefault, false);
      });
    });
    return;
  }
  IMAudioRecorderUtil::asyncStopRecordingWithCompletion(
      [weak, completion, duration](const std::optional<std::string>& recordedPath) {
        auto self = weak.lock();
        if (!self || !completion) return;
        if (recordedPath) {
          const std::string amr = withExtension(*recordedPath, "amr");
          // A failed conversion keeps the WAV and reports why, so no empty voice goes out.
          auto error = IMVoiceConverter::wavToAmrReportingError(*recordedPath, amr);
          if (!error && fileExists(amr)) {
            std::error_code ec;
            std::filesystem::remove(*recordedPath, ec);
            // The cast drops the fraction, so 2.9 s is reported as 2. The result is at least 1,
            // since shorter recordings were turned away above.
            completion(amr, static_cast<int>(duration), std::nullopt);
          } else {
            // The fallback error covers a converter that reports nothing although no AMR file is
            // there.
            completion(std::nullopt, static_cast<int>(duration),
                       error.value_or(voiceError("error.initRecorderFail", 1038)));
          }
        }
        self->setupAudioSessionCategory(kSessionDefault, false);
      });
}

void IMCDDeviceManager::cancelCurrentRecording() { IMAudioRecorderUtil::cancelCurrentRecording(); }

bool IMCDDeviceManager::isRecording() const { return IMAudioRecorderUtil::isRecording(); }

double IMCDDeviceManager::imPeekRecorderVoiceMeter() {
  auto recorder = IMAudioRecorderUtil::recorder();
  if (!recorder) return 0;
  recorder->updateMeters();
  // Turns decibels into a linear amplitude: 0 dB gives 1, -20 dB gives 0.1 and -40 dB gives 0.01.
  // The meters are refreshed first so that the value is current.
  return std::pow(10.0, 0.05 * recorder->peakPowerForChannel(0));
}

bool IMCDDeviceManager::imCheckMicrophoneAvailability() {
  // The answer arrives later on the main loop; the permission it records is known at once, so the
  // result is that rather than a flag that is still unset on return.
  auto& session = media::AudioSession::sharedInstance();
  session.requestRecordPermission(nullptr);
  // Gives true only for a permission already granted; a question the user has not answered yet
  // counts as no.
  return session.recordPermission() == media::RecordPermission::Granted;
}

// --- Playing ---

void IMCDDeviceManager::asyncPlayingWithPath(const std::string& path, const ErrorCompletion& completion) {
  // An open playback is taken to have the session in the player category already. Stopping it
  // drops its completion too, so the reset to the default category in there does not run between
  // the two files.
  if (IMAudioPlayerUtil::isPlaying()) {
    IMAudioPlayerUtil::stopCurrentPlaying();
  } else {
    setupAudioSessionCategory(kSessionPlayer, true);
  }
  const std::string wav = withExtension(path, "wav");
  // For "x/v.amr" the twin is "x/v.wav", and a later play reuses it. A path that is already a WAV
  // is its own twin. The second check covers both a missing voice file and a failed conversion, so
  // the result of the call is not needed.
  if (!fileExists(wav)) convertAMRToWAV(path, wav);
  if (!fileExists(wav)) {
    if (completion) completion(voiceError("error.initRecorderFail", -101));
    return;
  }
  std::weak_ptr<IMCDDeviceManager> weak = shared_from_this();
  IMAudioPlayerUtil::asyncPlayingWithPath(wav, [weak, completion](const std::optional<sys::Error>& error) {
    // The session is reset before the completion runs, so a completion that starts the next file
    // does not have its player category overwritten.
    if (auto self = weak.lock()) self->setupAudioSessionCategory(kSessionDefault, false);
    if (completion) completion(error);
  });
}

void IMCDDeviceManager::stopPlaying() {
  IMAudioPlayerUtil::stopCurrentPlaying();
  setupAudioSessionCategory(kSessionDefault, false);
}

void IMCDDeviceManager::stopPlayingWithChangeCategory(bool changeCategory) {
  if (changeCategory) stopPlaying();
}

bool IMCDDeviceManager::isPlaying() const { return IMAudioPlayerUtil::isPlaying(); }

// --- Audio session and files ---

std::optional<sys::Error> IMCDDeviceManager::setupAudioSessionCategory(int kind, bool isActive) {
  auto& session = media::AudioSession::sharedInstance();
  // The session is called only for a change against the remembered values. Going from an active
  // player to the inactive default sets ambient and then deactivates; the same request again does
  // nothing. The remembered name starts empty, so the first request sets a category.
  const bool activate = isActive != currActive_;
  currActive_ = isActive;
  const Category wanted = categoryOf(kind);
  // The category is set before activation, so the session becomes active in the wanted one.
  if (currCategory_ != wanted.name) session.setCategory(wanted.category);
  if (activate && !session.setActive(isActive)) return voiceError("error.initPlayerFail", 1038);
  currCategory_ = wanted.name;
  return std::nullopt;
}

bool IMCDDeviceManager::convertAMRToWAV(const std::string& amrPath, const std::string& wavPath) {
  if (!fileExists(amrPath)) return false;
  IMVoiceConverter::amrToWav(amrPath, wavPath);
  // Success is judged by the output file being there, not by what the converter returns.
  return fileExists(wavPath);
}

bool IMCDDeviceManager::convertWAVToAMR(const std::string& wavPath, const std::string& amrPath) {
  if (!fileExists(wavPath)) return false;
  IMVoiceConverter::wavToAmr(wavPath, amrPath);
  return fileExists(amrPath);
}

// --- Reminders ---

std::uint32_t IMCDDeviceManager::playNewMessageSound() {
  if (!soundLooked_) {
    // Remembered even when no file is found, so the bundle is searched only once.
    soundLooked_ = true;
    const auto file = sys::Sandbox::bundle() / "in.caf";
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) newMessageSound_ = media::SystemSound::create(file);
  }
  const std::uint32_t sound = newMessageSound_.value_or(kBuiltInNewMessageSound);
  media::SystemSound::play(sound);
  return sound;
}

void IMCDDeviceManager::playVibration() { media::SystemSound::vibrate(); }

// --- Proximity sensor ---

void IMCDDeviceManager::setupProximitySensor() {
  auto& sensor = media::ProximitySensor::shared();
  // Presence is found by trying: monitoring is switched on and the flag read back. If it held,
  // monitoring goes off again, and the sensor stays idle until enableProximitySensor().
  sensor.setMonitoringEnabled(true);
  isSupportProximitySensor_ = sensor.isMonitoringEnabled();
  if (isSupportProximitySensor_) sensor.setMonitoringEnabled(false);
  registerNotifications();
}

void IMCDDeviceManager::registerNotifications() {
  // Removing the earlier observer first keeps repeated calls from notifying twice.
  unregisterNotifications();
  if (!isSupportProximitySensor_) return;
  // Only the address of this integer matters: it identifies the observer, and
  // unregisterNotifications() removes by the same pointer.
  observerToken_ = std::make_shared<int>(0);
  std::weak_ptr<IMCDDeviceManager> weak = weak_from_this();
  sys::NotificationCenter::defaultCenter().addObserver(observerToken_, media::ProximitySensor::kProximityStateDidChange,
                                                       [weak](const sys::Notification&) {
                                                         if (auto self = weak.lock()) self->sensorStateChanged();
                                                       });
}

void IMCDDeviceManager::unregisterNotifications() {
  if (!observerToken_) return;
  sys::NotificationCenter::defaultCenter().removeObserver(observerToken_.get());
  observerToken_.reset();
}

void IMCDDeviceManager::sensorStateChanged() {
  // Stored before the delegate is told, so isCloseToUser() agrees with the argument when read from
  // the callback.
  isCloseToUser_ = media::ProximitySensor::shared().proximityState();
  if (auto d = delegate()) d->proximitySensorChanged(isCloseToUser_);
}

bool IMCDDeviceManager::isProximitySensorEnabled() const {
  return isSupportProximitySensor_ && media::ProximitySensor::shared().isMonitoringEnabled();
}

bool IMCDDeviceManager::enableProximitySensor() {
  if (!isSupportProximitySensor_) return false;
  media::ProximitySensor::shared().setMonitoringEnabled(true);
  return true;
}

bool IMCDDeviceManager::disableProximitySensor() {
  if (!isSupportProximitySensor_) return false;
  media::ProximitySensor::shared().setMonitoringEnabled(false);
  // Cleared by hand so that a last "close" reading does not outlive the monitoring; the delegate
  // is not told.
  isCloseToUser_ = false;
  return true;
}
