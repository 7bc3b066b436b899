#pragma once
#include <functional>
#include <memory>

#include "ui/View.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

// The offer an empty group list could show: "你当前未加入任何群组", "请先登录以查看通讯录" and a
// "加入群组" button that runs the closure given at creation (nothing when none was given).
class ZQVListPageAddGroupView : public ui::View {
 public:
  using LoadingBlock = std::function<void()>;

  static std::shared_ptr<ZQVListPageAddGroupView> initWithFrame(const ui::Rect& frame, LoadingBlock loadingBlock);
  explicit ZQVListPageAddGroupView(const ui::Rect& frame);

  void addGroupClick();

  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Label>& detailLabel() const { return detailLabel_; }
  const std::shared_ptr<ui::Button>& addButton() const { return addButton_; }

 private:
  LoadingBlock loadingBlock_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Label> detailLabel_;
  std::shared_ptr<ui::Button> addButton_;
};
