/*
 * Shows one person on the card made for group members: the inherited screen does the layout, and
 * the overrides here feed it from a single person record instead of a member. Cards have to come
 * from initWithZQVChatPersonModel, because the later methods read personModel_ without a null
 * check. Calling and messaging each record an event first, then either go ahead or end in a hint.
 */
#include "groups/screens/ZQVContactCardViewController.h"

#include "foundation/ZQVObjectUtil.h"
#include "groups/GroupsHooks.h"
#include "groups/ZQVChatGroupMembersModel.h"
#include "groups/ZQVChatPersonModel.h"
#include "groups/screens/ChatOpener.h"
#include "groups/screens/GroupRights.h"
#include "kits/Telephony.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace contact_card_detail {

void recordContactCardEvent(const std::string& name) {
  if (const auto& record = groupsHooks().analyticsEvent) record(name);
}

// Looks at direct subviews only and stops at the first one with the tag; if that view is not a
// button, the cast gives null.
std::shared_ptr<ui::Button> contactButton(const std::shared_ptr<ui::View>& bar, long tag) {
  if (!bar) return nullptr;
  for (const auto& view : bar->subviews()) {
    if (view->tag() == tag) return std::dynamic_pointer_cast<ui::Button>(view);
  }
  return nullptr;
}

}  // namespace contact_card_detail

std::shared_ptr<ZQVContactCardViewController> ZQVContactCardViewController::initWithZQVChatPersonModel(
    std::shared_ptr<ZQVChatPersonModel> person) {
  auto card = std::make_shared<ZQVContactCardViewController>();
  card->setCardMember(nullptr);
  card->setHaveKillMemberAction(false);
  // A null person becomes an empty record, which keeps personModel_ non-null for the whole life of
  // the card.
  card->personModel_ = person ? std::move(person) : std::make_shared<ZQVChatPersonModel>();
  return card;
}

void ZQVContactCardViewController::viewDidLoad() {
  ZQVChatGroupCardViewController::viewDidLoad();
  // No group, so no nickname to edit from the avatar.
  headButton()->setHidden(true);
}

void ZQVContactCardViewController::showNikeNameLabel() {
  userAvatar(personModel_->avatar);
  // The signed-in user gets no contact bar, so messageButton and callButton can return null on
  // their own card.
  if (personModel_->userId != GroupRights::signedInUserId()) createContactView();
  nikeNameLabel()->setText(personModel_->realName);
}

void ZQVContactCardViewController::call() {
  contact_card_detail::recordContactCardEvent("MakeCall");
  // The phone dials only the dialable characters of the number; nothing dialable gives the hint.
  auto phone = kits::Telephony::shared();
  // The checks run left to right: a blank number never reaches the phone, and a missing phone or a
  // refused call ends in the same hint.
  if (!ZQVObjectUtil::isValidString(personModel_->mobile) || !phone || !phone->callPerson(personModel_->mobile)) {
    showHint("该成员电话号码无效", 3);
  }
}

void ZQVContactCardViewController::sendMsg() {
  contact_card_detail::recordContactCardEvent("SMessage");
  // Only the exact text "1" counts as having an account; an empty value is refused too.
  if (personModel_->isImUser != "1") {
    showHint("该成员尚未注册聊天服务", 3);
    return;
  }
  pushChatToOpen(plainChatWithPerson(personModel_->userId, personModel_->realName, personModel_->avatar),
                 navigationController());
}

std::shared_ptr<ui::Button> ZQVContactCardViewController::messageButton() const {
  return contact_card_detail::contactButton(contactBar(), 1);
}

std::shared_ptr<ui::Button> ZQVContactCardViewController::callButton() const {
  return contact_card_detail::contactButton(contactBar(), 0);
}
