/*
 * Recognises a sound by its first bytes and wraps the matching decoder behind one interface.
 * AudioDecoder::open() reads the head, rewinds and passes ownership of the source on to the WAV,
 * AMR or MP3 decoder. Each turns its samples into floats, counts positions in frames (one sample
 * per channel) and refuses a file without sound when opened. A decoder holds a read position and
 * has no lock, so calls on one object must not overlap.
 */
#include "media/AudioDecoder.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "media/AmrFrames.h"
#include "media/ByteSource.h"
#include "media/MediaError.h"
#include "media/SoundCodecs.h"
#include "media/WavFile.h"

namespace media {

namespace {

class WavDecoder final : public AudioDecoder {
 public:
  explicit WavDecoder(std::unique_ptr<WavReader> reader) : reader_(std::move(reader)) {}
  int sampleRate() const override { return reader_->info().sampleRate; }
  int channels() const override { return reader_->info().channels; }
  std::uint64_t totalFrames() const override { return reader_->info().frames(); }
  std::size_t read(float* out, std::size_t frames, sys::Error& error) override {
    const std::size_t got = reader_->read(out, frames);
    // Zero frames can mean the end or a failed read; only the second fills the error.
    if (got == 0 && reader_->failed())
      error = makeMediaError(media_error::kCorruptData, "The sound file could not be read.");
    return got;
  }
  bool seek(std::uint64_t frame) override { return reader_->seekFrame(frame); }

 private:
  std::unique_ptr<WavReader> reader_;
};

// Plays AMR-NB from an index of frame offsets built when opening. Stored frames differ in length,
// so without the index neither the total length nor the place of a frame would be known.
class AmrDecoder final : public AudioDecoder {
 public:
  static std::unique_ptr<AudioDecoder> open(std::unique_ptr<ByteSource> in, sys::Error* error) {
    std::vector<std::uint64_t> offsets;
    std::uint64_t at = amr::kMagicSize;
    in->seek(at);
    std::uint8_t header;
    while (in->read(&header, 1) == 1) {
      // A cut-off last frame is not played, nor anything from a frame of a type AMR-NB never stores
      // on (past it nothing tells where a frame starts): the frames before either play.
      const int bytes = amr::frameBytes(header);
      // In a 48-byte file a 32-byte frame at 6 is kept; the next one, at 38, would end at 70 and
      // is left out.
      if (bytes < 0 || at + static_cast<std::uint64_t>(bytes) > in->size()) break;
      offsets.push_back(at);
      at += static_cast<std::uint64_t>(bytes);
      in->seek(at);
    }
    if (offsets.empty()) {
      setError(error, makeMediaError(media_error::kNoSamples, "The AMR file holds no frames."));
      return nullptr;
    }
    const SoundCodecCalls* codec = soundCodecs(error);
    if (!codec) return nullptr;
    // Created last, so no return between here and the constructor, which takes it over, can leave
    // it behind.
    void* state = codec->Decoder_Interface_init();
    if (!state) {
      setError(error, makeMediaError(media_error::kCodecFailed, "The AMR decoder could not start."));
      return nullptr;
    }
    return std::unique_ptr<AudioDecoder>(new AmrDecoder(*codec, std::move(in), std::move(offsets), state));
  }
  ~AmrDecoder() override { codec_.Decoder_Interface_exit(state_); }

  int sampleRate() const override { return amr::kSampleRate; }
  int channels() const override { return 1; }
  // Each stored frame gives 160 samples, whatever its mode: 50 frames are 8000 samples, one
  // second.
  std::uint64_t totalFrames() const override { return offsets_.size() * amr::kSamplesPerFrame; }

  std::size_t read(float* out, std::size_t frames, sys::Error& error) override {
    std::size_t done = 0;
    while (done < frames) {
      // used_ counts the samples of pcm_ already handed out; at 160 the next frame is due. A
      // request may end inside a frame, and the next call goes on from there.
      if (used_ == amr::kSamplesPerFrame) {
        if (next_ >= offsets_.size()) break;
        if (!decodeFrame(next_++)) {
          error = makeMediaError(media_error::kCorruptData, "The AMR file could not be read.");
          return 0;
        }
      }
      const std::size_t n = std::min<std::size_t>(frames - done, static_cast<std::size_t>(amr::kSamplesPerFrame - used_));
      for (std::size_t i = 0; i < n; ++i) out[done + i] = pcm_[static_cast<std::size_t>(used_) + i] / 32768.0f;
      used_ += static_cast<int>(n);
      done += n;
    }
    return done;
  }

