#pragma once
#include "media/MachineDevices.h"

namespace media {

// The machine's default microphone and speaker as the sound server has them now; empty when none.
std::function<std::unique_ptr<CapturePort>()> qtMicrophone();
std::function<std::unique_ptr<PlaybackPort>()> qtSpeaker();
// The machine's default webcam (else its first); null when it has none.
std::shared_ptr<kits::FrameSource> qtWebcam();

}  // namespace media
