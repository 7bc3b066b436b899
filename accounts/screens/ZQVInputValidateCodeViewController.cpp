/*
 * Finishes password recovery: the user types the SMS code and a new password, and both are sent
 * with the looked-up account and phone. The shared ZQVTimer reports its countdown to this screen,
 * which shows the seconds on the code button until a new code may be asked for. Text changes
 * decide whether the finish button is enabled, and its press checks the password's characters
 * before sending. Success leads back to the sign-in screen or the root of the stack; failure
 * leaves the user here to retry.
 */
#include "accounts/screens/ZQVInputValidateCodeViewController.h"
#include "accounts/screens/AccountScreenStyle.h"

#include "accounts/requests/ZQVModificationPassWordRequest.h"
#include "accounts/screens/AccountRoadSupport.h"
#include "accounts/screens/ZQVParentLogViewController.h"
#include "foundation/FoundationHooks.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "foundation/ZQVObjectUtil.h"
#include "foundation/ZQVStringUtil.h"
#include "server/ZQVUserDefaults.h"
#include "sys/Device.h"
#include "sys/Error.h"
#include "sys/Json.h"
#include "sys/MainLoop.h"
#include "sys/Text.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

using namespace accountstyle;

using namespace accountroads;

namespace {
// Shared by the attributed label and validateMobileLabelText, so the two give the same text.
constexpr const char* kPrefix = "验证码已发送至:  ";
}  // namespace

// The fourth parameter has no name and is not used, so what the caller passes there has no effect.
// account and mobile are kept for the request in finishBtnAction; mobile also appears masked in
// the label.
std::shared_ptr<ZQVInputValidateCodeViewController> ZQVInputValidateCodeViewController::initWithAccount(
    const std::string& account, const std::string& realName, const std::string& mobile, const std::string&) {
  auto screen = std::make_shared<ZQVInputValidateCodeViewController>();
  screen->account_ = account;
  screen->realName_ = realName;
  screen->mobile_ = mobile;
  screen->timeWithGetAccount_ = ZQVTimer::kSeconds;
  return screen;
}

ZQVInputValidateCodeViewController::ZQVInputValidateCodeViewController() = default;
ZQVInputValidateCodeViewController::~ZQVInputValidateCodeViewController() = default;

// --- Loading ---

void ZQVInputValidateCodeViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::white());
  createSubViews();
  auto timer = ZQVTimer::sharedZQVTimer();
  // The timer is shared, so another screen may still be its delegate. Detaching it before the
  // reset keeps that screen out of any callback the reset makes, and attaching this one before the
  // start lets the first tick arrive here.
  timer->setDelegate(nullptr);
  timer->resetTime();
  timer->setDelegate(std::static_pointer_cast<ZQVTimerDelegate>(self<ZQVInputValidateCodeViewController>()));
  timer->startTimerWithGetAccount();
}

void ZQVInputValidateCodeViewController::createSubViews() {
  const double m = layoutL(15, 15, 10, 10);
  const double W = sys::Device::screenWidth();
  const double fieldFont = layoutL(17, 17, 16, 16);
  auto me = self<ZQVInputValidateCodeViewController>();

  validateMobileLabel_ = std::make_shared<ui::Label>(ui::Rect(15, 22, W - 15, 23));
  ui::AttributedString line;
  line.append({kPrefix, ui::Font::systemFont(layoutL(15, 15, 14, 14)), prefixGrey()});
  line.append({maskedPhone(mobile_), ui::Font::systemFont(layoutL(24, 24, 23, 23)), themeGreen()});
  validateMobileLabel_->setAttributedText(line);
  view()->addSubview(validateMobileLabel_);

  // Rows hang from the bottom edge of the one above: the label ends at 45, the code row covers 71
  // to 115, the password row 128 to 172, the hint 172 to 206 and the finish button 226 to 270.
  validationCodeView_ = ZQVValidationCodeView::initWithFrame(
      ui::Rect(m, validateMobileLabel_->frame().maxY() + 26, W - 2 * m, 44), "", "请输入短信验证码",
      ui::Font::systemFont(fieldFont), ui::Font::systemFont(layoutL(15, 15, 14, 14)));
  // The button begins enabled; the first non-zero count from the timer disables it and replaces
  // the caption with the seconds.
  validationCodeView_->setValidationCodeTFRightBtnEnable(true, "获取验证码");
  view()->addSubview(validationCodeView_);

  validationPasswordView_ = ZQVValidationPasswordView::initWithFrame(
      ui::Rect(m, validationCodeView_->frame().maxY() + 13, W - 2 * m, 44), "密码", "请设置登录密码",
      ui::Font::systemFont(fieldFont));
  validationPasswordView_->setTextFieldSecureTextEntry(true, "login_password_close");
  view()->addSubview(validationPasswordView_);

  pwdTipsLabel_ = std::make_shared<ui::Label>(ui::Rect(m, validationPasswordView_->frame().maxY(), W - 2 * m, 34));
  pwdTipsLabel_->setText("6~20位字符，可由数字、字母组成");
  pwdTipsLabel_->setTextColor(prefixGrey());
  pwdTipsLabel_->setFont(ui::Font::systemFont(layoutL(14, 14, 13, 13)));
  view()->addSubview(pwdTipsLabel_);

  finishedBtn_ = std::make_shared<ui::Button>(ui::Rect(m, pwdTipsLabel_->frame().maxY() + 20, W - 2 * m, 44));
  finishedBtn_->setTitle("完成");
  finishedBtn_->setTitleColor(ui::Color::white());
  finishedBtn_->setCornerRadius(5);
  finishedBtn_->addTarget(me, &ZQVInputValidateCodeViewController::finishBtnAction, ui::ControlEvent::TouchUpInside);
  view()->addSubview(finishedBtn_);
  // Reads both input views and changes finishedBtn_, so it has to come after they are created.
  // With empty fields it leaves the button disabled.
  setFinishedBtnState();

  createProblemView(finishedBtn_->frame().maxY() + 20);
}

