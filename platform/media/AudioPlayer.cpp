/*
 * Turns decoded audio into sound by letting the output stream pull it: startStream() opens a
 * stream whose callback, render(), decodes the next block, rewinds for loops and applies volume
 * and metering. The stream takes blocks ahead of what is heard, so positions come from
 * framesPlayed() added to startFrame_, not from the decoder. pausedFrame_ and loopsLeft_ carry the
 * place and the remaining loops from one stream to the next; haltStream() settles them, while
 * drained() and decodeFailed() go back to the beginning. The callbacks rely on weak_from_this(),
 * so a shared_ptr must own the player.
 */
#include "media/AudioPlayer.h"

#include <algorithm>
#include <cmath>

#include "media/AudioDecoder.h"
#include "media/AudioDevice.h"
#include "media/ByteSource.h"
#include "media/Meter.h"
#include "sys/MainLoop.h"

namespace media {

AudioPlayer::AudioPlayer(std::unique_ptr<AudioDecoder> decoder) : decoder_(std::move(decoder)) {}

AudioPlayer::~AudioPlayer() {
  if (scheduledTask_) sys::MainLoop::shared().cancel(scheduledTask_);
}

std::shared_ptr<AudioPlayer> AudioPlayer::createWithContentsOfFile(const std::filesystem::path& path, sys::Error* error) {
  auto decoder = AudioDecoder::open(ByteSource::openFile(path), error);
  if (!decoder) return nullptr;
  // Plain new, since std::make_shared cannot reach the private constructor.
  return std::shared_ptr<AudioPlayer>(new AudioPlayer(std::move(decoder)));
}

std::shared_ptr<AudioPlayer> AudioPlayer::createWithData(std::vector<std::uint8_t> bytes, sys::Error* error) {
  auto shared = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
  auto decoder = AudioDecoder::open(ByteSource::fromBytes(std::move(shared)), error);
  if (!decoder) return nullptr;
  return std::shared_ptr<AudioPlayer>(new AudioPlayer(std::move(decoder)));
}

bool AudioPlayer::prepareToPlay() { return decoder_ != nullptr; }

bool AudioPlayer::play() {
  // An immediate start replaces one still waiting from playAtTime(), which could otherwise restart
  // the sound after it had ended.
  if (scheduledTask_) {
    sys::MainLoop::shared().cancel(scheduledTask_);
    scheduledTask_ = 0;
  }
  if (playing_) return true;
  startStream();
  return stream_ != nullptr;
}

// For a future time, true means only that the start is scheduled; whether a stream opens is known
// when the task runs.
bool AudioPlayer::playAtTime(double time) {
  auto& loop = sys::MainLoop::shared();
  if (playing_) return false;
  if (time <= loop.now()) return play();
  if (scheduledTask_) loop.cancel(scheduledTask_);
  std::weak_ptr<AudioPlayer> weak = weak_from_this();
  scheduledTask_ = loop.postDelayed(time - loop.now(), [weak] {
    if (auto self = weak.lock()) {
      // Cleared first, or play() would try to cancel the very task that is running.
      self->scheduledTask_ = 0;
      self->play();
    }
  });
  return true;
}

void AudioPlayer::pause() {
  if (scheduledTask_) {
    sys::MainLoop::shared().cancel(scheduledTask_);
    scheduledTask_ = 0;
  }
  if (!playing_) return;
  haltStream();
}

void AudioPlayer::stop() { pause(); }

void AudioPlayer::startStream() {
  // Strong pointers in the stream's callbacks would keep the player alive after its last holder
  // let go.
  std::weak_ptr<AudioPlayer> weak = weak_from_this();
  const AudioFormat format{static_cast<double>(decoder_->sampleRate()), decoder_->channels()};
  // stream_ is null on entry, so an early return here makes play() answer false.
  if (!decoder_->seek(pausedFrame_)) return;
  startFrame_ = pausedFrame_;
  loopsLeftAtStart_ = loopsLeft_;
  stream_ = AudioDevices::output()->openOutput(
      format,
      [weak](float* out, std::size_t frames) -> std::size_t {
        auto self = weak.lock();
        return self ? self->render(out, frames) : 0;
      },
      [weak] {
        if (auto self = weak.lock()) self->drained();
      });
  if (!stream_) return;
  stream_->setFailureHandler([weak](const sys::Error&) {
    if (auto self = weak.lock()) self->deviceFailed();
  });
  // Set before start(), because deviceFailed() ignores a failure while this is false.
  playing_ = true;
  stream_->start();
}

// Remembers where the sound has got to, then drops the stream and what it had taken ahead.
void AudioPlayer::haltStream() {
  const std::uint64_t total = decoder_->totalFrames();
  // With 1000 frames in all, a start at 200 and 2300 played, heard is 2500: two full passes and a
  // new position of 500. If 3 loops were left at the start, 1 is left now, whatever render() had
  // already counted off while working ahead.
  const std::uint64_t heard = startFrame_ + static_cast<std::uint64_t>(std::llround(stream_ ? stream_->framesPlayed() : 0));
  const std::uint64_t passes = total ? heard / total : 0;
  pausedFrame_ = total ? heard % total : 0;
  loopsLeft_ = loopsLeftAtStart_ - static_cast<int>(passes);
  // With endless looping the count may go on falling below zero, since render() then looks only at
  // loops_.
  if (loopsLeft_ < 0 && loops_ >= 0) loopsLeft_ = 0;
  stream_.reset();
  playing_ = false;
}

std::size_t AudioPlayer::render(float* out, std::size_t frames) {
  const auto ch = static_cast<std::size_t>(decoder_->channels());
  std::size_t done = 0;
  bool wrapped = false;
  // Asked for 300 frames with 100 left and a loop to go, this reads 100, rewinds, and fills the
  // other 200 from the beginning, so the join has no gap.
  while (done < frames) {
    sys::Error error;
    const std::size_t n = decoder_->read(out + done * ch, frames - done, error);
    if (!error.domain.empty()) {
      decodeError_ = error;
      decodeErrorPending_ = true;
      std::weak_ptr<AudioPlayer> weak = weak_from_this();
      sys::MainLoop::shared().post([weak] {
        if (auto self = weak.lock()) self->decodeFailed();
      });
      break;
    }
    done += n;
    // Nothing read straight after a rewind means the sound yields no frames; without this check an
    // endless loop would never leave here.
    if (done == frames || (n == 0 && wrapped)) break;
    if (n > 0) wrapped = false;
    // Fewer than asked: the end of the sound. Go round again while loops are left.
    const bool again = loops_ < 0 || loopsLeft_ > 0;
    if (!again || !decoder_->seek(0)) break;
    if (loops_ >= 0) --loopsLeft_;
    wrapped = true;
  }
  if (volume_ != 1.0f)
    for (std::size_t i = 0; i < done * ch; ++i) out[i] *= volume_;
  // Measured after the volume is applied, so the meters follow the volume setting.
  if (metering_) measureBlock(out, done, static_cast<int>(ch), latestPeak_, latestAverage_);
  return done;
}

void AudioPlayer::drained() {
  // decodeFailed() is already posted and will report the end as an error, so it must not be
  // reported as a finish too.
  if (decodeErrorPending_) return;
  // All state is back at the beginning before anyone is told, so a handler can call play() at once
  // and get the full number of loops.
  stream_.reset();
  playing_ = false;
  pausedFrame_ = 0;
  loopsLeft_ = loops_;
  auto keep = shared_from_this();  // the delegate may let go of the player
  if (auto delegate = delegate_.lock()) delegate->audioPlayerDidFinishPlaying(*this, true);
  if (onFinish) {
    // Called through a copy, because the handler may assign a new onFinish while it runs.
    auto handler = onFinish;
    handler(*this, true);
  }
}

// The speaker went away: the sound stops where it was heard to, and whoever waits for its end is
// told it did not play through.
void AudioPlayer::deviceFailed() {
  if (!playing_) return;
  // Unlike drained(), this keeps the position, so a later play() goes on from there.
  haltStream();
  auto keep = shared_from_this();
  if (auto delegate = delegate_.lock()) delegate->audioPlayerDidFinishPlaying(*this, false);
  if (onFinish) {
    auto handler = onFinish;
    handler(*this, false);
  }
}

void AudioPlayer::decodeFailed() {
  decodeErrorPending_ = false;
  stream_.reset();
  playing_ = false;
  pausedFrame_ = 0;
  loopsLeft_ = loops_;
  auto keep = shared_from_this();
  const sys::Error error = decodeError_;
  if (auto delegate = delegate_.lock()) delegate->audioPlayerDecodeErrorDidOccur(*this, error);
  if (onDecodeError) {
    auto handler = onDecodeError;
    handler(*this, error);
  }
}

// Uses the same sum as haltStream() without changing anything: in a looping sound of 1000 frames,
// a start at 900 with 250 played gives 150.
std::uint64_t AudioPlayer::positionFrames() const {
  if (!playing_ || !stream_) return pausedFrame_;
  const std::uint64_t total = decoder_->totalFrames();
  const std::uint64_t heard = startFrame_ + static_cast<std::uint64_t>(std::llround(stream_->framesPlayed()));
  return total ? heard % total : 0;
}

double AudioPlayer::duration() const {
  return static_cast<double>(decoder_->totalFrames()) / decoder_->sampleRate();
}

double AudioPlayer::currentTime() const {
  return static_cast<double>(positionFrames()) / decoder_->sampleRate();
}

void AudioPlayer::setCurrentTime(double seconds) {
  const double total = static_cast<double>(decoder_->totalFrames());
  const double frame = std::clamp(seconds * decoder_->sampleRate(), 0.0, total);
  const bool wasPlaying = playing_;
  // Must come before the new position is stored, because haltStream() writes pausedFrame_ itself;
  // it also settles the loops left for the restart.
  if (wasPlaying) haltStream();
  pausedFrame_ = static_cast<std::uint64_t>(std::llround(frame));
  if (wasPlaying) startStream();
}

double AudioPlayer::deviceCurrentTime() const { return sys::MainLoop::shared().now(); }

void AudioPlayer::setVolume(float volume) { volume_ = std::clamp(volume, 0.0f, 1.0f); }

int AudioPlayer::numberOfChannels() const { return decoder_->channels(); }

void AudioPlayer::updateMeters() {
  // Readings come from this copy, so all channels read between two calls belong to the same block.
  peak_ = latestPeak_;
  average_ = latestAverage_;
}

float AudioPlayer::peakPowerForChannel(int channel) const { return channelLevel(peak_, channel); }
float AudioPlayer::averagePowerForChannel(int channel) const { return channelLevel(average_, channel); }

}  // namespace media
