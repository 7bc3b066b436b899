#include "media/ModuleFile.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <system_error>

namespace media {

std::filesystem::path moduleFile(const char* name) {
  if (const char* folder = std::getenv(kModuleFolderVariable); folder && *folder) {
    return std::filesystem::path(folder) / name;
  }
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  return program.parent_path() / name;
}

namespace {

// Says on stderr, once per module file, that it could not be loaded.
void reportOnce(const std::filesystem::path& module, const std::string& why) {
  static std::mutex mutex;
  static std::set<std::filesystem::path> reported;
  std::lock_guard lock(mutex);
  if (!reported.insert(module).second) return;
  std::fprintf(stderr, "vavo: module %s cannot be loaded: %s\n", module.c_str(), why.c_str());
}

}  // namespace

void* openModule(const std::filesystem::path& module, std::string* why) {
  void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* reason = dlerror();
    const std::string said = reason ? reason : module.string() + " could not be loaded";
    reportOnce(module, said);
    if (why) *why = said;
  }
  return handle;
}

void* moduleCall(void* handle, const std::filesystem::path& module, const char* name, std::string* why) {
  void* call = dlsym(handle, name);
  if (!call) {
    const std::string said = module.string() + " has no " + name;
    reportOnce(module, said);
    if (why) *why = said;
  }
  return call;
}

}  // namespace media
