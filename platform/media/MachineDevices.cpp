/*
 * Opens the devices module and calls its entries, either to list devices or to start the widgets
 * application. Both roads pass through one helper that sets a process-wide flag, and that flag
 * decides at the end whether the program returns normally or exits at once.
 */
#include "media/MachineDevices.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "media/ModuleFile.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace media {

namespace {
std::atomic<bool> moduleLoaded{false};
}  // namespace

std::filesystem::path MachineDevices::moduleFile() {
  return media::moduleFile(kModuleName);
}

namespace {

// Loads `module` (it stays loaded for the process); null, with the reason in `why`, when it cannot.
void* openDevicesModule(const std::filesystem::path& module, std::string* why) {
  // The ports and webcams it makes are its code.
  void* handle = openModule(module, why);
  if (!handle) return nullptr;
  // Set before any entry is looked up: the library is in the process even if the entry turns out
  // to be missing, and finishProgram depends on that.
  moduleLoaded = true;
  return handle;
}

}  // namespace

std::optional<MachineDeviceMakers> MachineDevices::probe(const std::filesystem::path& module, std::string* why) {
  void* handle = openDevicesModule(module, why);
  if (!handle) return std::nullopt;
  const auto entry = moduleCall<MachineDevicesEntry>(handle, module, kEntry, why);
  if (!entry) return std::nullopt;
  // Filled afresh on each probe; nothing found earlier is reused.
  MachineDeviceMakers found;
  entry(&found);
  return found;
}

bool MachineDevices::startWidgetsApplication(int& argc, char** argv, std::string* why) {
  const std::filesystem::path module = moduleFile();
  void* handle = openDevicesModule(module, why);
  if (!handle) return false;
  const auto entry = moduleCall<MachineApplicationEntry>(handle, module, kApplicationEntry, why);
  if (!entry) return false;
  entry(&argc, argv);
  return true;
}

bool MachineDevices::loaded() { return moduleLoaded; }

int MachineDevices::finishProgram(int status) {
  if (!moduleLoaded) return status;
  // _Exit need not flush stdio buffers, so pending output could be lost without this.
  std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
  // The leak check normally runs at exit, which _Exit skips.
  __lsan_do_leak_check();
#endif
  std::_Exit(status);
}

}  // namespace media
