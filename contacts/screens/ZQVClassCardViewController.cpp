/*
 * Shows one person of a class on a full-screen card and offers the ways to reach them. The views
 * are built once in viewDidLoad, while the avatar, the name, the subjects and the bottom area are
 * filled again on each viewWillAppear, so a value set between two appearances shows on the next.
 * The member's type, the bound flag and the chat registration together decide the name, the
 * subject strip and whether a contact bar or an invitation stands at the bottom. Taps on the bar
 * come back through contactAction, which picks the action by the button's tag.
 */
#include "contacts/screens/ZQVClassCardViewController.h"

#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "contacts/screens/ContactsPeople.h"
#include "foundation/WebImage.h"
#include "foundation/ZQVObjectUtil.h"
#include "groups/ZQVChatContactDB.h"
#include "groups/ZQVChatGroupMembersModel.h"
#include "groups/screens/CardContactButton.h"
#include "groups/screens/ChatOpener.h"
#include "messaging/ChatSendHelper.h"
#include "sys/Device.h"
#include "sys/Text.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace class_card_detail {

// Compares IDs as text. It is false when nobody is signed in or the given ID is empty, so a member
// without an ID never counts as oneself.
bool isSignedIn(const std::string& userId) {
  auto user = ZQVUserInformation::loginUser();
  return user && !userId.empty() && str(user->userId) == userId;
}

// The radius is half the width, so the frame must be square to give a true circle.
std::shared_ptr<ui::View> circle(const ui::Rect& frame, const ui::Color& color) {
  auto view = std::make_shared<ui::View>(frame);
  view->setBackgroundColor(color);
  view->setCornerRadius(frame.width() / 2);
  view->setClipsToBounds(true);
  return view;
}

}  // namespace class_card_detail

// Keeps its own copy of the member, so later changes to the caller's object don't reach the card.
// The card starts as bound; for a pupil without a parent the caller has to call
// setBindZazarir(false), and for a parent setRealName, before the card appears.
std::shared_ptr<ZQVClassCardViewController> ZQVClassCardViewController::initWithClassMember(const ZQVClassMember& member) {
  auto card = std::make_shared<ZQVClassCardViewController>();
  card->member_ = member;
  card->bindZazarir_ = true;
  return card;
}

ZQVClassCardViewController::ZQVClassCardViewController() = default;

// A 320-point width gets a fixed 255 whatever the height; other widths scale 255/568 of the screen
// height, so 375 by 667 gives about 299.4.
double ZQVClassCardViewController::headHeightForWidth(double width, double screenHeight) {
  return width == 320 ? 255 : screenHeight * 255 / 568;
}

std::string ZQVClassCardViewController::displayName() const {
  if (member_.userType == "T") return member_.realName;
  // The relation word follows the name from setRealName, not the parent's own: "李小明" and the
  // relation "爸爸" give "李小明爸爸". If that name was never set, only the relation word is left.
  if (bindZazarir_) return realName_ + ZQVChatGroupMembersModel::relationWithRelationID(sys::intValue(member_.relation));
  return member_.realName;
}

void ZQVClassCardViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  const double width = sys::Device::screenWidth();
  const double height = sys::Device::screenHeight();
  view()->setBackgroundColor(ui::Color::rgb256(241, 241, 241));
  bgView_ = std::make_shared<ui::View>(ui::Rect(0, 0, width, height));
  bgView_->setBackgroundColor(ui::Color::rgb256(241, 241, 241));
  view()->addSubview(bgView_);

  const double headHeight = headHeightForWidth(view()->frame().width(), height);
  headbgview_ = std::make_shared<ui::View>(ui::Rect(0, 0, width, headHeight));
  bgView_->addSubview(headbgview_);
  // Chosen once at load from the member's type, so unlike the name it isn't looked at again on
  // later appearances.
  groupUserBgImageView_ = std::make_shared<ui::ImageView>(ui::Image::named(
      member_.userType == "T" ? "user_info_bg_image_teacher" : "user_info_bg_image_parent"));
  groupUserBgImageView_->setFrame({0, 0, width, headHeight});
  headbgview_->addSubview(groupUserBgImageView_);
  // The avatar is centred across and raised 10 points above the middle to leave room for the name.
  // With a 320 by 255 head it lies at (112, 69.5) and ends at 165.5, and the name starts at 177.5.
  const double avatarSize = 96;
  headImageView_ = std::make_shared<ui::ImageView>(
      ui::Rect((width - avatarSize) / 2, headHeight / 2 - avatarSize / 2 - 10, avatarSize, avatarSize));
  headImageView_->setBackgroundColor(ui::Color::clear());
  headbgview_->addSubview(headImageView_);
  headButton_ = std::make_shared<ui::Button>(headImageView_->frame());
  headbgview_->addSubview(headButton_);
  nikeNameLabel_ = std::make_shared<ui::Label>(ui::Rect(15, headImageView_->frame().maxY() + 12, width - 30, 26));
  nikeNameLabel_->setTextAlignment(ui::TextAlignment::Center);
  nikeNameLabel_->setFont(ui::Font::systemFont(18));
  nikeNameLabel_->setTextColor(ui::Color::rgb256(31, 31, 31));
  headbgview_->addSubview(nikeNameLabel_);

  subjectbgview_ = std::make_shared<ui::View>(ui::Rect(0, headHeight + 24, width, 64));
  subjectbgview_->setBackgroundColor(ui::Color::white());
  bgView_->addSubview(subjectbgview_);
  subjectTitleLabel_ = std::make_shared<ui::Label>(ui::Rect(15, 6, width - 30, 24));
  subjectTitleLabel_->setText("任教科目");
  subjectTitleLabel_->setFont(ui::Font::systemFont(16));
  subjectTitleLabel_->setTextColor(ui::Color::rgb256(31, 31, 31));
  subjectbgview_->addSubview(subjectTitleLabel_);
  subjectLabel_ = std::make_shared<ui::Label>(ui::Rect(15, 32, width - 30, 24));
  subjectLabel_->setFont(ui::Font::systemFont(15));
  subjectLabel_->setTextColor(ui::Color::rgb256(191, 191, 191));
  subjectbgview_->addSubview(subjectLabel_);
  line1_ = std::make_shared<ui::View>(ui::Rect(0, subjectbgview_->frame().height() - 0.5, headbgview_->frame().width(), 0.5));
  line1_->setBackgroundColor(ui::Color::rgb256(204, 204, 204));
  subjectbgview_->addSubview(line1_);
  line2_ = std::make_shared<ui::View>(ui::Rect(0, 0, width, 0.5));
  line2_->setBackgroundColor(ui::Color::rgb256(204, 204, 204));
  subjectbgview_->addSubview(line2_);

  inviteBtn_ = std::make_shared<ui::Button>(ui::Rect(15, 0, width - 30, 44));
  inviteBtn_->setCornerRadius(3);
  inviteBtn_->setClipsToBounds(true);
  inviteBtn_->setBackgroundColor(ui::Color::rgb256(141, 201, 55));
  // The pressed colour is supplied as an image of the button's size, which is why the frame has to
  // be set first.
  inviteBtn_->setBackgroundImage(ui::Image::withColor(ui::Color::rgb256(111, 177, 16), inviteBtn_->frame().size),
                                 ui::ControlState::Highlighted);
  inviteBtn_->setImage(ui::Image::named("invite"));
  inviteBtn_->setImage(ui::Image::named("invite"), ui::ControlState::Highlighted);
  inviteBtn_->setTitle("短信邀请");
  inviteBtn_->setTitleColor(ui::Color::white());
  inviteBtn_->setTitleEdgeInsets({0, 5, 0, -5});  // moved, not narrowed
  inviteBtn_->setImageEdgeInsets({0, -5, 0, 5});
  inviteBtn_->addTarget(self<ZQVClassCardViewController>(), &ZQVClassCardViewController::inviteBrnAction,
                        ui::ControlEvent::TouchUpInside);
  // Stays hidden until showBottom decides that an invitation is the right choice.
  inviteBtn_->setHidden(true);
  view()->addSubview(inviteBtn_);

  // Added after bgView_ so that the back control lies above the head picture. It takes the place
  // of the navigation bar, which viewWillAppear hides.
  topBgView_ = std::make_shared<ui::View>(ui::Rect(0, 20, width, 44));
  view()->addSubview(topBgView_);
  buildBackControl();
}

