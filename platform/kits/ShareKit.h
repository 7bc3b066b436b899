#pragma once
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "kits/KitCallLog.h"

namespace kits {

// An account returned by a social sign-in.
struct SocialAccount {
  std::string platformName;
  std::string userName;
  std::string openId;
  std::string usid;
  std::string accessToken;
  std::string iconURL;
};

// How a share or a sign-in ended: 200 is success; `target` names the platform that answered.
struct ShareResponse {
  int responseCode = 0;
  std::string target;
};

struct ShareContent {
  std::string text;
  std::string title;
  std::string url;
  std::string imagePath;
};

// The social share and sign-in kit, with WeChat, QQ and Weibo as targets. Completions arrive on
// the main loop.
class ShareKit {
 public:
  using ResponseHandler = std::function<void(const ShareResponse& response)>;

  virtual ~ShareKit() = default;
  static std::shared_ptr<ShareKit> shared();
  static void setShared(std::shared_ptr<ShareKit> kit);

  // "wechat" or "qq".
  virtual bool isAppInstalled(const std::string& app) = 0;
  virtual void setAppKey(const std::string& appKey) = 0;
  virtual void openSSOWithRedirectURL(const std::string& redirectURL) = 0;
  virtual void setWXAppId(const std::string& appId, const std::string& appSecret, const std::string& url) = 0;
  virtual void setQQWithAppId(const std::string& appId, const std::string& appKey, const std::string& url) = 0;
  virtual void setSupportWebView(bool support) = 0;

  // Posts to each of `targets` ("qq", "qzone", "wxsession", "wxtimeline", "sina").
  virtual void postSNS(const std::vector<std::string>& targets, const ShareContent& content,
                       ResponseHandler completion) = 0;
  // Opens the kit's own edit-and-send page for `target`; the handler hears how it ended.
  virtual void presentShareEditor(const std::string& target, const ShareContent& content,
                                  ResponseHandler completion) = 0;
  virtual void login(const std::string& platformName, ResponseHandler completion) = 0;
  virtual std::optional<SocialAccount> socialAccount(const std::string& platformName) = 0;
  // A URL that brings the user back from WeChat, QQ or Weibo; false when it is not for this kit.
  virtual bool handleOpenURL(const std::string& url) = 0;
};

// Records every call and answers with configured results.
class LocalShareKit final : public ShareKit {
 public:
  // The answer to a share that was not made: there is no app here to share to.
  static constexpr int kNotShared = 510;

  struct Configuration {
    std::string appKey;
    std::string redirectURL;
    std::string wechatAppId;
    std::string wechatAppSecret;
    std::string wechatURL;
    std::string qqAppId;
    std::string qqAppKey;
    std::string qqURL;
    bool supportWebView = false;
  };

  const KitCallLog& log() const { return log_; }
  Configuration configuration() const;
  void setInstalled(const std::string& app, bool installed);
  // The response code every share gets (kNotShared unless set; 200 is a share made).
  void setShareResponseCode(int code);
  // What a sign-in with `platformName` answers; the account is kept on success.
  void setLoginResult(const std::string& platformName, int responseCode, const SocialAccount& account);

  bool isAppInstalled(const std::string& app) override;
  void setAppKey(const std::string& appKey) override;
  void openSSOWithRedirectURL(const std::string& redirectURL) override;
  void setWXAppId(const std::string& appId, const std::string& appSecret, const std::string& url) override;
  void setQQWithAppId(const std::string& appId, const std::string& appKey, const std::string& url) override;
  void setSupportWebView(bool support) override;
  void postSNS(const std::vector<std::string>& targets, const ShareContent& content,
               ResponseHandler completion) override;
  void presentShareEditor(const std::string& target, const ShareContent& content,
                          ResponseHandler completion) override;
  void login(const std::string& platformName, ResponseHandler completion) override;
  std::optional<SocialAccount> socialAccount(const std::string& platformName) override;
  bool handleOpenURL(const std::string& url) override;

 private:
  struct LoginResult {
    int responseCode = 0;
    SocialAccount account;
  };

  KitCallLog log_;
  mutable std::mutex mutex_;
  Configuration configuration_;
  std::map<std::string, bool> installed_;
  int shareResponseCode_ = kNotShared;
  std::map<std::string, LoginResult> loginResults_;
  std::map<std::string, SocialAccount> accounts_;
};

}  // namespace kits
