/*
 * Gives media tests a known starting state and the tools to make and measure sound files.
 * `MediaState` resets the process-wide media objects when it is made and again when it ends, and
 * puts a silent output and a scripted input in place of real devices. The free functions work on
 * files: one writes a tone as WAV with a chosen chunk layout, others read WAV or MP3 back into
 * 16-bit samples, and `zeroCrossingFrequency` measures the pitch of such samples.
 */
#include "support/media/MediaEnvironment.h"

#include <mpg123.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>
#include <stdexcept>

#include "media/ApplicationState.h"
#include "media/AudioDevice.h"
#include "media/AudioSession.h"
#include "media/CallCenter.h"
#include "media/ProximitySensor.h"
#include "media/ScriptedInput.h"
#include "media/SilentSink.h"
#include "media/SystemSound.h"
#include "media/WavFile.h"
#include "sys/Sandbox.h"

namespace test {

namespace fs = std::filesystem;

namespace {
// These objects are shared by the whole process, so whatever one test leaves in them would reach
// the next.
void resetMedia() {
  media::AudioSession::sharedInstance().reset();
  media::AudioDevices::reset();
  media::CallCenter::reset();
  media::ProximitySensor::shared().reset();
  media::SystemSound::clearLog();
  media::SystemSound::setAudible(false);
  media::ApplicationState::set(media::AppActivity::Active);
}

// Writes the low byte first, as WAV requires, whatever the machine's own order: 0x1234 goes out as
// 34 12.
void put16(std::ofstream& out, std::uint16_t v) {
  const char b[2] = {static_cast<char>(v), static_cast<char>(v >> 8)};
  out.write(b, 2);
}
void put32(std::ofstream& out, std::uint32_t v) {
  const char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                     static_cast<char>(v >> 24)};
  out.write(b, 4);
}
}  // namespace

MediaState::MediaState() : sink_(std::make_shared<media::SilentSink>()) {
  // The reset goes first so that it cannot undo the devices set after it.
  resetMedia();
  media::AudioDevices::setOutput(sink_);
  media::AudioDevices::setInput(media::ScriptedInput::silence());
}

MediaState::~MediaState() { resetMedia(); }

void MediaState::useToneInput(double frequency, double amplitude) {
  media::AudioDevices::setInput(media::ScriptedInput::tone(frequency, amplitude));
}

void MediaState::useWavInput(const fs::path& path) {
  auto input = media::ScriptedInput::wavFile(path);
  // Thrown before the input is changed, so the earlier input stays in place.
  if (!input) throw std::runtime_error("not a readable WAV file: " + path.string());
  media::AudioDevices::setInput(input);
}

fs::path MediaEnvironment::documentsFile(const std::string& name) const { return sys::Sandbox::documents() / name; }

void writeToneWav(const fs::path& path, const ToneFile& t) {
  // Rounded to whole frames: 0.5 s at 44100 Hz is 22050 frames, which in 16-bit stereo makes 88200
  // data bytes.
  const auto frames = static_cast<std::uint32_t>(std::llround(t.seconds * t.sampleRate));
  const std::uint32_t dataBytes = frames * static_cast<std::uint32_t>(t.channels) * 2;
  std::ofstream out(path, std::ios::binary);
  out.write("RIFF", 4);
  put32(out, 0);  // fixed below
  out.write("WAVEfmt ", 8);
  put32(out, static_cast<std::uint32_t>(t.fmtChunkSize));
  put16(out, 1);
  put16(out, static_cast<std::uint16_t>(t.channels));
  put32(out, static_cast<std::uint32_t>(t.sampleRate));
  put32(out, static_cast<std::uint32_t>(t.sampleRate * t.channels * 2));
  put16(out, static_cast<std::uint16_t>(t.channels * 2));
  put16(out, 16);
  // A format chunk longer than the 16 bytes written so far is filled up with zeros.
  for (int i = 16; i < t.fmtChunkSize; ++i) out.put(0);
  if (t.extraChunk) {
    out.write("LIST", 4);
    put32(out, 5);
    out.write("abcde\0", 6);  // odd size, so one pad byte
  }
  if (t.dataOffset) {
    const auto at = static_cast<std::uint32_t>(out.tellp());
    out.write("FLLR", 4);
    // Fills up the file so that the samples start exactly at `dataOffset`. The 16 are this chunk's
    // header and the data chunk's, 8 bytes each. With `at` 36 and an offset of 4096 the body is
    // 4044 bytes: 36 + 8 + 4044 + 8 = 4096. The offset must be at least `at` + 16.
    put32(out, t.dataOffset - at - 16);
    for (std::uint32_t i = at + 8; i < t.dataOffset - 8; ++i) out.put(0);
  }
  out.write("data", 4);
  put32(out, dataBytes);
  for (std::uint32_t i = 0; i < frames; ++i) {
    for (int c = 0; c < t.channels; ++c) {
      const double f = (c == 1 && t.rightFrequency > 0) ? t.rightFrequency : t.frequency;
      const double v = t.amplitude * std::sin(2 * std::numbers::pi * f * i / t.sampleRate);
      // Amplitude 1 reaches 32767, the top of the 16-bit range, so it must not be larger. The
      // second cast keeps the bits of negative samples.
      put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lrint(v * 32767))));
    }
  }
  const auto size = static_cast<std::uint32_t>(out.tellp());
  // The RIFF size leaves out its own 8-byte header and is known only now that everything is
  // written.
  out.seekp(4);
  put32(out, size - 8);
}

