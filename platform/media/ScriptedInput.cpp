/*
 * Produces capture audio from a script at the pace of the main loop's clock. Each opened stream
 * works out from the elapsed time how many frames are due, has the shared Script render them and
 * passes them to the capture handler. The Script holds the position in the tone or file, while a
 * stream only counts what it delivered since its own start. WAV data is read in blocks, mapped to
 * the stream's channels, resampled if needed and queued until rendered.
 */
#include "media/ScriptedInput.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "media/BlockClock.h"
#include "media/LinearResampler.h"
#include "media/WavFile.h"
#include "sys/MainLoop.h"

namespace media {

// render() must fill all frames * channels floats, with silence if need be, as the stream hands
// the whole buffer on.
struct ScriptedInput::Script {
  virtual ~Script() = default;
  virtual void render(float* out, std::size_t frames, const AudioFormat& format) = 0;
};

namespace {

struct SilenceScript final : ScriptedInput::Script {
  void render(float* out, std::size_t frames, const AudioFormat& format) override {
    std::fill(out, out + frames * static_cast<std::size_t>(format.channels), 0.0f);
  }
};

struct ToneScript final : ScriptedInput::Script {
  double frequency;
  double amplitude;
  double seconds = 0;  // time into the tone, so it runs on across streams
  ToneScript(double f, double a) : frequency(f), amplitude(a) {}

  void render(float* out, std::size_t frames, const AudioFormat& format) override {
    const auto ch = static_cast<std::size_t>(format.channels);
    // Only the fraction of a cycle matters to the sine, and dropping the whole ones keeps its
    // argument small on long runs: 440 Hz after 0.02 s is 8.8 cycles, so the block starts at 0.8.
    const double start = std::fmod(seconds * frequency, 1.0);  // in cycles
    for (std::size_t i = 0; i < frames; ++i) {
      const double cycles = start + static_cast<double>(i) * frequency / format.sampleRate;
      const auto v = static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * cycles));
      for (std::size_t c = 0; c < ch; ++c) out[i * ch + c] = v;
    }
    seconds += static_cast<double>(frames) / format.sampleRate;
  }
};

struct WavScript final : ScriptedInput::Script {
  std::filesystem::path path;
  bool loop;
  std::unique_ptr<WavReader> reader;
  std::unique_ptr<LinearResampler> resampler;
  AudioFormat format;
  std::vector<float> pending;  // converted frames not yet delivered
  std::size_t pendingAt = 0;
  std::vector<float> raw, mapped;
  bool ended = false;
  bool configured = false;

  WavScript(std::filesystem::path p, bool l, std::unique_ptr<WavReader> r)
      : path(std::move(p)), loop(l), reader(std::move(r)) {}

  // Starts the file over for a format. Queued frames are in the old channels and rate, so they are
  // dropped, and ended is cleared so that render() reads again.
  void reopenFor(const AudioFormat& f) {
    format = f;
    if (reader->position() != 0) reader->seekFrame(0);
    const auto& info = reader->info();
    resampler = info.sampleRate == static_cast<int>(f.sampleRate)
                    ? nullptr
                    : std::make_unique<LinearResampler>(info.sampleRate, f.sampleRate, f.channels);
    pending.clear();
    pendingAt = 0;
    ended = false;
  }

  // Reads one block of the file in the stream's channels and rate into `pending`.
  bool refill() {
    constexpr std::size_t kBlock = 1024;
    const auto& info = reader->info();
    const auto inCh = static_cast<std::size_t>(info.channels);
    const auto outCh = static_cast<std::size_t>(format.channels);
    raw.resize(kBlock * inCh);
    std::size_t got = reader->read(raw.data(), kBlock);
    // At the end a looping file is rewound and read once more; one without frames isn't, and
    // reports the end.
    if (got == 0 && loop && info.frames() > 0) {
      reader->seekFrame(0);
      got = reader->read(raw.data(), kBlock);
    }
    if (got == 0) return false;
    mapped.resize(got * outCh);
    // A mono file repeats its channel across a stereo stream; a mono stream takes only the file's
    // first channel.
    for (std::size_t i = 0; i < got; ++i)
      for (std::size_t c = 0; c < outCh; ++c) mapped[i * outCh + c] = raw[i * inCh + std::min(c, inCh - 1)];
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(pendingAt));
    pendingAt = 0;
    if (resampler) {
      resampler->process(mapped.data(), got, pending);
    } else {
      pending.insert(pending.end(), mapped.begin(), mapped.end());
    }
    return true;
  }

  void render(float* out, std::size_t frames, const AudioFormat& f) override {
    // A stream with the same format goes on from the current position; a different one makes the
    // file start over.
    if (!configured || !(f == format)) {
      reopenFor(f);
      configured = true;
    }
    const auto ch = static_cast<std::size_t>(f.channels);
    std::size_t done = 0;
    while (done < frames) {
      const std::size_t available = (pending.size() - pendingAt) / ch;
      if (available == 0) {
        if (ended || !refill()) {
          // Remembered so that later calls give silence without reading the file; only reopenFor()
          // clears it.
          ended = true;
          std::fill(out + done * ch, out + frames * ch, 0.0f);
          return;
        }
        continue;
      }
      const std::size_t n = std::min(available, frames - done);
      std::copy_n(pending.begin() + static_cast<std::ptrdiff_t>(pendingAt), n * ch, out + done * ch);
      pendingAt += n * ch;
      done += n;
    }
  }
};

