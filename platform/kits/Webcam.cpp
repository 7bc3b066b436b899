#include "kits/Webcam.h"

#include "kits/QrCapture.h"

#include <QCamera>
#include <QCameraDevice>
#include <QImage>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QString>
#include <QVideoFrame>
#include <QVideoSink>

namespace kits {

namespace webcam_detail {

QImage imageOf(const CameraFrame& frame) {
  if (frame.width <= 0 || frame.height <= 0 ||
      frame.rgba.size() < static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height) * 4)
    return {};
  return QImage(frame.rgba.data(), frame.width, frame.height, frame.width * 4, QImage::Format_RGBA8888);
}

class QtWebcam final : public FrameSource {
 public:
  explicit QtWebcam(const QCameraDevice& device) : device_(device) {}
  ~QtWebcam() override { stop(); }

  bool start(FrameHandler handler) override {
    stop();
    camera_ = std::make_unique<QCamera>(device_);
    sink_ = std::make_unique<QVideoSink>();
    session_ = std::make_unique<QMediaCaptureSession>();
    session_->setCamera(camera_.get());
    session_->setVideoSink(sink_.get());
    QObject::connect(sink_.get(), &QVideoSink::videoFrameChanged, sink_.get(), [handler](const QVideoFrame& video) {
      const QImage image = video.toImage().convertToFormat(QImage::Format_RGBA8888);
      if (image.isNull() || !handler) return;
      CameraFrame frame;
      frame.width = image.width();
      frame.height = image.height();
      frame.rgba.resize(static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height) * 4);
      for (int y = 0; y < frame.height; ++y)
        std::copy_n(image.constScanLine(y), frame.width * 4,
                    frame.rgba.begin() + static_cast<std::ptrdiff_t>(y) * frame.width * 4);
      handler(frame);
    });
    camera_->start();
    if (camera_->error() != QCamera::NoError) {
      stop();
      return false;
    }
    return true;
  }
  void stop() override {
    if (sink_) QObject::disconnect(sink_.get(), nullptr, nullptr, nullptr);
    if (camera_) camera_->stop();
    session_.reset();
    sink_.reset();
    camera_.reset();
  }

 private:
  QCameraDevice device_;
  std::unique_ptr<QCamera> camera_;
  std::unique_ptr<QVideoSink> sink_;
  std::unique_ptr<QMediaCaptureSession> session_;
};

}  // namespace webcam_detail

std::shared_ptr<FrameSource> FrameSource::webcam() {
  const auto cameras = QMediaDevices::videoInputs();
  if (cameras.isEmpty()) return nullptr;
  return std::make_shared<webcam_detail::QtWebcam>(QMediaDevices::defaultVideoInput().isNull()
                                                       ? cameras.front()
                                                       : QMediaDevices::defaultVideoInput());
}

std::vector<std::string> decodeQrCodes(const CameraFrame& frame) {
  const QImage image = webcam_detail::imageOf(frame);
  if (image.isNull()) return {};
  const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
  return decodeQrCodesInGray(gray.constBits(), gray.width(), gray.height(), static_cast<int>(gray.bytesPerLine()),
                             false);
}

bool writeFrameAsJpeg(const CameraFrame& frame, const std::filesystem::path& file) {
  const QImage image = webcam_detail::imageOf(frame);
  return !image.isNull() && image.convertToFormat(QImage::Format_RGB888).save(QString::fromStdString(file.string()), "JPEG", 90);
}

}  // namespace kits

