/*
 * Runs the password sign-in form and decides where a sign-in leads. Loading the screen clears the
 * previously stored user, builds the views in code, places and styles them, then listens for the
 * logout notice. A login tap or the keyboard's Done key goes through log(), which checks the
 * fields and sends one request; its reply either offers a similar account for a retry, shows an
 * error, or stores the user and moves on. Roads to registration, phone binding, recovery and a
 * student's parent accounts are described by an AccountRoad and leave through openRoad().
 * isloginQue_ ties the steps together by barring a second request while one is in flight.
 */
#include "accounts/screens/ZQVParentLogViewController.h"
#include "accounts/screens/AccountScreenStyle.h"

#include <algorithm>

#include "accounts/AccountsHooks.h"
#include "accounts/StoredSignIn.h"
#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "accounts/requests/ZQVLoginRequest.h"
#include "accounts/requests/ZQVStudentToPatriarchAccountListRequest.h"
#include "accounts/screens/AccountRoadSupport.h"
#include "accounts/screens/AccountRoads.h"
#include "accounts/screens/ZQVPatriarchAccountListViewController.h"
#include "accounts/screens/ZQVRegisterFinishViewController.h"
#include "foundation/ZQVCustomExtra.h"
#include "foundation/ZQVStringUtil.h"
#include "kits/Analytics.h"
#include "server/WQUserDataManager.h"
#include "server/ZQVUserDefaults.h"
#include "sys/Config.h"
#include "sys/Device.h"
#include "sys/Error.h"
#include "sys/Json.h"
#include "sys/MainLoop.h"
#include "sys/NotificationCenter.h"
#include "sys/Text.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

using namespace accountstyle;

namespace {

const ui::Color kPageGreen = ui::Color::rgb256(100, 168, 3);
const ui::Color kBoxGrey = ui::Color::rgb256(214, 214, 214);
const ui::Color kGreyText = ui::Color::rgb256(120, 120, 120);
// Vertical offset in points given to the whole page while a field is edited on a 480-point screen;
// restoreForm() brings it back to 0.
constexpr double kEditShift = -80;
constexpr double kBottomLine = 25;  // each of the two bottom lines

// One opener is shared by all instances of the screen. Being a function-local static, it is
// constructed at first use and starts empty, which openRoad() takes as "use the built-in routes".
ZQVParentLogViewController::RoadOpener& roadOpener() {
  static ZQVParentLogViewController::RoadOpener opener;
  return opener;
}

void event(const char* name) { kits::Analytics::shared()->event(name); }

// The text of a reply value: a string as it is, a number in decimal, anything else empty.
// The server's message with its first "%@" replaced by the account; nothing else in it is read as
// a format.
std::string withAccount(std::string message, const std::string& account) {
  // Only the first marker is replaced and the result is not scanned again: "Use %@ or %@" with
  // account 138 gives "Use 138 or %@". A message without the marker comes back unchanged.
  if (auto at = message.find("%@"); at != std::string::npos) message.replace(at, 2, account);
  return message;
}

// Builds one centred label from two runs of the same size, plain grey text followed by green link
// text. The underline applies to the green run only. The label itself has no tap action; the
// caller lays a button over it where one is wanted.
std::shared_ptr<ui::Label> lineLabel(const std::string& grey, const std::string& green, bool underline, double size) {
  auto label = std::make_shared<ui::Label>();
  ui::AttributedString text;
  text.append({grey, ui::Font::systemFont(size), kGreyText});
  ui::TextRun link{green, ui::Font::systemFont(size), kLinkGreen};
  link.underline = underline;
  text.append(link);
  label->setAttributedText(text);
  label->setTextAlignment(ui::TextAlignment::Center);
  return label;
}

}  // namespace

ZQVParentLogViewController::ZQVParentLogViewController() = default;

// Takes back the logout registration that viewDidLoad() made under this object.
ZQVParentLogViewController::~ZQVParentLogViewController() {
  sys::NotificationCenter::defaultCenter().removeObserver(this);
}

// Replaces the opener for every instance of the screen. Passing an empty function restores the
// built-in routes.
void ZQVParentLogViewController::setRoadOpener(RoadOpener opener) { roadOpener() = std::move(opener); }

