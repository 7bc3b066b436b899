#include "media/ModuleFile.h"

#include <dlfcn.h>

#include <system_error>

namespace media {

std::filesystem::path moduleBesideProgram(const char* name, const char* buildFolder) {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    const std::filesystem::path beside = program.parent_path() / name;
    if (std::filesystem::exists(beside, error)) return beside;
  }
  if (buildFolder && *buildFolder) return std::filesystem::path(buildFolder) / name;
  return program.parent_path() / name;
}

void* openModule(const std::filesystem::path& module, std::string* why) {
  void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* reason = dlerror();
    if (why) *why = reason ? reason : module.string() + " could not be loaded";
  }
  return handle;
}

void* moduleCall(void* handle, const std::filesystem::path& module, const char* name, std::string* why) {
  void* call = dlsym(handle, name);
  if (!call && why) *why = module.string() + " has no " + name;
  return call;
}

}  // namespace media
