#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "media/AudioPlayer.h"
#include "media/AudioRecorder.h"
#include "sys/Error.h"

// Errors of the chat's voice helpers: the domain is the message key, the code tells the case.
sys::Error voiceError(const char* key, long code);

// The one voice recorder of the chat: 8 kHz 16-bit mono WAV files.
class IMAudioRecorderUtil : public media::AudioRecorderDelegate,
                            public std::enable_shared_from_this<IMAudioRecorderUtil> {
 public:
  using Completion = std::function<void(const std::optional<sys::Error>&)>;
  using Finish = std::function<void(const std::optional<std::string>& recordedPath)>;

  static std::shared_ptr<IMAudioRecorderUtil> sharedInstance();

  static bool isRecording();
  // Records into `path` with the extension "wav"; error 1038 when no recorder can be made for it.
  static void asyncStartRecordingWithPreparePath(const std::string& path, const Completion& completion);
  // Stops; `finish` gets the recorded file, or nothing when the recording did not end well.
  static void asyncStopRecordingWithCompletion(const Finish& finish);
  // Stops without a report and keeps the file.
  static void cancelCurrentRecording();
  static std::shared_ptr<media::AudioRecorder> recorder();

  const media::RecorderSettings& recordSetting();
  void audioRecorderDidFinishRecording(media::AudioRecorder& recorder, bool successfully) override;
  void audioRecorderEncodeErrorDidOccur(media::AudioRecorder& recorder, const sys::Error& error) override;

 private:
  std::shared_ptr<media::AudioRecorder> recorder_;
  std::optional<media::RecorderSettings> recordSetting_;
  Finish recordFinish_;
  double startDate_ = 0;
};

// The one voice player of the chat.
class IMAudioPlayerUtil : public media::AudioPlayerDelegate, public std::enable_shared_from_this<IMAudioPlayerUtil> {
 public:
  using Completion = std::function<void(const std::optional<sys::Error>&)>;

  static std::shared_ptr<IMAudioPlayerUtil> sharedInstance();

  // True while a playback is open.
  static bool isPlaying();
  // The file being played while the player plays; empty otherwise.
  static std::string playingFilePath();
  // Plays the file (replacing an open playback, whose completion is dropped); the completion gets
  // nothing at the end, 1010 for a missing file, 1038 for one that cannot be played, 1040 for a
  // decoding error.
  static void asyncPlayingWithPath(const std::string& path, const Completion& completion);
  // Stops without a report.
  static void stopCurrentPlaying();

  void audioPlayerDidFinishPlaying(media::AudioPlayer& player, bool successfully) override;
  void audioPlayerDecodeErrorDidOccur(media::AudioPlayer& player, const sys::Error& error) override;

 private:
  std::shared_ptr<media::AudioPlayer> player_;
  std::string path_;
  Completion playFinish_;
};
