/*
 * Measures interleaved float samples as decibels relative to a level of 1.0. Peak and RMS levels
 * share one conversion and one floor, which also stands for an empty block or a channel that does
 * not exist.
 */
#pragma once
#include <cmath>
#include <cstddef>
#include <vector>

namespace media {

inline constexpr float kSilenceDb = -160.0f;

inline float toDecibels(double level) {
  if (level <= 0) return kSilenceDb;
  const double db = 20.0 * std::log10(level);
  return db < kSilenceDb ? kSilenceDb : static_cast<float>(db);
}

// Peak and average (RMS) power of each channel of an interleaved block, in dB.
inline void measureBlock(const float* samples, std::size_t frames, int channels, std::vector<float>& peak,
                         std::vector<float>& average) {
  const auto ch = static_cast<std::size_t>(channels);
  peak.assign(ch, kSilenceDb);
  average.assign(ch, kSilenceDb);
  // Leaves both results at the floor and avoids dividing by zero below.
  if (frames == 0) return;
  for (std::size_t c = 0; c < ch; ++c) {
    double maxAbs = 0, sumSquares = 0;
    for (std::size_t i = 0; i < frames; ++i) {
      const double v = samples[i * ch + c];
      maxAbs = std::fmax(maxAbs, std::fabs(v));
      sumSquares += v * v;
    }
    peak[c] = toDecibels(maxAbs);
    // Samples 1 and 0 have a mean square of 0.5, so the average is about -3.01 dB while the peak
    // is 0 dB.
    average[c] = toDecibels(std::sqrt(sumSquares / static_cast<double>(frames)));
  }
}

inline float channelLevel(const std::vector<float>& levels, int channel) {
  return channel >= 0 && static_cast<std::size_t>(channel) < levels.size() ? levels[static_cast<std::size_t>(channel)]
                                                                           : kSilenceDb;
}

}  // namespace media
