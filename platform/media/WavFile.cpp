/*
 * Reads and writes RIFF/WAVE files of linear PCM, and also reads 32-bit float ones. Opening a
 * reader walks the chunks up to the samples and fills a WavInfo, whose frame size, data offset and
 * data length bound the later reads and seeks. Samples come out as 16-bit integers or floats,
 * converted by way of a raw buffer unless 16-bit PCM is read as such. A writer puts down a header
 * with provisional sizes and appends frames; finish() then goes back to fill in the sizes, so it
 * has to be the last step.
 */
#include "media/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "media/ByteSource.h"
#include "media/MediaError.h"

namespace media {

namespace {

// Put together byte by byte, so neither the host's byte order nor the alignment of `p` matters.
std::uint32_t le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
void put32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void put16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

// This tag says that the real one stands further on in the format chunk.
constexpr int kExtensible = 0xFFFE;

// Used for formats read from a file and for those asked of the writer. A format that passes has a
// blockAlign of at least 1, so the readers can divide by it. A file rate too large for an int has
// turned negative in parseHeader and is refused here.
bool validFormat(const WavInfo& f) {
  if (f.channels < 1 || f.channels > 8 || f.sampleRate < 1 || f.sampleRate > 768000) return false;
  if (f.formatTag == WavInfo::kPcm) {
    if (f.bitsPerSample != 8 && f.bitsPerSample != 16 && f.bitsPerSample != 24 && f.bitsPerSample != 32)
      return false;
  } else if (f.formatTag == WavInfo::kFloat) {
    if (f.bitsPerSample != 32) return false;
  } else {
    return false;
  }
  // The stated frame size has to match the other fields: 24-bit stereo must say 6.
  return f.blockAlign == f.channels * f.bitsPerSample / 8;
}

// Walks the chunks up to "data"; on success the source stands at the first sample.
bool parseHeader(ByteSource& in, WavInfo& info, sys::Error* error) {
  std::uint8_t riff[12];
  if (in.read(riff, 12) != 12) {
    setError(error, makeMediaError(media_error::kTruncated, "The WAV header is cut short."));
    return false;
  }
  if (std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0) {
    setError(error, makeMediaError(media_error::kNotWav, "The file is not a RIFF/WAVE file."));
    return false;
  }
  bool haveFormat = false;
  for (;;) {
    std::uint8_t chunk[8];
    if (in.read(chunk, 8) != 8) {
      setError(error, makeMediaError(media_error::kTruncated, "The WAV file ends before its data chunk."));
      return false;
    }
    const std::uint32_t size = le32(chunk + 4);
    // Skipping a chunk counts from here and not from where reading stopped, so a format chunk
    // longer than the 40 bytes taken is still passed whole.
    const std::uint64_t body = in.tell();
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      std::uint8_t fmt[40] = {};
      // The first 16 bytes are required; anything past the 40th is left unread.
      const std::size_t want = std::min<std::uint32_t>(size, sizeof fmt);
      if (size < 16 || in.read(fmt, want) != want) {
        setError(error, makeMediaError(media_error::kTruncated, "The WAV format chunk is cut short."));
        return false;
      }
      info.formatTag = le16(fmt);
      info.channels = le16(fmt + 2);
      info.sampleRate = static_cast<int>(le32(fmt + 4));
      info.blockAlign = le16(fmt + 12);
      info.bitsPerSample = le16(fmt + 14);
      // The real tag opens the sub-format field at byte 24, which only a chunk of the full 40
      // bytes holds.
      if (info.formatTag == kExtensible && size >= 40) info.formatTag = le16(fmt + 24);
      if (!validFormat(info)) {
        setError(error, makeMediaError(media_error::kUnsupportedFormat,
                                       "The WAV file is not linear PCM of a supported depth."));
        return false;
      }
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) {
        setError(error, makeMediaError(media_error::kCorruptData, "The WAV data chunk comes before its format."));
        return false;
      }
      info.dataOffset = body;
      // A file shorter than its data chunk claims still opens: with 1000 bytes declared and 600
      // present, the 600 are used and `truncated` is set.
      const std::uint64_t available = in.size() > body ? in.size() - body : 0;
      std::uint64_t bytes = size;
      if (bytes > available) {
        info.truncated = true;
        bytes = available;
      }
      // Drops a partial frame at the end: 1003 bytes of 4-byte frames become 1000. The division
      // relies on the format having been checked above.
      info.dataBytes = bytes - bytes % static_cast<std::uint64_t>(info.blockAlign);
      return true;
    }
    // Chunks are padded to an even size.
    if (!in.seek(body + size + (size & 1u)) || body + size > in.size()) {
      setError(error, makeMediaError(media_error::kTruncated, "The WAV file ends inside a chunk."));
      return false;
    }
  }
}

