/*
 * Runs the form that creates a group. Loading the view builds the fields and asks the service how
 * many groups the user has made. A tap on the button checks both texts, raises creating_ and sends
 * the request; either outcome lowers the flag again. Success goes on to queSucceed, which returns
 * to the group list at once or first asks about inviting friends. Timers and replies hold the
 * screen weakly, so none of them keeps a closed form alive.
 */
#include "groups/screens/ZQVCreationGroupViewController.h"

#include <algorithm>

#include "accounts/Asker.h"
#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "foundation/ZQVStringUtil.h"
#include "groups/ZQVChatAsyncBlockRequest.h"
#include "groups/ZQVGroupRequests.h"
#include "groups/screens/ZQVGroupListViewController.h"
#include "groups/screens/ZQVInviteAddContactViewController.h"
#include "ui/AlertView.h"
#include "sys/Device.h"
#include "sys/DispatchQueue.h"
#include "sys/Json.h"
#include "sys/Text.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace creation_group_detail {

// Gives empty text when nobody is signed in; the requests below are then sent with an empty user
// id.
std::string signedInUserId() {
  auto user = ZQVUserInformation::loginUser();
  return user ? str(user->userId) : "";
}

// A field row of the form: a caption on the left, the field to its right, a hairline below.
std::shared_ptr<ui::TextField> addFormRow(ui::View& parent, double y, const std::string& caption,
                                          const std::string& placeholder, std::shared_ptr<ui::View>& line) {
  const double width = sys::Device::screenWidth();
  auto row = std::make_shared<ui::View>(ui::Rect(0, y, width, 50));
  row->setBackgroundColor(ui::Color::white());
  parent.addSubview(row);
  auto label = std::make_shared<ui::Label>(ui::Rect(15, 0, 80, 50));
  label->setText(caption);
  label->setFont(ui::Font::systemFont(16));
  label->setTextColor(ui::Color::rgb256(31, 31, 31));
  row->addSubview(label);
  // The field starts where the caption ends, at 95, and stops 15 points short of the right edge:
  // on a screen 320 wide it is 210 wide and ends at 305.
  auto field = std::make_shared<ui::TextField>(ui::Rect(95, 0, width - 110, 50));
  field->setPlaceholder(placeholder);
  field->setFont(ui::Font::systemFont(16));
  field->setTextColor(ui::Color::rgb256(31, 31, 31));
  row->addSubview(field);
  // The hairline sits half a point lower than a whole-point line would.
  line = std::make_shared<ui::View>(ui::Rect(0, y + 50 + 0.5, width, 0.5));
  line->setBackgroundColor(ui::Color::rgb256(207, 210, 213));
  // The line belongs to the parent because it lies below the row's own bottom edge. For the row at
  // 15 it covers 65.5 to 66, exactly where the second row begins.
  parent.addSubview(line);
  return field;
}

// The created group's server id from the reply's "data"; empty when it has none.
std::string createdGroupId(const sys::Json& reply) {
  // Each level is checked before it is read, so a reply of another shape ends in empty text and
  // not in a failed access.
  if (!reply.is_object() || !reply.contains("data") || !reply["data"].is_object()) return "";
  const auto& data = reply["data"];
  if (!data.contains("groupId")) return "";
  const auto& id = data["groupId"];
  // An integer id such as 42 becomes "42"; a fraction, null or any other type counts as no id, and
  // queSucceed then skips the invitation.
  return id.is_string() ? id.get<std::string>() : (id.is_number_integer() ? id.dump() : "");
}

}  // namespace creation_group_detail

