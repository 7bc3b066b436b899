#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kits {

// One picture from a camera: rows of RGBA pixels, top to bottom.
struct CameraFrame {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

// A camera that hands over what it sees, frame after frame, on the main thread.
class FrameSource {
 public:
  using FrameHandler = std::function<void(const CameraFrame& frame)>;
  virtual ~FrameSource() = default;
  // False when the camera cannot be opened.
  virtual bool start(FrameHandler handler) = 0;
  virtual void stop() = 0;

  // The machine's default webcam, else its first (from the machine devices module); null when it
  // has none or the module cannot be loaded.
  static std::shared_ptr<FrameSource> webcam();
};

// The texts of the QR codes in a frame.
std::vector<std::string> decodeQrCodes(const CameraFrame& frame);
// Writes the frame as a JPEG file; false when it cannot.
bool writeFrameAsJpeg(const CameraFrame& frame, const std::filesystem::path& file);

}  // namespace kits
