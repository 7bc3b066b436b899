#include "media/MachineDevices.h"

#include <dlfcn.h>

#include <system_error>

namespace media {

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
  const auto entry = reinterpret_cast<MachineDevicesEntry>(dlsym(handle, kEntry));
  if (!entry) return fail(module.string() + " has no " + kEntry);
  MachineDeviceMakers found;
  entry(&found);
  return found;
}

}  // namespace media
