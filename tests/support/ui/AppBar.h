#pragma once
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/NavigationBar.h"

namespace test {

// Paints a plain navigation controller's bar opaque in the app's theme green, as the app's root
// navigation paints its own, so that a screen shown alone looks as it does in the app.
inline void paintAppBar(ui::NavigationBar& bar) {
  bar.setBackgroundImage(ui::Image::withColor(ui::Color::rgb256(99, 163, 9), {1, 1}));
  bar.setTranslucent(false);
}

}  // namespace test
