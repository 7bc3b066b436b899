#pragma once
#include <memory>
#include <string>

#include "ui/View.h"

namespace ui {
class ImageView;
class Label;
}

// One page of the homework tab's child switcher: the child's round avatar in a translucent white
// ring and its name below, looked up among the signed-in user's children by user id.
class ZQVLGChildHeadView : public ui::View {
 public:
  using ui::View::View;
  // Builds nothing when no child of the signed-in user has that id.
  static std::shared_ptr<ZQVLGChildHeadView> initWithFrame(const ui::Rect& frame, const std::string& childId);
  void showChildHeadView();
  // Shows the child's current avatar and name; nothing changes when the child is no longer there.
  void childNameChange();

  const std::string& childId() const { return childId_; }
  const std::shared_ptr<ui::View>& bgView() const { return bgView_; }
  const std::shared_ptr<ui::ImageView>& headImageView() const { return headImageView_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const char* className() const override { return "ZQVLGChildHeadView"; }

 private:
  std::string childId_;
  std::shared_ptr<ui::View> bgView_;
  std::shared_ptr<ui::ImageView> headImageView_;
  std::shared_ptr<ui::Label> nameLabel_;
};
