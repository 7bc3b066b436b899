/*
 * Shows one help answer as a web page above a help bar and lets the user share it. helpId has to
 * be set before the view loads, because the page address is built from it then and again at each
 * share. Once the page has finished loading, its title and first paragraph are read by script and
 * kept for socialBtnAction(). The share item is rebuilt each time the screen is about to appear.
 */
#include "settings/screens/ZQVClientHelpDetailsViewController.h"

#include "foundation/FoundationHooks.h"
#include "net/URLCache.h"
#include "server/ServerSettings.h"
#include "settings/SettingsHooks.h"
#include "settings/ZQVClientHelpBotVIew.h"
#include "settings/ZQVSettingWebRules.h"
#include "settings/screens/ZQVClientHelpListViewController.h"
#include "sys/Device.h"
#include "ui/Button.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"

std::string ZQVClientHelpDetailsViewController::pageAddress(const std::string& helpId) {
  // The id is encoded so that it stays one query value: "a&b" is sent as "a%26b" and cannot start
  // a second parameter.
  return "http://" + ServerSettings::defaultApiHost() + "/08/2?feedbackQuestionId=" +
         ZQVSettingWebRules::queryValue(helpId);
}

const std::shared_ptr<ZQVClientHelpBotVIew>& ZQVClientHelpDetailsViewController::clientHelpBotView() {
  // Made on first use, since both viewDidLoad() and the height calculation of the web page ask for
  // the bar and must get the same one.
  if (!clientHelpBotView_) {
    clientHelpBotView_ = ZQVClientHelpListViewController::makeHelpBar(self<BaseViewController>(), callWebView_);
  }
  return clientHelpBotView_;
}

void ZQVClientHelpDetailsViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->addSubview(clientHelpBotView());
  loadWebPageWithString(pageAddress(helpId));
}

void ZQVClientHelpDetailsViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setNavBarWithTitle("帮助与客服");
  setNavBarBackItem();
  navRightBtn();
}

void ZQVClientHelpDetailsViewController::loadWebPageWithString(const std::string& address) {
  // Fetched anew each time: the shared cache (the pictures of every web page) is emptied first.
  net::URLCache::removeAllCachedResponses();
  // The page gets the height left over by the bar: with a screen 667 high and a bar of 50, that is
  // 667 - 64 - 50 = 553.
  const double height = sys::Device::screenHeight() - 64 - clientHelpBotView()->frame().height();
  webView_ = std::make_shared<ui::WebView>(ui::Rect(0, 0, sys::Device::screenWidth(), height));
  webView_->setDelegate(std::static_pointer_cast<ui::WebViewDelegate>(self<ZQVClientHelpDetailsViewController>()));
  ui::WebRequest request;
  request.url = address;
  webView_->loadRequest(request);
  view()->addSubview(webView_);
  showWaitWithMessage("加载中....");
}

std::optional<bool> ZQVClientHelpDetailsViewController::webViewShouldStartLoadWithRequest(
    ui::WebView&, const ui::WebRequest& request, ui::WebViewNavigationType) {
  return ZQVSettingWebRules::shouldStartLoad(request);
}

void ZQVClientHelpDetailsViewController::webViewDidFinishLoad(ui::WebView& webView) {
  closeWaitView();
  // innerHTML may carry nested tags and entities, so both texts are reduced to plain text before
  // they are shared.
  shareTitle_ = ZQVSettingWebRules::plainText(
      webView.stringByEvaluatingJavaScriptFromString("document.getElementsByTagName('h2')[0].innerHTML"));
  shareContent_ = ZQVSettingWebRules::plainText(
      webView.stringByEvaluatingJavaScriptFromString("document.getElementsByTagName('p')[0].innerHTML"));
}

void ZQVClientHelpDetailsViewController::webViewDidFailLoadWithError(ui::WebView&, const sys::Error&) {
  closeWaitView();
  showErr(nullptr, ZQVSettingWebRules::kLoadFailed);
}

void ZQVClientHelpDetailsViewController::navRightBtn() {
  // This runs at each appearance, so the earlier item is removed first; otherwise items would pile
  // up on the navigation bar.
  clearTopTagButton(kRightTag);
  auto navigation = navigationController();
  if (!navigation) return;
  auto connection = ui::Image::named("news_detail_connection");
  auto share = ui::Image::named("news_detail_share");
  const double wc = connection ? connection->size().width : 25;
  const double ws = share ? share->size().width : 25;
  const double width = sys::Device::screenWidth();
  // With both images 25 wide on a screen of 375, the item starts at 300 and is 65 wide, ending 10
  // before the edge. The share button inside starts at 40 and ends flush with the item. The
  // connection image only lends its width here.
  auto item = std::make_shared<ui::Button>(ui::Rect(width - (wc + ws + 25), 0, wc + ws + 15, 44));
  item->setTag(kRightTag);
  item->setBackgroundColor(ui::Color::clear());
  auto button = std::make_shared<ui::Button>(ui::Rect(wc + 15, 0, ws, 44));
  button->setBackgroundColor(ui::Color::clear());
  button->setImage(share, ui::ControlState::Normal);
  button->setImage(share, ui::ControlState::Highlighted);
  auto me = self<ZQVClientHelpDetailsViewController>();
  button->addTarget(me, &ZQVClientHelpDetailsViewController::socialBtnAction, ui::ControlEvent::TouchUpInside);
  // The item has the same action as the button, so a tap on the empty part to the left of the
  // image shares as well.
  item->addTarget(me, &ZQVClientHelpDetailsViewController::socialBtnAction, ui::ControlEvent::TouchUpInside);
  item->addSubview(button);
  navigation->navigationBar()->addSubview(item);
}

void ZQVClientHelpDetailsViewController::socialBtnAction() {
  if (const auto& event = foundationHooks().analyticsEvent) event("Forward");
  const std::string address = pageAddress(helpId);
  // Before the page has loaded, the text is just the address and the title is empty.
  const std::string text = shareContent_.value_or("") + address;
  if (const auto& share = settingsHooks().shareList)
    social_ = share(text, shareTitle_.value_or(""), address, self<ZQVClientHelpDetailsViewController>());
}

void ZQVClientHelpDetailsViewController::socialFinish(const std::string&) { popView("分享成功"); }
