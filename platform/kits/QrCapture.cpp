/*
 * Reads QR codes with a decoder taken from a loadable module, and plays a list of picture files as
 * camera frames. A start copies the list and queues one job per picture. Each job decodes its
 * picture and passes on the codes found, provided its session is still the current one. Jobs share
 * State with the capture, which may be destroyed before they run.
 */
#include "kits/QrCapture.h"

#include <QImage>
#include <QString>

#include "kits/SharedKit.h"
#include "media/ModuleFile.h"
#include "sys/DispatchQueue.h"

namespace kits {

namespace qr_reader_module {

using Reader = std::vector<std::string> (*)(const unsigned char* pixels, int width, int height, int stride,
                                            bool tryHarder);
using Entry = Reader (*)();

// Null when the module cannot be loaded (said once: no code is found meanwhile).
media::ModuleEntry& entry() {
  // One entry serves the whole process, so a file set through setQrReaderModuleFile applies to
  // decoding and to the check at capture start alike.
  static media::ModuleEntry shared(kQrReaderModuleName, "vavo_read_qr_codes_v1",
                                   "QR codes cannot be read without the QR reader module: none is found");
  return shared;
}

}  // namespace qr_reader_module

void setQrReaderModuleFile(std::optional<std::filesystem::path> file) {
  qr_reader_module::entry().setModuleFile(std::move(file));
}

std::optional<sys::Error> qrReaderMissing() {
  if (qr_reader_module::entry().get()) return std::nullopt;
  return sys::Error{kQrReaderErrorDomain, kQrReaderMissing,
                    {{sys::Error::kLocalizedDescriptionKey, "The QR reader module cannot be loaded"}}};
}

std::shared_ptr<QrCapture> QrCapture::shared() { return SharedKit<QrCapture, LocalQrCapture>::get(); }
void QrCapture::setShared(std::shared_ptr<QrCapture> capture) {
  SharedKit<QrCapture, LocalQrCapture>::set(std::move(capture));
}

std::vector<std::string> decodeQrCodes(const std::filesystem::path& picture) {
  QImage image(QString::fromStdString(picture.string()));
  if (image.isNull()) return {};
  // The reader expects one byte per pixel. QImage pads its rows to a multiple of four bytes, so a
  // picture 101 pixels wide has rows 104 bytes apart; the row length must therefore be passed
  // beside the width.
  const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
  return decodeQrCodesInGray(gray.constBits(), gray.width(), gray.height(), static_cast<int>(gray.bytesPerLine()),
                             true);
}

std::vector<std::string> decodeQrCodesInGray(const unsigned char* pixels, int width, int height, int stride,
                                             bool tryHarder) {
  if (!pixels || width <= 0 || height <= 0) return {};
  // The module's symbol is a function that returns the reader, hence the two calls in a row below:
  // the first fetches the reader, the second hands it the pixels.
  const auto entry = reinterpret_cast<qr_reader_module::Entry>(qr_reader_module::entry().get());
  return entry ? entry()(pixels, width, height, stride, tryHarder) : std::vector<std::string>{};
}

struct LocalQrCapture::State {
  std::mutex mutex;
  std::vector<std::filesystem::path> frames;
  bool available = true;
  bool running = false;
  // Goes up with each successful start. After a stop and a new start `running` is true again, and
  // only this number tells the old jobs from the new.
  unsigned session = 0;
};

LocalQrCapture::LocalQrCapture() : d_(std::make_shared<State>()) {}

LocalQrCapture::~LocalQrCapture() { stopRunning(); }

void LocalQrCapture::setFrames(std::vector<std::filesystem::path> pictures) {
  std::lock_guard lock(d_->mutex);
  d_->frames = std::move(pictures);
}

void LocalQrCapture::setCameraAvailable(bool available) {
  std::lock_guard lock(d_->mutex);
  d_->available = available;
}

std::optional<sys::Error> LocalQrCapture::startRunning(std::shared_ptr<sys::DispatchQueue> queue,
                                                       CodesHandler handler) {
  std::vector<std::filesystem::path> frames;
  unsigned session;
  {
    std::lock_guard lock(d_->mutex);
    if (!d_->available) {
      return sys::Error{"AVFoundationErrorDomain", -11814,
                        {{sys::Error::kLocalizedDescriptionKey, "No camera to capture with"}}};
    }
    // Both checks come before any change, so a start that fails leaves a capture already running
    // as it was.
    if (auto missing = qrReaderMissing()) return missing;
    d_->running = true;
    session = ++d_->session;
    // Jobs work from this copy; setFrames during a capture matters only to the next start.
    frames = d_->frames;
  }
  // The fallback queue is serial, so the frames are read one after another in list order.
  auto deliverOn = queue ? queue : sys::DispatchQueue::serial("QrCaptureQueue");
  for (const auto& frame : frames) {
    deliverOn->async([state = d_, session, frame, handler] {
      // Locks only for the comparison, so a slow decode does not hold up stopRunning or a new
      // start.
      auto current = [&] {
        std::lock_guard lock(state->mutex);
        return state->running && state->session == session;
      };
      if (!current()) return;
      auto codes = decodeQrCodes(frame);
      // A stop (or a new start) while the frame was read drops what it found.
      if (!codes.empty() && handler && current()) handler(codes);
    });
  }
  return std::nullopt;
}

// Does not wait for jobs: queued ones find the flag cleared and return, while a handler already
// past its last check may still be running.
void LocalQrCapture::stopRunning() {
  std::lock_guard lock(d_->mutex);
  d_->running = false;
}

// Stays true after the last frame has been read, and after a start with no frames, until
// stopRunning is called.
bool LocalQrCapture::isRunning() const {
  std::lock_guard lock(d_->mutex);
  return d_->running;
}

}  // namespace kits
