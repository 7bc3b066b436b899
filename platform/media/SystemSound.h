#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "sys/Error.h"

namespace media {

using SystemSoundID = std::uint32_t;
// Playing this id vibrates the phone. Built-in sounds are numbered below it; sounds made from files
// (SystemSound::create) above it, so that one is never taken for the other.
inline constexpr SystemSoundID kSystemSoundVibrate = 4095;

// One thing the phone was asked to sound or do.
struct SystemSoundEvent {
  enum class Kind { Sound, Alert, Vibrate };
  Kind kind = Kind::Sound;
  SystemSoundID soundID = 0;
  std::filesystem::path file;  // empty for built-in sounds and vibration
  double time = 0;             // on the main loop's clock
};

// Short interface sounds and vibration. Each request is written to a log that tests (and the
// desktop program's console) read; when audible, a sound's file also plays on the output device
// (a built-in sound, which has no file, as a short chime).
class SystemSound {
 public:
  // Registers a short sound file; null (with `error`) when it is not a sound that plays.
  static std::optional<SystemSoundID> create(const std::filesystem::path& file, sys::Error* error = nullptr);
  static void dispose(SystemSoundID soundID);
  static void play(SystemSoundID soundID);
  static void playAlert(SystemSoundID soundID);
  static void vibrate() { play(kSystemSoundVibrate); }

  // Whether sounds (not vibration) are also heard through the output device. The desktop program
  // turns this on; tests and headless runs only keep the log.
  static void setAudible(bool audible);

  static std::vector<SystemSoundEvent> log();
  static void clearLog();
};

}  // namespace media