void ZQVClassCardViewController::buildBackControl() {
  auto area = std::make_shared<ui::View>(ui::Rect(10, 0, 60, 44));
  auto picture = std::make_shared<ui::ImageView>(ui::Image::named("top_back_image"));
  // Without a picture a size of 12 by 20 stands in, so the label still starts at 17 and is 43
  // points wide.
  const ui::Size size = picture->image() ? picture->image()->size() : ui::Size{12, 20};
  picture->setFrame({0, (44 - size.height) / 2, size.width, size.height});
  area->addSubview(picture);
  auto label = std::make_shared<ui::Label>(ui::Rect(size.width + 5, 0, 60 - size.width - 5, 44));
  label->setText("返回");
  label->setTextColor(ui::Color::white());
  label->setFont(ui::Font::systemFont(17));
  area->addSubview(label);
  auto button = std::make_shared<ui::Button>(ui::Rect(0, 0, 60, 44));
  // The controller owns the view tree that holds this button, so a strong pointer in the action
  // would form a cycle and keep the card alive.
  std::weak_ptr<ZQVClassCardViewController> weak = self<ZQVClassCardViewController>();
  button->addAction(
      [weak](ui::Control&) {
        auto me = weak.lock();
        if (auto navigation = me ? me->navigationController() : nullptr) navigation->popViewControllerAnimated(true);
      },
      ui::ControlEvent::TouchUpInside);
  // Added last, over the arrow and the label, so a tap anywhere in the 60 by 44 area reaches it.
  area->addSubview(button);
  topBgView_->addSubview(area);
}

void ZQVClassCardViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, animated);
  const double height = sys::Device::screenHeight();
  // Must come before showBottom, which measures the bar and the invitation from the bottom of this
  // frame.
  view()->setFrame({view()->frame().x(), 0, view()->frame().width(), height});
  topBgView_->setFrame({0, 20, topBgView_->frame().width(), 44});
  // Reset first, because showBottom only ever reveals the button and would leave an earlier
  // invitation standing.
  inviteBtn_->setHidden(true);
  drawAvatar();
  nikeNameLabel_->setText(displayName());
  showSubjects();
  showBottom();
  setStatusWithUIStatusBarStyleLightContent();
}

void ZQVClassCardViewController::viewWillDisappear(bool animated) {
  BaseViewController::viewWillDisappear(animated);
  // Gives the bar back to whichever screen comes next, undoing the change made in viewWillAppear.
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, animated);
}

void ZQVClassCardViewController::drawAvatar() {
  // The circles are made anew on each appearance; without this they would pile up, and the
  // translucent ring would grow denser.
  for (const auto& child : headImageView_->subviews()) child->removeFromSuperview();
  const double size = headImageView_->frame().width();
  // Three nested circles: at a size of 96 the translucent one is 96 wide, the white one 82 and the
  // avatar 78, which leaves a white rim of 2 points.
  headImageView_->addSubview(class_card_detail::circle({0, 0, size, size}, ui::Color::white(1, 0.25)));
  headImageView_->addSubview(class_card_detail::circle({7, 7, size - 14, size - 14}, ui::Color::white()));
  avatarView_ = std::make_shared<ui::ImageView>(ui::Rect(9, 9, size - 18, size - 18));
  avatarView_->setCornerRadius((size - 18) / 2);
  avatarView_->setClipsToBounds(true);
  headImageView_->addSubview(avatarView_);
  setImageWithServerURL(avatarView_, member_.avatar, ui::Image::named("chat_head_image"));
}

void ZQVClassCardViewController::showSubjects() {
  if (member_.userType != "T") {
    subjectbgview_->setHidden(true);
    return;
  }
  subjectbgview_->setHidden(false);
  subjectbgview_->setFrame({0, headbgview_->frame().maxY() + 24, view()->frame().width(), subjectbgview_->frame().height()});
  // Names are joined with "/" between them and none after the last, as in "语文/数学". No subjects, or
  // a single one with an empty name, leaves the text empty and shows "暂无任课".
  std::string text;
  for (std::size_t i = 0; i < member_.subjects.size(); ++i)
    text += member_.subjects[i].subjectName + (i + 1 < member_.subjects.size() ? "/" : "");
  subjectLabel_->setText(text.empty() ? "暂无任课" : text);
}

