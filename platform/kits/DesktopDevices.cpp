/*
 * Looks for the machine's audio devices, webcam and picture dialog, then makes what was found the
 * program's shared devices. The probe wraps the module's microphone and speaker in sound card
 * objects; the install step takes that result, sets the audio input and output, and gives the
 * image picker and the QR scanner the same webcam and file chooser. A device that was not found
 * adds a phrase to the one line reported.
 */
#include "kits/DesktopDevices.h"

#include <QtGlobal>
#include <utility>
#include <vector>

#include "kits/DesktopImagePicker.h"
#include "kits/DesktopQrCapture.h"
#include "kits/Webcam.h"
#include "media/AudioDevice.h"
#include "media/AudioSession.h"
#include "media/MachineDevices.h"
#include "media/SoundCard.h"
#include "media/SystemSound.h"

namespace kits {

namespace desktop_devices_detail {
void holdBack(QtMsgType, const QMessageLogContext&, const QString&) {}
}  // namespace desktop_devices_detail

DesktopDeviceProbe DesktopDeviceProbe::machine() { return machine(media::MachineDevices::moduleFile()); }

DesktopDeviceProbe DesktopDeviceProbe::machine(const std::filesystem::path& module) {
  // Qt's message handler is global to the process, so the previous one goes back right after the
  // probe and before the early return; otherwise Qt's later messages would be swallowed too.
  const QtMessageHandler previous = qInstallMessageHandler(desktop_devices_detail::holdBack);
  DesktopDeviceProbe found;
  auto makers = media::MachineDevices::probe(module, &found.unavailable);
  qInstallMessageHandler(previous);
  if (!makers) return found;
  if (makers->microphone) found.microphone = std::make_shared<media::SoundCardInput>(std::move(makers->microphone));
  if (makers->speaker) found.speaker = std::make_shared<media::SoundCardOutput>(std::move(makers->speaker));
  found.webcam = std::move(makers->webcam);
  found.pictureDialog = std::move(makers->pictureDialog);
  return found;
}

std::string installDesktopDevices(const DesktopDeviceProbe& found, FileChooser chooser, std::FILE* messages,
                                  std::shared_ptr<media::AudioInputDevice> microphoneFile) {
  std::vector<std::string> missing;
  // A given file wins even over a microphone that was found.
  if (microphoneFile) {
    media::AudioDevices::setInput(std::move(microphoneFile));
  } else if (found.microphone) {
    media::AudioDevices::setInput(found.microphone);
  } else {
    missing.push_back("no microphone (recordings hear silence)");
  }
  // The microphone's stand-in (silence, or the file the program was started with) records too.
  media::AudioSession::sharedInstance().setRecordPermissionAnswer(true);
  if (found.speaker) {
    media::AudioDevices::setOutput(found.speaker);
    media::SystemSound::setAudible(true);
  } else {
    missing.push_back("no speaker (sounds play silently)");
  }
  if (!found.webcam) missing.push_back("no webcam (the camera and the QR scanner open a picture file)");
  // A null webcam is passed on as it is; the chooser then stands in for it.
  ImagePicker::setShared(std::make_shared<DesktopImagePicker>(found.webcam, chooser));
  QrCapture::setShared(std::make_shared<DesktopQrCapture>(found.webcam, chooser));

  if (missing.empty()) return {};
  std::string line = "vavo: ";
  if (!found.unavailable.empty()) line += "the machine's devices cannot be used (" + found.unavailable + "): ";
  // With no speaker and no webcam the two phrases follow "vavo: " in that order, joined by one
  // comma.
  for (std::size_t i = 0; i < missing.size(); ++i) line += (i ? ", " : "") + missing[i];
  line += "\n";
  if (messages) {
    std::fputs(line.c_str(), messages);
    std::fflush(messages);
  }
  return line;
}

}  // namespace kits
