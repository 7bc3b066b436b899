/*
 * Builds and runs the settings screen of a one-to-one chat. The caller creates it with a user id
 * and sets the name, avatar and subtitle before the view loads, since viewDidLoad reads them once
 * and the setters don't touch the labels. Clearing the history is passed on to the delegate.
 * Removing a friend goes through an alert and then the removeFriendWithUserID hook, and only a
 * true result leads to backAfterRemoval, which leaves the screen.
 */
#include "groups/screens/ZQVChatPersonCardViewController.h"

#include "foundation/HeadView.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "foundation/ZQVObjectUtil.h"
#include "groups/GroupsHooks.h"
#include "groups/ZQVChatContactDB.h"
#include "groups/screens/ZQVChatContactViewController.h"
#include "groups/screens/ZQVChatGroupCardViewController.h"
#include "groups/screens/ZQVGroupListViewController.h"
#include "groups/screens/ZQVGroupMembersListVIewController.h"
#include "groups/screens/ZQVStrangerCardViewController.h"
#include "sys/Device.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace person_card_detail {

// Set on the removal alert and checked in the alert callback, so an answer from an alert with
// another tag is ignored.
constexpr long kRemoveAlertTag = 2;

std::shared_ptr<ui::View> personCardLine(double y) {
  auto line = std::make_shared<ui::View>(ui::Rect(0, y, sys::Device::screenWidth(), 0.5));
  line->setBackgroundColor(ui::Color::rgb256(207, 210, 213));
  return line;
}

// Tells whether a screen may be the target after a removal. The dynamic_cast tests also accept
// subclasses of the listed screens.
bool isReturnScreen(const ui::ViewController& screen) {
  if (dynamic_cast<const ZQVGroupMembersListVIewController*>(&screen) ||
      dynamic_cast<const ZQVGroupListViewController*>(&screen) ||
      dynamic_cast<const ZQVChatGroupCardViewController*>(&screen) ||
      dynamic_cast<const ZQVStrangerCardViewController*>(&screen) ||
      dynamic_cast<const ZQVChatContactViewController*>(&screen)) {
    return true;
  }
  // Lets code above this module add its own return screens; with no hook set, only the types
  // listed above count.
  const auto& above = groupsHooks().isFriendReturnScreen;
  return above && above(screen);
}

}  // namespace person_card_detail

std::shared_ptr<ZQVChatPersonCardViewController> ZQVChatPersonCardViewController::initWithPersonID(
    const std::string& userId) {
  auto screen = std::make_shared<ZQVChatPersonCardViewController>();
  screen->userID_ = userId;
  return screen;
}

