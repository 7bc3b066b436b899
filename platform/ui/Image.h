#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ui/Color.h"
#include "ui/Geometry.h"
#include "ui/GraphicsBackend.h"

namespace ui {

enum class ImageOrientation { Up, Down, Left, Right };
enum class ImageResizingMode { Tile, Stretch };
enum class ImageRenderingMode { Automatic, AlwaysOriginal, AlwaysTemplate };

class Image;
using ImagePtr = std::shared_ptr<const Image>;

// An immutable picture: pixels (shared between copies), a scale (pixels per point), optional cap
// insets for stretching, and, for an animated picture, its frames and duration.
class Image {
 public:
  // The bundle's "<name>@2x.png" (or @3x on a 3× screen, falling back to the other one, then to
  // "<name>.png"); a name ending in ".png"/".jpg" is looked up as given. Cached. A name the bundle
  // does not hold gives a visible placeholder (reported once on stderr); an empty name gives null.
  static ImagePtr named(const std::string& name);
  static ImagePtr withContentsOfFile(const std::filesystem::path& path);
  // Decoded data (PNG, JPEG, GIF); null when the bytes are no picture. An animated GIF gives an
  // animated picture whose first frame is its pixels.
  static ImagePtr withData(const std::vector<std::uint8_t>& bytes, double scale = 1);
  static ImagePtr withPixels(PixelBuffer pixels, double scale = 1);
  // A picture of one colour.
  static ImagePtr withColor(const Color& color, Size size = {1, 1}, double scale = 1);
  static ImagePtr animated(std::vector<ImagePtr> frames, double duration);
  // Drops the cache of named pictures (tests change the bundle between cases).
  static void clearCache();

  Size size() const { return {pixels_.width / scale_, pixels_.height / scale_}; }
  double scale() const { return scale_; }
  const PixelBuffer& pixels() const { return pixels_; }
  int pixelWidth() const { return pixels_.width; }
  int pixelHeight() const { return pixels_.height; }
  // Colour of one pixel (not premultiplied).
  Color pixelColor(int x, int y) const;
  bool isPlaceholder() const { return placeholder_; }
  const std::string& name() const { return name_; }

  const EdgeInsets& capInsets() const { return capInsets_; }
  ImageResizingMode resizingMode() const { return resizingMode_; }
  ImageRenderingMode renderingMode() const { return renderingMode_; }
  const std::vector<ImagePtr>& images() const { return frames_; }
  double duration() const { return duration_; }

  // Copies sharing the pixels.
  ImagePtr resizableImage(const EdgeInsets& capInsets, ImageResizingMode mode = ImageResizingMode::Stretch) const;
  ImagePtr stretchableImage(int leftCapWidth, int topCapHeight) const;
  ImagePtr withRenderingMode(ImageRenderingMode mode) const;
  ImagePtr withScale(double scale) const;
  // New pixels.
  ImagePtr scaledToSize(Size size) const;  // points; the result keeps this picture's scale
  ImagePtr cropped(const Rect& pixelRect) const;
  ImagePtr oriented(ImageOrientation orientation) const;

  std::vector<std::uint8_t> pngData() const;
  // quality from 0 to 1.
  std::vector<std::uint8_t> jpegData(double quality) const;

  Image(PixelBuffer pixels, double scale);

 private:
  // The bundle's picture of that name at that screen scale, or the placeholder; uncached.
  static ImagePtr readNamed(const std::string& name, int screenScale);

  PixelBuffer pixels_;
  double scale_ = 1;
  EdgeInsets capInsets_;
  ImageResizingMode resizingMode_ = ImageResizingMode::Stretch;
  ImageRenderingMode renderingMode_ = ImageRenderingMode::Automatic;
  std::vector<ImagePtr> frames_;
  double duration_ = 0;
  bool placeholder_ = false;
  std::string name_;

  static ImagePtr placeholder(const std::string& name);
};

}  // namespace ui