std::vector<std::int16_t> readChannel(const fs::path& path, int channel, int* sampleRate) {
  sys::Error error;
  auto reader = media::WavReader::open(path, &error);
  if (!reader) throw std::runtime_error("not a WAV file: " + error.localizedDescription());
  const auto ch = static_cast<std::size_t>(reader->info().channels);
  if (sampleRate) *sampleRate = reader->info().sampleRate;
  std::vector<std::int16_t> block(4096 * ch), out;
  // `n` counts frames, not samples, so each step skips `ch` values. `channel` counts from 0 and
  // must be below the file's channel count.
  while (std::size_t n = reader->read(block.data(), 4096))
    for (std::size_t i = 0; i < n; ++i) out.push_back(block[i * ch + static_cast<std::size_t>(channel)]);
  return out;
}

DecodedMp3 decodeMp3(const fs::path& path) {
  DecodedMp3 result;
  mpg123_init();
  mpg123_handle* h = mpg123_new(nullptr, nullptr);
  if (!h) throw std::runtime_error("mpg123_new failed");
  mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
  if (mpg123_open(h, path.c_str()) != MPG123_OK) {
    mpg123_delete(h);
    throw std::runtime_error("mpg123 cannot open the file");
  }
  int encoding = 0;
  mpg123_getformat(h, &result.sampleRate, &result.channels, &encoding);
  // Clears the accepted output formats and then allows just one, so the decoder delivers 16-bit
  // samples at the file's own rate and channel count.
  mpg123_format_none(h);
  mpg123_format(h, result.sampleRate, result.channels, MPG123_ENC_SIGNED_16);
  std::vector<unsigned char> buffer(16384);
  for (;;) {
    size_t done = 0;
    const int rc = mpg123_read(h, buffer.data(), buffer.size(), &done);
    const auto* s = reinterpret_cast<const std::int16_t*>(buffer.data());
    // Done before looking at `rc`, since the final read may bring data along with its end mark.
    // `done` is in bytes, two per sample.
    result.samples.insert(result.samples.end(), s, s + done / 2);
    if (rc == MPG123_DONE) break;
    // A new format is a notice, not a failure. Any other code ends the loop, and the samples
    // decoded so far are returned.
    if (rc != MPG123_OK && rc != MPG123_NEW_FORMAT) break;
  }
  mpg123_close(h);
  mpg123_delete(h);
  return result;
}

double zeroCrossingFrequency(const std::vector<std::int16_t>& samples, int sampleRate, int channels, int channel) {
  const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
  // Leaves out a tenth at each end, where an encoder's padding or a fade would disturb the count.
  const std::size_t from = frames / 10, to = frames - frames / 10;
  if (to <= from + 1) return 0;
  std::size_t first = 0, last = 0, crossings = 0;
  auto at = [&](std::size_t i) { return samples[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channel)]; };
  for (std::size_t i = from + 1; i < to; ++i) {
    if (at(i - 1) < 0 && at(i) >= 0) {  // upward crossings: one per cycle
      if (crossings == 0) first = i;
      last = i;
      ++crossings;
    }
  }
  // One crossing spans no full cycle, and `last - first` would be 0 below. Silence ends here too.
  if (crossings < 2) return 0;
  // Crossings enclose one cycle fewer than their number: 11 of them over 80 frames at 8000 Hz give
  // 10 * 8000 / 80 = 1000 Hz.
  return static_cast<double>(crossings - 1) * sampleRate / static_cast<double>(last - first);
}

// A file that cannot be opened gives an empty vector, just as an empty file does.
std::vector<std::uint8_t> readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace test
