/*
 * Converts between WAV and AMR-NB in blocks of 50 frames, one second of sound, so memory use does
 * not grow with the file. wavToAmr() pulls 8 kHz mono samples through MonoSamples, which pulls
 * from the WAV reader, and gives whole frames to the encoder. amrToWav() sizes each frame from its
 * header byte and collects the decoded samples for the WAV writer. Both start the codec before
 * they create the target, so an error up to then leaves an existing file untouched; failures while
 * converting go through failed(), which deletes the target.
 */
#include "media/AmrCodec.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "media/AmrFrames.h"
#include "media/ByteSource.h"
#include "media/LinearResampler.h"
#include "media/MediaError.h"
#include "media/SoundCodecs.h"
#include "media/WavFile.h"

namespace media {

namespace fs = std::filesystem;

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Ties the codec's state to a scope, so each early return in wavToAmr() frees it. The 0 given to
// init turns discontinuous transmission off, which keeps silence coded as ordinary speech frames.
// A null state means init failed; the caller must check it.
struct EncoderState {
  explicit EncoderState(const SoundCodecCalls& calls) : codec(calls), state(calls.Encoder_Interface_init(0)) {}
  ~EncoderState() {
    if (state) codec.Encoder_Interface_exit(state);
  }
  const SoundCodecCalls& codec;
  void* state;
};
struct DecoderState {
  explicit DecoderState(const SoundCodecCalls& calls) : codec(calls), state(calls.Decoder_Interface_init()) {}
  ~DecoderState() {
    if (state) codec.Decoder_Interface_exit(state);
  }
  const SoundCodecCalls& codec;
  void* state;
};

// Removes the half-written target and builds the error to return. The error_code overload keeps a
// failing removal from throwing and hiding the real cause.
std::optional<sys::Error> failed(const fs::path& target, long code, const std::string& what) {
  std::error_code ignored;
  fs::remove(target, ignored);
  return makeMediaError(code, what);
}

// Delivers the WAV file as 8 kHz mono 16-bit samples, converting when it is anything else.
class MonoSamples {
 public:
  explicit MonoSamples(WavReader& reader) : reader_(reader) {
    const auto& info = reader.info();
    // Without a resampler the samples pass through unchanged. It is built for one channel, as
    // refill() drops the others first, and lives as long as this object, so the same resampler
    // sees all blocks in order.
    if (info.sampleRate != amr::kSampleRate)
      resampler_ = std::make_unique<LinearResampler>(info.sampleRate, amr::kSampleRate, 1);
  }

  // Fills `out` with up to `want` samples; fewer only at the end of the file.
  std::size_t read(short* out, std::size_t want) {
    const auto& info = reader_.info();
    // Mono at 8 kHz needs no conversion and is read straight into the caller's buffer.
    if (info.channels == 1 && !resampler_) return reader_.read(out, want);
    std::size_t done = 0;
    while (done < want) {
      if (at_ == converted_.size()) {
        if (!refill()) break;
        // Goes round again instead of copying at once, because a refill may succeed and still
        // yield no samples when the resampler gives nothing for a short block.
        continue;
      }
      const std::size_t n = std::min(want - done, converted_.size() - at_);
      std::memcpy(out + done, converted_.data() + at_, n * sizeof(short));
      at_ += n;
      done += n;
    }
    return done;
  }

 private:
  // Replaces the used-up samples with the next block of up to 4096 WAV frames; false when the
  // reader gives no more. Call it only once at_ has reached the end of converted_, as what is left
  // there is thrown away.
  bool refill() {
    constexpr std::size_t kBlock = 4096;
    const auto ch = static_cast<std::size_t>(reader_.info().channels);
    interleaved_.resize(kBlock * ch);
    const std::size_t got = reader_.read(interleaved_.data(), kBlock);
    if (got == 0) return false;
    converted_.clear();
    at_ = 0;
    if (!resampler_) {
      // Steps by the channel count to keep the first channel: for stereo it takes items 0, 2, 4
      // and so on.
      for (std::size_t i = 0; i < got; ++i) converted_.push_back(interleaved_[i * ch]);
      return true;
    }
    mono_.resize(got);
    for (std::size_t i = 0; i < got; ++i) mono_[i] = interleaved_[i * ch] / 32768.0f;
    resampled_.clear();
    resampler_->process(mono_.data(), got, resampled_);
    // The upper bound is one step below 1.0, since 1.0 * 32768 does not fit a short: 1.0 becomes
    // 32767 and -1.0 becomes -32768.
    for (float v : resampled_) converted_.push_back(static_cast<short>(std::clamp(v, -1.0f, 32767.0f / 32768.0f) * 32768.0f));
    return true;
  }

