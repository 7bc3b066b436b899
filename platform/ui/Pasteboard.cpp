#include "ui/Pasteboard.h"

namespace ui {

Pasteboard& Pasteboard::generalPasteboard() {
  static Pasteboard board;
  return board;
}

std::optional<std::string> Pasteboard::string() const {
  std::lock_guard lock(mutex_);
  return string_;
}

void Pasteboard::setString(const std::string& text) {
  std::lock_guard lock(mutex_);
  string_ = text;
  image_.reset();
  ++changeCount_;
}

std::shared_ptr<const Image> Pasteboard::image() const {
  std::lock_guard lock(mutex_);
  return image_;
}

void Pasteboard::setImage(std::shared_ptr<const Image> image) {
  std::lock_guard lock(mutex_);
  image_ = std::move(image);
  string_.reset();
  ++changeCount_;
}

long Pasteboard::changeCount() const {
  std::lock_guard lock(mutex_);
  return changeCount_;
}

void Pasteboard::clear() {
  std::lock_guard lock(mutex_);
  string_.reset();
  image_.reset();
  ++changeCount_;
}

}  // namespace ui
