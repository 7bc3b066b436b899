/*
 * Drives the screen that takes a phone number or account plus a picture captcha and has an SMS
 * code sent. Appearing fetches the captcha, text changes decide whether Next is enabled, and
 * pressing Next splits by pageType_. Password recovery chains two requests, the account look-up
 * and then the SMS code, before opening the code screen; other page types send one request and go
 * on to ZQVGetAccountSecrectViewController. submitting_ spans a whole road, and request callbacks
 * hold weak pointers, so a late reply does nothing once the screen is gone.
 */
#include "accounts/screens/ZQVGetAccountWithImageViewController.h"
#include "accounts/screens/AccountScreenStyle.h"

#include "accounts/requests/ZQVGetCodeRequest.h"
#include "accounts/requests/ZQVGetImageCodeRequest.h"
#include "accounts/requests/ZQVGetReceivePhoneNumber.h"
#include "accounts/screens/AccountRoadSupport.h"
#include "accounts/screens/ZQVGetAccountNoResultViewController.h"
#include "accounts/screens/ZQVGetAccountSecrectViewController.h"
#include "accounts/screens/ZQVInputValidateCodeViewController.h"
#include "foundation/FoundationHooks.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "foundation/ZQVObjectUtil.h"
#include "foundation/ZQVStringUtil.h"
#include "net/HttpEngine.h"
#include "net/HttpOperation.h"
#include "net/HttpResponse.h"
#include "sys/Device.h"
#include "sys/Error.h"
#include "sys/Json.h"
#include "sys/NotificationCenter.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

using namespace accountstyle;

using namespace accountroads;

namespace {

constexpr const char* kChecking = "正在验证...";

// Captcha pictures change behind one address, so they are fetched without any cache.
net::HttpEngine& captchaEngine() {
  static net::HttpEngine engine;
  return engine;
}

// The label comes back without a frame. The caller measures it with sizeThatFits and then places
// it, since the size depends on the text and font passed in here.
std::shared_ptr<ui::Label> oneLineLabel(const std::string& text, double fontSize, const ui::Color& color) {
  auto label = std::make_shared<ui::Label>();
  label->setText(text);
  label->setFont(ui::Font::systemFont(fontSize));
  label->setTextColor(color);
  label->setBackgroundColor(ui::Color::clear());
  return label;
}

}  // namespace

ZQVGetAccountWithImageViewController::ZQVGetAccountWithImageViewController() = default;

// The captcha load was handed to a static engine that outlives this screen, so it is cancelled
// here; dropping captchaLoad_ would not by itself tell the engine to stop.
ZQVGetAccountWithImageViewController::~ZQVGetAccountWithImageViewController() {
  sys::NotificationCenter::defaultCenter().removeObserver(this);
  if (captchaLoad_) captchaLoad_->cancel();
}

// --- Loading ---

void ZQVGetAccountWithImageViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
  setStatusWithUIStatusBarStyleLightContent();
  view()->setBackgroundColor(ui::Color::white());
  receiveRealNamel_.clear();
  receiveAccount_.clear();
  receiveMobile_.clear();
  createSubviews();
  liftEditedFieldAboveKeyboard();
  // The callback captures a weak pointer, so it does not keep the screen alive. A text change
  // re-runs the check of both fields, whichever one was edited.
  std::weak_ptr<ZQVGetAccountWithImageViewController> weak = self<ZQVGetAccountWithImageViewController>();
  sys::NotificationCenter::defaultCenter().addObserver(self<ZQVGetAccountWithImageViewController>(),
                                                       ui::TextField::TextDidChangeNotification,
                                                       [weak](const sys::Notification&) {
                                                         if (auto screen = weak.lock()) screen->nextButtonEnable();
                                                       });
}

