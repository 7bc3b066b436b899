#pragma once

namespace ui {

class View;

// Called by a view before its frame, its bounds' size or its centre change: inside an interpolating
// animation's block it notes the frame the view moves from. Only the toolkit's own view and animation code use it.
void willChangeGeometry(View& view);
// Called by a view before where or how it shows changes (its frame, bounds or centre, its
// transform, its alpha, a scroll view's content size and insets): inside a block animation's block
// it marks the view as that animation's until its completion runs (View::isAnimatedByABlock).
// willChangeGeometry calls it too.
void willChangeShown(View& view);

// The block animation whose block is running now: its duration, delay and options. Null outside a
// block, and for one that moves nothing over time (no duration, animations off, repeating).
struct RunningBlockTiming {
  double duration = 0;
  double delay = 0;
  unsigned options = 0;
};
const RunningBlockTiming* runningBlockTiming();
// The progress of a block with `options` at `time`, a fraction of its duration (its curve).
double blockCurveProgress(unsigned options, double time);

}  // namespace ui
