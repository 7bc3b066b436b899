/*
 * Draws three small views by hand: a button with an underlined title, a label with a vertical text
 * position and a ticket-like dashed separator. Setters that change the look only store the value
 * and ask for a redraw; the drawing code reads it then.
 */
#include "foundation/SmallViews.h"

#include <cmath>

#include "ui/Canvas.h"

void HyperlinksButton::setColor(const ui::Color& color) {
  lineColor_ = color;
  setNeedsDisplay();
}

void HyperlinksButton::draw(ui::Canvas& canvas, const ui::Rect& rect) {
  ui::Button::draw(canvas, rect);
  auto title = titleRect();
  double descender = -ui::fontMetrics(titleLabel()->font()).descent;
  // The line sits 1 below the text's baseline, not below the title's whole box: a title at y 10,
  // 20 high with a descent of 4, gets it at 27.
  double y = title.y() + title.height() + descender + 1;
  ui::Canvas::Stroke stroke;
  stroke.width = 0.5;
  stroke.color = lineColor_.value_or(ui::Color::black());
  canvas.drawLine({title.x(), y}, {title.x() + title.width(), y}, stroke);
}

void DNLabel::setVerticalAlignment(int alignment) {
  verticalAlignment_ = alignment;
  setNeedsDisplay();
}

ui::Rect DNLabel::textRectForBounds(const ui::Rect& bounds, int numberOfLines) const {
  ui::TextBox box;
  box.size = {bounds.width(), bounds.height()};
  box.numberOfLines = numberOfLines;
  auto size = ui::measureText(effectiveText(), box);
  // The rectangle keeps the full width and takes only the measured height. Text 40 high in bounds
  // of 100 starts 0, 30 or 60 below the top for top, middle and bottom.
  ui::Rect r(bounds.x(), bounds.y(), bounds.width(), size.height);
  if (verticalAlignment_ == 0)
    r.origin.y = bounds.y();
  else if (verticalAlignment_ == 2)
    r.origin.y = bounds.maxY() - size.height;
  else
    r.origin.y = bounds.y() + (bounds.height() - size.height) / 2;
  return r;
}

void DNLabel::draw(ui::Canvas& canvas, const ui::Rect&) {
  if (text().empty()) return;
  canvas.drawText(effectiveText(), textRectForBounds(bounds(), numberOfLines()), numberOfLines(), false);
}

void ZQVDashedLine::draw(ui::Canvas& canvas, const ui::Rect& rect) {
  double w = rect.width(), h = rect.height(), r = h / 2;
  auto grey241 = ui::Color::rgb256(241, 241, 241);
  ui::Canvas::Stroke outline;
  outline.width = 0.5;
  outline.color = ui::Color::rgb256(204, 204, 204);
  // Left notch: the half through angle 0 (inside the view).
  canvas.fillArc({0, r}, r - 0.5, M_PI / 2, 3 * M_PI / 2, false, grey241);
  // The radius is half a line width larger than the fill's, so the 0.5 stroke runs from r - 0.5 to
  // r: it begins where the fill ends and stays within the view's height.
  canvas.drawArc({0, r}, r - 0.25, M_PI / 2, 3 * M_PI / 2, false, outline);
  // Right notch: the half through angle π.
  canvas.fillArc({w, r}, r - 0.5, M_PI / 2, 3 * M_PI / 2, true, grey241);
  canvas.drawArc({w, r}, r - 0.25, M_PI / 2, 3 * M_PI / 2, true, outline);
  ui::Canvas::Stroke dashes = outline;
  dashes.dashes = {2, 3};
  canvas.drawLine({r, r}, {w - h, r}, dashes);
}
