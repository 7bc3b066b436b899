// Sign-in with a WeChat, QQ or Weibo account from the sign-in screen's social row.
#include "accounts/ZQVUserInformation.h"
#include "accounts/requests/ZQVLoginRequest.h"
#include "accounts/screens/ZQVParentLogViewController.h"
#include "foundation/ZQVStringUtil.h"
#include "kits/Analytics.h"
#include "kits/ShareKit.h"
#include "server/ZQVUserDefaults.h"
#include "sys/Error.h"
#include "sys/Json.h"
#include "sys/Text.h"

namespace {

// A reply's value as text: strings as they are, numbers in decimal, anything else "".
std::string replyText(const sys::Json& object, const char* key) {
  if (!object.is_object()) return "";
  auto it = object.find(key);
  if (it == object.end() || !(it->is_string() || it->is_number())) return "";
  return it->is_string() ? it->get<std::string>() : sys::describe(*it);
}

}  // namespace

void ZQVParentLogViewController::socialLoginViewClick(const std::string& name) {
  // A second tap while a sign-in is in flight does nothing.
  if (isloginQue_) return;
  auto platform = ZQVSocialLoginView::platformNamed(name);
  if (!platform) return;
  kits::Analytics::shared()->event(platform->event);
  const auto& calls = socialLoginCalls();
  const auto& login = name == "qq" ? calls.qqLogin : name == "wxsession" ? calls.wxLogin : calls.sinaLogin;
  if (!login) return;
  std::weak_ptr<ZQVParentLogViewController> weak = self<ZQVParentLogViewController>();
  const std::string dataOrigin = platform->dataOrigin;
  // Only the ids are read from the account; its tokens stay with the kit.
  login(self<ZQVParentLogViewController>(), [weak, dataOrigin](const kits::SocialAccount& account) {
    if (auto screen = weak.lock()) screen->socialLoginQue(account, dataOrigin);
  });
}

void ZQVParentLogViewController::socialLoginQue(const kits::SocialAccount& account, const std::string& dataOrigin) {
  if (isloginQue_) return;
  isloginQue_ = true;
  showWaitWithMessage("正在登录....");
  sys::Json params = {{"dataOrigin", dataOrigin}};
  if (!account.openId.empty()) params["openid"] = account.openId;
  if (!loginRequset_) loginRequset_ = ZQVLoginRequest::loginRequestNetWork();
  std::weak_ptr<ZQVParentLogViewController> weak = self<ZQVParentLogViewController>();
  const std::string usid = account.usid;
  loginRequset_->loginSocialAction(
      [weak](const sys::Json& reply) {
        auto screen = weak.lock();
        if (!screen) return;
        screen->socialLoginSucceed(reply);
        screen->isloginQue_ = false;
      },
      [weak, dataOrigin, usid](const sys::Json& reply, const sys::Error& error) {
        auto screen = weak.lock();
        if (!screen) return;
        screen->isloginQue_ = false;
        if (replyText(reply, "result") == "5") {
          // No account for this social identity yet: registration, with the platform's user id.
          screen->closeWaitView();
          screen->registerGoPage(dataOrigin, usid);
          return;
        }
        screen->loginFail(error);
      },
      params);
}

void ZQVParentLogViewController::socialLoginSucceed(const sys::Json& reply) {
  closeWaitView();
  if (!reply.is_object() || reply.empty() || replyText(reply, "result") != "1") {
    const std::string message = replyText(reply, "msg");
    ZQVStringUtil::showNotice(message.empty() ? "登录失败" : message);
    return;
  }
  // No stored password: storing the record compares a stored one with the record's and would
  // sign the social account out again.
  ZQVUserDefaults::setPassWord(std::nullopt);
  ZQVUserInformation::userInformationSucceed(reply);
  ZQVUserDefaults::setIsLogin(true);
  const auto data = reply.find("data");
  if (data == reply.end() || replyText(*data, "accountMobile").empty()) return goAddPhoneNumber();
  ZQVUserInformation::requestInformation();
  loginSucceedGoPage();
}
