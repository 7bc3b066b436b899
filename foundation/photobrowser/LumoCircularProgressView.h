#pragma once
#include "ui/View.h"

// A ring that fills clockwise from the top as the progress goes from 0 to 1.
class LumoCircularProgressView : public ui::View {
 public:
  explicit LumoCircularProgressView(const ui::Rect& frame = {});
  double progress() const { return progress_; }
  // Clamped to 0 … 1.
  void setProgress(double progress);
  // The ring's thickness as a share of the radius.
  double thicknessRatio() const { return thicknessRatio_; }
  void setThicknessRatio(double ratio);
  bool roundedCorners() const { return roundedCorners_; }
  void setRoundedCorners(bool on) { roundedCorners_ = on, setNeedsDisplay(); }
  void draw(ui::Canvas& canvas, const ui::Rect& rect) override;
  const char* className() const override { return "LumoCircularProgressView"; }

 private:
  double progress_ = 0;
  double thicknessRatio_ = 0.3;
  bool roundedCorners_ = true;
};