void ZQVClassCardViewController::showBottom() {
  // The old bar and its buttons go first, so a return to the card never stacks two bars and
  // contactBar() is null when none is shown.
  if (contactBar_) contactBar_->removeFromSuperview();
  contactBar_.reset();
  contactButtons_.clear();
  const double width = view()->frame().width();
  const double height = view()->frame().height();
  // Both conditions are needed for the bar: a pupil without a bound parent gets the invitation
  // even when registered for chat.
  if (!(bindZazarir_ && sys::boolValue(member_.isImUser))) {
    inviteBtn_->setFrame({15, height - 71, width - 30, inviteBtn_->frame().height()});
    inviteBtn_->setHidden(false);
    return;
  }
  // One's own card ends here with neither bar nor invitation.
  if (class_card_detail::isSignedIn(member_.userID)) return;
  contactBar_ = std::make_shared<ui::View>(ui::Rect(0, height - 49, width, 49));
  contactBar_->setBackgroundColor(ui::Color::rgb256(204, 204, 204));
  contactBar_->setClipsToBounds(true);
  view()->addSubview(contactBar_);
  // Looked up on each appearance, so the first button can change from "加好友" to "打电话" when the card
  // is shown again.
  const bool friendNow = ZQVChatContactDB::personIsMyFriendWithUserID(member_.userID, sys::boolValue(member_.isImUser));
  struct Item {
    const char* title;
    int code;
    const char* picture;
  };
  const std::vector<Item> items = friendNow ? std::vector<Item>{{"打电话", kCallCode, "group_user_d_image_1"},
                                                                {"发消息", kMessageCode, "group_user_d_image_0"}}
                                            : std::vector<Item>{{"加好友", kAddFriendCode, "group_user_d_image_3"},
                                                                {"发消息", kMessageCode, "group_user_d_image_0"}};
  // Buttons are set half a point apart so that the grey of the bar shows through as a divider. At
  // a width of 320 each is 159.5 wide and the second starts at 160. The same half point at the top
  // draws the upper line, and the overhang below is clipped.
  const double buttonWidth = (width - 1) / double(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    auto button = cardContactButton(ui::Rect(double(i) * buttonWidth + double(i) * 0.5, 0.5, buttonWidth, 49),
                                    items[i].title, items[i].picture, items[i].code);
    button->addTarget(self<ZQVClassCardViewController>(), &ZQVClassCardViewController::contactAction,
                      ui::ControlEvent::TouchUpInside);
    contactBar_->addSubview(button);
    contactButtons_.push_back(button);
  }
}

// The tags are the ContactCode values given to the buttons in showBottom; any other tag is
// ignored.
void ZQVClassCardViewController::contactAction(ui::Control& sender) {
  switch (sender.tag()) {
    case kCallCode: callMember(); break;
    case kMessageCode: sendMessage(); break;
    case kAddFriendCode: addFriend(); break;
    default: break;
  }
}

void ZQVClassCardViewController::sendMessage() {
  contacts_people::track("SMessage");
  // showBottom builds the bar only for registered members, but contactAction is public, so the
  // rule is checked here too.
  if (!sys::boolValue(member_.isImUser)) {
    showHint("该成员尚未注册聊天服务", 3);
    return;
  }
  // The chat takes displayName(), so a parent carries the same name there as on the card.
  pushChatToOpen(plainChatWithPerson(member_.userID, displayName(), member_.avatar), navigationController());
}

void ZQVClassCardViewController::callMember() {
  contacts_people::track("MakeCall");
  contacts_people::callPerson(*this, member_.mobile);
}

void ZQVClassCardViewController::addFriend() {
  contacts_people::track("AddFriend");
  // The bar isn't redrawn here; it keeps "加好友" until the next viewWillAppear asks for the
  // friendship again.
  ChatSendHelper::addFriendWithUserID(member_.userID, "", self<ZQVClassCardViewController>());
}

void ZQVClassCardViewController::inviteBrnAction() {
  contacts_people::track("InviteFriends");
  // Goes by the mobile number and not the user ID, since the person invited may have no chat
  // account.
  contacts_people::inviteBySMS(self<ZQVClassCardViewController>(), member_.mobile, member_.userType, true);
}
