#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/Font.h"
#include "ui/Geometry.h"

namespace ui {

struct AttributedString;
struct TextBox;

// Pixels of a picture: 8-bit RGBA, premultiplied, rows packed (stride = width × 4).
struct PixelBuffer {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
  bool empty() const { return width <= 0 || height <= 0; }
};

// One decoded frame of a picture file; animated files give several.
struct DecodedFrame {
  PixelBuffer pixels;
  double delay = 0;  // seconds this frame shows
};

// What the toolkit needs from a drawing library: text measures and picture codecs. The program and
// the test harness install the Qt implementation from render/ at start-up; nothing under ui/ knows Qt.
class GraphicsBackend {
 public:
  virtual ~GraphicsBackend() = default;

  virtual Size measureText(const AttributedString& text, const TextBox& box) = 0;
  virtual FontMetrics fontMetrics(const Font& font) = 0;
  // The UTF-16 index of the character under `point` when `text` is laid out from the top left of
  // `box`; nothing when the point is beside or below every line. The plain fallback finds none.
  virtual std::optional<std::size_t> characterIndexAtPoint(const AttributedString& text, const TextBox& box,
                                                           Point point) {
    return std::nullopt;
  }
  // Where the text cursor stands before UTF-16 index `index` when `text` is laid out in `box` from its
  // top left with each line placed by the text's alignment: a rect of no width, as high as its line.
  // The plain fallback counts the index's line by line breaks only.
  virtual Rect caretRect(const AttributedString& text, const TextBox& box, std::size_t index);
  // The UTF-16 index of the cursor position nearest `point` for `text` laid out as for caretRect():
  // on the line nearest the point, the boundary between characters nearest it.
  virtual std::size_t cursorIndexAtPoint(const AttributedString& text, const TextBox& box, Point point);
  // Decodes PNG, JPEG, GIF (every frame), turning the picture upright by its orientation tag.
  virtual std::vector<DecodedFrame> decode(const std::vector<std::uint8_t>& bytes) = 0;
  virtual std::vector<std::uint8_t> encodePNG(const PixelBuffer& pixels) = 0;
  // quality from 0 (smallest) to 1 (best).
  virtual std::vector<std::uint8_t> encodeJPEG(const PixelBuffer& pixels, double quality) = 0;
  virtual PixelBuffer scale(const PixelBuffer& pixels, int width, int height) = 0;

  // The installed backend; a plain fallback (fixed-width text, no codecs) until one is installed.
  static GraphicsBackend& current();
  static void install(std::shared_ptr<GraphicsBackend> backend);
  static bool isInstalled();
};

}  // namespace ui
