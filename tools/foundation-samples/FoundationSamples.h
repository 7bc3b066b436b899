#pragma once
#include <memory>
#include <string>
#include <vector>

namespace ui {
class NavigationController;
class ViewController;
}  // namespace ui

// Sample screens of the shared screen base and widgets, for the desktop program and the
// screenshot tests.
namespace samples {

struct Sample {
  std::string name;   // "base", "list", "empty", "prompt", "tabs", "forms", "avatars"
  std::string title;  // shown on the bar and in the list of samples
};
const std::vector<Sample>& all();

// A screen showing one family; null for an unknown name.
std::shared_ptr<ui::ViewController> makeSample(const std::string& name);
// A navigation controller on the green bar with `root` (the list of samples when null).
std::shared_ptr<ui::NavigationController> makeNavigation(std::shared_ptr<ui::ViewController> root = nullptr);

}  // namespace samples
