#pragma once
#include <memory>
#include <string>

#include "kits/FileChooser.h"
#include "kits/QrCapture.h"

namespace kits {

class FrameSource;

// The desktop program's QR scanner: it reads codes from the webcam's frames, or, without a
// webcam, from picture files the user chooses. A moment after a picture is read it asks for the
// next one, as a camera keeps looking until the scanner stops, and so does a session started again
// right after a picture's codes were handed over (the scanner rests while the parent answers what
// they raised). A cancelled dialog is the user's no: nothing is asked again until they tap the
// scanner's square, as its hint tells. Codes reach the handler on the queue given at start; a stop
// drops what was still being read and takes down a dialog still open.
class DesktopQrCapture final : public QrCapture {
 public:
  static constexpr const char* kChooseTitle = "选择二维码图片";
  // Only every so many frames is read, so that decoding keeps up with the camera.
  static constexpr int kFrameStride = 5;
  // Seconds from a picture read (with or without a code) to the next ask.
  static constexpr double kAskAgainAfter = 3.0;
  // Said under the scanner's square while pictures are asked for.
  static constexpr const char* kTapHint = "点击扫描框，选择二维码图片";

  // `webcam` may be null.
  DesktopQrCapture(std::shared_ptr<FrameSource> webcam, FileChooser chooser);
  ~DesktopQrCapture() override;

  std::optional<sys::Error> startRunning(std::shared_ptr<sys::DispatchQueue> queue, CodesHandler handler) override;
  void stopRunning() override;
  bool isRunning() const override;
  std::string hint() const override;
  void lookAgain() override;

  struct State;

 private:
  std::shared_ptr<FrameSource> webcam_;
  FileChooser chooser_;
  std::shared_ptr<State> d_;
};

}  // namespace kits
