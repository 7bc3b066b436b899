/*
 * Gives decoders one way to read bytes, whether from a file or from memory. Both sources keep
 * their own position, return a short count at the end, and accept a seek beyond it, after which
 * reads give nothing.
 */
#include "media/ByteSource.h"

#include <cstdio>
#include <cstring>

namespace media {

namespace {

class FileSource final : public ByteSource {
 public:
  explicit FileSource(std::FILE* file) : file_(file) {
    // Must come before any other operation on the stream, as the C library requires.
    std::setvbuf(file_, nullptr, _IOFBF, 1 << 16);
    // Measured once here; size_ stays 0 if the file cannot seek.
    if (fseeko(file_, 0, SEEK_END) == 0) size_ = static_cast<std::uint64_t>(ftello(file_));
    fseeko(file_, 0, SEEK_SET);
  }
  ~FileSource() override { std::fclose(file_); }

  std::size_t read(void* into, std::size_t bytes) override {
    const std::size_t n = std::fread(into, 1, bytes, file_);
    position_ += n;
    // A short read alone may just be the end of the file. Once set, the flag stays, even after a
    // seek.
    if (n < bytes && std::ferror(file_)) failed_ = true;
    return n;
  }
  bool seek(std::uint64_t offset) override {
    if (fseeko(file_, static_cast<off_t>(offset), SEEK_SET) != 0) return false;
    position_ = offset;
    return true;
  }
  std::uint64_t tell() const override { return position_; }
  std::uint64_t size() const override { return size_; }
  bool failed() const override { return failed_; }

 private:
  std::FILE* file_;
  std::uint64_t size_ = 0;
  std::uint64_t position_ = 0;
  bool failed_ = false;
};

class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::shared_ptr<const std::vector<std::uint8_t>> bytes) : bytes_(std::move(bytes)) {}

  std::size_t read(void* into, std::size_t bytes) override {
    // The position may lie past the end, where the unsigned subtraction would wrap. With 100
    // bytes, position 90 leaves 10 and position 120 leaves 0.
    const std::size_t left = position_ < bytes_->size() ? bytes_->size() - position_ : 0;
    const std::size_t n = bytes < left ? bytes : left;
    // An empty vector may have a null data(), which memcpy must not be given even for zero bytes.
    if (n) std::memcpy(into, bytes_->data() + position_, n);
    position_ += n;
    return n;
  }
  bool seek(std::uint64_t offset) override {
    position_ = offset;
    return true;
  }
  std::uint64_t tell() const override { return position_; }
  std::uint64_t size() const override { return bytes_->size(); }
  bool failed() const override { return false; }

 private:
  std::shared_ptr<const std::vector<std::uint8_t>> bytes_;
  std::uint64_t position_ = 0;
};

}  // namespace

std::unique_ptr<ByteSource> ByteSource::openFile(const std::filesystem::path& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return nullptr;
  return std::make_unique<FileSource>(file);
}

std::unique_ptr<ByteSource> ByteSource::fromBytes(std::shared_ptr<const std::vector<std::uint8_t>> bytes) {
  // An empty vector stands in for null, so MemorySource can dereference bytes_ without checking.
  if (!bytes) bytes = std::make_shared<const std::vector<std::uint8_t>>();
  return std::make_unique<MemorySource>(std::move(bytes));
}

}  // namespace media
