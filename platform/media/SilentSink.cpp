/*
 * Consumes sound without playing it: blocks are pulled from the render handler by the main loop's
 * clock, their frames and peak are recorded, and the samples are discarded. start() pulls the
 * first block at once and the clock pulls the rest, until a short block stops it and a delayed
 * task reports the sound as drained. The position is the frames of finished blocks plus the time
 * spent in the current one.
 */
#include "media/SilentSink.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#include "media/BlockClock.h"
#include "sys/MainLoop.h"

namespace media {

// Held by the sink and its streams alike, so the totals add up across streams and stay valid for
// one that outlives the sink.
struct SilentSink::Totals {
  std::atomic<std::uint64_t> frames{0};
  std::atomic<float> peak{0};
};

namespace {

// Takes a block at the start of each interval, as a sound card fills its buffer ahead; the block
// is heard during the interval. A short block ends the sound partway through it.
class SilentStream final : public AudioOutputStream {
 public:
  SilentStream(const AudioFormat& format, AudioOutputDevice::RenderHandler render,
               AudioOutputDevice::DrainedHandler drained, double block, std::shared_ptr<SilentSink::Totals> totals)
      : format_(format), render_(std::move(render)), drained_(std::move(drained)), block_(block),
        totals_(std::move(totals)), clock_(block, [this] { pull(); }) {}
  ~SilentStream() override {
    *alive_ = false;
    if (drainTask_) sys::MainLoop::shared().cancel(drainTask_);
  }

  void start() override {
    if (running_) return;
    running_ = true;
    blocks_ = 0;
    framesBefore_ = 0;
    currentFrames_ = 0;
    // Started first, since pull() reads the clock's start time.
    clock_.start();
    pull();
  }
  void stop() override {
    // What the clock has moved through stays counted; the rest of the block is never heard.
    framesBefore_ = framesPlayed();
    currentFrames_ = 0;
    // Cleared after framesPlayed() was read, which would otherwise leave out the current block.
    running_ = false;
    clock_.stop();
    // Cancelling the task means a stream stopped before its end doesn't report itself drained.
    if (drainTask_) {
      sys::MainLoop::shared().cancel(drainTask_);
      drainTask_ = 0;
    }
  }
  bool isRunning() const override { return running_; }

  double framesPlayed() const override {
    if (!running_) return framesBefore_;
    const double into = (sys::MainLoop::shared().now() - currentStart_) * format_.sampleRate;
    // Limited to the block's frames, so a late pull or a short block doesn't carry the position
    // past what was rendered.
    return framesBefore_ + std::clamp(into, 0.0, static_cast<double>(currentFrames_));
  }

 private:
  void pull() {
    if (!running_) return;
    // Block boundaries come from the start time, so rounding never adds up.
    const double start = clock_.startTime();
    // At 44100 Hz a 0.025 s block is 1102.5 frames; the boundaries round to 0, 1103 and 2205, so
    // the blocks take 1103 and then 1102 frames.
    const auto from = static_cast<std::uint64_t>(std::llround(static_cast<double>(blocks_) * block_ * format_.sampleRate));
    ++blocks_;
    const auto to = static_cast<std::uint64_t>(std::llround(static_cast<double>(blocks_) * block_ * format_.sampleRate));
    const auto want = static_cast<std::size_t>(to - from);
    framesBefore_ += currentFrames_;
    currentStart_ = start + static_cast<double>(from) / format_.sampleRate;
    buffer_.assign(want * static_cast<std::size_t>(format_.channels), 0.0f);
    // The handler may stop or destroy the stream, so local copies are used and both cases are
    // checked before the results are stored.
    auto alive = alive_;
    auto render = render_;
    const std::size_t got = std::min(render(buffer_.data(), want), want);
    if (!*alive || !running_) return;
    currentFrames_ = got;
    totals_->frames += got;
    float peak = totals_->peak;
    for (std::size_t i = 0; i < got * static_cast<std::size_t>(format_.channels); ++i)
      peak = std::max(peak, std::fabs(buffer_[i]));
    totals_->peak = peak;
    if (got < want) {
      // The sound ends inside this block: no more pulls, and the end is heard `got` frames in.
      clock_.stop();
      std::weak_ptr<bool> weak = alive_;
      // With 300 of 960 frames at 48000 Hz, the end falls 6.25 ms after the block's start.
      const double end = currentStart_ + static_cast<double>(got) / format_.sampleRate;
      auto& loop = sys::MainLoop::shared();
      drainTask_ = loop.postDelayed(std::max(0.0, end - loop.now()), [this, weak] {
        if (weak.expired()) return;
        drainTask_ = 0;
        framesBefore_ += currentFrames_;
        currentFrames_ = 0;
        running_ = false;
        // State is settled and the handler copied before the call, because the handler may restart
        // or destroy the stream.
        auto drained = drained_;
        if (drained) drained();
      });
    }
  }

  AudioFormat format_;
  AudioOutputDevice::RenderHandler render_;
  AudioOutputDevice::DrainedHandler drained_;
  double block_;
  std::shared_ptr<SilentSink::Totals> totals_;
  BlockClock clock_;
  bool running_ = false;
  std::uint64_t blocks_ = 0;
  double framesBefore_ = 0;
  std::size_t currentFrames_ = 0;
  double currentStart_ = 0;
  sys::TaskId drainTask_ = 0;
  std::vector<float> buffer_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace

SilentSink::SilentSink() : totals_(std::make_shared<Totals>()) {}
SilentSink::~SilentSink() = default;

void SilentSink::setBlockDuration(double seconds) { blockDuration_ = seconds > 0 ? seconds : 0.02; }

std::unique_ptr<AudioOutputStream> SilentSink::openOutput(const AudioFormat& format, RenderHandler render,
                                                          DrainedHandler drained) {
  return std::make_unique<SilentStream>(format, std::move(render), std::move(drained), blockDuration_, totals_);
}

std::uint64_t SilentSink::framesConsumed() const { return totals_->frames; }
float SilentSink::peakSample() const { return totals_->peak; }

}  // namespace media
