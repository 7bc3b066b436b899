#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "media/MachineDevices.h"

namespace kits {

// What the user is asked to choose: one picture file or several, under a title; one film file when
// `videos`.
struct FileChoice {
  std::string title;
  bool multiple = false;
  bool videos = false;
};

// Takes back a question still open, on the main loop: its dialog closes and it answers nothing more.
// Empty when there is nothing to take back.
using WithdrawChoice = std::function<void()>;

// Asks the user for picture (or film) files and answers on the main loop: the files chosen, none when the
// user cancelled. Never blocks the caller; gives back how to withdraw the question.
using FileChooser = std::function<WithdrawChoice(const FileChoice& choice,
                                                 std::function<void(std::vector<std::filesystem::path> files)> done)>;

// The desktop's file dialog, filtered to pictures or films (`dialog`, from the machine devices module),
// answering on the main loop. Without the dialog, or without a widgets application, every choice
// is cancelled.
FileChooser pictureFileDialog(media::PictureDialog dialog);

}  // namespace kits
