/*
 * Shows a one-field form for a real name, checks what was typed and passes it on in one of two
 * ways. A tap on the right bar item runs the checks; a refused name leaves the form open, and an
 * accepted one goes to the delegate if that is alive, otherwise to the service under the record's
 * user id. While a request is open, saving_ blocks further saves. The service's reply first
 * changes the record and then, if the screen still exists, closes it. The opener has to set the
 * record or the starting text before the view loads, because the field is filled once.
 */
#include "accounts/screens/ZQVSettingUserNameViewController.h"
#include "accounts/screens/AccountScreenStyle.h"

#include "accounts/Asker.h"
#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "accounts/requests/ZQVModificationNameRequest.h"
#include "foundation/ZQVCustomExtra.h"
#include "foundation/ZQVStringUtil.h"
#include "sys/Device.h"
#include "sys/Error.h"
#include "sys/Json.h"
#include "sys/Text.h"
#include "ui/AlertView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

using namespace accountstyle;

namespace {

constexpr std::size_t kShortest = 2;
constexpr std::size_t kLongest = 10;


// The text goes in the message slot under an empty title. No delegate is given, so the button
// reports to nobody.
void showMessageAlert(const std::string& message) {
  auto view = std::make_shared<ui::AlertView>("", message, std::weak_ptr<ui::AlertViewDelegate>(), "确定",
                                              std::vector<std::string>{});
  view->show();
}

}  // namespace

// The first rule that fails decides the answer, so a single letter is refused for Length and "ab",
// which is long enough, for Characters. "王小明" counts 3 units and goes on to the character check. A
// rare character that UTF-16 writes as a surrogate pair counts as 2.
ZQVSettingUserNameViewController::NameCheck ZQVSettingUserNameViewController::checkName(const std::string& name) {
  if (name.empty()) return NameCheck::Empty;
  // Counted as the service counts: UTF-16 units of the text as typed.
  const std::size_t length = sys::utf16Length(name);
  if (length < kShortest || length > kLongest) return NameCheck::Length;
  if (!ZQVCustomExtra::stringIsZhongwen(name)) return NameCheck::Characters;
  return NameCheck::Accepted;
}

void ZQVSettingUserNameViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  const double width = sys::Device::screenWidth();

  fieldBand_ = std::make_shared<ui::View>(ui::Rect(0, 15, width, 50));
  fieldBand_->setBackgroundColor(ui::Color::white());
  view()->addSubview(fieldBand_);

  // The field is a child of the band, so its origin is relative to the band and not to the
  // screen's view.
  nameField_ = std::make_shared<ui::TextField>(ui::Rect(15, 0, width - 30, 50));
  nameField_->setFont(ui::Font::systemFont(bySize(17, 17, 16, 16)));
  nameField_->setTextColor(ui::Color::rgb256(31, 31, 31));
  nameField_->setPlaceholder("请输入真实姓名");
  nameField_->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
  nameField_->setDelegate(self<ZQVSettingUserNameViewController>());
  // A record takes precedence: realName_ fills the field only when no record was set.
  nameField_->setText(userModel_ ? str(userModel_->realName) : realName_);
  fieldBand_->addSubview(nameField_);

  // The hairline under the field, moved half a point down and half a point high.
  line1_ = std::make_shared<ui::View>(ui::Rect(0, fieldBand_->frame().maxY() + 0.5, width, 0.5));
  line1_->setBackgroundColor(ui::Color::rgb256(204, 204, 204));
  view()->addSubview(line1_);

  // The band ends at 15 + 50 = 65 and the line covers 65.5 to 66, so the hint starts at 76.
  label1_ = std::make_shared<ui::Label>(ui::Rect(15, line1_->frame().maxY() + 10, width - 30, 20));
  label1_->setText("请填写真实姓名，2到10个汉字");
  label1_->setFont(ui::Font::systemFont(bySize(15, 15, 14, 14)));
  label1_->setTextColor(ui::Color::rgb256(191, 191, 191));
  // The hint shows for the signed-in user's own record and when there is no record; it is hidden
  // for somebody else's.
  label1_->setHidden(userModel_ && !isOwnRecord());
  view()->addSubview(label1_);

  nameField_->becomeFirstResponder();
}

void ZQVSettingUserNameViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setNavBarWithTitle("姓名");
  setNavBarBackItem();
  setNavBarRightItemWithTitle("保存");
}

void ZQVSettingUserNameViewController::touchesBegan(const ui::Touches& touches, const ui::Event& event) {
  // A touch outside the field puts the keyboard away.
  nameField_->resignFirstResponder();
  BaseViewController::touchesBegan(touches, event);
}

std::optional<bool> ZQVSettingUserNameViewController::textFieldShouldReturn(ui::TextField& textField) {
  textField.resignFirstResponder();
  return true;
}

// Compares ids and not pointers, because the form may hold a different copy of the signed-in
// user's record. Without a record or a signed-in user the answer is false.
bool ZQVSettingUserNameViewController::isOwnRecord() const {
  auto user = ZQVUserInformation::loginUser();
  return userModel_ && user && str(userModel_->userId) == str(user->userId);
}

void ZQVSettingUserNameViewController::rightItemAction() {
  nameField_->resignFirstResponder();
  // A second tap while the service has not answered the first would send the name twice.
  if (isSaving()) return;
  const std::string name = nameField_->text();
  switch (checkName(name)) {
    case NameCheck::Empty:
      ZQVStringUtil::showNotice("请输入真实姓名");
      return;
    case NameCheck::Length:
      showMessageAlert("姓名长度请控制在2到10位汉字以内");
      return;
    case NameCheck::Characters:
      showMessageAlert("姓名中不能包含字母、数字或特殊字符");
      return;
    case NameCheck::Accepted:
      break;
  }
  // The delegate is asked first, so while one is alive nothing is sent to the service, even if a
  // record is set too. The local pointer keeps it alive during the call.
  if (auto d = delegate()) {
    d->settingUserName(name);
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
    return;
  }
  if (userModel_) saveOnService(name);
}

// Needs userModel_ to be set; rightItemAction checks that before calling.
void ZQVSettingUserNameViewController::saveOnService(const std::string& name) {
  showWaitWithMessage("修改名称....");
  sys::Json params = {{"userId", str(userModel_->userId)}, {"realName", name}, {"isCurUser", isOwnRecord() ? "1" : "0"}};
  // Set before the request leaves, so a second tap is already stopped by isSaving(). Both saved
  // and saveFailed clear it.
  saving_ = true;
  if (!nameQue_) nameQue_ = ZQVModificationNameRequest::modificationNameRequestNetWork();
  // The callbacks hold the screen weakly, so an open request does not keep a closed form alive.
  // The record is captured strongly and can still be renamed then. Asker() is made when the
  // request is sent, not when the reply comes.
  std::weak_ptr<ZQVSettingUserNameViewController> weak = self<ZQVSettingUserNameViewController>();
  nameQue_->modificationNameAction(
      [weak, name, model = userModel_, asker = Asker()](const sys::Json&) {
        // The service has the new name: so does the record, whether or not the screen is still here.
        // The record may have been read again since this screen was given its copy (a new picture,
        // a class joined, the app back in front): the name goes by id into the asking parent's
        // record as it is now, the parent's own or a child's.
        const auto rename = [name](ZQVUserInfoModel& user) { user.realName = name; };
        rename(*model);
        asker.changeRecord(str(model->userId), rename);
        // Comes after both renames, so whatever appears once this form closes already finds the
        // new name.
        if (auto screen = weak.lock()) screen->saved(name);
      },
      [weak](const sys::Error& error) {
        if (auto screen = weak.lock()) screen->saveFailed(error);
      },
      [weak](const sys::Json&) {
        if (auto screen = weak.lock()) screen->closeWaitView();
      },
      params);
}

void ZQVSettingUserNameViewController::saved(const std::string& name) {
  saving_ = false;
  closeWaitView();
  userModel_->realName = name;
  auto navigation = navigationController();
  // The user may have gone back or opened another screen before the reply came. Popping without
  // this test would then remove the wrong screen.
  if (navigation && navigation->topViewController() == self<ZQVSettingUserNameViewController>())
    navigation->popViewControllerAnimated(true);
}

// Clearing saving_ lets the user try again; the form stays open with the typed name still in the
// field.
void ZQVSettingUserNameViewController::saveFailed(const sys::Error& error) {
  saving_ = false;
  closeWaitView();
  showErr(&error, "网络异常稍后重试");
}
