/*
 * Shows one member of a class and lets the signed-in user call, message or invite that person. The
 * factory supplies the member and a private class record, and viewDidLoad stacks header, contact
 * block and button in one scroll view. btnTag decides between chat and invitation, and the button
 * carries that code as its tag until inviteOrChat reads it. Taps inside the contact block arrive
 * through the two delegate methods instead. Chats from either route are turned into a ChatToOpen
 * and leave through pushChat.
 */
#include "contacts/screens/ZQVCommunicationClassMemberDetailViewController.h"

#include "accounts/ZQVClassInfoModel.h"
#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "contacts/screens/ContactsPeople.h"
#include "contacts/screens/ZQVCommunicationAsyncBlockRequest.h"
#include "contacts/screens/ZQVCommunicationUserInfoView.h"
#include "foundation/FoundationHooks.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "foundation/ZQVObjectUtil.h"
#include "groups/screens/ChatOpener.h"
#include "kits/Telephony.h"
#include "sys/Device.h"
#include "sys/Text.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"

namespace member_detail_detail {

// Fills the invitation button; on the chat button it colours the text, and it is the border colour
// of both.
const ui::Color kThemeGreen = ui::Color::rgb256(99, 163, 9);

}  // namespace member_detail_detail

using namespace contacts_people;
using namespace member_detail_detail;

// Must be used instead of the bare constructor, because btnTag and viewDidLoad dereference model_
// without a check. A null model becomes an empty one for that reason. The member record stays
// shared with the caller, while the class record is copied.
std::shared_ptr<ZQVCommunicationClassMemberDetailViewController>
ZQVCommunicationClassMemberDetailViewController::initWithUserInfoModel(const std::shared_ptr<ZQVUserInfoModel>& model,
                                                                       const ZQVClassInfoModel& classInfo) {
  auto screen = std::make_shared<ZQVCommunicationClassMemberDetailViewController>();
  screen->model_ = model ? model : std::make_shared<ZQVUserInfoModel>();
  screen->classInfoModel_ = std::make_shared<ZQVClassInfoModel>(classInfo);
  return screen;
}

ZQVCommunicationClassMemberDetailViewController::ZQVCommunicationClassMemberDetailViewController() = default;
ZQVCommunicationClassMemberDetailViewController::~ZQVCommunicationClassMemberDetailViewController() = default;

// A teacher is judged by their own isImUser; for other members the flags of the entries in
// relations count. One parent with the value 1 is enough: flags 0 and 1 give kChatCode, flags 0
// and 0 give kInviteCode. A missing, non-array or empty relations also gives kInviteCode.
int ZQVCommunicationClassMemberDetailViewController::btnTag() const {
  if (str(model_->userType) == "T") return sys::intValue(str(model_->isImUser)) == 1 ? kChatCode : kInviteCode;
  if (!model_->relations.is_array() || model_->relations.empty()) return kInviteCode;
  for (const auto& parent : model_->relations) {
    if (sys::intValue(contacts_people::entryText(parent, "isImUser")) == 1) return kChatCode;
  }
  return kInviteCode;
}

// So the button stays visible for a teacher in both states and for a pupil or parent only as an
// invitation.
bool ZQVCommunicationClassMemberDetailViewController::btnHidden() const {
  return str(model_->userType) != "T" && btnTag() == kChatCode;
}

void ZQVCommunicationClassMemberDetailViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  const double width = sys::Device::screenWidth();
  // The fixed header height of 95 returns as the top of the contact block and in the content
  // height below; change the three together.
  userInfoView_ = ZQVCommunicationUserInfoView::initWithFrame(ui::Rect(0, 0, width, 95), model_, 2);
  const bool teacher = str(model_->userType) == "T";
  userContactView_ = ZQVCommunicationUserContactView::initWithFrame(ui::Rect(0, 95, width, 300),
                                                                    teacher ? "联系方式" : "家长关系", model_,
                                                                    ZQVCommunicationUserContactView::kContactStyle);
  userContactView_->setDelegate(self<ZQVCommunicationClassMemberDetailViewController>());
  const int code = btnTag();
  // The position comes from the block's actual frame, so the block has to be built first.
  inviteOrChatBtn_ = std::make_shared<ui::Button>(ui::Rect(15, userContactView_->frame().maxY() + 25, width - 30, 49));
  inviteOrChatBtn_->setTitle(code == kInviteCode ? "邀请安装App" : "发消息");
  // inviteOrChat looks only at this tag, so title, colours and action all follow the one code
  // computed above.
  inviteOrChatBtn_->setTag(code);
  inviteOrChatBtn_->setHidden(btnHidden());
  inviteOrChatBtn_->setBackgroundColor(code == kChatCode ? ui::Color::white() : kThemeGreen);
  inviteOrChatBtn_->setTitleColor(code == kChatCode ? kThemeGreen : ui::Color::white());
  inviteOrChatBtn_->setBorderColor(kThemeGreen);
  inviteOrChatBtn_->setBorderWidth(1);
  inviteOrChatBtn_->setCornerRadius(5);
  inviteOrChatBtn_->titleLabel()->setFont(ui::Font::systemFont(layoutL(20, 20, 19, 19)));
  inviteOrChatBtn_->addTarget(self<ZQVCommunicationClassMemberDetailViewController>(),
                              &ZQVCommunicationClassMemberDetailViewController::inviteOrChat,
                              ui::ControlEvent::TouchUpInside);
  scrollView_ = std::make_shared<ui::ScrollView>(ui::Rect(0, 0, width, sys::Device::screenHeight() - 64));
  scrollView_->setBackgroundColor(ui::Color::clear());
  scrollView_->setShowsVerticalScrollIndicator(false);
  scrollView_->setShowsHorizontalScrollIndicator(false);
  double contentHeight = 95 + userContactView_->frame().height();
  // 49 is the button and 50 the gaps of 25 above and below it. With a block 300 high, the button
  // runs from 420 to 469 and the content ends at 494. A hidden button adds nothing.
  if (!inviteOrChatBtn_->isHidden()) contentHeight += 49 + 50;
  scrollView_->setContentSize({width, contentHeight});
  scrollView_->addSubview(userInfoView_);
  scrollView_->addSubview(userContactView_);
  scrollView_->addSubview(inviteOrChatBtn_);
  view()->addSubview(scrollView_);
}

void ZQVCommunicationClassMemberDetailViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setNavBarWithTitle("");
  setNavBarBackItem();
}

// An invitation code goes to inviteMember. For a chat the member's own isImUser is tested again,
// since for a pupil btnTag may have answered from a parent's flag. A signed-in teacher gets the
// plain person chat, other users the class chat with names and subtitles.
void ZQVCommunicationClassMemberDetailViewController::inviteOrChat(ui::Control& button) {
  if (button.tag() != kChatCode) {
    inviteMember();
    return;
  }
  if (sys::intValue(str(model_->isImUser)) != 1) return;
  if (signedInIsTeacher()) {
    goChatViewControllerWithUser(*model_);
    return;
  }
  // The class record is this page's own copy.
  classInfoModel_->subjects = model_->subjects;
  // The subjects are set before the subtitles are built from the same record. They stay on it, so
  // a later chat from the contact block is built with them too.
  auto me = ZQVUserInformation::loginUser();
  goChatViewControllerWithUser(
      *model_, ZQVUserInfoModel::getFromSubTitleWithCurrentClassInfoModel(*classInfoModel_),
      ZQVUserInfoModel::getToSubTitleWithCurrentClassInfoModel(*classInfoModel_, "T"),
      ZQVUserInfoModel::getFromConversationNameWithBaseUser(me.get(), nullptr, classInfoModel_->classId),
      ZQVUserInfoModel::getToConversationNameWithBaseUser(model_.get(), nullptr));
}

// The event is tracked before the number is checked, so a tap that ends in the notice counts as
// well. The invitation itself is addressed by userId; mobile only decides whether it may be sent.
void ZQVCommunicationClassMemberDetailViewController::inviteMember() {
  track("OInvitation");
  if (!ZQVObjectUtil::isValidString(str(model_->mobile))) {
    showNotice("该用户没有关联手机号码，不能邀请");
    return;
  }
  contacts_people::inviteToInstall(self<ZQVCommunicationClassMemberDetailViewController>(), str(model_->userId), true);
}

// A null user is passed on as an empty number, so callPerson is reached either way.
void ZQVCommunicationClassMemberDetailViewController::contactCallWithUser(const std::shared_ptr<ZQVUserInfoModel>& user) {
  track("MakeCall");
  contacts_people::callPerson(*this, user ? str(user->mobile) : "");
}

// The parent is the one chatted with, and nothing opens unless their isImUser is 1. The pupil only
// helps to form the conversation name; without one, the page's own member takes that place.
void ZQVCommunicationClassMemberDetailViewController::contactChatWithBaseUser(
    const std::shared_ptr<ZQVUserInfoModel>& user, const std::shared_ptr<ZQVUserInfoModel>& parent) {
  if (!parent || sys::intValue(str(parent->isImUser)) != 1) return;
  auto me = ZQVUserInformation::loginUser();
  goChatViewControllerWithUser(
      *parent, ZQVUserInfoModel::getFromSubTitleWithCurrentClassInfoModel(*classInfoModel_),
      ZQVUserInfoModel::getToSubTitleWithCurrentClassInfoModel(*classInfoModel_, str(parent->userType)),
      ZQVUserInfoModel::getFromConversationNameWithBaseUser(me.get(), nullptr, classInfoModel_->classId),
      ZQVUserInfoModel::getToConversationNameWithBaseUser(user ? user.get() : model_.get(), parent.get()));
}

// Carries only id, name and avatar, with no class context, unlike the longer overload.
void ZQVCommunicationClassMemberDetailViewController::goChatViewControllerWithUser(const ZQVUserInfoModel& user) {
  track("SMessage");
  pushChat(plainChatWithPerson(str(user.userId), str(user.realName), str(user.avatar)));
}

// Fills a class chat whose title and other person's name are the same string. Class id and name
// come from the page's copy, so the conversation stays tied to the class from which the page was
// opened.
void ZQVCommunicationClassMemberDetailViewController::goChatViewControllerWithUser(
    const ZQVUserInfoModel& user, const std::string& fromSubTitle, const std::string& toSubTitle,
    const std::string& fromConversationName, const std::string& toConversationName) {
  track("SMessage");
  ChatToOpen chat;
  chat.kind = ChatToOpen::Kind::Class;
  chat.chatter = str(user.userId);
  chat.chatTitle = toConversationName;
  chat.otherPersonName = toConversationName;
  chat.otherAvatar = str(user.avatar);
  chat.fromName = fromConversationName;
  chat.classId = classInfoModel_->classId;
  chat.className = classInfoModel_->className;
  chat.fromSubTitle = fromSubTitle;
  chat.toSubTitle = toSubTitle;
  pushChat(chat);
}

void ZQVCommunicationClassMemberDetailViewController::pushChat(const ChatToOpen& chat) {
  pushChatToOpen(chat, navigationController());
}
