#pragma once
#include <filesystem>
#include <optional>

#include "sys/Error.h"

namespace media {

// AMR-NB voice files ("#!AMR\n" storage format) to and from WAV. Both conversions stream block by
// block, remove a half-written target on failure, and answer nothing on success or the error.
class AmrCodec {
 public:
  // True when the file opens and starts with "#!AMR\n".
  static bool isAmrFile(const std::filesystem::path& path);

  // Encodes the WAV file as 12.2 kbit/s frames of 160 samples. The encoder takes 8 kHz mono:
  // other rates are resampled and only the first channel is used. A last part shorter than one
  // frame is dropped, and a file that ends before the size its header gives encodes what it holds.
  static std::optional<sys::Error> wavToAmr(const std::filesystem::path& wav, const std::filesystem::path& amr);

  // Decodes an AMR-NB file into 8 kHz mono 16-bit WAV, each frame by its own mode. A frame cut off
  // at the end of the file is dropped, and so is everything from a frame of a type AMR-NB never
  // stores. A file with no whole frame before either (the magic alone) is an error: no WAV is left.
  static std::optional<sys::Error> amrToWav(const std::filesystem::path& amr, const std::filesystem::path& wav);
};

}  // namespace media
