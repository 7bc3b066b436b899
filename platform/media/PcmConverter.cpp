/*
 * Converts a device's interleaved PCM bytes to float frames and back. On capture, bytes are
 * gathered into whole frames, decoded, mapped to the wanted channels and then resampled. On
 * playback, fill() drains a queue of device-format floats and calls refill() when it runs dry,
 * which pulls from the render callback, maps, resamples and queues. Both directions map channels
 * first, so each resampler is built for the output channel count, and it exists only where the
 * rates differ.
 */
#include "media/PcmConverter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "media/LinearResampler.h"

namespace media {

namespace pcm_converter_detail {

// Scales a sample to the range -1 to 1 by dividing by the size of the type's negative limit, so
// Int16 -32768 gives -1 and 32767 about 0.99997. UInt8 is centred on 128, which decodes to 0.
// Wider samples go through memcpy because p need not be aligned for the type.
float decodeSample(const char* p, PcmSample sample) {
  switch (sample) {
    case PcmSample::UInt8:
      return (static_cast<float>(static_cast<std::uint8_t>(*p)) - 128.0f) / 128.0f;
    case PcmSample::Int16: {
      std::int16_t v;
      std::memcpy(&v, p, sizeof v);
      return static_cast<float>(v) / 32768.0f;
    }
    case PcmSample::Int32: {
      std::int32_t v;
      std::memcpy(&v, p, sizeof v);
      return static_cast<float>(static_cast<double>(v) / 2147483648.0);
    }
    case PcmSample::Float: {
      float v;
      std::memcpy(&v, p, sizeof v);
      // A NaN or infinity becomes silence, so it can't spread through channel averaging or
      // resampling.
      return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
    }
  }
  return 0;
}

void encodeSample(float value, char* p, PcmSample sample) {
  const double v = std::isfinite(value) ? std::clamp(static_cast<double>(value), -1.0, 1.0) : 0.0;
  switch (sample) {
    case PcmSample::UInt8: {
      // Full scale is one step too far at the top: 1.0 gives 128 + 128 = 256, which the clamp
      // brings to 255, where the cast alone would wrap it to 0.
      const auto b = static_cast<std::uint8_t>(std::clamp(std::lround(v * 128.0) + 128, 0L, 255L));
      std::memcpy(p, &b, 1);
      return;
    }
    case PcmSample::Int16: {
      const auto s = static_cast<std::int16_t>(std::clamp(std::lround(v * 32768.0), -32768L, 32767L));
      std::memcpy(p, &s, sizeof s);
      return;
    }
    case PcmSample::Int32: {
      const auto s = static_cast<std::int32_t>(
          std::clamp(std::llround(v * 2147483648.0), -2147483648LL, 2147483647LL));
      std::memcpy(p, &s, sizeof s);
      return;
    }
    case PcmSample::Float: {
      const auto f = static_cast<float>(v);
      std::memcpy(p, &f, sizeof f);
      return;
    }
  }
}

// Rates under half a hertz apart count as equal, so 44100 and 44100.4 need no resampler.
bool sameRate(double a, double b) { return std::fabs(a - b) < 0.5; }

}  // namespace pcm_converter_detail

int PcmFormat::bytesPerSample() const {
  switch (sample) {
    case PcmSample::UInt8: return 1;
    case PcmSample::Int16: return 2;
    case PcmSample::Int32: return 4;
    case PcmSample::Float: return 4;
  }
  return 2;
}

void mapChannels(const float* in, std::size_t frames, int inChannels, int outChannels, std::vector<float>& out) {
  // Counts below 1 are taken as 1, which keeps inCh - 1 from wrapping below zero.
  const auto inCh = static_cast<std::size_t>(std::max(1, inChannels));
  const auto outCh = static_cast<std::size_t>(std::max(1, outChannels));
  out.resize(frames * outCh);
  for (std::size_t i = 0; i < frames; ++i) {
    const float* frame = in + i * inCh;
    if (outCh == 1 && inCh > 1) {
      float sum = 0;
      for (std::size_t c = 0; c < inCh; ++c) sum += frame[c];
      out[i] = sum / static_cast<float>(inCh);
      continue;
    }
    for (std::size_t c = 0; c < outCh; ++c) out[i * outCh + c] = frame[std::min(c, inCh - 1)];
  }
}

PcmCaptureConverter::PcmCaptureConverter(const PcmFormat& device, const AudioFormat& wanted)
    : device_(device), wanted_(wanted) {
  if (!pcm_converter_detail::sameRate(device.audio.sampleRate, wanted.sampleRate))
    resampler_ = std::make_unique<LinearResampler>(device.audio.sampleRate, wanted.sampleRate, wanted.channels);
}

// Defined here, where LinearResampler is a complete type, as unique_ptr needs to delete it.
PcmCaptureConverter::~PcmCaptureConverter() = default;

void PcmCaptureConverter::convert(const char* bytes, std::size_t size, std::vector<float>& out) {
  const auto frameBytes = static_cast<std::size_t>(device_.bytesPerFrame());
  const auto sampleBytes = static_cast<std::size_t>(device_.bytesPerSample());
  partial_.insert(partial_.end(), bytes, bytes + size);
  // With 4-byte frames, 10 bytes give 2 frames and leave 2 bytes; 6 more bytes then complete 2
  // further frames.
  const std::size_t frames = partial_.size() / frameBytes;
  if (frames == 0) return;
  const std::size_t samples = frames * static_cast<std::size_t>(device_.audio.channels);
  decoded_.resize(samples);
  for (std::size_t i = 0; i < samples; ++i)
    decoded_[i] = pcm_converter_detail::decodeSample(partial_.data() + i * sampleBytes, device_.sample);
  partial_.erase(partial_.begin(), partial_.begin() + static_cast<std::ptrdiff_t>(frames * frameBytes));
  mapChannels(decoded_.data(), frames, device_.audio.channels, wanted_.channels, mapped_);
  if (resampler_) {
    resampler_->process(mapped_.data(), frames, out);
  } else {
    out.insert(out.end(), mapped_.begin(), mapped_.end());
  }
}

PcmPlaybackConverter::PcmPlaybackConverter(const AudioFormat& sound, const PcmFormat& device,
                                           std::function<std::size_t(float*, std::size_t)> render)
    : sound_(sound), device_(device), render_(std::move(render)) {
  if (!pcm_converter_detail::sameRate(sound.sampleRate, device.audio.sampleRate))
    resampler_ = std::make_unique<LinearResampler>(sound.sampleRate, device.audio.sampleRate, device.audio.channels);
}

PcmPlaybackConverter::~PcmPlaybackConverter() = default;

bool PcmPlaybackConverter::refill(std::size_t deviceFrames) {
  if (ended_) return false;
  // Enough of the sound to make the device frames asked for, and a frame more for the resampler.
  const auto want = static_cast<std::size_t>(
      std::ceil(static_cast<double>(deviceFrames) * sound_.sampleRate / device_.audio.sampleRate)) + 1;
  block_.assign(want * static_cast<std::size_t>(sound_.channels), 0.0f);
  // A missing render callback counts as 0 frames, which ends the sound; the cap keeps a larger
  // answer from reading past block_.
  const std::size_t got = std::min(render_ ? render_(block_.data(), want) : 0, want);
  rendered_ += got;
  if (got < want) ended_ = true;
  if (got == 0) return false;
  mapChannels(block_.data(), got, sound_.channels, device_.audio.channels, mapped_);
  // Drops the part already handed over before new frames join, so pending_ doesn't grow for the
  // sound's whole length.
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(pendingAt_));
  pendingAt_ = 0;
  if (resampler_) {
    resampler_->process(mapped_.data(), got, pending_);
  } else {
    pending_.insert(pending_.end(), mapped_.begin(), mapped_.end());
  }
  return true;
}

std::size_t PcmPlaybackConverter::fill(char* bytes, std::size_t size) {
  const auto ch = static_cast<std::size_t>(device_.audio.channels);
  const auto sampleBytes = static_cast<std::size_t>(device_.bytesPerSample());
  const std::size_t frames = size / (sampleBytes * ch);
  std::size_t done = 0;
  while (done < frames) {
    const std::size_t available = (pending_.size() - pendingAt_) / ch;
    if (available == 0) {
      if (!refill(frames - done)) break;
      // A refill may leave no whole frame queued, so the count is taken again before copying.
      continue;
    }
    const std::size_t n = std::min(available, frames - done);
    for (std::size_t i = 0; i < n * ch; ++i)
      pcm_converter_detail::encodeSample(pending_[pendingAt_ + i], bytes + (done * ch + i) * sampleBytes,
                                         device_.sample);
    pendingAt_ += n * ch;
    done += n;
  }
  // Falls short of size when the sound runs out or size isn't a multiple of the frame; bytes past
  // the returned count are left untouched.
  return done * ch * sampleBytes;
}

}  // namespace media