// Stacks the panels downwards, each frame starting from the one before, so moving one shifts all
// below it. The head panel covers 15.5 to 83.5, line1_ ends at 84, line3_ starts 20 lower at 104,
// the clear button covers 104.5 to 148.5, and the delete button starts at 179.
void ZQVChatPersonCardViewController::viewDidLoad() {
  using namespace person_card_detail;
  BaseViewController::viewDidLoad();
  const double width = sys::Device::screenWidth();
  view()->setBackgroundColor(ui::Color::rgb256(241, 241, 241));
  auto me = self<ZQVChatPersonCardViewController>();

  // The partner's panel.
  line4_ = personCardLine(15);
  view()->addSubview(line4_);
  headBackView_ = std::make_shared<ui::View>(ui::Rect(0, 15.5, width, 68));
  headBackView_->setBackgroundColor(ui::Color::white());
  view()->addSubview(headBackView_);
  line1_ = personCardLine(headBackView_->frame().maxY());
  view()->addSubview(line1_);

  headView_ = std::make_shared<HeadView>(ui::Rect(10, 7, 54, 54));
  headView_->setDefaultHeadImage(ui::Image::named("chatListCellHead.png"));
  // An empty address becomes an empty list rather than a list holding one empty string.
  headView_->reloadHeads(avatar_.empty() ? std::vector<std::string>{} : std::vector<std::string>{avatar_});
  headBackView_->addSubview(headView_);

  const double left = headView_->frame().maxX() + 15;
  const double panel = headBackView_->frame().height();
  userNameLabel_ = std::make_shared<ui::Label>(ui::Rect(left, 0, width - left, 35));
  userNameLabel_->setBackgroundColor(ui::Color::clear());
  userNameLabel_->setFont(ui::Font::systemFont(layoutL(19, 18, 17, 17)));
  userNameLabel_->setText(userNameTitle_);
  headBackView_->addSubview(userNameLabel_);
  if (ZQVObjectUtil::isValidString(otherInfo_)) {
    // With a subtitle the name moves up to 5–40 and the subtitle takes 42–57 of the 68-point
    // panel.
    userNameLabel_->setFrame(ui::Rect(left, 5, width - left, 35));
    otherInfoLabel_ = std::make_shared<ui::Label>(ui::Rect(left, userNameLabel_->frame().maxY() + 2, width - left, 15));
    otherInfoLabel_->setBackgroundColor(ui::Color::clear());
    otherInfoLabel_->setFont(ui::Font::systemFont(layoutL(16, 16, 15, 15)));
    otherInfoLabel_->setTextColor(ui::Color::rgb256(120, 120, 120));
    otherInfoLabel_->setText(otherInfo_);
    headBackView_->addSubview(otherInfoLabel_);
  } else {
    // Without a subtitle the name is centred: 68 / 2 - 17 puts the 35-point label at 17.
    userNameLabel_->setFrame(ui::Rect(left, panel / 2 - 17, width - left, 35));
  }

  // "清空聊天记录" in a panel of its own.
  line3_ = personCardLine(line1_->frame().maxY() + 20);
  view()->addSubview(line3_);
  clearMsg_ = std::make_shared<ui::Button>(ui::Rect(0, line3_->frame().maxY(), width, 44));
  clearMsg_->setBackgroundColor(ui::Color::white());
  clearMsg_->setTitle("清空聊天记录");
  clearMsg_->setTitleColor(ui::Color::rgb256(31, 31, 31));
  clearMsg_->addTarget(me, &ZQVChatPersonCardViewController::clearMsg, ui::ControlEvent::TouchUpInside);
  view()->addSubview(clearMsg_);
  line2_ = personCardLine(clearMsg_->frame().maxY());
  view()->addSubview(line2_);

  // The friend state is read once: the button does not come or go while the screen is shown.
  deleteFriend_ = std::make_shared<ui::Button>(ui::Rect(15, line2_->frame().maxY() + 30, width - 30, 44));
  deleteFriend_->setTitle("解除好友关系");
  deleteFriend_->setTitleColor(ui::Color::white());
  deleteFriend_->addTarget(me, &ZQVChatPersonCardViewController::deleteFriendClick, ui::ControlEvent::TouchUpInside);
  if (ZQVChatContactDB::personIsMyFriendWithUserID(userID_, true)) {
    deleteFriend_->setBackgroundColor(ui::Color::rgb256(255, 71, 71));
    deleteFriend_->setCornerRadius(3);
    deleteFriend_->setClipsToBounds(true);
    deleteFriend_->setBackgroundImage(
        ZQVCustomExtraUI::imageWithColor(ui::Color::rgb256(209, 43, 43), deleteFriend_->frame().size),
        ui::ControlState::Highlighted);
  } else {
    // For a non-friend the button is hidden but still created and added, so deleteFriendButton()
    // isn't null once the view has loaded.
    deleteFriend_->setHidden(true);
  }
  view()->addSubview(deleteFriend_);
}

void ZQVChatPersonCardViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setNavBarWithTitle("聊天设置");
  setNavBarBackItem();
}

void ZQVChatPersonCardViewController::clearMsg() {
  // The delegate is held weakly, so a tap does nothing when none was set or it is already gone. No
  // confirmation is asked here.
  if (auto delegate = delegate_.lock()) delegate->clearMsgAction();
}

void ZQVChatPersonCardViewController::deleteFriendClick() {
  // The alert gets only a weak reference to the screen, so the screen holding removeAlert_ doesn't
  // create an ownership cycle.
  removeAlert_ = std::make_shared<ui::AlertView>("解除好友关系", "是否解除好友关系",
                                                 std::weak_ptr<ui::AlertViewDelegate>(self<ZQVChatPersonCardViewController>()),
                                                 "取消", std::vector<std::string>{"确定"});
  removeAlert_->setTag(person_card_detail::kRemoveAlertTag);
  removeAlert_->show();
}

void ZQVChatPersonCardViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) {
  // Index 1 is "确定", the one button after "取消"; every other index leaves the friendship alone.
  if (alert.tag() != person_card_detail::kRemoveAlertTag || buttonIndex != 1) return;
  if (!ZQVObjectUtil::isValidString(userID_)) {
    showHint("删除失败");
    return;
  }
  // The sender answers at once; a second "确定" while it works does nothing.
  if (removing_) return;
  const auto& remove = groupsHooks().removeFriendWithUserID;
  if (!remove) return;
  // Covers just the hook call and is reset before any navigation, so a failed removal can be tried
  // again. A return added between the two assignments would block all later attempts on this
  // screen.
  removing_ = true;
  const bool removed = remove(userID_, true, self<ZQVChatPersonCardViewController>());
  removing_ = false;
  // On false the screen stays open and no hint is shown from here.
  if (removed) backAfterRemoval();
}

// Pops to the first return screen found from the front of the navigation's list. If that list is
// root, group list, members list, chat, this screen, it goes to the group list. Without a match,
// or outside a navigation controller, the screen stays.
void ZQVChatPersonCardViewController::backAfterRemoval() {
  auto navigation = navigationController();
  if (!navigation) return;
  for (const auto& screen : navigation->viewControllers()) {
    if (screen && person_card_detail::isReturnScreen(*screen)) {
      navigation->popToViewController(screen, true);
      // Keeps it to one pop; without it a later match in the list would trigger another.
      return;
    }
  }
}
