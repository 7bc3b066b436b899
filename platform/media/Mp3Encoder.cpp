#include "media/Mp3Encoder.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "media/MediaError.h"
#include "media/SoundCodecs.h"
#include "media/WavFile.h"

namespace media {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kFramesPerRound = 8192;
// LAME's own bound for one call: 1.25 * samples + 7200 bytes.
constexpr std::size_t kOutputBytes = kFramesPerRound * 5 / 4 + 7200;

struct Lame {
  explicit Lame(const SoundCodecCalls& calls) : codec(calls), flags(calls.lame_init()) {}
  ~Lame() {
    if (flags) codec.lame_close(flags);
  }
  const SoundCodecCalls& codec;
  lame_global_flags* flags;
};

struct Mp3FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

std::optional<sys::Error> Mp3Encoder::wavToMp3(const fs::path& wav, const fs::path& mp3, const Mp3Settings& settings) {
  sys::Error error;
  auto reader = WavReader::open(wav, &error);
  if (!reader) return error;
  const WavInfo& info = reader->info();
  if (info.channels > 2)
    return makeMediaError(media_error::kUnsupportedFormat, "Only mono or stereo WAV files can be encoded.");
  // A recording cut short (its header announcing more than the file holds) still encodes the
  // samples it has: they are the child's answer. One without a sample (stopped as it started) is
  // an answer too: its MP3 is the encoder's flush alone, a moment of silence.

  const SoundCodecCalls* codec = soundCodecs(&error);
  if (!codec) return error;
  Lame lame(*codec);
  if (!lame.flags) return makeMediaError(media_error::kCodecFailed, "The MP3 encoder could not start.");
  codec->lame_set_in_samplerate(lame.flags, info.sampleRate);
  codec->lame_set_num_channels(lame.flags, 1);
  codec->lame_set_VBR(lame.flags, vbr_default);
  codec->lame_set_quality(lame.flags, settings.quality);
  codec->lame_set_VBR_mean_bitrate_kbps(lame.flags, settings.vbrMeanKbps);
  codec->lame_set_VBR_min_bitrate_kbps(lame.flags, settings.vbrMinKbps);
  codec->lame_set_VBR_max_bitrate_kbps(lame.flags, settings.vbrMaxKbps);
  if (codec->lame_init_params(lame.flags) < 0)
    return makeMediaError(media_error::kCodecFailed, "The MP3 encoder refused its settings.");

  std::unique_ptr<std::FILE, Mp3FileCloser> out(std::fopen(mp3.c_str(), "wb"));
  if (!out) return makeMediaError(media_error::kCannotCreateOutput, "Cannot create " + mp3.filename().string() + ".");
  auto fail = [&](long code, const std::string& what) -> std::optional<sys::Error> {
    out.reset();
    std::error_code ignored;
    fs::remove(mp3, ignored);
    return makeMediaError(code, what);
  };

  std::vector<short> pcm(kFramesPerRound * static_cast<std::size_t>(info.channels));
  std::vector<unsigned char> coded(kOutputBytes);
  for (;;) {
    const std::size_t frames = reader->read(pcm.data(), kFramesPerRound);
    int bytes;
    if (frames > 0) {
      // With one channel set, interleaved input is taken from its left samples.
      bytes = info.channels == 2
                  ? codec->lame_encode_buffer_interleaved(lame.flags, pcm.data(), static_cast<int>(frames), coded.data(),
                                                   static_cast<int>(coded.size()))
                  : codec->lame_encode_buffer(lame.flags, pcm.data(), pcm.data(), static_cast<int>(frames), coded.data(),
                                       static_cast<int>(coded.size()));
    } else {
      if (reader->failed()) return fail(media_error::kCannotOpenInput, "The WAV file could not be read.");
      bytes = codec->lame_encode_flush(lame.flags, coded.data(), static_cast<int>(coded.size()));
    }
    if (bytes < 0) return fail(media_error::kCodecFailed, "The MP3 encoder failed (" + std::to_string(bytes) + ").");
    if (bytes > 0 && std::fwrite(coded.data(), 1, static_cast<std::size_t>(bytes), out.get()) != static_cast<std::size_t>(bytes))
      return fail(media_error::kWriteFailed, "Cannot write the MP3 file.");
    if (frames == 0) break;
  }
  // The file holds exactly what the encoder handed out; its first frame is not rewritten afterwards.
  if (std::ferror(out.get()) || std::fclose(out.release()) != 0)
    return fail(media_error::kWriteFailed, "Cannot write the MP3 file.");
  return std::nullopt;
}

}  // namespace media
