#pragma once
#include <memory>

#include "ui/GraphicsBackend.h"

class QImage;

namespace render {

// The toolkit's text measures and picture codecs, done with Qt.
class QtGraphicsBackend final : public ui::GraphicsBackend {
 public:
  ui::Size measureText(const ui::AttributedString& text, const ui::TextBox& box) override;
  ui::FontMetrics fontMetrics(const ui::Font& font) override;
  std::optional<std::size_t> characterIndexAtPoint(const ui::AttributedString& text, const ui::TextBox& box,
                                                   ui::Point point) override;
  ui::Rect caretRect(const ui::AttributedString& text, const ui::TextBox& box, std::size_t index) override;
  std::size_t cursorIndexAtPoint(const ui::AttributedString& text, const ui::TextBox& box, ui::Point point) override;
  std::vector<ui::DecodedFrame> decode(const std::vector<std::uint8_t>& bytes) override;
  std::vector<std::uint8_t> encodePNG(const ui::PixelBuffer& pixels) override;
  std::vector<std::uint8_t> encodeJPEG(const ui::PixelBuffer& pixels, double quality) override;
  ui::PixelBuffer scale(const ui::PixelBuffer& pixels, int width, int height) override;
};

// Makes sure a QGuiApplication exists (Qt needs one for fonts), on the offscreen platform when
// there is no display, and installs the Qt backend into the toolkit. Safe to call more than once.
void installQtBackend();

// Views of pixels as Qt pictures (no copy: the buffer must outlive the QImage) and back (copied).
QImage toQImage(const ui::PixelBuffer& pixels);
ui::PixelBuffer fromQImage(const QImage& image);

}  // namespace render
