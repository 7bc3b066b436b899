#pragma once
#include "ui/ImageView.h"

// A picture that turns 10 degrees every 0.02 s from startAnimation until isStopAnimation is set.
class ZQVLoadingAnimationImageView : public ui::ImageView {
 public:
  using ui::ImageView::ImageView;

  void startAnimation();
  bool isStopAnimation() const { return isStopAnimation_; }
  // True stops the spin after the current step; setting it back does not restart it.
  void setIsStopAnimation(bool stop) { isStopAnimation_ = stop; }
  long angle() const { return angle_; }
  const char* className() const override { return "ZQVLoadingAnimationImageView"; }

  static constexpr double kStepSeconds = 0.02;

 private:
  long angle_ = 0;
  bool isStopAnimation_ = false;
};
