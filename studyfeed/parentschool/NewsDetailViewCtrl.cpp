/*
 * Loads one article by its id and shows its title, date and web content, with buttons to favourite
 * and share it. Each appearance sends a request; a usable reply becomes detailModel_, and the
 * views are then laid out from it on the main queue. The outer scroll view and the web view's own
 * one are coupled so that they move like a single page. A favourite is kept in the local cache, in
 * a list of marks in the user defaults and, for a signed-in user, on the server, while the star
 * button's tag carries its state between taps.
 */
#include "studyfeed/parentschool/NewsDetailViewCtrl.h"

#include <algorithm>
#include <cstdio>

#include "foundation/ZQVCustomExtraUI.h"
#include "server/BMNetWorkBase.h"
#include "server/ServerHooks.h"
#include "server/ZQVUserDefaults.h"
#include "studyfeed/StudyFeedHooks.h"
#include "studyfeed/parentschool/ZQVCacheWithFavarite.h"
#include "studyfeed/parentschool/ZQVSchoolBar.h"
#include "studyfeed/parentschool/ZQVSchoolWeb.h"
#include "studyfeed/parentschool/ZQVZazarirchoolRequests.h"
#include "sys/Device.h"
#include "sys/DispatchQueue.h"
#include "sys/Html.h"
#include "sys/Json.h"
#include "sys/ScopedFlag.h"
#include "sys/Text.h"
#include "sys/UrlScheme.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"

namespace news_detail_detail {

// These values are stored as the star button's tag, and connectionBtnAction decides from them
// whether a tap adds, removes or reads again.
constexpr int kAddedTag = 1;
constexpr int kNotAddedTag = 2;
// The favourites could not be read: the star shows "not added" and a tap reads them again first.
constexpr int kUnreadTag = 3;

// A missing key, a null value and data that is not an object all give nullopt, so the caller picks
// the fallback; a number comes back as text.
std::optional<std::string> describedOf(const sys::Json& data, const char* key) {
  if (!data.is_object() || !data.contains(key) || data[key].is_null()) return std::nullopt;
  return sys::describe(data[key]);
}

// An empty id counts as signed out, so callers need just one check before talking to the server.
std::optional<std::string> signedInId() {
  auto id = signedInUserId();
  if (!id || id->empty()) return std::nullopt;
  return id;
}

double screenW() { return sys::Device::screenWidth(); }
double screenH() { return sys::Device::screenHeight(); }

}  // namespace news_detail_detail


// Absent fields become empty strings, except summary and tag, which stay unset so that their users
// choose the fallback.
std::shared_ptr<ZQVNewsDetailModel> ZQVNewsDetailModel::initNSDictionary(const sys::Json& data) {
  auto model = std::make_shared<ZQVNewsDetailModel>();
  model->contentId = news_detail_detail::describedOf(data, "contentId").value_or("");
  model->title = news_detail_detail::describedOf(data, "title").value_or("");
  model->content = news_detail_detail::describedOf(data, "content").value_or("");
  model->image = news_detail_detail::describedOf(data, "image").value_or("");
  model->typeId = news_detail_detail::describedOf(data, "typeId").value_or("");
  model->source = news_detail_detail::describedOf(data, "source").value_or("");
  model->contentDate = news_detail_detail::describedOf(data, "contentDate").value_or("");
  model->summary = news_detail_detail::describedOf(data, "summary");
  model->tag = news_detail_detail::describedOf(data, "tag");
  return model;
}

std::shared_ptr<NewsDetailViewCtrl> NewsDetailViewCtrl::initWithContentId(long long contentId) {
  auto screen = std::make_shared<NewsDetailViewCtrl>();
  screen->contentId_ = contentId;
  return screen;
}

