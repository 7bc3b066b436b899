#pragma once
#include <memory>
#include <string>

#include "ui/Color.h"
#include "ui/View.h"

namespace ui {
class Label;
}

// The banner over a dialogue reading: "你当前扮演的角色是 " and the role's name in a colour.
class ZQVDialogueLinkReadRoleView : public ui::View {
 public:
  explicit ZQVDialogueLinkReadRoleView(const ui::Rect& frame = {});
  static std::shared_ptr<ZQVDialogueLinkReadRoleView> initWithFrame(const ui::Rect& frame);

  virtual void roleLabelTextRoleName(const std::string& name, const ui::Color& nameTextColor);
  // Made on first use.
  const std::shared_ptr<ui::Label>& roleLabel();
  const char* className() const override { return "ZQVDialogueLinkReadRoleView"; }

 private:
  std::shared_ptr<ui::Label> roleLabel_;
};
