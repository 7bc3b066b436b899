/*
 * Draws one group member as a full-screen card and carries out the actions on that member:
 * calling, messaging, befriending, editing one's own nickname and removing from the group.
 * viewDidLoad builds the views once, and viewWillAppear fills in the avatar, name and bottom bar
 * each time, so the views must exist before showNikeNameLabel runs. Nearly every step reads the
 * shared member_, which must be set before the view loads and may be swapped for the stored record
 * while the card is open. Removal passes through a menu, a confirming alert and a fresh check of
 * rights before the request goes out.
 */
#include "groups/screens/ZQVChatGroupCardViewController.h"

#include "accounts/Asker.h"
#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "foundation/FoundationHooks.h"
#include "foundation/ValueText.h"
#include "foundation/WebImage.h"
#include "foundation/ZQVObjectUtil.h"
#include "groups/GroupsHooks.h"
#include "groups/ZQVChatAsyncBlockRequest.h"
#include "groups/ZQVChatGroupMemberDB.h"
#include "groups/ZQVChatGroupMembersModel.h"
#include "groups/ZQVChatManager.h"
#include "groups/ZQVGroupRequests.h"
#include "groups/screens/CardContactButton.h"
#include "groups/screens/ChatOpener.h"
#include "groups/screens/GroupRights.h"
#include "groups/screens/ZQVGroupListViewController.h"
#include "groups/screens/ZQVModifyGroupNickNameViewController.h"
#include "kits/Telephony.h"
#include "sys/Device.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace group_card_detail {
constexpr long kMoreTag = 4401;
const ui::Color kCardGreen = ui::Color::rgb256(99, 163, 9);

// The hook is optional: when none is installed the event is dropped and the tap goes on as usual.
void recordCardEvent(const std::string& name) {
  if (const auto& record = foundationHooks().analyticsEvent) record(name);
}

