/*
 * Moves pictures between encoded files, QImage and the tightly packed RGBA bytes of Pixels.
 * Decoding runs QImageReader over memory and copies the result out through fromImage; encoding and
 * scaling first wrap the caller's pixels with toImage, without a copy. Cropping works on the bytes
 * alone. Failed decoding or encoding gives nullopt and sets the error, while sizes that leave
 * nothing to scale or crop give an empty Pixels.
 */
#include "media/Picture.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "media/MediaError.h"

namespace media {

namespace {

QImage toImage(const Pixels& p) {
  // Wraps the caller's bytes; every use copies before they could go away.
  return QImage(p.rgba.data(), p.width, p.height, p.width * 4, QImage::Format_RGBA8888);
}

// Copies row by row, since a QImage may space its scan lines wider than width * 4. The result owns
// its bytes, which scaled() relies on: Qt may return an image still sharing the caller's buffer
// when the size doesn't change. A null image gives an empty Pixels.
Pixels fromImage(const QImage& source) {
  const QImage image = source.convertToFormat(QImage::Format_RGBA8888);
  Pixels p;
  p.width = image.width();
  p.height = image.height();
  p.rgba.resize(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 4);
  const auto row = static_cast<std::size_t>(p.width) * 4;
  for (int y = 0; y < p.height; ++y) std::memcpy(p.rgba.data() + static_cast<std::size_t>(y) * row, image.constScanLine(y), row);
  return p;
}

}  // namespace

// Reads colour as 0xRRGGBBAA, the same order at() returns: 0xFF8000FF writes 255, 128, 0, 255.
// Negative sizes become 0 and give no bytes.
Pixels Pixels::filled(int width, int height, std::uint32_t colour) {
  Pixels p;
  p.width = std::max(0, width);
  p.height = std::max(0, height);
  p.rgba.resize(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 4);
  for (std::size_t i = 0; i < p.rgba.size(); i += 4) {
    p.rgba[i] = static_cast<std::uint8_t>(colour >> 24);
    p.rgba[i + 1] = static_cast<std::uint8_t>(colour >> 16);
    p.rgba[i + 2] = static_cast<std::uint8_t>(colour >> 8);
    p.rgba[i + 3] = static_cast<std::uint8_t>(colour);
  }
  return p;
}

std::uint32_t Pixels::at(int x, int y) const {
  // Outside the picture the answer is 0, which can't be told from a transparent black pixel.
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  const std::uint8_t* px = rgba.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
  return (static_cast<std::uint32_t>(px[0]) << 24) | (static_cast<std::uint32_t>(px[1]) << 16) |
         (static_cast<std::uint32_t>(px[2]) << 8) | px[3];
}

std::optional<Pixels> Picture::decode(const std::vector<std::uint8_t>& bytes, bool upright, sys::Error* error) {
  // fromRawData doesn't copy, so bytes must stay in place while the buffer and reader use it; both
  // end with this call.
  QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  // Must be set before read(), which applies the turn; a quarter turn swaps width and height.
  reader.setAutoTransform(upright);
  QImage image = reader.read();
  if (image.isNull()) {
    setError(error, makeMediaError(media_error::kNotPicture,
                                   "The picture could not be read: " + reader.errorString().toStdString()));
    return std::nullopt;
  }
  return fromImage(image);
}

std::optional<Pixels> Picture::decodeFile(const std::filesystem::path& path, bool upright, sys::Error* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    setError(error, makeMediaError(media_error::kCannotOpenInput, "Cannot open " + path.filename().string() + "."));
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return decode(bytes, upright, error);
}

// Asks the reader for its transformation without calling read(), so no picture is produced. Bytes
// that give no transformation fall to the default, 1.
int Picture::exifOrientation(const std::vector<std::uint8_t>& bytes) {
  QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  // Qt's transformation flags, mapped back to the EXIF numbering.
  switch (static_cast<int>(reader.transformation())) {
    case QImageIOHandler::TransformationMirror: return 2;
    case QImageIOHandler::TransformationRotate180: return 3;
    case QImageIOHandler::TransformationFlip: return 4;
    case QImageIOHandler::TransformationFlipAndRotate90: return 5;
    case QImageIOHandler::TransformationRotate90: return 6;
    case QImageIOHandler::TransformationMirrorAndRotate90: return 7;
    case QImageIOHandler::TransformationRotate270: return 8;
    default: return 1;
  }
}

std::optional<std::vector<std::uint8_t>> Picture::encode(const Pixels& pixels, PictureFormat format, double quality,
                                                         sys::Error* error) {
  // toImage hands Qt a bare pointer, so too few bytes for the stated size would make it read past
  // the vector.
  if (pixels.empty() || pixels.rgba.size() != static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.height) * 4) {
    setError(error, makeMediaError(media_error::kInvalidSettings, "There is no picture to encode."));
    return std::nullopt;
  }
  QImage image = toImage(pixels);
  // JPEG has no alpha: flatten onto white, as a photo saved from the app would look.
  if (format == PictureFormat::Jpeg) {
    // Drawing over the white fill blends by alpha: black at alpha 128 comes out as a grey of about
    // 127.
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    painter.end();
    image = flat;
  }
  QByteArray out;
  QBuffer buffer(&out);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format == PictureFormat::Png ? "png" : "jpeg");
  if (format == PictureFormat::Jpeg) writer.setQuality(static_cast<int>(std::lround(std::clamp(quality, 0.0, 1.0) * 100)));
  if (!writer.write(image)) {
    setError(error, makeMediaError(media_error::kCodecFailed, "The picture could not be encoded: " +
                                                                  writer.errorString().toStdString()));
    return std::nullopt;
  }
  return std::vector<std::uint8_t>(out.begin(), out.end());
}

