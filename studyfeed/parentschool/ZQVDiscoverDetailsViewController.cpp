/*
 * Shows an article page of the website in a web view and shares it under the id of the article
 * last opened there. The base class loads the address from webViewUrl, follows article links by
 * updating the content id, and reads the share texts out of the finished page. A share runs from
 * socialBtnAction through the share list hook and comes back in socialFinish. The composition
 * screen reuses this path with its own address, title and texts, which its owner has to fill in
 * before the view loads.
 */
#include "studyfeed/parentschool/ZQVDiscoverDetailsViewController.h"

#include "foundation/ZQVCustomExtra.h"
#include "server/ServerHooks.h"
#include "server/WQUserDataManager.h"
#include "studyfeed/StudyFeedHooks.h"
#include "studyfeed/parentschool/ZQVSchoolBar.h"
#include "studyfeed/parentschool/ZQVSchoolWeb.h"
#include "studyfeed/parentschool/ZQVZazarirchoolRequests.h"
#include "sys/Device.h"
#include "sys/Json.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/WebDocument.h"

void ZQVDiscoverDetailsViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  webView_ = std::make_shared<ui::WebView>(ui::Rect(0, 0, sys::Device::screenWidth(), sys::Device::screenHeight() - 64));
  // Set before the load starts, so the first request already passes through
  // webViewShouldStartLoadWithRequest.
  webView_->setDelegate(self<ZQVDiscoverDetailsViewController>());
  view()->addSubview(webView_);
  ui::WebRequest request;
  // A virtual call: the composition screen gets its own page here without overriding viewDidLoad.
  request.url = webViewUrl();
  webView_->loadRequest(request);
}

std::string ZQVDiscoverDetailsViewController::webViewUrl() const {
  using school_web::queryValue;
  // Values go through queryValue before they join the address. A missing device id is sent as an
  // empty imei, so the parameter is present either way.
  return school_web::websiteURL() + "/home/push/detail?id=" + queryValue(contentId_) +
         "&appId=" + queryValue(ZQVCustomExtra::getAppId()) +
         "&imei=" + queryValue(WQUserDataManager::readUniqueIdentification().value_or("")) +
         "&version=" + queryValue(version_);
}

void ZQVDiscoverDetailsViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setNavBarBackItem();
  setNavBarWithTitle(kTitle);
  navRightBtn();
}

// After one link was followed inside the page, the first tap returns to the earlier page and the
// second leaves the screen. Clean-up runs only on leaving, since the page is still needed before
// that.
void ZQVDiscoverDetailsViewController::leftBackNavBar() {
  if (webView_ && webView_->canGoBack()) {
    webView_->goBack();
    return;
  }
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
  removeViewAddData();
}

void ZQVDiscoverDetailsViewController::removeViewAddData() {
  BaseViewController::removeViewAddData();
  if (webView_) {
    // The web view object stays in webView_, so its delegate is cleared to stop page callbacks
    // from reaching a screen that has been left.
    webView_->setDelegate(nullptr);
    webView_->removeFromSuperview();
  }
}

void ZQVDiscoverDetailsViewController::navRightBtn() {
  // This runs at each appearance and adds a new area each time, so whatever carries the tag is
  // cleared first.
  clearTopTagButton(kRightTag);
  auto navigation = navigationController();
  if (!navigation) return;
  // The whole area shares, also the place where the article screen has its favourite button.
  auto bar = ZQVSchoolBar::make(kRightTag);
  auto me = self<ZQVDiscoverDetailsViewController>();
  bar.area->addTarget(me, &ZQVDiscoverDetailsViewController::socialBtnAction, ui::ControlEvent::TouchUpInside);
  bar.share->addTarget(me, &ZQVDiscoverDetailsViewController::socialBtnAction, ui::ControlEvent::TouchUpInside);
  navigation->navigationBar()->addSubview(bar.area);
}

