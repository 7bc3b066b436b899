#include "media/SystemSound.h"

#include <map>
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
  SystemSoundID next = 1000;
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

void soundThroughOutput(const std::filesystem::path& file) {
  sys::MainLoop::shared().post([file] {
    auto player = AudioPlayer::createWithContentsOfFile(file);
    if (!player) return;
    std::weak_ptr<AudioPlayer> weak = player;
    auto done = [weak](AudioPlayer&, auto&&) {
      if (auto self = weak.lock()) systemSoundsPlaying().erase(self);
    };
    player->onFinish = done;
    player->onDecodeError = done;
    if (player->play()) systemSoundsPlaying().insert(player);
  });
}

void record(SystemSoundEvent::Kind kind, SystemSoundID id) {
  auto& r = soundRegistry();
  std::lock_guard lock(r.mutex);
  SystemSoundEvent event;
  event.kind = id == kSystemSoundVibrate ? SystemSoundEvent::Kind::Vibrate : kind;
  event.soundID = id;
  if (auto it = r.files.find(id); it != r.files.end()) event.file = it->second;
  event.time = sys::MainLoop::shared().now();
  if (r.audible && event.kind != SystemSoundEvent::Kind::Vibrate && !event.file.empty()) soundThroughOutput(event.file);
  r.log.push_back(std::move(event));
}
}  // namespace

std::optional<SystemSoundID> SystemSound::create(const std::filesystem::path& file, sys::Error* error) {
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
