/*
 * Collects a name and a relation, registers the parent account with them and signs it in. The
 * opener's setters supply the account, code, user type and student credentials, which must be
 * there before the done button is used. A tap passes through the checks in registerReQuest, and
 * the reply comes back to registerSucceed or registerFail. Success stores the sign-in data and
 * shows a notice, whose closure then leaves the screen. The chosen relation, the password and the
 * in-flight flag are the state these steps share.
 */
#include "accounts/screens/ZQVCreatePatriarchAccountSetingViewController.h"
#include "accounts/screens/AccountScreenStyle.h"

#include <algorithm>

#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "accounts/requests/ZQVRegisterRequest.h"
#include "accounts/screens/AccountRoadSupport.h"
#include "accounts/screens/AccountRoads.h"
#include "accounts/screens/ZQVPatriarchAccountLoginWarnView.h"
#include "foundation/ZQVCustomExtra.h"
#include "foundation/ZQVTitleAndContentView.h"
#include "server/ZQVUserDefaults.h"
#include "sys/Device.h"
#include "sys/Error.h"
#include "sys/Json.h"
#include "sys/Text.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

using namespace accountstyle;

namespace {



}  // namespace

ZQVCreatePatriarchAccountSetingViewController::ZQVCreatePatriarchAccountSetingViewController() = default;
ZQVCreatePatriarchAccountSetingViewController::~ZQVCreatePatriarchAccountSetingViewController() = default;

// Stacks the two rows and the button by their bottom edges. With a margin of 15 the name row
// covers y = 30 to 80, the relation row 95 to 145 and the button 170 to 220.
void ZQVCreatePatriarchAccountSetingViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  const double width = sys::Device::screenWidth();
  const double margin = bySize(15, 15, 10, 10);
  auto me = self<ZQVCreatePatriarchAccountSetingViewController>();

  nameView_ = ZQVTitleAndContentView::initWithFrame(ui::Rect(margin, 30, width - 2 * margin, 50), 3);
  nameView_->titleLabel()->setText("姓名");
  nameView_->contentField()->setPlaceholder("请填写真实姓名");
  nameView_->contentField()->setReturnKeyType(ui::ReturnKeyType::Next);
  nameView_->setDeleate(std::static_pointer_cast<ui::TextFieldDelegate>(me));
  view()->addSubview(nameView_);

  kinshipView_ = ZQVTitleAndContentView::initWithFrame(
      ui::Rect(margin, nameView_->frame().maxY() + 15, width - 2 * margin, 50), 2);
  kinshipView_->titleLabel()->setText("关系");
  kinshipView_->contentField()->setPlaceholder("请选择与孩子的关系");
  // The screen owns this row and the row holds the closure. A strong capture would close that
  // circle and keep the screen from being freed.
  std::weak_ptr<ZQVCreatePatriarchAccountSetingViewController> weak = me;
  kinshipView_->titleAndContentTap = [weak] {
    if (auto screen = weak.lock()) screen->relationClick();
  };
  view()->addSubview(kinshipView_);

  doneButton_ = std::make_shared<ui::Button>(
      ui::Rect(margin, kinshipView_->frame().maxY() + 25, width - 2 * margin, 50));
  doneButton_->setTitle("完成");
  doneButton_->setTitleColor(ui::Color::white());
  doneButton_->setBackgroundColor(kButtonGreen);
  doneButton_->setBackgroundImage(ui::Image::withColor(kButtonPressed, doneButton_->frame().size),
                                  ui::ControlState::Highlighted);
  doneButton_->setCornerRadius(3);
  // Needed for the pressed image, which is a plain rectangle, to follow the rounded corners.
  doneButton_->setClipsToBounds(true);
  doneButton_->titleLabel()->setFont(ui::Font::systemFont(bySize(20, 20, 19, 19)));
  doneButton_->addTarget(me, &ZQVCreatePatriarchAccountSetingViewController::doneClick, ui::ControlEvent::TouchUpInside);
  view()->addSubview(doneButton_);
}

void ZQVCreatePatriarchAccountSetingViewController::viewWillAppear(bool animated) {
  // The base clears the bar's items: the screen offers no way back.
  BaseViewController::viewWillAppear(animated);
  setNavBarWithTitle("完善家长资料");
  navigationItem()->setHidesBackButton(true);
}

void ZQVCreatePatriarchAccountSetingViewController::touchesBegan(const ui::Touches& touches, const ui::Event& event) {
  // A touch on the screen outside the controls ends typing in the name field.
  nameView_->contentField()->resignFirstResponder();
  BaseViewController::touchesBegan(touches, event);
}

// --- Relation ---

void ZQVCreatePatriarchAccountSetingViewController::relationClick() {
  // A picker already on the screen is left alone, so repeated taps on the row do not show it
  // again.
  if (relationPickerView_ && relationPickerView_->superview() == view()) return;
  kinshipView_->contentField()->resignFirstResponder();
  // Typing is ended before the picker appears, so the keyboard and the picker do not compete for
  // the same space.
  nameView_->contentField()->resignFirstResponder();
  auto relations = ZQVRelationInfoDB::getArrayLoad();
  // Leaves before a picker exists, so an empty list is not fixed into one and the next tap loads
  // again.
  if (relations.empty()) return;
  // The picker is created on first use and kept. Later taps show the same one, with the list it
  // was given then.
  if (!relationPickerView_) {
    relationPickerView_ = ZQVRelationPickerView::initWithDelegate(
        std::static_pointer_cast<ZQVRelationPickerViewDelegate>(self<ZQVCreatePatriarchAccountSetingViewController>()),
        std::move(relations));
  }
  relationPickerView_->setPickdelegate(self<ZQVCreatePatriarchAccountSetingViewController>());
  relationPickerView_->showInView(view());
}