// Compares bytes, not characters. The length test must come first, because the subtraction is
// unsigned and would wrap for a shorter text. In UTF-8 the suffix takes 6 bytes, so "王老师" (9
// bytes) is compared from byte 3; "老师" alone matches as well.
bool endsWithTeacher(const std::string& text) {
  const std::string suffix = "老师";
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The chat "发消息" opens: in the class of the message the card came from (`otherInfo` naming a
// "classId"), unless a teacher writes to a teacher; otherwise a plain one-to-one chat.
ChatToOpen chatWithMember(const ZQVChatGroupMember& member) {
  // Starts as the plain chat, so each early return below hands back a complete one-to-one chat.
  ChatToOpen chat = plainChatWithPerson(member.userId, member.realName, member.avatar);
  const std::string classId = textValueOf(member.otherInfo, "classId");
  if (!ZQVObjectUtil::isValidString(classId)) return chat;
  auto user = ZQVUserInformation::loginUser();
  // The name the user bears in that class is tried first; the account's real name steps in when
  // that lookup gives nothing valid. With nobody signed in the name stays empty.
  std::string from = user ? ZQVUserInfoModel::getFromConversationNameWithBaseUser(user.get(), nullptr, classId) : "";
  if (!ZQVObjectUtil::isValidString(from) && user) from = str(user->realName);
  // Decided before a class field is written, so two teachers get the untouched plain chat and not
  // a half-filled class chat.
  if (endsWithTeacher(from) && endsWithTeacher(member.realName)) return chat;
  chat.kind = ChatToOpen::Kind::Class;
  chat.fromName = from;
  chat.classId = classId;
  chat.className = textValueOf(member.otherInfo, "className");
  chat.fromSubTitle = textValueOf(member.otherInfo, "fromSubTitle");
  chat.toSubTitle = textValueOf(member.otherInfo, "toSubTitle");
  return chat;
}
}  // namespace group_card_detail

// A null member becomes an empty record, since the card's methods dereference member_ without
// testing it. A caller that wants no removal item must call setHaveKillMemberAction(false) before
// the view loads, because the item is decided once, in viewDidLoad.
std::shared_ptr<ZQVChatGroupCardViewController> ZQVChatGroupCardViewController::initWithZQVGroupMember(
    std::shared_ptr<ZQVChatGroupMember> member) {
  auto card = std::make_shared<ZQVChatGroupCardViewController>();
  card->member_ = member ? std::move(member) : std::make_shared<ZQVChatGroupMember>();
  card->haveKillMemberAction_ = true;
  return card;
}

// A card made without initWithZQVGroupMember holds a null member_ until this runs. It has to come
// before the view loads: viewDidLoad already reads the member through getGroupMember.
void ZQVChatGroupCardViewController::setCardMember(std::shared_ptr<ZQVChatGroupMember> member) {
  member_ = member ? std::move(member) : std::make_shared<ZQVChatGroupMember>();
}

void ZQVChatGroupCardViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, true);
  const double width = sys::Device::screenWidth();
  const double screenHeight = sys::Device::screenHeight();
  auto me = self<ZQVChatGroupCardViewController>();

  bgview_ = std::make_shared<ui::View>(ui::Rect(0, 0, width, screenHeight));
  bgview_->setBackgroundColor(ui::Color::rgb256(241, 241, 241));
  view()->addSubview(bgview_);
  // A screen 320 wide gets the fixed 255; others scale the header with their height, so 667 high
  // gives 667 * 255 / 568, about 299.4.
  const double headerHeight = width == 320 ? 255 : screenHeight * 255 / 568;
  groupUserBgImageView_ = std::make_shared<ui::ImageView>(ui::Rect(0, 0, width, headerHeight));
  groupUserBgImageView_->setBackgroundColor(group_card_detail::kCardGreen);
  groupUserBgImageView_->setImage(ui::Image::named("group_user_bg_image"));
  view()->addSubview(groupUserBgImageView_);
  headbgview_ = std::make_shared<ui::View>(ui::Rect(0, 0, width, headerHeight));
  headbgview_->setBackgroundColor(ui::Color::clear());
  view()->addSubview(headbgview_);
  const double avatar = 100;
  // Centred in the header both ways: at width 320 and header height 255 the avatar's origin is
  // (110, 77.5).
  headImageView_ = std::make_shared<ui::View>(ui::Rect((width - avatar) / 2, headerHeight / 2 - avatar / 2, avatar, avatar));
  headImageView_->setBackgroundColor(ui::Color::clear());
  headbgview_->addSubview(headImageView_);
  // Shares the avatar's frame and parent and is added after it, so it lies exactly over the
  // picture and takes the tap.
  headButton_ = std::make_shared<ui::Button>(headImageView_->frame());
  headButton_->addTarget(me, &ZQVChatGroupCardViewController::headButtonClick, ui::ControlEvent::TouchUpInside);
  headbgview_->addSubview(headButton_);
  nikeNameLabel_ = std::make_shared<ui::Label>(ui::Rect(10, headerHeight + 15, width - 20, 24));
  nikeNameLabel_->setTextAlignment(ui::TextAlignment::Center);
  nikeNameLabel_->setFont(ui::Font::systemFont(18));
  nikeNameLabel_->setTextColor(ui::Color::rgb256(31, 31, 31));
  view()->addSubview(nikeNameLabel_);

  // The top bar: back control (picture and "返回").
  topBgView_ = std::make_shared<ui::View>(ui::Rect(0, 20, width, 44));
  topBgView_->setBackgroundColor(ui::Color::clear());
  // Added after headbgview_, whose frame covers the same area; in the other order the header would
  // lie above the back control.
  view()->addSubview(topBgView_);
  auto back = std::make_shared<ui::Button>(ui::Rect(10, 0, 60, 44));
  auto backImage = ui::Image::named("top_back_image");
  const ui::Size backSize = backImage ? backImage->size() : ui::Size{12, 20};
  // Centred in the 44-point bar: with the fallback size of 12 x 20 the picture starts at y = 12
  // and the text beside it at x = 17.
  auto backPicture = std::make_shared<ui::ImageView>(ui::Rect(0, (44 - backSize.height) / 2, backSize.width, backSize.height));
  backPicture->setImage(backImage);
  back->addSubview(backPicture);
  auto backText = std::make_shared<ui::Label>(ui::Rect(backSize.width + 5, 0, 40, 44));
  backText->setText("返回");
  backText->setTextColor(ui::Color::white());
  backText->setFont(ui::Font::systemFont(17));
  back->addSubview(backText);
  back->addTarget(me, &ZQVChatGroupCardViewController::leftBackNavBar, ui::ControlEvent::TouchUpInside);
  topBgView_->addSubview(back);
  // Must follow the creation of topBgView_, which the item is added to.
  showNavBarRightItenm();
}

void ZQVChatGroupCardViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  // Hidden again on each appearance, because viewWillDisappear shows the bar whenever another
  // screen takes over, such as the nickname editor.
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, animated);
  showNikeNameLabel();
  setStatusWithUIStatusBarStyleLightContent();
}

void ZQVChatGroupCardViewController::viewWillDisappear(bool animated) {
  BaseViewController::viewWillDisappear(animated);
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, true);
}

void ZQVChatGroupCardViewController::showNikeNameLabel() {
  userAvatar(member_->avatar);
  // Someone else's card gets the contact bar and loses the avatar button; the user's own card
  // keeps the button, which leads to the nickname editor, and has no bar made here.
  if (member_->userId != GroupRights::signedInUserId()) {
    headButton_->setHidden(true);
    createContactView();
  }
  // The real name is shown only for a record that also carries a non-empty otherInfo object. With
  // an empty otherInfo the group's record is looked up instead and its group nickname shown; if
  // none is stored, the member in hand stays and gives the nickname.
  if (ZQVObjectUtil::isValidString(member_->realName) && member_->otherInfo.is_object() && !member_->otherInfo.empty()) {
    nikeNameLabel_->setText(member_->realName);
    return;
  }
  // The stored record is the member from now on, the whole of it.
  if (auto stored = ZQVChatGroupMemberDB::loadGroupMemberWithMemberUserID(member_->userId, member_->groupId))
    member_ = std::move(stored);
  nikeNameLabel_->setText(member_->groupNickName);
}

// Refuses early for the user's own card and for a member without a group. The user's own record
// comes from the loaded members first and from the table only when missing there, and it must be a
// manager's before GroupRights gives the final word. This runs both when the item is drawn and
// just before a removal is sent.
bool ZQVChatGroupCardViewController::getGroupMember() const {
  const std::string me = GroupRights::signedInUserId();
  if (member_->userId == me || member_->groupId.empty()) return false;
  auto own = ZQVChatGroupMembersModel::memberWithUserID(me, member_->groupId);
  if (!own) own = ZQVChatGroupMemberDB::loadGroupMemberWithMemberUserID(me, member_->groupId);
  if (!own || !own->isManager) return false;
  auto group = ZQVChatManager::sharedInstance()->getGroupWithGroupID(member_->groupId);
  // Stands in for a group the manager does not know, so mayRemove still gets a valid reference.
  ZQVChatGroupModel none;
  return GroupRights::mayRemove(group ? *group : none, own.get(), *member_);
}

void ZQVChatGroupCardViewController::showNavBarRightItenm() {
  if (!haveKillMemberAction_ || !getGroupMember()) return;
  auto picture = ui::Image::named("top_more_image");
  const ui::Size size = picture ? picture->size() : ui::Size{24, 24};
  const double width = sys::Device::screenWidth();
  // The button is 20 points wider than its picture and ends at the screen's edge: a 24-point
  // picture on a 320-point screen gives x = 276 and width 44.
  moreButton_ = std::make_shared<ui::Button>(ui::Rect(width - size.width - 20, 0, size.width + 20, 44));
  moreButton_->setTag(group_card_detail::kMoreTag);
  moreButton_->setImage(picture, ui::ControlState::Normal);
  moreButton_->addTarget(self<ZQVChatGroupCardViewController>(), &ZQVChatGroupCardViewController::rightItemAction,
                         ui::ControlEvent::TouchUpInside);
  topBgView_->addSubview(moreButton_);
}

