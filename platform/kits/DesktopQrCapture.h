#pragma once
#include <memory>

#include "kits/FileChooser.h"
#include "kits/QrCapture.h"

namespace kits {

class FrameSource;

// The desktop program's QR scanner: it reads codes from the webcam's frames, or, without a
// webcam, from picture files the user chooses, asked for again a moment after each answer while it
// runs. Codes reach the handler on the queue given at start; a stop drops what was still being read
// and takes down a dialog still open.
class DesktopQrCapture final : public QrCapture {
 public:
  static constexpr const char* kChooseTitle = "选择二维码图片";
  // Only every so many frames is read, so that decoding keeps up with the camera.
  static constexpr int kFrameStride = 5;
  // Seconds from a picture's answer (read, without a code, or the dialog cancelled) to the next ask.
  static constexpr double kAskAgainAfter = 3.0;

  // `webcam` may be null.
  DesktopQrCapture(std::shared_ptr<FrameSource> webcam, FileChooser chooser);
  ~DesktopQrCapture() override;

  std::optional<sys::Error> startRunning(std::shared_ptr<sys::DispatchQueue> queue, CodesHandler handler) override;
  void stopRunning() override;
  bool isRunning() const override;

  struct State;

 private:
  std::shared_ptr<FrameSource> webcam_;
  FileChooser chooser_;
  std::shared_ptr<State> d_;
};

}  // namespace kits
