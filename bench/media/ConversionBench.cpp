// Voice conversions through the media layer, against the same codec driven directly in a minimal
// loop over the same file: the wrapper should cost nothing measurable.
#include <benchmark/benchmark.h>
#include <lame/lame.h>
#include <opencore-amrnb/interf_enc.h>

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <vector>

#include "media/AmrCodec.h"
#include "media/Mp3Encoder.h"
#include "media/WavFile.h"
#include "support/Ratio.h"

namespace {

namespace fs = std::filesystem;

// Every input and output of this bench goes here, and the Files destructor deletes the whole
// folder, so nothing else may be kept in it.
const fs::path kFolder = fs::temp_directory_path() / "vavo-bench-media";

// A minute of speech-like sound (two tones and a little noise), laid out as the recorder writes it.
fs::path makeWav(const char* name, int rate, int channels) {
  const fs::path path = kFolder / name;
  // The 4096 must stay equal to the offset that both direct loops seek to; otherwise they would
  // start reading somewhere other than at the first sample.
  auto writer = media::WavWriter::create(path, rate, channels, 16, media::WavLayout{16, 4096});
  std::vector<float> block(static_cast<std::size_t>(rate * channels));
  unsigned noise = 1;
  for (int second = 0; second < 60; ++second) {
    for (int i = 0; i < rate; ++i) {
      const double t = second + static_cast<double>(i) / rate;
      // Unsigned overflow wraps, so the sequence is the same on every run. The top 16 bits are
      // mapped to -1 up to just under 1: the first step gives 1103527590, whose top half is 16838,
      // so the noise adds 0.02 * (0.514 - 1), about -0.0097. The three parts together stay within
      // 0.52 of zero, so nothing clips.
      noise = noise * 1103515245u + 12345u;
      const double v = 0.3 * std::sin(2 * std::numbers::pi * 220 * t) + 0.2 * std::sin(2 * std::numbers::pi * 1330 * t) +
                       0.02 * ((noise >> 16) / 32768.0 - 1.0);
      // Both channels of a stereo file get the same value: frame 5 fills entries 10 and 11.
      for (int c = 0; c < channels; ++c) block[static_cast<std::size_t>(i * channels + c)] = static_cast<float>(v);
    }
    writer->writeFrames(block.data(), static_cast<std::size_t>(rate));
  }
  writer->finish();
  return path;
}

void directMp3(const fs::path& wav, const fs::path& mp3) {
  std::FILE* in = std::fopen(wav.c_str(), "rb");
  std::FILE* out = std::fopen(mp3.c_str(), "w+b");
  std::fseek(in, 4096, SEEK_SET);
  lame_global_flags* lame = lame_init();
  lame_set_in_samplerate(lame, 16000);
  lame_set_num_channels(lame, 1);
  lame_set_VBR(lame, vbr_default);
  lame_set_quality(lame, 7);
  lame_set_VBR_mean_bitrate_kbps(lame, 16);
  lame_set_VBR_min_bitrate_kbps(lame, 16);
  lame_set_VBR_max_bitrate_kbps(lame, 16);
  lame_init_params(lame);
  std::vector<short> pcm(8192 * 2);
  // LAME's documented worst case for a block of 8192 samples: 10240 + 7200 = 17440 bytes.
  std::vector<unsigned char> coded(8192 * 5 / 4 + 7200);
  for (;;) {
    // An item is 4 bytes, one stereo pair of 16-bit samples, so the count is in frames. The
    // minute's 960,000 frames make 117 full blocks and one of 1536; the next read returns 0, which
    // flushes the encoder, writes its last bytes and then ends the loop.
    const std::size_t frames = std::fread(pcm.data(), 4, 8192, in);
    const int bytes = frames ? lame_encode_buffer_interleaved(lame, pcm.data(), static_cast<int>(frames), coded.data(),
                                                              static_cast<int>(coded.size()))
                             : lame_encode_flush(lame, coded.data(), static_cast<int>(coded.size()));
    if (bytes > 0) std::fwrite(coded.data(), 1, static_cast<std::size_t>(bytes), out);
    if (!frames) break;
  }
  // Like the app, the loop leaves the first frame as the encoder handed it out (no tag written back
  // into it afterwards), so both files hold the same bytes.
  lame_close(lame);
  std::fclose(out);
  std::fclose(in);
}

void directAmr(const fs::path& wav, const fs::path& amr) {
  std::FILE* in = std::fopen(wav.c_str(), "rb");
  std::FILE* out = std::fopen(amr.c_str(), "wb");
  std::fseek(in, 4096, SEEK_SET);
  std::fwrite("#!AMR\n", 1, 6, out);
  void* encoder = Encoder_Interface_init(0);
  short speech[160];
  unsigned char frame[64];
  // 160 samples are one 20 ms frame at 8 kHz, the size the encoder takes per call. The minute's
  // 480,000 samples make exactly 3000 frames, so no partial frame is left at the end.
  while (std::fread(speech, 2, 160, in) == 160) {
    const int n = Encoder_Interface_Encode(encoder, MR122, speech, frame, 0);
    std::fwrite(frame, 1, static_cast<std::size_t>(n), out);
  }
  Encoder_Interface_exit(encoder);
  std::fclose(out);
  std::fclose(in);
}

struct Files {
  fs::path wav16k, wav8k;
  Files() {
    fs::create_directories(kFolder);
    wav16k = makeWav("minute-16k-stereo.wav", 16000, 2);
    wav8k = makeWav("minute-8k-mono.wav", 8000, 1);
  }
  ~Files() {
    std::error_code ignored;
    fs::remove_all(kFolder, ignored);
  }
};

// Points at main's Files while the registered benchmarks run, so it must be set before
// RunSpecifiedBenchmarks.
Files* files = nullptr;

// The four-iterator form of std::equal compares lengths too, so a file that is merely the start of
// the other does not match.
bool sameBytes(const fs::path& a, const fs::path& b) {
  std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
  return std::equal(std::istreambuf_iterator<char>(fa), std::istreambuf_iterator<char>(),
                    std::istreambuf_iterator<char>(fb), std::istreambuf_iterator<char>());
}

void BM_WavToMp3(benchmark::State& state) {
  for (auto _ : state) media::Mp3Encoder::wavToMp3(files->wav16k, kFolder / "out.mp3");
}
BENCHMARK(BM_WavToMp3)->Unit(benchmark::kMillisecond);

void BM_DirectLame(benchmark::State& state) {
  for (auto _ : state) directMp3(files->wav16k, kFolder / "direct.mp3");
}
BENCHMARK(BM_DirectLame)->Unit(benchmark::kMillisecond);

void BM_WavToAmr(benchmark::State& state) {
  for (auto _ : state) media::AmrCodec::wavToAmr(files->wav8k, kFolder / "out.amr");
}
BENCHMARK(BM_WavToAmr)->Unit(benchmark::kMillisecond);

void BM_DirectAmr(benchmark::State& state) {
  for (auto _ : state) directAmr(files->wav8k, kFolder / "direct.amr");
}
BENCHMARK(BM_DirectAmr)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Made first so that the inputs exist before anything is timed, and destroyed as main returns,
  // after the last benchmark has used them.
  Files made;
  files = &made;
  // The two ratio runs also leave behind the four outputs that sameBytes reads below, so they have
  // to come before the comparison.
  bench::ratio(
      "60 s of 16 kHz stereo WAV to MP3 vs LAME in a minimal loop",
      [&] { media::Mp3Encoder::wavToMp3(made.wav16k, kFolder / "out.mp3"); },
      [&] { directMp3(made.wav16k, kFolder / "direct.mp3"); }, 1.1);
  bench::ratio(
      "60 s of 8 kHz WAV to AMR vs opencore-amr in a minimal loop",
      [&] { media::AmrCodec::wavToAmr(made.wav8k, kFolder / "out.amr"); },
      [&] { directAmr(made.wav8k, kFolder / "direct.amr"); }, 1.1);
  // Same input, same codec, same settings: the files must match byte for byte.
  const bool sameMp3 = sameBytes(kFolder / "out.mp3", kFolder / "direct.mp3");
  const bool sameAmr = sameBytes(kFolder / "out.amr", kFolder / "direct.amr");
  std::printf("outputs match the direct loop: mp3 %s, amr %s\n", sameMp3 ? "yes" : "NO", sameAmr ? "yes" : "NO");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