void ZQVGetAccountWithImageViewController::createSubviews() {
  const double m = layoutL(15, 15, 10, 10);
  const double W = sys::Device::screenWidth();
  auto delegate = std::static_pointer_cast<ZQVTitleAndContentViewSecondDelegate>(
      self<ZQVGetAccountWithImageViewController>());

  // Page type 3 puts an introduction above the fields and starts the first row 10 below it: an
  // introduction ending at 33 gives rowTop 43.
  const double rowTop = pageType_ == 3 ? createIntro(15) + 10 : 25;
  accountTF_ = ZQVTitleAndContentViewSecond::initWithFrame(ui::Rect(m, rowTop, W - 2 * m, 50), 3);
  accountTF_->contentField()->setPlaceholder("请输入你的手机号码");
  accountTF_->setTag(1);
  accountTF_->setDeleate(delegate);
  view()->addSubview(accountTF_);

  const double captchaTop = accountTF_->frame().maxY() + 15;
  // 158 is the room kept to the right of the field: a gap of 10, the 100-wide picture and the
  // 48-wide refresh button. With W 375 and m 15 the field is 202 wide and ends at 217, the picture
  // covers 227 to 327 and the button 327 to 375. Changing one width means adjusting this number
  // and the two frames below together.
  const double captchaWidth = W - m - 158;
  validationTF_ = ZQVTitleAndContentViewSecond::initWithFrame(ui::Rect(m, captchaTop, captchaWidth, 50), 3);
  validationTF_->setFrame(ui::Rect(m, captchaTop, captchaWidth, 50));
  validationTF_->contentField()->setFrame(ui::Rect(10, 0, captchaWidth - 10, 50));
  validationTF_->contentField()->setPlaceholder("请输入图形验证码");
  validationTF_->setTag(2);
  validationTF_->setDeleate(delegate);
  view()->addSubview(validationTF_);

  validationImageView_ = std::make_shared<ui::ImageView>(ui::Rect(W - 48 - 100, captchaTop, 100, 50));
  validationImageView_->setBackgroundColor(ui::Color::clear());
  validationImageView_->setBorderWidth(1);
  validationImageView_->setBorderColor(lightFill());
  validationImageView_->setCornerRadius(5);
  validationImageView_->setClipsToBounds(true);
  view()->addSubview(validationImageView_);

  refreshImageBtn_ = std::make_shared<ui::Button>(ui::Rect(W - 48, captchaTop + 1, 48, 48));
  auto refresh = ui::Image::named("login_refreshImage");
  refreshImageBtn_->setImage(refresh, ui::ControlState::Normal);
  refreshImageBtn_->setImage(refresh, ui::ControlState::Highlighted);
  refreshImageBtn_->setTintColor(themeGreen());
  refreshImageBtn_->addTarget(self<ZQVGetAccountWithImageViewController>(),
                              &ZQVGetAccountWithImageViewController::refreshImage, ui::ControlEvent::TouchUpInside);
  view()->addSubview(refreshImageBtn_);

  goNext_ = std::make_shared<ui::Button>(ui::Rect(m, validationTF_->frame().maxY() + 25, W - 2 * m, 44));
  goNext_->setTitle("下一步");
  goNext_->setTitleColor(ui::Color::white());
  goNext_->setCornerRadius(5);
  goNext_->setClipsToBounds(true);
  goNext_->addTarget(self<ZQVGetAccountWithImageViewController>(),
                     &ZQVGetAccountWithImageViewController::validateBeforeGoNext, ui::ControlEvent::TouchUpInside);
  view()->addSubview(goNext_);
  setNextEnabled(false);

  createProblemView(goNext_->frame().maxY() + 20);
}

