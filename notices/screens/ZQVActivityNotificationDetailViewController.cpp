/*
 * Shows one activity's web page and offers to share it. On load, the model's address gets the
 * enciphered user id appended and goes to a fresh web view under a wait overlay, which the finish
 * and fail callbacks both close. The model must be set before the view loads, since both the page
 * and the share item depend on it. Sharing hands out the model's own address, without the user
 * parameter.
 */
#include "notices/screens/ZQVActivityNotificationDetailViewController.h"

#include "foundation/FoundationHooks.h"
#include "net/URLCache.h"
#include "notices/NoticesHooks.h"
#include "server/ServerHooks.h"
#include "server/ZQVDesUtils.h"
#include "sys/Device.h"
#include "ui/Image.h"

namespace activity_page_detail {

void logEvent(const std::string& name) {
  if (foundationHooks().analyticsEvent) foundationHooks().analyticsEvent(name);
}

}  // namespace activity_page_detail

std::string ZQVActivityNotificationDetailViewController::pageAddress(const std::string& url,
                                                                     const std::string& userId) {
  const auto cipher = ZQVDesUtils::encryptUseDES("{\"uid\":\"" + userId + "\"}");
  // A failed cipher gives an empty address rather than one that lacks the user.
  if (!cipher) return "";
  // Appended as it stands, also to an address that holds a query: the service reads it so.
  return url + "?zorvi=" + *cipher;
}

void ZQVActivityNotificationDetailViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  // Without a model there is no web view, so later steps check webView_ for null. With nobody
  // signed in, the uid is sent as an empty string.
  if (!activityModel_) return;
  loadWebPageWithString(pageAddress(activityModel_->url, signedInUserId().value_or("")));
}

void ZQVActivityNotificationDetailViewController::loadWebPageWithString(const std::string& address) {
  // The page and what it links to are fetched anew.
  net::URLCache::removeAllCachedResponses();
  webView_ = std::make_shared<ui::WebView>(
      ui::Rect(0, 0, sys::Device::screenWidth(), sys::Device::screenHeight() - 64));
  // Set before the request starts, because the delegate callbacks are what take the wait overlay
  // down.
  webView_->setDelegate(self<ZQVActivityNotificationDetailViewController>());
  ui::WebRequest request;
  request.url = address;
  webView_->loadRequest(request);
  view()->addSubview(webView_);
  showWaitWithMessage("加载中....");
}

void ZQVActivityNotificationDetailViewController::webViewDidFinishLoad(ui::WebView&) { closeWaitView(); }

void ZQVActivityNotificationDetailViewController::webViewDidFailLoadWithError(ui::WebView&, const sys::Error&) {
  // No message: the page shows what it could load. The wait overlay goes, so nothing waits forever.
  closeWaitView();
}

void ZQVActivityNotificationDetailViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setNavBarWithTitle(activityModel_ ? activityModel_->name : "");
  setNavBarBackItem();
  // isShare is text: a value other than exactly "1", the empty one included, leaves the bar
  // without a share item.
  if (activityModel_ && activityModel_->isShare == "1") {
    setNavBarRightItemWithImg(ui::Image::named("news_detail_share"));
  }
}

void ZQVActivityNotificationDetailViewController::viewWillDisappear(bool animated) {
  BaseViewController::viewWillDisappear(animated);
  // The page stays on screen; only the delegate link goes.
  if (webView_) webView_->setDelegate(nullptr);
  // Drops just this screen's reference; the parent view still holds the web view as a subview.
  // webView() returns null from here on.
  webView_.reset();
}

void ZQVActivityNotificationDetailViewController::rightItemAction() {
  if (!activityModel_) return;
  activity_page_detail::logEvent("Forward");
  const std::string title = activityModel_->displayTitle();
  // The hook is optional. What it returns is kept in social_, so the panel object lives until the
  // next share replaces it or the screen goes.
  if (noticesHooks().showShareList) {
    social_ = noticesHooks().showShareList(title + activityModel_->url, title, activityModel_->url,
                                           self<ZQVActivityNotificationDetailViewController>());
  }
}

void ZQVActivityNotificationDetailViewController::socialFinish(const std::string&) { popView("分享成功"); }
