#pragma once
#include <functional>
#include <memory>

#include "ui/Color.h"
#include "ui/Text.h"
#include "ui/View.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui
class HyperlinksButton;
struct ZQVIndeStudyModuleModel;

// One learning product of the weekly self-study report: the product's round icon and name,
// "…是什么？", the week's facts as bullets with the server's keywords coloured, and "查看详情".
// Built once for one module; its height is known from the module alone.
class ZQVStudyStatusView : public ui::View {
 public:
  ZQVStudyStatusView(const ui::Rect& frame, const ZQVIndeStudyModuleModel& module);

  void addGoDetailsBtnTarget(std::function<void()> action);
  static ui::Color colorWithType(int productNumber);
  static ui::AttributedString contentAttributeStringWithModel(const ZQVIndeStudyModuleModel& module);
  static double viewHeightWithModel(const ZQVIndeStudyModuleModel& module);
  void goDetailsClickType() {}

  const std::shared_ptr<ui::ImageView>& iconImageView() const { return iconImageView_; }
  const std::shared_ptr<ui::Label>& typeNameLabel() const { return typeNameLabel_; }
  const std::shared_ptr<HyperlinksButton>& introduceBtn() const { return introduceBtn_; }
  const std::shared_ptr<ui::Label>& studyDetailLabel() const { return studyDetailLabel_; }
  const std::shared_ptr<ui::Button>& goDetailsBtn() const { return goDetailsBtn_; }
  const char* className() const override { return "ZQVStudyStatusView"; }

 private:
  void initElementsWithModuleModel(const ZQVIndeStudyModuleModel& module);
  void addIconImageWithType(int productNumber);
  void setValueWithModel(const ZQVIndeStudyModuleModel& module);

  std::shared_ptr<ui::ImageView> iconImageView_;
  std::shared_ptr<ui::Label> typeNameLabel_;
  std::shared_ptr<HyperlinksButton> introduceBtn_;
  std::shared_ptr<ui::Label> studyDetailLabel_;
  std::shared_ptr<ui::Button> goDetailsBtn_;
};
