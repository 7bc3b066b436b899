/*
 * Puts audio streams on top of a sound card's capture and playback ports, converting between the
 * port's layout and the format the caller asked for. Recorded bytes pass through a converter to
 * the capture handler; for playback the port pulls, and a converter fills its buffer from the
 * render handler. Both stream kinds share a base holding the port, the running flag and a liveness
 * token. Port callbacks and tasks posted to the main loop look at that token before touching the
 * stream, as it may be gone by then.
 */
#include "media/SoundCard.h"

#include <algorithm>
#include <vector>

#include "media/MachineDevices.h"
#include "media/MediaError.h"
#include "sys/MainLoop.h"

namespace media {

namespace sound_card_detail {

sys::Error deviceError(const char* what) { return makeMediaError(media_error::kDeviceFailed, what); }

// A stream over a card's port. When the card fails, the port is stopped and the failure told after
// the card's own call has returned.
template <class Stream, class Port>
class PortStream : public Stream {
 public:
  ~PortStream() override {
    *alive_ = false;
    if (running_) port_->stop();
  }
  bool isRunning() const override { return running_; }

 protected:
  explicit PortStream(std::unique_ptr<Port> port) : port_(std::move(port)) {}

  // Clears running_ at once, so bytes or pulls that arrive before the posted task are turned away.
  // Stopping the port and reporting wait for that task.
  void fail(const char* what) {
    // Kept for the task, which finds running_ already false: a port that did not open is reported
    // but not stopped.
    const bool wasRunning = running_;
    running_ = false;
    std::weak_ptr<bool> alive = alive_;
    sys::MainLoop::shared().post([this, alive, wasRunning, error = deviceError(what)] {
      if (alive.expired()) return;
      if (wasRunning) port_->stop();
      this->reportFailure(error);
    });
  }

  std::unique_ptr<Port> port_;
  bool running_ = false;
  // Declared after port_ and so destroyed before it: a callback made while the port is being
  // destroyed finds the token expired.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class CaptureStream final : public PortStream<AudioStream, CapturePort> {
 public:
  // The converter asks port_ for its format, not the parameter, which has been moved from by then.
  CaptureStream(std::unique_ptr<CapturePort> port, const AudioFormat& format, AudioInputDevice::CaptureHandler capture)
      : PortStream(std::move(port)), format_(format), converter_(port_->format(), format), capture_(std::move(capture)) {}

  void start() override {
    if (running_) return;
    std::weak_ptr<bool> alive = alive_;
    // running_ is set only when this call returns, so deliver drops bytes handed over during it.
    running_ = port_->start(
        [this, alive](const char* bytes, std::size_t size) {
          if (!alive.expired()) deliver(bytes, size);
        },
        [this, alive] {
          if (!alive.expired()) fail("The microphone stopped recording.");
        });
    if (!running_) fail("The microphone cannot be opened.");
  }
  void stop() override {
    if (!running_) return;
    running_ = false;
    port_->stop();
  }

 private:
  void deliver(const char* bytes, std::size_t size) {
    if (!running_) return;
    frames_.clear();
    converter_.convert(bytes, size, frames_);
    // The converter yields interleaved samples: 960 floats in stereo are 480 frames. A block that
    // gives no whole frame is not passed on.
    const auto frames = frames_.size() / static_cast<std::size_t>(format_.channels);
    if (frames > 0 && capture_) capture_(frames_.data(), frames);
  }

  AudioFormat format_;
  PcmCaptureConverter converter_;
  AudioInputDevice::CaptureHandler capture_;
  std::vector<float> frames_;
};

class PlaybackStream final : public PortStream<AudioOutputStream, PlaybackPort> {
 public:
  PlaybackStream(std::unique_ptr<PlaybackPort> port, const AudioFormat& format,
                 AudioOutputDevice::RenderHandler render, AudioOutputDevice::DrainedHandler drained)
      : PortStream(std::move(port)), format_(format), render_(std::move(render)), drained_(std::move(drained)) {}

