/*
 * Spins a picture through a chain of short animations, each completion starting the next until the
 * stop flag is set or the view is gone.
 */
#include "foundation/ZQVLoadingAnimationImageView.h"

#include <cmath>

void ZQVLoadingAnimationImageView::startAnimation() {
  std::weak_ptr<ZQVLoadingAnimationImageView> weak = self<ZQVLoadingAnimationImageView>();
  double radians = double(angle_) * M_PI / 180.0;
  ui::View::animateWithDuration(
      kStepSeconds, [weak, radians] { if (auto v = weak.lock()) v->setTransform(ui::AffineTransform::rotation(radians)); },
      [weak](bool) {
        auto v = weak.lock();
        if (!v) return;
        // Advanced after the step, so a new view's first step targets 0 degrees, the second 10.
        v->angle_ += 10;
        if (!v->isStopAnimation_) v->startAnimation();
      });
}
