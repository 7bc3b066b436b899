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

}  // namespace ui
