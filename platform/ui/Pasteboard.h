#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace ui {

class Image;

// The system-wide clipboard the copy menu writes to. Texts and pictures are kept in memory for
// the life of the process; a desktop program also hands texts to the desktop's clipboard.
class Pasteboard {
 public:
  // The desktop's clipboard as the program reaches it. While one is set, texts go to it and come
  // from it, so a text copied in the app can be pasted elsewhere and the other way round. It is
  // called on the thread that uses the pasteboard (the main loop's).
  struct SystemClipboard {
    std::function<std::optional<std::string>()> readText;  // nothing: it holds no text
    std::function<void(const std::optional<std::string>&)> writeText;  // nothing: empty it
  };

  static Pasteboard& generalPasteboard();

  std::optional<std::string> string() const;
  void setString(const std::string& text);
  std::shared_ptr<const Image> image() const;
  void setImage(std::shared_ptr<const Image> image);
  // Changes each time the contents change.
  long changeCount() const;
  void clear();

  // An empty one (the default) keeps texts in memory only.
  void setSystemClipboard(SystemClipboard clipboard);

 private:
  void writeThrough(const std::optional<std::string>& text);

  mutable std::mutex mutex_;
  std::optional<std::string> string_;
  std::shared_ptr<const Image> image_;
  long changeCount_ = 0;
  SystemClipboard system_;
};

}  // namespace ui
