// Chat voice and text conversions: the voice converter against media's AMR codec called directly
// on the same minute of recording, and face conversion per character on a short and a long text.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "media/AmrCodec.h"
#include "media/WavFile.h"
#include "messaging/EmoticonTextConverter.h"
#include "messaging/IMVoiceConverter.h"
#include "support/Ratio.h"

namespace {

namespace fs = std::filesystem;

const fs::path kFolder = fs::temp_directory_path() / "vavo-bench-messaging";

// A minute of speech-like sound as the chat recorder writes it: 8 kHz, 16-bit, mono.
fs::path makeRecording() {
  const fs::path path = kFolder / "minute.wav";
  auto writer = media::WavWriter::create(path, 8000, 1, 16);
  std::vector<float> block(8000);
  unsigned noise = 1;
  for (int second = 0; second < 60; ++second) {
    for (int i = 0; i < 8000; ++i) {
      const double t = second + i / 8000.0;
      noise = noise * 1103515245u + 12345u;
      block[static_cast<std::size_t>(i)] =
          static_cast<float>(0.3 * std::sin(2 * std::numbers::pi * 220 * t) +
                             0.2 * std::sin(2 * std::numbers::pi * 1330 * t) + 0.02 * ((noise >> 16) / 32768.0 - 1.0));
    }
    writer->writeFrames(block.data(), block.size());
  }
  writer->finish();
  return path;
}

// Chat text of about `characters` characters: words and face codes mixed, the faces taken in
// panel order from `firstFace` on (a later face costs a longer look through the table).
std::string chatText(std::size_t characters, std::size_t firstFace = 0) {
  const auto faces = EmoticonTextConverter::faceCodes();
  std::string text;
  std::size_t count = 0, i = firstFace;
  while (count < characters) {
    text += "hello 你好 ";
    count += 9;
    text += faces[i % faces.size()].text;
    count += std::string(faces[i % faces.size()].text).size();
    ++i;
  }
  return text;
}

struct Recording {
  fs::path wav;
  Recording() {
    fs::create_directories(kFolder);
    wav = makeRecording();
  }
  ~Recording() {
    std::error_code ignored;
    fs::remove_all(kFolder, ignored);
  }
};

Recording* recording = nullptr;

void converterRoundTrip() {
  if (IMVoiceConverter::wavToAmr(recording->wav.string(), (kFolder / "converter.amr").string()) != 0 ||
      IMVoiceConverter::amrToWav((kFolder / "converter.amr").string(), (kFolder / "converter.wav").string()) != 0)
    std::printf("voice converter failed\n");
}

void codecRoundTrip() {
  if (media::AmrCodec::wavToAmr(recording->wav, kFolder / "codec.amr") ||
      media::AmrCodec::amrToWav(kFolder / "codec.amr", kFolder / "codec.wav"))
    std::printf("AMR codec failed\n");
}

void BM_ConverterRoundTrip(benchmark::State& state) {
  for (auto _ : state) converterRoundTrip();
}
BENCHMARK(BM_ConverterRoundTrip)->Unit(benchmark::kMillisecond);

void BM_CodecRoundTrip(benchmark::State& state) {
  for (auto _ : state) codecRoundTrip();
}
BENCHMARK(BM_CodecRoundTrip)->Unit(benchmark::kMillisecond);

}  // namespace

// The chat screens' entries (ChatScreensBench.cpp), the conversation list's under a burst of
// messages (ChatListBurstBench.cpp) and the film export's (FilmExportBench.cpp).
void chatScreensReport();
void chatListBurstReport();
void filmExportReport();

int main(int argc, char** argv) {
  chatScreensReport();
  chatListBurstReport();
  filmExportReport();
  Recording made;
  recording = &made;
  bench::ratio("60 s recording WAV to AMR and back: voice converter vs media's AMR codec", converterRoundTrip,
               codecRoundTrip, 1.1);

  // Per character: one 10,000-character text against the hundred 100-character texts it is made
  // of, so both sides hold the same words and faces and only the length differs.
  std::vector<std::string> shortCodes;
  std::string longCodes;
  std::size_t face = 0;
  for (int i = 0; i < 100; ++i) {
    shortCodes.push_back(chatText(100, face));
    face += static_cast<std::size_t>(std::count(shortCodes.back().begin(), shortCodes.back().end(), '['));
    longCodes += shortCodes.back();
  }
  std::vector<std::string> shortFaces;
  for (const auto& text : shortCodes) shortFaces.push_back(EmoticonTextConverter::convertToSystemEmoticons(text));
  const std::string longFaces = EmoticonTextConverter::convertToSystemEmoticons(longCodes);
  std::printf("texts: 100 of about 100 characters (%zu bytes in all), and their concatenation\n", longCodes.size());
  const int repeat = 20;  // long enough runs for the clock
  auto perChar = [&](const char* name, auto convert, const std::vector<std::string>& shortTexts,
                     const std::string& longText) {
    const double longSeconds = bench::medianSeconds(
        [&] {
          for (int r = 0; r < repeat; ++r) benchmark::DoNotOptimize(convert(longText));
        },
        7);
    const double shortSeconds = bench::medianSeconds(
        [&] {
          for (int r = 0; r < repeat; ++r)
            for (const auto& text : shortTexts) benchmark::DoNotOptimize(convert(text));
        },
        7);
    // Same characters on both sides, so the per-character ratio is the ratio of the times.
    const double r = longSeconds / shortSeconds;
    std::printf("%s per character, 10,000 vs 100 characters: %.2fx (long %.3f ms, 100 short %.3f ms, target <= 2.00x)%s\n",
                name, r, longSeconds * 1e3, shortSeconds * 1e3, r <= 2.0 ? "" : "  ABOVE TARGET");
  };
  perChar("codes to faces", [](const std::string& t) { return EmoticonTextConverter::convertToSystemEmoticons(t); },
          shortCodes, longCodes);
  perChar("faces to codes", [](const std::string& t) { return EmoticonTextConverter::convertToCommonEmoticons(t); },
          shortFaces, longFaces);

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
