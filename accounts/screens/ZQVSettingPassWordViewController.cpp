/*
 * Builds the form that finishes a registration, checks what was typed, sends it and signs the new
 * account in. Edits in the text fields reach nextButtonEnable through a notification that is
 * observed only while the page shows, and that method decides whether the button can be tapped. A
 * tap runs commitClick, then registerReQuest, whose reply ends in registerSucceed or registerFail.
 * Whether an openid was given decides the form, the checks and the parameters alike, so the opener
 * must set it before the view loads.
 */
#include "accounts/screens/ZQVSettingPassWordViewController.h"
#include "accounts/screens/AccountScreenStyle.h"

#include <algorithm>

#include "accounts/AccountsHooks.h"
#include "accounts/ZQVUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "accounts/requests/ZQVRegisterRequest.h"
#include "accounts/screens/AccountRoadSupport.h"
#include "accounts/screens/ZQVRegisterFinishViewController.h"
#include "foundation/ZQVCustomExtra.h"
#include "foundation/ZQVTitleAndContentView.h"
#include "kits/Analytics.h"
#include "server/ZQVUserDefaults.h"
#include "sys/Device.h"
#include "sys/Error.h"
#include "sys/Json.h"
#include "sys/NotificationCenter.h"
#include "sys/Text.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

using namespace accountstyle;

namespace {

// Fill and title colours of the commit button while it is disabled; kPressed backs it while it is
// held down.
const ui::Color kLightFill = ui::Color::rgb256(230, 230, 230);
const ui::Color kDimTitle = ui::Color::rgb256(204, 204, 204);
const ui::Color kPressed = ui::Color::rgb256(111, 177, 16);


}  // namespace

ZQVSettingPassWordViewController::ZQVSettingPassWordViewController() = default;

// Covers a screen destroyed without a viewWillDisappear call; removing twice is expected here, as
// viewWillDisappear removes the same observer.
ZQVSettingPassWordViewController::~ZQVSettingPassWordViewController() {
  sys::NotificationCenter::defaultCenter().removeObserver(this);
}

void ZQVSettingPassWordViewController::viewDidLoad() {
  BaseTableViewController::viewDidLoad();
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false);
  const double width = sys::Device::screenWidth();
  const double margin = bySize(15, 15, 10, 10);
  auto me = self<ZQVSettingPassWordViewController>();

  // The name row starts at 25 when there is no password row. Otherwise it goes 15 below that row:
  // 25 + 50 + 15 = 90 with the frame asked for here.
  double nameY = 25;
  // For a social registration passwordView_ stays null, so every later use of it outside this
  // block has to test it first.
  if (!isSocial()) {
    passwordView_ = ZQVValidationPasswordView::initWithFrame(ui::Rect(margin, 25, width - 2 * margin, 50), "密码",
                                                              "请输入密码", ui::Font::systemFont(bySize(17, 17, 16, 16)));
    passwordView_->setDelegate(std::static_pointer_cast<ZQVValidationPasswordViewDelegate>(me));
    passwordView_->passwordTF()->setReturnKeyType(ui::ReturnKeyType::Next);
    passwordView_->setTextFieldSecureTextEntry(true, "login_password_close");
    view()->addSubview(passwordView_);
    nameY = passwordView_->frame().maxY() + 15;
  }

  nameView_ = ZQVTitleAndContentViewSecond::initWithFrame(ui::Rect(margin, nameY, width - 2 * margin, 50), 3);
  nameView_->setDeleate(std::static_pointer_cast<ui::TextFieldDelegate>(me));
  nameView_->contentField()->setReturnKeyType(ui::ReturnKeyType::Done);
  nameView_->contentField()->setPlaceholder("你的真实姓名");
  view()->addSubview(nameView_);

  commitButton_ = std::make_shared<ui::Button>(
      ui::Rect(margin, nameView_->frame().maxY() + 25, width - 2 * margin, 50));
  commitButton_->setTitle("完成");
  commitButton_->titleLabel()->setFont(ui::Font::systemFont(bySize(20, 20, 19, 19)));
  commitButton_->setBackgroundImage(ui::Image::withColor(kPressed, commitButton_->frame().size),
                                    ui::ControlState::Highlighted);
  commitButton_->setCornerRadius(3);
  commitButton_->setClipsToBounds(true);
  commitButton_->addTarget(me, &ZQVSettingPassWordViewController::commitClick, ui::ControlEvent::TouchUpInside);
  view()->addSubview(commitButton_);
  // Sets the button's first state. It must come last, since it reads the name field and writes to
  // the button, both created above.
  nextButtonEnable();
}

