#include "messaging/IMCDDeviceManager.h"

#include "media/SystemSound.h"
#include "sys/Sandbox.h"

std::shared_ptr<IMCDDeviceManager> IMCDDeviceManager::sharedInstance() {
  static auto shared = std::make_shared<IMCDDeviceManager>();
  return shared;
}

void IMCDDeviceManager::playNewMessageSound() {
  if (!looked_) {
    looked_ = true;
    const auto file = sys::Sandbox::bundle() / "in.caf";
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) newMessageSound_ = media::SystemSound::create(file);
  }
  media::SystemSound::play(newMessageSound_.value_or(kBuiltInNewMessageSound));
}

void IMCDDeviceManager::playVibration() { media::SystemSound::vibrate(); }