// Creates just the outer scroll view. The labels and the web view are added by
// refreshViewOnMainThread once an article has arrived.
void NewsDetailViewCtrl::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::white());
  if (auto navigation = navigationController()) navigation->navigationBar()->setTintColor(ui::Color::white());
  scroollView_ = std::make_shared<ui::ScrollView>(ui::Rect(0, 0, news_detail_detail::screenW(), news_detail_detail::screenH() - 64));
  scroollView_->setShowsVerticalScrollIndicator(false);
  scroollView_->setBackgroundColor(ui::Color::clear());
  scroollView_->setBounces(false);
  scroollView_->setDelegate(self<NewsDetailViewCtrl>());
  view()->addSubview(scroollView_);
}

// Runs again when the reader returns from another screen, so the article is requested anew and the
// layout code has to cope with views that already exist.
void NewsDetailViewCtrl::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setStatusWithUIStatusBarStyleLightContent();
  setNavBarWithTitle(kTitle);
  setNavBarBackItem();
  requestData();
}

void NewsDetailViewCtrl::requestData() {
  if (!categoryDetailRequest_) categoryDetailRequest_ = std::make_shared<CategoryDetailRequest>();
  std::weak_ptr<NewsDetailViewCtrl> weak = self<NewsDetailViewCtrl>();
  // Passed as both the first and the third callback, so finishResult can't assume a successful
  // answer and checks its shape itself. The weak pointer lets the screen go away while the request
  // is still running.
  auto reply = [weak](const sys::Json& answer) {
    if (auto screen = weak.lock()) screen->finishResult(answer);
  };
  categoryDetailRequest_->categoryDetailAction(
      reply,
      [weak](const sys::Error& error) {
        if (auto screen = weak.lock()) screen->failReult(error);
      },
      reply, {{"contentId", contentId_}});
  showWaitWithMessage("加载中...");
}

void NewsDetailViewCtrl::finishResult(const sys::Json& reply) {
  closeWaitView();
  if (!reply.is_object() || !reply.contains("data") || !reply["data"].is_object()) {
    addNoContentView("当前没有任何内容");
    return;
  }
  detailModel_ = ZQVNewsDetailModel::initNSDictionary(reply["data"]);
  // newsModel_ is the entry connectionBtnAction puts in the favourites cache, so it takes over the
  // loaded title, picture, summary and tag before the star can be tapped for this reply.
  if (newsModel_) {
    newsModel_->contentPart = detailModel_->summary.value_or("");
    newsModel_->contentTitle = detailModel_->title;
    newsModel_->imgUrl = detailModel_->image;
    newsModel_->tag = detailModel_->tag.value_or("");
  }
  std::weak_ptr<NewsDetailViewCtrl> weak = self<NewsDetailViewCtrl>();
  sys::mainQueue().async([weak] {
    if (auto screen = weak.lock()) screen->refreshViewOnMainThread();
  });
}

void NewsDetailViewCtrl::failReult(const sys::Error&) {
  closeWaitView();
  addNoContentView("网络异常稍后重试");
}