Pixels Picture::scaled(const Pixels& pixels, int width, int height) {
  if (pixels.empty() || width <= 0 || height <= 0) return {};
  return fromImage(toImage(pixels).scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

Pixels Picture::scaledToFit(const Pixels& pixels, int boxWidth, int boxHeight) {
  if (pixels.empty() || boxWidth <= 0 || boxHeight <= 0) return {};
  // The smaller ratio makes both sides fit: 4000 x 3000 in a 1000 x 1000 box gives min(0.25,
  // 0.333) = 0.25, so 1000 x 750.
  const double factor = std::min(static_cast<double>(boxWidth) / pixels.width, static_cast<double>(boxHeight) / pixels.height);
  // The lower bound keeps a thin picture from vanishing: 5000 x 2 in a 100 x 100 box would round
  // to a height of 0, which scaled() answers with an empty picture.
  const int w = std::clamp(static_cast<int>(std::lround(pixels.width * factor)), 1, boxWidth);
  const int h = std::clamp(static_cast<int>(std::lround(pixels.height * factor)), 1, boxHeight);
  return scaled(pixels, w, h);
}

Pixels Picture::cropped(const Pixels& pixels, const PixelRect& rect) {
  // The far edges are exclusive: x = -10 with width 50 keeps columns 0 to 39 of a wide enough
  // picture, so the result can be smaller than rect.
  const int x0 = std::max(0, rect.x), y0 = std::max(0, rect.y);
  const int x1 = std::min(pixels.width, rect.x + rect.width), y1 = std::min(pixels.height, rect.y + rect.height);
  if (x1 <= x0 || y1 <= y0) return {};
  Pixels out;
  out.width = x1 - x0;
  out.height = y1 - y0;
  out.rgba.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4);
  const auto row = static_cast<std::size_t>(out.width) * 4;
  for (int y = 0; y < out.height; ++y)
    std::memcpy(out.rgba.data() + static_cast<std::size_t>(y) * row,
                pixels.rgba.data() + ((static_cast<std::size_t>(y0 + y) * static_cast<std::size_t>(pixels.width)) + static_cast<std::size_t>(x0)) * 4,
                row);
  return out;
}

}  // namespace media
