#include "render/QtGraphicsBackend.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

#include "render/QtText.h"
#include "ui/Text.h"

namespace render {

QImage toQImage(const ui::PixelBuffer& p) {
  if (p.empty()) return {};
  return QImage(p.rgba.data(), p.width, p.height, p.width * 4, QImage::Format_RGBA8888_Premultiplied);
}

namespace qt_graphics_detail {

// 32-bit ARGB words (RGB32's alpha byte is 0xff) to premultiplied R, G, B, A bytes, in place.
void toPremultipliedRgba(uchar* pixels, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    uchar* px = pixels + i * 4;
    QRgb word;
    std::memcpy(&word, px, 4);
    word = qPremultiply(word);
    px[0] = uchar(qRed(word));
    px[1] = uchar(qGreen(word));
    px[2] = uchar(qBlue(word));
    px[3] = uchar(qAlpha(word));
  }
}

// Readies the pages under a freshly allocated buffer for writing in one call. Otherwise each page
// is a trap into the kernel the first time it is written (a thousand for a full-screen picture),
// which on a virtual machine costs far more than the write itself. Small buffers are left alone;
// a kernel that cannot do it leaves the pages to fault in as before.
void prepareForWriting(void* start, std::size_t length) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
  if (length < (std::size_t(1) << 20)) return;
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto from = reinterpret_cast<std::uintptr_t>(start);
  const std::uintptr_t begin = (from + page - 1) & ~(page - 1);
  const std::uintptr_t end = (from + length) & ~(page - 1);
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
  (void)start;
  (void)length;
#endif
}

// A palette picture's indices to premultiplied R, G, B, A bytes through its colour table, in one
// pass: the table is premultiplied once rather than every pixel converted twice. An index past the
// table's end is clear, as Qt's own conversion makes it.
ui::PixelBuffer expandPalette(const QImage& indexed) {
  ui::PixelBuffer out;
  std::uint32_t table[256];
  const QList<QRgb> colours = indexed.colorTable();
  for (int i = 0; i < 256; ++i) {
    const QRgb word = qPremultiply(i < colours.size() ? colours[i] : QRgb(0));
    const uchar bytes[4] = {uchar(qRed(word)), uchar(qGreen(word)), uchar(qBlue(word)), uchar(qAlpha(word))};
    std::memcpy(&table[i], bytes, 4);
  }
  out.width = indexed.width();
  out.height = indexed.height();
  const std::size_t length = std::size_t(out.width) * std::size_t(out.height) * 4;
  out.rgba.reserve(length);
  prepareForWriting(out.rgba.data(), length);
  out.rgba.resize(length);
  uchar* to = out.rgba.data();
  for (int y = 0; y < out.height; ++y) {
    const uchar* from = indexed.constScanLine(y);
    for (int x = 0; x < out.width; ++x, to += 4) std::memcpy(to, &table[from[x]], 4);
  }
  return out;
}

}  // namespace qt_graphics_detail

ui::PixelBuffer fromQImage(const QImage& image) {
  ui::PixelBuffer out;
  if (image.isNull()) return out;
  const QImage img = image.format() == QImage::Format_RGBA8888_Premultiplied
                         ? image
                         : image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
  out.width = img.width();
  out.height = img.height();
  const std::size_t row = std::size_t(out.width) * 4;
  // Appended rather than sized first: a large picture's bytes are then written once, not zeroed
  // and written again.
  out.rgba.reserve(row * std::size_t(out.height));
  if (std::size_t(img.bytesPerLine()) == row) {
    out.rgba.assign(img.constBits(), img.constBits() + row * std::size_t(out.height));
  } else {
    for (int y = 0; y < out.height; ++y) out.rgba.insert(out.rgba.end(), img.constScanLine(y), img.constScanLine(y) + row);
  }
  return out;
}

ui::Size QtGraphicsBackend::measureText(const ui::AttributedString& text, const ui::TextBox& box) {
  if (text.empty()) return {0, 0};
  auto laid = layoutText(text, box.size.width, box.size.height, box.numberOfLines);
  return {laid.size.width(), laid.size.height()};
}

