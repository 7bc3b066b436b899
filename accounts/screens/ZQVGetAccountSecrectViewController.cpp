/*
 * Runs the step where a texted code is typed, and sends it either to register an account or to
 * bind or change a phone number. The page type set by the opener decides the layout in buildViews
 * and the request chosen in nextBtnClick. Each request ends in a success or failure method that
 * first clears submitting_ and the wait view, then moves on to another screen or shows a message.
 * The shared timer drives the get-code button, and this screen is its delegate only while it is
 * showing. Request callbacks hold the screen weakly, so a late reply does not keep it alive.
 */
#include "accounts/screens/ZQVGetAccountSecrectViewController.h"
#include "accounts/screens/AccountScreenStyle.h"

#include <algorithm>

#include "accounts/AccountsHooks.h"
#include "accounts/Asker.h"
#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "accounts/requests/ZQVCheckCodeRequest.h"
#include "accounts/requests/ZQVModificationPhoneRequest.h"
#include "accounts/screens/AccountRoadSupport.h"
#include "accounts/screens/AccountRoads.h"
#include "accounts/screens/ZQVRegisterAccountExistingViewController.h"
#include "accounts/screens/ZQVRegisterFinishViewController.h"
#include "foundation/FoundationHooks.h"
#include "foundation/ZQVCustomExtra.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "kits/Analytics.h"
#include "server/ZQVUserDefaults.h"
#include "sys/Config.h"
#include "sys/Device.h"
#include "sys/Error.h"
#include "sys/Json.h"
#include "sys/NotificationCenter.h"
#include "sys/Text.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

using namespace accountstyle;

using namespace accountroads;

namespace {


// Both limits are inclusive: 6 and 20 units pass, 5 and 21 do not. The length is tested first, so
// the character check runs only on a password of acceptable length.
bool passwordFollowsRule(const std::string& password) {
  const auto length = units(password);
  return length >= 6 && length <= 20 && ZQVCustomExtra::stringIsNumberAndLetter(password);
}

}  // namespace

ZQVGetAccountSecrectViewController::ZQVGetAccountSecrectViewController() = default;

ZQVGetAccountSecrectViewController::~ZQVGetAccountSecrectViewController() {
  // viewWillDisappear removes the observer too; this covers a screen destroyed without that call.
  sys::NotificationCenter::defaultCenter().removeObserver(this);
}

// --- Loading ---

void ZQVGetAccountSecrectViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
  setStatusWithUIStatusBarStyleLightContent();
  view()->setBackgroundColor(background());
  // The views must exist before the timer gets this screen as its delegate, because a tick writes
  // straight to getCodeBtn_.
  buildViews();
  liftEditedFieldAboveKeyboard();

  auto timer = ZQVTimer::sharedZQVTimer();
  // The delegate is cleared before the reset, so nothing resetTime does can reach a screen left
  // over from an earlier countdown. This screen is attached only once the timer is back at its
  // start.
  timer->setDelegate(nullptr);
  timer->resetTime();
  getCodeBtn_->setTitle("获取验证码");
  // A code was sent just before this screen opened: its countdown starts now.
  timer->setDelegate(std::static_pointer_cast<ZQVTimerDelegate>(self<ZQVGetAccountSecrectViewController>()));
  timer->startTimerWithGetAccount();
}

