#pragma once
#include <filesystem>
#include <memory>

#include "media/AudioDevice.h"
#include "sys/Error.h"

namespace media {

// A capture device for tests and headless runs: it hands over samples from a script (silence, a
// tone or a WAV file) at the pace of the main loop's clock, in blocks, so that three seconds on
// the clock make three seconds of samples. The script runs on across streams: a recording that
// pauses and resumes hears the tone or file continue.
class ScriptedInput : public AudioInputDevice {
 public:
  static std::shared_ptr<ScriptedInput> silence();
  // A sine of `frequency` Hz with peak `amplitude` (full scale is 1) in every channel.
  static std::shared_ptr<ScriptedInput> tone(double frequency, double amplitude = 0.5);
  // The file's samples, converted to each stream's rate and channels; silence after its end
  // unless `loop`. Null when the file is not a readable WAV file.
  static std::shared_ptr<ScriptedInput> wavFile(const std::filesystem::path& path, bool loop = false,
                                                sys::Error* error = nullptr);

  ~ScriptedInput() override;

  // Length of one delivered block on the clock (20 ms unless set).
  void setBlockDuration(double seconds);
  std::unique_ptr<AudioStream> openInput(const AudioFormat& format, CaptureHandler capture) override;

  struct Script;

 private:
  explicit ScriptedInput(std::shared_ptr<Script> script);
  std::shared_ptr<Script> script_;
  double blockDuration_ = 0.02;
};

}  // namespace media
