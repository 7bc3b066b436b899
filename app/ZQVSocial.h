#pragma once
#include <functional>
#include <memory>
#include <string>

#include "app/ZQVSocialView.h"
#include "foundation/ZQVShareFinishReceiver.h"

namespace kits {
struct ShareResponse;
struct SocialAccount;
}  // namespace kits
// The share and social sign-in kit as the app uses it: the targets' set-up, the share panel, a
// share's result handed back to the screen that shares, and sign-in with a social account.
// A screen keeps one instance for as long as it shares. Main loop only.
class ZQVSocial : public ZQVSocialViewDelegate, public std::enable_shared_from_this<ZQVSocial> {
 public:
  // Called only when the platform authorised the user, with the kit's account for that platform.
  using LoginBlock = std::function<void(const kits::SocialAccount& account)>;

  // --- Set-up of the targets (keys and ids come from the settings) ---
  static void SocialKitSinaHandler();
  // Every target, with `url` as the link of the WeChat and QQ set-up.
  static void SocialKitConfiguration(const std::string& url);
  // "http://" and the API host in use: the stored server address, else the default host.
  static std::string serverLink();

  // --- Social sign-in ---
  static void sinaLogin(const std::shared_ptr<ui::ViewController>& presenting, LoginBlock block);
  static void qqLogin(const std::shared_ptr<ui::ViewController>& presenting, LoginBlock block);
  static void qqZoneLogin(const std::shared_ptr<ui::ViewController>& presenting, LoginBlock block);
  static void wxLogin(const std::shared_ptr<ui::ViewController>& presenting, LoginBlock block);

  // --- Sharing ---
  void shareList(const std::string& text, const std::string& title, const std::string& url,
                 const std::shared_ptr<ZQVShareFinishReceiver>& screen);
  // The same, then shows a new share panel over the key window.
  void showShareList(const std::string& text, const std::string& title, const std::string& url,
                     const std::shared_ptr<ZQVShareFinishReceiver>& screen);
  // Shares to the named platform; "" (cancel) and unknown names do nothing.
  void socialViewClick(const std::string& name) override;
  bool isDirectShareInIconActionSheet() const { return true; }
  // How the kit's Weibo edit-and-send page ended.
  void didFinishGetSocialDataInViewController(const kits::ShareResponse& response);
  // Hands the code to the sharing screen, while it is there.
  void socialFinishNotificationView(const std::string& code);

  // "3" Weibo, "2" WeChat friend or moments, "1" QQ and anything else.
  static std::string resultCodeForTarget(const std::string& target);

  std::shared_ptr<ZQVShareFinishReceiver> ctrl() const { return ctrl_.lock(); }
  const std::shared_ptr<ZQVSocialView>& sovialView() const { return sovialView_; }
  const std::string& snsText() const { return snsText_; }
  const std::string& snsTitle() const { return snsTitle_; }
  const std::string& snsurl() const { return snsurl_; }

 private:
  static void login(const std::string& platformName, LoginBlock block);
  void finishShare(const kits::ShareResponse& response);

  // The screen owns this object, so it is held weakly here.
  std::weak_ptr<ZQVShareFinishReceiver> ctrl_;
  std::shared_ptr<ZQVSocialView> sovialView_;
  std::string snsText_, snsTitle_, snsurl_;
};