// The body goes into the page unchanged, so the caller must clean it first; the source is escaped
// here. An empty source leaves out the footer with its rule and source line. On a 375-point screen
// the footer is 375 - 30 = 345 wide.
std::string NewsDetailViewCtrl::pageHtml(const std::string& body, const std::string& source, double screenWidth) {
  const std::string gap(12, ' ');
  std::string footer;
  if (!source.empty()) {
    const std::string width = sys::formatF(screenWidth - 30);
    const std::string inner(29, ' ');
    footer = "<div align=\"center\"><div align=\"left\" style=\"word-wrap:break-word; width:" + width +
             "px;  height:90px\">" + inner + "<div style=\"word-wrap:break-word; width:" + width +
             "px;  height:20px;  \"></div>" + inner +
             "<hr style=\"height:0.0px;border:none;border-top:1px solid #dddddd; \"/>" + inner +
             "<div style=\"  height:20px;  \"></div>" + inner + "<p size=\"2\" style=\"color:#dddddd\">来源  " +
             sys::htmlEscape(source) + "</p></div></div>";
  }
  // The stylesheet links carry this prefix because the page is loaded with an empty base address,
  // which gives relative links nothing to resolve against.
  const std::string assets = school_web::staticAssetURL();
  return "<!DOCTYPE html><html lang=\"zh-CN\">" + gap + "<head>" + gap +
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"/>" + gap +
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0, user-scalable=0, "
         "minimum-scale=1.0, maximum-scale=1.0\"/>" +
         gap + "<meta name=\"apple-mobile-web-app-capable\" content=\"yes\"/>" + gap +
         "<meta name=\"apple-mobile-web-app-status-bar-style\" content=\"black\"/>" + gap +
         "<meta name=\"format-detection\" content=\"telephone=no\"/>" + gap + "<link rel=\"stylesheet\" href=\"" +
         assets + "/assets/app/skin-base/styles/base.css\"/>" + gap + "<link rel=\"stylesheet\" href=\"" + assets +
         "/assets/app/skin-base/styles/module-share/share.css\"/>" + gap + "</head>" + gap + "<body>" + gap +
         "<div class=\"ui-sharedetail\">" + gap + "<div class=\"sharedetail-cont\">" + body + footer + "</div>" + gap +
         "</div>" + gap + "</body>" + gap + "</html>";
}

// May run many times for one screen: views are created on the first run and only refilled and
// moved later. The order matters, since the date is placed from the title's frame and the web view
// from the date's.
void NewsDetailViewCtrl::refreshViewOnMainThread() {
  if (!detailModel_) {
    addNoContentView("当前没有任何内容");
    return;
  }
  // Takes down a notice left by an earlier empty or failed load before the article is shown.
  clearPromptView();
  navRightBtn();
  const double W = news_detail_detail::screenW();
  // The body keeps its markup but nothing that runs.
  const std::string body = "    " + sys::cleanHtml(detailModel_->content);
  if (!labelTitle_) {
    labelTitle_ = std::make_shared<ui::Label>();
    labelTitle_->setNumberOfLines(2);
    labelTitle_->setFont(ui::Font::boldSystemFont(19));
    labelTitle_->setBackgroundColor(ui::Color::clear());
    scroollView_->addSubview(labelTitle_);
  }
  const ui::Size titleSize = ZQVCustomExtraUI::adjustWithFont(ui::Font::systemFont(20), detailModel_->title, {W - 30, 50});
  labelTitle_->setFrame({15, 15, W - 30, titleSize.height});
  labelTitle_->setText(detailModel_->title);
  if (!itmeLabel_) {
    itmeLabel_ = std::make_shared<ui::Label>();
    itmeLabel_->setTextColor(ui::Color::rgb256(160, 160, 160));
    itmeLabel_->setFont(ui::Font::systemFont(12));
    itmeLabel_->setBackgroundColor(ui::Color::clear());
    scroollView_->addSubview(itmeLabel_);
  }
  itmeLabel_->setFrame({15, labelTitle_->frame().maxY() + 5, W - 30, 21});
  itmeLabel_->setText(detailModel_->contentDate);
  if (!webView_) {
    webView_ = std::make_shared<ui::WebView>();
    webView_->setDelegate(self<NewsDetailViewCtrl>());
    webView_->setBackgroundColor(ui::Color::clear());
    auto inner = webView_->scrollView();
    inner->setBackgroundColor(ui::Color::clear());
    inner->setScrollEnabled(true);
    inner->setBounces(true);
    inner->setShowsVerticalScrollIndicator(false);
    inner->setShowsHorizontalScrollIndicator(false);
    inner->setDelegate(self<NewsDetailViewCtrl>());
    scroollView_->addSubview(webView_);
  }
  webView_->setFrame({0, itmeLabel_->frame().y() + 54, W, news_detail_detail::screenH() - 64});
  webView_->loadHTMLString(pageHtml(body, detailModel_->source, W), "");
  // Makes the outer view's travel equal to the web view's top. With a title 24 high, the date sits
  // at 15 + 24 + 5 = 44 and the web view at 44 + 54 = 98; the outer view is screen height - 64
  // tall and its content is 98 taller, so at the end of its scroll the web view fills it exactly.
  scroollView_->setContentSize({W, news_detail_detail::screenH() - 64 + webView_->frame().y()});
}

