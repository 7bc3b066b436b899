#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kits {
class FrameSource;
}  // namespace kits

namespace media {

class CapturePort;
class PlaybackPort;

// Asks for picture files (film files when `videos`) under a title (one, or several when
// `multiple`) and calls `done` with the files chosen, none when cancelled, from the desktop's event
// handling; never blocks. Gives back how to close the dialog while it is open, called from the
// desktop's event handling too: `done` is then not called (empty when no dialog opened).
using PictureDialog = std::function<std::function<void()>(
    const std::string& title, bool multiple, bool videos, std::function<void(std::vector<std::filesystem::path> files)> done)>;

// What the machine's own devices offer: its default microphone and speaker, its webcam and the
// desktop's file dialog. Each device is empty when the machine has none.
struct MachineDeviceMakers {
  std::function<std::unique_ptr<CapturePort>()> microphone;
  std::function<std::unique_ptr<PlaybackPort>()> speaker;
  std::shared_ptr<kits::FrameSource> webcam;
  PictureDialog pictureDialog;
};

// The machine's devices go through the multimedia library, which with its sound server, codecs
// and network pieces is a good part of the libraries a process would load at start. They live in
// a module beside the program, loaded the first time the devices are looked for, so a run that
// never opens them (headless runs, the tests on scripted devices) never loads any of it.
class MachineDevices {
 public:
  // The module's file name, and the one function it exports (filling in a MachineDeviceMakers).
  static constexpr const char* kModuleName = "libvavo_machine_devices.so";
  static constexpr const char* kEntry = "vavo_machine_devices_v4";
  static constexpr const char* kApplicationEntry = "vavo_machine_application_v1";

  // Where the module is looked for: beside the program, or in the folder VAVO_MODULE_DIR names
  // (media/ModuleFile.h).
  static std::filesystem::path moduleFile();
  // Loads `module` (it stays loaded for the process) and asks it what the machine has now.
  // Nothing, with the reason in `why`, when it cannot be loaded.
  static std::optional<MachineDeviceMakers> probe(const std::filesystem::path& module, std::string* why = nullptr);
  static std::optional<MachineDeviceMakers> probe(std::string* why = nullptr) { return probe(moduleFile(), why); }

  // Makes the process's application object the widgets one the desktop's file dialog needs, from
  // the module (loaded now; a run that never calls this never loads the widgets library). False,
  // with the reason in `why`, when the module cannot be loaded; call before any other application
  // object is made.
  static bool startWidgetsApplication(int& argc, char** argv, std::string* why = nullptr);
  // Whether a probe has loaded the module into this process.
  static bool loaded();
  // The last step of a program that may have looked for the machine's devices, once its own
  // teardown is done. Without the module it gives `status` back for main to return. With it, the
  // process ends here with `status`, output flushed (and, in sanitizer builds, leaks checked first):
  // the multimedia library's exit-time teardown lets go of its sound server connection while its
  // own sound thread is still running, which now and then aborts a process on its way out, so no
  // library's exit handlers run.
  static int finishProgram(int status);
};

using MachineDevicesEntry = void (*)(MachineDeviceMakers* found);
using MachineApplicationEntry = void (*)(int* argc, char** argv);

}  // namespace media
