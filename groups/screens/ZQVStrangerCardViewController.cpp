/*
 * Looks up the owner of a phone number and fits the card to the answer. initWithPhoneNumber only
 * stores the number; viewDidLoad builds the invitation button, lets the base card load, and then
 * starts fetchMobileWithPerson. The request goes out from a serial queue and its answer returns to
 * the main queue, where person_ is set and showNikeNameLabel redraws the card. The actions read
 * person_, which stays null until an owner is found, so each of them copes with null; the
 * invitation uses the stored number instead.
 */
#include "groups/screens/ZQVStrangerCardViewController.h"

#include "foundation/ZQVCustomExtraUI.h"
#include "foundation/ZQVObjectUtil.h"
#include "foundation/ZQVStringUtil.h"
#include "groups/GroupsHooks.h"
#include "groups/ZQVChatAsyncBlockRequest.h"
#include "groups/ZQVChatContactDB.h"
#include "groups/ZQVChatPersonModel.h"
#include "groups/screens/ChatOpener.h"
#include "groups/screens/GroupRights.h"
#include "kits/MessageComposer.h"
#include "kits/Telephony.h"
#include "sys/DispatchQueue.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace stranger_card_detail {
void recordStrangerCardEvent(const std::string& name) {
  if (const auto& record = groupsHooks().analyticsEvent) record(name);
}
}  // namespace stranger_card_detail

std::shared_ptr<ZQVStrangerCardViewController> ZQVStrangerCardViewController::initWithPhoneNumber(
    const std::string& number) {
  auto card = std::make_shared<ZQVStrangerCardViewController>();
  card->setCardMember(nullptr);
  // No group member stands behind this card, so the member is null and the remove-member action is
  // switched off.
  card->setHaveKillMemberAction(false);
  card->tempMobileNumber_ = number;
  return card;
}

void ZQVStrangerCardViewController::viewDidLoad() {
  // The invitation button exists before the base card shows the (not yet known) owner.
  addMemberBtn_ = std::make_shared<ui::Button>(ui::Rect(10, 0, 300, 44));
  addMemberBtn_->setCornerRadius(3);
  addMemberBtn_->setClipsToBounds(true);
  addMemberBtn_->setBackgroundColor(ui::Color::rgb256(141, 201, 55));
  addMemberBtn_->setBackgroundImage(
      ZQVCustomExtraUI::imageWithColor(ui::Color::rgb256(111, 177, 16), addMemberBtn_->frame().size),
      ui::ControlState::Highlighted);
  addMemberBtn_->setTitle("邀请好友");
  addMemberBtn_->setTitleColor(ui::Color::white());
  addMemberBtn_->addTarget(self<ZQVStrangerCardViewController>(), &ZQVStrangerCardViewController::addContactClick,
                           ui::ControlEvent::TouchUpInside);
  ZQVChatGroupCardViewController::viewDidLoad();
  view()->addSubview(addMemberBtn_);
  showNikeNameLabel();
  fetchMobileWithPerson();
}

void ZQVStrangerCardViewController::fetchMobileWithPerson() {
  // The previous owner is dropped first, so the actions cannot use an old person while the new
  // request runs or after it fails.
  person_.reset();
  showWaitWithMessage("请求数据...");
  std::weak_ptr<ZQVStrangerCardViewController> weak = self<ZQVStrangerCardViewController>();
  // The number is copied for the queue's block, which therefore needs no access to the screen; the
  // screen itself is held weakly.
  const std::string number = tempMobileNumber_;
  sys::DispatchQueue::serial("ChatGetFriends")->async([weak, number] {
    ZQVChatAsyncBlockRequest::sharedInstance()->asyncFetchStrangerInfoWithAccount(
        number, [weak](const std::shared_ptr<ZQVChatPersonModel>& person, const std::optional<sys::Error>& error) {
          // Views and person_ are touched on the main queue only, so the answer is passed there
          // whatever thread delivers it.
          sys::mainQueue().async([weak, person, error] {
            auto me = weak.lock();
            if (!me) return;
            // The wait view closes before the result is examined, so a failure ends the wait too.
            // In that case the card keeps what it showed, after loading the invitation button.
            me->closeWaitView();
            if (error || !person) return;
            me->person_ = person;
            me->showNikeNameLabel();
            me->changeContactTitleWithPerson(person);
          });
        });
  });
}