// Reads pageType_ and phoneNumber_ once, so the opener must set both before the view loads. Later
// changes to them do not move the views, add a password field or rewrite the phone line.
void ZQVGetAccountSecrectViewController::buildViews() {
  const double W = sys::Device::screenWidth();
  const double fieldFont = layoutL(17, 17, 16, 16);
  auto me = self<ZQVGetAccountSecrectViewController>();

  phoneLabel_ = std::make_shared<ui::Label>(ui::Rect(15, 18, W - 30, 30));
  ui::AttributedString phoneLine;
  phoneLine.append({"验证码发送至:  ", ui::Font::systemFont(layoutL(15, 15, 14, 14)), prefixGrey()});
  phoneLine.append({maskedPhone(phoneNumber_), ui::Font::systemFont(layoutL(24, 24, 23, 23)), themeGreen()});
  phoneLabel_->setAttributedText(phoneLine);
  view()->addSubview(phoneLabel_);

  codeTitle_ = std::make_shared<ui::Label>(ui::Rect(15, phoneLabel_->frame().maxY() + 12, W - 30, 21));
  codeTitle_->setText("短信验证码");
  codeTitle_->setFont(ui::Font::systemFont(fieldFont));
  codeTitle_->setTextColor(labelGrey());
  view()->addSubview(codeTitle_);

  const double rowTop = codeTitle_->frame().maxY() + 8;
  // The box and the button share one row with 8 points between them. At a width of 320 the box
  // runs from 15 to 193 and the button from 201 to 305, which leaves the same 15-point margin on
  // both sides.
  codeBox_ = std::make_shared<ui::View>(ui::Rect(15, rowTop, W - 30 - 112, 50));
  codeBox_->setBackgroundColor(ui::Color::white());
  codeBox_->setBorderWidth(1);
  codeBox_->setBorderColor(boxBorder());
  codeBox_->setCornerRadius(3);
  codeBox_->setClipsToBounds(true);
  codeTF_ = std::make_shared<ui::TextField>(ui::Rect(10, 0, codeBox_->frame().width() - 20, 50));
  codeTF_->setKeyboardType(ui::KeyboardType::NumberPad);
  codeTF_->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
  codeTF_->setTextColor(fieldText());
  codeTF_->setFont(ui::Font::systemFont(fieldFont));
  codeTF_->setPlaceholder("短信验证码");
  codeTF_->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(me));
  codeBox_->addSubview(codeTF_);
  view()->addSubview(codeBox_);

  getCodeBtn_ = std::make_shared<ui::Button>(ui::Rect(W - 15 - 104, rowTop, 104, 50));
  getCodeBtn_->setCornerRadius(3);
  getCodeBtn_->setClipsToBounds(true);
  getCodeBtn_->titleLabel()->setFont(ui::Font::systemFont(layoutL(15, 15, 14, 14)));
  getCodeBtn_->setBackgroundColor(brightGreen());
  getCodeBtn_->setBorderWidth(1);
  getCodeBtn_->setBorderColor(brightGreen());
  getCodeBtn_->setTitleColor(ui::Color::white());
  getCodeBtn_->addTarget(me, &ZQVGetAccountSecrectViewController::getCodeClick, ui::ControlEvent::TouchUpInside);
  view()->addSubview(getCodeBtn_);

  const bool registering = pageType_ == 1 || pageType_ == 5;
  // The block is built on every road and merely hidden outside registration. Its height of 79 is
  // the password row's top at 29 plus the row's 50.
  passwordBlock_ = std::make_shared<ui::View>(ui::Rect(0, codeBox_->frame().maxY() + 15, W, 79));
  passwordBlock_->setBackgroundColor(ui::Color::clear());
  passwordTitle_ = std::make_shared<ui::Label>(ui::Rect(15, 0, W - 30, 21));
  passwordTitle_->setText("设置登录密码");
  passwordTitle_->setFont(ui::Font::systemFont(fieldFont));
  passwordTitle_->setTextColor(labelGrey());
  passwordBlock_->addSubview(passwordTitle_);
  passwordBlock_->setHidden(!registering);
  view()->addSubview(passwordBlock_);
  // The lower block moves up when there is no password row. The code box ends at 139, so the lower
  // block starts at 164; with the password block, which runs from 154 to 233, it starts at 258.
  double lowerTop = codeBox_->frame().maxY() + 25;
  if (registering) {
    // Only the registration roads create this view. On the others passwordView_ stays null, which
    // is why the methods below test it before use.
    passwordView_ = ZQVValidationPasswordView::initWithFrame(ui::Rect(15, 29, W - 30, 50), "密码", "请设置登录密码",
                                                             ui::Font::systemFont(fieldFont));
    passwordView_->setDelegate(std::static_pointer_cast<ZQVValidationPasswordViewDelegate>(me));
    passwordView_->setTextFieldSecureTextEntry(true, "login_password_close");
    passwordBlock_->addSubview(passwordView_);
    lowerTop = passwordBlock_->frame().maxY() + 25;
  }

  lowerBlock_ = std::make_shared<ui::View>(ui::Rect(0, lowerTop, W, 140));
  lowerBlock_->setBackgroundColor(ui::Color::clear());
  view()->addSubview(lowerBlock_);

  nextBtn_ = std::make_shared<ui::Button>(ui::Rect(15, 0, W - 30, 46));
  nextBtn_->setCornerRadius(3);
  nextBtn_->setClipsToBounds(true);
  nextBtn_->titleLabel()->setFont(ui::Font::systemFont(layoutL(20, 20, 19, 19)));
  // The pressed look is a plain image the size of the button, because setBackgroundColor here
  // takes no control state. The frame must be final by this point.
  nextBtn_->setBackgroundImage(ui::Image::withColor(pressedGreen(), nextBtn_->frame().size), ui::ControlState::Highlighted);
  nextBtn_->setTitle(pageType_ == 3 ? "更换手机号" : pageType_ == 2 ? "绑定手机号" : "注册");
  nextBtn_->addTarget(me, &ZQVGetAccountSecrectViewController::nextBtnClick, ui::ControlEvent::TouchUpInside);
  // The button starts disabled and stays so until nextButtonEnabled runs for the first time, on
  // the first edit of a field.
  setNextEnabled(false);
  lowerBlock_->addSubview(nextBtn_);

  const double smallFont = layoutL(14, 13, 12, 12);
  telLabel_ = std::make_shared<ui::Label>();
  telLabel_->setText("收不到验证码? 请拨打客服电话");
  telLabel_->setFont(ui::Font::systemFont(smallFont));
  telLabel_->setTextColor(labelGrey());
  // The label and the number button are measured first, so that the pair can be centred as one
  // line with 3 points between them.
  const double labelWidth = telLabel_->sizeThatFits(ui::Size{W, 21}).width;
  telButton_ = std::make_shared<ui::Button>();
  telButton_->setTitle(customerServiceNumber());
  telButton_->setTitleColor(brightGreen());
  telButton_->titleLabel()->setFont(ui::Font::systemFont(smallFont));
  const double numberWidth = telButton_->sizeThatFits(ui::Size{W, 21}).width;
  // With W at 320, widths of 180 and 90 give a left edge of 23.5. Widths of 200 and 100 would give
  // 8.5, so the margin of 15 is used instead.
  const double lineLeft = std::max(15.0, (W - labelWidth - 3 - numberWidth) / 2);
  telLabel_->setFrame(ui::Rect(lineLeft, nextBtn_->frame().maxY() + 20, labelWidth, 21));
  telButton_->setFrame(ui::Rect(telLabel_->frame().maxX() + 3, telLabel_->frame().y(), numberWidth, 21));
  telButton_->addTarget(me, &ZQVGetAccountSecrectViewController::telClick, ui::ControlEvent::TouchUpInside);
  lowerBlock_->addSubview(telLabel_);
  lowerBlock_->addSubview(telButton_);

  websiteLabel_ = std::make_shared<ui::Label>(ui::Rect(15, telLabel_->frame().maxY() + 6, W - 30, 21));
  ui::AttributedString website;
  website.append({"官方网站 ", ui::Font::systemFont(smallFont), labelGrey()});
  website.append({sys::Config::string("website"), ui::Font::systemFont(smallFont), brightGreen()});
  websiteLabel_->setAttributedText(website);
  websiteLabel_->setTextAlignment(ui::TextAlignment::Center);
  lowerBlock_->addSubview(websiteLabel_);
}