// --- Loading ---

void ZQVParentLogViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  // The order of the three view steps matters: buildViews() creates the views, showPointView()
  // gives them frames, and showSubViewStyle() reads the login button's frame to size its pressed
  // image. Styling before placing would make that image with an empty size.
  buildViews();
  const ui::Rect screen(0, 0, sys::Device::screenWidth(), sys::Device::screenHeight());
  view()->setFrame(screen);
  bgView_->setFrame(screen);
  view()->setBackgroundColor(kPageGreen);
  bgView_->setBackgroundColor(ui::Color::white());
  // Opening this screen always signs the stored user out of the app's memory and store. The
  // store goes first: whoever hears of the change and asks for the user must not read it back.
  StoredSignIn::remove();
  ZQVUserInformation::synchronousInfo()->setLoginUserInfo(nullptr);
  isloginQue_ = false;
  showPointView();
  showSubViewStyle();
  // The handler holds the screen weakly, so the registration does not keep it alive. It is added
  // after the stored user was cleared, so a logout notice delivered during that clearing does not
  // pop this screen's navigation.
  std::weak_ptr<ZQVParentLogViewController> weak = self<ZQVParentLogViewController>();
  sys::NotificationCenter::defaultCenter().addObserver(self<ZQVParentLogViewController>(),
                                                       ZQVUserInformation::kLoginLogout,
                                                       [weak](const sys::Notification&) {
                                                         if (auto screen = weak.lock()) screen->loginLogOut();
                                                       });
  socialLoginView_ =
      ZQVSocialLoginView::initWithFrame(ui::Rect(0, 0, sys::Device::screenWidth(), ZQVSocialLoginView::kRowHeight));
  socialLoginView_->setDelegate(std::static_pointer_cast<ZQVSocialLoginViewDelegate>(self<ZQVParentLogViewController>()));
  socialLoginBgView_->addSubview(socialLoginView_);
  event("Login");
}

