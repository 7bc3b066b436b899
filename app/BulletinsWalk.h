#pragma once
#include <filesystem>
#include <functional>

// A signed-in parent's group bulletins in the headless demo: two bulletins of the parent's own group
// as the messaging hub stores them, their details, the bulletin composer and the class notice
// composer, a picture at each screen. `shoot` writes the window to a file; `runFor` runs the main
// loop for some seconds.
bool bulletinsWalk(const std::filesystem::path& screenshots, const std::function<bool(const std::filesystem::path&)>& shoot,
                   const std::function<void(double)>& runFor);
