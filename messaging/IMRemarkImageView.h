#pragma once
#include <memory>
#include <string>

#include "ui/Image.h"
#include "ui/View.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

// An avatar with a remark strip across its bottom (a short text in white on dark glass).
class IMRemarkImageView : public ui::View {
 public:
  explicit IMRemarkImageView(const ui::Rect& frame);

  void setImage(ui::ImagePtr image);
  ui::ImagePtr image() const;
  // An empty remark hides the strip.
  void setRemark(const std::string& remark);
  std::string remark() const;

  const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
  const std::shared_ptr<ui::Label>& remarkLabel() const { return remarkLabel_; }
  void layoutSubviews() override;
  const char* className() const override { return "IMRemarkImageView"; }

 private:
  std::shared_ptr<ui::ImageView> imageView_;
  std::shared_ptr<ui::Label> remarkLabel_;
};