void ZQVParentLogViewController::buildViews() {
  auto weakSelf = self<ZQVParentLogViewController>();
  bgView_ = std::make_shared<ui::View>();
  view()->addSubview(bgView_);
  iconImage_ = std::make_shared<ui::ImageView>(ui::Image::named("login_logo_image"));
  bgView_->addSubview(iconImage_);
  loginBgView_ = std::make_shared<ui::View>();
  bgView_->addSubview(loginBgView_);

  // Builds one input row and writes the new views straight into the members passed by reference.
  // The icon spans 12 to 32 points and the text starts at 44. The tag is what
  // textFieldShouldReturn() uses to tell the fields apart: 1 for the account, 2 for the password.
  auto box = [this](std::shared_ptr<ui::View>& holder, std::shared_ptr<ui::ImageView>& icon,
                    std::shared_ptr<ui::TextField>& field, long tag, const char* placeholder) {
    holder = std::make_shared<ui::View>();
    icon = std::make_shared<ui::ImageView>(ui::Rect(12, 12, 20, 20));
    field = std::make_shared<ui::TextField>(ui::Rect(44, 0, 250, 44));
    field->setTag(tag);
    field->setPlaceholder(placeholder);
    holder->addSubview(icon);
    holder->addSubview(field);
    loginBgView_->addSubview(holder);
  };
  box(accountBgView_, accountImageView_, tfAccount_, 1, "请输入帐号/手机号");
  box(secrectBgView_, secrectImageView_, tfSecrect_, 2, "请输入密码");
  tfSecrect_->setSecureTextEntry(true);

  logBtn_ = std::make_shared<ui::Button>();
  logBtn_->setTitle("登录");
  logBtn_->setTitleColor(ui::Color::white());
  logBtn_->addTarget(weakSelf, &ZQVParentLogViewController::logBtnClick, ui::ControlEvent::TouchUpInside);
  loginBgView_->addSubview(logBtn_);

  registerBgView_ = std::make_shared<ui::View>();
  registerBtn_ = std::make_shared<ui::Button>(ui::Rect(0, 0, 100, 44));
  registerBtn_->setTitle("注册新帐号");
  registerBtn_->addTarget(weakSelf, &ZQVParentLogViewController::registerBtnClick, ui::ControlEvent::TouchUpInside);
  forgetPassWordBtn_ = std::make_shared<ui::Button>(ui::Rect(200, 0, 100, 44));
  forgetPassWordBtn_->setTitle("忘记密码?");
  forgetPassWordBtn_->addTarget(weakSelf, &ZQVParentLogViewController::forgetPassWord, ui::ControlEvent::TouchUpInside);
  registerBgView_->addSubview(registerBtn_);
  registerBgView_->addSubview(forgetPassWordBtn_);
  loginBgView_->addSubview(registerBgView_);

  socialLoginBgView_ = std::make_shared<ui::View>();
  bgView_->addSubview(socialLoginBgView_);

  const double width = sys::Device::screenWidth();
  const double height = sys::Device::screenHeight();
  const double size = ZQVCustomExtra::layoutiphone6plus(14, 13, 12, 12);
  // The two lines keep to the last 50 points: the social row above reaches 55 points from the
  // bottom on every screen.
  botView_ = std::make_shared<ui::View>(ui::Rect(0, height - 2 * kBottomLine, width, 2 * kBottomLine));
  downAppLabel_ = lineLabel("如果你是老师,请下载", sys::Config::string("teacherAppName"), true, size);
  downAppLabel_->setFrame(ui::Rect(0, 0, width, kBottomLine));
  // The button has the same frame as the label and is added after it, so it lies on top and
  // receives the touches meant for the underlined text.
  downAppButton_ = std::make_shared<ui::Button>(ui::Rect(0, 0, width, kBottomLine));
  downAppButton_->addTarget(weakSelf, &ZQVParentLogViewController::downAppCilck, ui::ControlEvent::TouchUpInside);
  zorviLabel_ = lineLabel("官方网站 ", sys::Config::string("website"), false, size);
  zorviLabel_->setFrame(ui::Rect(0, kBottomLine, width, kBottomLine));
  botView_->addSubview(downAppLabel_);
  botView_->addSubview(downAppButton_);
  botView_->addSubview(zorviLabel_);
  bgView_->addSubview(botView_);

  closeBtn_ = std::make_shared<ui::Button>(ui::Rect(width - 54, 20, 44, 44));
  // Grey on the white page (the alerts' white cross would not show here).
  closeBtn_->setImage(ui::Image::named("login_close_image"));
  closeBtn_->addTarget(weakSelf, &ZQVParentLogViewController::leftItemAction, ui::ControlEvent::TouchUpInside);
  // Added last, so the close button stays above the other page views wherever they overlap.
  bgView_->addSubview(closeBtn_);
}

void ZQVParentLogViewController::showPointView() {
  const double width = sys::Device::screenWidth();
  const double height = sys::Device::screenHeight();
  // Only screen heights of exactly 736 or 667 points count as large; any other height, taller ones
  // included, gets the packed layout.
  const bool large = height == 736 || height == 667;
  // The two larger screens keep their roomier layout; the smaller ones pack the form up.
  const double x = (width - 320) / 2;
  iconImage_->setFrame(ui::Rect((width - 125) / 2, large ? 90 : 40, 125, 68));
  // The form is a fixed 320 points wide and centred; its height is the exact sum of its rows.
  // Account box 0 to 44, password box 54 to 98, login button 113 to 157, link row 157 to 201, and
  // 44 * 4 + 25 = 201. On a 667-point screen the logo ends at 90 + 68 = 158 and the form starts at
  // 198. Changing a row or gap means changing this height too, or the link row may fall outside
  // its parent and lose its touches.
  loginBgView_->setFrame(ui::Rect(x, iconImage_->frame().maxY() + (large ? 40 : 17), 320, 44 * 4 + 25));
  accountBgView_->setFrame(ui::Rect(10, 0, 300, 44));
  secrectBgView_->setFrame(ui::Rect(10, accountBgView_->frame().maxY() + 10, 300, 44));
  logBtn_->setFrame(ui::Rect(10, secrectBgView_->frame().maxY() + 15, 300, 44));
  registerBgView_->setFrame(ui::Rect(10, logBtn_->frame().maxY(), 300, 44));
  // The larger screens' social buttons are bigger and lower (they end 88 points into the row), and
  // a touch outside the holder reaches none of them: there the holder takes the row's full height.
  socialLoginBgView_->setFrame(ui::Rect(0, height - 143, width, large ? ZQVSocialLoginView::kRowHeight : 66));
}