std::string ZQVGetAccountSecrectViewController::phoneLineText() const {
  // The prefix is written out here and again in buildViews, where it has its own font and colour.
  // Change both together or the two texts will differ.
  return "验证码发送至:  " + maskedPhone(phoneNumber_);
}

// --- Appearing ---

void ZQVGetAccountSecrectViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setNavBarBackItem();
  setNavBarWithTitle("输入验证码");
  closeWaitView();
  // viewDidLoad does not run again when the user comes back from a pushed screen, so the delegate
  // given up in viewWillDisappear is taken back here.
  ZQVTimer::sharedZQVTimer()->setDelegate(std::static_pointer_cast<ZQVTimerDelegate>(self<ZQVGetAccountSecrectViewController>()));
  std::weak_ptr<ZQVGetAccountSecrectViewController> weak = self<ZQVGetAccountSecrectViewController>();
  // Removing first keeps a single registration if the screen appears twice without a disappearance
  // in between.
  sys::NotificationCenter::defaultCenter().removeObserver(this);
  // The registration names no particular field, so edits of the code and of the password both lead
  // to nextButtonEnabled.
  sys::NotificationCenter::defaultCenter().addObserver(self<ZQVGetAccountSecrectViewController>(),
                                                       ui::TextField::TextDidChangeNotification,
                                                       [weak](const sys::Notification&) {
                                                         if (auto screen = weak.lock()) screen->nextButtonEnabled();
                                                       });
}

