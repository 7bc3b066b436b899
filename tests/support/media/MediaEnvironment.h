#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <vector>

#include "support/core/Environment.h"
#include "sys/Error.h"

namespace sys {
// Readable failures in test output.
inline void PrintTo(const Error& error, std::ostream* os) {
  *os << error.domain << " " << error.code << ": " << error.localizedDescription();
}
}  // namespace sys

namespace media {
class SilentSink;
}

namespace test {

// The media layer in a known state for the life of the object: a fresh audio session (permission
// answered yes), a silent input, a silent sink the test can inspect, no calls, the proximity
// sensor off, an empty system-sound log and the app in front. For tests whose environment is
// another one (a screen's).
class MediaState {
 public:
  MediaState();
  ~MediaState();
  MediaState(const MediaState&) = delete;
  MediaState& operator=(const MediaState&) = delete;

  const std::shared_ptr<media::SilentSink>& sink() const { return sink_; }
  void useToneInput(double frequency, double amplitude = 0.5);
  // Uses a WAV file as the microphone (its samples, then silence).
  void useWavInput(const std::filesystem::path& path);

 private:
  std::shared_ptr<media::SilentSink> sink_;
};

// A test environment with the media layer in a known state: a fresh audio session (permission
// answered yes), a silent input and a silent sink the test can inspect, no calls, the proximity
// sensor off, an empty system-sound log and the app in front.
class MediaEnvironment : public Environment {
 public:
  MediaEnvironment() = default;

  const std::shared_ptr<media::SilentSink>& sink() const { return media_.sink(); }
  // Uses a scripted tone as the microphone.
  void useToneInput(double frequency, double amplitude = 0.5) { media_.useToneInput(frequency, amplitude); }
  std::filesystem::path documentsFile(const std::string& name) const;

 private:
  MediaState media_;
};

// A WAV file of a sine tone, written directly (not through the media layer).
struct ToneFile {
  int sampleRate = 8000;
  int channels = 1;
  double seconds = 1.0;
  double frequency = 440;
  double amplitude = 0.5;
  // When set, the right channel (of a stereo file) carries this frequency instead.
  double rightFrequency = 0;
  int fmtChunkSize = 16;
  bool extraChunk = false;  // a "LIST" chunk of odd size before the data
  std::uint32_t dataOffset = 0;
};
void writeToneWav(const std::filesystem::path& path, const ToneFile& tone);

// Samples of one channel of a WAV file, read through the media layer's reader.
std::vector<std::int16_t> readChannel(const std::filesystem::path& path, int channel = 0, int* sampleRate = nullptr);

// Decodes an MP3 with libmpg123 directly: interleaved 16-bit samples.
struct DecodedMp3 {
  long sampleRate = 0;
  int channels = 0;
  std::vector<std::int16_t> samples;
  std::size_t frames() const { return channels ? samples.size() / static_cast<std::size_t>(channels) : 0; }
};
DecodedMp3 decodeMp3(const std::filesystem::path& path);

// The frequency of a tone, from how often it crosses zero (ignores the first and last 10%).
double zeroCrossingFrequency(const std::vector<std::int16_t>& samples, int sampleRate, int channels = 1,
                             int channel = 0);

std::vector<std::uint8_t> readBytes(const std::filesystem::path& path);
void writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

}  // namespace test