// Stacks one or two lines downwards from top and returns the bottom edge of the last, from which
// createSubviews places the first row. A non-empty phoneNumber_ selects the change wording and
// adds a line with the current number; an empty one selects the bind wording and stops there.
double ZQVGetAccountWithImageViewController::createIntro(double top) {
  const double W = sys::Device::screenWidth();
  const double font = layoutL(15, 15, 14, 14);
  const bool change = !phoneNumber_.empty();
  auto intro = oneLineLabel(change ? "更换手机号后，下次登录可使用新手机号登录" : "绑定手机号后，下次可使用手机号登录", font,
                            labelGrey());
  const double introHeight = intro->sizeThatFits(ui::Size{W, 21}).height;
  intro->setFrame(ui::Rect(15, top, W - 30, introHeight));
  view()->addSubview(intro);
  if (!change) return intro->frame().maxY();

  auto current = std::make_shared<ui::Label>();
  ui::AttributedString text;
  text.append({"当前手机号 ", ui::Font::systemFont(font), labelGrey()});
  text.append({phoneNumber_, ui::Font::systemFont(layoutL(20, 20, 19, 19)), brightGreen()});
  current->setAttributedText(text);
  const double currentHeight = current->sizeThatFits(ui::Size{W, 21}).height;
  current->setFrame(ui::Rect(15, intro->frame().maxY() + 15, W - 30, currentHeight));
  view()->addSubview(current);
  return current->frame().maxY();
}

void ZQVGetAccountWithImageViewController::createProblemView(double top) {
  const double m = layoutL(15, 15, 10, 10);
  const double W = sys::Device::screenWidth();
  problemView_ = std::make_shared<ui::View>(ui::Rect(m, top, W - 2 * m, 21));
  problemView_->setBackgroundColor(ui::Color::clear());
  problemText_ = oneLineLabel("遇到问题?请拨打客服电话:", layoutL(14, 14, 13, 13), prefixGrey());
  const ui::Size textSize = problemText_->sizeThatFits(ui::Size{W, 21});
  problemText_->setFrame(ui::Rect(0, 0, textSize.width, 21));
  problemNumber_ = oneLineLabel(customerServiceNumber(), layoutL(15, 15, 14, 14), themeGreen());
  const ui::Size numberSize = problemNumber_->sizeThatFits(ui::Size{W, 21});
  problemNumber_->setFrame(ui::Rect(problemText_->frame().maxX() + 5, 0, numberSize.width, 21));
  // The button takes the number label's frame and is added after it, so it lies on top and
  // receives the tap that runs callLanzoWork.
  problemButton_ = std::make_shared<ui::Button>(problemNumber_->frame());
  problemButton_->addTarget(self<BaseViewController>(), &BaseViewController::callLanzoWork,
                            ui::ControlEvent::TouchUpInside);
  problemView_->addSubview(problemText_);
  problemView_->addSubview(problemNumber_);
  problemView_->addSubview(problemButton_);
  view()->addSubview(problemView_);
}

// --- Appearing ---

void ZQVGetAccountWithImageViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setNavBarBackItem();
  setNavBarWithTitle("获取短信验证码");
  // Each return here (from the SMS step, say) shows a new, empty captcha.
  validationTF_->contentField()->setText("");
  refreshImage();
  // The captcha has just been emptied, and 0 units is not the 4 that Next needs, so this leaves
  // Next disabled even when a phone number is still filled in.
  nextButtonEnable();
}

// --- Input ---

void ZQVGetAccountWithImageViewController::setNextEnabled(bool enabled) {
  goNext_->setEnabled(enabled);
  goNext_->setBackgroundColor(enabled ? themeGreen() : lightFill());
}

// Next needs a valid account and a valid captcha of 4 units; except on page type 6 the account
// must also have 11 units. A 10-unit account with a 4-unit captcha therefore fails on page type 3
// but passes on page type 6.
void ZQVGetAccountWithImageViewController::nextButtonEnable() {
  const std::string account = accountTF_->contentField()->text();
  const std::string captcha = validationTF_->contentField()->text();
  bool enabled = ZQVObjectUtil::isValidString(account) && ZQVObjectUtil::isValidString(captcha) &&
                 units(captcha) == 4;
  if (pageType_ != 6) enabled = enabled && units(account) == 11;
  setNextEnabled(enabled);
}

