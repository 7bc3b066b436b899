#pragma once
#include <functional>
#include <vector>

#include "sys/Error.h"

namespace media {

enum class AudioCategory { Ambient, SoloAmbient, Playback, Record, PlayAndRecord };
enum class RecordPermission { Undetermined, Granted, Denied };

// The app's audio session: its category, whether it is active, and the microphone permission.
// Used on the main loop.
class AudioSession {
 public:
  static AudioSession& sharedInstance();

  bool setCategory(AudioCategory category, sys::Error* error = nullptr);
  AudioCategory category() const;
  bool categoryAllowsRecording() const;

  bool setActive(bool active, sys::Error* error = nullptr);
  bool isActive() const;

  // Asks for the microphone. The answer always comes later, on the main loop: the user's answer
  // the first time (see setRecordPermissionAnswer), the stored permission after that.
  void requestRecordPermission(std::function<void(bool granted)> response);
  RecordPermission recordPermission() const;

  // --- What the user does (the desktop program and tests set these) ---
  // The answer given when the app first asks; granted unless set. With `after` the user takes that
  // long to answer: the permission stays undetermined meanwhile, and every request made in that
  // time hears the one answer.
  void setRecordPermissionAnswer(bool granted, double after = 0);
  // The permission as changed in the system settings.
  void setRecordPermission(RecordPermission permission);
  // Makes activation fail, as when another app holds the audio hardware.
  void setActivationRefused(bool refused);

  // Back to a fresh session (between tests).
  void reset();

 private:
  AudioSession() = default;
  AudioCategory category_ = AudioCategory::SoloAmbient;
  bool active_ = false;
  RecordPermission permission_ = RecordPermission::Undetermined;
  bool answer_ = true;
  double answerAfter_ = 0;
  std::vector<std::function<void(bool)>> awaitingAnswer_;
  unsigned questionAsked_ = 0;  // the question whose answer is awaited
  bool activationRefused_ = false;
};

}  // namespace media
