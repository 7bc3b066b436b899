#pragma once
#include <cstdint>
#include <memory>

#include "media/AudioDevice.h"

namespace media {

// A playback device that hears nothing: it takes each block from its streams as the main loop's
// clock reaches it, so playback lasts as long on the clock as the sound does.
class SilentSink : public AudioOutputDevice {
 public:
  SilentSink();
  ~SilentSink() override;

  void setBlockDuration(double seconds);
  std::unique_ptr<AudioOutputStream> openOutput(const AudioFormat& format, RenderHandler render,
                                                DrainedHandler drained) override;

  // Frames taken from all streams so far, and the largest absolute sample among them.
  std::uint64_t framesConsumed() const;
  float peakSample() const;

  struct Totals;

 private:
  std::shared_ptr<Totals> totals_;
  double blockDuration_ = 0.02;
};

}  // namespace media
