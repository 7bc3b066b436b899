#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>

#include "sys/Error.h"

namespace media {

// Sample rate and channel count of a stream. Samples travel as interleaved floats in [-1, 1].
struct AudioFormat {
  double sampleRate = 44100;
  int channels = 1;
  bool operator==(const AudioFormat&) const = default;
};

// One open capture or playback stream of a device. Dropping it stops it.
class AudioStream {
 public:
  virtual ~AudioStream() = default;
  virtual void start() = 0;
  // Stops delivering or consuming samples; a capture stream first hands over what it has taken in
  // up to this moment.
  virtual void stop() = 0;
  virtual bool isRunning() const = 0;

  // Told on the main loop when the device ends the stream by itself (a microphone or headset
  // unplugged, the sound server gone). The stream is stopped by then.
  using FailureHandler = std::function<void(const sys::Error& error)>;
  void setFailureHandler(FailureHandler handler) { failure_ = std::move(handler); }

 protected:
  void reportFailure(const sys::Error& error) {
    auto handler = failure_;
    if (handler) handler(error);
  }

 private:
  FailureHandler failure_;
};

// A playback stream also says how far the sound has got.
class AudioOutputStream : public AudioStream {
 public:
  // Frames heard since start(): whole blocks already played plus the part of the current block
  // that the clock has moved through.
  virtual double framesPlayed() const = 0;
};

// Where recordings come from. Handlers are called on the main loop.
class AudioInputDevice {
 public:
  using CaptureHandler = std::function<void(const float* interleaved, std::size_t frames)>;
  virtual ~AudioInputDevice() = default;
  virtual std::unique_ptr<AudioStream> openInput(const AudioFormat& format, CaptureHandler capture) = 0;
};

// Where playback goes. The device asks `render` for frames block by block; render returns how many
// it wrote, and fewer than asked means the sound ends there. `drained` runs once that last frame
// has been heard. Both are called on the main loop.
class AudioOutputDevice {
 public:
  using RenderHandler = std::function<std::size_t(float* interleaved, std::size_t frames)>;
  using DrainedHandler = std::function<void()>;
  virtual ~AudioOutputDevice() = default;
  virtual std::unique_ptr<AudioOutputStream> openOutput(const AudioFormat& format, RenderHandler render,
                                                        DrainedHandler drained) = 0;
};

// The devices recorders and players use. Without a configured device the input is a scripted
// device delivering silence and the output is a silent sink, both on the main loop's clock; the
// program or a test installs others.
class AudioDevices {
 public:
  static std::shared_ptr<AudioInputDevice> input();
  static std::shared_ptr<AudioOutputDevice> output();
  static void setInput(std::shared_ptr<AudioInputDevice> device);
  static void setOutput(std::shared_ptr<AudioOutputDevice> device);
  // Back to the defaults.
  static void reset();
};

}  // namespace media
