#include "foundation/photobrowser/LumoTapDetectingView.h"

namespace {
// The tap count of the touches that ended (any one of them); 0 for a drag, which is no tap (a drag
// over a zoomed picture moves it and must not close the browser).
int tapCount(const ui::Touches& touches) {
  return touches.empty() || touches.front()->movedPastTapSlop ? 0 : touches.front()->tapCount;
}
}  // namespace

LumoTapDetectingView::LumoTapDetectingView(const ui::Rect& frame) : ui::View(frame) {
  setUserInteractionEnabled(true);
}

void LumoTapDetectingView::touchesEnded(const ui::Touches& touches, const ui::Event& event) {
  auto d = tapDelegate();
  if (d && !touches.empty()) {
    const ui::Touch& touch = *touches.front();
    switch (tapCount(touches)) {
      case 1: d->viewSingleTapDetected(*this, touch); break;
      case 2: d->viewDoubleTapDetected(*this, touch); break;
      case 3: d->viewTripleTapDetected(*this, touch); break;
      default: break;
    }
  }
  ui::View::touchesEnded(touches, event);
}

LumoTapDetectingImageView::LumoTapDetectingImageView(const ui::Rect& frame) : ui::ImageView(frame) {
  setUserInteractionEnabled(true);
}

LumoTapDetectingImageView::LumoTapDetectingImageView(ui::ImagePtr image) : ui::ImageView(std::move(image)) {
  setUserInteractionEnabled(true);
}

void LumoTapDetectingImageView::touchesEnded(const ui::Touches& touches, const ui::Event& event) {
  auto d = tapDelegate();
  if (d && !touches.empty()) {
    const ui::Touch& touch = *touches.front();
    switch (tapCount(touches)) {
      case 1: d->imageViewSingleTapDetected(*this, touch); break;
      case 2: d->imageViewDoubleTapDetected(*this, touch); break;
      case 3: d->imageViewTripleTapDetected(*this, touch); break;
      default: break;
    }
  }
  ui::ImageView::touchesEnded(touches, event);
}
