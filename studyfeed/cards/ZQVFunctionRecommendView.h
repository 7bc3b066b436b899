#pragma once
#include <functional>
#include <memory>
#include <string>

#include "ui/Color.h"
#include "ui/View.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui
class HyperlinksButton;

// "提分功能推荐": one of the service's learning products recommended at the foot of a feed card (a
// round coloured icon, the product's name, "…是什么？" and a short description). The whole block is
// one tap target. Types: 0 the flipped classroom, 3 the English section, 5 Chinese read-aloud.
class ZQVFunctionRecommendView : public ui::View {
 public:
  ZQVFunctionRecommendView(const ui::Rect& frame, int type);

  // Runs `action` on a tap anywhere on the block.
  void addTarget(std::function<void()> action);
  std::string titleWithType(int type) const;
  static std::string introduceTextWithType(int type);
  static ui::Color colorWithType(int type);
  static double viewHeightType(int type);

  const std::shared_ptr<ui::Label>& functionRecommendLabel() const { return functionRecommendLabel_; }
  const std::shared_ptr<ui::ImageView>& iconImageView() const { return iconImageView_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<HyperlinksButton>& introduceBtn() const { return introduceBtn_; }
  const std::shared_ptr<ui::Label>& introduceLabel() const { return introduceLabel_; }
  const std::shared_ptr<ui::Button>& jumpButton() const { return jumpButton_; }
  const char* className() const override { return "ZQVFunctionRecommendView"; }

 private:
  void initElementsWithType(int type);
  void setValueWithType(int type);

  std::shared_ptr<ui::Label> functionRecommendLabel_;
  std::shared_ptr<ui::ImageView> iconImageView_;
  std::shared_ptr<ui::Label> nameLabel_;
  std::shared_ptr<HyperlinksButton> introduceBtn_;
  std::shared_ptr<ui::Label> introduceLabel_;
  std::shared_ptr<ui::Button> jumpButton_;
};
