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
// the first time a code is looked for. Without it no code is found, and stderr says so once.
inline constexpr const char* kQrReaderModuleName = "libvavo_qr_reader.so";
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

  // An error when there is no camera to capture with.
  virtual std::optional<sys::Error> startRunning(std::shared_ptr<sys::DispatchQueue> queue, CodesHandler handler) = 0;
  virtual void stopRunning() = 0;
  virtual bool isRunning() const = 0;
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
