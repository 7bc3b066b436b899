/*
 * Makes the files derived from an attachment with Qt's image classes: a JPEG copy, a PNG
 * thumbnail, a film still. The writers report through Made, so a caller can tell a file that is no
 * picture from a write that failed.
 */
#include "kits/ChatAttachmentFiles.h"

#include <QImage>
#include <QImageReader>
#include <QString>
#include <algorithm>

#include "media/VideoExportSession.h"

namespace kits::attachment_files {

namespace {

Made saveThumbnail(const QImage& image, const std::filesystem::path& target) {
  // Scales down only, keeping the proportions: 800x400 becomes 200x100, while 120x90 is saved as
  // it is.
  const QImage thumbnail = image.width() > kThumbnailSide || image.height() > kThumbnailSide
                               ? image.scaled(kThumbnailSide, kThumbnailSide, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                               : image;
  return thumbnail.save(QString::fromStdString(target.string()), "PNG") ? Made::Done : Made::Failed;
}

}  // namespace

void readImageSize(ChatMessageBody& body) {
  QImageReader reader(QString::fromStdString(body.localPath));
  const QSize size = reader.size();
  if (size.isValid()) {
    body.width = size.width();
    body.height = size.height();
  }
}

Made writeJpeg(const std::filesystem::path& image, double quality, const std::filesystem::path& target) {
  const QImage picture(QString::fromStdString(image.string()));
  if (picture.isNull()) return Made::NotAPicture;
  // Adding 0.5 rounds to the nearest percent: 0.856 gives 86. The clamp keeps Qt's quality within
  // 0 to 100.
  const int percent = static_cast<int>(std::clamp(quality, 0.0, 1.0) * 100.0 + 0.5);
  return picture.save(QString::fromStdString(target.string()), "JPEG", percent) ? Made::Done : Made::Failed;
}

Made writeThumbnail(const std::filesystem::path& image, const std::filesystem::path& target) {
  const QImage picture(QString::fromStdString(image.string()));
  if (picture.isNull()) return Made::NotAPicture;
  return saveThumbnail(picture, target);
}

Made writeFilmStill(const std::filesystem::path& film, const std::filesystem::path& target) {
  const auto frame = media::firstFrameOfFilm(film, kThumbnailSide);
  if (!frame) return Made::Failed;
  // QImage only wraps these bytes, four per pixel, so `frame` must outlive the save.
  const QImage image(frame->rgba.data(), frame->width, frame->height, frame->width * 4, QImage::Format_RGBA8888);
  return saveThumbnail(image, target);
}

}  // namespace kits::attachment_files
