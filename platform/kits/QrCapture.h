#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "sys/Error.h"

namespace sys {
class DispatchQueue;
}

namespace kits {

// The texts of the QR codes in a picture file (none when it holds none or cannot be read).
std::vector<std::string> decodeQrCodes(const std::filesystem::path& picture);
// The texts of the QR codes in 8-bit gray pixels, rows `stride` bytes apart. Trying harder finds
// codes in poorer pictures, at a cost a stream of camera frames cannot always pay.
std::vector<std::string> decodeQrCodesInGray(const unsigned char* pixels, int width, int height, int stride,
                                             bool tryHarder);

// zxing-cpp, which reads the codes, lives in a module beside the program (kQrReaderModuleName), loaded
// the first time a code is looked for or a capture starts. Without it no code is found, stderr says
// so once, and a capture does not start: it answers the error below, for the screen to tell.
inline constexpr const char* kQrReaderModuleName = "libvavo_qr_reader.so";
inline constexpr const char* kQrReaderErrorDomain = "vavo.QrReader";
inline constexpr long kQrReaderMissing = 1;
// The error a capture answers when the module cannot be loaded; nothing once it is.
std::optional<sys::Error> qrReaderMissing();
// Points the loader at another file (nothing: back to the module beside the program, or in the
// folder VAVO_MODULE_DIR names). For tests.
void setQrReaderModuleFile(std::optional<std::filesystem::path> file);

// Camera capture that reads QR codes: while running, the codes the camera sees are handed to the
// handler on the queue given at start.
class QrCapture {
 public:
  using CodesHandler = std::function<void(const std::vector<std::string>& codes)>;

  virtual ~QrCapture() = default;
  static std::shared_ptr<QrCapture> shared();
  static void setShared(std::shared_ptr<QrCapture> capture);

  // An error when there is no camera to capture with, or no reader for the codes
  // (kQrReaderErrorDomain).
  virtual std::optional<sys::Error> startRunning(std::shared_ptr<sys::DispatchQueue> queue, CodesHandler handler) = 0;
  virtual void stopRunning() = 0;
  virtual bool isRunning() const = 0;
  // What the scanner says under its square while this capture runs, where it reads codes only when
  // the parent asks it to; empty: the scanner's own hint.
  virtual std::string hint() const { return {}; }
  // The parent tapped the scanner's square: a capture that waits for her looks again now.
  virtual void lookAgain() {}
};

// The camera "sees" configured picture files, one after the other; each decoded with zxing-cpp.
class LocalQrCapture final : public QrCapture {
 public:
  LocalQrCapture();
  ~LocalQrCapture() override;

  void setFrames(std::vector<std::filesystem::path> pictures);
  void setCameraAvailable(bool available);

  std::optional<sys::Error> startRunning(std::shared_ptr<sys::DispatchQueue> queue, CodesHandler handler) override;
  void stopRunning() override;
  bool isRunning() const override;

 private:
  struct State;
  // Shared with frames still being read, which may outlive this object.
  std::shared_ptr<State> d_;
};

}  // namespace kits
