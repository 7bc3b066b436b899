/*
 * Checks picture encoding, decoding, turning, scaling and cropping on small two-colour images
 * built in memory. halves() paints the left half red and the right half blue, so the colour at a
 * single point tells which way a result is turned or where it was cut. PNG and cropped results are
 * compared exactly, while JPEG and scaled ones go through reddish() and bluish(), which leave room
 * for colour drift. For the camera cases an orientation tag is spliced into an encoded JPEG, so
 * the same stored picture serves for several orientations.
 */
#include <gtest/gtest.h>

#include "media/MediaError.h"
#include "media/Picture.h"

namespace {

using media::Picture;
using media::Pixels;

// Colours are packed with red in the top byte and alpha in the lowest, so both of these are fully
// opaque.
constexpr std::uint32_t kRed = 0xFF0000FF;
constexpr std::uint32_t kBlue = 0x0000FFFF;

// Left half red, right half blue.
Pixels halves(int width, int height) {
  Pixels p = Pixels::filled(width, height, kRed);
  const Pixels blue = Pixels::filled(width / 2, height, kBlue);
  // The blue picture is uniform, so its first row serves for every y. With width 6 and y 1 the
  // copy writes 12 bytes from offset (6 + 3) * 4 = 36. An odd width leaves the last column red.
  for (int y = 0; y < height; ++y)
    std::copy_n(blue.rgba.begin(), width / 2 * 4, p.rgba.begin() + (y * width + width / 2) * 4);
  return p;
}

bool reddish(std::uint32_t c) { return (c >> 24) > 200 && ((c >> 8) & 0xFF) < 60; }
bool bluish(std::uint32_t c) { return (c >> 24) < 60 && ((c >> 8) & 0xFF) > 200; }

// A JPEG as a camera writes it: the picture as the sensor saw it, with an EXIF orientation.
std::vector<std::uint8_t> withExifOrientation(std::vector<std::uint8_t> jpeg, int orientation) {
  // The length 34 counts its own two bytes but not the marker: 2 + 6 for the Exif name + 8 + 2 +
  // 12 + 4. Adding or removing bytes here means changing it too.
  const std::vector<std::uint8_t> app1 = {
      0xFF, 0xE1, 0x00, 34, 'E', 'x', 'i', 'f', 0, 0,                 // segment, length, "Exif"
      'M', 'M', 0x00, 0x2A, 0x00, 0x00, 0x00, 0x08,                   // big-endian TIFF, IFD at 8
      0x00, 0x01,                                                     // one entry
      0x01, 0x12, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01,                 // orientation, SHORT, 1 value
      0x00, static_cast<std::uint8_t>(orientation), 0x00, 0x00,       // the value
      0x00, 0x00, 0x00, 0x00};                                        // no next IFD
  jpeg.insert(jpeg.begin() + 2, app1.begin(), app1.end());           // right after SOI
  return jpeg;
}

TEST(PictureTest, PngKeepsEveryPixelAndAlpha) {
  Pixels p = halves(6, 4);
  // Only the alpha byte of the top left pixel changes; its red stays 0xFF, so a decoder that
  // multiplied colour by alpha would fail the comparison below.
  p.rgba[3] = 0x40;  // one translucent pixel
  const auto png = Picture::encode(p, media::PictureFormat::Png);
  ASSERT_TRUE(png);
  const auto back = Picture::decode(*png);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, 6);
  EXPECT_EQ(back->height, 4);
  EXPECT_EQ(back->rgba, p.rgba);
}

TEST(PictureTest, JpegQualityTradesSizeForFidelity) {
  Pixels p = halves(64, 64);
  // Fills the green bytes with a busy pattern that wraps at 256 (pixel 7 gets 259 - 256 = 3),
  // giving the low quality detail to throw away.
  for (int i = 0; i < 64 * 64; ++i) p.rgba[static_cast<std::size_t>(i) * 4 + 1] = static_cast<std::uint8_t>(i * 37);
  const auto best = Picture::encode(p, media::PictureFormat::Jpeg, 1.0);
  const auto small = Picture::encode(p, media::PictureFormat::Jpeg, 0.1);
  ASSERT_TRUE(best && small);
  EXPECT_LT(small->size(), best->size() / 2);
  EXPECT_TRUE(Picture::decode(*small));
}