  bool seek(std::uint64_t frame) override {
    // The decoder carries state from frame to frame; start it afresh at the new place.
    codec_.Decoder_Interface_exit(state_);
    state_ = codec_.Decoder_Interface_init();
    // Sample 1000 lies in frame 6, which starts at 960. That frame is decoded at once and used_
    // set to 40, leaving next_ at 7.
    const std::uint64_t index = frame / amr::kSamplesPerFrame;
    next_ = static_cast<std::size_t>(index);
    // Marks pcm_ as used up, so after a seek past the end read() returns 0 and not leftovers of
    // the old place.
    used_ = amr::kSamplesPerFrame;
    if (index >= offsets_.size()) return true;
    if (!decodeFrame(next_++)) return false;
    used_ = static_cast<int>(frame % amr::kSamplesPerFrame);
    return true;
  }

 private:
  AmrDecoder(const SoundCodecCalls& codec, std::unique_ptr<ByteSource> in, std::vector<std::uint64_t> offsets,
             void* state)
      : codec_(codec), in_(std::move(in)), offsets_(std::move(offsets)), state_(state) {}

  // Decodes one indexed frame into pcm_ and makes it current. The size needs no check for -1, as
  // open() keeps only offsets whose header gave a valid type. used_ changes only on success.
  bool decodeFrame(std::size_t index) {
    std::uint8_t frame[amr::kMaxFrameBytes];
    if (!in_->seek(offsets_[index]) || in_->read(frame, 1) != 1) return false;
    const auto bytes = static_cast<std::size_t>(amr::frameBytes(frame[0]));
    if (in_->read(frame + 1, bytes - 1) != bytes - 1) return false;
    codec_.Decoder_Interface_Decode(state_, frame, pcm_, 0);
    used_ = 0;
    return true;
  }