std::optional<bool> NewsDetailViewCtrl::webViewShouldStartLoadWithRequest(ui::WebView&, const ui::WebRequest& request,
                                                                         ui::WebViewNavigationType) {
  // Our own page (no base address) and web pages only.
  return request.url == "about:blank" || sys::isWebAddress(request.url);
}

// Waits for the load to finish because the script walks the images already in the document. Those
// wider than the screen less 40 points are narrowed to that limit: on a 375-point screen an image
// 670 wide becomes 335.
void NewsDetailViewCtrl::webViewDidFinishLoad(ui::WebView& webView) {
  const std::string maxWidth = sys::formatF(news_detail_detail::screenW() - 40);
  webView.stringByEvaluatingJavaScriptFromString(
      "var script = document.createElement('script');script.type = 'text/javascript';script.text = \"function "
      "ResizeImages() { var myimg,oldwidth;var maxwidth=" +
      maxWidth +
      ";for(i=0;i <document.images.length;i++){myimg = document.images[i];if(myimg.width > maxwidth){oldwidth = "
      "myimg.width;myimg.width = maxwidth;myimg.height = myimg.height * (maxwidth/oldwidth);}}}\";"
      "document.getElementsByTagName('head')[0].appendChild(script);");
  webView.stringByEvaluatingJavaScriptFromString("ResizeImages();");
  auto inner = webView.scrollView();
  // Gives a short article enough height to scroll by the web view's top offset. Without that
  // travel, a drag on the article would yield no positive offset for scrollViewDidScroll to pass
  // to the outer view, and the title could not be pushed away from there.
  if (inner->contentSize().height < scroollView_->contentSize().height)
    inner->setContentSize({news_detail_detail::screenW(), news_detail_detail::screenH() - 64 + webView.frame().y()});
}

// Called for both scroll views. It hands movement from one to the other: going down, the title
// leaves before the article scrolls; going up, the article reaches its top before the title
// returns.
void NewsDetailViewCtrl::scrollViewDidScroll(ui::ScrollView& scrollView) {
  if (!webView_ || coupling_) return;
  // Setting an offset below can call this method again. The flag makes that nested call return at
  // once, so a single movement is not transferred twice.
  const sys::ScopedFlag coupling(coupling_);
  auto inner = webView_->scrollView();
  const double o = scroollView_->contentOffset().y;
  const double w = inner->contentOffset().y;
  const double T = webView_->frame().y();
  if (w > 0 && o < T) {
    // Moves the article's offset to the outer view and resets the article to its top. With T = 98,
    // o = 40 and w = 30 the outer view goes to 70; with o = 90 it stops at 98 and the rest of that
    // step is dropped.
    scroollView_->setContentOffset({scroollView_->contentOffset().x, std::min(o + w, T)});
    inner->setContentOffset({inner->contentOffset().x, 0});
  } else if (w <= 0 && o > 0 && &scrollView == inner.get()) {
    // The article pulled down at its top brings the title back. The outer view's own scrolling
    // (a drag or a flick over the title, the wheel there) is left alone: a point added on each of
    // its steps would keep a flick from ever coming to rest. The article come back to its top
    // exactly (the wheel, a flick's end) leaves the page at its end, not a point past it.
    double outer = std::min(o + w + 1, scroollView_->maximumContentOffset().y);
    // The title is fully back: o = 5 and w = -20 would give -14, so the outer view is held at 0
    // and the article stops bouncing.
    if (outer < 0) {
      inner->setBounces(false);
      outer = 0;
    }
    scroollView_->setContentOffset({scroollView_->contentOffset().x, outer});
    inner->setContentOffset({inner->contentOffset().x, 0});
  }
  // Pulling the title back relies on the negative offset that a bounce gives, so bouncing is on
  // while the article is near its top and the title is at least partly scrolled away. Elsewhere it
  // is off, and the page stops firmly at both ends.
  inner->setBounces(inner->contentOffset().y < 5 && scroollView_->contentOffset().y > 5);
}

