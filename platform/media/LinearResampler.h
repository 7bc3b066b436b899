#pragma once
#include <cstddef>
#include <vector>

namespace media {

// Changes the rate of an interleaved stream by linear interpolation, block by block, keeping the
// position between blocks. Good enough for voice; not meant for music.
class LinearResampler {
 public:
  LinearResampler(double inRate, double outRate, int channels);
  // Consumes `frames` input frames and appends the output frames they complete to `out`.
  void process(const float* in, std::size_t frames, std::vector<float>& out);

 private:
  double step_;
  int channels_;
  double position_ = 0;  // of the next output frame, in input frames after previous_
  std::vector<float> previous_;
  bool primed_ = false;
};

}  // namespace media
