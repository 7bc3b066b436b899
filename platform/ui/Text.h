#pragma once
#include <optional>
#include <string>
#include <vector>

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Geometry.h"

namespace ui {

enum class TextAlignment { Left, Center, Right, Justified, Natural };

enum class LineBreakMode { WordWrap, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };

// One stretch of text with one look.
struct TextRun {
  std::string text;  // UTF-8
  std::optional<Font> font;    // none: the label's (or the system font of 17)
  std::optional<Color> color;  // none: the label's (or black)
  bool underline = false;
  bool strikethrough = false;
  Color background = Color::clear();
};

// Text with runs of different looks and paragraph settings, as labels and drawing take it.
struct AttributedString {
  std::vector<TextRun> runs;
  double lineSpacing = 0;  // extra points between lines
  TextAlignment alignment = TextAlignment::Natural;
  LineBreakMode lineBreakMode = LineBreakMode::WordWrap;

  AttributedString() = default;
  AttributedString(std::string text, Font font, Color color = Color::black());

  std::string string() const;
  bool empty() const;
  void append(TextRun run) { runs.push_back(std::move(run)); }
  void setFont(const Font& font);    // every run
  void setColor(const Color& color);  // every run
  // Gives runs without a font or colour of their own these.
  void fillMissing(const Font& font, const Color& color);
};

// Options for measuring text within a box.
struct TextBox {
  Size size;               // the box; a very large height means "as high as needed"
  int numberOfLines = 0;   // 0: no limit
  // Counts the leading of the last line and fragments as the platform's line-fragment rule does.
  bool usesLineFragmentOrigin = true;
};

// The bounding size of `text` laid out in `box`, by the installed graphics backend; not rounded.
Size measureText(const AttributedString& text, const TextBox& box);
Size measureText(const std::string& text, const Font& font, Size box, LineBreakMode mode = LineBreakMode::WordWrap,
                 double lineSpacing = 0);
FontMetrics fontMetrics(const Font& font);
// The UTF-16 index of the character at `point` of `text` laid out in `box` from its top left, as a
// label draws it (a truncating line-break mode counts as word wrapping); nothing when the point
// lies beside or below every line.
std::optional<std::size_t> characterIndexAtPoint(const AttributedString& text, const TextBox& box, Point point);

// A box "as high as it needs to be".
constexpr double kUnboundedLength = 1e7;

}  // namespace ui
