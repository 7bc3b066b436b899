#pragma once
#include <memory>
#include <string>

namespace ui {
struct WebRequest;
class View;
class WebView;
class WebViewDelegate;
}  // namespace ui

// What the settings' and help's web pages let through: http and https pages load in place; a
// "tel:" link asks first (the number, "取消", "呼叫") and then dials; anything else is refused.
class ZQVSettingWebRules {
 public:
  // Whether the page may load the request itself (a "tel:" request is taken over: false).
  static bool shouldStartLoad(const ui::WebRequest& request);
  // The question before a call; "呼叫" hands the URL to the telephone.
  static void confirmCall(const std::string& telUrl);
  // A web view delegate that applies these rules, for pages with no delegate of their own.
  static std::shared_ptr<ui::WebViewDelegate> sharedDelegate();
  // The customer-service hotline: "tel:" and the number in a zero-size web view made in `host` on
  // the first call and kept in `webView`; the question above comes before the call.
  static void callHotline(ui::View& host, std::shared_ptr<ui::WebView>& webView);
  // Percent-encodes all but the unreserved characters, for a value inside a query.
  static std::string queryValue(const std::string& value);
  // The text of an HTML fragment: tags dropped, the common entities decoded.
  static std::string plainText(const std::string& html);
  // The text a failed page load leaves on screen.
  static constexpr const char* kLoadFailed = "网络异常稍后重试";
};
