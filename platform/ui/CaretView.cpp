/*
 * Blinks a caret by flipping its hidden flag from a repeating timer, and marks selected text with
 * bands worked out from a label's caret positions. Both views start hidden and take no touches.
 */
#include "ui/CaretView.h"

#include <algorithm>

#include "sys/Timer.h"
#include "ui/Canvas.h"
#include "ui/Label.h"

namespace ui {

CaretView::CaretView() {
  setUserInteractionEnabled(false);
  setHidden(true);
}

CaretView::~CaretView() { stopBlinking(); }

void CaretView::restartBlinking() {
  // The old timer has to stop first, or two would flip the flag out of step. The new one holds the
  // caret weakly and so does not keep it alive.
  if (timer_) timer_->invalidate();
  setHidden(false);
  std::weak_ptr<CaretView> weak = self<CaretView>();
  timer_ = sys::Timer::scheduled(kBlinkInterval, true, [weak](sys::Timer& timer) {
    if (auto caret = weak.lock()) caret->setHidden(!caret->isHidden());
    else timer.invalidate();
  });
}

void CaretView::stopBlinking() {
  if (timer_) timer_->invalidate();
  timer_.reset();
  setHidden(true);
}

TextSelectionView::TextSelectionView() {
  setUserInteractionEnabled(false);
  setBackgroundColor(std::nullopt);
  setOpaque(false);
  setHidden(true);
}

void TextSelectionView::showRange(const Label& label, TextRange range, const Color& tint) {
  setFrame(label.frame());
  bands_.clear();
  color_ = tint.withAlpha(kTintAlpha);
  if (range.length > 0) {
    const Rect first = label.caretRectForIndex(range.location), last = label.caretRectForIndex(range.end());
    const double right = std::max(label.bounds().width(), first.x());
    if (last.y() <= first.y()) {
      bands_.push_back({first.x(), first.y(), std::max(0.0, last.x() - first.x()), first.height()});
    } else {
      // The first line from the selection's start, whole lines between, the last up to its end.
      bands_.push_back({first.x(), first.y(), right - first.x(), first.height()});
      if (last.y() > first.maxY()) bands_.push_back({0, first.maxY(), right, last.y() - first.maxY()});
      bands_.push_back({0, last.y(), last.x(), last.height()});
    }
  }
  setHidden(bands_.empty());
  setNeedsDisplay();
}

void TextSelectionView::draw(Canvas& canvas, const Rect&) {
  for (const Rect& band : bands_) canvas.fillRect(band, color_);
}

}  // namespace ui