// One scale both ways: reading divides a sample by 2^(bits-1) and writing multiplies by it (the
// top value clamped), so a sample read and written back keeps its exact value.
inline long long toScaledSample(double v, int bits) {
  // For 16 bits this is 32768: 0.5 becomes 16384, -1.0 becomes -32768, and 1.0 is brought down
  // from 32768 to 32767.
  const long long full = 1LL << (bits - 1);
  // Clamping lets a NaN through and rounding one has no defined result, so it becomes silence
  // first.
  if (std::isnan(v)) return 0;
  return std::clamp(std::llrint(std::clamp(v, -1.0, 1.0) * static_cast<double>(full)), -full, full - 1);
}

inline std::int16_t toInt16(float v) { return static_cast<std::int16_t>(toScaledSample(v, 16)); }

}  // namespace

// ----- reading -----

WavReader::WavReader(std::unique_ptr<ByteSource> source, const WavInfo& info)
    : source_(std::move(source)), info_(info) {}

WavReader::~WavReader() = default;

std::unique_ptr<WavReader> WavReader::open(const std::filesystem::path& path, sys::Error* error) {
  auto source = ByteSource::openFile(path);
  // Reported here, where the file's name is known; the overload below returns null for a null
  // source without setting an error.
  if (!source) {
    setError(error, makeMediaError(media_error::kCannotOpenInput, "Cannot open " + path.filename().string() + "."));
    return nullptr;
  }
  return open(std::move(source), error);
}

// Takes the source over. It is destroyed with the call if the header is refused, and otherwise
// belongs to the reader.
std::unique_ptr<WavReader> WavReader::open(std::unique_ptr<ByteSource> source, sys::Error* error) {
  WavInfo info;
  if (!source || !parseHeader(*source, info, error)) return nullptr;
  return std::unique_ptr<WavReader>(new WavReader(std::move(source), info));
}

bool WavReader::failed() const { return source_->failed(); }

// Reads up to `frames` whole frames into raw_ and returns how many came. position_ never passes
// info_.frames(), as seekFrame clamps too, so the subtraction cannot wrap and chunks after the
// samples are not read as sound.
std::size_t WavReader::readRaw(std::size_t frames) {
  frames = static_cast<std::size_t>(std::min<std::uint64_t>(frames, info_.frames() - position_));
  const std::size_t bytes = frames * static_cast<std::size_t>(info_.blockAlign);
  // Grows only, so a smaller read after a large one allocates nothing. Bytes beyond the current
  // read are left over from earlier ones.
  if (raw_.size() < bytes) raw_.resize(bytes);
  // A short read counts only the frames that came in full.
  const std::size_t got = source_->read(raw_.data(), bytes) / static_cast<std::size_t>(info_.blockAlign);
  position_ += got;
  return got;
}

