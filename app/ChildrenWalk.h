#pragma once
#include <filesystem>
#include <functional>

// A signed-in parent's children roads in the headless demo: the children list, binding a child and
// putting it into a class, and creating a child in a class through the phone check, a picture at
// each screen. `shoot` writes the window to a file; `runFor` runs the main loop for some seconds.
bool childrenWalk(const std::filesystem::path& screenshots, const std::function<bool(const std::filesystem::path&)>& shoot,
                  const std::function<void(double)>& runFor);