void ZQVParentLogViewController::showSubViewStyle() {
  for (auto& holder : {accountBgView_, secrectBgView_}) {
    holder->setCornerRadius(3);
    holder->setBorderWidth(1);
    holder->setBorderColor(kBoxGrey);
    holder->setClipsToBounds(true);
  }
  tfAccount_->setBorderStyle(ui::TextBorderStyle::None);
  tfSecrect_->setBorderStyle(ui::TextBorderStyle::None);
  accountImageView_->setImage(ui::Image::named("login_account_icon_1"));
  secrectImageView_->setImage(ui::Image::named("login_password_icon_1"));
  logBtn_->setBackgroundColor(kButtonGreen);
  logBtn_->setBackgroundImage(ui::Image::withColor(kButtonPressed, logBtn_->frame().size), ui::ControlState::Highlighted);
  logBtn_->setCornerRadius(3);
  logBtn_->setClipsToBounds(true);
  registerBtn_->setTitleColor(kThemeGreen);
  forgetPassWordBtn_->setTitleColor(kThemeGreen);
  // Hides both bottom lines together, and with them the download button, unless isInspectoff() is
  // true.
  botView_->setHidden(!ZQVUserDefaults::isInspectoff());
  tfAccount_->setReturnKeyType(ui::ReturnKeyType::Next);
  tfSecrect_->setReturnKeyType(ui::ReturnKeyType::Done);
  auto delegate = std::static_pointer_cast<ui::TextFieldDelegate>(self<ZQVParentLogViewController>());
  tfAccount_->setDelegate(delegate);
  tfSecrect_->setDelegate(delegate);
}

// --- Appearing ---

void ZQVParentLogViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setStatusWithUIStatusBarStyleDefault();
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, true);
  // On every appearance the account field goes back to the stored name and the password is
  // emptied, so text typed before leaving for another screen does not survive the return.
  tfAccount_->setText(ZQVUserDefaults::userName().value_or(""));
  tfSecrect_->setText("");
  tfAccount_->resignFirstResponder();
  tfSecrect_->resignFirstResponder();
  restoreForm(false);
}

void ZQVParentLogViewController::viewWillDisappear(bool animated) {
  BaseViewController::viewWillDisappear(animated);
  closeWaitView();
  tfAccount_->setText(ZQVUserDefaults::userName().value_or(""));
  tfAccount_->resignFirstResponder();
  tfSecrect_->resignFirstResponder();
  restoreForm(false);
}

// Undoes what textFieldDidBeginEditing() does on a short screen: page back to y = 0, logo visible
// again. On other screens the values are already these, so calling it is harmless. The closure
// copies the view pointers rather than the screen, so it can run without the screen being alive.
void ZQVParentLogViewController::restoreForm(bool animated) {
  auto apply = [bg = bgView_, icon = iconImage_] {
    bg->setFrame(ui::Rect(0, 0, bg->frame().width(), bg->frame().height()));
    icon->setAlpha(1);
  };
  if (animated) ui::View::animateWithDuration(0.3, apply);
  else apply();
}

// --- Editing ---

// Each box is green, with its icon lit, while its field is being edited. Moving from one field to
// the other, the second's begin and the first's end come in either order: the boxes read the
// fields at each of them rather than trusting which came last.
void ZQVParentLogViewController::showEditedBox() {
  const bool account = tfAccount_->isEditing();
  const bool secret = tfSecrect_->isEditing();
  accountBgView_->setBorderColor(account ? kLinkGreen : kBoxGrey);
  secrectBgView_->setBorderColor(secret ? kLinkGreen : kBoxGrey);
  accountImageView_->setImage(ui::Image::named(account ? "login_account_icon_2" : "login_account_icon_1"));
  secrectImageView_->setImage(ui::Image::named(secret ? "login_password_icon_2" : "login_password_icon_1"));
}