// `out` needs room for frames times channels samples. Returns the frames read, fewer than asked at
// the end of the data or when the source runs short.
std::size_t WavReader::read(std::int16_t* out, std::size_t frames) {
  if (info_.formatTag == WavInfo::kPcm && info_.bitsPerSample == 16) {
    // The common case reads straight into the caller's buffer.
    frames = static_cast<std::size_t>(std::min<std::uint64_t>(frames, info_.frames() - position_));
    const std::size_t got =
        source_->read(out, frames * static_cast<std::size_t>(info_.blockAlign)) / static_cast<std::size_t>(info_.blockAlign);
    position_ += got;
    return got;
  }
  const std::size_t got = readRaw(frames);
  const std::size_t samples = got * static_cast<std::size_t>(info_.channels);
  const std::uint8_t* p = raw_.data();
  switch (info_.bitsPerSample) {
    case 8:
      // 8-bit samples are unsigned around 128: 128 becomes 0, 0 becomes -32768 and 255 becomes
      // 32512.
      for (std::size_t i = 0; i < samples; ++i) out[i] = static_cast<std::int16_t>((p[i] - 128) << 8);
      break;
    case 24:
      // Takes the upper two of the three bytes; the lowest is dropped without rounding.
      for (std::size_t i = 0; i < samples; ++i) out[i] = static_cast<std::int16_t>(le16(p + 3 * i + 1));
      break;
    case 32:
      if (info_.formatTag == WavInfo::kFloat) {
        for (std::size_t i = 0; i < samples; ++i) {
          float v;
          std::memcpy(&v, p + 4 * i, 4);
          out[i] = toInt16(v);
        }
      } else {
        // Here too the upper half is kept as it is, so bytes 2 and 3 of each sample are the
        // result.
        for (std::size_t i = 0; i < samples; ++i) out[i] = static_cast<std::int16_t>(le16(p + 4 * i + 2));
      }
      break;
    default:
      break;
  }
  return got;
}

std::size_t WavReader::read(float* out, std::size_t frames) {
  const std::size_t got = readRaw(frames);
  const std::size_t samples = got * static_cast<std::size_t>(info_.channels);
  const std::uint8_t* p = raw_.data();
  switch (info_.bitsPerSample) {
    case 8:
      for (std::size_t i = 0; i < samples; ++i) out[i] = static_cast<float>(p[i] - 128) / 128.0f;
      break;
    case 16:
      for (std::size_t i = 0; i < samples; ++i) out[i] = static_cast<std::int16_t>(le16(p + 2 * i)) / 32768.0f;
      break;
    case 24:
      for (std::size_t i = 0; i < samples; ++i) {
        const std::uint8_t* s = p + 3 * i;
        // The three bytes go to the top of the word, so that the sample's sign bit becomes the
        // word's. Bytes 00 00 40 give 0x40000000, which divided by 2^31 is 0.5.
        const auto v = static_cast<std::int32_t>((static_cast<std::uint32_t>(s[0]) << 8) |
                                                 (static_cast<std::uint32_t>(s[1]) << 16) |
                                                 (static_cast<std::uint32_t>(s[2]) << 24));
        out[i] = static_cast<float>(v) / 2147483648.0f;
      }
      break;
    case 32:
      for (std::size_t i = 0; i < samples; ++i) {
        if (info_.formatTag == WavInfo::kFloat) {
          // Float samples are passed on unchanged, so values beyond -1 to 1 or NaN reach the
          // caller.
          std::memcpy(&out[i], p + 4 * i, 4);
        } else {
          out[i] = static_cast<float>(static_cast<std::int32_t>(le32(p + 4 * i))) / 2147483648.0f;
        }
      }
      break;
    default:
      break;
  }
  return got;
}

// A frame beyond the end goes to the end, where the next read returns 0. When the source cannot
// seek, position_ keeps its old value.
bool WavReader::seekFrame(std::uint64_t frame) {
  frame = std::min(frame, info_.frames());
  if (!source_->seek(info_.dataOffset + frame * static_cast<std::uint64_t>(info_.blockAlign))) return false;
  position_ = frame;
  return true;
}

// ----- writing -----

