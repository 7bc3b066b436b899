#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "sys/Error.h"

namespace media {

class ByteSource;

// What a WAV header says, after walking its chunks (any layout, any extra chunks).
struct WavInfo {
  static constexpr int kPcm = 1;
  static constexpr int kFloat = 3;

  int formatTag = kPcm;
  int channels = 0;
  int sampleRate = 0;
  int bitsPerSample = 0;
  int blockAlign = 0;
  std::uint64_t dataOffset = 0;  // where the samples start
  std::uint64_t dataBytes = 0;   // whole frames present in the file
  bool truncated = false;        // the file ends before the size its header announces

  std::uint64_t frames() const { return blockAlign ? dataBytes / static_cast<std::uint64_t>(blockAlign) : 0; }
  double duration() const { return sampleRate ? static_cast<double>(frames()) / sampleRate : 0; }
};

// Reads the samples of a WAV file as 16-bit integers or floats, whatever its depth (8, 16, 24 or
// 32-bit integer, 32-bit float).
class WavReader {
 public:
  static std::unique_ptr<WavReader> open(const std::filesystem::path& path, sys::Error* error = nullptr);
  static std::unique_ptr<WavReader> open(std::unique_ptr<ByteSource> source, sys::Error* error = nullptr);
  ~WavReader();

  const WavInfo& info() const { return info_; }
  // Interleaved frames from the current position; returns how many were read (0 at the end).
  std::size_t read(std::int16_t* out, std::size_t frames);
  std::size_t read(float* out, std::size_t frames);
  bool seekFrame(std::uint64_t frame);
  std::uint64_t position() const { return position_; }
  // True once reading stopped on an input error rather than at the end.
  bool failed() const;

 private:
  WavReader(std::unique_ptr<ByteSource> source, const WavInfo& info);
  std::size_t readRaw(std::size_t frames);

  std::unique_ptr<ByteSource> source_;
  WavInfo info_;
  std::uint64_t position_ = 0;
  std::vector<std::uint8_t> raw_;
};

// How a written header is laid out.
struct WavLayout {
  int fmtChunkSize = 16;         // 16, or 20 for a format chunk with an empty extension
  std::uint32_t dataOffset = 0;  // 0: samples right after the header; else a "FLLR" chunk pads up to it
};

// Writes linear PCM into a WAV file as it comes; finish() fills in the sizes.
class WavWriter {
 public:
  static std::unique_ptr<WavWriter> create(const std::filesystem::path& path, int sampleRate, int channels,
                                           int bitsPerSample, const WavLayout& layout = {},
                                           sys::Error* error = nullptr);
  ~WavWriter();  // closes without fixing the sizes when finish() was not called

  // Raw little-endian sample bytes, whole frames.
  bool write(const void* bytes, std::size_t size);
  // Converts floats in [-1, 1] to the file's depth.
  bool writeFrames(const float* interleaved, std::size_t frames);
  // Fixes the RIFF and data sizes and closes the file.
  bool finish(sys::Error* error = nullptr);

  std::uint64_t dataBytes() const { return dataBytes_; }
  int bitsPerSample() const { return bits_; }
  int channels() const { return channels_; }

 private:
  WavWriter() = default;
  struct File;
  std::unique_ptr<File> file_;
  int channels_ = 0;
  int bits_ = 0;
  std::uint64_t dataSizeAt_ = 0;
  std::uint64_t dataBytes_ = 0;
  bool failed_ = false;
  std::vector<std::uint8_t> scratch_;
};

}  // namespace media
