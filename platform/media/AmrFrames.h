#pragma once
#include <cstdint>

namespace media::amr {

inline constexpr char kMagic[] = "#!AMR\n";
inline constexpr int kMagicSize = 6;
inline constexpr int kSamplesPerFrame = 160;  // 20 ms at 8 kHz
inline constexpr int kSampleRate = 8000;
inline constexpr int kMaxFrameBytes = 32;

// Bytes of a stored AMR-NB frame including its header byte, or -1 for a frame type no AMR-NB
// stream carries (a sign of a corrupt file).
inline int frameBytes(std::uint8_t header) {
  static constexpr int kSpeech[] = {12, 13, 15, 17, 19, 20, 26, 31, 5};
  const int type = (header >> 3) & 0x0F;
  if (type <= 8) return kSpeech[type] + 1;
  if (type == 15) return 1;  // no data
  return -1;
}

}  // namespace media::amr