void ZQVCreationGroupViewController::viewDidLoad() {
  using namespace creation_group_detail;
  BaseViewController::viewDidLoad();
  const double width = sys::Device::screenWidth();
  auto me = self<ZQVCreationGroupViewController>();
  groupCodeField_ = addFormRow(*view(), 15, "群名称", "请输入群名称", line1_);
  nickNameField_ = addFormRow(*view(), 66, "我的昵称", "请输入昵称", line2_);
  groupCodeField_->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(me));
  nickNameField_->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(me));
  // With nobody signed in the nickname stays blank, and creationClick will ask for it.
  if (auto user = ZQVUserInformation::loginUser()) nickNameField_->setText(str(user->realName));

  groupCountLabel_ = std::make_shared<ui::Label>(ui::Rect(15, 125, width - 30, 24));
  groupCountLabel_->setFont(ui::Font::systemFont(14));
  groupCountLabel_->setTextColor(ui::Color::rgb256(128, 128, 128));
  // Stays hidden until a count arrives, so no number is shown that the service has not answered
  // for.
  groupCountLabel_->setHidden(true);
  view()->addSubview(groupCountLabel_);

  creationButton_ = std::make_shared<ui::Button>(ui::Rect(15, 165, width - 30, 44));
  creationButton_->setCornerRadius(3);
  creationButton_->setClipsToBounds(true);
  creationButton_->setBackgroundColor(ui::Color::rgb256(141, 201, 55));
  creationButton_->setBackgroundImage(
      ZQVCustomExtraUI::imageWithColor(ui::Color::rgb256(111, 177, 16), creationButton_->frame().size),
      ui::ControlState::Highlighted);
  creationButton_->setTitle("创建");
  creationButton_->setTitleColor(ui::Color::white());
  creationButton_->addTarget(me, &ZQVCreationGroupViewController::creationClick, ui::ControlEvent::TouchUpInside);
  view()->addSubview(creationButton_);

  std::weak_ptr<ZQVCreationGroupViewController> weak = me;
  // The name field takes the keyboard a quarter of a second later, and only if the form still
  // exists by then.
  sys::mainQueue().after(0.25, [weak] {
    if (auto screen = weak.lock()) screen->groupCodeField_->becomeFirstResponder();
  });
  // Asked for last, because the reply writes to groupCountLabel_, which has to exist by then.
  getCreationGroupCount();
}

void ZQVCreationGroupViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setNavBarWithTitle("创建群");
  setNavBarBackItem();
}

// Takes the count as an integer, as text or as a fraction cut to a whole number. A reply without a
// usable count is read as zero, which shows the full allowance of 5.
std::string ZQVCreationGroupViewController::remainingText(const sys::Json& reply) {
  long long count = 0;
  if (reply.is_object() && reply.contains("data") && reply["data"].is_object()) {
    const auto& data = reply["data"];
    if (auto it = data.find("count"); it != data.end()) {
      // Integers are tested before the general number case, which would match them too and send
      // them through a double.
      if (it->is_number_integer()) count = it->get<long long>();
      else if (it->is_string()) count = sys::integerValue(it->get<std::string>());
      else if (it->is_number()) count = static_cast<long long>(it->get<double>());
    }
  }
  // The inner clamp comes before the subtraction so that an extreme count cannot overflow it. A
  // count of 3 leaves 2, a count of 7 gives -2 and is raised to 0, and a count of -4 gives 9 and
  // is lowered to 5.
  const long long remaining = std::clamp<long long>(kMaxGroups - std::clamp<long long>(count, -1000, 1000), 0, kMaxGroups);
  return "你还可以创建" + std::to_string(remaining) + "个群";
}

void ZQVCreationGroupViewController::getCreationGroupCount() {
  std::weak_ptr<ZQVCreationGroupViewController> weak = self<ZQVCreationGroupViewController>();
  // A failed request is ignored: the label stays hidden and the form can still be sent, since
  // creationClick does not look at the count.
  ZQVCreationGroupCountRequest::creationGroupCountRequestNetWork()->creationGroupCountAction(
      [weak](const sys::Json& reply) {
        auto me = weak.lock();
        if (!me) return;
        me->groupCountLabel_->setHidden(false);
        me->groupCountLabel_->setText(remainingText(reply));
      },
      [](const sys::Error&) {}, sys::Json{{"userId", creation_group_detail::signedInUserId()}});
}

void ZQVCreationGroupViewController::endFieldEditing() {
  groupCodeField_->resignFirstResponder();
  nickNameField_->resignFirstResponder();
}

