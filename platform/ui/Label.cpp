/*
 * Lays out, measures and draws a text under the label's styling. composed() merges the label's
 * settings into the text, and effectiveText() shrinks that result when asked to. Drawing and the
 * cursor methods both start from effectiveText(), so a caret matches the glyphs on screen, while
 * sizeThatFits() measures the unshrunk text because shrinking depends on the present bounds.
 * Setters store a value and request a redraw; nothing computed is cached.
 */
#include "ui/Label.h"

#include <algorithm>
#include <cmath>

#include "ui/Canvas.h"
#include "ui/GraphicsBackend.h"
#include "ui/TextRange.h"

namespace ui {

Label::Label(const Rect& frame) : View(frame) {
  setUserInteractionEnabled(false);
  setBackgroundColor(std::nullopt);
  setOpaque(false);
}

void Label::setText(const std::string& text) {
  text_ = text;
  attributed_.reset();
  setNeedsDisplay();
}

void Label::setAttributedText(std::optional<AttributedString> text) {
  attributed_ = std::move(text);
  // text_ mirrors the attributed string, so the checks for an empty text serve both kinds; passing
  // no value empties the label.
  text_ = attributed_ ? attributed_->string() : std::string();
  setNeedsDisplay();
}

void Label::setFont(const Font& font) { font_ = font, setNeedsDisplay(); }
void Label::setTextColor(const Color& color) { textColor_ = color, setNeedsDisplay(); }
void Label::setHighlightedTextColor(std::optional<Color> color) { highlightedTextColor_ = color, setNeedsDisplay(); }
void Label::setHighlighted(bool on) { highlighted_ = on, setNeedsDisplay(); }
void Label::setEnabled(bool on) { enabled_ = on, setNeedsDisplay(); }
void Label::setTextAlignment(TextAlignment a) { alignment_ = a, setNeedsDisplay(); }
void Label::setNumberOfLines(int lines) { lines_ = std::max(0, lines), setNeedsDisplay(); }
void Label::setLineBreakMode(LineBreakMode mode) { lineBreak_ = mode, setNeedsDisplay(); }
void Label::setAdjustsFontSizeToFitWidth(bool on) { shrink_ = on, setNeedsDisplay(); }
// The upper limit of 1 also keeps the clamp in effectiveText() valid, whose lower bound is this
// factor.
void Label::setMinimumScaleFactor(double f) { minimumScale_ = std::clamp(f, 0.0, 1.0), setNeedsDisplay(); }

AttributedString Label::composed() const {
  AttributedString s = attributed_ ? *attributed_ : AttributedString(text_, font_, textColor_);
  Color color = textColor_;
  if (highlighted_ && highlightedTextColor_) color = *highlightedTextColor_;
  // The highlight colour overrides even the runs' own colours, whereas fillMissing() supplies only
  // what a run lacks.
  if (highlighted_ && highlightedTextColor_) s.setColor(color);
  s.fillMissing(font_, color);
  // Dimming must follow fillMissing(), since it dereferences each run's colour. An alpha of 0.5
  // becomes 0.22.
  if (!enabled_)
    for (auto& r : s.runs) r.color = r.color->withAlpha(r.color->a * 0.44);
  // An attributed text keeps an alignment of its own unless that is Natural; the line break mode
  // is the label's in either case.
  if (!attributed_ || attributed_->alignment == TextAlignment::Natural) s.alignment = alignment_;
  s.lineBreakMode = lineBreak_;
  return s;
}

namespace {

// `text` with every run's font scaled by `factor`, in half points.
AttributedString scaledText(AttributedString text, double factor) {
  // Size 17 at factor 0.8 is 13.6, floored to 13.5. The 1e-9 stops a product a hair under a half
  // point from losing a whole step.
  for (auto& r : text.runs) r.font = r.font->withSize(std::floor(r.font->pointSize * factor * 2 + 1e-9) / 2);
  return text;
}

double largestSize(const AttributedString& text) {
  double largest = 0;
  for (const auto& r : text.runs) largest = std::max(largest, r.font ? r.font->pointSize : 0.0);
  return largest;
}

}  // namespace

AttributedString Label::effectiveText() const {
  AttributedString s = composed();
  if (!shrink_ || bounds().width() <= 0) return s;
  const double smallest = minimumScale_ > 0 ? minimumScale_ : 0.1;
  if (lines_ == 1) {
    const TextBox line{{kUnboundedLength, kUnboundedLength}, 1, true};
    const double natural = measureText(s, line).width;
    const double largest = largestSize(s);
    if (natural <= bounds().width() || largest <= 0) return s;
    // The width shrinks about as the size does, but sizes go by half points and glyphs by the
    // sizes the text layer renders, so each size tried is measured as drawn: from a point above
    // the proportional one, a half point smaller each time, until the text fits or the smallest
    // size is reached.
    double factor = std::clamp(bounds().width() / natural + 1 / largest, smallest, 1.0);
    // For size 17, a natural width of 200 and bounds of 150, the factor starts at 0.75 + 1/17,
    // about 0.809, which gives 13.5 points; the next try is 13. At the smallest factor the text is
    // returned even if it is still too wide.
    while (true) {
      AttributedString scaled = scaledText(s, factor);
      if (factor <= smallest || measureText(scaled, line).width <= bounds().width()) return scaled;
      factor = std::max(smallest, (largestSize(scaled) - 0.5) / largest);
    }
  }
  // Several lines: the largest size at which the whole text, wrapped at the label's width, keeps
  // within its number of lines and its lines' boxes within its height (a single line's box too).
  const auto fits = [this](const AttributedString& text) {
    const double width = bounds().width();
    const double whole = measureText(text, TextBox{{width, kUnboundedLength}, 0, true}).height;
    // A height below that of the unlimited layout means the line limit cut some text off.
    if (measureText(text, TextBox{{width, kUnboundedLength}, lines_, true}).height < whole - 0.01) return false;
    return whole <= bounds().height() + 0.01;
  };
  if (bounds().height() <= 0 || fits(s)) return s;
  // Bisection keeps low as the best factor known to fit, or the smallest allowed if none did.
  // Eight halvings narrow a range of 0.1 to 1 to about 0.004.
  double low = smallest, high = 1;
  for (int step = 0; step < 8; ++step) {
    const double middle = (low + high) / 2;
    (fits(scaledText(s, middle)) ? low : high) = middle;
  }
  return scaledText(std::move(s), low);
}

Size Label::sizeThatFits(Size size) const {
  if (text_.empty()) return {0, 0};
  const double width = lines_ == 1 ? kUnboundedLength
                       : preferredMaxWidth_ > 0 ? preferredMaxWidth_
                       : size.width > 0        ? size.width
                                               : kUnboundedLength;
  AttributedString s = composed();
  if (lines_ == 1) s.lineBreakMode = LineBreakMode::Clip;
  const Size m = measureText(s, TextBox{{width, kUnboundedLength}, lines_, true});
  // Rounding up keeps the size from falling a fraction short of the text.
  return {std::ceil(m.width), std::ceil(m.height)};
}

Label::CursorLayout Label::cursorLayout() const {
  CursorLayout out{effectiveText(), TextBox{{bounds().width(), std::max(bounds().height(), 1.0)}, lines_, true}};
  const std::string all = out.text.string();
  // The added space gives the layout a line to put the cursor on when the text is empty or ends in
  // a line break.
  if (all.empty() || all.back() == '\n') {
    if (out.text.runs.empty()) out.text.runs.push_back(TextRun{"", font_, textColor_});
    out.text.runs.back().text += " ";
  }
  // Text 20 high in a label 44 high starts at 12; text taller than the label gives a negative
  // offset.
  out.top = (bounds().height() - measureText(out.text, out.box).height) / 2;
  return out;
}

Rect Label::caretRectForIndex(std::size_t index) const {
  const CursorLayout laid = cursorLayout();
  return GraphicsBackend::current().caretRect(laid.text, laid.box, index).offsetBy(0, laid.top);
}

std::size_t Label::cursorIndexAtPoint(Point point) const {
  const CursorLayout laid = cursorLayout();
  const std::size_t index =
      GraphicsBackend::current().cursorIndexAtPoint(laid.text, laid.box, {point.x, point.y - laid.top});
  // The space added by cursorLayout() can yield an index past the real text: for "abc\n" a 5 is
  // brought back to 4.
  return std::min(index, utf16Length(text_));
}

void Label::draw(Canvas& canvas, const Rect&) {
  if (text_.empty()) return;
  canvas.drawText(effectiveText(), bounds(), lines_, true);
}

}  // namespace ui
