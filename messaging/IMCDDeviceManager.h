#pragma once
#include <cstdint>
#include <memory>
#include <optional>

// Sounds and vibration of the chat screens.
class IMCDDeviceManager {
 public:
  // Played for a new message when the app ships no sound of its own ("in.caf").
  static constexpr std::uint32_t kBuiltInNewMessageSound = 1007;

  static std::shared_ptr<IMCDDeviceManager> sharedInstance();
  // The new-message sound: the app's "in.caf" when it ships one, else the built-in one.
  void playNewMessageSound();
  void playVibration();

 private:
  std::optional<std::uint32_t> newMessageSound_;
  bool looked_ = false;
};
