#pragma once
#include <memory>

#include "foundation/photobrowser/LumoPhoto.h"
#include "foundation/photobrowser/LumoToolbar.h"

namespace ui {
class Label;
}

// A translucent bar with a photo's caption, laid across the foot of its page.
class LumoCaptionView : public LumoToolbar {
 public:
  static std::shared_ptr<LumoCaptionView> create(LumoPhotoPtr photo);
  explicit LumoCaptionView(LumoPhotoPtr photo);

  const LumoPhotoPtr& photo() const { return photo_; }
  const std::shared_ptr<ui::Label>& label() const { return label_; }
  // The bar's size for a width: the caption's height plus 20 points.
  ui::Size sizeThatFits(ui::Size size) const override;
  void setupCaption();
  const char* className() const override { return "LumoCaptionView"; }

  static constexpr double kLabelPadding = 10;

 private:
  LumoPhotoPtr photo_;
  std::shared_ptr<ui::Label> label_;
};