struct WavWriter::File {
  std::FILE* handle = nullptr;
  // Closes the file when create gives up after opening it, or when a writer is dropped without
  // finish().
  ~File() {
    if (handle) std::fclose(handle);
  }
};

// Destroying file_ needs File to be a complete type, which it is from here on.
WavWriter::~WavWriter() = default;

std::unique_ptr<WavWriter> WavWriter::create(const std::filesystem::path& path, int sampleRate, int channels,
                                             int bitsPerSample, const WavLayout& layout, sys::Error* error) {
  WavInfo format;
  format.channels = channels;
  format.sampleRate = sampleRate;
  format.bitsPerSample = bitsPerSample;
  format.blockAlign = channels * bitsPerSample / 8;
  const int fmtSize = layout.fmtChunkSize;
  // RIFF header, format chunk header and body, then the data chunk header: 44 bytes with a 16-byte
  // format body, 48 with a 20-byte one.
  const std::uint32_t plainHeader = 12 + 8 + static_cast<std::uint32_t>(fmtSize) + 8;
  // Checked before the file is opened, since opening empties an existing one. A fixed offset must
  // leave 8 more bytes for the filler chunk's own header, so with a 16-byte format body the least
  // is 52.
  if (!validFormat(format) || (fmtSize != 16 && fmtSize != 20) ||
      (layout.dataOffset && layout.dataOffset < plainHeader + 8)) {
    setError(error, makeMediaError(media_error::kInvalidSettings, "Unsupported WAV format or layout."));
    return nullptr;
  }
  std::unique_ptr<WavWriter> writer(new WavWriter);
  writer->file_ = std::make_unique<File>();
  writer->file_->handle = std::fopen(path.c_str(), "wb");
  if (!writer->file_->handle) {
    setError(error, makeMediaError(media_error::kCannotCreateOutput, "Cannot create " + path.filename().string() + "."));
    return nullptr;
  }
  writer->channels_ = channels;
  writer->bits_ = bitsPerSample;

  const std::uint32_t dataOffset = layout.dataOffset ? layout.dataOffset : plainHeader;
  // Starts out as zeros, which is what the last four bytes of a 20-byte format body, the filler's
  // content and the data size keep.
  std::vector<std::uint8_t> header(dataOffset, 0);
  std::uint8_t* p = header.data();
  std::memcpy(p, "RIFF", 4);
  std::memcpy(p + 8, "WAVE", 4);
  std::memcpy(p + 12, "fmt ", 4);
  put32(p + 16, static_cast<std::uint32_t>(fmtSize));
  put16(p + 20, WavInfo::kPcm);
  put16(p + 22, static_cast<std::uint16_t>(channels));
  put32(p + 24, static_cast<std::uint32_t>(sampleRate));
  put32(p + 28, static_cast<std::uint32_t>(sampleRate * format.blockAlign));
  put16(p + 32, static_cast<std::uint16_t>(format.blockAlign));
  put16(p + 34, static_cast<std::uint16_t>(bitsPerSample));
  std::size_t at = 20 + static_cast<std::size_t>(fmtSize);
  if (layout.dataOffset) {
    // The filler chunk puts the samples at a fixed offset.
    std::memcpy(p + at, "FLLR", 4);
    // The 16 bytes are the headers of the filler and data chunks. With `at` 36 and samples at
    // 4096, the filler holds 4044 bytes and the data header starts at 4088.
    put32(p + at + 4, dataOffset - static_cast<std::uint32_t>(at) - 16);
    at = dataOffset - 8;
  }
  std::memcpy(p + at, "data", 4);
  // Where the data size stands, for finish() to fill in.
  writer->dataSizeAt_ = at + 4;
  // Counts the header alone for now; finish() replaces it with the full length.
  put32(p + 4, static_cast<std::uint32_t>(dataOffset - 8));
  if (std::fwrite(header.data(), 1, header.size(), writer->file_->handle) != header.size()) {
    setError(error, makeMediaError(media_error::kWriteFailed, "Cannot write the WAV header."));
    return nullptr;
  }
  return writer;
}

