/*
 * Keeps the process's current input and output device in one registry behind a mutex. The getters
 * create a default when none is set, so after reset(), or after setting null, the next call brings
 * it back.
 */
#include "media/AudioDevice.h"

#include <mutex>

#include "media/ScriptedInput.h"
#include "media/SilentSink.h"

namespace media {

namespace {
struct Registry {
  std::mutex mutex;
  std::shared_ptr<AudioInputDevice> input;
  std::shared_ptr<AudioOutputDevice> output;
};
Registry& registry() {
  static Registry r;
  return r;
}
}  // namespace

std::shared_ptr<AudioInputDevice> AudioDevices::input() {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  if (!r.input) r.input = ScriptedInput::silence();
  // The caller shares ownership, so a device in use outlives a later setInput() or reset().
  return r.input;
}

std::shared_ptr<AudioOutputDevice> AudioDevices::output() {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  if (!r.output) r.output = std::make_shared<SilentSink>();
  return r.output;
}

void AudioDevices::setInput(std::shared_ptr<AudioInputDevice> device) {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  r.input = std::move(device);
}

void AudioDevices::setOutput(std::shared_ptr<AudioOutputDevice> device) {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  r.output = std::move(device);
}

void AudioDevices::reset() {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  r.input.reset();
  r.output.reset();
}

}  // namespace media
