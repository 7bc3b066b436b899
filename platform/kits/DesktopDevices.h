#pragma once
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "kits/FileChooser.h"

namespace media {
class AudioInputDevice;
class AudioOutputDevice;
}  // namespace media

namespace kits {

class FrameSource;

// The machine's devices the desktop program can use; any may be missing.
struct DesktopDeviceProbe {
  std::shared_ptr<media::AudioInputDevice> microphone;
  std::shared_ptr<media::AudioOutputDevice> speaker;
  std::shared_ptr<FrameSource> webcam;
  // The desktop's file dialog for pictures (empty when the module would not load).
  media::PictureDialog pictureDialog;
  // Why none of them could be looked for (the machine devices module would not load); empty
  // when they were.
  std::string unavailable;

  // The sound server's default microphone and speaker and the default webcam, through the
  // machine devices module (loaded now, from beside the program unless `module` names another).
  // Quiet: the multimedia library's own complaints about a missing sound server are held back.
  static DesktopDeviceProbe machine();
  static DesktopDeviceProbe machine(const std::filesystem::path& module);
};

// Puts the desktop program on the machine's devices: the microphone and speaker where found
// (recording permission follows the microphone: without one, asking is answered no), system
// sounds heard, the file-dialog album and the webcam camera and QR scanner. Where a device is
// missing its scripted or silent stand-in stays, and one line on `messages` says so (and why, when
// the module would not load); that line is returned (empty when nothing is missing).
// `microphoneFile`, when given (the program's `--microphone`), is what recordings hear instead of
// any microphone: none is then missing.
std::string installDesktopDevices(const DesktopDeviceProbe& found, FileChooser chooser, std::FILE* messages,
                                  std::shared_ptr<media::AudioInputDevice> microphoneFile = nullptr);

}  // namespace kits
