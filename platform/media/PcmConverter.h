#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "media/AudioDevice.h"

namespace media {

class LinearResampler;

// How a sound card lays out its samples.
enum class PcmSample { UInt8, Int16, Int32, Float };

struct PcmFormat {
  AudioFormat audio;
  PcmSample sample = PcmSample::Int16;
  int bytesPerSample() const;
  int bytesPerFrame() const { return bytesPerSample() * audio.channels; }
};

// Interleaved frames from `inChannels` to `outChannels`: down to one channel averages them all,
// otherwise channel c takes the input's channel c (the last one where the input has fewer).
void mapChannels(const float* in, std::size_t frames, int inChannels, int outChannels, std::vector<float>& out);

// Turns what a capture device delivers (its own rate, channels and sample layout, in chunks that
// need not end on a frame) into frames of the format a recording asked for.
class PcmCaptureConverter {
 public:
  PcmCaptureConverter(const PcmFormat& device, const AudioFormat& wanted);
  ~PcmCaptureConverter();
  // Appends the frames the bytes complete to `out` (interleaved floats in the wanted format).
  void convert(const char* bytes, std::size_t size, std::vector<float>& out);

 private:
  PcmFormat device_;
  AudioFormat wanted_;
  std::vector<char> partial_;  // the start of a frame cut off at the end of the last chunk
  std::vector<float> decoded_, mapped_;
  std::unique_ptr<LinearResampler> resampler_;
};

// Fills a playback device's buffer: asks `render` for frames in the sound's own format and hands
// them over converted to the device's. Once render gives fewer frames than asked, the sound has
// ended and the converter gives out what is left, then nothing.
class PcmPlaybackConverter {
 public:
  PcmPlaybackConverter(const AudioFormat& sound, const PcmFormat& device,
                       std::function<std::size_t(float*, std::size_t)> render);
  ~PcmPlaybackConverter();
  // Writes up to `size` bytes (whole frames) and returns how many.
  std::size_t fill(char* bytes, std::size_t size);
  // The sound ended and everything was handed over.
  bool finished() const { return ended_ && pendingAt_ >= pending_.size(); }
  // Frames of the sound taken from render so far.
  std::size_t framesRendered() const { return rendered_; }

 private:
  bool refill(std::size_t deviceFrames);

  AudioFormat sound_;
  PcmFormat device_;
  std::function<std::size_t(float*, std::size_t)> render_;
  std::unique_ptr<LinearResampler> resampler_;
  std::vector<float> block_, mapped_, pending_;  // pending_: device frames not yet handed over
  std::size_t pendingAt_ = 0;
  std::size_t rendered_ = 0;
  bool ended_ = false;
};

}  // namespace media
