/*
 * Answers picture and film requests from file lists set beforehand, and saves pictures into an
 * album folder in the sandbox. A pick takes its files from the lists, reads pictures through Qt
 * and registers itself as showing under a number, then answers from the main queue. If dismiss()
 * runs before that answer, the number is gone and the pick ends as cancelled. The lists and source
 * settings are guarded by mutex_, the open numbers by the mutex in Showing.
 */
#include "kits/ImagePicker.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "kits/KitIds.h"
#include "kits/SharedKit.h"
#include "sys/DispatchQueue.h"
#include "sys/Sandbox.h"

namespace kits {

namespace fs = std::filesystem;

std::shared_ptr<ImagePicker> ImagePicker::shared() { return SharedKit<ImagePicker, LocalImagePicker>::get(); }
void ImagePicker::setShared(std::shared_ptr<ImagePicker> picker) {
  SharedKit<ImagePicker, LocalImagePicker>::set(std::move(picker));
}

namespace {

constexpr const char* kAlbumErrorDomain = "PhotoAlbumErrorDomain";

// An empty file gives an empty string, not nothing; readPicture then turns it away because it does
// not decode.
std::optional<std::string> readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool writeFile(const fs::path& file, const char* data, std::size_t size) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  // If the file could not be opened, the stream has already failed, the write does nothing and the
  // result is false.
  out.write(data, static_cast<std::streamsize>(size));
  return static_cast<bool>(out);
}

// The picture in `file` as the picker hands it over; nothing when it is not a picture.
std::optional<PickedImage> readPicture(const fs::path& file, bool edit) {
  auto bytes = readFile(file);
  if (!bytes) return std::nullopt;
  QImage image;
  // Decoding is the test for being a picture; the file's extension plays no part.
  if (!image.loadFromData(reinterpret_cast<const uchar*>(bytes->data()), static_cast<int>(bytes->size()))) {
    return std::nullopt;
  }
  PickedImage picked;
  // Unedited, the original path and bytes are handed over as they are, and the decoded image gives
  // just the size.
  if (!edit) {
    picked.path = file.string();
    picked.bytes = std::move(*bytes);
    picked.width = image.width();
    picked.height = image.height();
    return picked;
  }
  // The editor's square crop of the middle of the picture.
  const int side = std::min(image.width(), image.height());
  // For 400 x 300 the side is 300 and the crop starts at (50, 0), leaving 50 columns out on each
  // side.
  QImage square = image.copy((image.width() - side) / 2, (image.height() - side) / 2, side, side);
  QByteArray encoded;
  QBuffer buffer(&encoded);
  buffer.open(QIODevice::WriteOnly);
  if (!square.save(&buffer, "JPEG", 90)) return std::nullopt;
  std::error_code ignored;
  fs::create_directories(sys::Sandbox::tmp(), ignored);
  // The crop goes to a new file with a random id in its name, so the chosen file stays unchanged
  // and earlier crops are not overwritten.
  const fs::path target = sys::Sandbox::tmp() / ("picked-" + randomId() + ".jpg");
  if (!writeFile(target, encoded.constData(), static_cast<std::size_t>(encoded.size()))) return std::nullopt;
  picked.path = target.string();
  picked.bytes.assign(encoded.constData(), static_cast<std::size_t>(encoded.size()));
  picked.width = side;
  picked.height = side;
  picked.edited = true;
  return picked;
}

}  // namespace

fs::path LocalImagePicker::albumFolder() { return sys::Sandbox::system() / "PhotoAlbum"; }

std::vector<fs::path> LocalImagePicker::albumPictures() {
  std::vector<fs::path> pictures;
  std::error_code error;
  // With the error code given, a folder that does not exist yet yields no entries instead of
  // throwing.
  for (const auto& entry : fs::directory_iterator(albumFolder(), error)) {
    if (entry.is_regular_file()) pictures.push_back(entry.path());
  }
  // Directory order is unspecified; sorting by path makes the result repeatable.
  std::sort(pictures.begin(), pictures.end());
  return pictures;
}

void LocalImagePicker::setSourceAvailable(PickerSource source, bool available) {
  std::lock_guard lock(mutex_);
  available_[source] = available;
}

void LocalImagePicker::setChoices(std::vector<fs::path> files) {
  std::lock_guard lock(mutex_);
  choices_ = std::move(files);
}

void LocalImagePicker::setMultiSelection(std::vector<fs::path> files) {
  std::lock_guard lock(mutex_);
  multiSelection_ = std::move(files);
}

void LocalImagePicker::setVideoChoices(std::vector<fs::path> files) {
  std::lock_guard lock(mutex_);
  videoChoices_ = std::move(files);
}

bool LocalImagePicker::isSourceTypeAvailable(PickerSource source) {
  std::lock_guard lock(mutex_);
  auto it = available_.find(source);
  // A source counts as available until setSourceAvailable says otherwise.
  return it == available_.end() || it->second;
}

