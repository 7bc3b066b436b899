#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "sys/Error.h"

class IMCDDeviceManagerProximitySensorDelegate {
 public:
  virtual ~IMCDDeviceManagerProximitySensorDelegate() = default;
  // The phone came close to the user's ear or left it.
  virtual void proximitySensorChanged(bool isCloseToUser) {}
};
class IMCDDeviceManagerDelegate : public IMCDDeviceManagerProximitySensorDelegate {};

// The chat's device helper: voice recording (8 kHz WAV in Library/appdata/chatbuffer, sent as
// AMR-NB), playback of voice files through a WAV twin, the audio session, the proximity sensor,
// the recording level, and the new-message sound and vibration. One shared instance, main loop.
class IMCDDeviceManager : public std::enable_shared_from_this<IMCDDeviceManager> {
 public:
  using ErrorCompletion = std::function<void(const std::optional<sys::Error>&)>;
  // The AMR file (or nothing), the length in whole seconds, the error (or nothing).
  using RecordCompletion =
      std::function<void(const std::optional<std::string>& amrPath, int duration, const std::optional<sys::Error>&)>;
  enum SessionKind { kSessionDefault = 0, kSessionPlayer = 1, kSessionRecorder = 2 };

  // Played for a new message when the app ships no sound of its own ("in.caf").
  static constexpr std::uint32_t kBuiltInNewMessageSound = 1007;

  static std::shared_ptr<IMCDDeviceManager> sharedInstance();
  IMCDDeviceManager();
  ~IMCDDeviceManager();

  std::shared_ptr<IMCDDeviceManagerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<IMCDDeviceManagerDelegate>& d) { delegate_ = d; }

  // --- Recording ---
  static double recordMinDuration() { return 1.0; }
  // The folder recordings go to.
  static std::string chatBufferFolder();
  // -102 while a recording is open; 1010 for an empty name; 1038 when no recorder can be made.
  void asyncStartRecordingWithFileName(const std::string& fileName, const ErrorCompletion& completion);
  // -103 when nothing records (with a completion); -100 under recordMinDuration (the recording
  // still ends a moment later); else the AMR file, or the converter's error with the WAV kept.
  void asyncStopRecordingWithCompletion(const RecordCompletion& completion);
  void cancelCurrentRecording();
  bool isRecording() const;
  // The recording's level from 0 to 1 (0 when nothing records).
  double imPeekRecorderVoiceMeter();
  bool imCheckMicrophoneAvailability();

  // --- Playing ---
  // Plays a voice file through its WAV twin (made on first play); -101 when there is none.
  void asyncPlayingWithPath(const std::string& path, const ErrorCompletion& completion);
  void stopPlaying();
  void stopPlayingWithChangeCategory(bool changeCategory);
  bool isPlaying() const;

  // --- Audio session and files ---
  std::optional<sys::Error> setupAudioSessionCategory(int kind, bool isActive);
  bool convertAMRToWAV(const std::string& amrPath, const std::string& wavPath);
  bool convertWAVToAMR(const std::string& wavPath, const std::string& amrPath);

  // --- Reminders ---
  std::uint32_t playNewMessageSound();
  void playVibration();

  // --- Proximity sensor ---
  bool isSupportProximitySensor() const { return isSupportProximitySensor_; }
  bool isCloseToUser() const { return isCloseToUser_; }
  bool isProximitySensorEnabled() const;
  bool enableProximitySensor();
  bool disableProximitySensor();
  void registerNotifications();
  void unregisterNotifications();
  void sensorStateChanged();
  // Finds out once whether the device has the sensor, then observes it.
  void setupProximitySensor();

 private:

  std::weak_ptr<IMCDDeviceManagerDelegate> delegate_;
  double recorderStartDate_ = 0;
  double recorderEndDate_ = 0;
  std::string currCategory_;
  bool currActive_ = false;
  bool isSupportProximitySensor_ = false;
  bool isCloseToUser_ = false;
  std::shared_ptr<int> observerToken_;
  std::optional<std::uint32_t> newMessageSound_;
  bool soundLooked_ = false;
};
