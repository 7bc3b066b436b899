#pragma once
#include <optional>
#include <string>

#include "ui/Text.h"
#include "ui/View.h"

namespace ui {

// A text, plain or attributed, drawn centred vertically in the bounds.
class Label : public View {
 public:
  explicit Label(const Rect& frame = {});

  const std::string& text() const { return text_; }
  void setText(const std::string& text);
  // Attributed text replaces the plain text (and the other way round); runs without a font or
  // colour of their own take the label's.
  const std::optional<AttributedString>& attributedText() const { return attributed_; }
  void setAttributedText(std::optional<AttributedString> text);
  const Font& font() const { return font_; }
  void setFont(const Font& font);
  const Color& textColor() const { return textColor_; }
  void setTextColor(const Color& color);
  const std::optional<Color>& highlightedTextColor() const { return highlightedTextColor_; }
  void setHighlightedTextColor(std::optional<Color> color);
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool on);
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool on);
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment alignment);
  int numberOfLines() const { return lines_; }
  void setNumberOfLines(int lines);
  LineBreakMode lineBreakMode() const { return lineBreak_; }
  void setLineBreakMode(LineBreakMode mode);
  bool adjustsFontSizeToFitWidth() const { return shrink_; }
  void setAdjustsFontSizeToFitWidth(bool on);
  double minimumScaleFactor() const { return minimumScale_; }
  void setMinimumScaleFactor(double factor);
  double preferredMaxLayoutWidth() const { return preferredMaxWidth_; }
  void setPreferredMaxLayoutWidth(double width) { preferredMaxWidth_ = width; }

  // What is drawn: the runs with the label's font, colour, alignment and line breaking filled in,
  // and the font shrunk when shrink-to-fit needs it: a one-line label to fit its width, a label of
  // several lines to fit the whole text, wrapped at its width, into its height.
  AttributedString effectiveText() const;
  // Where a text cursor stands before UTF-16 index `index` of the text as drawn, in the label's
  // coordinates: a rect of no width, one line high. An empty text, or one ending in a line break,
  // has it at the start of the line that would come next.
  Rect caretRectForIndex(std::size_t index) const;
  // The UTF-16 index of the cursor position nearest `point` (the label's coordinates).
  std::size_t cursorIndexAtPoint(Point point) const;

  Size sizeThatFits(Size size) const override;
  void draw(Canvas& canvas, const Rect& rect) override;
  const char* className() const override { return "Label"; }

 private:
  AttributedString composed() const;
  // The text as laid out for a cursor, the box it is laid out in and how far down draw() puts it.
  struct CursorLayout {
    AttributedString text;
    TextBox box;
    double top = 0;
  };
  CursorLayout cursorLayout() const;
  std::string text_;
  std::optional<AttributedString> attributed_;
  Font font_ = Font::systemFont(17);
  Color textColor_ = Color::black();
  std::optional<Color> highlightedTextColor_;
  bool highlighted_ = false;
  bool enabled_ = true;
  TextAlignment alignment_ = TextAlignment::Natural;
  int lines_ = 1;
  LineBreakMode lineBreak_ = LineBreakMode::TruncateTail;
  bool shrink_ = false;
  double minimumScale_ = 0;
  double preferredMaxWidth_ = 0;
};

}  // namespace ui