void ZQVGetAccountWithImageViewController::resignFirstResponderWithTF() {
  accountTF_->contentField()->resignFirstResponder();
  validationTF_->contentField()->resignFirstResponder();
}

std::optional<bool> ZQVGetAccountWithImageViewController::textFieldShouldReturn(ui::TextField&) {
  resignFirstResponderWithTF();
  return true;
}

void ZQVGetAccountWithImageViewController::touchesBegan(const ui::Touches& touches, const ui::Event& event) {
  resignFirstResponderWithTF();
  BaseViewController::touchesBegan(touches, event);
}

// --- Captcha ---

void ZQVGetAccountWithImageViewController::refreshImage() {
  showWaitWithMessage("加载中...");
  if (!getImageCodeRequest_) getImageCodeRequest_ = ZQVGetImageCodeRequest::getImageCodeRequestNetWork();
  std::weak_ptr<ZQVGetAccountWithImageViewController> weak = self<ZQVGetAccountWithImageViewController>();
  getImageCodeRequest_->getImageCodeAction(
      [weak](const sys::Json& reply) {
        if (auto screen = weak.lock()) screen->getImageCodeSucceed(reply);
      },
      [weak](const sys::Error& error) {
        if (auto screen = weak.lock()) screen->getImageCodeFail(error);
      },
      nullptr, sys::Json::object());
}

// The reply holds the picture's address, not the picture, so showCaptcha makes a second request
// for it. Without a filled data object the image field is not read and the network notice appears.
void ZQVGetAccountWithImageViewController::getImageCodeSucceed(const sys::Json& reply) {
  closeWaitView();
  const sys::Json* data = filledData(reply);
  if (!data || !data->is_object()) return showNotice(kNetworkError);
  showCaptcha(textOf(*data, "image"));
}

void ZQVGetAccountWithImageViewController::getImageCodeFail(const sys::Error& error) {
  closeWaitView();
  showFailure(*this, error, kNetworkError);
}

// The earlier load is cancelled first, so that a slow answer for an old captcha is not left to
// land on top of the new one. The view is blanked at once, and an empty address ends there with no
// picture.
void ZQVGetAccountWithImageViewController::showCaptcha(const std::string& url) {
  if (captchaLoad_) captchaLoad_->cancel();
  validationImageView_->setImage(nullptr);
  if (url.empty()) return;
  captchaLoad_ = captchaEngine().operationWithURL(url);
  std::weak_ptr<ZQVGetAccountWithImageViewController> weak = self<ZQVGetAccountWithImageViewController>();
  // The screen owns captchaLoad_, which owns this callback; a strong pointer here would close a
  // cycle and keep the screen from being destroyed.
  captchaLoad_->onCompletion = [weak](const net::HttpResponse& response) {
    auto screen = weak.lock();
    if (!screen) return;
    // An answer that is no readable picture leaves the view empty.
    const std::vector<std::uint8_t> bytes(response.body.begin(), response.body.end());
    screen->validationImageView_->setImage(ui::Image::withData(bytes, 2));
  };
  captchaEngine().enqueue(captchaLoad_);
}

// --- Next ---

void ZQVGetAccountWithImageViewController::validateBeforeGoNext() {
  nextButtonEnable();
  resignFirstResponderWithTF();
  // One request road at a time: a second press while one is on its way sends nothing.
  if (submitting_ || !goNext_->isEnabled()) return;
  if (pageType_ == 6) {
    findPassword();
  } else {
    requestWithGetCode();
  }
}

