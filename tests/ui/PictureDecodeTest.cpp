// Pictures decoded from files: the pixels the toolkit keeps are exactly Qt's own reading of the
// file, premultiplied, whatever the file's pixel layout; named pictures carry their name.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/ui/UiEnvironment.h"
#include "sys/Sandbox.h"
#include "ui/Image.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> encoded(const QImage& image, const char* format) {
  QByteArray out;
  QBuffer buffer(&out);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, format, format == std::string("JPEG") ? 90 : -1)) return {};
  return {out.begin(), out.end()};
}

// Every colour value at every opacity, so a slip in premultiplying or in the channel order shows.
QImage everyValue(QImage::Format format) {
  QImage image(256, 256, QImage::Format_ARGB32);
  for (int a = 0; a < 256; ++a)
    for (int c = 0; c < 256; ++c) image.setPixel(c, a, qRgba(c, 255 - c, (c * 7) & 0xff, a));
  return image.convertToFormat(format);
}

struct DecodeCase {
  const char* name;
  QImage::Format format;
  const char* fileFormat;
  friend void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }
};

class PictureDecode : public ::testing::TestWithParam<DecodeCase> {
 protected:
  test::UiEnvironment env;
};

TEST_P(PictureDecode, PixelsAreQtsReadingPremultiplied) {
  const auto& c = GetParam();
  const auto bytes = encoded(everyValue(c.format), c.fileFormat);
  ASSERT_FALSE(bytes.empty());
  QImage reference;
  ASSERT_TRUE(reference.loadFromData(bytes.data(), int(bytes.size())));
  reference = reference.convertToFormat(QImage::Format_RGBA8888_Premultiplied);

  const auto image = ui::Image::withData(bytes, 2);
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(image->pixelWidth(), reference.width());
  ASSERT_EQ(image->pixelHeight(), reference.height());
  EXPECT_EQ(image->scale(), 2);
  const auto& rgba = image->pixels().rgba;
  ASSERT_EQ(rgba.size(), std::size_t(reference.width()) * reference.height() * 4);
  int differing = 0;
  for (int y = 0; y < reference.height(); ++y)
    differing += std::memcmp(&rgba[std::size_t(y) * reference.width() * 4], reference.constScanLine(y),
                             std::size_t(reference.width()) * 4) != 0;
  EXPECT_EQ(differing, 0) << "rows that differ from Qt's reading";
}

INSTANTIATE_TEST_SUITE_P(Layouts, PictureDecode,
                         ::testing::Values(DecodeCase{"PngWithAlpha", QImage::Format_ARGB32, "PNG"},
                                           DecodeCase{"PngOpaque", QImage::Format_RGB32, "PNG"},
                                           DecodeCase{"PngPalette", QImage::Format_Indexed8, "PNG"},
                                           DecodeCase{"PngGrey", QImage::Format_Grayscale8, "PNG"},
                                           DecodeCase{"PngSixteenBit", QImage::Format_RGBA64, "PNG"},
                                           DecodeCase{"Jpeg", QImage::Format_RGB32, "JPEG"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A PNG that announces `width` x `height` RGBA pixels and holds none.
std::vector<std::uint8_t> pngHeaderOnly(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  auto be32 = [&out](std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
  };
  be32(13);
  const std::size_t typeAt = out.size();
  for (char c : std::string("IHDR")) out.push_back(std::uint8_t(c));
  be32(width);
  be32(height);
  for (std::uint8_t b : {8, 6, 0, 0, 0}) out.push_back(b);  // 8 bits, RGBA, no interlacing
  std::uint32_t crc = 0xffffffffu;
  for (std::size_t i = typeAt; i < out.size(); ++i) {
    crc ^= out[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  be32(crc ^ 0xffffffffu);
  return out;
}

TEST(PictureDecodeErrors, TruncatedForeignOrOversizedBytesGiveNoPicture) {
  test::UiEnvironment env;
  auto png = encoded(everyValue(QImage::Format_ARGB32), "PNG");
  ASSERT_GT(png.size(), 100u);
  const std::vector<std::vector<std::uint8_t>> bad = {
      {png.begin(), png.begin() + 8},    // the signature alone
      {png.begin(), png.begin() + 40},   // the header, no pixels
      {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'},
      pngHeaderOnly(10, 10),             // a sound header, no pixels
      pngHeaderOnly(60000, 60000),       // 14 GB announced: refused, not allocated
  };
  for (const auto& bytes : bad) EXPECT_EQ(ui::Image::withData(bytes), nullptr) << bytes.size() << " bytes";
}

// A bundle holding one picture, "values@2x.png" (every value at every opacity), set up as the app's.
fs::path bundleWithValues(test::UiEnvironment& env) {
  const fs::path bundle = env.root() / "bundle";
  fs::create_directories(bundle);
  const auto png = encoded(everyValue(QImage::Format_ARGB32), "PNG");
  std::ofstream(bundle / "values@2x.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
  sys::Sandbox::setUp(env.root() / "sandbox", bundle);
  return bundle;
}

TEST(PictureDecodeNamed, NamedPictureKeepsTheFilesPixelsAndItsName) {
  test::UiEnvironment env;
  const fs::path bundle = bundleWithValues(env);
  ui::Image::clearCache();

  const auto named = ui::Image::named("values");
  const auto fromFile = ui::Image::withContentsOfFile(bundle / "values@2x.png");
  ASSERT_NE(named, nullptr);
  ASSERT_NE(fromFile, nullptr);
  EXPECT_FALSE(named->isPlaceholder());
  EXPECT_EQ(named->name(), "values");
  EXPECT_EQ(fromFile->name(), "");
  EXPECT_EQ(named->scale(), 2);
  EXPECT_EQ(named->pixels().rgba, fromFile->pixels().rgba);
  EXPECT_EQ(ui::Image::named("values"), named);
}

// A picture asked for by several threads at once (the launch picture is read ahead beside the
// app's start while the start page asks for it) is read once and is one picture for all of them;
// a missing one is one placeholder.
TEST(PictureDecodeNamed, ThreadsAskingAtOnceShareOneReading) {
  test::UiEnvironment env;
  bundleWithValues(env);
  for (const std::string name : {"values", "nothing-by-this-name"}) {
    SCOPED_TRACE(name);
    ui::Image::clearCache();
    std::vector<ui::ImagePtr> got(8);
    std::vector<std::thread> threads;
    for (auto& slot : got) threads.emplace_back([&slot, name] { slot = ui::Image::named(name); });
    for (auto& t : threads) t.join();
    ASSERT_NE(got[0], nullptr);
    for (const auto& image : got) EXPECT_EQ(image, got[0]);
    EXPECT_EQ(ui::Image::named(name), got[0]);
  }
}

}  // namespace
