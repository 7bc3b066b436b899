#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kits {

// What the user is asked to choose: one picture file or several, under a title.
struct FileChoice {
  std::string title;
  bool multiple = false;
};

// Asks the user for picture files and answers on the main loop: the files chosen, none when the
// user cancelled. Never blocks the caller.
using FileChooser =
    std::function<void(const FileChoice& choice, std::function<void(std::vector<std::filesystem::path> files)> done)>;

// The desktop's file dialog (Qt Widgets), filtered to pictures. Without a widgets application
// every choice is cancelled.
FileChooser pictureFileDialog();

}  // namespace kits
