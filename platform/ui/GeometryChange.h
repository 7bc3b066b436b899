#pragma once

namespace ui {

class View;

// Called by a view before its frame, its bounds' size or its centre change: inside an interpolating
// animation's block it notes the frame the view moves from. Only the toolkit's own view and animation code use it.
void willChangeGeometry(View& view);

}  // namespace ui
