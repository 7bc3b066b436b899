#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "sys/Error.h"

namespace media {

class AudioDecoder;
class AudioOutputStream;
class AudioPlayer;

// Told what a player did; every operation is optional.
class AudioPlayerDelegate {
 public:
  virtual ~AudioPlayerDelegate() = default;
  // The sound reached its end by itself (not stop() or pause()).
  virtual void audioPlayerDidFinishPlaying(AudioPlayer& player, bool successfully) {}
  virtual void audioPlayerDecodeErrorDidOccur(AudioPlayer& player, const sys::Error& error) {}
};

// Plays a WAV (any header layout), MP3 or AMR-NB sound from a file or from bytes to the output
// device, on the main loop's clock. Whoever holds the player keeps it playing; letting it go
// ends its sound silently. Main loop only.
class AudioPlayer : public std::enable_shared_from_this<AudioPlayer> {
 public:
  // Null (with `error`) when the sound cannot be opened or is not a format it plays.
  static std::shared_ptr<AudioPlayer> createWithContentsOfFile(const std::filesystem::path& path,
                                                               sys::Error* error = nullptr);
  static std::shared_ptr<AudioPlayer> createWithData(std::vector<std::uint8_t> bytes, sys::Error* error = nullptr);
  ~AudioPlayer();

  void setDelegate(std::weak_ptr<AudioPlayerDelegate> delegate) { delegate_ = std::move(delegate); }
  // Closures told alongside the delegate.
  std::function<void(AudioPlayer&, bool successfully)> onFinish;
  std::function<void(AudioPlayer&, const sys::Error&)> onDecodeError;

  bool prepareToPlay();
  bool play();
  // Starts playing when the device clock (deviceCurrentTime) reaches `time`.
  bool playAtTime(double time);
  void pause();
  // Stops; the position stays where it was.
  void stop();

  bool isPlaying() const { return playing_; }
  double duration() const;
  double currentTime() const;
  void setCurrentTime(double seconds);
  // The clock playAtTime() counts on: the main loop's.
  double deviceCurrentTime() const;

  float volume() const { return volume_; }
  void setVolume(float volume);
  // 0 plays once, n plays n more times, a negative number repeats until stopped.
  int numberOfLoops() const { return loops_; }
  void setNumberOfLoops(int loops) { loops_ = loopsLeft_ = loops; }
  int numberOfChannels() const;

  // Levels of the latest block, in dB: 0 at full scale, -160 for silence.
  void setMeteringEnabled(bool enabled) { metering_ = enabled; }
  bool isMeteringEnabled() const { return metering_; }
  void updateMeters();
  float peakPowerForChannel(int channel) const;
  float averagePowerForChannel(int channel) const;

 private:
  explicit AudioPlayer(std::unique_ptr<AudioDecoder> decoder);
  std::size_t render(float* out, std::size_t frames);
  void startStream();
  void haltStream();
  void drained();
  void decodeFailed();
  void deviceFailed();
  std::uint64_t positionFrames() const;

  std::unique_ptr<AudioDecoder> decoder_;
  std::weak_ptr<AudioPlayerDelegate> delegate_;
  std::unique_ptr<AudioOutputStream> stream_;
  bool playing_ = false;
  float volume_ = 1.0f;
  int loops_ = 0;
  bool metering_ = false;
  std::uint64_t startFrame_ = 0;  // where the current stream began
  int loopsLeftAtStart_ = 0;      // loops still to play when it began
  int loopsLeft_ = 0;             // while rendering
  std::uint64_t pausedFrame_ = 0;
  std::uint64_t scheduledTask_ = 0;
  sys::Error decodeError_;
  bool decodeErrorPending_ = false;
  std::vector<float> latestPeak_, latestAverage_, peak_, average_;
};

}  // namespace media
