#pragma once
// Text layout with Qt, shared by measuring (the backend) and drawing (the renderer) so both agree.
#include <QColor>
#include <QFont>
#include <QTextLayout>
#include <memory>
#include <vector>

#include "ui/Font.h"
#include "ui/Text.h"

class QPainter;
class QPaintDevice;

namespace render {

// The QFont for a toolkit font: sizes are in points, drawn one point per device unit.
QColor qtColor(const ui::Color& color);
QFont qtFont(const ui::Font& font);
// A paint device at 72 dots per inch, so Qt's point sizes are our points.
QPaintDevice* metricsDevice();

struct TextLayoutResult {
  std::unique_ptr<QTextLayout> layout;
  int lineCount = 0;          // lines kept
  bool truncated = false;      // text left over after the last kept line
  QSizeF size;                 // bounding size of the kept lines
  QString elidedLastLine;      // the last line, shortened with "…", when truncating
  ui::Font lastLineFont;
  ui::Color lastLineColor;
};

// Which lines of a text higher than its box are laid out: those whose line box fits the box whole
// (what a box is measured to hold, and what top-aligned text draws), or those whose glyphs fit it
// (what vertically centred text draws in a box already sized). A line's box is higher than its
// glyphs: the font's ascent and descent leave room above and below the em square of its largest
// run (the CJK face about 0.45 em in all), and that room, counted once, may stand out of the box,
// half of it at either side.
enum class LinesKept { WholeLineBoxes, WholeGlyphs };

TextLayoutResult layoutText(const ui::AttributedString& text, double width, double maxHeight, int numberOfLines,
                            LinesKept kept = LinesKept::WholeLineBoxes);

// Draws `text` in `rect` (top-aligned, or centred vertically): the lines kept are those of
// LinesKept::WholeLineBoxes when top-aligned, LinesKept::WholeGlyphs when centred.
void drawText(QPainter& painter, const ui::AttributedString& text, const ui::Rect& rect, int numberOfLines,
              bool verticallyCentered);

}  // namespace render
