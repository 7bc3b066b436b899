/*
 * Shows a found group and sends the user's request to join it. viewDidLoad builds the card from
 * group_, so the group has to be set before the view loads; the labels are not refreshed later. A
 * tap on the button passes through submitClick, which checks the text and starts a delay, and then
 * applyAddGroup, which checks the user and the group and sends one application per manager.
 * applying_ is shared by both steps and has to be cleared, together with the wait view, on each
 * way out.
 */
#include "groups/screens/ZQVSearchGroupInfoViewController.h"

#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "foundation/FoundationHooks.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "foundation/ZQVStringUtil.h"
#include "groups/ZQVChatGroupModel.h"
#include "groups/ZQVChatManager.h"
#include "groups/screens/ZQVGroupListViewController.h"
#include "sys/Device.h"
#include "sys/DispatchQueue.h"
#include "sys/Text.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace search_group_info_detail {

const ui::Color kCaptionInk = ui::Color::rgb256(31, 31, 31);
const ui::Color kValueInk = ui::Color::rgb256(191, 191, 191);

std::shared_ptr<ui::Label> addInfoLabel(ui::View& parent, const ui::Rect& frame, const std::string& text,
                                        const ui::Color& ink) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setText(text);
  label->setFont(ui::Font::systemFont(16));
  label->setTextColor(ink);
  parent.addSubview(label);
  return label;
}

std::shared_ptr<ui::View> addInfoLine(ui::View& parent, double y) {
  // The line fills the lower half of the point below y: for y = 50 it runs from 50.5 to 51, at the
  // top of the next 50-point row.
  auto line = std::make_shared<ui::View>(ui::Rect(0, y + 0.5, sys::Device::screenWidth(), 0.5));
  line->setBackgroundColor(ui::Color::rgb256(207, 210, 213));
  parent.addSubview(line);
  return line;
}

}  // namespace search_group_info_detail

void ZQVSearchGroupInfoViewController::viewDidLoad() {
  using namespace search_group_info_detail;
  BaseViewController::viewDidLoad();
  // Without a group an empty model stands in, because the labels below and applyAddGroup
  // dereference group_ unchecked.
  if (!group_) group_ = std::make_shared<ZQVChatGroupModel>();
  const double width = sys::Device::screenWidth();
  auto me = self<ZQVSearchGroupInfoViewController>();
  auto card = std::make_shared<ui::View>(ui::Rect(0, 15, width, 150));
  card->setBackgroundColor(ui::Color::white());
  view()->addSubview(card);
  groupCodeTitleLabel_ = addInfoLabel(*card, {15, 0, 80, 50}, "群编号", kCaptionInk);
  // The width less 110 leaves 95 for the caption column and 15 as right margin: on a 320-point
  // screen the value is 210 wide and ends at 305.
  groupCodeLabel_ = addInfoLabel(*card, {95, 0, width - 110, 50}, group_->groupId, kValueInk);
  line1_ = addInfoLine(*card, 50);
  groupNameTitleLabel_ = addInfoLabel(*card, {15, 50, 80, 50}, "群名称", kCaptionInk);
  groupNameLabel_ = addInfoLabel(*card, {95, 50, width - 110, 50}, group_->groupName, kValueInk);
  line2_ = addInfoLine(*card, 100);
  verifyTitleLabel_ = addInfoLabel(*card, {15, 100, 80, 50}, "验证信息", kCaptionInk);
  verifyField_ = std::make_shared<ui::TextField>(ui::Rect(95, 100, width - 110, 50));
  verifyField_->setPlaceholder("请输入验证信息");
  verifyField_->setFont(ui::Font::systemFont(16));
  verifyField_->setTextColor(kCaptionInk);
  verifyField_->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(me));
  card->addSubview(verifyField_);
  line3_ = addInfoLine(*card, 150);

  submitButton_ = std::make_shared<ui::Button>(ui::Rect(15, 190, width - 30, 44));
  submitButton_->setCornerRadius(3);
  submitButton_->setClipsToBounds(true);
  submitButton_->setBackgroundColor(ui::Color::rgb256(141, 201, 55));
  submitButton_->setBackgroundImage(
      ZQVCustomExtraUI::imageWithColor(ui::Color::rgb256(111, 177, 16), submitButton_->frame().size),
      ui::ControlState::Highlighted);
  submitButton_->setTitle("申请加入");
  submitButton_->setTitleColor(ui::Color::white());
  submitButton_->addTarget(me, &ZQVSearchGroupInfoViewController::submitClick, ui::ControlEvent::TouchUpInside);
  view()->addSubview(submitButton_);
}

void ZQVSearchGroupInfoViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setNavBarWithTitle("加入群");
  setNavBarBackItem();
}

std::optional<bool> ZQVSearchGroupInfoViewController::textFieldShouldReturn(ui::TextField&) {
  verifyField_->resignFirstResponder();
  return false;
}

void ZQVSearchGroupInfoViewController::touchesBegan(const ui::Touches& touches, const ui::Event& event) {
  verifyField_->resignFirstResponder();
  BaseViewController::touchesBegan(touches, event);
}

void ZQVSearchGroupInfoViewController::submitClick() {
  if (applying_) return;
  verifyField_->resignFirstResponder();
  // The limit counts UTF-16 units, so a Chinese character from the basic plane counts as one and
  // an emoji outside it as two. Exactly 30 units pass.
  if (sys::utf16Length(verifyField_->text()) > kMaxReasonUnits) {
    ZQVStringUtil::showNotice("验证信息不能超出30个字符");
    return;
  }
  // Set before the delay starts, so that further taps are ignored during the 1.5 seconds as well
  // as while the request runs.
  applying_ = true;
  showWaitWithMessage("发送加群申请...");
  // The timer holds the screen weakly: if the screen is gone when the delay ends, no application
  // is sent.
  std::weak_ptr<ZQVSearchGroupInfoViewController> weak = self<ZQVSearchGroupInfoViewController>();
  sys::mainQueue().after(1.5, [weak] {
    if (auto me = weak.lock()) me->applyAddGroup();
  });
}

void ZQVSearchGroupInfoViewController::applyAddGroup() {
  if (const auto& record = foundationHooks().analyticsEvent) record("Add");
  auto user = ZQVUserInformation::loginUser();
  // For a group of type 1, a signed-in user of type "G" needs at least one bound child; other
  // group types, other user types and a missing user pass this test.
  if (sys::intValue(group_->groupType) == 1 && user && str(user->userType) == "G" && user->genearChilds.empty()) {
    applying_ = false;
    closeWaitView();
    showHint("你还没有绑定孩子哟");
    return;
  }
  // With no manager the loop below would send nothing and no completion would run, leaving the
  // wait view up and applying_ set.
  if (group_->managers.empty()) {
    applying_ = false;
    closeWaitView();
    showErr(nullptr, "该群暂无管理员，申请未发送");
    return;
  }
  std::weak_ptr<ZQVSearchGroupInfoViewController> weak = self<ZQVSearchGroupInfoViewController>();
  const std::string reason = verifyField_->text();
  auto manager = ZQVChatManager::sharedInstance();
  for (std::size_t i = 0; i < group_->managers.size(); ++i) {
    ZQVChatManager::ApplyCompletion completion;
    // Only the first manager's request carries a completion, so three managers still give one
    // notice and one return to the list. The others are sent with an empty function.
    if (i == 0) {
      completion = [weak](const std::optional<sys::Error>& error) {
        auto me = weak.lock();
        if (!me) return;
        me->applying_ = false;
        me->closeWaitView();
        if (error) {
          ZQVStringUtil::showNotice("申请加群失败");
          return;
        }
        ZQVStringUtil::showNotice("申请已发送");
        // The notice stays over this screen for two seconds before the pop; the screen is looked
        // up again because it may have gone in between.
        sys::mainQueue().after(2.0, [weak] {
          if (auto screen = weak.lock()) screen->goGroupListViewController();
        });
      };
    }
    manager->groupActionWithApplyWithManagerUserID(group_->managers[i], group_->groupId, group_->groupName, reason,
                                                   completion);
  }
}

void ZQVSearchGroupInfoViewController::goGroupListViewController() {
  ZQVGroupListViewController::popToGroupListBelow(navigationController());
}