void ZQVSettingPassWordViewController::viewWillAppear(bool animated) {
  // The base clears the bar's items: the page has no back item.
  BaseTableViewController::viewWillAppear(animated);
  if (pageType_ == 1) setNavBarWithTitle("完善你的资料");
  navigationItem()->setHidesBackButton(true);
  std::weak_ptr<ZQVSettingPassWordViewController> weak = self<ZQVSettingPassWordViewController>();
  // Removing first keeps a single observer even if the page appears twice without disappearing in
  // between.
  sys::NotificationCenter::defaultCenter().removeObserver(this);
  // The observer names no particular field, so one registration serves both rows. The weak pointer
  // keeps the callback from prolonging the screen's life.
  sys::NotificationCenter::defaultCenter().addObserver(self<ZQVSettingPassWordViewController>(),
                                                       ui::TextField::TextDidChangeNotification,
                                                       [weak](const sys::Notification&) {
                                                         if (auto screen = weak.lock()) screen->nextButtonEnable();
                                                       });
}

void ZQVSettingPassWordViewController::viewWillDisappear(bool animated) {
  BaseTableViewController::viewWillDisappear(animated);
  sys::NotificationCenter::defaultCenter().removeObserver(this);
}

// Gives an empty text when there is no password row, so callers need isSocial() to tell "not asked
// for" from "not typed".
std::string ZQVSettingPassWordViewController::passwordText() const {
  return passwordView_ ? passwordView_->passwordTF()->text() : std::string();
}

// Usable only after viewDidLoad, because nameView_ is read without a null test.
std::string ZQVSettingPassWordViewController::nameText() const { return nameView_->contentField()->text(); }

// Tests only that the needed fields are not empty; length and characters are checked on commit, so
// an enabled button can still lead to an alert.
void ZQVSettingPassWordViewController::nextButtonEnable() {
  const bool enabled = !nameText().empty() && (isSocial() || !passwordText().empty());
  commitButton_->setEnabled(enabled);
  commitButton_->setBackgroundColor(enabled ? kDarkGreen : kLightFill);
  commitButton_->setTitleColor(enabled ? ui::Color::white() : kDimTitle);
  commitButton_->setTitleColor(enabled ? ui::Color::white() : kDimTitle, ui::ControlState::Disabled);
}

// Return moves from the password to the name, and from the name it closes the keyboard. Fields are
// told apart by address, and with no password row the first test fails, leaving just the second
// case.
std::optional<bool> ZQVSettingPassWordViewController::textFieldShouldReturn(ui::TextField& textField) {
  if (passwordView_ && &textField == passwordView_->passwordTF().get()) {
    nameView_->contentField()->becomeFirstResponder();
  } else {
    textField.resignFirstResponder();
  }
  return true;
}

// A touch outside the fields closes the keyboard; both are told to resign, so it doesn't matter
// which one was being edited.
void ZQVSettingPassWordViewController::touchesBegan(const ui::Touches& touches, const ui::Event& event) {
  if (passwordView_) passwordView_->passwordTF()->resignFirstResponder();
  nameView_->contentField()->resignFirstResponder();
  BaseTableViewController::touchesBegan(touches, event);
}

// --- Registration ---

void ZQVSettingPassWordViewController::commitClick() {
  // Recorded before any check, so taps whose input is then refused are counted too.
  kits::Analytics::shared()->event("BPhoneNext");
  if (pageType_ == 1) registerReQuest();
}

void ZQVSettingPassWordViewController::showAlert(const std::string& message) {
  // The empty delegate means that nothing runs when the alert is answered; the user just returns
  // to the form.
  auto alert = std::make_shared<ui::AlertView>("", message, std::weak_ptr<ui::AlertViewDelegate>(), "确定",
                                               std::vector<std::string>{});
  alert->show();
}

