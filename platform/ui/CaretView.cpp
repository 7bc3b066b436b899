#include "ui/CaretView.h"

#include "sys/Timer.h"

namespace ui {

CaretView::CaretView() {
  setUserInteractionEnabled(false);
  setHidden(true);
}

CaretView::~CaretView() { stopBlinking(); }

void CaretView::restartBlinking() {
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

}  // namespace ui