void ZQVInputValidateCodeViewController::createProblemView(double top) {
  const double m = layoutL(15, 15, 10, 10);
  const double W = sys::Device::screenWidth();
  problemView_ = std::make_shared<ui::View>(ui::Rect(m, top, W - 2 * m, 21));
  problemText_ = std::make_shared<ui::Label>();
  problemText_->setText("遇到问题?请拨打客服电话:");
  problemText_->setFont(ui::Font::systemFont(layoutL(14, 14, 13, 13)));
  problemText_->setTextColor(prefixGrey());
  problemText_->setFrame(ui::Rect(0, 0, problemText_->sizeThatFits(ui::Size{W, 21}).width, 21));
  problemNumber_ = std::make_shared<ui::Label>();
  problemNumber_->setText(customerServiceNumber());
  problemNumber_->setFont(ui::Font::systemFont(layoutL(15, 15, 14, 14)));
  problemNumber_->setTextColor(themeGreen());
  problemNumber_->setFrame(ui::Rect(problemText_->frame().maxX() + 5, 0,
                                    problemNumber_->sizeThatFits(ui::Size{W, 21}).width, 21));
  problemButton_ = std::make_shared<ui::Button>(problemNumber_->frame());
  problemButton_->addTarget(self<BaseViewController>(), &BaseViewController::callLanzoWork,
                            ui::ControlEvent::TouchUpInside);
  problemView_->addSubview(problemText_);
  problemView_->addSubview(problemNumber_);
  problemView_->addSubview(problemButton_);
  view()->addSubview(problemView_);
}

std::string ZQVInputValidateCodeViewController::validateMobileLabelText() const {
  return kPrefix + maskedPhone(mobile_);
}

// --- Appearing ---

void ZQVInputValidateCodeViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setNavBarBackItem();
  setNavBarWithTitle("输入验证码");
  auto me = self<ZQVInputValidateCodeViewController>();
  // Delegates are set again on each appearance because viewWillDisappear clears them; setting them
  // once in viewDidLoad would leave the screen without callbacks after a return.
  validationCodeView_->setDelegate(std::static_pointer_cast<ZQVValidationCodeViewDelegate>(me));
  validationPasswordView_->setDelegate(std::static_pointer_cast<ZQVValidationPasswordViewDelegate>(me));
  ZQVTimer::sharedZQVTimer()->setDelegate(std::static_pointer_cast<ZQVTimerDelegate>(me));
}

void ZQVInputValidateCodeViewController::viewWillDisappear(bool animated) {
  BaseViewController::viewWillDisappear(animated);
  validationCodeView_->setDelegate(nullptr);
  validationPasswordView_->setDelegate(nullptr);
  auto timer = ZQVTimer::sharedZQVTimer();
  // Another screen may already have claimed the shared timer, so it is released just when this one
  // is still the delegate; clearing it regardless would cut off the new owner.
  if (timer->delegate().get() == static_cast<ZQVTimerDelegate*>(this)) timer->setDelegate(nullptr);
}

void ZQVInputValidateCodeViewController::touchesBegan(const ui::Touches& touches, const ui::Event& event) {
  endEditing();
  BaseViewController::touchesBegan(touches, event);
}

void ZQVInputValidateCodeViewController::endEditing() {
  validationCodeView_->validationCodeTF()->resignFirstResponder();
  validationPasswordView_->passwordTF()->resignFirstResponder();
}

// --- Countdown and code button ---

void ZQVInputValidateCodeViewController::timerCountdownWithGetAccount(int seconds) {
  timeWithGetAccount_ = seconds;
  setCodeButtonStatus();
}

void ZQVInputValidateCodeViewController::setCodeButtonStatus() {
  // A count of 5 gives a disabled button showing 5 and the seconds mark. At 0 the button is
  // enabled and the stored count goes back to ZQVTimer::kSeconds for the next countdown.
  if (timeWithGetAccount_ != 0) {
    validationCodeView_->setValidationCodeTFRightBtnEnable(false, std::to_string(timeWithGetAccount_) + "秒");
  } else {
    setCodeRightBtnState();
    timeWithGetAccount_ = ZQVTimer::kSeconds;
  }
}