void ZQVChatGroupCardViewController::userAvatar(const std::string& address) {
  // Walks over a copy of the list, since removing a view from its parent changes the parent's own
  // list during the loop. Clearing first keeps repeated appearances from piling up avatars.
  for (const auto& old : std::vector<std::shared_ptr<ui::View>>(headImageView_->subviews())) old->removeFromSuperview();
  const double size = headImageView_->frame().width();
  auto ring = std::make_shared<ui::View>(ui::Rect(0, 0, size, size));
  ring->setBackgroundColor(ui::Color{1, 1, 1, 0.25});
  ring->setCornerRadius(size / 2);
  headImageView_->addSubview(ring);
  // Three nested circles: for a size of 100 the ring is 100 across, the white disc 86 and the
  // picture 82. That leaves a translucent band of 7 points and a white rim of 2.
  auto inner = std::make_shared<ui::View>(ui::Rect(7, 7, size - 14, size - 14));
  inner->setBackgroundColor(ui::Color::white());
  inner->setCornerRadius((size - 14) / 2);
  headImageView_->addSubview(inner);
  auto picture = std::make_shared<ui::ImageView>(ui::Rect(9, 9, size - 18, size - 18));
  picture->setCornerRadius((size - 18) / 2);
  picture->setClipsToBounds(true);
  setImageWithURL(picture, address, ui::Image::named("chat_head_image"));
  headImageView_->addSubview(picture);
}

void ZQVChatGroupCardViewController::createContactView(bool isFriend) {
  // Made once per card, so coming back to the screen adds no second bar. The first call settles
  // the buttons: a later call with another isFriend changes nothing.
  if (contactBar_) return;
  const double width = sys::Device::screenWidth();
  contactBar_ = std::make_shared<ui::View>(ui::Rect(0, sys::Device::screenHeight() - 49, width, 49));
  contactBar_->setBackgroundColor(ui::Color::rgb256(204, 204, 204));
  contactBar_->setClipsToBounds(true);
  // At width 320 each button is 159.5 wide and the second starts at 160, so the grey bar shows
  // through as a half-point divider, and likewise along the top. The buttons reach half a point
  // below the bar, where clipping cuts them off.
  const double buttonWidth = (width - 1) / 2;
  const char* titles[] = {isFriend ? "打电话" : "加好友", "发消息"};
  const char* pictures[] = {isFriend ? "group_user_d_image_1" : "group_user_d_image_3", "group_user_d_image_0"};
  // The tags choose the action in contactAction and must match its cases: 0 calls, 3 adds a
  // friend, 1 sends a message.
  const long tags[] = {isFriend ? 0L : 3L, 1L};
  for (int i = 0; i < 2; ++i) {
    auto button = cardContactButton(ui::Rect(i * buttonWidth + i * 0.5, 0.5, buttonWidth, 49), titles[i], pictures[i], tags[i]);
    button->setBackgroundColor(ui::Color::white());
    button->addTarget(self<ZQVChatGroupCardViewController>(), &ZQVChatGroupCardViewController::contactAction,
                      ui::ControlEvent::TouchUpInside);
    contactBar_->addSubview(button);
  }
  view()->addSubview(contactBar_);
}

void ZQVChatGroupCardViewController::contactAction(ui::Control& sender) {
  // The call, message and friend actions are virtual, so a derived card can change what a button
  // does and keep this bar and its tags.
  switch (sender.tag()) {
    case 0: call(); break;
    case 1: sendMsg(); break;
    case 2: sendMSM(); break;
    case 3: addFriend(); break;
    default: break;
  }
}

void ZQVChatGroupCardViewController::call() {
  // Recorded before the number is checked, so a tap that ends in the hint counts too.
  group_card_detail::recordCardEvent("MakeCall");
  // The phone dials only the dialable characters of the number ("tel:" and nothing else).
  auto phone = kits::Telephony::shared();
  // The tests run left to right, so dialling is tried only with a valid number and a phone
  // present; a refused call ends in the same hint.
  if (!ZQVObjectUtil::isValidString(member_->mobile) || !phone || !phone->call(member_->mobile))
    showHint("该成员电话号码无效", 3);
}

void ZQVChatGroupCardViewController::sendMSM() {
  std::string number;
  // Keeps digits and plus signs, so "+86 (10) 12-34" becomes "+86101234". A text without either
  // leaves the number empty, which is caught below before a link is opened.
  for (char c : member_->mobile)
    if ((c >= '0' && c <= '9') || c == '+') number += c;
  auto application = ui::Application::shared();
  if (!ZQVObjectUtil::isValidString(member_->mobile) || number.empty() || !application ||
      !application->openURL("sms:" + number))
    showHint("该成员电话号码无效", 3);
}

