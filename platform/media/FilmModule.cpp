/*
 * Loads the film module on demand and keeps its table of calls in one mutex-guarded state. A
 * lookup returns the kept table, or opens the module, finds its entry and lets it fill a new one.
 * Only a complete table is kept, so after a failure the next lookup starts over.
 */
#include "media/FilmModule.h"

#include <mutex>

#include "media/ModuleFile.h"

namespace media {

namespace film_module_loader {

struct State {
  std::mutex mutex;
  std::optional<std::filesystem::path> file;  // set by tests
  std::optional<FilmCalls> calls;             // once the named module is loaded
};

State& state() {
  static State shared;
  return shared;
}

}  // namespace film_module_loader

std::filesystem::path FilmModule::moduleFile() {
  return media::moduleFile(kModuleName);
}

void FilmModule::setModuleFile(std::optional<std::filesystem::path> file) {
  auto& state = film_module_loader::state();
  std::lock_guard lock(state.mutex);
  state.file = std::move(file);
  // Without this, calls() would go on returning the previous module's table.
  state.calls.reset();
}

std::optional<FilmCalls> FilmModule::calls(std::string* why) {
  auto& state = film_module_loader::state();
  // Held through the load, so threads arriving together wait and then share one table.
  std::lock_guard lock(state.mutex);
  if (state.calls) return state.calls;
  const std::filesystem::path module = state.file ? *state.file : moduleFile();
  void* handle = openModule(module, why);
  if (!handle) return std::nullopt;
  const auto entry = moduleCall<FilmModuleEntry>(handle, module, kEntry, why);
  if (!entry) return std::nullopt;
  FilmCalls calls;
  entry(&calls);
  // The pointers start null, so one the entry did not fill in shows here.
  if (!calls.readFilm || !calls.firstFrame || !calls.exportFilm || !calls.h264EncoderName) {
    if (why) *why = module.string() + " leaves calls out";
    return std::nullopt;
  }
  state.calls = calls;
  return state.calls;
}

}  // namespace media