void ZQVParentLogViewController::textFieldDidBeginEditing(ui::TextField& textField) {
  // Only a 480-point screen moves the page up and fades the logo out.
  if (sys::Device::screenHeight() == 480) {
    ui::View::animateWithDuration(0.3, [bg = bgView_, icon = iconImage_] {
      bg->setFrame(ui::Rect(0, kEditShift, bg->frame().width(), bg->frame().height()));
      icon->setAlpha(0);
    });
  }
  // The flags record which field began editing last and are not cleared when editing ends. Both
  // are false until the first edit; after that exactly one is true. log() uses them to pick the
  // field whose keyboard it dismisses.
  accountFlag_ = &textField == tfAccount_.get();
  secFlag_ = !accountFlag_;
  showEditedBox();
}

void ZQVParentLogViewController::textFieldDidEndEditing(ui::TextField&) { showEditedBox(); }

std::optional<bool> ZQVParentLogViewController::textFieldShouldReturn(ui::TextField& textField) {
  // Next on the account field moves the focus to the password; Done on the password closes the
  // keyboard, restores the page and signs in.
  if (textField.tag() == 1) {
    tfSecrect_->becomeFirstResponder();
  } else if (textField.tag() == 2) {
    tfSecrect_->resignFirstResponder();
    restoreForm(true);
    log();
  }
  return true;
}

void ZQVParentLogViewController::touchesBegan(const ui::Touches& touches, const ui::Event& event) {
  tfAccount_->resignFirstResponder();
  tfSecrect_->resignFirstResponder();
  restoreForm(true);
  BaseViewController::touchesBegan(touches, event);
}

// --- Signing in ---

void ZQVParentLogViewController::logBtnClick() { log(); }

// Shared by the login button, the Done key and the retry after the similar-account alert. It reads
// the fields at the moment it runs, so a caller changes them first and then calls it. The
// analytics event is counted before the in-flight check, so a tap that sends nothing is still
// counted.
void ZQVParentLogViewController::log() {
  event("LByAccount");
  // One sign-in at a time: a second tap while one is in flight sends nothing.
  if (isloginQue_) return;
  if (accountFlag_) {
    tfAccount_->resignFirstResponder();
    restoreForm(true);
  }
  if (secFlag_) {
    tfSecrect_->resignFirstResponder();
    restoreForm(true);
  }
  const std::string accountText = tfAccount_->text();
  const std::string passwordText = tfSecrect_->text();
  if (accountText.empty()) return ZQVStringUtil::showNotice("请输入帐号");
  if (passwordText.empty()) return ZQVStringUtil::showNotice("请输入密码");
  // The length is counted in bytes and both ends are allowed: 5 characters of ASCII are refused,
  // while 6 and 20 go on to the character test. This looks at the text as typed; blanks are taken
  // out only afterwards, when the values to send are made.
  if (passwordText.size() < 6 || passwordText.size() > 20 || !ZQVCustomExtra::stringIsNumberAndLetter(passwordText)) {
    return ZQVStringUtil::showNotice("密码为6-20位，包含数字或字母");
  }
  // The wait view and the flag are set only after all checks have passed, so the early returns
  // above have nothing to undo. Both reply handlers must clear the flag, or no further sign-in
  // could start.
  showWaitWithMessage("正在登录....");
  isloginQue_ = true;
  const std::string account = accountroads::withoutBlanks(accountText);
  const std::string passwordMd5 = sys::md5Hex(accountroads::withoutBlanks(passwordText));
  const sys::Json params = {{"account", account},
                            {"password", passwordMd5},
                            {"appId", ZQVCustomExtra::getAppId()},
                            {"imei", WQUserDataManager::readUniqueIdentification().value_or("")}};
  if (!loginRequset_) loginRequset_ = ZQVLoginRequest::loginRequestNetWork();
  std::weak_ptr<ZQVParentLogViewController> weak = self<ZQVParentLogViewController>();
  loginRequset_->loginAction(
      [weak, account, passwordMd5](const sys::Json& reply) {
        auto screen = weak.lock();
        if (!screen) return;
        screen->isloginQue_ = false;
        screen->loginSucceed(reply, account, passwordMd5);
      },
      [weak](const sys::Json& reply, const sys::Error& error) {
        auto screen = weak.lock();
        if (!screen) return;
        // Cleared before the alert can be offered: confirming it calls log(), which would return
        // at once if the flag were still set.
        screen->isloginQue_ = false;
        if (!screen->proposeLikeAccount(reply)) screen->loginFail(error);
      },
      params);
}

