#include "media/SoundCodecs.h"

#include <memory>
#include <mutex>
#include <vector>

#include "media/MediaError.h"
#include "media/ModuleFile.h"

namespace media {

namespace sound_codecs_loader {

struct State {
  std::mutex mutex;
  std::optional<std::filesystem::path> file;  // set by tests
  const SoundCodecCalls* calls = nullptr;     // once the named module is loaded: the last of `loaded`
  // Every table loaded, kept for good as the module is never unloaded: a decoder open when a test
  // points the loader elsewhere keeps its calls.
  std::vector<std::unique_ptr<const SoundCodecCalls>> loaded;
};

// Never destroyed: a worker may still code a sound while the program exits.
State& state() {
  static auto* shared = new State;
  return *shared;
}

bool complete(const SoundCodecCalls& calls) {
#define VAVO_SOUND_CODEC_SET(name) &&calls.name
  return true VAVO_SOUND_CODEC_CALLS(VAVO_SOUND_CODEC_SET);
#undef VAVO_SOUND_CODEC_SET
}

}  // namespace sound_codecs_loader

void SoundCodecs::setModuleFile(std::optional<std::filesystem::path> file) {
  auto& state = sound_codecs_loader::state();
  std::lock_guard lock(state.mutex);
  state.file = std::move(file);
  state.calls = nullptr;
}

const SoundCodecCalls* SoundCodecs::calls(std::string* why) {
  auto& state = sound_codecs_loader::state();
  std::lock_guard lock(state.mutex);
  if (state.calls) return state.calls;
  const std::filesystem::path module = state.file ? *state.file : moduleFile(kModuleName);
  void* handle = openModule(module, why);
  if (!handle) return nullptr;
  const auto entry = moduleCall<SoundCodecsEntry>(handle, module, kEntry, why);
  if (!entry) return nullptr;
  SoundCodecCalls calls;
  entry(&calls);
  if (!sound_codecs_loader::complete(calls)) {
    if (why) *why = module.string() + " leaves calls out";
    return nullptr;
  }
  state.calls = state.loaded.emplace_back(std::make_unique<const SoundCodecCalls>(calls)).get();
  return state.calls;
}

const SoundCodecCalls* soundCodecs(sys::Error* error) {
  std::string why;
  const SoundCodecCalls* calls = SoundCodecs::calls(&why);
  if (!calls) setError(error, makeMediaError(media_error::kCodecFailed, "The sound codecs module cannot be loaded: " + why));
  return calls;
}

}  // namespace media
