#pragma once
#include <functional>
#include <memory>

namespace ui {
class ViewController;
}

// What the learning tab needs of the app shell above it, registered at start-up.
struct EnglishHooks {
  // Whether a screen is the tab bar's selected tab (no tab bar: false).
  std::function<bool(const std::shared_ptr<ui::ViewController>& screen)> isSelectedTabRoot;
};

void setEnglishHooks(EnglishHooks hooks);
const EnglishHooks& englishHooks();