// Reaching this handler does not yet mean success: only result "1" signs in, and anything else
// shows the server's message or a default text. The student test comes before the phone test, so a
// student's account without a phone goes to the parent accounts and not to phone binding.
void ZQVParentLogViewController::loginSucceed(const sys::Json& reply, const std::string& account,
                                              const std::string& passwordMd5) {
  closeWaitView();
  if (!reply.is_object() || reply.empty() || accountroads::textOf(reply, "result") != "1") {
    const std::string message = accountroads::textOf(reply, "msg");
    ZQVStringUtil::showNotice(message.empty() ? "登录失败" : message);
    return;
  }
  // The password digest is stored before the record: storing the record checks it.
  ZQVUserDefaults::setIsLogin(true);
  ZQVUserDefaults::setUserName(account);
  ZQVUserDefaults::setPassWord(passwordMd5);
  ZQVUserInformation::userInformationSucceed(reply);
  auto user = ZQVUserInformation::loginUser();
  if (user && str(user->userType) == "S") return quePatriarchAccountList();
  const auto data = reply.find("data");
  if (data == reply.end() || accountroads::textOf(*data, "accountMobile").empty()) return goAddPhoneNumber();
  ZQVUserInformation::requestInformation();
  loginSucceedGoPage();
}

// Returns true only when it has taken over the failure by showing the alert, which needs result
// "5" and a non-empty suggested account. On false the wait view is still open, and the caller goes
// on to loginFail(), which closes it.
bool ZQVParentLogViewController::proposeLikeAccount(const sys::Json& reply) {
  if (accountroads::textOf(reply, "result") != "5") return false;
  const auto data = reply.find("data");
  likeAccount_ = data != reply.end() ? accountroads::textOf(*data, "likeAccount") : "";
  if (likeAccount_.empty()) return false;
  closeWaitView();
  alert_ = std::make_shared<ui::AlertView>("友情提醒", withAccount(accountroads::textOf(reply, "msg"), tfAccount_->text()),
                                           std::static_pointer_cast<ui::AlertViewDelegate>(self<ZQVParentLogViewController>()),
                                           "取消", std::vector<std::string>{"确定"});
  alert_->setTag(kLikeAccountAlertTag);
  alert_->show();
  return true;
}

void ZQVParentLogViewController::alertViewClickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex) {
  // Index 0 is the cancel button and 1 the confirm button, so cancelling leaves the form as it
  // was.
  if (alertView.tag() != kLikeAccountAlertTag || buttonIndex != 1) return;
  tfAccount_->setText(likeAccount_);
  std::weak_ptr<ZQVParentLogViewController> weak = self<ZQVParentLogViewController>();
  // The retry runs 0.1 seconds later with the suggested account and whatever the password field
  // then holds. The weak pointer turns it into a no-op if the screen is gone by then.
  sys::MainLoop::shared().postDelayed(0.1, [weak] {
    if (auto screen = weak.lock()) screen->log();
  });
}

void ZQVParentLogViewController::loginFail(const sys::Error& error) {
  closeWaitView();
  showErr(&error, "网络异常稍后重试");
}

// --- Where a sign-in leads ---

void ZQVParentLogViewController::quePatriarchAccountList() {
  showWaitWithMessage("正在加载....");
  auto request = ZQVStudentToPatriarchAccountListRequest::studentToPatriarchAccountListRequestNetWork();
  listRequest_ = request;
  std::weak_ptr<ZQVParentLogViewController> weak = self<ZQVParentLogViewController>();
  request->studentToPatriarchAccountListAction(
      [weak](const sys::Json& reply) {
        auto screen = weak.lock();
        if (!screen) return;
        screen->closeWaitView();
        AccountRoad road;
        road.kind = AccountRoad::Kind::PatriarchAccountList;
        if (auto data = reply.find("data"); data != reply.end() && data->is_array()) {
          for (const auto& item : *data) road.dataSource.push_back(ZQVLoginUserInfoModel::initDictionary(item));
        }
        if (road.dataSource.empty()) return screen->registerGAccount();
        road.stuaccount = screen->tfAccount_->text();
        road.stupassword = screen->tfSecrect_->text();
        screen->openRoad(road);
      },
      [weak](const sys::Error&) {
        auto screen = weak.lock();
        if (!screen) return;
        screen->closeWaitView();
        screen->showErr(nullptr, "网络异常稍后重试");
      },
      sys::Json::object());
}

