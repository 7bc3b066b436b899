#include "ui/Animation.h"

#include <cmath>
#include <limits>
#include <memory>

#include "sys/MainLoop.h"
#include "ui/View.h"

namespace ui {

namespace {
int begunCount = 0;
int runningCount = 0;
bool animationsEnabled = true;
}  // namespace

double LayerAnimation::totalDuration() const {
  if (std::isinf(repeatCount)) return std::numeric_limits<double>::infinity();
  const double times = repeatCount > 1 ? repeatCount : 1;
  return duration * times * (autoreverses ? 2 : 1);
}

int AnimationStats::begun() { return begunCount; }
int AnimationStats::running() { return runningCount; }

void View::animateWithDuration(double duration, std::function<void()> animations,
                               std::function<void(bool)> completion) {
  animateWithDuration(duration, 0, AnimationOptions::None, std::move(animations), std::move(completion));
}

void View::animateWithDuration(double duration, double delay, unsigned options, std::function<void()> animations,
                               std::function<void(bool)> completion) {
  // The end state is the model state: it applies now; only the completion waits for the time.
  ++begunCount;
  if (animations) animations();
  markDisplayChanged();
  const double wait = animationsEnabled ? std::max(0.0, duration) + std::max(0.0, delay) : 0;
  if (options & AnimationOptions::Repeat) return;  // a repeating animation never completes by itself
  ++runningCount;
  sys::MainLoop::shared().postDelayed(wait, [completion = std::move(completion)] {
    --runningCount;
    if (completion) completion(true);
  });
}

void View::transitionWithView(const std::shared_ptr<View>& view, double duration, unsigned options,
                              std::function<void()> animations, std::function<void(bool)> completion) {
  animateWithDuration(duration, 0, options, std::move(animations), std::move(completion));
}

void View::setAnimationsEnabled(bool enabled) { animationsEnabled = enabled; }
bool View::areAnimationsEnabled() { return animationsEnabled; }

}  // namespace ui