  WavReader& reader_;
  std::unique_ptr<LinearResampler> resampler_;
  std::vector<std::int16_t> interleaved_;
  std::vector<float> mono_, resampled_;
  std::vector<short> converted_;
  // Index of the next sample in converted_ to hand out; equal to its size when a refill is due.
  std::size_t at_ = 0;
};

}  // namespace

bool AmrCodec::isAmrFile(const fs::path& path) {
  // A file shorter than the magic fails on the byte count, before the comparison could look at
  // unread bytes.
  auto in = ByteSource::openFile(path);
  char head[amr::kMagicSize];
  return in && in->read(head, sizeof head) == sizeof head && std::memcmp(head, amr::kMagic, amr::kMagicSize) == 0;
}

std::optional<sys::Error> AmrCodec::wavToAmr(const fs::path& wav, const fs::path& amrPath) {
  sys::Error error;
  auto reader = WavReader::open(wav, &error);
  if (!reader) return error;
  const SoundCodecCalls* codec = soundCodecs(&error);
  if (!codec) return error;
  EncoderState encoder(*codec);
  if (!encoder.state) return makeMediaError(media_error::kCodecFailed, "The AMR encoder could not start.");
  FilePtr out(std::fopen(amrPath.c_str(), "wb"));
  if (!out) return makeMediaError(media_error::kCannotCreateOutput, "Cannot create " + amrPath.filename().string() + ".");
  if (std::fwrite(amr::kMagic, 1, amr::kMagicSize, out.get()) != static_cast<std::size_t>(amr::kMagicSize))
    return failed(amrPath, media_error::kWriteFailed, "Cannot write the AMR file.");

  MonoSamples samples(*reader);
  constexpr std::size_t kFramesPerBlock = 50;  // one second of speech per write
  std::vector<short> speech(kFramesPerBlock * amr::kSamplesPerFrame);
  // Room for the largest outcome: 50 frames of 32 bytes, 1600 bytes for 8000 samples.
  std::vector<unsigned char> coded(kFramesPerBlock * amr::kMaxFrameBytes);
  std::uint64_t frames = 0;
  for (;;) {
    const std::size_t got = samples.read(speech.data(), speech.size());
    // With 1000 samples left, 6 frames are coded and the last 40 samples dropped. This happens
    // only in the final block, as read() comes up short nowhere else.
    const std::size_t whole = got / amr::kSamplesPerFrame;  // a last part shorter than a frame is dropped
    std::size_t bytes = 0;
    for (std::size_t f = 0; f < whole; ++f) {
      const int n = codec->Encoder_Interface_Encode(encoder.state, MR122, speech.data() + f * amr::kSamplesPerFrame,
                                             coded.data() + bytes, 0);
      // The frames are packed one after another, so a wrong length would shift all that follow.
      if (n <= 0 || n > amr::kMaxFrameBytes)
        return failed(amrPath, media_error::kCodecFailed, "The AMR encoder failed on a frame.");
      bytes += static_cast<std::size_t>(n);
    }
    if (bytes && std::fwrite(coded.data(), 1, bytes, out.get()) != bytes)
      return failed(amrPath, media_error::kWriteFailed, "Cannot write the AMR file.");
    frames += whole;
    // A sound of exactly 8000 samples takes a second round, which reads 0, writes nothing and ends
    // here.
    if (got < speech.size()) break;
  }
  // A read error ends the loop just as the end of the file does, so the two are told apart only
  // here.
  if (reader->failed()) return failed(amrPath, media_error::kCannotOpenInput, "The WAV file could not be read.");
  if (frames == 0) return failed(amrPath, media_error::kNoSamples, "The WAV file holds less than one frame of sound.");
  // Closing writes out what stdio still buffers, so a full disk may show up only now. release()
  // keeps FileCloser from closing the file a second time.
  if (std::fclose(out.release()) != 0) return failed(amrPath, media_error::kWriteFailed, "Cannot write the AMR file.");
  return std::nullopt;
}

