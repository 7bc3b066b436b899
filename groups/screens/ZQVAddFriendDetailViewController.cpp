/*
 * Shows one friend request in full and sends the answer. viewDidLoad builds the sender strip, the
 * message panel and, below the panel's measured height, the two buttons; it reads the person only
 * then, so setPerson has to come before the view loads. Both buttons lead to btnAction, which
 * tells them apart by tag, sends the answer and, after a success, takes no further one and goes
 * back after a delay.
 */
#include "groups/screens/ZQVAddFriendDetailViewController.h"

#include <tuple>

#include "groups/ZQVChatGroupMembersModel.h"
#include "groups/ZQVChatManager.h"
#include "groups/ZQVChatPersonModel.h"
#include "groups/screens/AnswerViews.h"
#include "groups/screens/ZQVApplyGroupDetailViewController.h"
#include "groups/screens/ZQVChatGroupCardViewController.h"
#include "sys/Device.h"
#include "sys/DispatchQueue.h"
#include "sys/Text.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace friend_detail_detail {
const ui::Color kFriendLine = ui::Color::rgb256(207, 210, 213);

std::shared_ptr<ui::Label> addFriendDetailLabel(ui::View& parent, const ui::Rect& frame, const std::string& text,
                                                const ui::Color& ink, double size) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setFont(ui::Font::systemFont(size));
  label->setTextColor(ink);
  label->setText(text);
  parent.addSubview(label);
  return label;
}
}  // namespace friend_detail_detail

void ZQVAddFriendDetailViewController::viewDidLoad() {
  using namespace friend_detail_detail;
  BaseViewController::viewDidLoad();
  // Without a person an empty one stands in, because the layout below reads person_ unchecked.
  if (!person_) person_ = std::make_shared<ZQVChatPersonModel>();
  // A view that has no width yet is laid out to the screen's width.
  const double w = view()->frame().width() > 0 ? view()->frame().width() : sys::Device::screenWidth();
  view()->setBackgroundColor(ui::Color::rgb256(241, 241, 241));
  auto me = self<ZQVAddFriendDetailViewController>();

  requester_ = answer_views::addRequesterStrip(*view(), w, person_->avatar, person_->realName);
  requester_.button->addTarget(me, &ZQVAddFriendDetailViewController::goPersonCard, ui::ControlEvent::TouchUpInside);

  // The message on as many lines as it needs, and its time.
  const double reasonHeight = ZQVApplyGroupDetailViewController::heightForReasonLabel(person_->reason, w - 105);
  // Swaps a text height of 21 for the measured one, so the panel grows with the message: a text 21
  // high gives 63, one 42 high gives 84.
  const double panelHeight = 52 - 21 + reasonHeight + 11;
  addDetailView_ = std::make_shared<ui::View>(ui::Rect(0, 84, w, panelHeight));
  addDetailView_->setBackgroundColor(ui::Color::white());
  view()->addSubview(addDetailView_);
  // The text ends at w - 90, 5 short of the time label at w - 85, so a long message wraps before
  // it reaches the time.
  addReasonLabel_ = addFriendDetailLabel(*addDetailView_, {15, 10, w - 105, reasonHeight}, person_->reason,
                                         ui::Color::lightGray(), 15);
  // Zero lifts the line limit; otherwise the measured height would stay unused by a longer
  // message.
  addReasonLabel_->setNumberOfLines(0);
  actionTimeLabel_ = addFriendDetailLabel(*addDetailView_, {w - 85, 10, 75, 21},
                                          ZQVApplyGroupDetailViewController::timeText(person_->time), ui::Color::lightGray(), 15);
  lineView2_ = std::make_shared<ui::View>(ui::Rect(0, panelHeight - 0.5, w, 0.5));
  lineView2_->setBackgroundColor(kFriendLine);
  addDetailView_->addSubview(lineView2_);

  // The pair comes with the refusing button first, and the order in tie has to match it.
  std::tie(disagreeBtn_, agreeBtn_) = answer_views::addAnswerButtons(*view(), addDetailView_->frame().maxY() + 20, w);
  for (const auto& button : {disagreeBtn_, agreeBtn_}) {
    button->addTarget(me, &ZQVAddFriendDetailViewController::btnAction, ui::ControlEvent::TouchUpInside);
  }
}

void ZQVAddFriendDetailViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setNavBarWithTitle("好友申请");
  setNavBarBackItem();
}

void ZQVAddFriendDetailViewController::btnAction(ui::Control& button) {
  if (answered_) return;
  // The answer is sent from a copy, so changes made to it on the way do not reach the record
  // shared with the list.
  ZQVChatPersonModel answer = *person_;
  const auto error = ZQVChatManager::sharedInstance()->applyFriendWithPerson(answer, "", button.tag() == 1);
  if (error) {
    showNotice("网络异常稍后重试");
    return;
  }
  // Set only after a success: a failed send has returned above and leaves both buttons usable for
  // another try.
  answered_ = true;
  showNotice("已处理");
  std::weak_ptr<ZQVAddFriendDetailViewController> weak = self<ZQVAddFriendDetailViewController>();
  // The block holds the screen weakly, so waiting 2 s does not keep a closed screen alive; if it
  // is gone by then, nothing is popped.
  sys::mainQueue().after(2.0, [weak] {
    if (auto screen = weak.lock()) screen->backViewController();
  });
}

void ZQVAddFriendDetailViewController::backViewController() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void ZQVAddFriendDetailViewController::goPersonCard() {
  if (!person_) return;
  // The card takes a group member, so the person's fields are copied into a new one; the real name
  // also fills the group nickname.
  auto member = std::make_shared<ZQVChatGroupMember>();
  member->userId = person_->userId;
  member->avatar = person_->avatar;
  member->realName = person_->realName;
  member->userType = person_->userType;
  member->mobile = person_->mobile;
  member->sex = person_->sex;
  // Read as a number first, then turned into a bool: 0 gives false, 1 gives true.
  member->isImUser = sys::intValue(person_->isImUser) != 0;
  member->groupNickName = person_->realName;
  auto card = ZQVChatGroupCardViewController::initWithZQVGroupMember(member);
  if (auto navigation = navigationController()) navigation->pushViewController(card, true);
  card->setStatusWithUIStatusBarStyleLightContent();
}
