/*
 * Changes the looks of attributed text run by run and leaves measuring, font metrics and hit
 * testing to the current graphics backend, so no layout is computed here.
 */
#include "ui/Text.h"

#include "ui/GraphicsBackend.h"

namespace ui {

AttributedString::AttributedString(std::string text, Font font, Color color) {
  runs.push_back(TextRun{std::move(text), std::move(font), color});
}

std::string AttributedString::string() const {
  std::string s;
  for (const auto& r : runs) s += r.text;
  return s;
}

// Having no runs and having only runs with empty strings both count as empty.
bool AttributedString::empty() const {
  for (const auto& r : runs)
    if (!r.text.empty()) return false;
  return true;
}

void AttributedString::setFont(const Font& font) {
  for (auto& r : runs) r.font = font;
}

void AttributedString::setColor(const Color& color) {
  for (auto& r : runs) r.color = color;
}

// Font and colour are filled separately, so a run with its own colour but no font keeps that
// colour.
void AttributedString::fillMissing(const Font& font, const Color& color) {
  for (auto& r : runs) {
    if (!r.font) r.font = font;
    if (!r.color) r.color = color;
  }
}

Size measureText(const AttributedString& text, const TextBox& box) {
  return GraphicsBackend::current().measureText(text, box);
}

Size measureText(const std::string& text, const Font& font, Size box, LineBreakMode mode, double lineSpacing) {
  AttributedString s(text, font);
  s.lineBreakMode = mode;
  s.lineSpacing = lineSpacing;
  // The 0 means no line limit; a caller that wants one has to build its own TextBox.
  return measureText(s, TextBox{box, 0, true});
}

FontMetrics fontMetrics(const Font& font) { return GraphicsBackend::current().fontMetrics(font); }

std::optional<std::size_t> characterIndexAtPoint(const AttributedString& text, const TextBox& box, Point point) {
  // The break mode is changed on a copy, so the caller's text keeps its own.
  AttributedString laid = text;
  switch (laid.lineBreakMode) {
    case LineBreakMode::TruncateHead:
    case LineBreakMode::TruncateTail:
    case LineBreakMode::TruncateMiddle:
      laid.lineBreakMode = LineBreakMode::WordWrap;
      break;
    default:
      break;
  }
  return GraphicsBackend::current().characterIndexAtPoint(laid, box, point);
}

}  // namespace ui