// Appends bytes that are already in the file's sample layout. After one failed write all later
// ones are refused, and finish() reports the failure; dataBytes_ counts complete writes only.
bool WavWriter::write(const void* bytes, std::size_t size) {
  if (failed_ || !file_) return false;
  if (std::fwrite(bytes, 1, size, file_->handle) != size) {
    failed_ = true;
    return false;
  }
  dataBytes_ += size;
  return true;
}

// `in` holds interleaved samples, frames times channels of them. They are converted into scratch_
// and handed over in a single write.
bool WavWriter::writeFrames(const float* in, std::size_t frames) {
  const std::size_t samples = frames * static_cast<std::size_t>(channels_);
  const std::size_t width = static_cast<std::size_t>(bits_ / 8);
  scratch_.resize(samples * width);
  std::uint8_t* p = scratch_.data();
  for (std::size_t i = 0; i < samples; ++i) {
    const double v = static_cast<double>(in[i]);
    switch (bits_) {
      case 8:
        // Moved up to the unsigned range: -1.0 is stored as 0, silence as 128 and 1.0 as 255.
        p[i] = static_cast<std::uint8_t>(toScaledSample(v, 8) + 128);
        break;
      case 16:
        put16(p + 2 * i, static_cast<std::uint16_t>(static_cast<std::int16_t>(toScaledSample(v, 16))));
        break;
      case 24: {
        // Going through a signed 32-bit value keeps the two's complement bits, of which the lower
        // three bytes are stored.
        const auto s = static_cast<std::uint32_t>(static_cast<std::int32_t>(toScaledSample(v, 24)));
        p[3 * i] = static_cast<std::uint8_t>(s);
        p[3 * i + 1] = static_cast<std::uint8_t>(s >> 8);
        p[3 * i + 2] = static_cast<std::uint8_t>(s >> 16);
        break;
      }
      default:
        put32(p + 4 * i, static_cast<std::uint32_t>(static_cast<std::int32_t>(toScaledSample(v, 32))));
        break;
    }
  }
  return write(p, scratch_.size());
}

bool WavWriter::finish(sys::Error* error) {
  // A repeated call touches nothing and gives the first one's outcome again.
  if (!file_) return !failed_;
  std::FILE* f = file_->handle;
  bool ok = !failed_;
  // Chunks are padded to an even size; the pad byte is not part of the data.
  if (ok && (dataBytes_ & 1u)) ok = std::fputc(0, f) != EOF;
  std::uint8_t size[4];
  if (ok) {
    // Writes only ever append, so the position is the file's length, pad byte included. With a
    // 44-byte header and 3 bytes of samples the end is 48: the RIFF size becomes 40, the data size
    // 3.
    const auto end = static_cast<std::uint64_t>(ftello(f));
    // Both size fields have 32 bits, so a longer file gets the largest value they can hold.
    put32(size, static_cast<std::uint32_t>(std::min<std::uint64_t>(end - 8, 0xFFFFFFFFu)));
    ok = fseeko(f, 4, SEEK_SET) == 0 && std::fwrite(size, 1, 4, f) == 4;
  }
  if (ok) {
    put32(size, static_cast<std::uint32_t>(std::min<std::uint64_t>(dataBytes_, 0xFFFFFFFFu)));
    ok = fseeko(f, static_cast<off_t>(dataSizeAt_), SEEK_SET) == 0 && std::fwrite(size, 1, 4, f) == 4;
  }
  // Closed even after a failure. The result counts, because buffered bytes may reach the disk only
  // now and fail there.
  if (std::fclose(f) != 0) ok = false;
  // Cleared before the reset, or File's destructor would close the same handle a second time.
  file_->handle = nullptr;
  file_.reset();
  if (!ok) {
    failed_ = true;
    setError(error, makeMediaError(media_error::kWriteFailed, "Cannot finish writing the WAV file."));
  }
  return ok;
}

}  // namespace media
