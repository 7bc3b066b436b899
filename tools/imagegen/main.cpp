// vavo-imagegen <pictures.json> <output folder>
// Renders every picture the description names as <name>@2x.png and <name>@3x.png, so the whole
// set is redrawn with one command and looks like one family.
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QList>
#include <QSet>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "PictureDescription.h"

namespace {

// `picture` as a palette picture of its own colours, or a null picture when it has more than 256
// of them or the palette would not give back exactly its pixels.
QImage withPalette(const QImage& picture) {
  const QImage plain = picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  QList<QRgb> colours;
  QSet<QRgb> seen;
  for (int y = 0; y < plain.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(plain.constScanLine(y));
    for (int x = 0; x < plain.width(); ++x) {
      if (seen.contains(row[x])) continue;
      if (colours.size() == 256) return {};
      seen.insert(row[x]);
      colours.push_back(row[x]);
    }
  }
  QImage indexed = plain.convertToFormat(QImage::Format_Indexed8, colours, Qt::ThresholdDither | Qt::AvoidDither);
  if (indexed.convertToFormat(picture.format()) != picture) return {};
  return indexed;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <pictures.json> <output folder>\n", argv[0]);
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);

  const int iconFont = QFontDatabase::addApplicationFont(
      QStringLiteral("/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"));
  if (iconFont < 0) {
    std::fprintf(stderr, "imagegen: the Material Icons font is not installed (scripts/setup installs it)\n");
    return 1;
  }
  const QString iconFamily = QFontDatabase::applicationFontFamilies(iconFont).value(0);

  std::ifstream in(argv[1]);
  nlohmann::json description = nlohmann::json::parse(in, nullptr, false);
  if (description.is_discarded() || !description.contains("pictures")) {
    std::fprintf(stderr, "imagegen: %s is not a picture description\n", argv[1]);
    return 1;
  }
  const std::filesystem::path out = argv[2];
  std::filesystem::create_directories(out);

  int failures = 0, written = 0;
  for (const auto& entry : description["pictures"]) {
    std::string error;
    auto spec = PictureDescription::fromJson(entry, error);
    if (!spec) {
      std::fprintf(stderr, "imagegen: %s\n", error.c_str());
      ++failures;
      continue;
    }
    for (int scale : {2, 3}) {
      const auto file = out / (spec->name + "@" + std::to_string(scale) + "x.png");
      QImage picture = spec->render(scale, iconFamily);
      // A picture without a see-through pixel is written without its alpha channel: the same
      // pixels, a quarter less to inflate when the app reads it (the launch picture, before the
      // first frame).
      if (QImage opaque = picture.convertToFormat(QImage::Format_RGB32); opaque.convertToFormat(picture.format()) == picture)
        picture = opaque;
      // A picture of at most 256 colours (a flat fill with its text, like the launch picture) is
      // written with a palette: a byte a pixel instead of three or four, so the launch picture
      // reads in about half the time.
      if (QImage indexed = withPalette(picture); !indexed.isNull()) picture = indexed;
      if (!picture.save(QString::fromStdString(file.string()), "PNG")) {
        std::fprintf(stderr, "imagegen: cannot write %s\n", file.c_str());
        ++failures;
      } else {
        ++written;
      }
    }
  }
  std::printf("imagegen: %d pictures written, %d failures\n", written, failures);
  return failures == 0 ? 0 : 1;
}