// Registration and phone roads: an SMS code to the typed phone.
void ZQVGetAccountWithImageViewController::requestWithGetCode() {
  showWaitWithMessage(kChecking);
  // Set before the request goes out and cleared first in both reply handlers. Left set, it would
  // make validateBeforeGoNext ignore later presses.
  submitting_ = true;
  if (!getCodeRequest_) getCodeRequest_ = ZQVGetCodeRequest::getCodeRequestNetWork();
  const sys::Json params = {{"mobile", accountTF_->contentField()->text()},
                            {"code", validationTF_->contentField()->text()}};
  std::weak_ptr<ZQVGetAccountWithImageViewController> weak = self<ZQVGetAccountWithImageViewController>();
  getCodeRequest_->getCodeAction(
      [weak](const sys::Json& reply) {
        if (auto screen = weak.lock()) screen->getValidationCodeSucceed(reply);
      },
      [weak](const sys::Error& error) {
        if (auto screen = weak.lock()) screen->getValidationCodeFail(error);
      },
      nullptr, params);
}

// A reply without filled data counts as a failure although the request itself succeeded: the user
// stays here with a new captcha and a network notice.
void ZQVGetAccountWithImageViewController::getValidationCodeSucceed(const sys::Json& reply) {
  submitting_ = false;
  closeWaitView();
  if (!filledData(reply)) {
    refreshImage();
    return showNotice(kNetworkError);
  }
  ZQVStringUtil::showNotice("验证码已发送至你的手机，请查收");
  goGetAccountSecrect();
}

void ZQVGetAccountWithImageViewController::getValidationCodeFail(const sys::Error& error) {
  submitting_ = false;
  // The checking message is closed before refreshImage, because refreshImage puts up a wait
  // message of its own that should last until the captcha reply arrives.
  closeWaitView();
  refreshImage();
  showFailure(*this, error, kNetworkError);
}

void ZQVGetAccountWithImageViewController::goGetAccountSecrect() {
  auto next = std::make_shared<ZQVGetAccountSecrectViewController>();
  next->setUserType(userType_);
  next->setPageType(pageType_);
  // dataOrigin_ decides for both values: with it empty, openid_ is not passed on even if it is
  // set. stuaccount_ governs stupassword_ in the same way below.
  if (!dataOrigin_.empty()) {
    next->setDataOrigin(dataOrigin_);
    next->setOpenid(openid_);
  }
  if (!stuaccount_.empty()) {
    next->setStupassword(stupassword_);
    next->setStuaccount(stuaccount_);
  }
  next->setPhoneNumber(accountTF_->contentField()->text());
  if (auto navigation = navigationController()) navigation->pushViewController(next, true);
}

// Recovery road: the account's phone first, then an SMS code to it.
void ZQVGetAccountWithImageViewController::findPassword() {
  showWaitWithMessage(kChecking);
  // Disabling Next does not block a second press for the whole road, since typing can enable it
  // again through nextButtonEnable; submitting_ does.
  setNextEnabled(false);
  submitting_ = true;
  getReceivePhoneNumberAction();
}

// First half of recovery. Just the account is sent here; the captcha goes out with the SMS request
// in sendValidationCodeToMobile.
void ZQVGetAccountWithImageViewController::getReceivePhoneNumberAction() {
  if (!getReceivePhoneNumber_) getReceivePhoneNumber_ = ZQVGetReceivePhoneNumber::getReceivePhoneNumberNetWork();
  std::weak_ptr<ZQVGetAccountWithImageViewController> weak = self<ZQVGetAccountWithImageViewController>();
  getReceivePhoneNumber_->getReceivePhoneNumberAction(
      [weak](const sys::Json& reply) {
        if (auto screen = weak.lock()) screen->getReceivePhoneNumberSucceed(reply);
      },
      [weak](const sys::Json& reply, const sys::Error& error) {
        if (auto screen = weak.lock()) screen->getReceivePhoneNumberFail(error, reply);
      },
      nullptr, sys::Json{{"account", accountTF_->contentField()->text()}});
}