void ZQVCreatePatriarchAccountSetingViewController::relationPickerPickerViewNotice(const ZQVRelationInfoModel& relation) {
  kinshipView_->contentField()->setText(relation.relationName);
  // The whole model is kept because the row displays the relation's name while the request sends
  // its id. Until a choice is made the optional is empty, and registration is refused.
  relationModel_ = relation;
}

void ZQVCreatePatriarchAccountSetingViewController::textFieldDidBeginEditing(ui::TextField& field) {
  // The counterpart of relationClick: starting to type a name takes the picker away. Fields are
  // told apart by address, so editing another field leaves it in place.
  if (&field == nameView_->contentField().get() && relationPickerView_) relationPickerView_->removeFromSuperview();
}

std::optional<bool> ZQVCreatePatriarchAccountSetingViewController::textFieldShouldReturn(ui::TextField& field) {
  field.resignFirstResponder();
  return true;
}

// --- Registration ---

void ZQVCreatePatriarchAccountSetingViewController::doneClick() { registerReQuest(); }

void ZQVCreatePatriarchAccountSetingViewController::showAlert(const std::string& message) {
  // The empty delegate means nobody is told about the button; it merely dismisses the message.
  auto alert = std::make_shared<ui::AlertView>("", message, std::weak_ptr<ui::AlertViewDelegate>(), "确定",
                                               std::vector<std::string>{});
  alert->show();
}

// Both checks come before the flag and the wait view are set, so a refused input leaves nothing to
// undo and the user can correct it and tap again.
void ZQVCreatePatriarchAccountSetingViewController::registerReQuest() {
  // One registration at a time: a second tap while one is in flight sends nothing.
  if (registering_) return;
  const std::string name = nameView_->contentField()->text();
  // Counts UTF-16 units, not characters, and accepts 2 to 10 inclusive. Two common Chinese
  // characters count 2 and pass, one counts 1 and is refused, while a single character outside the
  // basic plane already counts 2. Blanks count too, since the name is not trimmed.
  const std::size_t length = sys::utf16Length(name);
  if (length < 2 || length > 10) return showAlert("请输入姓名");
  if (!relationModel_) return showAlert("请选择关系");
  showWaitWithMessage("正在注册....");
  registering_ = true;
  // Blanks are removed once, and the plain field and the digest both come from this result.
  // registerSucceed strips the password the same way, so the digest it stores equals the one sent
  // here.
  const std::string password = accountroads::withoutBlanks(stupassword_);
  const sys::Json params = {{"account", account_},
                            {"password", password},
                            {"validate", code_},
                            {"nickName", name},
                            {"userType", userType_},
                            {"stuaccount", accountroads::withoutBlanks(stuaccount_)},
                            {"stupassword", sys::md5Hex(password)},
                            {"relation", relationModel_->relationId}};
  // The request object is held in a member, so it outlives this call and serves a retry as well.
  if (!registerQue_) registerQue_ = ZQVRegisterRequest::registerRequestNetWork();
  // The callbacks hold the screen weakly, so a reply that arrives after the screen is gone is
  // dropped.
  std::weak_ptr<ZQVCreatePatriarchAccountSetingViewController> weak =
      self<ZQVCreatePatriarchAccountSetingViewController>();
  registerQue_->registerAction(
      [weak](const sys::Json& reply) {
        if (auto screen = weak.lock()) screen->registerSucceed(reply);
      },
      [weak](const sys::Error& error) {
        if (auto screen = weak.lock()) screen->registerFail(error);
      },
      params);
}

void ZQVCreatePatriarchAccountSetingViewController::registerFail(const sys::Error& error) {
  // Clearing the flag lets the user try again. The password is kept on this path because the retry
  // has to send it.
  registering_ = false;
  closeWaitView();
  showErr(&error, "网络异常稍后重试");
}

// The in-flight flag stays set after success, so further taps on the done button send nothing. A
// new request would find the password already cleared.
void ZQVCreatePatriarchAccountSetingViewController::registerSucceed(const sys::Json& reply) {
  closeWaitView();
  // Has to be computed before the password is cleared below, or the digest of an empty text would
  // be stored.
  const std::string passwordMd5 = sys::md5Hex(accountroads::withoutBlanks(stupassword_));
  // The student's password has served its one registration.
  stupassword_.clear();
  // The digest is stored before the record, as at sign-in: storing the record compares them.
  ZQVUserDefaults::setIsLogin(true);
  ZQVUserDefaults::setUserName(account_);
  ZQVUserDefaults::setPassWord(passwordMd5);
  ZQVUserInformation::userInformationSucceed(reply);
  ZQVUserInformation::requestInformation();
  ZQVUserInformation::loginSucceed();
  std::weak_ptr<ZQVCreatePatriarchAccountSetingViewController> weak =
      self<ZQVCreatePatriarchAccountSetingViewController>();
  // Leaving waits for the notice's closure, so the user sees the new account name first. The weak
  // reference makes the closure do nothing if the screen has gone by then.
  ZQVPatriarchAccountLoginWarnView::showPatriarchAccountWarnView(account_, [weak] {
    if (auto screen = weak.lock()) screen->loginSucceedGoPage();
  });
}

void ZQVCreatePatriarchAccountSetingViewController::loginSucceedGoPage() { leaveIntoMainOrSuccessPage(*this); }