void ZQVStrangerCardViewController::showNikeNameLabel() {
  // The base card may call this override while it is still loading, before the button or the name
  // label exists.
  if (!addMemberBtn_ || !nikeNameLabel()) return;
  addMemberBtn_->setHidden(true);
  if (person_ && ZQVObjectUtil::isValidString(person_->userId)) {
    const bool isFriend = ZQVChatContactDB::personIsMyFriendWithUserID(person_->userId, person_->isImUser == "1");
    // For the user's own number the button stays hidden and no contact bar is made; the head
    // button is left as it was.
    if (person_->userId != GroupRights::signedInUserId()) {
      headButton()->setHidden(true);
      createContactView(isFriend);
    }
  } else {
    addMemberBtn_->setHidden(false);
    // The button keeps its width and height and moves to 20 points below the name: a label ending
    // at 120 puts it at y = 140.
    const ui::Rect frame = addMemberBtn_->frame();
    addMemberBtn_->setFrame(ui::Rect(10, nikeNameLabel()->frame().maxY() + 20, frame.width(), frame.height()));
  }
  userAvatar(person_ ? person_->avatar : "");
  nikeNameLabel()->setText(person_ ? person_->realName : "");
}

void ZQVStrangerCardViewController::call() {
  stranger_card_detail::recordStrangerCardEvent("MakeCall");
  auto phone = kits::Telephony::shared();
  // The order of the tests matters: callPerson is the last one and places the call itself, so it
  // runs only with a valid number and an available phone. If it returns false, the same hint
  // appears.
  if (!person_ || !ZQVObjectUtil::isValidString(person_->mobile) || !phone || !phone->callPerson(person_->mobile)) {
    showHint("该成员电话号码无效", 3);
  }
}

void ZQVStrangerCardViewController::sendMsg() {
  stranger_card_detail::recordStrangerCardEvent("SMessage");
  // Only the flag "1" opens a chat. The test also covers a missing person, so the dereferences
  // below are sound.
  if (!person_ || person_->isImUser != "1") {
    showHint("该成员尚未注册聊天服务", 3);
    return;
  }
  pushChatToOpen(plainChatWithPerson(person_->userId, person_->realName, person_->avatar), navigationController());
}

void ZQVStrangerCardViewController::addFriend() {
  stranger_card_detail::recordStrangerCardEvent("AddFriend");
  const auto& add = groupsHooks().addFriendWithUserID;
  // With no owner yet or no registered hook the tap is recorded as an event and nothing else
  // happens.
  if (!person_ || !add || addingFriend_) return;
  addingFriend_ = true;
  add(person_->userId, "", self<ZQVStrangerCardViewController>());
  addingFriend_ = false;
}

void ZQVStrangerCardViewController::changeContactTitleWithPerson(const std::shared_ptr<ZQVChatPersonModel>& person) {
  if (!person || !ZQVObjectUtil::isValidString(person->userId)) addMemberBtn_->setTitle("邀请好友");
}

void ZQVStrangerCardViewController::addContactClick() {
  stranger_card_detail::recordStrangerCardEvent("InviteFriends");
  // Only a dialable number goes to the composer.
  const auto number = kits::Telephony::personNumber(tempMobileNumber_);
  if (!number) {
    showHint("该成员电话号码无效", 3);
    return;
  }
  const auto& invite = groupsHooks().sendSMSInvitation;
  if (!invite) return;
  std::weak_ptr<ZQVStrangerCardViewController> weak = self<ZQVStrangerCardViewController>();
  // The hook receives the screen itself, but the completion holds it weakly, so the result is
  // dropped if the card has gone.
  invite(*number, self<ZQVStrangerCardViewController>(), [weak](kits::ComposeResult result) {
    if (auto me = weak.lock()) me->messageComposeViewControllerDidFinishWithResult(result);
  });
}

void ZQVStrangerCardViewController::messageComposeViewControllerDidFinishWithResult(kits::ComposeResult result) {
  showHint(smsResultText(result));
}
