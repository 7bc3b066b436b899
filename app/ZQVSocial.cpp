/*
 * Configures the share kit, signs users in through social platforms and shares content. A share
 * runs in steps: shareList sets up the targets and keeps the content, the panel reports the chosen
 * platform to socialViewClick, and the kit's response ends in finishShare, which gives the waiting
 * screen a short code. Sign-ins skip the panel and answer through a closure.
 */
#include "app/ZQVSocial.h"

#include "app/ZQVAnalytcs.h"
#include "kits/ShareKit.h"
#include "server/ServerSettings.h"
#include "sys/Config.h"
#include "sys/Sandbox.h"

namespace {

std::shared_ptr<kits::ShareKit> shareKit() { return kits::ShareKit::shared(); }

// The fixed picture every share carries.
std::string shareImagePath() { return (sys::Sandbox::bundle() / "images" / "social_icon@2x.png").string(); }

}  // namespace

// --- Set-up ---

void ZQVSocial::SocialKitSinaHandler() {
  // The share kit's key is the analytics key of the same build.
  shareKit()->setAppKey(ZQVAnalytcs::appKey());
  shareKit()->openSSOWithRedirectURL(sys::Config::string("weiboRedirectURL"));
}

// The link is part of the kit's WeChat and QQ set-up, so shareList calls this again for each share
// with that share's url.
void ZQVSocial::SocialKitConfiguration(const std::string& url) {
  SocialKitSinaHandler();
  shareKit()->setWXAppId(sys::Config::string("wechatAppId"), sys::Config::string("wechatAppSecret"), url);
  shareKit()->setQQWithAppId(sys::Config::string("qqAppId"), sys::Config::string("qqAppKey"), url);
  shareKit()->setSupportWebView(true);
}

std::string ZQVSocial::serverLink() { return "http://" + ServerSettings::currentApiHost(); }

// --- Social sign-in ---

void ZQVSocial::login(const std::string& platformName, LoginBlock block) {
  // The closure captures the name and the block by value, as the answer can come after this call
  // has returned.
  shareKit()->login(platformName, [platformName, block](const kits::ShareResponse& response) {
    // Cancelled or refused: the sign-in just ends.
    if (response.responseCode != 200 || !block) return;
    auto account = shareKit()->socialAccount(platformName);
    // An authorised sign-in for which the kit holds no account ends without calling the block.
    if (account) block(*account);
  });
}

// The kit presents its own authorisation pages; the presenting screen is not needed by ours.
void ZQVSocial::sinaLogin(const std::shared_ptr<ui::ViewController>&, LoginBlock block) {
  SocialKitSinaHandler();
  login("sina", std::move(block));
}

void ZQVSocial::qqLogin(const std::shared_ptr<ui::ViewController>&, LoginBlock block) {
  SocialKitConfiguration("");
  login("qq", std::move(block));
}

void ZQVSocial::qqZoneLogin(const std::shared_ptr<ui::ViewController>&, LoginBlock block) {
  login("qzone", std::move(block));
}

void ZQVSocial::wxLogin(const std::shared_ptr<ui::ViewController>&, LoginBlock block) {
  SocialKitConfiguration(serverLink());
  login("wxsession", std::move(block));
}

// --- Sharing ---

void ZQVSocial::shareList(const std::string& text, const std::string& title, const std::string& url,
                          const std::shared_ptr<ZQVShareFinishReceiver>& screen) {
  SocialKitConfiguration(url);
  ctrl_ = screen;
  snsText_ = text;
  snsTitle_ = title;
  snsurl_ = url;
}

void ZQVSocial::showShareList(const std::string& text, const std::string& title, const std::string& url,
                              const std::shared_ptr<ZQVShareFinishReceiver>& screen) {
  shareList(text, title, url, screen);
  sovialView_ = ZQVSocialView::initWithFrame();
  // The panel holds its delegate weakly, so this object must stay alive until the user has chosen.
  // shared_from_this also requires it to be owned by a shared_ptr.
  sovialView_->setDelegate(std::static_pointer_cast<ZQVSocialViewDelegate>(shared_from_this()));
  sovialView_->showSocialView();
}

void ZQVSocial::socialViewClick(const std::string& name) {
  const kits::ShareContent content{snsText_, snsTitle_, snsurl_, shareImagePath()};
  // The kit's closures hold this object weakly: if the screen drops it before the share ends, the
  // result is discarded.
  std::weak_ptr<ZQVSocial> weak = shared_from_this();
  if (name == "qq" || name == "wxsession" || name == "qzone" || name == "wxtimeline") {
    shareKit()->postSNS({name}, content, [weak](const kits::ShareResponse& response) {
      if (auto self = weak.lock()) self->finishShare(response);
    });
  } else if (name == "sina") {
    // Weibo alone goes through the kit's editor page; the other four platforms are posted
    // directly. Both ways meet in finishShare.
    shareKit()->presentShareEditor(name, content, [weak](const kits::ShareResponse& response) {
      if (auto self = weak.lock()) self->didFinishGetSocialDataInViewController(response);
    });
  }
}

void ZQVSocial::didFinishGetSocialDataInViewController(const kits::ShareResponse& response) { finishShare(response); }

void ZQVSocial::finishShare(const kits::ShareResponse& response) {
  // The screen hears only of successful shares. A 200 for "wxtimeline" reaches it as "2"; a
  // cancelled or failed share sends it nothing.
  if (response.responseCode != 200) return;
  socialFinishNotificationView(resultCodeForTarget(response.target));
}

std::string ZQVSocial::resultCodeForTarget(const std::string& target) {
  if (target == "sina") return "3";
  if (target == "wxsession" || target == "wxtimeline") return "2";
  return "1";
}

void ZQVSocial::socialFinishNotificationView(const std::string& code) {
  if (auto screen = ctrl_.lock()) screen->socialFinish(code);
}
