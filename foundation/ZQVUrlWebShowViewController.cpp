/*
 * Loads a web page once the screen's view exists and covers the wait with an overlay until the
 * load ends. The address and title must be set by the caller beforehand: the address is read when
 * the view loads, the title at each appearance. Leaving the screen detaches and drops the page
 * view.
 */
#include "foundation/ZQVUrlWebShowViewController.h"

#include "net/URLCache.h"
#include "sys/Device.h"

void ZQVUrlWebShowViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  loadWebPageWithString(urlStr);
}

void ZQVUrlWebShowViewController::loadWebPageWithString(const std::string& address) {
  // Pages cached by other screens are fetched afresh.
  net::URLCache::removeAllCachedResponses();
  webView_ = std::make_shared<ui::WebView>(ui::Rect(0, 0, sys::Device::screenWidth(), sys::Device::screenHeight() - 64));
  webView_->setScalesPageToFit(true);
  // Set before the request starts, so that the end of the load reaches this screen and closes the
  // overlay.
  webView_->setDelegate(std::static_pointer_cast<ui::WebViewDelegate>(self<ZQVUrlWebShowViewController>()));
  ui::WebRequest request;
  request.url = address;
  webView_->loadRequest(request);
  view()->addSubview(webView_);
  showWaitWithMessage("加载中....");
}

void ZQVUrlWebShowViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setNavBarWithTitle(webTitle);
  setNavBarBackItem();
}

void ZQVUrlWebShowViewController::viewWillDisappear(bool animated) {
  BaseViewController::viewWillDisappear(animated);
  if (webView_) {
    // Detached before release, so a page view still held elsewhere no longer calls this screen.
    // The null check covers a repeated disappearance.
    webView_->setDelegate(nullptr);
    webView_.reset();
  }
}

void ZQVUrlWebShowViewController::webViewDidFinishLoad(ui::WebView&) { closeWaitView(); }
void ZQVUrlWebShowViewController::webViewDidFailLoadWithError(ui::WebView&, const sys::Error&) { closeWaitView(); }
