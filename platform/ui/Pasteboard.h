#pragma once
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace ui {

class Image;

// The system-wide clipboard the copy menu writes to. Texts and pictures are kept in memory for
// the life of the process.
class Pasteboard {
 public:
  static Pasteboard& generalPasteboard();

  std::optional<std::string> string() const;
  void setString(const std::string& text);
  std::shared_ptr<const Image> image() const;
  void setImage(std::shared_ptr<const Image> image);
  // Changes each time the contents change.
  long changeCount() const;
  void clear();

 private:
  mutable std::mutex mutex_;
  std::optional<std::string> string_;
  std::shared_ptr<const Image> image_;
  long changeCount_ = 0;
};

}  // namespace ui
