#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace media {

// Bytes to decode: a file read through a buffer, or bytes already in memory.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to `bytes` bytes; fewer at the end of the source or on a read error (see failed()).
  virtual std::size_t read(void* into, std::size_t bytes) = 0;
  virtual bool seek(std::uint64_t offset) = 0;
  virtual std::uint64_t tell() const = 0;
  virtual std::uint64_t size() const = 0;
  virtual bool failed() const = 0;

  // Null when the file cannot be opened for reading.
  static std::unique_ptr<ByteSource> openFile(const std::filesystem::path& path);
  static std::unique_ptr<ByteSource> fromBytes(std::shared_ptr<const std::vector<std::uint8_t>> bytes);
};

}  // namespace media
