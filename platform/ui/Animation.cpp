#include "ui/Animation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sys/MainLoop.h"
#include "ui/GeometryChange.h"
#include "ui/View.h"

namespace ui {

namespace {
int begunCount = 0;
int runningCount = 0;
bool animationsEnabled = true;

// The frames an interpolating block changes, each with the frame it had before; null outside one.
std::vector<std::pair<std::shared_ptr<View>, Rect>>* recordedFrames = nullptr;

// The timing of the block whose block runs now; null outside one.
const RunningBlockTiming* blockTiming = nullptr;

// The views a block changes, while its block runs; null outside one.
std::vector<std::weak_ptr<View>>* changedViews = nullptr;

// The block animations still running that changed views, each until its completion runs.
struct RunningBlock {
  std::uint64_t id = 0;
  std::vector<std::weak_ptr<View>> views;
};
std::vector<RunningBlock> runningBlocks;
std::uint64_t lastBlockId = 0;

// Steps per second of an interpolation on the main loop's clock.
constexpr double kStepsPerSecond = 60;

// A cubic Bézier timing curve from (0, 0) to (1, 1) through the control points (x1, y1), (x2, y2):
// the progress at a fraction of the time.
double bezierProgress(double x1, double y1, double x2, double y2, double time) {
  if (time <= 0) return 0;
  if (time >= 1) return 1;
  auto bezier = [](double s, double a, double b) { return 3 * (1 - s) * (1 - s) * s * a + 3 * (1 - s) * s * s * b + s * s * s; };
  double lo = 0, hi = 1, s = time;
  for (int i = 0; i < 48; ++i) {
    s = (lo + hi) / 2;
    (bezier(s, x1, x2) < time ? lo : hi) = s;
  }
  return bezier(s, y1, y2);
}

// The options' curve bits, as progress for a fraction of the time.
double curveProgress(unsigned options, double time) {
  switch (options & AnimationOptions::CurveLinear) {
    case AnimationOptions::CurveLinear: return std::clamp(time, 0.0, 1.0);
    case AnimationOptions::CurveEaseIn: return bezierProgress(0.42, 0, 1, 1, time);
    case AnimationOptions::CurveEaseOut: return bezierProgress(0, 0, 0.58, 1, time);
    default: return bezierProgress(0.42, 0, 0.58, 1, time);
  }
}

// A layer animation's named timing function, as progress for a fraction of the time.
double namedCurveProgress(const std::string& name, double time) {
  if (name == "easeIn") return bezierProgress(0.42, 0, 1, 1, time);
  if (name == "easeOut") return bezierProgress(0, 0, 0.58, 1, time);
  if (name == "easeInEaseOut") return bezierProgress(0.42, 0, 0.58, 1, time);
  if (name == "default") return bezierProgress(0.25, 0.1, 0.25, 1, time);
  return std::clamp(time, 0.0, 1.0);
}

// One view's frame on its way; `shown` is where the last step put it.
struct FrameTween {
  std::weak_ptr<View> view;
  Rect from, to, shown;
};

// The interpolation that moves each view now: a later one takes a view over from an earlier one.
std::map<const View*, std::shared_ptr<FrameTween>> frameTweens;

// Steps every interpolation of one block along the curve, from its delay to its end.
void interpolateFrames(const std::vector<std::pair<std::shared_ptr<View>, Rect>>& moved, double duration,
                       double delay, unsigned options);

Rect between(const Rect& from, const Rect& to, double progress) {
  auto mix = [progress](double a, double b) { return a + (b - a) * progress; };
  return {mix(from.x(), to.x()), mix(from.y(), to.y()), mix(from.width(), to.width()), mix(from.height(), to.height())};
}
}  // namespace

void willChangeShown(View& view) {
  if (!changedViews) return;
  for (const auto& noted : *changedViews)
    if (noted.lock().get() == &view) return;
  changedViews->push_back(std::static_pointer_cast<View>(view.weak_from_this().lock()));
}

void willChangeGeometry(View& view) {
  willChangeShown(view);
  if (!recordedFrames) return;
  for (const auto& [noted, from] : *recordedFrames)
    if (noted.get() == &view) return;
  auto self = std::static_pointer_cast<View>(view.weak_from_this().lock());
  if (self) recordedFrames->emplace_back(std::move(self), view.frame());
}

double LayerAnimation::totalDuration() const {
  if (std::isinf(repeatCount)) return std::numeric_limits<double>::infinity();
  const double times = repeatCount > 1 ? repeatCount : 1;
  return duration * times * (autoreverses ? 2 : 1);
}

double LayerAnimation::progressAt(double elapsed) const {
  const double total = totalDuration();
  if (duration <= 0) return autoreverses ? 0 : 1;
  // Past the end it rests where the last repeat left it: the end, or the start after reversing.
  if (elapsed >= total) return autoreverses ? 0 : 1;
  const double period = duration * (autoreverses ? 2 : 1);
  const double within = std::fmod(std::max(0.0, elapsed), period);
  // The reversing half plays the same curve backwards.
  const double time = within <= duration ? within / duration : (period - within) / duration;
  return namedCurveProgress(timingFunction, time);
}

const RunningBlockTiming* runningBlockTiming() { return blockTiming; }
double blockCurveProgress(unsigned options, double time) { return curveProgress(options, time); }

int AnimationStats::begun() { return begunCount; }
int AnimationStats::running() { return runningCount; }

void View::animateWithDuration(double duration, std::function<void()> animations,
                               std::function<void(bool)> completion) {
  animateWithDuration(duration, 0, AnimationOptions::None, std::move(animations), std::move(completion));
}

void View::animateWithDuration(double duration, double delay, unsigned options, std::function<void()> animations,
                               std::function<void(bool)> completion) {
  // The end state is the model state and applies now (an interpolating animation then steps the
  // frames it changed from where they were); the completion waits for the time.
  ++begunCount;
  const bool interpolate = animationsEnabled && (options & AnimationOptions::Interpolate) &&
                           !(options & AnimationOptions::Repeat) && duration > 0;
  std::vector<std::pair<std::shared_ptr<View>, Rect>> moved;
  auto* outer = recordedFrames;
  if (interpolate) recordedFrames = &moved;
  std::vector<std::weak_ptr<View>> changed;
  auto* outerChanged = changedViews;
  changedViews = &changed;
  const RunningBlockTiming timing{duration, std::max(0.0, delay), options};
  const bool overTime = animationsEnabled && !(options & AnimationOptions::Repeat) && duration > 0;
  auto* outerTiming = std::exchange(blockTiming, overTime ? &timing : nullptr);
  if (animations) animations();
  blockTiming = outerTiming;
  changedViews = outerChanged;
  recordedFrames = outer;
  if (interpolate) interpolateFrames(moved, duration, std::max(0.0, delay), options);
  markDisplayChanged();
  const double wait = animationsEnabled ? std::max(0.0, duration) + std::max(0.0, delay) : 0;
  if (options & AnimationOptions::Repeat) return;  // a repeating animation never completes by itself
  ++runningCount;
  const std::uint64_t id = ++lastBlockId;
  if (!changed.empty()) runningBlocks.push_back({id, std::move(changed)});
  sys::MainLoop::shared().postDelayed(wait, [id, completion = std::move(completion)] {
    --runningCount;
    std::erase_if(runningBlocks, [id](const RunningBlock& block) { return block.id == id; });
    if (completion) completion(true);
  });
}

bool View::isAnimatedByABlock() const {
  for (const auto& block : runningBlocks)
    for (const auto& view : block.views)
      if (view.lock().get() == this) return true;
  return false;
}

void View::transitionWithView(const std::shared_ptr<View>& view, double duration, unsigned options,
                              std::function<void()> animations, std::function<void(bool)> completion) {
  animateWithDuration(duration, 0, options, std::move(animations), std::move(completion));
}

void View::setAnimationsEnabled(bool enabled) { animationsEnabled = enabled; }
bool View::areAnimationsEnabled() { return animationsEnabled; }

namespace {

void interpolateFrames(const std::vector<std::pair<std::shared_ptr<View>, Rect>>& moved, double duration,
                       double delay, unsigned options) {
  // Each view goes back to where it was and is stepped towards its new frame.
  auto tweens = std::make_shared<std::vector<std::shared_ptr<FrameTween>>>();
  for (const auto& [view, from] : moved) {
    const Rect to = view->frame();
    if (to == from) {
      // Put where it shows now: that is where it stays, and an earlier interpolation moves it no more.
      frameTweens.erase(view.get());
      continue;
    }
    view->setFrame(from);
    auto tween = std::make_shared<FrameTween>(FrameTween{view, from, to, view->frame()});
    frameTweens[view.get()] = tween;
    tweens->push_back(std::move(tween));
  }
  if (tweens->empty()) return;
  const int steps = std::max(1, int(std::ceil(duration * kStepsPerSecond)));
  for (int step = 1; step <= steps; ++step) {
    const double progress = curveProgress(options, double(step) / steps);
    // A step falls due a microsecond early: the clock's sums of seconds round, and whoever reads the
    // frames at a step's own time must find that step taken.
    const double due = delay + duration * (double(step) / steps) - 1e-6;
    sys::MainLoop::shared().postDelayed(due, [tweens, progress] {
      for (const auto& tween : *tweens) {
        auto view = tween->view.lock();
        auto owner = frameTweens.find(view.get());
        if (!view || owner == frameTweens.end() || owner->second != tween) continue;
        // A view moved by something else since the last step stays where it was put.
        const bool done = progress >= 1 || view->frame() != tween->shown;
        if (view->frame() == tween->shown) {
          view->setFrame(progress >= 1 ? tween->to : between(tween->from, tween->to, progress));
          tween->shown = view->frame();
        }
        if (done) frameTweens.erase(owner);
      }
      if (progress >= 1) std::erase_if(frameTweens, [](const auto& entry) { return entry.second->view.expired(); });
    });
  }
}

}  // namespace

}  // namespace ui