void ZQVChatGroupCardViewController::sendMsg() {
  group_card_detail::recordCardEvent("SMessage");
  // Stops before a chat is built for a member who is not registered with the chat service.
  if (!member_->isImUser) {
    showHint("该成员尚未注册聊天服务", 3);
    return;
  }
  pushChatToOpen(group_card_detail::chatWithMember(*member_), navigationController());
}

void ZQVChatGroupCardViewController::addFriend() {
  group_card_detail::recordCardEvent("AddFriend");
  // The chat sender shows its own hints on this card.
  if (const auto& add = groupsHooks().addFriendWithUserID) add(member_->userId, "", self<ZQVChatGroupCardViewController>());
}

void ZQVChatGroupCardViewController::headButtonClick() {
  // The same test that hides the button in showNikeNameLabel, repeated here so that the editor
  // opens for the user's own record alone.
  if (member_->userId != GroupRights::signedInUserId()) return;
  auto editor = std::make_shared<ZQVModifyGroupNickNameViewController>();
  editor->setMember(member_);
  if (auto navigation = navigationController()) navigation->pushViewController(editor, true);
}

void ZQVChatGroupCardViewController::rightItemAction() {
  memberMenu_ = std::make_shared<ui::ActionSheet>(
      "", std::static_pointer_cast<ui::ActionSheetDelegate>(self<ZQVChatGroupCardViewController>()), "取消", "移出群组",
      std::vector<std::string>{});
  memberMenu_->showInView(view());
}

void ZQVChatGroupCardViewController::actionSheetClickedButtonAtIndex(ui::ActionSheet&, int buttonIndex) {
  // Index 0 is "移出群组"; any other index leaves the member alone. The choice still has to be
  // confirmed in the alert.
  if (buttonIndex == 0) killMemberButtonClick();
}

void ZQVChatGroupCardViewController::killMemberButtonClick() {
  removeAlert_ = std::make_shared<ui::AlertView>(
      "移出成员", "移出该成员将失去与他的联系\n确定移出吗？",
      std::static_pointer_cast<ui::AlertViewDelegate>(self<ZQVChatGroupCardViewController>()), "取消",
      std::vector<std::string>{"确定"});
  removeAlert_->show();
}

void ZQVChatGroupCardViewController::alertViewClickedButtonAtIndex(ui::AlertView&, int buttonIndex) {
  // Index 1 is "确定", after the cancel button at 0. removing_ blocks a second request while one is
  // under way, and both answers below clear it.
  if (buttonIndex != 1 || removing_) return;
  // Checked again at the moment of sending: rights may have changed since the card opened.
  if (!getGroupMember()) return;
  removing_ = true;
  showWaitWithMessage("正在移出....");
  auto me = self<ZQVChatGroupCardViewController>();
  // Held separately because showNikeNameLabel may replace member_ while the request runs; the
  // answer must delete the very member that was sent.
  const auto member = member_;
  // The callbacks hold the card strongly, so it lives until the answer arrives even if the user
  // has left it. The Asker is created as the request is sent and is asked again in the answer.
  ZQVKickOutGroupRequest::kickOutGroupRequestNetWork()->kickOutGroupAction(
      [me, member, asker = Asker()](const sys::Json&) {
        me->removing_ = false;
        me->closeWaitView();
        // Out of the tables of the manager who removed the member, and only while signed in.
        if (asker.stillSignedIn()) {
          ZQVChatGroupMemberDB::deleteGroupMember(member->userId, member->groupId);
          ZQVChatAsyncBlockRequest::sharedInstance()->asyncFetchMyGroupsDetailWithGroupID(member->groupId);
        }
        auto navigation = me->navigationController();
        // This card hides the bar, so it is shown again before the return to the group list.
        if (navigation) navigation->setNavigationBarHidden(false, true);
        ZQVGroupListViewController::popToGroupList(navigation);
      },
      [me](const sys::Error& error) {
        // After a failure the tables are untouched and the card stays open, so the removal can be
        // tried again.
        me->removing_ = false;
        me->closeWaitView();
        me->showErr(&error, "网络异常稍后重试");
      },
      sys::Json{{"userId", GroupRights::signedInUserId()}, {"groupId", member->groupId}, {"delUserId", member->userId}});
}

void ZQVChatGroupCardViewController::leftBackNavBar() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}
