#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/Text.h"

namespace ui {
class View;
}

// The stacked layout of the empty-state and loading views: an optional picture, lines of text in
// grey and an optional green button, centred vertically as one block in the host view.
struct MessageLayoutSpacing {
  bool alwaysPicture = false;  // place the picture even when the name is empty
  double afterPicture = 20;
  double afterLine = 10;
};

// Adds the block to `host` (whose background becomes grey 241/256) and returns its container.
std::shared_ptr<ui::View> layoutMessage(const std::shared_ptr<ui::View>& host, const std::vector<ui::AttributedString>& texts,
                                        const std::string& buttonText, const std::string& imageName,
                                        const MessageLayoutSpacing& spacing, std::function<void()> onButton);

// Grey 241/256: the background of the screens and of the full-area views.
ui::Color backgroundGrey();
// Grey 120/256: secondary texts.
ui::Color secondaryTextGrey();
// Theme green (99, 163, 9)/256.
ui::Color themeGreen();
