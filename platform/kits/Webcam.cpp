/*
 * Looks up the machine's webcam and turns RGBA camera frames into QR code texts or JPEG files.
 * Both conversions start from the same checked image and give up when it is null.
 */
#include "kits/Webcam.h"

#include "kits/QrCapture.h"
#include "media/MachineDevices.h"

#include <QImage>
#include <QString>

namespace kits {

namespace webcam_detail {

QImage imageOf(const CameraFrame& frame) {
  // The signs are checked before the casts, which would turn negatives into huge sizes. A 640 by
  // 480 frame needs 1,228,800 bytes.
  if (frame.width <= 0 || frame.height <= 0 ||
      frame.rgba.size() < static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height) * 4)
    return {};
  // QImage does not copy this buffer, so the frame must outlive the image.
  return QImage(frame.rgba.data(), frame.width, frame.height, frame.width * 4, QImage::Format_RGBA8888);
}

}  // namespace webcam_detail

std::shared_ptr<FrameSource> FrameSource::webcam() {
  const auto found = media::MachineDevices::probe();
  return found ? found->webcam : nullptr;
}

std::vector<std::string> decodeQrCodes(const CameraFrame& frame) {
  const QImage image = webcam_detail::imageOf(frame);
  if (image.isNull()) return {};
  const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
  // The row length is passed separately because QImage pads rows to four bytes: a width of 5 takes
  // 8.
  return decodeQrCodesInGray(gray.constBits(), gray.width(), gray.height(), static_cast<int>(gray.bytesPerLine()),
                             false);
}

bool writeFrameAsJpeg(const CameraFrame& frame, const std::filesystem::path& file) {
  const QImage image = webcam_detail::imageOf(frame);
  return !image.isNull() && image.convertToFormat(QImage::Format_RGB888).save(QString::fromStdString(file.string()), "JPEG", 90);
}

}  // namespace kits

