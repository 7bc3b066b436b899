// The module's one way in: what the machine has, asked when the program looks for its devices.
#include "media/machine/QtDevices.h"
#include "kits/Webcam.h"
#include "media/SoundCard.h"

extern "C" __attribute__((visibility("default"))) void vavo_machine_devices_v4(media::MachineDeviceMakers* found) {
  found->microphone = media::qtMicrophone();
  found->speaker = media::qtSpeaker();
  found->webcam = media::qtWebcam();
  found->pictureDialog = media::qtPictureDialog();
}

extern "C" __attribute__((visibility("default"))) void vavo_machine_application_v1(int* argc, char** argv) {
  media::qtWidgetsApplication(argc, argv);
}
