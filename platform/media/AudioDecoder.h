#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "sys/Error.h"

namespace media {

class ByteSource;

// A decoded sound to play: WAV of any layout, AMR-NB or MP3, read block by block.
class AudioDecoder {
 public:
  virtual ~AudioDecoder() = default;
  virtual int sampleRate() const = 0;
  virtual int channels() const = 0;
  virtual std::uint64_t totalFrames() const = 0;
  // Interleaved floats from the current position; 0 at the end. On a decoding error returns 0 and
  // fills `error`.
  virtual std::size_t read(float* out, std::size_t frames, sys::Error& error) = 0;
  virtual bool seek(std::uint64_t frame) = 0;

  // Recognises the format from its first bytes. Null (with `error`) when the bytes are not a sound
  // this can decode.
  static std::unique_ptr<AudioDecoder> open(std::unique_ptr<ByteSource> source, sys::Error* error);
};

}  // namespace media