std::optional<std::size_t> QtGraphicsBackend::characterIndexAtPoint(const ui::AttributedString& text,
                                                                    const ui::TextBox& box, ui::Point point) {
  if (text.empty()) return std::nullopt;
  auto laid = layoutText(text, box.size.width, box.size.height, box.numberOfLines, LinesKept::WholeGlyphs);
  for (int i = 0; i < laid.lineCount; ++i) {
    const QTextLine line = laid.layout->lineAt(i);
    const double left = line.x();
    const double top = line.y();
    if (point.x < left || point.x > left + line.naturalTextWidth()) continue;
    if (point.y < top || point.y > top + line.height()) continue;
    int index = line.xToCursor(point.x, QTextLine::CursorOnCharacter);
    const int last = line.textStart() + line.textLength() - 1;
    if (last < line.textStart()) return std::nullopt;
    index = std::clamp(index, line.textStart(), last);
    return static_cast<std::size_t>(index);
  }
  return std::nullopt;
}

namespace {

// How far right a line of `box` starts, as drawText() places it by the text's alignment.
double lineOffset(const ui::AttributedString& text, const ui::TextBox& box, const QTextLine& line) {
  const double spare = box.size.width - line.naturalTextWidth();
  if (text.alignment == ui::TextAlignment::Center) return spare / 2;
  if (text.alignment == ui::TextAlignment::Right) return spare;
  return 0;
}

// The last kept line starting at or before UTF-16 index `index`.
int lineOfIndex(const TextLayoutResult& laid, std::size_t index) {
  int row = 0;
  while (row + 1 < laid.lineCount && std::size_t(laid.layout->lineAt(row + 1).textStart()) <= index) ++row;
  return row;
}

}  // namespace

ui::Rect QtGraphicsBackend::caretRect(const ui::AttributedString& text, const ui::TextBox& box, std::size_t index) {
  if (text.empty()) return GraphicsBackend::caretRect(text, box, index);
  auto laid = layoutText(text, box.size.width, box.size.height, box.numberOfLines, LinesKept::WholeGlyphs);
  if (laid.lineCount == 0) return GraphicsBackend::caretRect(text, box, index);
  const QTextLine line = laid.layout->lineAt(lineOfIndex(laid, index));
  const int at = std::min(int(index), line.textStart() + line.textLength());
  return {lineOffset(text, box, line) + line.cursorToX(at), line.y(), 0, line.height()};
}

std::size_t QtGraphicsBackend::cursorIndexAtPoint(const ui::AttributedString& text, const ui::TextBox& box,
                                                  ui::Point point) {
  if (text.empty()) return 0;
  auto laid = layoutText(text, box.size.width, box.size.height, box.numberOfLines, LinesKept::WholeGlyphs);
  if (laid.lineCount == 0) return 0;
  int row = 0;
  while (row + 1 < laid.lineCount && point.y >= laid.layout->lineAt(row + 1).y()) ++row;
  const QTextLine line = laid.layout->lineAt(row);
  int index = line.xToCursor(point.x - lineOffset(text, box, line), QTextLine::CursorBetweenCharacters);
  // Beside the end of a line that goes on below, the cursor stays on this line: before its line
  // break or the space it wrapped at.
  const int end = line.textStart() + line.textLength();
  if (row + 1 < laid.lineCount && index >= end && end > line.textStart()) {
    const QChar last = laid.layout->text().at(end - 1);
    if (last == QChar(0x2028) || last.isSpace()) index = end - 1;
  }
  return std::size_t(std::max(index, 0));
}

ui::FontMetrics QtGraphicsBackend::fontMetrics(const ui::Font& font) {
  QFontMetricsF fm(qtFont(font), metricsDevice());
  return {fm.ascent(), fm.descent(), fm.leading(), fm.height(), fm.capHeight(), fm.xHeight()};
}