  const SoundCodecCalls& codec_;
  std::unique_ptr<ByteSource> in_;
  std::vector<std::uint64_t> offsets_;
  void* state_;
  std::size_t next_ = 0;
  short pcm_[amr::kSamplesPerFrame] = {};
  // Starts as used up, so the first read() decodes frame 0.
  int used_ = amr::kSamplesPerFrame;
};

// mpg123 reads through the ByteSource.
ssize_t mpgRead(void* handle, void* buffer, size_t bytes) {
  auto* in = static_cast<ByteSource*>(handle);
  const std::size_t n = in->read(buffer, bytes);
  // mpg123 takes 0 as the end of the file and -1 as an error, so a failure must not come back as
  // 0.
  return in->failed() && n == 0 ? -1 : static_cast<ssize_t>(n);
}
// Turns the lseek-style request into an absolute position, which is also the answer. SEEK_SET
// leaves the base at 0; with 1000 bytes, SEEK_END and -128 give 872. A target before the start is
// refused before the cast to unsigned could make it huge.
off_t mpgSeek(void* handle, off_t offset, int whence) {
  auto* in = static_cast<ByteSource*>(handle);
  std::int64_t base = 0;
  if (whence == SEEK_CUR) base = static_cast<std::int64_t>(in->tell());
  if (whence == SEEK_END) base = static_cast<std::int64_t>(in->size());
  const std::int64_t target = base + offset;
  if (target < 0 || !in->seek(static_cast<std::uint64_t>(target))) return -1;
  return static_cast<off_t>(target);
}

// Plays MP3 through mpg123, which pulls its bytes from the ByteSource by the two callbacks above.
class Mp3Decoder final : public AudioDecoder {
 public:
  static std::unique_ptr<AudioDecoder> open(std::unique_ptr<ByteSource> in, sys::Error* error) {
    const SoundCodecCalls* codec = soundCodecs(error);
    if (!codec) return nullptr;
    static std::once_flag once;
    // The library's setup is done once for the process, even when several threads open their first
    // MP3 together.
    std::call_once(once, [codec] { codec->mpg123_init(); });
    // Owned from the start, so each failure below cleans up through the destructor, which copes
    // with a handle not yet made.
    std::unique_ptr<Mp3Decoder> d(new Mp3Decoder(*codec, std::move(in)));
    auto fail = [&](const char* what) -> std::unique_ptr<AudioDecoder> {
      setError(error, makeMediaError(media_error::kCorruptData, what));
      return nullptr;
    };
    d->handle_ = d->codec_.mpg123_new(nullptr, nullptr);
    if (!d->handle_) return fail("The MP3 decoder could not start.");
    d->codec_.mpg123_param(d->handle_, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // The callbacks must be in place before the handle is opened, since opening already uses them.
    if (d->codec_.mpg123_replace_reader_handle(d->handle_, mpgRead, mpgSeek, nullptr) != MPG123_OK ||
        d->codec_.mpg123_open_handle(d->handle_, d->in_.get()) != MPG123_OK)
      return fail("The MP3 file could not be opened.");
    long rate = 0;
    int channels = 0, encoding = 0;
    if (d->codec_.mpg123_getformat(d->handle_, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 || channels <= 0)
      return fail("The MP3 file holds no readable frames.");
    // Clears the accepted output formats and then allows just one: the file's own rate and
    // channels in 16 bits. read() relies on this, as it has mpg123 write into 16-bit samples.
    d->codec_.mpg123_format_none(d->handle_);
    if (d->codec_.mpg123_format(d->handle_, rate, channels, MPG123_ENC_SIGNED_16) != MPG123_OK)
      return fail("The MP3 file's format is not supported.");
    // Walks through the whole file so that the length is counted and not estimated, which matters
    // with a variable bit rate. The cost is a full pass when opening.
    d->codec_.mpg123_scan(d->handle_);
    const off_t length = d->codec_.mpg123_length(d->handle_);
    // The length counts samples per channel, as totalFrames() does, and is negative on an error.
    if (length <= 0) return fail("The MP3 file holds no sound.");
    d->rate_ = static_cast<int>(rate);
    d->channels_ = channels;
    d->frames_ = static_cast<std::uint64_t>(length);
    return d;
  }
  ~Mp3Decoder() override {
    if (handle_) {
      // Runs before the members are destroyed, so in_ still exists while mpg123 lets go of it.
      codec_.mpg123_close(handle_);
      codec_.mpg123_delete(handle_);
    }
  }

  int sampleRate() const override { return rate_; }
  int channels() const override { return channels_; }
  std::uint64_t totalFrames() const override { return frames_; }

  std::size_t read(float* out, std::size_t frames, sys::Error& error) override {
    const std::size_t samples = frames * static_cast<std::size_t>(channels_);
    pcm_.resize(samples);
    std::size_t bytes = 0;
    std::size_t total = 0;
    // Loops because one call may give less than asked. Sizes are in bytes: 1024 stereo frames are
    // 2048 samples, or 4096 bytes.
    while (total < samples * 2) {
      const int rc = codec_.mpg123_read(handle_, reinterpret_cast<unsigned char*>(pcm_.data()) + total, samples * 2 - total, &bytes);
      total += bytes;
      if (rc == MPG123_DONE) break;
      // Only announces the output format and is no error; the bytes that came with it are already
      // counted.
      if (rc == MPG123_NEW_FORMAT) continue;
      if (rc != MPG123_OK) {
        error = makeMediaError(media_error::kCorruptData, std::string("The MP3 file could not be decoded: ") +
                                                              codec_.mpg123_plain_strerror(rc));
        return 0;
      }
    }
    const std::size_t got = total / 2;
    for (std::size_t i = 0; i < got; ++i) out[i] = pcm_[i] / 32768.0f;
    return got / static_cast<std::size_t>(channels_);
  }

  bool seek(std::uint64_t frame) override { return codec_.mpg123_seek(handle_, static_cast<off_t>(frame), SEEK_SET) >= 0; }

 private:
  Mp3Decoder(const SoundCodecCalls& codec, std::unique_ptr<ByteSource> in) : codec_(codec), in_(std::move(in)) {}
  const SoundCodecCalls& codec_;
  std::unique_ptr<ByteSource> in_;
  mpg123_handle* handle_ = nullptr;
  int rate_ = 0;
  int channels_ = 0;
  std::uint64_t frames_ = 0;
  std::vector<std::int16_t> pcm_;
};

// Accepts an ID3v2 tag or a frame's sync mark, 11 set bits: 0xFF 0xFB passes, as 0xFB & 0xE0 is
// 0xE0.
bool looksLikeMp3(const std::uint8_t* b, std::size_t n) {
  if (n >= 3 && std::memcmp(b, "ID3", 3) == 0) return true;
  return n >= 2 && b[0] == 0xFF && (b[1] & 0xE0) == 0xE0;
}

}  // namespace

std::unique_ptr<AudioDecoder> AudioDecoder::open(std::unique_ptr<ByteSource> source, sys::Error* error) {
  if (!source) {
    setError(error, makeMediaError(media_error::kCannotOpenInput, "The sound file cannot be opened."));
    return nullptr;
  }
  std::uint8_t head[12] = {};
  const std::size_t n = source->read(head, sizeof head);
  // Rewinds after the look at the head, so the chosen decoder starts from the first byte.
  source->seek(0);
  if (n >= 4 && std::memcmp(head, "RIFF", 4) == 0) {
    auto reader = WavReader::open(std::move(source), error);
    if (!reader) return nullptr;
    if (reader->info().frames() == 0) {
      setError(error, makeMediaError(media_error::kNoSamples, "The WAV file holds no sound."));
      return nullptr;
    }
    return std::make_unique<WavDecoder>(std::move(reader));
  }
  if (n >= static_cast<std::size_t>(amr::kMagicSize) && std::memcmp(head, amr::kMagic, amr::kMagicSize) == 0)
    return AmrDecoder::open(std::move(source), error);
  // Tried last because two bytes are weak evidence; the exact marks of WAV and AMR go first.
  if (looksLikeMp3(head, n)) return Mp3Decoder::open(std::move(source), error);
  setError(error, makeMediaError(media_error::kUnsupportedFormat, "The file is not a sound this app can play."));
  return nullptr;
}

}  // namespace media