void ZQVDiscoverDetailsViewController::socialBtnAction() {
  school_web::event("Forward");
  // Unlike the page's own address, the shared link carries no app id or device id. It goes out
  // twice, at the end of the text and as the separate url.
  const std::string link = school_web::websiteURL() + "/home/push/detail?id=" + school_web::queryValue(contentId_) +
                           "&share=1&version=" + school_web::queryValue(version_);
  socialShowShareList(shareContent_ + link, shareTitle_, link);
}

void ZQVDiscoverDetailsViewController::socialShowShareList(const std::string& text, const std::string& title,
                                                           const std::string& url) {
  // Without a hook nothing opens and social_ keeps its former value; otherwise it holds on to what
  // the hook returned.
  if (const auto& show = studyFeedHooks().showShareList) social_ = show(text, title, url, self<ZQVDiscoverDetailsViewController>());
}

void ZQVDiscoverDetailsViewController::socialFinish(const std::string& shareType) {
  const auto userId = signedInUserId();
  if (userId && !userId->empty()) {
    // The callbacks capture the request, so it outlives this method. They do nothing else: the
    // success message below does not wait for the report, nor does it change when the report
    // fails.
    auto request = NewSocialRequest::newSocialRequestNetWork();
    request->newSocialAction([request](const sys::Json&) {}, [request](const sys::Error&) {}, nullptr,
                             {{"userId", *userId}, {"contentId", contentId_}, {"shareType", shareType}});
  }
  popView("分享成功");
}

std::optional<bool> ZQVDiscoverDetailsViewController::webViewShouldStartLoadWithRequest(ui::WebView&,
                                                                                       const ui::WebRequest& request,
                                                                                       ui::WebViewNavigationType) {
  // Every load may start; an address the platform cannot open fails in the web view.
  if (auto id = school_web::articleIdOfAddress(request.url)) contentId_ = *id;
  return true;
}

// Runs for each finished page, so texts set from outside earlier are replaced by those of the
// page.
void ZQVDiscoverDetailsViewController::webViewDidFinishLoad(ui::WebView& webView) {
  // The title element's markup as the page holds it; the share panel shows it as plain text.
  shareTitle_ = webView.stringByEvaluatingJavaScriptFromString("$('.zjxt-title').html()");
  shareContent_ = webView.stringByEvaluatingJavaScriptFromString("$('.contents')[0].innerText");
}

// --- Composition ---

void ZQVCompositionDetailsViewController::viewWillAppear(bool animated) {
  // The base call sets its own kTitle, as constants are not virtual, so the title has to be set
  // again after it.
  ZQVDiscoverDetailsViewController::viewWillAppear(animated);
  setNavBarWithTitle(kTitle);
}

std::string ZQVCompositionDetailsViewController::webViewUrl() const {
  return school_web::websiteURL() + "/home/share/shareComposition?compositionId=" +
         school_web::queryValue(shareCompositionId) + "&compositionType=" + school_web::queryValue(shareCompositionType);
}

void ZQVCompositionDetailsViewController::socialBtnAction() {
  school_web::event("Forward");
  const std::string link = school_web::websiteURL() + "/home/share/shareComposition?compositionId=" +
                           school_web::queryValue(shareCompositionId) +
                           "&share=1&compositionType=" + school_web::queryValue(shareCompositionType);
  // A title "春天" is shared as "[作文秀]春天". The text goes without the link, which is passed only as
  // the url.
  socialShowShareList(shareCompositionContent, "[作文秀]" + shareCompositionTitle, link);
}

void ZQVCompositionDetailsViewController::socialFinish(const std::string&) { popView("分享成功"); }

// The inherited leftBackNavBar calls this once the screen is popped. Page address and share link
// are built from these texts, so they must stay filled until then.
void ZQVCompositionDetailsViewController::removeViewAddData() {
  shareCompositionId.clear();
  shareCompositionTitle.clear();
  shareCompositionContent.clear();
  shareCompositionType.clear();
}
