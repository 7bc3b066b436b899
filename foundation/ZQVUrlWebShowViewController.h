#pragma once
#include <memory>
#include <string>

#include "foundation/BaseViewController.h"
#include "ui/WebView.h"

// A screen that shows one web page by its address under a title, with the back item and a wait
// overlay while the page loads.
class ZQVUrlWebShowViewController : public BaseViewController, public ui::WebViewDelegate {
 public:
  std::string urlStr;
  std::string webTitle;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  // Makes the page view under the bar, starts loading and shows "加载中....".
  void loadWebPageWithString(const std::string& address);
  void webViewDidFinishLoad(ui::WebView& webView) override;
  void webViewDidFailLoadWithError(ui::WebView& webView, const sys::Error& error) override;
  // Null after the screen has disappeared.
  const std::shared_ptr<ui::WebView>& webView() const { return webView_; }

 private:
  std::shared_ptr<ui::WebView> webView_;
};
