#pragma once
#include <functional>
#include <memory>

#include "ui/Animation.h"
#include "ui/Color.h"
#include "ui/View.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

// The round "扫码\n学习" button of a product's colour with a soft halo that pulses round it.
class ZQVBannerScanClickView : public ui::View {
 public:
  ZQVBannerScanClickView(const ui::Rect& frame, const ui::Color& colour);

  // A new pulse of the halo's opacity from 0.2 to 0 and back, `duration` each way, without end.
  static ui::LayerAnimation AlphaLight(double duration);
  // Runs `action` on a tap; an empty action is ignored.
  void addTarget(std::function<void()> action);

  const std::shared_ptr<ui::View>& bgLayer() const { return bgLayer_; }
  const std::shared_ptr<ui::Label>& label() const { return label_; }
  const std::shared_ptr<ui::Button>& button() const { return button_; }
  const char* className() const override { return "ZQVBannerScanClickView"; }

 private:
  std::shared_ptr<ui::View> bgLayer_;
  std::shared_ptr<ui::Label> label_;
  std::shared_ptr<ui::Button> button_;
};