void LocalImagePicker::pick(PickerSource source, bool allowsEditing, PickHandler completion) {
  std::optional<fs::path> choice;
  {
    std::lock_guard lock(mutex_);
    auto it = available_.find(source);
    const bool available = it == available_.end() || it->second;
    // An unavailable source leaves the list untouched, so the choice is still there for a later
    // pick. A choice that is taken is used up even if it turns out not to be a picture.
    if (available && !choices_.empty()) {
      choice = choices_.front();
      choices_.erase(choices_.begin());
    }
  }
  std::optional<PickedImage> picked;
  // Read after the lock is released, so a large file does not hold up other calls.
  if (choice) picked = readPicture(*choice, allowsEditing);
  const std::uint64_t number = showing_->present();
  sys::mainQueue().async([showing = showing_, completion, picked, number] {
    // Closed before the completion runs, so that this pick no longer counts in isPresenting() and
    // the completion can start another.
    const bool shown = showing->close(number);
    if (completion) completion(shown ? picked : std::nullopt);
  });
}

void LocalImagePicker::pickMultiple(int maximum, MultiPickHandler completion) {
  std::vector<fs::path> selection;
  {
    std::lock_guard lock(mutex_);
    // A copy: unlike the lists for single picks, the selection is not used up and the next call
    // offers it again.
    selection = multiSelection_;
  }
  std::vector<PickedImage> images;
  for (const auto& file : selection) {
    // Counts pictures read, not files tried: with a maximum of 2 and a broken second file of
    // three, the first and third are returned. A maximum of 0 or less returns none.
    if (static_cast<int>(images.size()) >= maximum) break;
    if (auto picked = readPicture(file, false)) images.push_back(std::move(*picked));
  }
  const std::uint64_t number = showing_->present();
  sys::mainQueue().async([showing = showing_, completion, images, number] {
    const bool shown = showing->close(number);
    if (completion) completion(shown ? images : std::vector<PickedImage>{});
  });
}

void LocalImagePicker::pickVideo(VideoPickHandler completion) {
  std::optional<PickedVideo> picked;
  {
    std::lock_guard lock(mutex_);
    if (!videoChoices_.empty()) {
      std::error_code error;
      // Just checks that the file exists and passes on its path; the film is not opened. A missing
      // file is still used up and answers as a cancelled pick.
      if (fs::is_regular_file(videoChoices_.front(), error)) picked = PickedVideo{videoChoices_.front().string()};
      videoChoices_.erase(videoChoices_.begin());
    }
  }
  const std::uint64_t number = showing_->present();
  sys::mainQueue().async([showing = showing_, completion, picked, number] {
    const bool shown = showing->close(number);
    if (completion) completion(shown ? picked : std::nullopt);
  });
}

std::uint64_t LocalImagePicker::Showing::present() {
  std::lock_guard lock(mutex);
  // Each pick gets a new number, so several can be open at once and a late close cannot hit a
  // newer pick.
  open.insert(++last);
  return last;
}

bool LocalImagePicker::Showing::close(std::uint64_t number) {
  std::lock_guard lock(mutex);
  // False when dismiss() has already removed the number, which the callers turn into an empty
  // answer.
  return open.erase(number) > 0;
}

void LocalImagePicker::dismiss() {
  std::lock_guard lock(showing_->mutex);
  // The queued answers still run, so each completion is called even after a dismissal, just
  // without files.
  showing_->open.clear();
}

bool LocalImagePicker::isPresenting() const {
  std::lock_guard lock(showing_->mutex);
  return !showing_->open.empty();
}

void LocalImagePicker::saveImageToPhotosAlbum(const std::string& bytes, SaveHandler completion) {
  std::optional<sys::Error> error;
  QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  // Found from the content, since the bytes come without a file name; empty when Qt does not
  // recognise them.
  const QByteArray format = QImageReader::imageFormat(&buffer);
  QImage check;
  if (format.isEmpty() || !check.loadFromData(data)) {
    error = sys::Error{kAlbumErrorDomain, -1, {{sys::Error::kLocalizedDescriptionKey, "Not a picture"}}};
  } else {
    // Held from the search for a free name until the file is written, so two saves on this picker
    // cannot choose the same name.
    std::lock_guard lock(mutex_);
    const fs::path folder = albumFolder();
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    // Qt names the format "jpeg", which becomes ".jpg"; others keep their name, such as "png" for
    // ".png".
    const std::string extension = format == "jpeg" ? ".jpg" : "." + format.toStdString();
    fs::path target;
    // Starts after the number of files present: with three, IMG_0004 is tried first. If files were
    // removed, that name may be taken, and the loop counts on to a free one.
    for (int number = static_cast<int>(albumPictures().size()) + 1;; ++number) {
      char name[32];
      std::snprintf(name, sizeof name, "IMG_%04d", number);
      target = folder / (name + extension);
      if (!fs::exists(target)) break;
    }
    // The bytes are stored as received, not encoded again, so the saved picture loses no quality.
    if (!writeFile(target, bytes.data(), bytes.size())) {
      error = sys::Error{kAlbumErrorDomain, -2, {{sys::Error::kLocalizedDescriptionKey, "The album cannot be written"}}};
    }
  }
  sys::mainQueue().async([completion, error] {
    if (completion) completion(error);
  });
}

}  // namespace kits
