#include "media/MachineDevices.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace media {

namespace {
std::atomic<bool> moduleLoaded{false};
}  // namespace

std::filesystem::path MachineDevices::moduleFile() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    const std::filesystem::path beside = program.parent_path() / kModuleName;
    if (std::filesystem::exists(beside, error)) return beside;
  }
#ifdef VAVO_MACHINE_MODULE_DIR
  return std::filesystem::path(VAVO_MACHINE_MODULE_DIR) / kModuleName;
#else
  return program.parent_path() / kModuleName;
#endif
}

std::optional<MachineDeviceMakers> MachineDevices::probe(const std::filesystem::path& module, std::string* why) {
  const auto fail = [why](std::string reason) -> std::optional<MachineDeviceMakers> {
    if (why) *why = std::move(reason);
    return std::nullopt;
  };
  // Never closed: the ports and webcams it makes are its code.
  void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* reason = dlerror();
    return fail(reason ? reason : module.string() + " could not be loaded");
  }
  moduleLoaded = true;
  const auto entry = reinterpret_cast<MachineDevicesEntry>(dlsym(handle, kEntry));
  if (!entry) return fail(module.string() + " has no " + kEntry);
  MachineDeviceMakers found;
  entry(&found);
  return found;
}

bool MachineDevices::loaded() { return moduleLoaded; }

int MachineDevices::finishProgram(int status) {
  if (!moduleLoaded) return status;
  std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
  __lsan_do_leak_check();
#endif
  std::_Exit(status);
}

}  // namespace media
