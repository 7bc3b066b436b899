/*
 * Draws a progress ring with an optional percentage text in the middle. The setters store their
 * value and ask for a redraw, and draw() paints from back to front: grey disc, coloured sector,
 * inner disc, text.
 */
#include "spoken/ZQVPieRecordingLoopProgress.h"

#include <algorithm>
#include <cmath>

#include "foundation/ZQVColorUtil.h"
#include "ui/Canvas.h"

ZQVPieRecordingLoopProgress::ZQVPieRecordingLoopProgress(const ui::Rect& frame)
    : ui::View(frame), progressColor_(ui::Color::rgb256(99, 163, 9)) {
  setCornerRadius(5);
  setClipsToBounds(true);
  setOpaque(false);
  setBackgroundColor(ui::Color::clear());
}

std::shared_ptr<ZQVPieRecordingLoopProgress> ZQVPieRecordingLoopProgress::progressView() {
  return std::make_shared<ZQVPieRecordingLoopProgress>();
}

void ZQVPieRecordingLoopProgress::setProgress(double progress) {
  // A division by a zero length gives no progress rather than a broken drawing.
  progress_ = std::isfinite(progress) ? progress : 0.0;
  setNeedsDisplay();
}

// The run lends only its style; its own text is replaced. "45" is shown as "45%", the sign in a
// fixed grey.
void ZQVPieRecordingLoopProgress::setCenterProgressText(const std::string& text, const ui::TextRun& attributes) {
  ui::AttributedString shown;
  ui::TextRun run = attributes;
  run.text = text;
  shown.append(run);
  shown.append({.text = "%", .font = ui::Font::boldSystemFont(17), .color = ui::Color::rgb256(160, 160, 160)});
  shown.alignment = ui::TextAlignment::Center;
  centerText_ = shown;
  setNeedsDisplay();
}

void ZQVPieRecordingLoopProgress::draw(ui::Canvas& canvas, const ui::Rect& rect) {
  const double w = rect.width(), h = rect.height();
  const ui::Point centre{rect.minX() + w / 2, rect.minY() + h / 2};
  const double r = std::min(w, h) / 2;
  if (r <= 0) return;
  canvas.fillArc(centre, r, -M_PI / 2, 3 * M_PI / 2 + 0.001, true, ZQVColorUtil::colorFromHexRGB("#e9e9e9"));
  if (progress_ >= 1.0) {
    // Full: the sector's end would meet its start and draw nothing.
    canvas.fillArc(centre, r, -M_PI / 2, 3 * M_PI / 2 + 0.001, true, progressColor_);
  } else if (progress_ > 0.0001) {
    // Starts at the left, as π and -π are the same direction. Progress 0.25 ends at -π/2 + 0.001,
    // a quarter turn on.
    canvas.fillArc(centre, r, M_PI, 2 * M_PI * progress_ - M_PI + 0.001, true, progressColor_);
  }
  // The inner disc hides all but the outer 10 units of the sector, which leaves a ring; a radius
  // of 10 or less stays a full pie.
  const double inner = r - 10;
  if (inner > 0) {
    canvas.fillEllipse({centre.x - inner, centre.y - inner, 2 * inner, 2 * inner}, ui::Color::rgb255(240, 240, 240));
  }
  if (centerText_) {
    // The 24 high text box is centred h/16 above the middle: 10 units for a height of 160.
    canvas.drawText(*centerText_, {rect.minX(), rect.minY() + h / 2 - h / 16 - 12, w, 24}, 1, true);
  }
}
