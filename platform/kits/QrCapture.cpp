#include "kits/QrCapture.h"

// Texts come back as UTF-8.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <QImage>
#include <QString>

#include "kits/SharedKit.h"
#include "sys/DispatchQueue.h"

namespace kits {

std::shared_ptr<QrCapture> QrCapture::shared() { return SharedKit<QrCapture, LocalQrCapture>::get(); }
void QrCapture::setShared(std::shared_ptr<QrCapture> capture) {
  SharedKit<QrCapture, LocalQrCapture>::set(std::move(capture));
}

std::vector<std::string> decodeQrCodes(const std::filesystem::path& picture) {
  QImage image(QString::fromStdString(picture.string()));
  if (image.isNull()) return {};
  const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
  const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                              static_cast<int>(gray.bytesPerLine()));
  ZXing::DecodeHints hints;
  hints.setFormats(ZXing::BarcodeFormat::QRCode);
  hints.setTryHarder(true);
  std::vector<std::string> codes;
  for (const auto& result : ZXing::ReadBarcodes(view, hints)) {
    if (result.isValid()) codes.push_back(result.text());
  }
  return codes;
}

void LocalQrCapture::setFrames(std::vector<std::filesystem::path> pictures) {
  std::lock_guard lock(mutex_);
  frames_ = std::move(pictures);
}

void LocalQrCapture::setCameraAvailable(bool available) {
  std::lock_guard lock(mutex_);
  available_ = available;
}

std::optional<sys::Error> LocalQrCapture::startRunning(std::shared_ptr<sys::DispatchQueue> queue,
                                                       CodesHandler handler) {
  std::vector<std::filesystem::path> frames;
  unsigned session;
  {
    std::lock_guard lock(mutex_);
    if (!available_) {
      return sys::Error{"AVFoundationErrorDomain", -11814,
                        {{sys::Error::kLocalizedDescriptionKey, "No camera to capture with"}}};
    }
    running_ = true;
    session = ++session_;
    frames = frames_;
  }
  auto deliverOn = queue ? queue : sys::DispatchQueue::serial("QrCaptureQueue");
  for (const auto& frame : frames) {
    deliverOn->async([weak = weak_from_this(), session, frame, handler] {
      auto self = weak.lock();
      if (!self || !self->isRunning()) return;
      auto codes = decodeQrCodes(frame);
      {
        std::lock_guard lock(self->mutex_);
        // A stop (or a new start) while the frame was read drops what it found.
        if (!self->running_ || self->session_ != session) return;
      }
      if (!codes.empty() && handler) handler(codes);
    });
  }
  return std::nullopt;
}

void LocalQrCapture::stopRunning() {
  std::lock_guard lock(mutex_);
  running_ = false;
}

bool LocalQrCapture::isRunning() const {
  std::lock_guard lock(mutex_);
  return running_;
}

}  // namespace kits
