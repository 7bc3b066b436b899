#pragma once
#include <memory>

#include "ui/View.h"

namespace ui {
class Label;
}
struct ZQVStudyDynamicModel;

// The results inside the homework card, on a light grey box. The result form shows score, time
// and wrong questions; the end form adds the teacher's comment above, the place in the class with a
// rank-rise pill, the class averages and an uncorrected-questions pill.
class ZQVScoreView : public ui::View {
 public:
  // The result form.
  explicit ZQVScoreView(const ui::Rect& frame);
  // The end form.
  static std::shared_ptr<ZQVScoreView> initEndHomeworkWithFrame(const ui::Rect& frame);

  void showScoreViewWithModel(const ZQVStudyDynamicModel& item);
  void showScoreViewEndWithModel(const ZQVStudyDynamicModel& item);
  static double viewHeight();
  static double viewHeightEndModel(const ZQVStudyDynamicModel& item);
  // "M分S秒"-style parts of a time in milliseconds: minutes and the seconds left over.
  static int minutesOf(const std::string& milliseconds);
  static int secondsOf(const std::string& milliseconds);

  bool isEndForm() const { return end_; }
  const std::shared_ptr<ui::View>& bgView() const { return bgView_; }
  const std::shared_ptr<ui::Label>& keyLabel(int row) const { return keyLabels_[row - 1]; }
  // Rows 1 to 4; 5 the rank-rise pill, 6 the uncorrected-questions pill.
  const std::shared_ptr<ui::Label>& valueLabel(int row) const { return valueLabels_[row - 1]; }
  const std::shared_ptr<ui::Label>& commentLabel() const { return commentLabel_; }
  const char* className() const override { return "ZQVScoreView"; }

 private:
  ZQVScoreView(const ui::Rect& frame, bool end);
  void initElements();
  void setElementsFrame();
  void setElementsFrameEnd();

  bool end_ = false;
  std::shared_ptr<ui::View> bgView_;
  std::shared_ptr<ui::Label> keyLabels_[4];
  std::shared_ptr<ui::Label> valueLabels_[6];
  std::shared_ptr<ui::Label> commentLabel_;
};