void ZQVInputValidateCodeViewController::setCodeRightBtnState() {
  validationCodeView_->setValidationCodeTFRightBtnEnable(true, "重新获取");
}

// A new code needs a new picture captcha: back to the look-up.
void ZQVInputValidateCodeViewController::codeViewValidationCodeTextFieldRightButtonClick(ui::Button&) {
  // When the captcha screen pushed this one, popping brings it back, and its viewWillAppear
  // empties the captcha field and loads a new picture.
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// --- Finishing ---

void ZQVInputValidateCodeViewController::textDidChangeNotification(ui::TextField&) { setFinishedBtnState(); }

void ZQVInputValidateCodeViewController::setFinishedBtnState() {
  const std::string code = validationCodeView_->validationCodeTF()->text();
  const std::string password = validationPasswordView_->passwordTF()->text();
  // Password limits are inclusive: 6 and 20 units pass, 5 and 21 do not. The code needs at least 6
  // units and has no upper limit here. Which characters the password holds is left to
  // validationPassword.
  const auto passwordLength = units(password);
  const bool enabled = ZQVObjectUtil::isValidString(code) && ZQVObjectUtil::isValidString(password) &&
                       units(code) >= 6 && passwordLength >= 6 && passwordLength <= 20;
  finishedBtn_->setEnabled(enabled);
  finishedBtn_->setBackgroundColor(enabled ? themeGreen() : lightFill());
}

// The pattern also matches an empty string, so the length rule rests on setFinishedBtnState.
// "abc123" passes, while "abc_123" shows the rule and stops the request.
bool ZQVInputValidateCodeViewController::validationPassword() {
  if (sys::regexMatches(validationPasswordView_->passwordTF()->text(), "^[0-9a-zA-Z]*$")) return true;
  ZQVStringUtil::showNotice(kPasswordRule);
  return false;
}

void ZQVInputValidateCodeViewController::finishBtnAction() {
  endEditing();
  // The button stays enabled while the request runs; a second press meanwhile sends nothing.
  if (submitting_) return;
  if (!validationPassword()) return;
  // Set after the password check, so a rejected password does not block the next press.
  // modeificationFail clears it for another try.
  submitting_ = true;
  if (!modeificationPassWordQue_) {
    modeificationPassWordQue_ = ZQVModificationPassWordRequest::modificationPassWordRequestNetWork();
  }
  const sys::Json params = {{"account", account_},
                            {"mobile", mobile_},
                            {"validate", validationCodeView_->validationCodeTF()->text()},
                            {"password", validationPasswordView_->passwordTF()->text()}};
  std::weak_ptr<ZQVInputValidateCodeViewController> weak = self<ZQVInputValidateCodeViewController>();
  modeificationPassWordQue_->modificationPassWordAction(
      [weak](const sys::Json& reply) {
        if (auto screen = weak.lock()) screen->modeificationSucceed(reply);
      },
      [weak](const sys::Error& error) {
        if (auto screen = weak.lock()) screen->modeificationFail(error);
      },
      params);
}

void ZQVInputValidateCodeViewController::modeificationSucceed(const sys::Json& reply) {
  closeWaitView();
  ZQVStringUtil::showNotice(textOf(reply, "msg"));
  // If the screen is gone before the 0.3 seconds are up, the weak pointer is empty and goHome does
  // not run.
  std::weak_ptr<ZQVInputValidateCodeViewController> weak = self<ZQVInputValidateCodeViewController>();
  // Still submitting until the road has left this screen: the password is set.
  sys::MainLoop::shared().postDelayed(0.3, [weak] {
    if (auto screen = weak.lock()) screen->goHome();
  });
}

void ZQVInputValidateCodeViewController::modeificationFail(const sys::Error& error) {
  submitting_ = false;
  closeWaitView();
  auto timer = ZQVTimer::sharedZQVTimer();
  // A failed change lets the user ask for a new code at once: the countdown is reset and the
  // button enabled directly, without waiting for the timer to report 0.
  timer->resetTime();
  timeWithGetAccount_ = 0;
  setCodeRightBtnState();
  showFailure(*this, error, "网络异常稍后重试");
}

void ZQVInputValidateCodeViewController::goHome() {
  // Stored before the navigation check, so the account is saved even when there is no navigation
  // controller to go back with.
  ZQVUserDefaults::setUserName(account_);
  auto navigation = navigationController();
  if (!navigation) return;
  // Looks for a sign-in screen already in the stack; dynamic_cast also matches classes derived
  // from it. Without one, the stack goes back to its root.
  const auto signIn = findInStack(*navigation, [](const ui::ViewController& controller) {
    return dynamic_cast<const ZQVParentLogViewController*>(&controller) != nullptr;
  });
  if (signIn) {
    navigation->popToViewController(signIn, true);
  } else {
    navigation->popToRootViewControllerAnimated(true);
  }
}
