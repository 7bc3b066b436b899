#pragma once
#include <filesystem>
#include <optional>

#include "sys/Error.h"

namespace media {

// The encoder settings for spoken answers: variable bit rate held at 16 kbit/s, quality 7.
struct Mp3Settings {
  int quality = 7;
  int vbrMeanKbps = 16;
  int vbrMinKbps = 16;
  int vbrMaxKbps = 16;
};

// WAV to MP3 with LAME, streaming in fixed buffers.
class Mp3Encoder {
 public:
  // Encodes a 16-bit WAV file into a mono MP3 at the WAV's rate (the recorder's 16 kHz files).
  // The recorder's files hold their samples from byte 4096; the header is read to find and check
  // them; a file that ends before the size its header gives encodes the samples it holds. Stereo
  // input is encoded from its left channel. The MP3 is exactly what LAME returns, round by round.
  // An input without samples gives the encoder's flush alone. A half-written target is removed
  // on failure.
  static std::optional<sys::Error> wavToMp3(const std::filesystem::path& wav, const std::filesystem::path& mp3,
                                            const Mp3Settings& settings = {});
};

}  // namespace media
