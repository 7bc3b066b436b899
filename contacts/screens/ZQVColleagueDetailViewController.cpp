/*
 * Shows one colleague's card and turns taps on it into a chat, a phone call or an invitation.
 * viewDidLoad builds the views from top to bottom, placing each by the frame of the one above it,
 * then puts them in one scroll view. The wide button keeps its purpose in its tag, which
 * inviteOrChat reads back on a tap. The contact section reports its taps through the delegate
 * methods, and both routes to a chat meet in goChatViewControllerWithUser.
 */
#include "contacts/screens/ZQVColleagueDetailViewController.h"

#include "accounts/ZQVUserInfoModel.h"
#include "contacts/screens/ContactsPeople.h"
#include "contacts/screens/ZQVCommunicationAsyncBlockRequest.h"
#include "contacts/screens/ZQVCommunicationUserInfoView.h"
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

using contacts_people::track;

// A null model is replaced by an empty one, because viewDidLoad and the button's handlers
// dereference model_ without a check. The bare constructor leaves model_ null, so a screen has to
// be made here.
std::shared_ptr<ZQVColleagueDetailViewController> ZQVColleagueDetailViewController::initWithUserInfoModel(
    const std::shared_ptr<ZQVUserInfoModel>& model) {
  auto screen = std::make_shared<ZQVColleagueDetailViewController>();
  screen->model_ = model ? model : std::make_shared<ZQVUserInfoModel>();
  return screen;
}

ZQVColleagueDetailViewController::ZQVColleagueDetailViewController() = default;
ZQVColleagueDetailViewController::~ZQVColleagueDetailViewController() = default;

void ZQVColleagueDetailViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  const double width = sys::Device::screenWidth();
  const ui::Color green = ui::Color::rgb256(99, 163, 9);
  userInfoView_ = ZQVCommunicationUserInfoView::initWithFrame(ui::Rect(0, 0, width, 95), model_, 1);
  double y = 95;
  double teachingHeight = 0;
  // Without classes the teaching section stays null: y remains 95, teachingHeight 0, and the
  // contact section moves up directly under the header.
  if (!model_->classes.empty()) {
    userContactViewForSubject_ = ZQVCommunicationUserContactView::initWithFrame(
        ui::Rect(0, 95, width, 300), "任教信息", model_, ZQVCommunicationUserContactView::kTeachingStyle);
    // The height is read back from the view rather than assumed to be the 300 passed in, so the
    // next section starts where this one really ends.
    teachingHeight = userContactViewForSubject_->frame().height();
    y = userContactViewForSubject_->frame().minY() + teachingHeight;
  }
  userContactView_ = ZQVCommunicationUserContactView::initWithFrame(ui::Rect(0, y, width, 300), "联系方式", model_,
                                                                    ZQVCommunicationUserContactView::kContactStyle);
  userContactView_->setDelegate(self<ZQVColleagueDetailViewController>());
  const bool chat = sys::intValue(str(model_->isImUser)) == 1;
  inviteOrChatBtn_ = std::make_shared<ui::Button>(ui::Rect(15, userContactView_->frame().maxY() + 25, width - 30, 49));
  inviteOrChatBtn_->titleLabel()->setFont(ui::Font::systemFont(layoutL(20, 20, 19, 19)));
  inviteOrChatBtn_->setCornerRadius(5);
  inviteOrChatBtn_->setBorderWidth(1);
  // The border is green in both states, so the white chat button keeps a visible outline.
  inviteOrChatBtn_->setBorderColor(green);
  inviteOrChatBtn_->setTitle(chat ? "发消息" : "邀请安装App");
  inviteOrChatBtn_->setTag(chat ? kChatTag : kInviteTag);
  inviteOrChatBtn_->setBackgroundColor(chat ? ui::Color::white() : green);
  inviteOrChatBtn_->setTitleColor(chat ? green : ui::Color::white());
  inviteOrChatBtn_->addTarget(self<ZQVColleagueDetailViewController>(), &ZQVColleagueDetailViewController::inviteOrChat,
                              ui::ControlEvent::TouchUpInside);
  scrollView_ = std::make_shared<ui::ScrollView>(ui::Rect(0, 0, width, sys::Device::screenHeight() - 64));
  scrollView_->setBackgroundColor(ui::Color::clear());
  scrollView_->setShowsVerticalScrollIndicator(false);
  scrollView_->setShowsHorizontalScrollIndicator(false);
  // The 50 is the gap of 25 above the button plus 25 below it. With sections 120 and 150 high, the
  // button runs from 390 to 439 and the content ends at 464.
  scrollView_->setContentSize({width, 95 + teachingHeight + userContactView_->frame().height() + 49 + 50});
  scrollView_->addSubview(userInfoView_);
  if (userContactViewForSubject_) scrollView_->addSubview(userContactViewForSubject_);
  scrollView_->addSubview(userContactView_);
  scrollView_->addSubview(inviteOrChatBtn_);
  view()->addSubview(scrollView_);
}

void ZQVColleagueDetailViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setNavBarWithTitle("");
  setNavBarBackItem();
}

void ZQVColleagueDetailViewController::inviteOrChat(ui::Control& button) {
  if (button.tag() == kChatTag) {
    goChatViewControllerWithUser(*model_);
  } else {
    inviteMember();
  }
}

void ZQVColleagueDetailViewController::inviteMember() {
  track("OInvitation");
  // The number is only a condition here; the invitation itself goes out by user id.
  if (!ZQVObjectUtil::isValidString(str(model_->mobile))) {
    showHint("该用户没有关联手机号码，不能邀请");
    return;
  }
  contacts_people::inviteToInstall(self<ZQVColleagueDetailViewController>(), str(model_->userId), false, true);
}

void ZQVColleagueDetailViewController::contactCallWithUser(const std::shared_ptr<ZQVUserInfoModel>& user) {
  track("MakeCall");
  contacts_people::callPerson(*this, user ? str(user->mobile) : "");
}

// The chat opens with the first person; the second argument is unused, and a null first one does
// nothing.
void ZQVColleagueDetailViewController::contactChatWithBaseUser(const std::shared_ptr<ZQVUserInfoModel>& user,
                                                               const std::shared_ptr<ZQVUserInfoModel>&) {
  if (user) goChatViewControllerWithUser(*user);
}

void ZQVColleagueDetailViewController::goChatViewControllerWithUser(const ZQVUserInfoModel& user) {
  track("SMessage");
  pushChatToOpen(plainChatWithPerson(str(user.userId), str(user.realName), str(user.avatar)), navigationController());
}
