#pragma once
#include <memory>

#include "ui/View.h"

namespace ui {
class ImageView;
}

// The scanner's overlay: the picture dimmed around a clear square, the square outlined with green
// corner marks, and a line that sweeps down the square again and again.
class ScanView : public ui::View {
 public:
  static constexpr const char* kMoveLineKey = "qrLineMove";
  static constexpr double kMoveLineSeconds = 2.0;

  explicit ScanView(const ui::Rect& frame = {});

  // The square, centred in the view, with a side of scanAreaEdgeLength().
  ui::Rect scanAreaRect();
  double scanAreaEdgeLength() const { return scanAreaEdgeLength_; }
  void setScanAreaEdgeLength(double length) { scanAreaEdgeLength_ = length; }
  const std::shared_ptr<ui::ImageView>& qrLine() const { return qrLine_; }

  // Puts a fresh line at the square's top and starts its sweep down the square, every
  // kMoveLineSeconds from the top again. Drawing the overlay the first time starts it as well.
  void startMoveLine();

  void draw(ui::Canvas& canvas, const ui::Rect& rect) override;
  const char* className() const override { return "ScanView"; }

 private:
  ui::Rect scanAreaRect_;
  double scanAreaEdgeLength_ = 0;
  std::shared_ptr<ui::ImageView> qrLine_;
  bool drawn_ = false;
};
