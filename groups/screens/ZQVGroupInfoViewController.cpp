/*
 * Builds the page that confirms a created or joined group. The rows and buttons are laid out once,
 * when the view loads, so setPageType and setGroup have to be called before that; a later change
 * reaches only the title, which is chosen anew at each appearance. Leaving is handed to the group
 * list screen, which knows how to find itself on the stack.
 */
#include "groups/screens/ZQVGroupInfoViewController.h"

#include "foundation/ZQVCustomExtraUI.h"
#include "groups/ZQVChatGroupModel.h"
#include "groups/screens/ZQVGroupListViewController.h"
#include "sys/Device.h"
#include "ui/Button.h"
#include "ui/Label.h"

namespace group_info_page_detail {

// One line of the group card: a grey caption and its value.
std::shared_ptr<ui::Label> addInfoRow(ui::View& parent, double y, const std::string& caption) {
  const double width = sys::Device::screenWidth();
  auto row = std::make_shared<ui::View>(ui::Rect(0, y, width, 44));
  row->setBackgroundColor(ui::Color::white());
  parent.addSubview(row);
  auto label = std::make_shared<ui::Label>(ui::Rect(15, 0, 80, 44));
  label->setText(caption);
  label->setFont(ui::Font::systemFont(16));
  label->setTextColor(ui::Color::rgb256(128, 128, 128));
  row->addSubview(label);
  // Only the caption is filled in here; the caller sets the text of the returned label.
  auto value = std::make_shared<ui::Label>(ui::Rect(95, 0, width - 110, 44));
  value->setFont(ui::Font::systemFont(16));
  value->setTextColor(ui::Color::rgb256(31, 31, 31));
  row->addSubview(value);
  // The line lies inside the row, from 43.5 to 44, so rows can be stacked without a gap: 15, 59
  // and 103, the last ending at 147.
  auto line = std::make_shared<ui::View>(ui::Rect(0, 43.5, width, 0.5));
  line->setBackgroundColor(ui::Color::rgb256(207, 210, 213));
  row->addSubview(line);
  return value;
}

// The green button of the group forms.
std::shared_ptr<ui::Button> greenButton(const ui::Rect& frame, const std::string& title) {
  auto button = std::make_shared<ui::Button>(frame);
  button->setCornerRadius(3);
  // The pressed look is a square image, and without clipping it would cover the rounded corners.
  button->setClipsToBounds(true);
  button->setBackgroundColor(ui::Color::rgb256(141, 201, 55));
  button->setBackgroundImage(ZQVCustomExtraUI::imageWithColor(ui::Color::rgb256(111, 177, 16), frame.size),
                             ui::ControlState::Highlighted);
  button->setTitle(title);
  button->setTitleColor(ui::Color::white());
  return button;
}

}  // namespace group_info_page_detail

void ZQVGroupInfoViewController::viewDidLoad() {
  using namespace group_info_page_detail;
  BaseViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::rgb256(241, 241, 241));
  const double width = sys::Device::screenWidth();
  auto me = self<ZQVGroupInfoViewController>();
  groupNameLabel_ = addInfoRow(*view(), 15, "群名称");
  groupCodeLabel_ = addInfoRow(*view(), 59, "群编号");
  roleLabel_ = addInfoRow(*view(), 103, "我的身份");
  // With no group set the name and number stay blank, while the role below is still shown.
  if (group_) {
    groupNameLabel_->setText(group_->groupName);
    groupCodeLabel_->setText(group_->groupId);
  }
  // The role follows from the page type alone; nothing in the group record is asked.
  roleLabel_->setText(created() ? "管理员" : "成员");

  // The invitation area; a joined group shows "确定" in its place.
  const ui::Rect actionFrame(15, 167, width - 30, 44);
  // The area starts at 160 and its button 7 points lower, at 167, which is the top of actionFrame;
  // the confirm button of a joined group therefore lands on the same spot.
  inviteView_ = std::make_shared<ui::View>(ui::Rect(0, 160, width, 51));
  inviteView_->setBackgroundColor(ui::Color::clear());
  view()->addSubview(inviteView_);
  inviteButton_ = greenButton({15, 7, width - 30, 44}, "邀请群成员");
  inviteButton_->addTarget(me, &ZQVGroupInfoViewController::inviteClick, ui::ControlEvent::TouchUpInside);
  inviteView_->addSubview(inviteButton_);
  // Hidden and not left out, so inviteView and inviteButton are non-null on both kinds of page
  // once the view has loaded.
  inviteView_->setHidden(!created());

  // For a created group the button starts at 221, ten points below the invitation area, which ends
  // at 211.
  submitButton_ = greenButton(created() ? ui::Rect(15, 221, width - 30, 44) : actionFrame, "确定");
  submitButton_->addTarget(me, &ZQVGroupInfoViewController::submitClick, ui::ControlEvent::TouchUpInside);
  view()->addSubview(submitButton_);
}

void ZQVGroupInfoViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setNavBarWithTitle(created() ? "创建成功" : "加入成功");
  setNavBarBackItem();
}

void ZQVGroupInfoViewController::inviteClick() {}

void ZQVGroupInfoViewController::submitClick() { ZQVGroupListViewController::popToGroupList(navigationController()); }
