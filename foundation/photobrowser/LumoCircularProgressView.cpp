/*
 * Draws a ring as two arcs on one circle: a faint full track, then a solid arc for the progress.
 * Setters only store a clamped value and ask for a redraw; the geometry is worked out anew from
 * the bounds in draw().
 */
#include "foundation/photobrowser/LumoCircularProgressView.h"

#include <algorithm>
#include <cmath>

#include "ui/Canvas.h"

LumoCircularProgressView::LumoCircularProgressView(const ui::Rect& frame) : ui::View(frame) {
  setOpaque(false);
  setBackgroundColor(ui::Color::clear());
}

void LumoCircularProgressView::setProgress(double progress) {
  // NaN becomes 0 first, because std::clamp would let it through.
  progress = std::clamp(std::isnan(progress) ? 0.0 : progress, 0.0, 1.0);
  if (progress == progress_) return;
  progress_ = progress;
  setNeedsDisplay();
}

void LumoCircularProgressView::setThicknessRatio(double ratio) {
  thicknessRatio_ = std::clamp(ratio, 0.0, 1.0);
  setNeedsDisplay();
}

void LumoCircularProgressView::draw(ui::Canvas& canvas, const ui::Rect& rect) {
  ui::Rect b = bounds();
  double outer = std::min(b.width(), b.height()) / 2;
  if (outer <= 0) return;
  double thickness = std::max(1.0, outer * thicknessRatio_);
  // A stroke straddles its path, so half the thickness comes off: outer 20 with thickness 2 gives
  // radius 19.
  double radius = outer - thickness / 2;
  ui::Point centre{b.midX(), b.midY()};
  ui::Canvas::Stroke track{ui::Color::white(1, 0.3), thickness, {}};
  canvas.drawArc(centre, radius, 0, 2 * M_PI, true, track);
  if (progress_ <= 0) return;
  ui::Canvas::Stroke fill{ui::Color::white(), thickness, {}};
  double start = -M_PI / 2;
  canvas.drawArc(centre, radius, start, start + 2 * M_PI * progress_, true, fill);
}