// Checks run in order, password then name, and the first failure shows its alert and ends the
// attempt before anything is sent or any state changes.
void ZQVSettingPassWordViewController::registerReQuest() {
  // One registration at a time: a second tap while one is in flight sends nothing.
  if (registering_) return;
  const std::string password = passwordText();
  if (!isSocial()) {
    if (password.empty()) return showAlert("请输入密码");
    const std::size_t length = sys::utf16Length(password);
    // Lengths 6 to 20 pass, both ends included: 5 and 21 are refused.
    if (length < 6 || length > 20 || !ZQVCustomExtra::stringIsNumberAndLetter(password)) {
      return showAlert("密码为6-20位，包含数字或字母");
    }
  }
  const std::string name = nameText();
  if (name.empty()) return showAlert("请输入真实姓名");
  const std::size_t nameLength = sys::utf16Length(name);
  // Zero was refused above, so 2 to 10 pass. The count is in UTF-16 units, so a rare character
  // outside the basic plane counts as two.
  if (nameLength == 1 || nameLength >= 11) return showAlert("姓名长度请控制在2到10位汉字以内");
  if (!ZQVCustomExtra::stringIsZhongwen(name)) return showAlert("姓名中不能包含字母、数字或特殊字符");

  userName_ = name;
  // The same blank-free text is sent and later hashed, so the stored digest matches the password
  // the service received.
  const std::string spaceFree = accountroads::withoutBlanks(password);
  showWaitWithMessage("正在注册....");
  // Set only once all checks have passed, so refused input doesn't block the next tap.
  registering_ = true;
  sys::Json params = {{"account", account_}};
  // A social registration sends the openid and its data origin where the other kind sends a
  // password.
  if (isSocial()) {
    params["validate"] = code_;
    params["nickName"] = name;
    params["userType"] = userType_;
    params["dataOrigin"] = dataOrigin_;
    params["openid"] = openid_;
  } else {
    params["password"] = spaceFree;
    params["validate"] = code_;
    params["nickName"] = name;
    params["userType"] = userType_;
  }
  // Created on first use and kept in the member, so a retry after a failure goes through the same
  // object.
  if (!registerRequest_) registerRequest_ = ZQVRegisterRequest::registerRequestNetWork();
  std::weak_ptr<ZQVSettingPassWordViewController> weak = self<ZQVSettingPassWordViewController>();
  // Left empty on purpose for a social registration: hashing an empty text would give a non-empty
  // digest, and registerSucceed takes an empty one to mean that there is no password.
  const std::string passwordMd5 = isSocial() ? std::string() : sys::md5Hex(spaceFree);
  // Both callbacks hold the screen weakly, so a reply that arrives after it is gone is dropped
  // here.
  registerRequest_->registerAction(
      [weak, passwordMd5](const sys::Json& reply) {
        if (auto screen = weak.lock()) screen->registerSucceed(reply, passwordMd5);
      },
      [weak](const sys::Error& error) {
        if (auto screen = weak.lock()) screen->registerFail(error);
      },
      params);
}

// Clearing the flag lets the user tap again, with the typed values still in their fields.
void ZQVSettingPassWordViewController::registerFail(const sys::Error& error) {
  registering_ = false;
  closeWaitView();
  showErr(&error, "网络异常稍后重试");
}

// Stores the sign-in first and picks the next page afterwards, so the account is signed in even
// when there is no navigation controller to push on.
void ZQVSettingPassWordViewController::registerSucceed(const sys::Json& reply, const std::string& passwordMd5) {
  closeWaitView();
  // The remembered password is replaced before the record is stored: storing the record signs out
  // at once when the remembered one (say, of an account used before) differs from the new record's.
  ZQVUserDefaults::setIsLogin(true);
  ZQVUserDefaults::setUserName(account_);
  if (passwordMd5.empty()) ZQVUserDefaults::removePassWord();
  else ZQVUserDefaults::setPassWord(passwordMd5);
  ZQVUserInformation::userInformationSucceed(reply);
  if (passwordView_) passwordView_->passwordTF()->setText("");

  // Stays empty unless the reply holds an object "data" with an array "likeChilds"; any other
  // shape leads to the finish page, as an empty array does.
  std::vector<std::shared_ptr<ZQVUserInfoModel>> likeChilds;
  const auto data = reply.find("data");
  if (data != reply.end() && data->is_object()) {
    const auto children = data->find("likeChilds");
    if (children != data->end() && children->is_array()) {
      for (const auto& child : *children) likeChilds.push_back(ZQVUserInfoModel::initDictionary(child));
    }
  }
  auto navigation = navigationController();
  if (!navigation) return;
  // Children in the reply lead to the binding list, which gets them with the account; the finish
  // page is for replies without any.
  if (!likeChilds.empty()) {
    const auto& make = accountsHooks().bindChildListScreen;
    if (auto bind = make ? make(std::move(likeChilds), 1, account_) : nullptr) navigation->pushViewController(bind, true);
    return;
  }
  auto finish = std::make_shared<ZQVRegisterFinishViewController>();
  finish->setType(1);
  finish->setPageType(1);
  navigation->pushViewController(finish, true);
}
