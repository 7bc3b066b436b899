/*
 * Answers share, sign-in and app-return requests from values set beforehand, without contacting a
 * social platform. Requests go to the call log, settings are kept under one mutex, and completions
 * are queued on the main queue once that mutex is released. A sign-in copies the account of its
 * configured result into a second map, the one account lookups read. So a result has to be set
 * before the sign-in, and the sign-in has to succeed before the account can be found.
 */
#include "kits/ShareKit.h"

#include "kits/SharedKit.h"
#include "sys/DispatchQueue.h"

namespace kits {

std::shared_ptr<ShareKit> ShareKit::shared() { return SharedKit<ShareKit, LocalShareKit>::get(); }
// Setting a null pointer empties the slot, and the next shared() call then creates a fresh
// LocalShareKit.
void ShareKit::setShared(std::shared_ptr<ShareKit> kit) { SharedKit<ShareKit, LocalShareKit>::set(std::move(kit)); }

namespace {
// The handler and the response are captured by value because the caller's locals are gone by the
// time the queue runs the block. An empty handler is dropped first, since calling an empty
// std::function throws.
void answer(const ShareKit::ResponseHandler& completion, ShareResponse response) {
  if (!completion) return;
  sys::mainQueue().async([completion, response] { completion(response); });
}

bool startsWith(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}
}  // namespace

// Returns a copy, so the caller can read it without holding the mutex.
LocalShareKit::Configuration LocalShareKit::configuration() const {
  std::lock_guard lock(mutex_);
  return configuration_;
}

void LocalShareKit::setInstalled(const std::string& app, bool installed) {
  std::lock_guard lock(mutex_);
  installed_[app] = installed;
}

void LocalShareKit::setShareResponseCode(int code) {
  std::lock_guard lock(mutex_);
  shareResponseCode_ = code;
}

void LocalShareKit::setLoginResult(const std::string& platformName, int responseCode, const SocialAccount& account) {
  std::lock_guard lock(mutex_);
  loginResults_[platformName] = LoginResult{responseCode, account};
}

bool LocalShareKit::isAppInstalled(const std::string& app) {
  log_.record("isAppInstalled", {app});
  std::lock_guard lock(mutex_);
  auto it = installed_.find(app);
  // An app that was never configured counts as not installed.
  return it != installed_.end() && it->second;
}

// Keys and secrets are kept in the configuration only, never in the call log.
void LocalShareKit::setAppKey(const std::string& appKey) {
  log_.record("setAppKey");
  std::lock_guard lock(mutex_);
  configuration_.appKey = appKey;
}

void LocalShareKit::openSSOWithRedirectURL(const std::string& redirectURL) {
  log_.record("openSSOWithRedirectURL", {redirectURL});
  std::lock_guard lock(mutex_);
  configuration_.redirectURL = redirectURL;
}

void LocalShareKit::setWXAppId(const std::string& appId, const std::string& appSecret, const std::string& url) {
  log_.record("setWXAppId", {appId, url});
  std::lock_guard lock(mutex_);
  configuration_.wechatAppId = appId;
  configuration_.wechatAppSecret = appSecret;
  configuration_.wechatURL = url;
}

void LocalShareKit::setQQWithAppId(const std::string& appId, const std::string& appKey, const std::string& url) {
  log_.record("setQQWithAppId", {appId, url});
  std::lock_guard lock(mutex_);
  configuration_.qqAppId = appId;
  configuration_.qqAppKey = appKey;
  configuration_.qqURL = url;
}

void LocalShareKit::setSupportWebView(bool support) {
  log_.record("setSupportWebView", {support ? "1" : "0"});
  std::lock_guard lock(mutex_);
  configuration_.supportWebView = support;
}

void LocalShareKit::postSNS(const std::vector<std::string>& targets, const ShareContent& content,
                            ResponseHandler completion) {
  std::vector<std::string> arguments{content.text, content.title, content.url, content.imagePath};
  // The targets go in front of the four content fields, so the content is the last four arguments
  // however many targets there are: two targets give six arguments.
  arguments.insert(arguments.begin(), targets.begin(), targets.end());
  log_.record("postSNS", arguments);
  int code;
  {
    std::lock_guard lock(mutex_);
    code = shareResponseCode_;
  }
  // The whole list gets one completion, which names the first target. An empty list is answered
  // too, with an empty target.
  answer(completion, ShareResponse{code, targets.empty() ? "" : targets.front()});
}

void LocalShareKit::presentShareEditor(const std::string& target, const ShareContent& content,
                                       ResponseHandler completion) {
  log_.record("presentShareEditor", {target, content.text, content.imagePath});
  int code;
  {
    std::lock_guard lock(mutex_);
    code = shareResponseCode_;
  }
  answer(completion, ShareResponse{code, target});
}

void LocalShareKit::login(const std::string& platformName, ResponseHandler completion) {
  log_.record("login", {platformName});
  // Code 0 stays in place for a platform without a configured result, and no account is stored
  // then.
  ShareResponse response{0, platformName};
  {
    std::lock_guard lock(mutex_);
    auto it = loginResults_.find(platformName);
    if (it != loginResults_.end()) {
      response.responseCode = it->second.responseCode;
      // Another code leaves an account from an earlier sign-in untouched. The stored copy takes
      // the requested platform name, so it agrees with its map key whatever the configured account
      // said.
      if (response.responseCode == 200) {
        SocialAccount account = it->second.account;
        account.platformName = platformName;
        accounts_[platformName] = account;
      }
    }
  }
  answer(completion, response);
}

std::optional<SocialAccount> LocalShareKit::socialAccount(const std::string& platformName) {
  std::lock_guard lock(mutex_);
  auto it = accounts_.find(platformName);
  if (it == accounts_.end()) return std::nullopt;
  return it->second;
}

bool LocalShareKit::handleOpenURL(const std::string& url) {
  log_.record("handleOpenURL", {url});
  std::lock_guard lock(mutex_);
  // An unset id is skipped, because its bare prefix would otherwise accept URLs such as "wx:". The
  // closing colon makes the id match as a whole: with id "12", "wx12:pay" is accepted and
  // "wx123:pay" is not.
  const auto& c = configuration_;
  // Each platform returns through the URL scheme made of its prefix and the app's id there.
  return (!c.wechatAppId.empty() && startsWith(url, "wx" + c.wechatAppId + ":")) ||
         (!c.qqAppId.empty() && startsWith(url, "tencent" + c.qqAppId + ":")) ||
         (!c.appKey.empty() && startsWith(url, "wb" + c.appKey + ":"));
}

}  // namespace kits
