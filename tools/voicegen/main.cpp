// vavo-voicegen: the demo's spoken-homework files, made with the app's own encoders.
//
//   vavo-voicegen tools/demo/files/spoken
//   vavo-voicegen --homework tools/demo/files/homework
//
// Each reading is a run of voiced "syllables" (a gliding tone with a few harmonics and a soft
// attack), one per syllable of the text, so the players have something of the right length to
// play. Model readings are 16 kHz MP3 (the answer settings); the teacher's comment is 8 kHz AMR-NB.
// The roles' avatars are round PNGs with the role's initial. With --homework it writes the homework
// voices instead, 8 kHz AMR-NB as the phone records them, as long as the demo replies say: the
// teacher's reading (read.amr), a child's handed-in recording (answer.amr) and the teacher's
// explanation of a wrong exercise (explain.amr).
#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "media/AmrCodec.h"
#include "media/Mp3Encoder.h"
#include "media/WavFile.h"

namespace fs = std::filesystem;

namespace {

struct Reading {
  const char* name;
  int syllables;
  double pitch;  // Hz of the voice
};

// Syllables as a speaker would read them, 0.28 s each with short gaps.
std::vector<float> speak(const Reading& reading, int rate) {
  std::vector<float> samples;
  const double syllable = 0.28;
  const double gap = 0.07;
  auto silence = [&](double seconds) { samples.insert(samples.end(), static_cast<std::size_t>(seconds * rate), 0.0f); };
  silence(0.15);
  for (int s = 0; s < reading.syllables; ++s) {
    const double base = reading.pitch * (1.0 + 0.08 * std::sin(s * 1.7));
    const int count = static_cast<int>(syllable * rate);
    double phase = 0;
    for (int i = 0; i < count; ++i) {
      const double t = static_cast<double>(i) / count;
      const double f = base * (1.0 + 0.12 * (0.5 - t));  // the pitch falls through the syllable
      phase += 2 * std::numbers::pi * f / rate;
      const double envelope = std::sin(std::numbers::pi * t);
      const double voice = std::sin(phase) + 0.5 * std::sin(2 * phase) + 0.25 * std::sin(3 * phase);
      samples.push_back(static_cast<float>(0.35 * envelope * voice / 1.75));
    }
    silence(gap);
  }
  silence(0.15);
  return samples;
}

bool writeWav(const fs::path& path, const std::vector<float>& samples, int rate) {
  auto writer = media::WavWriter::create(path, rate, 1, 16);
  return writer && writer->writeFrames(samples.data(), samples.size()) && writer->finish();
}

// Speaks the reading into a WAV at `rate`, then encodes it into <name>.<extension>.
bool makeVoice(const fs::path& folder, const Reading& reading, int rate, const char* extension) {
  const fs::path wav = folder / (std::string(reading.name) + ".tmp.wav");
  const fs::path target = folder / (std::string(reading.name) + extension);
  bool ok = writeWav(wav, speak(reading, rate), rate);
  if (ok) ok = std::string(extension) == ".mp3" ? !media::Mp3Encoder::wavToMp3(wav, target)
                                                : !media::AmrCodec::wavToAmr(wav, target);
  fs::remove(wav);
  return ok;
}

bool makeAvatar(const fs::path& folder, const char* name, const char* initial, QColor colour) {
  QImage image(120, 120, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(colour);
  painter.setPen(Qt::NoPen);
  painter.drawEllipse(0, 0, 120, 120);
  QFont font;
  font.setPixelSize(64);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(QRect(0, 0, 120, 120), Qt::AlignCenter, initial);
  painter.end();
  return image.save(QString::fromStdString((folder / name).string()), "PNG");
}

// The homework voices; each lasts 0.3 s + 0.35 s a syllable (12 s and 12.5 s, as the replies give).
bool makeHomeworkVoices(const fs::path& folder) {
  bool ok = makeVoice(folder, {"read", 33, 150}, 8000, ".amr");
  ok = makeVoice(folder, {"answer", 33, 290}, 8000, ".amr") && ok;
  return makeVoice(folder, {"explain", 35, 150}, 8000, ".amr") && ok;
}

}  // namespace

int main(int argc, char** argv) {
  const bool homework = argc == 3 && std::string(argv[1]) == "--homework";
  if (argc != 2 && !homework) {
    std::fprintf(stderr, "usage: vavo-voicegen OUTPUT_FOLDER\n       vavo-voicegen --homework OUTPUT_FOLDER\n");
    return 2;
  }
  const fs::path folder = argv[homework ? 2 : 1];
  fs::create_directories(folder);
  if (homework) {
    if (makeHomeworkVoices(folder)) return 0;
    std::fprintf(stderr, "vavo-voicegen: some files could not be written\n");
    return 1;
  }
  QGuiApplication app(argc, argv);  // the avatars are drawn with Qt
  const Reading models[] = {
      {"apple", 2, 190},      {"banana", 3, 190},        {"orange", 2, 190},     {"sentence_1", 7, 180},
      {"sentence_2", 6, 180}, {"dialog_tom_1", 5, 130},  {"dialog_amy_1", 6, 230}, {"dialog_tom_2", 4, 130},
      {"dialog_amy_2", 5, 230}, {"extra_1", 12, 175},
  };
  bool ok = true;
  for (const auto& reading : models) {
    ok = makeVoice(folder, reading, 16000, ".mp3") && ok;
    // The child's readings of the homework that is already handed in: a higher voice.
    const std::string child = "child_" + std::string(reading.name);
    ok = makeVoice(folder, {child.c_str(), reading.syllables, 290}, 16000, ".mp3") && ok;
  }
  ok = makeVoice(folder, {"teacher_comment", 14, 150}, 8000, ".amr") && ok;
  ok = makeAvatar(folder, "role_tom.png", "T", QColor(74, 144, 226)) && ok;
  ok = makeAvatar(folder, "role_amy.png", "A", QColor(245, 166, 35)) && ok;
  if (!ok) {
    std::fprintf(stderr, "vavo-voicegen: some files could not be written\n");
    return 1;
  }
  return 0;
}
