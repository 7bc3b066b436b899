#pragma once
#include <memory>
#include <string>

#include "foundation/BaseViewController.h"
#include "ui/WebView.h"

// "关于我们": the service's about document from the API host the app talks to, fetched afresh at
// each opening, with "加载中...." until it has loaded. Only web pages load in it; a "tel:" link asks
// before calling; a failed load says so.
class ZQVAboutLanzoTableViewController : public BaseViewController, public ui::WebViewDelegate {
 public:
  static constexpr const char* kPath = "/support/about/teching.html";
  // "http://" + the stored server address, else the default API host, + `path`.
  static std::string pageAddress(const std::string& path);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void loadWebPageWithString(const std::string& address);

  std::optional<bool> webViewShouldStartLoadWithRequest(ui::WebView& webView, const ui::WebRequest& request,
                                                        ui::WebViewNavigationType type) override;
  void webViewDidFinishLoad(ui::WebView& webView) override;
  void webViewDidFailLoadWithError(ui::WebView& webView, const sys::Error& error) override;

  // Null once the page has disappeared.
  const std::shared_ptr<ui::WebView>& webView() const { return webView_; }

 private:
  std::shared_ptr<ui::WebView> webView_;
};
