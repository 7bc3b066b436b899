#pragma once
#include <filesystem>
#include <string>

namespace media {

// The environment variable that names the folder the run-time modules are loaded from, for programs
// that do not sit beside them (the test and benchmark programs of a build).
inline constexpr const char* kModuleFolderVariable = "VAVO_MODULE_DIR";

// Where the module `name` is loaded from: the folder VAVO_MODULE_DIR names when it is set, else the
// program's own folder. Never another build's: a program copied elsewhere without its modules goes
// without them, and says so.
std::filesystem::path moduleFile(const char* name);

// Loads `module` for good (never closed: what it made lives on in its code); null, with the reason
// in `why`, when it cannot be loaded. The first failure of each module is said once on stderr.
void* openModule(const std::filesystem::path& module, std::string* why);

// The call `name` of the loaded `module` (its handle from openModule); null, with the reason in
// `why`, when the module has none.
void* moduleCall(void* handle, const std::filesystem::path& module, const char* name, std::string* why);

template <class Call>
Call moduleCall(void* handle, const std::filesystem::path& module, const char* name, std::string* why) {
  return reinterpret_cast<Call>(moduleCall(handle, module, name, why));
}

}  // namespace media