void ZQVParentLogViewController::registerGAccount() {
  event("Register");
  AccountRoad road;
  road.userType = "G";
  road.stuaccount = tfAccount_->text();
  road.stupassword = tfSecrect_->text();
  road.pageType = 5;
  openRoad(road);
}

void ZQVParentLogViewController::goAddPhoneNumber() {
  // The stored sign-in is removed before phone binding opens, so an account without a phone does
  // not stay in the store if the user abandons that step.
  StoredSignIn::remove();
  AccountRoad road;
  road.userType = "G";
  road.pageType = 2;
  openRoad(road);
}

void ZQVParentLogViewController::loginSucceedGoPage() {
  ZQVUserInformation::loginSucceed();
  ZQVUserInformation::requestClassInit();
  if (!signedInChildHasClass()) {
    auto finish = std::make_shared<ZQVRegisterFinishViewController>();
    finish->setPageType(1);
    finish->setType(2);
    if (auto navigation = navigationController()) navigation->pushViewController(finish, true);
    return;
  }
  const auto& hooks = accountsHooks();
  // An existing main screen lies beneath this one, so dismissing is enough; otherwise the hook
  // creates it. With neither hook set, nothing happens.
  if (hooks.rootNaviController && hooks.rootNaviController()) {
    dismissViewController(true);
  } else if (hooks.creationRootNaviController) {
    hooks.creationRootNaviController();
  }
}

void ZQVParentLogViewController::openRoad(const AccountRoad& road) {
  // A set opener takes over completely, for both kinds of road. Without one, the parent-account
  // list is pushed here and every other road goes to the account look-up, where an absent data
  // origin or open id becomes an empty string.
  if (roadOpener()) return roadOpener()(*this, road);
  if (road.kind == AccountRoad::Kind::PatriarchAccountList) {
    auto list = std::make_shared<ZQVPatriarchAccountListViewController>();
    list->setDataSource(road.dataSource);
    list->setStuaccount(road.stuaccount);
    list->setStupassword(road.stupassword);
    if (auto navigation = navigationController()) navigation->pushViewController(list, true);
    return;
  }
  openAccountLookUp(*this, {road.pageType, road.userType, road.phoneNumber, road.stuaccount, road.stupassword,
                            road.dataOrigin.value_or(""), road.openid.value_or("")});
}

// --- Other actions ---

void ZQVParentLogViewController::registerBtnClick() {
  registerGoPage(std::nullopt, std::nullopt);
  event("Register");
}

void ZQVParentLogViewController::registerGoPage(const std::optional<std::string>& dataOrigin,
                                                const std::optional<std::string>& openId) {
  AccountRoad road;
  road.userType = "G";
  road.pageType = 1;
  // The open id travels only together with a data origin; given alone, it is dropped. The plain
  // register button passes neither.
  if (dataOrigin) {
    road.dataOrigin = dataOrigin;
    road.openid = openId;
  }
  openRoad(road);
}

void ZQVParentLogViewController::forgetPassWord() {
  AccountRoad road;
  road.pageType = 6;
  openRoad(road);
}

void ZQVParentLogViewController::downAppCilck() {
  ui::Application::shared()->openURL(sys::Config::string("teacherAppLink"));
}

void ZQVParentLogViewController::leftItemAction() {
  const auto& hooks = accountsHooks();
  // Uses the same test as loginSucceedGoPage(): with a main screen present this one is dismissed,
  // otherwise it is popped from its own navigation.
  if (hooks.rootNaviController && hooks.rootNaviController()) {
    dismissViewController(true);
  } else if (auto navigation = navigationController()) {
    navigation->popViewControllerAnimated(false);
  }
}

void ZQVParentLogViewController::loginLogOut() {
  if (auto navigation = navigationController()) navigation->popToRootViewControllerAnimated(true);
}