std::optional<sys::Error> AmrCodec::amrToWav(const fs::path& amrPath, const fs::path& wav) {
  auto in = ByteSource::openFile(amrPath);
  if (!in) return makeMediaError(media_error::kCannotOpenInput, "Cannot open " + amrPath.filename().string() + ".");
  char head[amr::kMagicSize];
  if (in->read(head, sizeof head) != sizeof head || std::memcmp(head, amr::kMagic, amr::kMagicSize) != 0)
    return makeMediaError(media_error::kNotAmr, "The file is not an AMR-NB file.");
  sys::Error error;
  const SoundCodecCalls* codec = soundCodecs(&error);
  if (!codec) return error;
  DecoderState decoder(*codec);
  if (!decoder.state) return makeMediaError(media_error::kCodecFailed, "The AMR decoder could not start.");
  // The same header layout as the voice notes received from others: a 20-byte format chunk.
  auto writer = WavWriter::create(wav, amr::kSampleRate, 1, 16, WavLayout{20, 0}, &error);
  if (!writer) return error;

  constexpr std::size_t kFramesPerBlock = 50;
  std::vector<short> pcm(kFramesPerBlock * amr::kSamplesPerFrame);
  std::size_t inBlock = 0;
  // Writes the frames gathered so far and empties the block, whether or not the write worked. With
  // 120 frames it runs at 50, at 100 and after the loop for the last 20.
  auto flush = [&] {
    const bool ok = writer->write(pcm.data(), inBlock * amr::kSamplesPerFrame * sizeof(short));
    inBlock = 0;
    return ok;
  };
  unsigned char frame[amr::kMaxFrameBytes];
  std::size_t decoded = 0;
  while (in->read(frame, 1) == 1) {
    // A voice note cut off inside its last frame, or damaged from a frame of a type AMR-NB never
    // stores, plays the frames before it: past that point nothing tells where a frame starts.
    const int bytes = amr::frameBytes(frame[0]);
    if (bytes < 0) break;
    // The header byte is already in frame[0], so one byte less is read. Header 0x3C is type 7: 32
    // bytes in all, 31 still to come, which just fills the buffer.
    if (in->read(frame + 1, static_cast<std::size_t>(bytes - 1)) != static_cast<std::size_t>(bytes - 1)) break;
    codec->Decoder_Interface_Decode(decoder.state, frame, pcm.data() + inBlock * amr::kSamplesPerFrame, 0);
    ++decoded;
    if (++inBlock == kFramesPerBlock && !flush()) {
      writer.reset();
      return failed(wav, media_error::kWriteFailed, "Cannot write the WAV file.");
    }
  }
  const bool readFailed = in->failed();
  // The order matters: the last block is flushed and the header finished only when reading went
  // well and something was decoded.
  if (readFailed || decoded == 0 || !flush() || !writer->finish(&error)) {
    // The writer goes before failed() deletes the file, so nothing holds the target any more.
    writer.reset();
    if (readFailed) return failed(wav, media_error::kCannotOpenInput, "The AMR file could not be read.");
    // Nothing to play (the magic alone, or no whole frame before the damage): no WAV, as the
    // player refuses such a file.
    if (decoded == 0) return failed(wav, media_error::kNoSamples, "The AMR file holds no frames.");
    return failed(wav, media_error::kWriteFailed, "Cannot write the WAV file.");
  }
  return std::nullopt;
}

}  // namespace media
