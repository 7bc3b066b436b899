/*
 * Supplies text measures, cursor placement and the choice of drawing backend when little or
 * nothing has been installed. current() hands out the installed backend or, failing that, a
 * built-in one that treats characters as fixed cells and has no codecs. The default cursor code is
 * shared by backends that do not override it: cursorIndexAtPoint() tries the positions that
 * caretRect() computes, and caretRect() works from the lines plainLines() splits off.
 */
#include "ui/GraphicsBackend.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ui/Text.h"
#include "ui/TextRange.h"

namespace ui {

namespace {

// Used before a real backend is installed: text is measured as fixed-width cells so layout code
// still gets sizes, and pictures cannot be decoded.
class FallbackBackend final : public GraphicsBackend {
 public:
  Size measureText(const AttributedString& text, const TextBox& box) override {
    double width = 0, lineWidth = 0, lines = 1, lineHeight = 0;
    for (const auto& run : text.runs) {
      const double pt = run.font ? run.font->pointSize : 17;
      lineHeight = std::max(lineHeight, pt * 1.2);
      for (unsigned char ch : run.text) {
        // Skips UTF-8 continuation bytes, so a character of several bytes is counted once, at its
        // lead byte.
        if ((ch & 0xC0) == 0x80) continue;
        if (ch == '\n') {
          ++lines, lineWidth = 0;
          continue;
        }
        // ASCII takes half the point size, other characters the full size.
        const double w = pt * (ch < 0x80 ? 0.5 : 1.0);
        // Breaks between characters, not words. At 10 points in a box 12 wide, "abc" puts a and b
        // (10) on one line and c on the next. The lineWidth test keeps a character wider than the
        // box from leaving an empty line before it.
        if (lineWidth + w > box.size.width && lineWidth > 0) ++lines, lineWidth = 0;
        lineWidth += w;
        width = std::max(width, lineWidth);
      }
    }
    // Zero means no limit on lines.
    if (box.numberOfLines > 0) lines = std::min<double>(lines, box.numberOfLines);
    // Two lines at 10 points without spacing are 24 high. Text without runs has a line height of
    // 0, so its height is 0.
    return {width, std::min(box.size.height, lines * lineHeight + (lines - 1) * text.lineSpacing)};
  }
  FontMetrics fontMetrics(const Font& f) override {
    // The 1.2 is the same line height factor measureText() uses; change both together.
    return {f.pointSize * 0.95, f.pointSize * 0.25, 0, f.pointSize * 1.2, f.pointSize * 0.7, f.pointSize * 0.5};
  }
  std::vector<DecodedFrame> decode(const std::vector<std::uint8_t>&) override { return {}; }
  std::vector<std::uint8_t> encodePNG(const PixelBuffer&) override { return {}; }
  std::vector<std::uint8_t> encodeJPEG(const PixelBuffer&, double) override { return {}; }
  PixelBuffer scale(const PixelBuffer& p, int width, int height) override {
    PixelBuffer out{width, height, std::vector<std::uint8_t>(std::size_t(std::max(0, width * height * 4)))};
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        // Picks the nearest source pixel by integer division, without blending: 4 pixels shrunk to
        // 2 take columns 0 and 2, and 2 grown to 4 take 0, 0, 1, 1.
        const int sx = p.width * x / std::max(1, width), sy = p.height * y / std::max(1, height);
        std::copy_n(&p.rgba[std::size_t(sy * p.width + sx) * 4], 4, &out.rgba[std::size_t(y * width + x) * 4]);
      }
    return out;
  }
};

std::shared_ptr<GraphicsBackend>& backendSlot() {
  // A static inside the function exists from its first use, so installing does not depend on the
  // order in which globals are built.
  static std::shared_ptr<GraphicsBackend> backend;
  return backend;
}

// The fallback's lines for placing a cursor: the text's pieces between line breaks, each with its
// first UTF-16 index. Lines are not wrapped.
struct PlainLine {
  std::string text;
  std::size_t start;
};

std::vector<PlainLine> plainLines(const std::string& all) {
  std::vector<PlainLine> lines;
  std::size_t from = 0, start = 0;
  while (true) {
    const std::size_t end = all.find('\n', from);
    // There is at least one line even for empty text, and a trailing break yields a last empty
    // line where the cursor can stand.
    lines.push_back({all.substr(from, end == std::string::npos ? std::string::npos : end - from), start});
    if (end == std::string::npos) return lines;
    // The extra 1 is the break itself: "ab\ncd" gives lines starting at 0 and 3.
    start += utf16Length(lines.back().text) + 1;
    from = end + 1;
  }
}

}  // namespace

Rect GraphicsBackend::caretRect(const AttributedString& text, const TextBox& box, std::size_t index) {
  // The first run's font stands for the whole text.
  const Font font = !text.runs.empty() && text.runs.front().font ? *text.runs.front().font : Font::systemFont(17);
  const double lineHeight = fontMetrics(font).lineHeight;
  const auto lines = plainLines(text.string());
  // Finds the last line starting at or before the index. In "ab\ncd", index 2 stays at the end of
  // the first line and 3 opens the second.
  std::size_t row = 0;
  while (row + 1 < lines.size() && lines[row + 1].start <= index) ++row;
  const std::string& line = lines[row].text;
  // The ui:: prefix reaches the free function, which the member of the same name would hide. The
  // unbounded box prevents wrapping.
  const double width = ui::measureText(line, font, {kUnboundedLength, kUnboundedLength}).width;
  double x = ui::measureText(line.substr(0, utf8OffsetOfUtf16(line, index - lines[row].start)), font,
                         {kUnboundedLength, kUnboundedLength}).width;
  if (text.alignment == TextAlignment::Center) x += (box.size.width - width) / 2;
  else if (text.alignment == TextAlignment::Right) x += box.size.width - width;
  return {x, double(row) * lineHeight, 0, lineHeight};
}

std::size_t GraphicsBackend::cursorIndexAtPoint(const AttributedString& text, const TextBox& box, Point point) {
  const std::size_t length = utf16Length(text.string());
  std::size_t best = 0;
  double bestDistance = kUnboundedLength;
  // Runs up to and including length, the position after the last character. Each step measures
  // text again, so the cost climbs steeply for long text.
  for (std::size_t i = 0; i <= length; ++i) {
    const Rect at = caretRect(text, box, i);
    // Zero when the point lies within the caret's height, leaving only the horizontal distance to
    // decide within that line.
    const double dy = point.y < at.y() ? at.y() - point.y : std::max(0.0, point.y - at.maxY());
    const double distance = dy * kUnboundedLength + std::abs(point.x - at.x());
    // The strict comparison keeps the lower index on a tie.
    if (distance < bestDistance) bestDistance = distance, best = i;
  }
  return best;
}

GraphicsBackend& GraphicsBackend::current() {
  static FallbackBackend fallback;
  auto& b = backendSlot();
  return b ? *b : static_cast<GraphicsBackend&>(fallback);
}

// Installing null brings the fallback back. References from current() do not own the backend, so
// they should not be kept across an install.
void GraphicsBackend::install(std::shared_ptr<GraphicsBackend> backend) { backendSlot() = std::move(backend); }
bool GraphicsBackend::isInstalled() { return backendSlot() != nullptr; }

}  // namespace ui
