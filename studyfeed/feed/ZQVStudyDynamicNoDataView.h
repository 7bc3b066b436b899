#pragma once
#include <functional>
#include <memory>

#include "ui/View.h"

namespace ui {
class ImageView;
}

// What the study feed shows when there is nothing to show: kind 1, no child bound yet (what the
// feed is for and "立即绑定孩子"), or kind 0, no items yet (send the child to the website).
class ZQVStudyDynamicNoDataView : public ui::View {
 public:
  static constexpr int kNoItems = 0;
  static constexpr int kNoChild = 1;

  ZQVStudyDynamicNoDataView(const ui::Rect& frame, int type, std::function<void()> block);

  void buttonClick();
  const std::shared_ptr<ui::ImageView>& noDataImageView() const { return noDataImageView_; }
  const std::shared_ptr<ui::View>& bgView() const { return bgView_; }
  const char* className() const override { return "ZQVStudyDynamicNoDataView"; }

 private:
  void createImageView();
  void noBindChildView();
  void noDynamicDataView();

  std::function<void()> noDataBlock_;
  std::shared_ptr<ui::ImageView> noDataImageView_;
  std::shared_ptr<ui::View> bgView_;
};
