#pragma once
#include "media/MachineDevices.h"

namespace media {

// The machine's default microphone and speaker as the sound server has them now; empty when none.
std::function<std::unique_ptr<CapturePort>()> qtMicrophone();
std::function<std::unique_ptr<PlaybackPort>()> qtSpeaker();
// The machine's default webcam (else its first); null when it has none.
std::shared_ptr<kits::FrameSource> qtWebcam();

// The desktop's file dialog for pictures or films; every choice is cancelled without a widgets
// application.
PictureDialog qtPictureDialog();
// Makes the process's application object a widgets one (the file dialog needs it), unless one exists.
void qtWidgetsApplication(int* argc, char** argv);

}  // namespace media
