#pragma once
#include <memory>

#include "ui/Text.h"
#include "ui/View.h"

namespace ui {
class Label;
}
struct ZQVStudyDynamicModel;

// "内容摘要：" and a composition's summary, at most four lines shown; the box keeps the whole
// summary's measured height.
class ZQVContentAbstractView : public ui::View {
 public:
  explicit ZQVContentAbstractView(const ui::Rect& frame);

  void showAbstractWithModel(const ZQVStudyDynamicModel& item);
  static double viewHeightModel(const ZQVStudyDynamicModel& item);
  static ui::AttributedString abstractText(const ZQVStudyDynamicModel& item);

  const std::shared_ptr<ui::Label>& abstractLabel() const { return abstractLabel_; }
  const char* className() const override { return "ZQVContentAbstractView"; }

 private:
  std::shared_ptr<ui::Label> abstractLabel_;
};
