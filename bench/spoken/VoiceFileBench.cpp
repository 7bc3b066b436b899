// A spoken answer's conversion through its voice file record (name, folders, skip rules) against
// the MP3 encoder alone on the same minute of recording: the record should cost nothing measurable.
// The program then prints the reading list's frame figures (ReadingListBench.cpp).
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <vector>

#include "ReadingListBench.h"
#include "media/Mp3Encoder.h"
#include "media/WavFile.h"
#include "spoken/ZQVDownLoadVoice.h"
#include "spoken/ZQVRecordingVoiceModel.h"
#include "support/Ratio.h"
#include "sys/Sandbox.h"

namespace {

namespace fs = std::filesystem;

const fs::path kFolder = fs::temp_directory_path() / "vavo-bench-spoken";

// A minute of speech-like sound in the 16 kHz recorder's layout.
fs::path makeAnswer() {
  const fs::path path = kFolder / "answer.wav";
  auto writer = media::WavWriter::create(path, 16000, 2, 16, media::WavLayout{16, 4096});
  std::vector<float> block(16000 * 2);
  for (int second = 0; second < 60; ++second) {
    for (int i = 0; i < 16000; ++i) {
      const double t = second + i / 16000.0;
      const double v = 0.3 * std::sin(2 * std::numbers::pi * 220 * t) + 0.2 * std::sin(2 * std::numbers::pi * 1330 * t);
      block[static_cast<std::size_t>(2 * i)] = block[static_cast<std::size_t>(2 * i + 1)] = static_cast<float>(v);
    }
    writer->writeFrames(block.data(), 16000);
  }
  writer->finish();
  return path;
}

// One conversion of a fresh record; its MP3 goes again so that every run encodes.
void recordCafToMp3(const fs::path& wav) {
  ZQVRecordingVoiceModel record;
  record.voicWavPath = wav.string();
  record.cafToMp3();
  fs::remove(record.voicAmrPath);
}

const fs::path* answer = nullptr;

void BM_RecordCafToMp3(benchmark::State& state) {
  for (auto _ : state) recordCafToMp3(*answer);
}
BENCHMARK(BM_RecordCafToMp3)->Unit(benchmark::kMillisecond);

void BM_EncoderAlone(benchmark::State& state) {
  for (auto _ : state) media::Mp3Encoder::wavToMp3(*answer, kFolder / "alone.mp3");
}
BENCHMARK(BM_EncoderAlone)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  fs::remove_all(kFolder);
  fs::create_directories(kFolder);
  sys::Sandbox::setUp(kFolder / "sandbox", kFolder / "bundle");
  const fs::path made = makeAnswer();
  answer = &made;
  bench::ratio(
      "cafToMp3 of a 60 s answer vs Mp3Encoder::wavToMp3 alone", [&] { recordCafToMp3(made); },
      [&] { media::Mp3Encoder::wavToMp3(made, kFolder / "alone.mp3"); }, 1.1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  fs::remove_all(kFolder);
  readingListFrames();
  return 0;
}
