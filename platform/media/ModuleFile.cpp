/*
 * Finds, opens and looks up run-time modules, reporting trouble on stderr without repeating it. A
 * path is worked out first, openModule turns it into a handle, and moduleCall turns the handle
 * into an address. ModuleEntry runs that chain once and remembers the outcome, failure included.
 */
#include "media/ModuleFile.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>
#include <system_error>

namespace media {

namespace {

// Says `line` on stderr the first time something is said about `about`.
void sayOnce(const std::string& about, const std::string& line) {
  static std::mutex mutex;
  static std::set<std::string> said;
  std::lock_guard lock(mutex);
  // insert reports false for a key already present, so a later message under the same key is
  // dropped even if its text differs.
  if (!said.insert(about).second) return;
  std::fprintf(stderr, "%s\n", line.c_str());
}

// Says on stderr, once per module file, that it could not be loaded.
void reportOnce(const std::filesystem::path& module, const std::string& why) {
  sayOnce("module " + module.string(), "vavo: module " + module.string() + " cannot be loaded: " + why);
}

}  // namespace

namespace module_file_detail {

std::filesystem::path moduleFile(const char* name, const std::filesystem::path& program, const std::string& why) {
  // A variable set to an empty string counts as unset.
  if (const char* folder = std::getenv(kModuleFolderVariable); folder && *folder) {
    const std::filesystem::path named(folder);
    if (named.is_absolute()) return named / name;
    // A relative folder would be looked up from wherever the program happens to be started.
    const std::string line = std::string("vavo: ") + kModuleFolderVariable + " \"" + folder +
                             "\" is not an absolute folder: no module is loaded";
    // The line is its own key, so a different bad folder is still reported.
    sayOnce(line, line);
    return {};
  }
  // An empty path is not absolute either, so an unreadable program path ends up here too.
  if (!program.is_absolute()) {
    sayOnce("program path", "vavo: the program's own path cannot be read (" + why + "): no module is loaded");
    return {};
  }
  // A program at /opt/app/bin/tool looks for its modules in /opt/app/bin.
  return program.parent_path() / name;
}

}  // namespace module_file_detail

std::filesystem::path moduleFile(const char* name) {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  return module_file_detail::moduleFile(name, error ? std::filesystem::path() : program,
                                        error ? error.message() : "not an absolute path");
}

void* openModule(const std::filesystem::path& module, std::string* why) {
  // dlopen would look a bare name up along the library path, and a relative one from the current
  // folder.
  if (module.empty()) {
    if (why) *why = "no folder to load modules from";
    return nullptr;
  }
  if (!module.is_absolute()) {
    const std::string said = "not an absolute path";
    reportOnce(module, said);
    if (why) *why = module.string() + ": " + said;
    return nullptr;
  }
  // RTLD_NOW resolves the module's symbols at load, so a missing function fails here and not at
  // its first call. RTLD_LOCAL keeps its symbols from resolving references in libraries loaded
  // later.
  void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    // dlerror clears its message once read, so it is called once and the text is copied for both
    // uses.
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

void* ModuleEntry::get() {
  std::lock_guard lock(mutex_);
  if (looked_) return call_;
  // Set before the attempt, so a failed lookup is not retried until setModuleFile clears the flag.
  looked_ = true;
  const auto module = file_ ? *file_ : moduleFile(moduleName_);
  std::string why;
  // why is not passed on, as the calls that fill it do their own reporting.
  if (void* handle = openModule(module, &why)) call_ = moduleCall(handle, module, entry_, &why);
  // Keyed by module name, so several entries of one module print only the first one's text.
  if (!call_) sayOnce(std::string("without ") + moduleName_, std::string("vavo: ") + without_);
  return call_;
}

void ModuleEntry::setModuleFile(std::optional<std::filesystem::path> file) {
  std::lock_guard lock(mutex_);
  file_ = std::move(file);
  // Both fields go back to their starting values; clearing call_ keeps an old address from
  // surviving a failed new lookup.
  looked_ = false;
  call_ = nullptr;
}

}  // namespace media