TEST(PictureTest, DecodingSetsCameraPicturesUpright) {
  const auto jpeg = Picture::encode(halves(32, 16), media::PictureFormat::Jpeg, 0.95);
  ASSERT_TRUE(jpeg);
  struct Case {
    int orientation;
    int width, height;
    int redX, redY;  // a point that must be red once upright
    int blueX, blueY;
  };
  const Case cases[] = {
      {1, 32, 16, 4, 8, 28, 8},   // as stored
      {3, 32, 16, 28, 8, 4, 8},   // turned half round
      {6, 16, 32, 8, 4, 8, 28},   // the left edge ends at the top
      {8, 16, 32, 8, 28, 8, 4},   // the left edge ends at the bottom
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.orientation);
    const auto bytes = withExifOrientation(*jpeg, c.orientation);
    EXPECT_EQ(Picture::exifOrientation(bytes), c.orientation);
    const auto upright = Picture::decode(bytes);
    ASSERT_TRUE(upright);
    EXPECT_EQ(upright->width, c.width);
    EXPECT_EQ(upright->height, c.height);
    EXPECT_TRUE(reddish(upright->at(c.redX, c.redY)));
    EXPECT_TRUE(bluish(upright->at(c.blueX, c.blueY)));

    // With false the orientation is not applied, so the width stays 32 even for 6 and 8, whose
    // upright width is 16.
    const auto stored = Picture::decode(bytes, false);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->width, 32);
  }
}

TEST(PictureTest, ScalesIntoABoxAndCrops) {
  const Pixels p = halves(400, 300);
  // The tighter side decides the scale: 100 / 400 = 0.25 beats 100 / 300, giving 100 x 75. A
  // larger box enlarges the same way, by 2.5 to 1000 x 750.
  const Pixels down = Picture::scaledToFit(p, 100, 100);
  EXPECT_EQ(down.width, 100);
  EXPECT_EQ(down.height, 75);
  EXPECT_TRUE(reddish(down.at(10, 40)));
  EXPECT_TRUE(bluish(down.at(90, 40)));
  const Pixels up = Picture::scaledToFit(p, 1000, 1000);
  EXPECT_EQ(up.width, 1000);
  EXPECT_EQ(up.height, 750);
  EXPECT_TRUE(Picture::scaledToFit(p, 0, 10).empty());

  // Columns 150 to 249 straddle the colour border at 200, so the opposite corners of the crop must
  // differ.
  const Pixels crop = Picture::cropped(p, {150, 100, 100, 50});
  EXPECT_EQ(crop.width, 100);
  EXPECT_EQ(crop.height, 50);
  EXPECT_EQ(crop.at(0, 0), kRed);
  EXPECT_EQ(crop.at(99, 49), kBlue);
  // Only columns 350 to 399 and rows 250 to 299 lie inside the picture, so the crop shrinks to 50
  // x 50 instead of being padded.
  const Pixels clipped = Picture::cropped(p, {350, 250, 100, 100});
  EXPECT_EQ(clipped.width, 50);
  EXPECT_EQ(clipped.height, 50);
  EXPECT_TRUE(Picture::cropped(p, {500, 0, 10, 10}).empty());
}

TEST(PictureTest, NotAPictureIsAnError) {
  sys::Error error;
  EXPECT_FALSE(Picture::decode({'n', 'o', 'p', 'e'}, true, &error));
  EXPECT_EQ(error.code, media::media_error::kNotPicture);
  auto png = Picture::encode(halves(8, 8), media::PictureFormat::Png);
  png->resize(png->size() / 3);
  EXPECT_FALSE(Picture::decode(*png));
  EXPECT_FALSE(Picture::encode(Pixels{}, media::PictureFormat::Png, 1.0, &error));
  EXPECT_EQ(error.code, media::media_error::kInvalidSettings);
}

}  // namespace