void NewsDetailViewCtrl::navRightBtn() {
  // Removes the bar from the previous layout first; otherwise each reload would put another one on
  // the navigation bar. Without a navigation controller there is nowhere to place a new bar, and
  // the method ends.
  clearTopTagButton(kRightTag);
  auto navigation = navigationController();
  if (!navigation) return;
  auto bar = ZQVSchoolBar::make(kRightTag);
  auto me = self<NewsDetailViewCtrl>();
  favariteButton_ = std::make_shared<ui::Button>(ui::Rect(0, 0, bar.favouriteWidth, 44));
  // The screen keeps the button in favariteButton_, so a strong capture in the button's action
  // would make the two keep each other alive.
  std::weak_ptr<NewsDetailViewCtrl> weak = me;
  favariteButton_->addAction(
      [weak](ui::Control& sender) {
        auto screen = weak.lock();
        if (auto* button = dynamic_cast<ui::Button*>(&sender); screen && button) screen->connectionBtnAction(*button);
      },
      ui::ControlEvent::TouchUpInside);
  setFavariteStatuWithBtn(*favariteButton_);
  bar.share->addTarget(me, &NewsDetailViewCtrl::socialBtnAction, ui::ControlEvent::TouchUpInside);
  bar.area->addSubview(favariteButton_);
  navigation->navigationBar()->addSubview(bar.area);
}

// Sets picture and tag from the cache. An empty result means the read failed: it shows the same
// picture as "not added", but the tag differs, so the next tap doesn't treat the article as known
// to be missing.
void NewsDetailViewCtrl::setFavariteStatuWithBtn(ui::Button& button) {
  const auto added = ZQVCacheWithFavarite::readIsFavarite(idText());
  if (added && *added) {
    button.setImage(ui::Image::named("zy_Favorites"), ui::ControlState::Normal);
    button.setTag(news_detail_detail::kAddedTag);
  } else {
    button.setImage(ui::Image::named("news_detail_connection"), ui::ControlState::Normal);
    button.setTag(added ? news_detail_detail::kNotAddedTag : news_detail_detail::kUnreadTag);
  }
}

// Toggles the favourite according to the button's tag. Adding and removing both update the cache,
// the marks and the server, and the marks are written back last.
void NewsDetailViewCtrl::connectionBtnAction(ui::Button& button) {
  if (button.tag() == news_detail_detail::kUnreadTag) {
    // Not known to be missing: only a favourite read to be missing is added.
    setFavariteStatuWithBtn(button);
    if (button.tag() == news_detail_detail::kUnreadTag) popView(kUnreadNotice);
    // If the second read finds the article already added, the tap just corrects the star. Carrying
    // on would remove a favourite the reader had not seen marked.
    if (button.tag() != news_detail_detail::kNotAddedTag) return;
  }
  sys::Json marks = ZQVUserDefaults::getConnection();
  if (button.tag() == news_detail_detail::kNotAddedTag) {
    school_web::event("Collect");
    if (newsModel_) ZQVCacheWithFavarite::insertFavariteContentCache(*newsModel_);
    button.setTag(news_detail_detail::kAddedTag);
    marks.push_back({{"contentID", contentId_}, {"isRead", false}});
    auto added = ui::Image::named("zy_Favorites");
    button.setImage(added, ui::ControlState::Normal);
    button.setImage(added, ui::ControlState::Highlighted);
    // Without a signed-in user the favourite stays on the device. The callbacks capture the
    // request so that it lives on after this block, and they do nothing with the outcome.
    if (news_detail_detail::signedInId()) {
      auto request = ConnectionRequest::connectionRequestNetWork();
      request->connectionAction([request](const sys::Json&) {}, [request](const sys::Error&) {}, nullptr,
                                {{"contentIds", sys::Json::array({idText()})}});
    }
    popView(kAddedNotice);
    // Reads the cache again, so the star ends up showing what was really stored and not just the
    // state assumed above.
    setFavariteStatuWithBtn(button);
    ZQVUserDefaults::setConnection(marks);
    return;
  }
  if (newsModel_) ZQVCacheWithFavarite::deleteFavariteContentCache(*newsModel_);
  button.setTag(news_detail_detail::kNotAddedTag);
  // A stored contentID may be a number or text, so both are turned into an integer before the
  // comparison. The loop stops at the match because erasing invalidates the iterator.
  for (auto it = marks.begin(); it != marks.end(); ++it) {
    const sys::Json id = it->is_object() ? it->value("contentID", sys::Json()) : sys::Json();
    if (sys::integerValue(id.is_string() ? id.get<std::string>() : sys::describe(id)) == contentId_) {
      marks.erase(it);
      break;
    }
  }
  auto removed = ui::Image::named("news_detail_connection");
  button.setImage(removed, ui::ControlState::Normal);
  button.setImage(removed, ui::ControlState::Highlighted);
  removeFavourite();
  popView(kRemovedNotice);
  if (!marks.empty()) {
    setFavariteStatuWithBtn(button);
    ZQVUserDefaults::setConnection(marks);
  } else {
    // An empty list is stored as null. The star keeps the "not added" picture and tag set above,
    // without another read of the cache.
    ZQVUserDefaults::setConnection(nullptr);
  }
}