// Picks the phone that will get the code. A valid mobile in the reply wins; failing that, a valid
// account of exactly 11 units is used as the phone. With no mobile and an 8-unit account, the
// no-result page opens instead.
void ZQVGetAccountWithImageViewController::getReceivePhoneNumberSucceed(const sys::Json& reply) {
  const sys::Json* data = filledData(reply);
  if (!data) {
    submitting_ = false;
    closeWaitView();
    showNotice(kNetworkError);
    // findPassword disabled Next, and the text may not have changed since, so it is enabled here
    // by hand for another try.
    return setNextEnabled(true);
  }
  receiveRealNamel_ = textOf(*data, "realName");
  receiveAccount_ = textOf(*data, "account");
  receiveMobile_ = textOf(*data, "mobile");
  // submitting_ and the wait message stay on when the second request follows, so both requests run
  // as one step that getCodeSucceed or getCodeFail ends.
  if (ZQVObjectUtil::isValidString(receiveMobile_)) return sendValidationCodeToMobile();
  if (ZQVObjectUtil::isValidString(receiveAccount_) && units(receiveAccount_) == 11) {
    receiveMobile_ = receiveAccount_;
    return sendValidationCodeToMobile();
  }
  submitting_ = false;
  closeWaitView();
  goNoResultViewController();
}

void ZQVGetAccountWithImageViewController::getReceivePhoneNumberFail(const sys::Error& error, const sys::Json& reply) {
  submitting_ = false;
  closeWaitView();
  // Tested before showFailure, so a result of "5" opens the no-result page without an error
  // notice; this is why the failure callback also takes the reply.
  if (textOf(reply, "result") == "5") return goNoResultViewController();
  showFailure(*this, error, kNetworkError);
  setNextEnabled(true);
  refreshImage();
}

// Second half of recovery. It shares getCodeRequest_ with requestWithGetCode but sends to the
// looked-up phone, so receiveMobile_ must be set before the call.
void ZQVGetAccountWithImageViewController::sendValidationCodeToMobile() {
  if (!getCodeRequest_) getCodeRequest_ = ZQVGetCodeRequest::getCodeRequestNetWork();
  const sys::Json params = {{"mobile", receiveMobile_}, {"code", validationTF_->contentField()->text()}};
  std::weak_ptr<ZQVGetAccountWithImageViewController> weak = self<ZQVGetAccountWithImageViewController>();
  getCodeRequest_->getCodeAction(
      [weak](const sys::Json& reply) {
        if (auto screen = weak.lock()) screen->getCodeSucceed(reply);
      },
      [weak](const sys::Error& error) {
        if (auto screen = weak.lock()) screen->getCodeFail(error);
      },
      nullptr, params);
}

void ZQVGetAccountWithImageViewController::getCodeSucceed(const sys::Json& reply) {
  submitting_ = false;
  closeWaitView();
  if (!filledData(reply)) return showNotice(kNetworkError);
  // The reply may carry the code itself; it is neither kept nor handed on: the user types the
  // code that reached the phone.
  goNextViewController();
}

void ZQVGetAccountWithImageViewController::getCodeFail(const sys::Error& error) {
  submitting_ = false;
  closeWaitView();
  showFailure(*this, error, kNetworkError);
  setNextEnabled(true);
}

void ZQVGetAccountWithImageViewController::goNextViewController() {
  // The looked-up values travel on, not the typed text; the next screen sends the account and
  // mobile with the new password.
  auto next = ZQVInputValidateCodeViewController::initWithAccount(receiveAccount_, receiveRealNamel_, receiveMobile_, "");
  if (auto navigation = navigationController()) navigation->pushViewController(next, true);
}

void ZQVGetAccountWithImageViewController::goNoResultViewController() {
  const auto& screens = accountRoadScreens();
  // A page factory in accountRoadScreens takes precedence over the built-in screen. The factory
  // may yield null, and then a notice is shown and the user stays here.
  std::shared_ptr<ui::ViewController> page =
      screens.noResultPage ? screens.noResultPage() : std::make_shared<ZQVGetAccountNoResultViewController>();
  if (!page) return ZQVStringUtil::showNotice("无法验证身份");
  if (auto navigation = navigationController()) navigation->pushViewController(page, true);
}