void ZQVGetAccountSecrectViewController::viewWillDisappear(bool animated) {
  BaseViewController::viewWillDisappear(animated);
  closeWaitView();
  auto timer = ZQVTimer::sharedZQVTimer();
  // The delegate is cleared only if it is still this screen. Another screen may have taken the
  // shared timer already, and clearing it blindly would stop that screen's countdown display.
  if (timer->delegate().get() == static_cast<ZQVTimerDelegate*>(this)) timer->setDelegate(nullptr);
  sys::NotificationCenter::defaultCenter().removeObserver(this);
}

// --- Countdown ---

void ZQVGetAccountSecrectViewController::timerCountdownWithGetAccount(int seconds) {
  seconds_ = seconds;
  setCodeButtonStatus();
}

// At 59 the button reads "59秒", is grey and cannot be pressed. At 0 it turns green, reads "重新获取"
// and can be pressed, and seconds_ goes back to the full period. The title is set for both states
// so that a press does not bring up an older text.
void ZQVGetAccountSecrectViewController::setCodeButtonStatus() {
  getCodeBtn_->setEnabled(true);
  if (seconds_ > 0) {
    const std::string title = std::to_string(seconds_) + "秒";
    getCodeBtn_->setTitle(title, ui::ControlState::Normal);
    getCodeBtn_->setTitle(title, ui::ControlState::Highlighted);
    getCodeBtn_->setBorderColor(lightFill());
    getCodeBtn_->setBackgroundColor(lightFill());
    getCodeBtn_->setTitleColor(dimTitle());
    getCodeBtn_->setEnabled(false);
  } else {
    getCodeBtn_->setTitle("重新获取", ui::ControlState::Normal);
    getCodeBtn_->setTitle("重新获取", ui::ControlState::Highlighted);
    getCodeBtn_->setBorderColor(brightGreen());
    getCodeBtn_->setBackgroundColor(brightGreen());
    getCodeBtn_->setTitleColor(ui::Color::white());
    getCodeBtn_->setEnabled(true);
    seconds_ = ZQVTimer::kSeconds;
  }
}

