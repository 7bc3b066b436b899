#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "sys/Error.h"

namespace media {

class AudioRecorder;
class AudioStream;
class WavWriter;

// Linear PCM recording settings.
struct RecorderSettings {
  double sampleRate = 44100;
  int numberOfChannels = 2;
  int bitDepth = 16;  // 8, 16, 24 or 32
};

// Told what a recorder did; every operation is optional.
class AudioRecorderDelegate {
 public:
  virtual ~AudioRecorderDelegate() = default;
  virtual void audioRecorderDidFinishRecording(AudioRecorder& recorder, bool successfully) {}
  virtual void audioRecorderEncodeErrorDidOccur(AudioRecorder& recorder, const sys::Error& error) {}
};

// Records from the input device into a WAV file whose samples start at byte 4096 (a "FLLR" chunk
// pads the header). The sizes in the header are filled in when recording stops. Main loop only.
class AudioRecorder : public std::enable_shared_from_this<AudioRecorder> {
 public:
  static constexpr std::uint32_t kDataOffset = 4096;

  // Null (with `error`) for settings it cannot record.
  static std::shared_ptr<AudioRecorder> create(const std::filesystem::path& path, const RecorderSettings& settings,
                                               sys::Error* error = nullptr);
  ~AudioRecorder();

  void setDelegate(std::weak_ptr<AudioRecorderDelegate> delegate) { delegate_ = std::move(delegate); }
  // Closures told alongside the delegate.
  std::function<void(AudioRecorder&, bool successfully)> onFinish;
  std::function<void(AudioRecorder&, const sys::Error&)> onEncodeError;

  // Creates the file (replacing one at the path) and writes its header.
  bool prepareToRecord();
  // Starts, or resumes after pause(). False when the session's category cannot record or the
  // file cannot be made. Without microphone permission it records silence, as the phone does.
  bool record();
  // Records until currentTime() reaches `duration`, then stops by itself and reports finishing.
  bool recordForDuration(double duration);
  void pause();
  // Ends the recording, completes the file and reports finishing (at once, before returning).
  void stop();
  bool deleteRecording();

  bool isRecording() const { return recording_; }
  // Seconds recorded so far; 0 once stopped.
  double currentTime() const;
  const std::filesystem::path& url() const { return path_; }
  const RecorderSettings& settings() const { return settings_; }

  // Levels of the latest block, in dB: 0 at full scale, -160 for silence.
  void setMeteringEnabled(bool enabled) { metering_ = enabled; }
  bool isMeteringEnabled() const { return metering_; }
  void updateMeters();
  float peakPowerForChannel(int channel) const;
  float averagePowerForChannel(int channel) const;

 private:
  AudioRecorder(std::filesystem::path path, const RecorderSettings& settings);
  void capture(const float* samples, std::size_t frames);
  void finish(bool stoppedByDuration);
  void reportEncodeError(const sys::Error& error);
  void deviceFailed(const sys::Error& error);

  std::filesystem::path path_;
  RecorderSettings settings_;
  std::weak_ptr<AudioRecorderDelegate> delegate_;
  std::unique_ptr<WavWriter> writer_;
  std::unique_ptr<AudioStream> stream_;
  bool recording_ = false;
  bool failed_ = false;
  std::uint64_t frames_ = 0;
  std::uint64_t durationLimit_ = 0;  // frames; 0 for none
  bool metering_ = false;
  std::vector<float> latestPeak_, latestAverage_, peak_, average_;
};

}  // namespace media
