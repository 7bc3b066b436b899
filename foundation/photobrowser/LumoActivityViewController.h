#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ui/ViewController.h"

namespace ui {
class Button;
class Image;
}  // namespace ui

// The sheet that offers what can be done with a picture (and its caption): copy it, or cancel.
// The completion runs once, however the sheet was closed.
class LumoActivityViewController : public ui::ViewController {
 public:
  // The chosen activity ("copy"), or nothing when cancelled.
  using Completion = std::function<void(const std::optional<std::string>& activity, bool completed)>;

  LumoActivityViewController(std::shared_ptr<const ui::Image> image, std::optional<std::string> text);
  const std::shared_ptr<const ui::Image>& image() const { return image_; }
  const std::optional<std::string>& text() const { return text_; }
  void setCompletionHandler(Completion completion) { completion_ = std::move(completion); }

  void copyItems();
  void cancel();

  void loadView() override;

  static constexpr const char* kCopyTitle = "拷贝";
  static constexpr const char* kCancelTitle = "取消";

 private:
  void finish(const std::optional<std::string>& activity, bool completed);
  std::shared_ptr<const ui::Image> image_;
  std::optional<std::string> text_;
  Completion completion_;
};