// A new code needs a new picture captcha: back to the look-up.
void ZQVGetAccountSecrectViewController::getCodeClick() {
  // Disabled before the pop, so a second tap during the animation does not pop another screen.
  getCodeBtn_->setEnabled(false);
  endEditing();
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// --- Input ---

void ZQVGetAccountSecrectViewController::setNextEnabled(bool enabled) {
  // The enabled flag and both colours are set together, so the button's look always follows its
  // state when changed through here.
  nextBtn_->setEnabled(enabled);
  nextBtn_->setBackgroundColor(enabled ? brightGreen() : lightFill());
  nextBtn_->setTitleColor(enabled ? ui::Color::white() : dimTitle());
}

// Recomputes the state from the fields' current text, so it can be called from any event and in
// any order. It gives only a first hint: the press itself still tests for an empty code, and
// checkCodeRegister tests the full password rule.
void ZQVGetAccountSecrectViewController::nextButtonEnabled() {
  const bool codeComplete = units(codeTF_->text()) == 6;
  const bool phoneRoad = pageType_ == 2 || pageType_ == 3;
  bool passwordLength = false;
  if (passwordView_) {
    const auto length = units(passwordView_->passwordTF()->text());
    passwordLength = length >= 6 && length <= 20;
  }
  setNextEnabled(codeComplete || phoneRoad || passwordLength);
}

void ZQVGetAccountSecrectViewController::endEditing() {
  codeTF_->resignFirstResponder();
  // Outside registration there is no password field to release.
  if (passwordView_) passwordView_->passwordTF()->resignFirstResponder();
}

// The code box is green while the code field is the one being edited. Moving from one field to
// the other, the second's begin and the first's end come in either order: the box reads the field
// at each of them rather than trusting which came last.
void ZQVGetAccountSecrectViewController::showCodeBoxEditing() {
  codeBox_->setBorderColor(codeTF_->isEditing() ? brightGreen() : boxBorder());
}

void ZQVGetAccountSecrectViewController::textFieldDidBeginEditing(ui::TextField&) { showCodeBoxEditing(); }

std::optional<bool> ZQVGetAccountSecrectViewController::textFieldShouldEndEditing(ui::TextField&) {
  nextButtonEnabled();
  return true;
}

void ZQVGetAccountSecrectViewController::textFieldDidEndEditing(ui::TextField&) { showCodeBoxEditing(); }

std::optional<bool> ZQVGetAccountSecrectViewController::textFieldShouldChangeCharactersInRange(ui::TextField&,
                                                                                               ui::TextRange,
                                                                                               const std::string&) {
  nextButtonEnabled();
  return true;
}

std::optional<bool> ZQVGetAccountSecrectViewController::textFieldShouldReturn(ui::TextField&) {
  endEditing();
  return true;
}

void ZQVGetAccountSecrectViewController::touchesBegan(const ui::Touches& touches, const ui::Event& event) {
  // A touch on the page puts the keyboard away, and the event is still passed to the base class.
  endEditing();
  BaseViewController::touchesBegan(touches, event);
}

void ZQVGetAccountSecrectViewController::showMessage(const std::string& message) {
  // The empty delegate means that the answer to this alert does not reach
  // alertViewClickedButtonAtIndex; its one button only closes it. Keeping it in alert_ replaces
  // the alert shown before.
  alert_ = std::make_shared<ui::AlertView>("", message, std::weak_ptr<ui::AlertViewDelegate>(), "确定",
                                           std::vector<std::string>{});
  alert_->show();
}

// --- Next ---

void ZQVGetAccountSecrectViewController::nextBtnClick() {
  // The event is logged ahead of the checks, so it counts presses, including those that send
  // nothing.
  kits::Analytics::shared()->event("BPhoneNext");
  endEditing();
  // One submission at a time: a press while one is on its way sends nothing.
  if (submitting_) return;
  // The number is copied at the press. The phone request and the used-phone alert both work from
  // this copy.
  account_ = phoneNumber_;
  if (codeTF_->text().empty()) return showMessage("请输入验证码");
  // Types 2 and 3 go to the phone request and every other type goes to registration. submitting_
  // is set inside those methods, after their checks, so a refused input does not block the next
  // press.
  if (pageType_ == 2 || pageType_ == 3) {
    modificationPhone();
  } else {
    checkCodeRegister();
  }
}

// --- Phone binding and change ---

void ZQVGetAccountSecrectViewController::modificationPhone() {
  showWaitWithMessage("正在提交....");
  submitting_ = true;
  auto user = ZQVUserInformation::loginUser();
  // With nobody signed in, userId is sent as an empty string rather than left out.
  const sys::Json params = {{"mobile", account_},
                            {"validate", codeTF_->text()},
                            {"userId", user ? str(user->userId) : std::string()}};
  // The request object is made on the first submission and kept in the member, so a second try
  // uses the same one.
  if (!modificationPhoneRequest_) modificationPhoneRequest_ = ZQVModificationPhoneRequest::modificationPhoneRequestNetWork();
  std::weak_ptr<ZQVGetAccountSecrectViewController> weak = self<ZQVGetAccountSecrectViewController>();
  modificationPhoneRequest_->modificationPhoneAction(
      [weak, asker = Asker(), changing = pageType_ == 3, mobile = account_](const sys::Json&) {
        // A changed number is the record's of the parent who asked, whether or not this screen is
        // still here, as long as that parent is the one signed in.
        if (changing && asker.stillSignedIn()) {
          ZQVUserInformation::requestInformation();
          asker.changeRecord(*asker.userId(), [mobile](ZQVUserInfoModel& user) { user.mobile = mobile; });
        }
        if (auto screen = weak.lock()) screen->modificationPhoneSucceed();
      },
      [weak](const sys::Json& reply, const sys::Error& error) {
        if (auto screen = weak.lock()) screen->modificationPhoneFail(reply, error);
      },
      nullptr, params);
}

void ZQVGetAccountSecrectViewController::modificationPhoneSucceed() {
  submitting_ = false;
  closeWaitView();
  // Binding ends by entering the app as a signed-in user; the rest of this method serves the phone
  // change.
  if (pageType_ == 2) return loginSucceedGoPage();
  // The navigation controller is fetched before the dismissal and held in a local, so the pop at
  // the end still has it to work on.
  auto navigation = navigationController();
  if (navigation && navigation->presentingViewController()) dismissViewController(true);
  const auto& hooks = accountsHooks();
  // The main navigation is created only when the hook can report on it and reports none. If either
  // hook is unset, this step is skipped.
  if (hooks.rootNaviController && !hooks.rootNaviController() && hooks.creationRootNaviController) {
    hooks.creationRootNaviController();
  }
  if (!navigation) return;
  const auto& screens = accountRoadScreens();
  // The stack is searched for the settings screen, so the return skips whatever lies between.
  // Without a match, or without the test itself, it goes back one screen.
  auto settings = screens.isAccountManage ? findInStack(*navigation, screens.isAccountManage) : nullptr;
  if (settings) {
    navigation->popToViewController(settings, true);
  } else {
    navigation->popViewControllerAnimated(true);
  }
}

void ZQVGetAccountSecrectViewController::modificationPhoneFail(const sys::Json& reply, const sys::Error& error) {
  submitting_ = false;
  closeWaitView();
  // Result "5" gets its own alert only while binding. During a phone change the same result falls
  // through to the general error message below.
  if (textOf(reply, "result") == "5" && pageType_ == 2) {
    alert_ = std::make_shared<ui::AlertView>(
        "手机号已被使用", "你可以选择使用该手机直接登录或重新绑定新的手机号",
        std::static_pointer_cast<ui::AlertViewDelegate>(self<ZQVGetAccountSecrectViewController>()), "重新绑定",
        std::vector<std::string>{"登录"});
    // The tag is what lets the click handler recognise this alert, so it must be set before the
    // alert is shown.
    alert_->setTag(kPhoneUsedAlertTag);
    alert_->show();
    return;
  }
  showErr(&error, kNetworkError);
}

void ZQVGetAccountSecrectViewController::alertViewClickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex) {
  if (alertView.tag() != kPhoneUsedAlertTag) return;
  auto navigation = navigationController();
  if (!navigation) return;
  // Index 1 is "登录", the one extra button. Anything else, such as "重新绑定", goes back one screen so
  // that another number can be entered.
  if (buttonIndex == 1) {
    ZQVUserDefaults::setUserName(withoutBlanks(account_));
    // Back to the first screen of the stack, where the remembered phone is offered to sign in.
    navigation->popToRootViewControllerAnimated(true);
  } else {
    navigation->popViewControllerAnimated(true);
  }
}

