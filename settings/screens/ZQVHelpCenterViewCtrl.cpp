/*
 * Shows the use-help page in a web view. viewDidLoad turns kPath into an address and hands it to
 * loadWebPageWithString, which creates the view and starts the load.
 */
#include "settings/screens/ZQVHelpCenterViewCtrl.h"

#include "net/URLCache.h"
#include "settings/ZQVSettingWebRules.h"
#include "settings/screens/ZQVAboutLanzoTableViewController.h"
#include "sys/Device.h"
#include "ui/WebView.h"

void ZQVHelpCenterViewCtrl::viewDidLoad() {
  BaseViewController::viewDidLoad();
  loadWebPageWithString(ZQVAboutLanzoTableViewController::pageAddress(kPath));
}

void ZQVHelpCenterViewCtrl::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setNavBarWithTitle("使用帮助");
  setNavBarBackItem();
}

void ZQVHelpCenterViewCtrl::loadWebPageWithString(const std::string& address) {
  // Fetched afresh each time: the shared cache (the pictures of every web page) is emptied first.
  net::URLCache::removeAllCachedResponses();
  ui::WebRequest request;
  request.url = address;
  auto webView = std::make_shared<ui::WebView>(ui::Rect(0, 0, sys::Device::screenWidth(), sys::Device::screenHeight() - 64));
  // Set before the load starts, so that the shared rules already apply to the first request. The
  // web view has no field here; once added, the page's view keeps it alive.
  webView->setDelegate(ZQVSettingWebRules::sharedDelegate());
  webView->loadRequest(request);
  view()->addSubview(webView);
}
