/*
 * Filters the requests of embedded web pages and prepares strings for addresses and sharing. A
 * page's delegate hands its request to shouldStartLoad(), which may pass it on to confirmCall().
 * callHotline() sets the shared delegate on its own web view, so a request made there goes through
 * the same question.
 */
#include "settings/ZQVSettingWebRules.h"

#include <memory>

#include "foundation/FoundationHooks.h"
#include "kits/Telephony.h"
#include "sys/UrlScheme.h"
#include "ui/AlertView.h"
#include "ui/WebView.h"

namespace setting_web_rules_detail {

class RulesDelegate : public ui::WebViewDelegate {
 public:
  std::optional<bool> webViewShouldStartLoadWithRequest(ui::WebView&, const ui::WebRequest& request,
                                                        ui::WebViewNavigationType) override {
    return ZQVSettingWebRules::shouldStartLoad(request);
  }
};

}  // namespace setting_web_rules_detail

bool ZQVSettingWebRules::shouldStartLoad(const ui::WebRequest& request) {
  if (sys::isWebAddress(request.url)) return true;
  if (sys::hasScheme(request.url, "tel")) confirmCall(request.url);
  return false;
}

void ZQVSettingWebRules::confirmCall(const std::string& telUrl) {
  // Cuts off the four characters "tel:", so "tel:10086" is shown as "10086"; substr() throws on a
  // string shorter than four.
  const std::string number = telUrl.substr(4);
  auto alert = std::make_shared<ui::AlertView>(number, "", std::weak_ptr<ui::AlertViewDelegate>(), "取消",
                                               std::vector<std::string>{"呼叫"});
  // Captures the URL by value, so the handler does not depend on the caller's string.
  alert->onButton = [telUrl](ui::AlertView& shown, int index) {
    if (index == shown.cancelButtonIndex()) return;
    if (auto phone = kits::Telephony::shared()) phone->openURL(telUrl);
  };
  alert->show();
}

std::shared_ptr<ui::WebViewDelegate> ZQVSettingWebRules::sharedDelegate() {
  static auto rules = std::make_shared<setting_web_rules_detail::RulesDelegate>();
  return rules;
}

void ZQVSettingWebRules::callHotline(ui::View& host, std::shared_ptr<ui::WebView>& webView) {
  if (!webView) {
    webView = std::make_shared<ui::WebView>(ui::Rect(0, 0, 0, 0));
    webView->setDelegate(sharedDelegate());
    host.addSubview(webView);
  }
  callCustomerService(host, webView);
}

std::string ZQVSettingWebRules::queryValue(const std::string& value) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // Unsigned bytes keep isalnum() defined and the hex index within 0 to 15; a space (0x20) becomes
  // "%20", and a UTF-8 character is escaped byte by byte.
  for (unsigned char c : value) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += char(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string ZQVSettingWebRules::plainText(const std::string& html) {
  std::string text;
  bool inTag = false;
  for (char c : html) {
    if (c == '<') inTag = true;
    else if (c == '>') inTag = false;
    else if (!inTag) text += c;
  }
  // "&amp;" comes last, so "&amp;lt;" ends as the text "&lt;" and is not decoded twice to "<".
  // Tags are already gone here, so a decoded "<" stays in the text.
  static const std::pair<const char*, const char*> entities[] = {
      {"&nbsp;", " "}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
  for (const auto& [entity, plain] : entities) {
    const std::string from = entity;
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + 1)) text.replace(at, from.size(), plain);
  }
  return text;
}
