#pragma once
#include <memory>
#include <string>

#include "ui/View.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

// A yellow hint strip at the top of a host view; one for the whole process, one hint at a time.
class ZQVHintView : public ui::View {
 public:
  using ui::View::View;
  static std::shared_ptr<ZQVHintView> sharedZQVHintView();
  // Ignored while a hint is shown (in any host). A duration of 0 or less shows it for 0.25 s.
  static void showHintViewWithHint(const std::string& hint, const std::shared_ptr<ui::View>& host, double duration);
  static bool isShowing();
  // Fades in and schedules the fade-out; fades out and collapses to zero height.
  void show();
  void dismiss();

  const std::shared_ptr<ui::Label>& label() const { return label_; }
  const char* className() const override { return "ZQVHintView"; }

 private:
  std::shared_ptr<ui::ImageView> icon_;
  std::shared_ptr<ui::Label> label_;
};