void ZQVCreationGroupViewController::creationClick() {
  // The flag, not the state of the button, is what stops a second request while the first is
  // unanswered.
  if (creating_) return;
  endFieldEditing();
  const std::string name = groupCodeField_->text();
  const std::string nickName = nickNameField_->text();
  if (name.empty()) {
    showErr(nullptr, "请输入群名称");
    return;
  }
  // The length is counted in UTF-16 units: 15 pass and 16 are refused, and a character outside the
  // basic plane, as many emoji are, takes two.
  if (sys::utf16Length(name) > kMaxNameUnits) {
    ZQVStringUtil::showNotice("班级名称不能超出15个字符");
    return;
  }
  if (nickName.empty()) {
    showErr(nullptr, "请输入昵称");
    return;
  }
  if (sys::utf16Length(nickName) > kMaxNameUnits) {
    ZQVStringUtil::showNotice("昵称不能超出15个字符");
    return;
  }
  // Raised only after every check has passed, so a refused text leaves the button working. From
  // here on, both reply handlers must lower it.
  creating_ = true;
  showWaitWithMessage("正在添加....");
  std::weak_ptr<ZQVCreationGroupViewController> weak = self<ZQVCreationGroupViewController>();
  ZQVCreationGroupRequest::creationGroupRequestNetWork()->creationGroupAction(
      // The service has made the group: the group list of the parent who made it is fetched again,
      // whether or not this form is still here.
      [weak, asker = Asker()](const sys::Json& reply) {
        // The asker is made when the request goes out and questioned when the reply comes, so no
        // list is fetched once it reports that the user is no longer signed in. This stands before
        // the weak check because it does not need the form.
        if (asker.stillSignedIn()) ZQVChatAsyncBlockRequest::sharedInstance()->asyncFetchMyGroupsList();
        auto me = weak.lock();
        if (!me) return;
        // The flag and the wait view are dealt with before queSucceed, which may leave this screen
        // or put up an alert.
        me->creating_ = false;
        me->closeWaitView();
        me->queSucceed(reply);
      },
      [weak](const sys::Error& error) {
        auto me = weak.lock();
        if (!me) return;
        // Lowered so that the user can try again; the texts stay in the fields.
        me->creating_ = false;
        me->showErr(&error, "网络异常稍后重试");
        me->closeWaitView();
      },
      sys::Json{{"userId", creation_group_detail::signedInUserId()}, {"groupName", name}, {"groupNickName", nickName}});
}

std::optional<bool> ZQVCreationGroupViewController::textFieldShouldReturn(ui::TextField& textField) {
  // Return in the name field moves on to the nickname; in the nickname field it closes the
  // keyboard without sending the form.
  if (&textField == groupCodeField_.get()) {
    nickNameField_->becomeFirstResponder();
  } else {
    endFieldEditing();
  }
  return false;
}

void ZQVCreationGroupViewController::touchesBegan(const ui::Touches& touches, const ui::Event& event) {
  endFieldEditing();
  BaseViewController::touchesBegan(touches, event);
}

void ZQVCreationGroupViewController::queSucceed(const sys::Json& reply) {
  const std::string groupId = creation_group_detail::createdGroupId(reply);
  // Without an id there is no group to invite into, although the creation itself was reported as a
  // success.
  if (groupId.empty()) {
    goPage();
    return;
  }
  // The new group is empty: offer to invite friends into it right away.
  auto alert = std::make_shared<ui::AlertView>("", "是否邀请好友进群", std::weak_ptr<ui::AlertViewDelegate>(),
                                               std::string("取消"), std::vector<std::string>{"邀请"});
  std::weak_ptr<ZQVCreationGroupViewController> weak = self<ZQVCreationGroupViewController>();
  // The id is captured by value because the alert is answered after queSucceed has returned.
  alert->onButton = [weak, groupId](ui::AlertView& shown, int buttonIndex) {
    auto me = weak.lock();
    if (!me) return;
    // The navigation controller is fetched before goPage, since a screen that has been popped may
    // no longer have one. Popping first and pushing afterwards puts the invitation page above the
    // group list, so going back from it does not lead to the finished form.
    auto navigation = me->navigationController();
    me->goPage();
    if (buttonIndex == shown.cancelButtonIndex() || !navigation) return;
    auto invite = std::make_shared<ZQVInviteAddContactViewController>();
    invite->groupId = groupId;
    navigation->pushViewController(invite, true);
  };
  alert->show();
}

void ZQVCreationGroupViewController::goPage() { ZQVGroupListViewController::popToGroupList(navigationController()); }
