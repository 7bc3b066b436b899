/*
 * Shows one web page from the current API host inside a screen of the app. viewDidLoad() builds
 * the address and starts the load under a waiting message, which the finish and failure callbacks
 * both close. Link requests are left to the shared web rules.
 */
#include "settings/screens/ZQVAboutLanzoTableViewController.h"

#include "net/URLCache.h"
#include "server/ServerSettings.h"
#include "settings/ZQVSettingWebRules.h"
#include "sys/Device.h"

std::string ZQVAboutLanzoTableViewController::pageAddress(const std::string& path) {
  // Nothing is put between host and path, so the path has to begin with "/".
  return "http://" + ServerSettings::currentApiHost() + path;
}

void ZQVAboutLanzoTableViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  loadWebPageWithString(pageAddress(kPath));
}

void ZQVAboutLanzoTableViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setNavBarWithTitle("关于我们");
  setNavBarBackItem();
}

void ZQVAboutLanzoTableViewController::loadWebPageWithString(const std::string& address) {
  // Fetched afresh each time: the shared cache (the pictures of every web page) is emptied first.
  net::URLCache::removeAllCachedResponses();
  ui::WebRequest request;
  request.url = address;
  webView_ = std::make_shared<ui::WebView>(ui::Rect(0, 0, sys::Device::screenWidth(), sys::Device::screenHeight() - 64));
  // The delegate is set before the load starts, so the first request is also put to the rules and
  // its end can close the waiting message.
  webView_->setDelegate(std::static_pointer_cast<ui::WebViewDelegate>(self<ZQVAboutLanzoTableViewController>()));
  webView_->loadRequest(request);
  view()->addSubview(webView_);
  showWaitWithMessage("加载中....");
}

void ZQVAboutLanzoTableViewController::viewWillDisappear(bool animated) {
  BaseViewController::viewWillDisappear(animated);
  if (webView_) {
    // Detached before the pointer is dropped: the view hierarchy was given this web view too, so
    // it may outlive the reset and must not call back into this page.
    webView_->setDelegate(nullptr);
    webView_.reset();
  }
}

std::optional<bool> ZQVAboutLanzoTableViewController::webViewShouldStartLoadWithRequest(ui::WebView&,
                                                                                        const ui::WebRequest& request,
                                                                                        ui::WebViewNavigationType) {
  return ZQVSettingWebRules::shouldStartLoad(request);
}

void ZQVAboutLanzoTableViewController::webViewDidFinishLoad(ui::WebView&) { closeWaitView(); }

void ZQVAboutLanzoTableViewController::webViewDidFailLoadWithError(ui::WebView&, const sys::Error&) {
  closeWaitView();
  showErr(nullptr, ZQVSettingWebRules::kLoadFailed);
}
