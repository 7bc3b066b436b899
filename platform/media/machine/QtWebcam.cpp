// The machine's webcam through Qt Multimedia: each frame handed over as rows of RGBA pixels.
#include <QCamera>
#include <QCameraDevice>
#include <QImage>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>
#include <algorithm>

#include "kits/Webcam.h"
#include "media/machine/QtDevices.h"

namespace media {

namespace qt_webcam_detail {

// The session joins camera and sink: frames flow from the camera through it to the sink, whose
// signal passes them to the handler given to start(). Each start() builds all three anew.
class QtWebcam final : public kits::FrameSource {
 public:
  explicit QtWebcam(const QCameraDevice& device) : device_(device) {}
  ~QtWebcam() override { stop(); }

  bool start(kits::FrameSource::FrameHandler handler) override {
    stop();
    camera_ = std::make_unique<QCamera>(device_);
    sink_ = std::make_unique<QVideoSink>();
    session_ = std::make_unique<QMediaCaptureSession>();
    session_->setCamera(camera_.get());
    session_->setVideoSink(sink_.get());
    // The sink is the context object, so the handler runs in the thread the sink lives in, and the
    // sink's deletion ends the connection.
    QObject::connect(sink_.get(), &QVideoSink::videoFrameChanged, sink_.get(), [handler](const QVideoFrame& video) {
      const QImage image = video.toImage().convertToFormat(QImage::Format_RGBA8888);
      // A frame that could not be turned into an image is skipped.
      if (image.isNull() || !handler) return;
      kits::CameraFrame frame;
      frame.width = image.width();
      frame.height = image.height();
      frame.rgba.resize(static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height) * 4);
      // Copied row by row, as an image's rows may be padded while `rgba` is packed: at 640 pixels
      // wide, row 2 starts at byte 5120.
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
    // Cut off first, so no frame reaches the handler during the teardown; the session goes before
    // the sink and camera it points to.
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

}  // namespace qt_webcam_detail

std::shared_ptr<kits::FrameSource> qtWebcam() {
  const auto cameras = QMediaDevices::videoInputs();
  if (cameras.isEmpty()) return nullptr;
  const QCameraDevice preferred = QMediaDevices::defaultVideoInput();
  return std::make_shared<qt_webcam_detail::QtWebcam>(preferred.isNull() ? cameras.front() : preferred);
}

}  // namespace media
