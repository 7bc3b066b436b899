/*
 * Walks the input in steps of inRate / outRate and blends the two frames around each position. The
 * position left over at the end of a block carries into the next call.
 */
#include "media/LinearResampler.h"

#include <cmath>

namespace media {

LinearResampler::LinearResampler(double inRate, double outRate, int channels)
    : step_(inRate / outRate), channels_(channels), previous_(static_cast<std::size_t>(channels), 0.0f) {}

void LinearResampler::process(const float* in, std::size_t frames, std::vector<float>& out) {
  if (frames == 0) return;
  const std::size_t ch = static_cast<std::size_t>(channels_);
  if (!primed_) {
    // The first frame starts the timeline; output begins exactly on it.
    previous_.assign(in, in + ch);
    primed_ = true;
    ++in;
    --frames;
  }
  // Frame 0 is previous_, frame k (k >= 1) is in[k - 1].
  auto sample = [&](std::size_t k, std::size_t c) { return k == 0 ? previous_[c] : in[(k - 1) * ch + c]; };
  // k stays below frames, so k + 1 is still in the block. In mono from 48000 to 16000 the step is
  // 3: a first block of 4 leaves 3 frames after priming, gives one output at position 0, and the
  // position goes to 3, then back to 0.
  while (position_ < static_cast<double>(frames)) {
    const auto k = static_cast<std::size_t>(position_);
    const float f = static_cast<float>(position_ - static_cast<double>(k));
    for (std::size_t c = 0; c < ch; ++c) out.push_back(sample(k, c) * (1.0f - f) + sample(k + 1, c) * f);
    position_ += step_;
  }
  position_ -= static_cast<double>(frames);
  if (frames > 0) previous_.assign(in + (frames - 1) * ch, in + frames * ch);
}

}  // namespace media
