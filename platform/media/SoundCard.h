#pragma once
#include <cstddef>
#include <functional>
#include <memory>

#include "media/AudioDevice.h"
#include "media/PcmConverter.h"

namespace media {

// What a recording needs of a sound card's input: the layout it delivers in, and its bytes.
// Everything is called on the main thread.
class CapturePort {
 public:
  using Deliver = std::function<void(const char* bytes, std::size_t size)>;
  virtual ~CapturePort() = default;
  virtual PcmFormat format() const = 0;
  // Starts handing over bytes until stop(); `lost` is told if the card stops by itself. False
  // when the card will not open.
  virtual bool start(Deliver deliver, std::function<void()> lost) = 0;
  virtual void stop() = 0;
};

// What playback needs of a sound card's output: the layout it plays, and a way to fill it.
class PlaybackPort {
 public:
  // Fills up to `size` bytes and returns how many; 0 once the sound has ended.
  using Pull = std::function<std::size_t(char* bytes, std::size_t size)>;
  virtual ~PlaybackPort() = default;
  virtual PcmFormat format() const = 0;
  // Starts pulling until stop(). `idle` is told when the card has played everything it was
  // given, `lost` if it stops by itself. False when the card will not open.
  virtual bool start(Pull pull, std::function<void()> idle, std::function<void()> lost) = 0;
  virtual void stop() = 0;
  // Seconds of sound played since start().
  virtual double secondsPlayed() const = 0;
};

// A sound card's input: each recording opens a port and gets its frames converted to the format
// it asked for. When the card goes away mid-stream the stream stops and reports a failure.
class SoundCardInput : public AudioInputDevice {
 public:
  using PortMaker = std::function<std::unique_ptr<CapturePort>()>;
  explicit SoundCardInput(PortMaker maker);
  // The machine's default microphone (from the machine devices module); null when there is none
  // or the module cannot be loaded.
  static std::shared_ptr<SoundCardInput> machine();

  std::unique_ptr<AudioStream> openInput(const AudioFormat& format, CaptureHandler capture) override;

 private:
  PortMaker maker_;
};

// A sound card's output: each sound opens a port; the sound's frames are converted to what the
// card plays, and `drained` comes once the card has played them all.
class SoundCardOutput : public AudioOutputDevice {
 public:
  using PortMaker = std::function<std::unique_ptr<PlaybackPort>()>;
  explicit SoundCardOutput(PortMaker maker);
  // The machine's default speaker (from the machine devices module); null when there is none or
  // the module cannot be loaded.
  static std::shared_ptr<SoundCardOutput> machine();

  std::unique_ptr<AudioOutputStream> openOutput(const AudioFormat& format, RenderHandler render,
                                                DrainedHandler drained) override;

 private:
  PortMaker maker_;
};

}  // namespace media
