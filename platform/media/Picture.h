#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "sys/Error.h"

namespace media {

// Plain pixels: rows top to bottom, 4 bytes per pixel in R, G, B, A order (alpha not premultiplied).
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  bool empty() const { return width <= 0 || height <= 0; }
  static Pixels filled(int width, int height, std::uint32_t rgbaColour);
  // The pixel at (x, y) as 0xRRGGBBAA.
  std::uint32_t at(int x, int y) const;
};

struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

enum class PictureFormat { Png, Jpeg };

// Picture files: decoding (set upright from the EXIF orientation), encoding, scaling, cropping.
class Picture {
 public:
  // Null (with `error`) when the bytes are not a picture. `upright` turns it as its EXIF
  // orientation says, as the camera meant it to be seen.
  static std::optional<Pixels> decode(const std::vector<std::uint8_t>& bytes, bool upright = true,
                                      sys::Error* error = nullptr);
  static std::optional<Pixels> decodeFile(const std::filesystem::path& path, bool upright = true,
                                          sys::Error* error = nullptr);
  // The EXIF orientation (1 to 8; 1 when the picture has none).
  static int exifOrientation(const std::vector<std::uint8_t>& bytes);

  // `quality` from 0 (smallest) to 1 (best); PNG ignores it.
  static std::optional<std::vector<std::uint8_t>> encode(const Pixels& pixels, PictureFormat format,
                                                         double quality = 1.0, sys::Error* error = nullptr);

  // The largest picture of the same shape that fits in the box (larger or smaller than before).
  static Pixels scaledToFit(const Pixels& pixels, int boxWidth, int boxHeight);
  static Pixels scaled(const Pixels& pixels, int width, int height);
  // The part inside `rect`, clipped to the picture.
  static Pixels cropped(const Pixels& pixels, const PixelRect& rect);
};

}  // namespace media