  void start() override {
    if (running_) return;
    // Each start gets a new converter, as the port's clock also counts from its start and
    // framesPlayed compares the two. render_ is not moved, so a later start can use it again.
    converter_ = std::make_unique<PcmPlaybackConverter>(format_, port_->format(), render_);
    framesBefore_ = framesPlayed();
    std::weak_ptr<bool> alive = alive_;
    running_ = port_->start(
        [this, alive](char* bytes, std::size_t size) -> std::size_t {
          return alive.expired() || !running_ ? 0 : converter_->fill(bytes, size);
        },
        [this, alive] {
          if (!alive.expired()) idle();
        },
        [this, alive] {
          if (alive.expired()) return;
          // Must come before fail, which clears running_ and would leave framesPlayed returning
          // the old total.
          if (running_) framesBefore_ = framesPlayed();
          fail("The speaker stopped playing.");
        });
    if (!running_) fail("The speaker cannot be opened.");
  }
  void stop() override {
    if (!running_) return;
    // Taken while running_ is still true and the port still runs. After 1.5 seconds at 48000 Hz
    // this adds 72000 frames, and the next run counts on from there.
    framesBefore_ = framesPlayed();
    running_ = false;
    port_->stop();
  }

  double framesPlayed() const override {
    if (!running_ || !converter_) return framesBefore_;
    // The card may say it has played a little more than it was given (its clock runs on through
    // the silence at the end); never more than the sound handed over.
    const double played = port_->secondsPlayed() * format_.sampleRate;
    // With 48000 frames rendered at 48000 Hz, a card reporting 1.02 seconds gives 48960, held to
    // 48000.
    return framesBefore_ + std::clamp(played, 0.0, static_cast<double>(converter_->framesRendered()));
  }

 private:
  // The card has played all it had: the end of the sound once the sound has ended.
  void idle() {
    // An idle card whose converter has not finished has merely run out for the moment, which is
    // not the end. drainPosted_ keeps a repeated idle call from posting a second task.
    if (!running_ || drainPosted_ || !converter_->finished()) return;
    drainPosted_ = true;
    std::weak_ptr<bool> alive = alive_;
    sys::MainLoop::shared().post([this, alive] {
      // stop() may have run since the task was posted; drained is then not called.
      if (alive.expired() || !running_) return;
      framesBefore_ = framesPlayed();
      running_ = false;
      port_->stop();
      // A copy, because dropping the stream inside the call destroys drained_ while it would still
      // be executing.
      auto drained = drained_;
      if (drained) drained();  // may drop this stream
    });
  }

  AudioFormat format_;
  AudioOutputDevice::RenderHandler render_;
  AudioOutputDevice::DrainedHandler drained_;
  std::unique_ptr<PcmPlaybackConverter> converter_;
  double framesBefore_ = 0;
  bool drainPosted_ = false;
};

}  // namespace sound_card_detail

SoundCardInput::SoundCardInput(PortMaker maker) : maker_(std::move(maker)) {}

// An empty maker and a maker that returns no port both give null. The port is only started by the
// stream's start().
std::unique_ptr<AudioStream> SoundCardInput::openInput(const AudioFormat& format, CaptureHandler capture) {
  auto port = maker_ ? maker_() : nullptr;
  if (!port) return nullptr;
  return std::make_unique<sound_card_detail::CaptureStream>(std::move(port), format, std::move(capture));
}

SoundCardOutput::SoundCardOutput(PortMaker maker) : maker_(std::move(maker)) {}

std::unique_ptr<AudioOutputStream> SoundCardOutput::openOutput(const AudioFormat& format, RenderHandler render,
                                                               DrainedHandler drained) {
  auto port = maker_ ? maker_() : nullptr;
  if (!port) return nullptr;
  return std::make_unique<sound_card_detail::PlaybackStream>(std::move(port), format, std::move(render),
                                                             std::move(drained));
}

std::shared_ptr<SoundCardInput> SoundCardInput::machine() {
  auto found = MachineDevices::probe();
  // What the probe found serves as the port maker, so no port is opened until openInput is called.
  if (!found || !found->microphone) return nullptr;
  return std::make_shared<SoundCardInput>(std::move(found->microphone));
}

std::shared_ptr<SoundCardOutput> SoundCardOutput::machine() {
  auto found = MachineDevices::probe();
  if (!found || !found->speaker) return nullptr;
  return std::make_shared<SoundCardOutput>(std::move(found->speaker));
}

}  // namespace media
