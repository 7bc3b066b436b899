/*
 * Keeps a registry of sound files by id, logs each request to play one, and when audible also
 * plays it. The registry, its log and the audible flag sit behind one mutex. Playing is posted to
 * the main loop, where a set of players keeps each sound alive until it finishes or fails to
 * decode.
 */
#include "media/SystemSound.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <mutex>
#include <set>

#include "media/AudioDecoder.h"
#include "media/AudioPlayer.h"
#include "media/ByteSource.h"
#include "sys/MainLoop.h"

namespace media {

namespace {
struct SoundRegistry {
  std::mutex mutex;
  // The first registered file gets 4096, one above the vibration id.
  SystemSoundID next = kSystemSoundVibrate + 1;
  std::map<SystemSoundID, std::filesystem::path> files;
  std::vector<SystemSoundEvent> log;
  bool audible = false;
};
SoundRegistry& soundRegistry() {
  static SoundRegistry r;
  return r;
}

// Players of the sounds being heard, each kept until its sound ends. Main loop only.
std::set<std::shared_ptr<AudioPlayer>>& systemSoundsPlaying() {
  static std::set<std::shared_ptr<AudioPlayer>> players;
  return players;
}

// The phone's own sounds have no file: they sound as a short two-note chime (a WAV made here).
std::vector<std::uint8_t> builtInChime() {
  constexpr int kRate = 22050;
  constexpr double kNote = 0.12;
  // Two notes of 0.12 seconds at 22050 Hz make 5292 frames, thus 10584 bytes of samples after a
  // 44-byte header.
  const auto frames = static_cast<std::uint32_t>(2 * kNote * kRate);
  std::vector<std::uint8_t> wav;
  wav.reserve(44 + frames * 2);
  // Writes the lowest byte first, as RIFF wants its numbers.
  auto put = [&](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) wav.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) wav.push_back(static_cast<std::uint8_t>(t[i]));
  };
  tag("RIFF");
  put(36 + frames * 2, 4);
  tag("WAVE");
  tag("fmt ");
  put(16, 4);
  put(1, 2);  // linear PCM
  put(1, 2);  // mono
  put(kRate, 4);
  put(kRate * 2, 4);
  put(2, 2);
  put(16, 2);
  tag("data");
  put(frames * 2, 4);
  for (std::uint32_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const bool second = t >= kNote;
    const double into = second ? t - kNote : t;
    // Each note rises and falls over 0.01 seconds: 0.005 seconds in, the factor is 0.5. It is 0
    // where the notes meet, which hides the jump between the two sine waves.
    const double fade = std::min(1.0, std::min(into, kNote - into) / 0.01);  // no clicks
    const double v = 0.3 * fade * std::sin(2 * std::numbers::pi * (second ? 1318.5 : 987.8) * t);
    put(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v * 32767))), 2);
  }
  return wav;
}

void soundThroughOutput(const std::filesystem::path& file) {
  // The file path is copied into the task, so disposing of the id meanwhile does not stop the
  // sound.
  sys::MainLoop::shared().post([file] {
    auto player = file.empty() ? AudioPlayer::createWithData(builtInChime()) : AudioPlayer::createWithContentsOfFile(file);
    if (!player) return;
    // The handlers live in the player itself; a strong pointer in them would keep it alive for
    // good. Once locked, `self` holds the player while it is taken out of the set.
    std::weak_ptr<AudioPlayer> weak = player;
    auto done = [weak](AudioPlayer&, auto&&) {
      if (auto self = weak.lock()) systemSoundsPlaying().erase(self);
    };
    player->onFinish = done;
    player->onDecodeError = done;
    // A player that does not start is not kept and goes away with this task.
    if (player->play()) systemSoundsPlaying().insert(player);
  });
}

void record(SystemSoundEvent::Kind kind, SystemSoundID id) {
  auto& r = soundRegistry();
  std::lock_guard lock(r.mutex);
  SystemSoundEvent event;
  // The id decides, so an alert with the vibration id is also logged as a vibration.
  event.kind = id == kSystemSoundVibrate ? SystemSoundEvent::Kind::Vibrate : kind;
  event.soundID = id;
  // An id without a registered file, a disposed one included, is logged with an empty path and
  // sounds as the chime.
  if (auto it = r.files.find(id); it != r.files.end()) event.file = it->second;
  event.time = sys::MainLoop::shared().now();
  if (r.audible && event.kind != SystemSoundEvent::Kind::Vibrate) soundThroughOutput(event.file);
  r.log.push_back(std::move(event));
}
}  // namespace

std::optional<SystemSoundID> SystemSound::create(const std::filesystem::path& file, sys::Error* error) {
  // The decoder is opened only to see that the file is playable, then dropped. Just the path is
  // registered, so the file must still be there when the sound plays. A refused file uses up no
  // id.
  if (!AudioDecoder::open(ByteSource::openFile(file), error)) return std::nullopt;
  auto& r = soundRegistry();
  std::lock_guard lock(r.mutex);
  const SystemSoundID id = r.next++;
  r.files[id] = file;
  return id;
}

void SystemSound::dispose(SystemSoundID soundID) {
  auto& r = soundRegistry();
  std::lock_guard lock(r.mutex);
  r.files.erase(soundID);
}

void SystemSound::play(SystemSoundID soundID) { record(SystemSoundEvent::Kind::Sound, soundID); }
void SystemSound::playAlert(SystemSoundID soundID) { record(SystemSoundEvent::Kind::Alert, soundID); }

void SystemSound::setAudible(bool audible) {
  auto& r = soundRegistry();
  std::lock_guard lock(r.mutex);
  r.audible = audible;
}

std::vector<SystemSoundEvent> SystemSound::log() {
  auto& r = soundRegistry();
  std::lock_guard lock(r.mutex);
  return r.log;
}

void SystemSound::clearLog() {
  auto& r = soundRegistry();
  std::lock_guard lock(r.mutex);
  r.log.clear();
}

}  // namespace media
