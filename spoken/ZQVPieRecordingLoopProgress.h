#pragma once
#include <memory>
#include <string>

#include "ui/Text.h"
#include "ui/View.h"

// The progress ring of the voice views: a grey track and a coloured sector that sweeps clockwise
// from the left, with the middle covered so that only a band 10 points wide shows.
class ZQVPieRecordingLoopProgress : public ui::View {
 public:
  explicit ZQVPieRecordingLoopProgress(const ui::Rect& frame = {});
  static std::shared_ptr<ZQVPieRecordingLoopProgress> progressView();

  double progress() const { return progress_; }
  void setProgress(double progress);
  const ui::Color& progressColor() const { return progressColor_; }
  // Used from the next drawing on.
  void setProgressColor(const ui::Color& color) { progressColor_ = color; }
  // Full.
  void dismiss() { setProgress(1.0); }
  // A text across the middle, followed by "%".
  void setCenterProgressText(const std::string& text, const ui::TextRun& attributes);

  void draw(ui::Canvas& canvas, const ui::Rect& rect) override;
  const char* className() const override { return "ZQVPieRecordingLoopProgress"; }

 private:
  double progress_ = 0;
  ui::Color progressColor_;
  std::optional<ui::AttributedString> centerText_;
};
