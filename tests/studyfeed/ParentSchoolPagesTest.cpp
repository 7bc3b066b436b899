/*
 * Exercises the pages that open from the parent school: the article and the composition shown from
 * the website, and the native article drawn from the service's detail. For web pages the engine
 * gets a prepared outcome, the screen is pushed, and the tests read the loaded address, the shared
 * texts and the way back. For the native article the detail reply fills the title, the body and
 * the list model, after which taps on the star are followed through the local stores, the requests
 * and the removals that wait for a later attempt. Many expectations depend on who is signed in at
 * a given step, so changes of user must keep their place in the sequence.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ParentSchoolFixture.h"
#include "foundation/ZQVCustomExtra.h"
#include "server/ZQVCacheDB.h"
#include "server/ZQVUserDefaults.h"
#include "studyfeed/parentschool/NewsDetailViewCtrl.h"
#include "studyfeed/parentschool/ZQVCacheWithFavarite.h"
#include "studyfeed/parentschool/ZQVCacheWithNewsListClick.h"
#include "studyfeed/parentschool/ZQVDiscoverDetailsViewController.h"
#include "support/sql/FileLocks.h"
#include "sys/DispatchQueue.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"
#include "ui/WebDocument.h"
#include "ui/WebPageLayout.h"
#include "ui/WebView.h"
#include "ui/Window.h"

using sys::Json;

class ParentSchoolPages : public ParentSchoolFixture {
 protected:
  // A root screen in a navigation, with `page` pushed over it.
  std::shared_ptr<ui::NavigationController> open(const std::shared_ptr<ui::ViewController>& page) {
    // Pushing over a root screen lets a test see whether going back left the page or just moved
    // within it.
    auto nav = std::make_shared<ui::NavigationController>(std::make_shared<BaseViewController>());
    env.show(nav);
    nav->pushViewController(page, false);
    env.runUntilIdle();
    return nav;
  }
  void servePage(const std::string& path, const std::string& html) {
    ui::WebLoadOutcome page;
    page.html = html;
    // The outcome is registered for the bare path and also serves that path with a query, such as
    // detail?id=123.
    ui::WebEngine::shared().setOutcome(website() + path, page);
  }
  std::shared_ptr<ui::View> barItem(ui::NavigationController& nav) {
    // The right button is found by its tag; null means that the bar has none.
    for (const auto& view : nav.navigationBar()->subviews())
      if (view->tag() == BaseViewController::kRightTag) return view;
    return nullptr;
  }
};

TEST_F(ParentSchoolPages, TheArticlePageLoadsTheWebsiteAndSharesWhatThePageSays) {
  servePage("/home/push/detail", webFixture("article.html"));
  auto page = std::make_shared<ZQVDiscoverDetailsViewController>();
  page->setContentId("123");
  // The space and the ampersand need encoding: they become %20 and %26, otherwise x would be read
  // as a parameter of its own.
  page->setVersion("2.1 beta&x");
  // A title from the list, set before loading so that its replacement by the page's own title
  // shows.
  page->setShareTitle("列表标题");
  auto nav = open(page);
  const std::string address = page->webView()->currentAddress();
  // The expected path with "?id=123&" is 25 characters long, so this compares the start of the
  // address exactly and leaves the device values after it open.
  EXPECT_EQ(address.substr(0, website().size() + 25), website() + "/home/push/detail?id=123&");
  EXPECT_NE(address.find("&appId=" + ZQVCustomExtra::getAppId() + "&imei="), std::string::npos);
  EXPECT_NE(address.find("&version=2.1%20beta%26x"), std::string::npos);  // values stay values
  // The page's own texts replace the list's; the title is the title element's markup.
  EXPECT_EQ(page->shareTitle(), "孩子的<em>阅读</em>习惯");
  EXPECT_EQ(page->shareContent(), "第一段：每天读二十分钟。\n第二段 有 空格。");

  auto item = barItem(*nav);
  ASSERT_TRUE(item);
  env.tap(*item);
  ASSERT_EQ(shares.size(), 1u);
  // The shared link leaves out the appId and imei of the loaded address and adds share=1.
  const std::string link = website() + "/home/push/detail?id=123&share=1&version=2.1%20beta%26x";
  EXPECT_EQ(shares[0].url, link);
  // The link is appended to the text as well as passed on its own.
  EXPECT_EQ(shares[0].text, page->shareContent() + link);
  EXPECT_EQ(shares[0].title, "孩子的<em>阅读</em>习惯");

  // A link to another article of the website: later shares name it. Back walks the page first.
  // A tap at the link's place, after scrolling it into sight, follows it.
  auto web = page->webView();
  // The frames are in the coordinates of the page, in the order of its links; the second link
  // leads to article 789.
  const auto links = web->pageLayout()->framesOf("a");
  ASSERT_EQ(links.size(), 2u);
  // Leaves the link 100 points below the top of the web view, so that its centre converts to a
  // point inside the window.
  web->scrollView()->setContentOffset({0, links[1].y() - 100});
  env.tapAt(web->scrollView()->convertRect(links[1], env.windowPtr().get()).center());
  env.runUntilIdle();
  EXPECT_EQ(web->currentAddress(), website() + "/home/push/detail?id=789");
  EXPECT_EQ(page->contentId(), "789");
  // The first step back returns to the earlier web page and the screen stays; the second finds no
  // earlier page and leaves the screen.
  page->leftBackNavBar();
  env.runUntilIdle();
  EXPECT_EQ(nav->topViewController(), page);
  page->leftBackNavBar();
  env.runUntilIdle();
  EXPECT_NE(nav->topViewController(), page);
}

TEST_F(ParentSchoolPages, APageWithoutTheShareElementsSharesEmptyTexts) {
  servePage("/home/push/detail", webFixture("plain.html"));
  auto page = std::make_shared<ZQVDiscoverDetailsViewController>();
  page->setContentId("5");
  page->setShareTitle("列表标题");
  page->setShareContent("列表摘要");
  open(page);
  // What the loaded page says wins even when it says nothing, so the list's title and summary are
  // replaced by empty texts.
  EXPECT_EQ(page->shareTitle(), "");
  EXPECT_EQ(page->shareContent(), "");
}

TEST_F(ParentSchoolPages, EveryLoadMayStartAndOnlyTheWebsitesArticleIdsCount) {
  auto page = std::make_shared<ZQVDiscoverDetailsViewController>();
  page->setContentId("1");
  open(page);
  struct Case {
    std::string address;
    std::string contentId;
  };
  const std::string detail = website() + "/home/push/detail?";
  // The cases share one page, so each expected id may be left over from an earlier row: 77 is set
  // by the second and must survive the seven after it. The name uuid does not count as id, and
  // 12abc is not a number. With repeated ids the last decides, so id=82&id=8x changes nothing and
  // 81 stays. Both http and https addresses of the website are recognised.
  const Case cases[] = {
      {detail + "id=456&appId=3", "456"},
      {detail + "appId=9&id=77&share=1", "77"},
      {detail + "uuid=5", "77"},
      {detail + "id=12abc", "77"},
      {"http://other.example/home/push/detail?id=5", "77"},
      {"https://other.example/page?id=6", "77"},
      {"javascript:alert(document.cookie)", "77"},
      {"file:///etc/passwd", "77"},
      {"tel:10086", "77"},
      {detail + "id=80&share=1&id=81", "81"},  // the last id names the article
      {detail + "id=82&id=8x", "81"},
      {"https" + detail.substr(detail.find(':')) + "id=90", "90"},  // the website over https
      {"http" + detail.substr(detail.find(':')) + "id=91", "91"},
  };
  for (const auto& c : cases) {
    ui::WebRequest request;
    request.url = c.address;
    // The delegate method is called directly, so no page is fetched. Its answer is true for each
    // address; just the remembered article id differs.
    EXPECT_EQ(page->webViewShouldStartLoadWithRequest(*page->webView(), request, ui::WebViewNavigationType::LinkClicked),
              true)
        << c.address;
    EXPECT_EQ(page->contentId(), c.contentId) << c.address;
  }
}

TEST_F(ParentSchoolPages, TheCompositionPageSharesTheCompositionAndAFinishedShareIsReported) {
  // The link gives the web view a second page, needed to check that going back stays on the screen
  // at first.
  servePage("/home/share/shareComposition", "<p>作文</p><a href='/home/share/shareComposition?compositionId=2'>下一篇</a>");
  auto page = std::make_shared<ZQVCompositionDetailsViewController>();
  page->shareCompositionId = "88";
  page->shareCompositionTitle = "我的妈妈";
  page->shareCompositionContent = "妈妈很好";
  page->shareCompositionType = "U";
  auto nav = open(page);
  // The type follows the id in the loaded address; the shared link puts share=1 between the two.
  EXPECT_EQ(page->webView()->currentAddress(), website() + "/home/share/shareComposition?compositionId=88&compositionType=U");
  page->socialBtnAction();
  ASSERT_EQ(shares.size(), 1u);
  EXPECT_EQ(shares[0].title, "[作文秀]我的妈妈");
  // Unlike an article's share, the text does not have the link appended.
  EXPECT_EQ(shares[0].text, "妈妈很好");
  EXPECT_EQ(shares[0].url, website() + "/home/share/shareComposition?compositionId=88&share=1&compositionType=U");
  ASSERT_TRUE(page->webView()->clickLinkWithText("下一篇"));
  env.runUntilIdle();
  // One step back is used up by the linked page, so the composition screen is still on top.
  page->leftBackNavBar();
  env.runUntilIdle();
  EXPECT_EQ(nav->topViewController(), page);

  // A finished share of an article page is reported for a signed-in parent only.
  auto article = std::make_shared<ZQVDiscoverDetailsViewController>();
  article->setContentId("789");
  article->socialFinish("2");
  // The user changes before the loop runs, so the report that still names 20001 took the id during
  // the first call. The second call finds an empty user and sends nothing.
  user = "";
  article->socialFinish("1");
  env.runUntilIdle();
  auto reports = service.requestsTo("/001/02/6");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].params, (Json{{"userId", "20001"}, {"contentId", "789"}, {"shareType", "2"}}));
}

// --- The native article ---

class ParentSchoolArticle : public ParentSchoolPages {
 protected:
  static constexpr long long kBigId = 3000000001LL;  // past 2^31
  // The reply holds a click handler, a script element, a javascript link and markup in the source,
  // each of which must be gone or harmless text in the drawn page. The picture is wider than the
  // screen, so it has to be scaled.
  Json detail() const {
    return ok({{"contentId", kBigId},
               {"title", "长标题"},
               {"content",
                "<p onclick=\"steal()\">正文<img src=\"http://127.0.0.1:1/p.png\" width=\"800\" height=\"600\"></p>"
                "<script>evil()</script><a href=\"javascript:alert(1)\">链接</a>"},
               {"source", "<script>alert(1)</script>家长网"},
               {"contentDate", "2026-03-01 10:00:00"},
               {"summary", "摘要"},
               {"tag", "心理,安全"},
               {"typeId", 2}});
  }
  std::shared_ptr<NewsDetailViewCtrl> openArticle() {
    auto model = std::make_shared<ZQVNewsModel>();
    // The model starts with nothing but its id, so texts found in it later must come from the
    // detail.
    model->contentId = std::to_string(kBigId);
    auto screen = NewsDetailViewCtrl::initWithContentId(kBigId);
    screen->setNewsModel(model);
    nav = open(screen);
    return screen;
  }
  std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(ParentSchoolArticle, TheBodyIsDrawnFromOurPageWithTheSourceEscapedAndNothingThatRuns) {
  service.reply("/001/02/7", detail());
  auto screen = openArticle();
  ASSERT_EQ(service.requestsTo("/001/02/7").size(), 1u);
  // The id travels as a number, and its value does not fit a signed 32-bit integer.
  EXPECT_EQ(service.requestsTo("/001/02/7")[0].params, (Json{{"contentId", kBigId}}));
  ASSERT_TRUE(screen->webView());
  const auto& load = screen->webView()->currentLoad();
  // The body is loaded as markup handed to the web view, which is why the load has html to
  // inspect.
  ASSERT_TRUE(load && load->html);
  const std::string& html = *load->html;
  // The source is escaped rather than removed, so the reader sees the tag as plain characters.
  EXPECT_NE(html.find("来源  &lt;script&gt;alert(1)&lt;/script&gt;家长网"), std::string::npos);
  EXPECT_EQ(html.find("evil()"), std::string::npos);
  EXPECT_EQ(html.find("onclick"), std::string::npos);
  EXPECT_EQ(html.find("javascript:"), std::string::npos);
  EXPECT_NE(html.find("/assets/app/skin-base/styles/module-share/share.css"), std::string::npos);
  // The wide picture is fitted to W − 40, keeping its proportions.
  auto picture = screen->webView()->document()->images().at(0);
  // With a width of 375 the picture gets 375 − 40 = 335, and the height follows as 600 × 335 / 800
  // = 251.25.
  EXPECT_EQ(picture->attribute("width"), "335");
  EXPECT_EQ(picture->attribute("height"), "251.25");
  EXPECT_EQ(screen->labelTitle()->text(), "长标题");
  EXPECT_EQ(screen->labelTitle()->numberOfLines(), 2);
  EXPECT_EQ(screen->itmeLabel()->text(), "2026-03-01 10:00:00");
  // The list model takes the detail's texts, so a favourite stores them.
  EXPECT_EQ(screen->newsModel()->contentTitle, "长标题");
  EXPECT_EQ(screen->newsModel()->contentPart, "摘要");
  EXPECT_EQ(screen->newsModel()->tag, "心理,安全");

  EXPECT_EQ(ParentSchoolArticle::nav->topViewController(), screen);
  screen->socialBtnAction();
  ASSERT_EQ(shares.size(), 1u);
  // The native article shares a plain link with the id alone, without the share and version values
  // that the web page adds.
  EXPECT_EQ(shares[0].url, website() + "/home/push/detail?id=3000000001");
  EXPECT_EQ(shares[0].text, "摘要" + shares[0].url);
  EXPECT_EQ(shares[0].title, "长标题");
}

TEST_F(ParentSchoolArticle, AnEmptySourceGivesNoFooter) {
  EXPECT_EQ(NewsDetailViewCtrl::pageHtml("    正文", "", 375).find("来源"), std::string::npos);
  // The footer is 30 narrower than the page, 375 − 30 = 345, and the number is written with six
  // decimals.
  EXPECT_NE(NewsDetailViewCtrl::pageHtml("    正文", "家长网", 375).find("width:345.000000px"), std::string::npos);
}

TEST_F(ParentSchoolArticle, DetailFailuresShowTheirPrompts) {
  struct Case {
    fake::Reply reply;
    std::string prompt;
  };
  // A valid reply without data means that there is no article, while an unreadable body and a
  // server error both count as network trouble.
  const Case cases[] = {{fake::Reply::json(ok()), "当前没有任何内容"},
                        {fake::Reply::text("<html>oops</html>"), "网络异常稍后重试"},
                        {fake::Reply::withStatus(500), "网络异常稍后重试"}};
  for (const auto& c : cases) {
    service.reply("/001/02/7", c.reply);
    auto screen = openArticle();
    EXPECT_TRUE(env.findByText(c.prompt)) << c.prompt;
    // Sharing and the star need a loaded detail, so no button may appear after a failure.
    EXPECT_FALSE(barItem(*nav)) << "no buttons before a detail";
  }
}

TEST_F(ParentSchoolArticle, FavouriteTwiceOnlineAddsAndRemovesEverywhere) {
  service.reply("/001/02/7", detail());
  service.reply("/001/02/3", ok());
  service.reply("/001/02/5", ok());
  auto screen = openArticle();
  auto button = screen->favariteButton();
  ASSERT_TRUE(button);
  // The tag holds the state of the star: 2 for not a favourite, 1 for a favourite, and 3 when the
  // favourites could not be read.
  EXPECT_EQ(button->tag(), 2);
  env.tap(*button);
  env.runUntilIdle();
  EXPECT_EQ(button->tag(), 1);
  EXPECT_TRUE(ZQVCacheWithFavarite::isFavariteWithContentID("3000000001"));
  // Adding touches three local stores: the favourites, the connection list checked here, and the
  // read marks of the article list.
  EXPECT_EQ(ZQVUserDefaults::getConnection().size(), 1u);
  ZQVNewsModel read;
  read.contentId = "3000000001";
  EXPECT_TRUE(ZQVCacheWithNewsListClick::loadContentListClickCacheWithContentList(&read));
  ASSERT_EQ(service.requestsTo("/001/02/3").size(), 1u);
  // The addition names the article as text and carries no user, while the removal below sends the
  // number together with the userId.
  EXPECT_EQ(service.requestsTo("/001/02/3")[0].params, (Json{{"contentIds", {"3000000001"}}}));

  env.tap(*button);
  env.runUntilIdle();
  EXPECT_EQ(button->tag(), 2);
  EXPECT_FALSE(ZQVCacheWithFavarite::isFavariteWithContentID("3000000001"));
  EXPECT_TRUE(ZQVUserDefaults::getConnection().empty());
  ASSERT_EQ(service.requestsTo("/001/02/5").size(), 1u);
  EXPECT_EQ(service.requestsTo("/001/02/5")[0].params, (Json{{"userId", "20001"}, {"contentIds", {kBigId}}}));
  // The server accepted the removal, so nothing is left to send later.
  EXPECT_TRUE(ZQVUserDefaults::cancelFavariteContentIDs().empty());
}

// The favourites cannot be read as the article opens: the star says nothing it does not know, and
// a tap adds the article only once it is read to be missing — never a second time.
TEST_F(ParentSchoolArticle, AStarWhoseFavouritesCouldNotBeReadAddsNothingItDoesNotKnowIsMissing) {
  service.reply("/001/02/7", detail());
  service.reply("/001/02/3", ok());
  const auto file = *ZQVCacheDB::dbPathWithDBName(ZQVCacheWithFavarite::dbName());
  auto isTheStarsQuestion = [](const std::string& sql) {
    // Searching backwards from position 0 matches only at the start of the statement, so the hold
    // applies to the count for one article and not to other statements.
    return sql.rfind("SELECT COUNT(*) FROM tbl_zazariRchoolFavarite WHERE contentId", 0) == 0;
  };
  LockWaitWatch hurried(true);
  // The middle case keeps tag 3 and adds nothing, since the tap could not settle whether the
  // article is stored. The last one may add because the tap reads that the article is missing.
  const struct {
    const char* name;
    bool stored;           // the article is a favourite already
    bool unreadAtTheTap;   // the favourites still cannot be read when the star is tapped
    int tagAfter;
    std::size_t additions;  // what the server is asked to add
  } cases[] = {
      {"a favourite already, read at the tap", true, false, 1, 0},
      {"a favourite already, still unreadable at the tap", true, true, 3, 0},
      {"not a favourite, read at the tap", false, false, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Favourites, connection list and request log are emptied for each case, as the counts below
    // would otherwise include the case before.
    ZQVCacheWithFavarite::deleteFavariteAllContentCache();
    ZQVUserDefaults::setConnection(nullptr);
    service.clearLog();
    ZQVNewsModel article;
    article.contentId = std::to_string(kBigId);
    if (c.stored) ASSERT_TRUE(ZQVCacheWithFavarite::insertFavariteContentCache(article));

    std::shared_ptr<NewsDetailViewCtrl> screen;
    {
      // The file is held just for this block, so the failed read happens while the screen opens
      // and later reads succeed.
      HoldsTheFileDuring held(isTheStarsQuestion, file);
      screen = openArticle();
      // Shows that the question was really asked during the hold; without that, tag 3 would prove
      // nothing.
      ASSERT_GT(held.holds(), 0);
    }
    auto button = screen->favariteButton();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->tag(), 3) << "not known";
    {
      // Left empty in the cases where the tap may read, so one block serves both kinds; a hold
      // that was made ends before the checks.
      std::optional<HoldsTheFileDuring> held;
      if (c.unreadAtTheTap) held.emplace(isTheStarsQuestion, file);
      env.tap(*button);
      env.runUntilIdle();
    }
    EXPECT_EQ(button->tag(), c.tagAfter);
    EXPECT_EQ(service.requestsTo("/001/02/3").size(), c.additions);
    EXPECT_EQ(ZQVUserDefaults::getConnection().size(), c.additions) << "the read marks";
    // True in all three cases: the article was stored beforehand or the tap has just added it.
    EXPECT_EQ(ZQVCacheWithFavarite::isFavariteWithContentID(article.contentId), c.stored || c.additions > 0);
    if (c.unreadAtTheTap) EXPECT_TRUE(env.findByText(NewsDetailViewCtrl::kUnreadNotice));
    nav->popViewControllerAnimated(false);
    env.advance(3.0);
  }
}

TEST_F(ParentSchoolArticle, ARemovalTheServerDidNotTakeWaitsForTheNextSynchronisation) {
  service.reply("/001/02/7", detail());
  service.reply("/001/02/3", ok());
  // Two ways to fail: offline the removal is never sent, online it is sent and refused with result
  // 0. Both must leave the id waiting.
  for (bool offline : {true, false}) {
    service.reply("/001/02/5", fake::Reply::result(0, "稍后"));
    // Clears what the previous pass left waiting, so the list checked at the end belongs to this
    // pass.
    ZQVUserDefaults::setCancelFavariteContentIDsIsNull();
    auto screen = openArticle();
    auto button = screen->favariteButton();
    // This tap adds the article so that the next one can remove it. It adds in the second pass
    // too, because the failed removal still took effect locally.
    env.tap(*button);
    env.runUntilIdle();
    const auto sentBefore = service.requestsTo("/001/02/5").size();
    // The network goes away after the addition, so that the removal alone is affected.
    if (offline) net::Reachability::setOverride(net::NetworkStatus::NotReachable);
    env.tap(*button);
    env.runUntilIdle();
    net::Reachability::setOverride(net::NetworkStatus::ReachableViaWiFi);
    // The count is compared with the one before the tap, since the service's log runs on through
    // both passes.
    EXPECT_EQ(service.requestsTo("/001/02/5").size(), sentBefore + (offline ? 0 : 1));
    EXPECT_EQ(ZQVUserDefaults::cancelFavariteContentIDs(), Json::array({"3000000001"})) << offline;
  }
}

// A removal the server refuses waits for the parent who made it, also when another parent has
// signed in by the time the refusal comes.
TEST_F(ParentSchoolArticle, ARefusedRemovalWaitsForTheParentWhoMadeIt) {
  service.reply("/001/02/7", detail());
  service.reply("/001/02/3", ok());
  // The next parent signs in while the removal is on its way: on the main loop, as a sign-in does,
  // before the reply arrives there.
  service.handle("/001/02/5", [this](const fake::Request&) {
    sys::mainQueue().async([this] { user = "20002"; });
    return fake::Reply::result(0, "稍后");
  });
  auto screen = openArticle();
  auto button = screen->favariteButton();
  env.tap(*button);
  env.runUntilIdle();
  env.tap(*button);
  env.runUntilIdle();
  ASSERT_EQ(service.requestsTo("/001/02/5").size(), 1u);
  EXPECT_EQ(service.requestsTo("/001/02/5")[0].params, (Json{{"userId", "20001"}, {"contentIds", {kBigId}}}));
  // By now 20002 is signed in, so the waiting list must have been chosen by the user of the
  // request and not by the current one.
  EXPECT_EQ(ZQVUserDefaults::cancelFavariteContentIDs("20001"), Json::array({"3000000001"}));
  EXPECT_TRUE(ZQVUserDefaults::cancelFavariteContentIDs("20002").empty());
}

TEST_F(ParentSchoolArticle, SignedOutFavouritesStayLocalAndTheShareReportNeedsAUser) {
  service.reply("/001/02/7", detail());
  user = std::nullopt;
  auto screen = openArticle();
  // Signed out, the star still works on the local favourites, but no addition is sent.
  env.tap(*screen->favariteButton());
  env.runUntilIdle();
  EXPECT_TRUE(service.requestsTo("/001/02/3").empty());
  EXPECT_TRUE(ZQVCacheWithFavarite::isFavariteWithContentID("3000000001"));
  // Reported for nobody and therefore dropped; it is not sent later when the parent signs in, so
  // the service sees one report.
  screen->socialFinish("3");
  user = "20001";
  screen->socialFinish("3");
  env.runUntilIdle();
  ASSERT_EQ(service.requestsTo("/001/02/6").size(), 1u);
  EXPECT_EQ(service.requestsTo("/001/02/6")[0].params,
            (Json{{"userId", "20001"}, {"contentId", "3000000001"}, {"shareType", "3"}}));
}

TEST_F(ParentSchoolArticle, ScrollingSlidesTheTitleAwayBeforeTheArticleScrolls) {
  service.reply("/001/02/7", detail());
  auto screen = openArticle();
  auto outer = screen->scroollView();
  auto inner = screen->webView()->scrollView();
  // The top of the web view inside the outer scroll view, which is how far the title can slide
  // before it is out of sight.
  const double T = screen->webView()->frame().y();
  inner->setContentOffset({0, 30});
  // The outer view takes over the 30 points and the inner one is set back to 0. No loop is run in
  // between, so this happens during the call that sets the offset.
  EXPECT_EQ(outer->contentOffset().y, 30);
  EXPECT_EQ(inner->contentOffset().y, 0);
  inner->setContentOffset({0, T + 100});
  // The outer view stops at T; the rest of the movement is not passed to the article, which stays
  // at its top.
  EXPECT_EQ(outer->contentOffset().y, T);
  EXPECT_EQ(inner->contentOffset().y, 0);
  // Pulled down at the article's top: the title comes back.
  inner->setContentOffset({0, -20});
  // A pull of 20 brings the outer view back by 19 points, from T to T − 19, and the article again
  // returns to 0.
  EXPECT_EQ(outer->contentOffset().y, T - 19);
  EXPECT_EQ(inner->contentOffset().y, 0);
}