// Reached only after a successful binding. The sign-in calls come before leaving, so the next page
// opens with the session already marked.
void ZQVGetAccountSecrectViewController::loginSucceedGoPage() {
  ZQVUserInformation::loginSucceed();
  ZQVUserInformation::requestInformation();
  leaveIntoMainOrSuccessPage(*this);
}

// --- Registration ---

void ZQVGetAccountSecrectViewController::checkCodeRegister() {
  // A page type without a password field yields an empty password here. That fails the length
  // rule, so nothing is sent.
  const std::string password = passwordView_ ? passwordView_->passwordTF()->text() : std::string();
  if (!passwordFollowsRule(password)) return showMessage(kPasswordRule);
  showWaitWithMessage("注册中....");
  submitting_ = true;
  sys::Json params = {{"validate", codeTF_->text()},
                      {"mobile", phoneNumber_},
                      {"password", password},
                      {"userType", userType_}};
  // dataOrigin travels only together with an openid. With an empty openid neither key appears in
  // the request.
  if (!openid_.empty()) {
    params["dataOrigin"] = dataOrigin_;
    params["openid"] = openid_;
  }
  if (!checkCodeRequest_) checkCodeRequest_ = ZQVCheckCodeRequest::checkCodeRequestNetWork();
  std::weak_ptr<ZQVGetAccountSecrectViewController> weak = self<ZQVGetAccountSecrectViewController>();
  checkCodeRequest_->checkCodeAction(
      [weak](const sys::Json& reply) {
        if (auto screen = weak.lock()) screen->checkCodeSucceed(reply);
      },
      [weak](const sys::Error& error) {
        auto screen = weak.lock();
        // If the screen is gone, there is no wait view to close and no place for the message, so
        // the error is dropped.
        if (!screen) return;
        screen->submitting_ = false;
        screen->closeWaitView();
        screen->showErr(&error, kNetworkError);
      },
      nullptr, params);
}

