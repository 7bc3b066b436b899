#pragma once
#include <filesystem>
#include <mutex>
#include <optional>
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

// The one call `entry` of the module `moduleName`, looked up the first time it is asked for and kept.
// Null when the module cannot be loaded: stderr then says why, and `without` (what the program does
// meanwhile), once. From any thread.
class ModuleEntry {
 public:
  ModuleEntry(const char* moduleName, const char* entry, const char* without)
      : moduleName_(moduleName), entry_(entry), without_(without) {}
  void* get();
  // Points the loader at another file (nothing: back to moduleFile's own answer), looked up afresh
  // at the next get. For tests.
  void setModuleFile(std::optional<std::filesystem::path> file);

 private:
  const char* moduleName_;
  const char* entry_;
  const char* without_;
  std::mutex mutex_;
  std::optional<std::filesystem::path> file_;
  bool looked_ = false;
  void* call_ = nullptr;
};

}  // namespace media
