/*
 * Shows an already registered account and signs in to it with one press. buildViews fills the page
 * from userInfoModel_, and loginButtonClick sends that model's account to the service. A good
 * reply goes through loginSucceed, which records the sign-in and then lets goOn choose the next
 * screen from pageType_ and childs_. signingIn_ spans the time from sending to either reply and
 * holds back further presses. The model, children and page type have to be set by whoever opens
 * the page.
 */
#include "accounts/screens/ZQVRegisterAccountExistingViewController.h"

#include <algorithm>

#include "accounts/AccountsHooks.h"
#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "accounts/requests/ZQVLoginRequest.h"
#include "accounts/screens/AccountRoadSupport.h"
#include "accounts/screens/AccountRoads.h"
#include "accounts/screens/ZQVRegisterFinishViewController.h"
#include "foundation/WebImage.h"
#include "foundation/ZQVCustomExtra.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "foundation/ZQVStringUtil.h"
#include "server/WQUserDataManager.h"
#include "server/ZQVUserDefaults.h"
#include "sys/Device.h"
#include "sys/Error.h"
#include "sys/Json.h"
#include "sys/Text.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

using namespace accountroads;

ZQVRegisterAccountExistingViewController::ZQVRegisterAccountExistingViewController() = default;
ZQVRegisterAccountExistingViewController::~ZQVRegisterAccountExistingViewController() = default;

// The views copy their texts from the model once, while the page loads. A model set later changes
// what is sent at sign-in but not what is shown.
void ZQVRegisterAccountExistingViewController::setUserInfoModel(std::shared_ptr<ZQVLoginUserInfoModel> model) {
  userInfoModel_ = std::move(model);
}

void ZQVRegisterAccountExistingViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  buildViews();
}

void ZQVRegisterAccountExistingViewController::buildViews() {
  const double W = sys::Device::screenWidth();
  const double small = layoutL(14, 13, 12, 12);
  const double large = layoutL(19, 18, 17, 17);
  // Each label goes straight into userBgView_, so that view has to exist before the first call.
  auto label = [&](const ui::Rect& frame, const std::string& text, double size, const ui::Color& color,
                   ui::TextAlignment alignment) {
    auto made = std::make_shared<ui::Label>(frame);
    made->setText(text);
    made->setFont(ui::Font::systemFont(size));
    made->setTextColor(color);
    made->setTextAlignment(alignment);
    userBgView_->addSubview(made);
    return made;
  };

  userBgView_ = std::make_shared<ui::View>(ui::Rect(0, 10, W, 240));
  userBgView_->setBackgroundColor(ui::Color::white());
  view()->addSubview(userBgView_);
  explainLabel_ = label(ui::Rect(15, 15, W - 30, 15), "该手机号码已注册，已绑定的账号:", small, labelGrey(),
                        ui::TextAlignment::Left);

  headImageView_ = std::make_shared<ui::ImageView>(ui::Rect((W - 80) / 2, 45, 80, 80));
  // Half of the 80 point side, which makes the square a circle; clipping applies it to the picture
  // as well.
  headImageView_->setCornerRadius(40);
  headImageView_->setClipsToBounds(true);
  auto placeholder = ui::Image::named("chat_head_image");
  const std::string avatar = userInfoModel_ ? str(userInfoModel_->avatar) : std::string();
  if (avatar.empty()) {
    headImageView_->setImage(placeholder);
  } else {
    setImageWithURL(headImageView_, avatar, placeholder);
  }
  userBgView_->addSubview(headImageView_);

  accountLabel_ = label(ui::Rect(15, 135, W - 30, 18), userInfoModel_ ? str(userInfoModel_->account) : "", large,
                        themeGreen(), ui::TextAlignment::Center);
  passWordTitleLable_ = label(ui::Rect(15, 177, W - 30, 14), "你的新密码", small, labelGrey(), ui::TextAlignment::Center);
  passWordLable_ = label(ui::Rect(15, 202, W - 30, 21), userInfoModel_ ? str(userInfoModel_->passwordPlaintext) : "",
                         large, ui::Color::black(), ui::TextAlignment::Center);

  auto me = self<ZQVRegisterAccountExistingViewController>();
  // Unlike the labels, the buttons are placed in the page's own coordinates. The white panel ends
  // at 10 + 240 = 250, the first button covers 275 to 324 and the second 335 to 384.
  auto button = [&](double y, const std::string& title, bool filled) {
    auto made = std::make_shared<ui::Button>(ui::Rect(15, y, W - 30, 49));
    made->setTitle(title);
    made->setTitleColor(filled ? ui::Color::white() : themeGreen());
    made->setBackgroundColor(filled ? themeGreen() : ui::Color::white());
    made->titleLabel()->setFont(ui::Font::systemFont(layoutL(20, 20, 19, 19)));
    made->setCornerRadius(5);
    made->setBorderWidth(0.5);
    made->setBorderColor(themeGreen());
    view()->addSubview(made);
    return made;
  };
  loginButton_ = button(275, "立即登录", true);
  loginButton_->addTarget(me, &ZQVRegisterAccountExistingViewController::loginButtonClick,
                          ui::ControlEvent::TouchUpInside);
  othenloginButton_ = button(335, "切换其他登录方式", false);
  othenloginButton_->addTarget(me, &ZQVRegisterAccountExistingViewController::othenloginButtonClick,
                               ui::ControlEvent::TouchUpInside);
}

void ZQVRegisterAccountExistingViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setNavBarWithTitle("已注册");
  setNavBarLeftItemWithTitle("取消");
}

// Cancelling and choosing another way to sign in come to the same thing: the whole road is dropped
// and the navigation returns to its root.
void ZQVRegisterAccountExistingViewController::leftItemAction() {
  if (auto navigation = navigationController()) navigation->popToRootViewControllerAnimated(true);
}

void ZQVRegisterAccountExistingViewController::othenloginButtonClick() { leftItemAction(); }

// --- Signing in ---

void ZQVRegisterAccountExistingViewController::loginButtonClick() {
  if (!userInfoModel_) return;
  // One sign-in at a time: a press while one is on its way sends nothing.
  if (signingIn_) return;
  // A status of 0 stops here, before anything is sent. signingIn_ is still false at this point, so
  // a later press gets the same hint again.
  if (userInfoModel_->status == 0) {
    const auto& screens = accountRoadScreens();
    if (screens.disabledAccountHint) {
      screens.disabledAccountHint();
    } else {
      ZQVStringUtil::showNotice("登录失败");
    }
    return;
  }
  showWaitWithMessage("正在登录....");
  // Set before the request goes out. Both reply handlers must clear it, or the button would stay
  // dead for the rest of the page's life.
  signingIn_ = true;
  const sys::Json params = {{"account", str(userInfoModel_->account)},
                            {"password", str(userInfoModel_->passwd)},
                            {"appId", ZQVCustomExtra::getAppId()},
                            {"imei", WQUserDataManager::readUniqueIdentification().value_or("")}};
  // Made at the first attempt and kept in the page, so a retry uses the same request object.
  if (!loginRequset_) loginRequset_ = ZQVLoginRequest::loginRequestNetWork();
  // The reply may come after the page has gone. The weak pointer then fails to lock and the page
  // records no sign-in.
  std::weak_ptr<ZQVRegisterAccountExistingViewController> weak = self<ZQVRegisterAccountExistingViewController>();
  loginRequset_->loginAction(
      [weak](const sys::Json& reply) {
        if (auto screen = weak.lock()) screen->loginSucceed(reply);
      },
      [weak](const sys::Json&, const sys::Error& error) {
        auto screen = weak.lock();
        if (!screen) return;
        screen->signingIn_ = false;
        screen->closeWaitView();
        screen->showErr(&error, "网络异常稍后重试");
      },
      params);
}

// Called for any reply the request reports as a success, which doesn't yet mean that the account
// was accepted. The model is read without a check, relying on loginButtonClick sending nothing
// without one, so it must stay set while a request is under way.
void ZQVRegisterAccountExistingViewController::loginSucceed(const sys::Json& reply) {
  signingIn_ = false;
  closeWaitView();
  // Only an object whose result is 1 counts. A reply with result 0 and a msg shows that msg;
  // without a msg the general failure text appears. The page stays open for another try.
  if (!reply.is_object() || reply.empty() || sys::intValue(textOf(reply, "result")) != 1) {
    const std::string message = textOf(reply, "msg");
    ZQVStringUtil::showNotice(message.empty() ? "登录失败" : message);
    return;
  }
  // The sign-in is recorded in full before goOn, which may put another screen on top or leave the
  // road.
  ZQVUserDefaults::setIsLogin(true);
  ZQVUserDefaults::setUserName(str(userInfoModel_->account));
  ZQVUserDefaults::setPassWord(str(userInfoModel_->passwd));
  ZQVUserInformation::userInformationSucceed(reply);
  ZQVUserInformation::requestInformation();
  ZQVUserInformation::loginSucceed();
  goOn();
}

// The order decides: page type 5 wins even when there are children to bind, children come next,
// and the remaining case leaves the road altogether.
void ZQVRegisterAccountExistingViewController::goOn() {
  auto navigation = navigationController();
  if (pageType_ == 5) {
    // The next screen is made by a hook so that this page needn't know its class. When the hook is
    // empty or gives no screen, the page stays where it is.
    const auto& make = accountsHooks().registerKinshipScreen;
    auto kinship = make ? make(stuaccount_, stupassword_) : nullptr;
    if (navigation && kinship) navigation->pushViewController(kinship, true);
    return;
  }
  if (!childs_.empty()) {
    const auto& make = accountsHooks().bindChildListScreen;
    auto list = make ? make(childs_, 1, str(userInfoModel_->account)) : nullptr;
    if (navigation && list) navigation->pushViewController(list, true);
    return;
  }
  leaveIntoMainOrSuccessPage(*this);
}
