#pragma once
#include <filesystem>
#include <string>

namespace media {

// The environment variable that names the folder the run-time modules are loaded from, for programs
// that do not sit beside them (the test and benchmark programs of a build).
inline constexpr const char* kModuleFolderVariable = "VAVO_MODULE_DIR";

// Where the module `name` is loaded from: the folder VAVO_MODULE_DIR names when it is set, else the
// program's own folder. Never another build's, the library path's or the current folder's: a
// program copied elsewhere without its modules goes without them, and says so. A relative
// VAVO_MODULE_DIR, or a program whose own path cannot be read, has no folder to load from: the
// answer is empty (openModule loads nothing from it) and one line on stderr says why.
std::filesystem::path moduleFile(const char* name);

namespace module_file_detail {
// moduleFile for a program at `program` (empty: its path could not be read, for `why`).
std::filesystem::path moduleFile(const char* name, const std::filesystem::path& program, const std::string& why);
}  // namespace module_file_detail

// Loads `module` for good (never closed: what it made lives on in its code); null, with the reason
// in `why`, when it cannot be loaded. The first failure of each module is said once on stderr. Only
// an absolute path is loaded: an empty one (moduleFile found no folder and said so) or a relative
// one loads nothing.
void* openModule(const std::filesystem::path& module, std::string* why);

// The call `name` of the loaded `module` (its handle from openModule); null, with the reason in
// `why`, when the module has none.
void* moduleCall(void* handle, const std::filesystem::path& module, const char* name, std::string* why);

template <class Call>
Call moduleCall(void* handle, const std::filesystem::path& module, const char* name, std::string* why) {
  return reinterpret_cast<Call>(moduleCall(handle, module, name, why));
}

}  // namespace media