std::vector<ui::DecodedFrame> QtGraphicsBackend::decode(const std::vector<std::uint8_t>& bytes) {
  using qt_graphics_detail::toPremultipliedRgba;
  std::vector<ui::DecodedFrame> frames;
  // A view of the caller's bytes, which outlive the reader.
  QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  // A PNG (nearly every bundled picture) is named to the reader, which then skips probing the
  // content; anything else is recognised by its content.
  static const char kPngSignature[] = "\x89PNG\r\n\x1a\n";
  const bool png = bytes.size() >= 8 && std::memcmp(bytes.data(), kPngSignature, 8) == 0;
  QImageReader reader(&buffer, png ? QByteArray("png") : QByteArray());
  reader.setAutoTransform(true);  // upright by the orientation tag
  reader.setDecideFormatFromContent(!png);
  // Left to detect the format, the reader would load every image format plugin (JPEG's library
  // with it) to ask each whether it reads PNG, before it takes its own PNG reader.
  if (png) reader.setAutoDetectImageFormat(false);
  if (png) {
    // A still picture decodes straight into the buffer the picture keeps, when the reader's pixel
    // format is one word per pixel: no second copy of a large picture.
    const QSize size = reader.size();
    const QImage::Format format = reader.imageFormat();
    // Sizes beyond the reader's allocation limit take the ordinary road, where the reader refuses
    // them before anything is allocated.
    const double megabytes = double(size.width()) * double(size.height()) * 4 / (1024.0 * 1024.0);
    const bool withinLimit = QImageReader::allocationLimit() <= 0 || megabytes <= QImageReader::allocationLimit();
    if (size.isValid() && withinLimit && (format == QImage::Format_ARGB32 || format == QImage::Format_RGB32)) {
      ui::DecodedFrame f;
      f.pixels.width = size.width();
      f.pixels.height = size.height();
      const std::size_t length = std::size_t(size.width()) * std::size_t(size.height()) * 4;
      f.pixels.rgba.reserve(length);
      qt_graphics_detail::prepareForWriting(f.pixels.rgba.data(), length);
      f.pixels.rgba.resize(length);
      uchar* const ours = f.pixels.rgba.data();
      QImage into(ours, size.width(), size.height(), size.width() * 4, format);
      if (!reader.read(&into)) return frames;
      if (into.constBits() == ours) {
        toPremultipliedRgba(ours, std::size_t(size.width()) * std::size_t(size.height()));
      } else {
        f.pixels = fromQImage(into);  // the reader made its own picture (turned upright, say)
      }
      frames.push_back(std::move(f));
      return frames;
    }
  }
  while (true) {
    QImage img = reader.read();
    if (img.isNull()) break;
    ui::DecodedFrame f;
    if (img.format() == QImage::Format_Indexed8) {
      // A palette picture (a drawn one of few colours, the launch picture) is a quarter of the
      // bytes to inflate; its pixels go through the table straight into the buffer kept.
      f.pixels = qt_graphics_detail::expandPalette(img);
    } else {
      img.convertTo(QImage::Format_RGBA8888_Premultiplied);  // in place where Qt can
      f.pixels = fromQImage(img);
    }
    f.delay = std::max(0, reader.nextImageDelay()) / 1000.0;
    frames.push_back(std::move(f));
    if (!reader.supportsAnimation() || reader.imageCount() == 1 || !reader.canRead()) break;
  }
  return frames;
}

namespace {
std::vector<std::uint8_t> encode(const ui::PixelBuffer& pixels, const char* format, int quality) {
  QImage img = toQImage(pixels);
  if (img.isNull()) return {};
  if (std::strcmp(format, "JPEG") == 0) {
    // JPEG has no alpha: flatten on white, as the platform does.
    QImage flat(img.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter p(&flat);
    p.drawImage(0, 0, img);
    p.end();
    img = flat;
  }
  QByteArray out;
  QBuffer buffer(&out);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  writer.setQuality(quality);
  if (!writer.write(img)) return {};
  return {out.begin(), out.end()};
}
}  // namespace

std::vector<std::uint8_t> QtGraphicsBackend::encodePNG(const ui::PixelBuffer& pixels) { return encode(pixels, "PNG", -1); }

std::vector<std::uint8_t> QtGraphicsBackend::encodeJPEG(const ui::PixelBuffer& pixels, double quality) {
  return encode(pixels, "JPEG", int(std::lround(std::clamp(quality, 0.0, 1.0) * 100)));
}

ui::PixelBuffer QtGraphicsBackend::scale(const ui::PixelBuffer& pixels, int width, int height) {
  QImage img = toQImage(pixels);
  if (img.isNull() || width <= 0 || height <= 0) return {};
  return fromQImage(img.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void installQtBackend() {
  if (!QGuiApplication::instance()) {
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
      setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "vavo";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);  // lives for the whole process
    (void)app;
  }
  if (!ui::GraphicsBackend::isInstalled()) ui::GraphicsBackend::install(std::make_shared<QtGraphicsBackend>());
}

}  // namespace render
