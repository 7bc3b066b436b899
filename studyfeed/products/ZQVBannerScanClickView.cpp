/*
 * Layers a halo, a caption and a full-size button in one round view. The button is added last and
 * so lies on top, where it takes the taps and passes them to the caller's action.
 */
#include "studyfeed/products/ZQVBannerScanClickView.h"

#include <cmath>

#include "studyfeed/cards/FeedCardStyle.h"
#include "ui/Button.h"

ZQVBannerScanClickView::ZQVBannerScanClickView(const ui::Rect& frame, const ui::Color& colour) : ui::View(frame) {
  setBackgroundColor(colour);
  setCornerRadius(frame.width() / 2);
  // The halo reaches 3 points past each edge, so clipping must stay off or that rim would be cut
  // away.
  setClipsToBounds(false);
  bgLayer_ = std::make_shared<ui::View>(ui::Rect{-3, -3, frame.width() + 6, frame.height() + 6});
  // Half the halo's own width keeps it round: a 42-point button has a 48-point halo with radius
  // 24.
  bgLayer_->setCornerRadius((frame.width() + 6) / 2);
  bgLayer_->setBackgroundColor(colour);
  bgLayer_->setAlpha(0.2);
  bgLayer_->setUserInteractionEnabled(false);
  bgLayer_->addAnimation(AlphaLight(2.0), "aAlpha");
  insertSubview(bgLayer_, 0);
  label_ = feedcard::makeLabel(feedcard::font(14, 14, 13, 13), ui::Color::white(), 0);
  label_->setFrame({0, 0, frame.width(), frame.height()});
  label_->setText("扫码\n学习");
  label_->setTextAlignment(ui::TextAlignment::Center);
  addSubview(label_);
  button_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  button_->setFrame({0, 0, frame.width(), frame.height()});
  addSubview(button_);
}

ui::LayerAnimation ZQVBannerScanClickView::AlphaLight(double duration) {
  ui::LayerAnimation pulse;
  pulse.keyPath = "opacity";
  pulse.fromValue = 0.2;
  pulse.toValue = 0;
  pulse.duration = duration;
  // Reversing doubles the cycle: a duration of 2 takes 4 seconds to fade out and return.
  pulse.autoreverses = true;
  pulse.repeatCount = HUGE_VAL;
  pulse.timingFunction = "easeIn";
  return pulse;
}

void ZQVBannerScanClickView::addTarget(std::function<void()> action) {
  if (!action) return;
  button_->addAction([action = std::move(action)](ui::Control&) { action(); }, ui::ControlEvent::TouchUpInside);
}
