/*
 * Holds one text or one picture under a mutex, setting either drops the other, and texts also pass
 * through the desktop's clipboard when its functions are set.
 */
#include "ui/Pasteboard.h"

#include <utility>

namespace ui {

Pasteboard& Pasteboard::generalPasteboard() {
  static Pasteboard board;
  return board;
}

// With a desktop reader set, its answer is final: an empty one does not fall back to string_. The
// function is copied under the lock and called outside it, so it may use the pasteboard without
// deadlock.
std::optional<std::string> Pasteboard::string() const {
  std::function<std::optional<std::string>()> read;
  {
    std::lock_guard lock(mutex_);
    if (!system_.readText) return string_;
    read = system_.readText;
  }
  return read();
}

void Pasteboard::setString(const std::string& text) {
  {
    std::lock_guard lock(mutex_);
    string_ = text;
    image_.reset();
    ++changeCount_;
  }
  writeThrough(text);
}

std::shared_ptr<const Image> Pasteboard::image() const {
  std::lock_guard lock(mutex_);
  return image_;
}

void Pasteboard::setImage(std::shared_ptr<const Image> image) {
  {
    std::lock_guard lock(mutex_);
    image_ = std::move(image);
    string_.reset();
    ++changeCount_;
  }
  // No text is passed, which empties the desktop's clipboard of the text the picture replaces.
  writeThrough(std::nullopt);
}

long Pasteboard::changeCount() const {
  std::lock_guard lock(mutex_);
  return changeCount_;
}

void Pasteboard::clear() {
  {
    std::lock_guard lock(mutex_);
    string_.reset();
    image_.reset();
    ++changeCount_;
  }
  writeThrough(std::nullopt);
}

void Pasteboard::setSystemClipboard(SystemClipboard clipboard) {
  std::lock_guard lock(mutex_);
  system_ = std::move(clipboard);
}

void Pasteboard::writeThrough(const std::optional<std::string>& text) {
  std::function<void(const std::optional<std::string>&)> write;
  {
    std::lock_guard lock(mutex_);
    write = system_.writeText;
  }
  // Outside the lock: the desktop's clipboard may call back into the program.
  if (write) write(text);
}

}  // namespace ui