// Tells the server about the removal. Nothing is sent or queued when no one is signed in; without
// a connection the id is queued together with the user it belongs to.
void NewsDetailViewCtrl::removeFavourite() {
  auto userId = news_detail_detail::signedInId();
  if (!userId) return;
  const std::string id = idText();
  if (!BMNetWorkBase::reachabilityChanged()) {
    ZQVUserDefaults::addCancelFavariteContentID(id, *userId);
    return;
  }
  // A removal the server did not take waits with the offline ones, or the next synchronisation
  // would bring the favourite back; it waits for the user who made it, whoever is signed in when
  // the failure comes.
  auto request = CancelConnectionRequest::cancelConnectionRequestNetWork();
  request->cancelConnectionAction(
      [request](const sys::Json&) {},
      [request, id, owner = *userId](const sys::Error&) { ZQVUserDefaults::addCancelFavariteContentID(id, owner); },
      nullptr, {{"userId", *userId}, {"contentIds", sys::Json::array({contentId_})}});
}

// Hands the share list a text made of the summary followed directly by the link. A missing summary
// leaves the link alone, and if no showShareList hook is set the tap has no visible effect. The
// returned object is kept in social_.
void NewsDetailViewCtrl::socialBtnAction() {
  school_web::event("Forward");
  const std::string link = school_web::websiteURL() + "/home/push/detail?id=" + idText();
  const std::string text = (detailModel_ ? detailModel_->summary.value_or("") : std::string()) + link;
  const std::string title = detailModel_ ? detailModel_->title : std::string("(null)");
  if (const auto& show = studyFeedHooks().showShareList) social_ = show(text, title, link, self<NewsDetailViewCtrl>());
}

// Reports the share type to the server for a signed-in user. The success notice appears at once,
// whether or not a report was sent and without waiting for its answer.
void NewsDetailViewCtrl::socialFinish(const std::string& shareType) {
  if (auto userId = news_detail_detail::signedInId()) {
    auto request = NewSocialRequest::newSocialRequestNetWork();
    request->newSocialAction([request](const sys::Json&) {}, [request](const sys::Error&) {}, nullptr,
                             {{"userId", *userId}, {"contentId", idText()}, {"shareType", shareType}});
  }
  popView("分享成功");
}

void NewsDetailViewCtrl::backBtnAction() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void NewsDetailViewCtrl::shareBtnAction() { popView("此功能尚未开通"); }