void ZQVGetAccountSecrectViewController::checkCodeSucceed(const sys::Json& reply) {
  submitting_ = false;
  closeWaitView();
  // The type is checked before the search, and data must itself be an object, because the lookups
  // by key below depend on it.
  const auto dataIt = reply.is_object() ? reply.find("data") : reply.end();
  if (!reply.is_object() || dataIt == reply.end() || !dataIt->is_object()) return;
  const sys::Json& data = *dataIt;

  // Read before the branches because both the new-account and the existing-account roads pass it
  // on. Entries that are not objects are skipped: a list of object, null, object gives two
  // children. A missing list gives none.
  std::vector<std::shared_ptr<ZQVUserInfoModel>> children;
  if (auto list = data.find("mobileAsContactUsers"); list != data.end() && list->is_array()) {
    for (const auto& item : *list) {
      if (item.is_object()) children.push_back(ZQVUserInfoModel::initDictionary(item));
    }
  }
  auto navigation = navigationController();

  // A filled newUser is tested first and returns, so it wins if the reply also carries
  // mobileAsAccountUser.
  if (hasFilledObject(data, "newUser")) {
    ZQVUserInformation::userInforMationDic(data["newUser"]);
    ZQVUserDefaults::setIsLogin(true);
    ZQVUserDefaults::setUserName(phoneNumber_);
    // passwordView_ cannot be null here: checkCodeRegister sends nothing without a valid password,
    // and that needs the view.
    ZQVUserDefaults::setPassWord(sys::md5Hex(withoutBlanks(passwordView_->passwordTF()->text())));
    // The new account is stored as signed in before this test, so a missing navigation controller
    // costs only the next page.
    if (!navigation) return;
    // Page type 5 is decided first, so children in the reply do not change its road. Otherwise
    // children lead to the list, and an empty list leads to the finish page. When a hook is unset
    // or returns null, nothing is pushed and this screen stays.
    if (pageType_ == 5) {
      const auto& make = accountsHooks().registerKinshipScreen;
      if (auto kinship = make ? make(stuaccount_, stupassword_) : nullptr) navigation->pushViewController(kinship, true);
    } else if (!children.empty()) {
      const auto& make = accountsHooks().bindChildListScreen;
      if (auto list = make ? make(children, 1, phoneNumber_) : nullptr) navigation->pushViewController(list, true);
    } else {
      auto finish = std::make_shared<ZQVRegisterFinishViewController>();
      finish->setType(1);
      finish->setPageType(1);
      navigation->pushViewController(finish, true);
    }
    return;
  }

  // The phone already belongs to an account. No sign-in state is stored on this branch; the reply
  // and the opener's values are handed to the next screen, which carries the road on.
  if (hasFilledObject(data, "mobileAsAccountUser")) {
    auto existing = std::make_shared<ZQVRegisterAccountExistingViewController>();
    existing->setUserInfoModel(ZQVLoginUserInfoModel::initDictionary(data["mobileAsAccountUser"]));
    existing->setPageType(pageType_);
    existing->setChilds(children);
    existing->setStuaccount(stuaccount_);
    existing->setStupassword(stupassword_);
    if (navigation) navigation->pushViewController(existing, true);
  }
}

void ZQVGetAccountSecrectViewController::telClick() { callLanzoWork(); }