class ScriptedStream final : public AudioStream {
 public:
  ScriptedStream(std::shared_ptr<ScriptedInput::Script> script, const AudioFormat& format,
                 AudioInputDevice::CaptureHandler capture, double block)
      : script_(std::move(script)), format_(format), capture_(std::move(capture)),
        clock_(block, [this] { deliverDue(); }) {}
  ~ScriptedStream() override { *alive_ = false; }

  void start() override {
    if (running_) return;
    running_ = true;
    delivered_ = 0;
    clock_.start();
  }
  void stop() override {
    if (!running_) return;
    deliverDue();  // what was heard up to this moment still counts
    // Cleared after deliverDue(), whose loop delivers nothing once running_ is false.
    running_ = false;
    clock_.stop();
  }
  bool isRunning() const override { return running_; }

 private:
  void deliverDue() {
    const double elapsed = sys::MainLoop::shared().now() - clock_.startTime();
    // Counting from the start time keeps rounding from adding up and lets a late tick catch up: at
    // 48000 Hz, 0.1 s makes 4800 frames due, handed over as 4096 and 704.
    const auto due = static_cast<std::uint64_t>(std::llround(elapsed * format_.sampleRate));
    auto alive = alive_;
    while (running_ && delivered_ < due) {
      const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(due - delivered_, 4096));
      buffer_.resize(n * static_cast<std::size_t>(format_.channels));
      script_->render(buffer_.data(), n, format_);
      // Counted before the handler runs: a handler that calls stop() enters deliverDue() again,
      // which must not count these frames as still due.
      delivered_ += n;
      // Calls a copy, as the handler may destroy the stream and capture_ with it; the local alive
      // flag outlives the stream for the check below.
      auto capture = capture_;
      capture(buffer_.data(), n);
      if (!*alive) return;  // the handler dropped this stream
    }
  }

  std::shared_ptr<ScriptedInput::Script> script_;
  AudioFormat format_;
  AudioInputDevice::CaptureHandler capture_;
  BlockClock clock_;
  bool running_ = false;
  std::uint64_t delivered_ = 0;
  std::vector<float> buffer_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace

ScriptedInput::ScriptedInput(std::shared_ptr<Script> script) : script_(std::move(script)) {}
ScriptedInput::~ScriptedInput() = default;

std::shared_ptr<ScriptedInput> ScriptedInput::silence() {
  // make_shared can't reach the private constructor, hence the plain new.
  return std::shared_ptr<ScriptedInput>(new ScriptedInput(std::make_shared<SilenceScript>()));
}

std::shared_ptr<ScriptedInput> ScriptedInput::tone(double frequency, double amplitude) {
  return std::shared_ptr<ScriptedInput>(new ScriptedInput(std::make_shared<ToneScript>(frequency, amplitude)));
}

std::shared_ptr<ScriptedInput> ScriptedInput::wavFile(const std::filesystem::path& path, bool loop, sys::Error* error) {
  auto reader = WavReader::open(path, error);
  if (!reader) return nullptr;
  return std::shared_ptr<ScriptedInput>(new ScriptedInput(std::make_shared<WavScript>(path, loop, std::move(reader))));
}

// Read when a stream is opened, so open streams keep their block length; zero or less gives 0.02.
void ScriptedInput::setBlockDuration(double seconds) { blockDuration_ = seconds > 0 ? seconds : 0.02; }

std::unique_ptr<AudioStream> ScriptedInput::openInput(const AudioFormat& format, CaptureHandler capture) {
  return std::make_unique<ScriptedStream>(script_, format, std::move(capture), blockDuration_);
}

}  // namespace media
