/*
 * Shows a fixed phrase and a role's name in one label, whose text is replaced whole on each call.
 */
#include "readalong/ZQVDialogueLinkReadRoleView.h"

#include "foundation/ZQVCustomExtraUI.h"
#include "ui/Label.h"

ZQVDialogueLinkReadRoleView::ZQVDialogueLinkReadRoleView(const ui::Rect& frame) : ui::View(frame) {
  setBackgroundColor(ui::Color::rgb256(248, 248, 248));
}

std::shared_ptr<ZQVDialogueLinkReadRoleView> ZQVDialogueLinkReadRoleView::initWithFrame(const ui::Rect& frame) {
  auto view = std::make_shared<ZQVDialogueLinkReadRoleView>(frame);
  // Only this factory adds the label: a view constructed directly shows no text until its label is
  // added.
  view->addSubview(view->roleLabel());
  return view;
}

const std::shared_ptr<ui::Label>& ZQVDialogueLinkReadRoleView::roleLabel() {
  if (!roleLabel_) {
    // Sized once, from the bounds at first use: a 300-wide view gets a 280-wide label, 10 in from
    // each side.
    roleLabel_ = std::make_shared<ui::Label>(ui::Rect(10, 0, bounds().width() - 20, bounds().height()));
    roleLabel_->setBackgroundColor(ui::Color::clear());
  }
  return roleLabel_;
}

void ZQVDialogueLinkReadRoleView::roleLabelTextRoleName(const std::string& name, const ui::Color& nameTextColor) {
  ui::AttributedString text("你当前扮演的角色是 ", ui::Font::systemFont(layoutL(14, 13, 12, 12)), ui::Color::rgb256(51, 51, 51));
  text.append({.text = name, .font = ui::Font::systemFont(layoutL(17, 17, 16, 16)), .color = nameTextColor});
  roleLabel()->setAttributedText(text);
}
