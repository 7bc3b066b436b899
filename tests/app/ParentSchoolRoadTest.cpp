// The parents' school as the app wires it: the fourth tab lists the articles of the subscribed
// bands and opens the website's page of one; the drawer opens the subscription and the
// favourites; the feed's composition card opens the composition page; the tab bar's dot follows
// the newest article.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <utility>

#include "ParentSchoolService.h"
#include "ShellFixture.h"
#include "support/core/Patience.h"
#include "app/WebPageSource.h"
#include "net/Reachability.h"
#include "net/URLCache.h"
#include "accounts/screens/ZQVParentLogViewController.h"
#include "sys/DispatchQueue.h"
#include "sys/Text.h"
#include "foundation/SmallViews.h"
#include "foundation/ZQVStringUtil.h"
#include "app/ZQVSocial.h"
#include "settings/ZQVSettingTableViewController.h"
#include "studyfeed/feed/ZQVStudyDynamicViewController.h"
#include "studyfeed/parentschool/NewsDetailViewCtrl.h"
#include "studyfeed/parentschool/StoreViewCtrl.h"
#include "studyfeed/parentschool/ZQVCacheWithFavarite.h"
#include "studyfeed/parentschool/ZQVNewsModel.h"
#include "studyfeed/parentschool/ZQVDiscoverDetailsViewController.h"
#include "studyfeed/parentschool/ZQVDiscoveryTableViewCell.h"
#include "studyfeed/parentschool/ZQVNewsListViewController.h"
#include "studyfeed/parentschool/ZQVSubscriptionViewController.h"
#include "studyfeed/parentschool/ZQVZazarirchoolViewCtrl.h"
#include "studyfeed/cards/ZQVStudyDynamicIndeCompoTableViewCell.h"
#include "messaging/MessagingHooks.h"
#include "messaging/ChatListCell.h"
#include "server/ServerHooks.h"
#include "server/ZQVUserDefaults.h"
#include "sys/Config.h"
#include "sys/Json.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/ProgressHUD.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/ScrollView.h"
#include "ui/WebPageLayout.h"
#include "ui/WebView.h"

using sys::Json;

namespace parent_school_road_test {
using parent_school_service::articleList;
// The service's favourites: "/001/02/5" takes ids off, "/001/02/3" adds them, "/001/02/4" lists
// them. `beforeRemoval` runs on the service's thread before each removal is taken.
struct FavouritesServer {
  std::mutex lock;
  std::set<std::string> favourites;
  std::vector<std::string> held() {
    std::lock_guard hold(lock);
    return {favourites.begin(), favourites.end()};
  }
  static void serve(const std::shared_ptr<FavouritesServer>& server, fake::FakeService& service,
                    std::function<void()> beforeRemoval) {
    service.handle("/001/02/5", [server, beforeRemoval](const fake::Request& request) {
      if (beforeRemoval) beforeRemoval();
      std::lock_guard hold(server->lock);
      for (const auto& id : request.params["contentIds"]) server->favourites.erase(sys::describe(id));
      return fake::Reply::result(1, "");
    });
    service.handle("/001/02/4", [server](const fake::Request&) {
      std::vector<long long> ids;
      for (const auto& id : server->held()) ids.push_back(std::stoll(id));
      return fake::Reply::result(1, "", articleList(ids));
    });
    service.handle("/001/02/3", [server](const fake::Request& request) {
      std::lock_guard hold(server->lock);
      for (const auto& id : request.params["contentIds"]) server->favourites.insert(sys::describe(id));
      return fake::Reply::result(1, "");
    });
  }
};

// The texts of the app-wide notices on the window.
std::vector<std::string> notices(const test::UiEnvironment& env) {
  std::vector<std::string> texts;
  for (const auto& hud : env.findAllOf<ui::ProgressHUD>())
    if (hud->mode() == ui::ProgressHUDMode::Text) texts.push_back(hud->labelText());
  return texts;
}

// The favourites kept on the phone for the signed-in parent, in id order.
std::vector<std::string> storedFavourites() {
  std::vector<std::string> stored;
  if (auto favourites = ZQVCacheWithFavarite::loadFavariteContentCache())
    for (const auto& row : *favourites) stored.push_back(row->contentId);
  std::sort(stored.begin(), stored.end());
  return stored;
}
}  // namespace parent_school_road_test


class ParentSchoolRoad : public ShellFixture {
 protected:
  ParentSchoolRoad() { parent_school_service::serve(app.service); }
  ~ParentSchoolRoad() override { ui::WebEngine::shared().reset(); }
  void settle() {
    app.runUntilIdle();
    app.advance(1.0);
    app.runUntilIdle();
  }
  void shot(const std::string& name) {
    const auto path = std::filesystem::current_path() / "screenshots" / "parent-school" / (name + ".png");
    std::filesystem::create_directories(path.parent_path());
    EXPECT_TRUE(app.screenshot(path));
  }
  // "我的收藏" opened from the drawer, as the parent does.
  std::shared_ptr<StoreViewCtrl> openFavourites() {
    ZQVSettingTableViewController::addSettingTableVIewController();
    settle();
    auto drawer = ZQVSettingTableViewController::instance();
    EXPECT_TRUE(drawer);
    if (!drawer) return nullptr;
    app.tap(*drawer->tableview()->cellForRowAtIndexPath({0, 2}));
    settle();
    return topAs<StoreViewCtrl>();
  }
  // From the drawer's favourites, synchronised with the server, the first favourite.
  std::shared_ptr<NewsDetailViewCtrl> openFavouriteArticle(bool shootTheList = false) {
    auto store = openFavourites();
    EXPECT_TRUE(store);
    if (!store) return nullptr;
    store->requestWithCancelConnectionIdToServer();
    settle();
    EXPECT_TRUE(store->datasource() && store->datasource()->size() == 1u);
    if (!store->datasource() || store->datasource()->empty()) return nullptr;
    if (shootTheList) shot("favourites");
    store->tableViewDidSelectRowAtIndexPath(*store->tableview(), {0, 0});
    settle();
    return topAs<NewsDetailViewCtrl>();
  }
  void goBack() {
    if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(app.window().rootViewController()))
      navigation->popViewControllerAnimated(false);
  }
  // On the service's thread, inside a handler: the parent goes back a screen before the reply is made.
  void goBackBeforeTheReply() {
    EXPECT_TRUE(onTheMainLoopBeforeTheReply([this] { goBack(); })) << "the parent went back before the reply";
  }
  std::shared_ptr<ZQVZazarirchoolViewCtrl> openTab(const std::shared_ptr<ZQVTabBarCtrl>& tabBar) {
    tabBar->selectZazariRchoolViewCtrl();
    settle();
    return tabBar->parentschoolViewCtrl();
  }
  // The main screen (in `tabBar`), then the tab with the articles 68 to 61, more than the screen
  // holds: its one category's list, or null when it does not show them.
  std::shared_ptr<ZQVNewsListViewController> openEightArticles(std::shared_ptr<ZQVTabBarCtrl>& tabBar) {
    app.service.reply("/001/02/1",
                      fake::Reply::result(1, "", parent_school_road_test::articleList({68, 67, 66, 65, 64, 63, 62, 61})));
    tabBar = mainScreen();
    auto tab = tabBar ? openTab(tabBar) : nullptr;
    if (!tab || tab->pageListArr().size() != 1u) return nullptr;
    auto list = tab->pageListArr()[0];
    return list->datasource().size() == 8u ? list : nullptr;
  }
};

TEST_F(ParentSchoolRoad, TheTabListsArticlesAndOpensTheWebsitesPage) {
  auto tabBar = mainScreen();
  ASSERT_TRUE(tabBar);
  auto tab = openTab(tabBar);
  ASSERT_TRUE(tab);
  ASSERT_FALSE(app.requestsTo("/001/02/8").empty());
  ASSERT_EQ(tab->pageListArr().size(), 1u);
  auto list = tab->pageListArr()[0];
  ASSERT_EQ(list->datasource().size(), 2u);
  EXPECT_TRUE(app.findByText("文章60"));
  EXPECT_TRUE(app.findByText("家长学堂"));
  shot("school");
  {
    // The first row's blue type tag and black title are drawn, and no picture is missing.
    auto row = std::dynamic_pointer_cast<ZQVDiscoveryTableViewCell>(list->tableview()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(row);
    const QImage picture = app.snapshot();
    EXPECT_GT(test::UiEnvironment::pixelsNear(picture, test::UiEnvironment::frameInWindow(*row->disTypeLabel()),
                                              ui::Color::rgb256(74, 144, 226)),
              20);
    EXPECT_GT(test::UiEnvironment::pixelsNear(picture, test::UiEnvironment::frameInWindow(*row->disTitleLabel()),
                                              ui::Color::rgb255(52, 52, 52)),
              20);
    EXPECT_FALSE(test::UiEnvironment::showsPlaceholder(picture));
  }

  auto cell = list->tableview()->cellForRowAtIndexPath({0, 0});
  ASSERT_TRUE(cell);
  app.tap(*cell);
  settle();
  auto page = topAs<ZQVDiscoverDetailsViewController>();
  ASSERT_TRUE(page) << "a tap opens the article's page";
  EXPECT_EQ(page->contentId(), "60");
  EXPECT_EQ(page->shareTitle(), "网页标题");
  shot("article");
  page->leftBackNavBar();
  settle();
  EXPECT_EQ(top(), tabBar);
  tab->viewWillAppear(false);
  auto again = std::dynamic_pointer_cast<ZQVDiscoveryTableViewCell>(list->tableview()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->disTitleLabel()->textColor(), ui::Color::lightGray()) << "grey on return";
}

// The tab shown from the tab bar asks for its categories 0.1 s later; a failure is told as it is
// answered ("加载失败" when the service gave no message). The empty prompt is raised too, behind
// the tab's content area, where the base screen puts it.
TEST_F(ParentSchoolRoad, AFailedCategoryLoadIsToldAsItIsAnswered) {
  app.service.reply("/001/02/8", fake::Reply::withStatus(500));
  auto tabBar = mainScreen();
  ASSERT_TRUE(tabBar);
  tabBar->selectZazariRchoolViewCtrl();
  app.advance(0.1);
  app.runUntilIdle();
  ASSERT_EQ(app.requestsTo("/001/02/8").size(), 1u);
  EXPECT_EQ(parent_school_road_test::notices(app), std::vector<std::string>{"加载失败"});
  EXPECT_TRUE(app.findByText("当前没有任何内容"));
  EXPECT_TRUE(tabBar->parentschoolViewCtrl()->pageListArr().empty());
  shot("school-failed");
  app.advance(ZQVStringUtil::kNoticeSeconds + 0.5);
  EXPECT_TRUE(parent_school_road_test::notices(app).empty()) << "the notice goes after its time";
}

// A list longer than the screen, scrolled to its end by the parent's finger: its last article
// rests on the tab bar, with no band of the page's grey between them.
TEST_F(ParentSchoolRoad, TheListReachesDownToTheTabBar) {
  std::shared_ptr<ZQVTabBarCtrl> tabBar;
  auto list = openEightArticles(tabBar);
  ASSERT_TRUE(list);
  auto table = list->tableview();
  const double barTop = test::UiEnvironment::frameInWindow(*tabBar->tabBar()).y();
  EXPECT_EQ(test::UiEnvironment::frameInWindow(*table).maxY(), barTop) << "the list's frame";
  for (int i = 0; i < 6 && table->contentOffset().y < table->maximumContentOffset().y; ++i) {
    const ui::Rect shown = test::UiEnvironment::frameInWindow(*table);
    app.swipe({shown.midX(), shown.maxY() - 40}, {shown.midX(), shown.y() + 40}, 0.3, 10);
    settle();
  }
  ASSERT_GT(table->contentOffset().y, 0);
  ASSERT_EQ(table->contentOffset().y, table->maximumContentOffset().y) << "scrolled to the end";
  auto last = table->cellForRowAtIndexPath({0, 7});
  ASSERT_TRUE(last);
  EXPECT_EQ(test::UiEnvironment::frameInWindow(*last).maxY(), barTop) << "the last article on the tab bar";
  shot("school-list-end");
}

// The top of the list, right under the navigation bar, is the first article's title line, where a
// parent taps: a click there opens it as a click lower on the row does, a drag down from there pulls
// the list's refresh and the wheel there moves the list.
TEST_F(ParentSchoolRoad, TheListTakesClicksDragsAndTheWheelFromItsTop) {
  std::shared_ptr<ZQVTabBarCtrl> tabBar;
  auto list = openEightArticles(tabBar);
  ASSERT_TRUE(list);
  auto table = list->tableview();
  auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(app.window().rootViewController());
  ASSERT_TRUE(navigation);
  const double under = test::UiEnvironment::frameInWindow(*navigation->navigationBar()).maxY();
  auto first = table->cellForRowAtIndexPath({0, 0});
  ASSERT_TRUE(first);
  ASSERT_EQ(test::UiEnvironment::frameInWindow(*first).y(), under) << "the first article starts under the bar";
  shot("school-list-top");

  struct Click {
    const char* where;
    double x, below;  // points right of the window's edge and under the navigation bar
  } const clicks[] = {
      {"the title's first words", 20, 10},
      {"the middle of the title line", 187.5, 10},
      {"the row's right end", 360, 20},
      {"the middle of the row", 187.5, 50},
  };
  for (const auto& click : clicks) {
    SCOPED_TRACE(click.where);
    app.tapAt({click.x, under + click.below});
    settle();
    auto page = topAs<ZQVDiscoverDetailsViewController>();
    ASSERT_TRUE(page) << "the article opens";
    EXPECT_EQ(page->contentId(), "68");
    page->leftBackNavBar();
    settle();
    ASSERT_EQ(top(), tabBar);
  }

  ASSERT_TRUE(app.window().sendWheel({187.5, under + 10}, {0, -60}, {0, -1})) << "the wheel turns the list";
  EXPECT_GT(table->contentOffset().y, 0);
  app.advance(2.0);
  table->setContentOffset({0, 0});
  settle();

  const auto asked = app.requestsTo("/001/02/1").size();
  app.swipe({187.5, under + 10}, {187.5, under + 310}, 0.5, 10);
  EXPECT_TRUE(settleUntil([&] { return app.requestsTo("/001/02/1").size() > asked; })) << "the pull-down fetched";
}

TEST_F(ParentSchoolRoad, TheDrawerOpensTheSubscriptionAndAChangeReloadsTheTab) {
  auto tabBar = mainScreen();
  ASSERT_TRUE(tabBar);
  openTab(tabBar);
  const auto asked = app.requestsTo("/001/02/8").size();
  ZQVSettingTableViewController::addSettingTableVIewController();
  settle();
  auto drawer = ZQVSettingTableViewController::instance();
  ASSERT_TRUE(drawer && app.findByText("订阅") && app.findByText("我的收藏"));
  app.tap(*drawer->tableview()->cellForRowAtIndexPath({0, 1}));
  settle();
  auto subscription = topAs<ZQVSubscriptionViewController>();
  ASSERT_TRUE(subscription);
  subscription->tableViewDidSelectRowAtIndexPath(*subscription->tableview(), {0, 0});
  settle();
  shot("subscription");
  ASSERT_EQ(app.requestsTo("/03/11").size(), 1u);
  // The first band flipped from what the sign-in stored.
  Json chosen = Json::array();
  for (const auto& age : subscribedAges(ZQVUserDefaults::getSubscription())) chosen.push_back(age);
  EXPECT_EQ(subscription->dataSource()[0].isCheck, chosen.size() > 0 && chosen[0] == "1");
  EXPECT_EQ(app.requestsTo("/03/11")[0].params["ages"], chosen);
  subscription->leftBackNavBar();
  settle();
  EXPECT_GT(app.requestsTo("/001/02/8").size(), asked) << "the tab asks for its categories again";
  EXPECT_EQ(app.requestsTo("/001/02/8").back().params["ageArea"], chosen);
}

TEST_F(ParentSchoolRoad, TheNativeArticleDrawsItsBodyItsPictureAndBothStylesheets) {
  const ui::Color red = ui::Color::rgb255(220, 30, 30), green = ui::Color::rgb255(30, 160, 60);
  const ui::Color ink = ui::Color::rgb255(20, 40, 200), page = ui::Color::rgb255(0, 200, 200);
  net::URLCache::removeAllCachedResponses();
  // Pictures come from the service as the program fetches them; so do the two stylesheets.
  installWebPageSource();
  app.service.serveFile("/news/pic.png", test::UiEnvironment::twoColourPng(690, 280, red, green));
  const std::string assets = sys::Config::string("staticAssetURL");
  ui::WebLoadOutcome base, share;
  base.html = ".sharedetail-cont { color: #1428c8; }";
  share.html = ".ui-sharedetail { background-color: #00c8c8; padding-bottom: 40px; }";
  ui::WebEngine::shared().setOutcome(assets + "/assets/app/skin-base/styles/base.css", base);
  ui::WebEngine::shared().setOutcome(assets + "/assets/app/skin-base/styles/module-share/share.css", share);
  app.service.reply("/001/02/4", fake::Reply::result(1, "", parent_school_road_test::articleList({70})));
  app.service.reply("/001/02/3", fake::Reply::result(1, ""));
  app.service.reply("/001/02/7",
                    fake::Reply::result(1, "", {{"contentId", 70}, {"title", "原生文章"},
                                                {"content", "<p>孩子的正文段落</p><p><img src=\"" + app.service.url() +
                                                                "/news/pic.png\"></p>"},
                                                {"source", "家长网"}, {"contentDate", "2026-03-01 10:00:00"}}));
  ASSERT_TRUE(mainScreen());
  auto article = openFavouriteArticle();
  ASSERT_TRUE(article);
  auto web = article->webView();
  ASSERT_TRUE(web);
  auto frameOf = [&](const std::string& selector) {
    auto frames = web->pageLayout() ? web->pageLayout()->framesOf(selector) : std::vector<ui::Rect>();
    return frames.empty() ? ui::Rect() : web->scrollView()->convertRect(frames.front(), app.windowPtr().get());
  };
  // The picture arrives over loopback after the page is laid out.
  ASSERT_TRUE(settleUntil([&] {
    const ui::Rect picture = frameOf("img");
    return !picture.isEmpty() &&
           test::UiEnvironment::pixelsNear(app.snapshot(), picture, green) > 500;
  })) << "the picture is drawn";
  shot("article-native-drawn");
  const QImage drawn = app.snapshot();
  // The body's text, in the colour the first stylesheet gives it.
  const ui::Rect text = frameOf("p");
  ASSERT_FALSE(text.isEmpty());
  EXPECT_GT(test::UiEnvironment::pixelsNear(drawn, text, ink, 2, 0.2), 50) << "the body in base.css's colour";
  // The picture, fitted to the page less 40 points, left half red and right half green.
  const ui::Rect picture = frameOf("img");
  EXPECT_NEAR(picture.width(), 375 - 40, 0.5);
  EXPECT_NEAR(picture.height(), 280.0 * (375 - 40) / 690, 1.0);
  const ui::Rect left(picture.x(), picture.y(), picture.width() / 2 - 2, picture.height());
  const ui::Rect right(picture.center().x + 2, picture.y(), picture.width() / 2 - 2, picture.height());
  EXPECT_GT(test::UiEnvironment::pixelsNear(drawn, left, red), 1000);
  EXPECT_EQ(test::UiEnvironment::pixelsNear(drawn, left, green), 0);
  EXPECT_GT(test::UiEnvironment::pixelsNear(drawn, right, green), 1000);
  // The page's background from the second stylesheet, below the picture.
  const ui::Rect below(0, picture.maxY() + 10, 375, 20);
  EXPECT_GT(test::UiEnvironment::pixelsNear(drawn, below, page), 1000) << "share.css's background";
  net::URLCache::removeAllCachedResponses();
}

TEST_F(ParentSchoolRoad, FavouritesSynchroniseAndOpenTheNativeArticle) {
  app.service.reply("/001/02/4", fake::Reply::result(1, "", parent_school_road_test::articleList({70})));
  app.service.reply("/001/02/3", fake::Reply::result(1, ""));
  app.service.reply("/001/02/7", fake::Reply::result(1, "", {{"contentId", 70}, {"title", "原生文章"},
                                                             {"content", "<p>正文</p>"}, {"source", "家长网"},
                                                             {"contentDate", "2026-03-01 10:00:00"}}));
  auto tabBar = mainScreen();
  ASSERT_TRUE(tabBar);
  auto article = openFavouriteArticle(true);
  ASSERT_TRUE(article);
  EXPECT_TRUE(app.findByText("原生文章"));
  shot("article-native");
  {
    // A synchronised favourite: the bar's star is yellow; the title is drawn in black.
    ASSERT_TRUE(article->favariteButton());
    const QImage picture = app.snapshot();
    EXPECT_GT(test::UiEnvironment::pixelsNear(picture, test::UiEnvironment::frameInWindow(*article->favariteButton()),
                                              ui::Color::rgb255(0xFF, 0xD2, 0x00)),
              20);
    EXPECT_GT(test::UiEnvironment::pixelsNear(picture, test::UiEnvironment::frameInWindow(*article->labelTitle()),
                                              ui::Color::black()),
              20);
  }
  // The share panel's result reaches the native article through the app's wiring.
  auto social = std::make_shared<ZQVSocial>();
  social->shareList("摘要", "原生文章", "http://x/", article);
  social->socialFinishNotificationView("2");
  settle();
  ASSERT_EQ(app.requestsTo("/001/02/6").size(), 1u);
  EXPECT_EQ(app.requestsTo("/001/02/6")[0].params["shareType"], "2");
}

// The native article comes to rest after each flick: over its body (the title slides away first,
// then the article scrolls), back down over it, and down over its title half slid away once a pull
// at the article's top has brought it back. A link tapped after the last flick is followed, not
// taken for a touch that only stops a glide.
TEST_F(ParentSchoolRoad, EveryFlickOfTheNativeArticleComesToRest) {
  const std::string next = sys::Config::string("websiteURL") + "/home/push/detail?id=71";
  std::string body = "<p><a href=\"" + next + "\">上一篇</a></p>";
  for (int paragraph = 0; paragraph < 40; ++paragraph) body += "<p>孩子的正文段落，第" + std::to_string(paragraph) + "段。</p>";
  app.service.reply("/001/02/4", fake::Reply::result(1, "", parent_school_road_test::articleList({70})));
  app.service.reply("/001/02/3", fake::Reply::result(1, ""));
  app.service.reply("/001/02/7", fake::Reply::result(1, "", {{"contentId", 70}, {"title", "原生文章"}, {"content", body},
                                                             {"source", "家长网"},
                                                             {"contentDate", "2026-03-01 10:00:00"}}));
  ASSERT_TRUE(mainScreen());
  auto article = openFavouriteArticle();
  ASSERT_TRUE(article && article->webView());
  auto outer = article->scroollView();
  auto web = article->webView();
  auto inner = web->scrollView();
  const double T = web->frame().y();
  const ui::Rect page = test::UiEnvironment::frameInWindow(*outer);
  struct Move {
    const char* what;
    double from, to;  // heights on the page
    double seconds;
    double titleAwayBy;  // the outer view's offset once at rest
  } const moves[] = {
      {"a flick up over the body", 450, 150, 0.1, T},
      {"a flick down over the body", 150, 450, 0.1, T},
      {"a pull down at the article's top", 150, 450, 1.0, 0},
      {"a slow drag up over the title, half way", T - 10, T - 60, 2.0, 50},
      {"a short flick down over the title", 10, 40, 0.1, 0},
  };
  for (const auto& move : moves) {
    SCOPED_TRACE(move.what);
    app.swipe({page.midX(), page.minY() + move.from}, {page.midX(), page.minY() + move.to}, move.seconds, 6);
    app.advance(4);
    EXPECT_FALSE(outer->isGliding());
    EXPECT_FALSE(inner->isGliding());
    EXPECT_NEAR(outer->contentOffset().y, move.titleAwayBy, 1);
  }
  EXPECT_EQ(inner->contentOffset().y, 0);
  const auto links = web->pageLayout() ? web->pageLayout()->framesOf("a") : std::vector<ui::Rect>();
  ASSERT_EQ(links.size(), 1u);
  app.tapAt(inner->convertRect(links[0], app.windowPtr().get()).center());
  settle();
  EXPECT_EQ(web->currentAddress(), next) << "the link is followed";
}

// Scrolled down (the title slides away, then the article scrolls) and back to the article's top, by
// the wheel or by a flick: the page rests inside its edges, the title still away, not a point past
// the page's end.
TEST_F(ParentSchoolRoad, TheNativeArticleScrolledBackToItsTopRestsInsideItsEdges) {
  std::string body;
  for (int paragraph = 0; paragraph < 40; ++paragraph) body += "<p>孩子的正文段落，第" + std::to_string(paragraph) + "段。</p>";
  app.service.reply("/001/02/4", fake::Reply::result(1, "", parent_school_road_test::articleList({72})));
  app.service.reply("/001/02/3", fake::Reply::result(1, ""));
  app.service.reply("/001/02/7", fake::Reply::result(1, "", {{"contentId", 72}, {"title", "原生文章"}, {"content", body},
                                                             {"contentDate", "2026-03-01 10:00:00"}}));
  ASSERT_TRUE(mainScreen());
  auto article = openFavouriteArticle();
  ASSERT_TRUE(article && article->webView());
  auto outer = article->scroollView();
  auto inner = article->webView()->scrollView();
  const ui::Rect page = test::UiEnvironment::frameInWindow(*outer);
  const ui::Point overBody{page.midX(), page.minY() + 400};
  auto wheel = [&](double notches) {
    // Notch by notch, each its own turn.
    for (int n = 0; n < std::abs(notches); ++n) {
      app.window().sendWheel(overBody, {0, std::copysign(40.0, notches)}, {0, std::copysign(1.0, notches)});
      app.advance(0.3);
    }
  };
  const struct {
    const char* name;
    std::function<void()> back;
  } ways[] = {
      {"the wheel turned back notch by notch until the article is at its top",
       [&] {
         for (int n = 0; n < 20 && inner->contentOffset().y > 0; ++n) wheel(1);
       }},
      {"a flick down over the body", [&] { app.swipe(overBody, {overBody.x, overBody.y + 60}, 0.1, 6); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    outer->setContentOffset({0, 0});
    inner->setContentOffset({0, 0});
    wheel(-6);
    app.advance(2);
    ASSERT_EQ(outer->contentOffset().y, outer->maximumContentOffset().y) << "the title slid away";
    ASSERT_GT(inner->contentOffset().y, 0) << "the article scrolled";
    way.back();
    app.advance(4);
    EXPECT_EQ(inner->contentOffset().y, 0);
    EXPECT_FALSE(outer->isGliding() || inner->isGliding());
    EXPECT_GE(outer->contentOffset().y, outer->minimumContentOffset().y);
    EXPECT_LE(outer->contentOffset().y, outer->maximumContentOffset().y);
  }
}

// The first parent signs out while the server's favourites are on their way; the parent who signs
// in next on this phone must not be handed them, and the first parent finds them again.
TEST_F(ParentSchoolRoad, FavouritesFetchedAcrossASignOutStayWithTheirParent) {
  auto tabBar = mainScreen();
  ASSERT_TRUE(tabBar);
  const auto signIn = [&](const std::string& userId) { signInFromDrawer(tabBar, test::AppEnvironment::parent(userId)); };

  auto store = openFavourites();
  ASSERT_TRUE(store);
  // The sign-out reaches the main loop before the reply does.
  app.service.handle("/001/02/4", [this](const fake::Request&) {
    sys::mainQueue().async([this] { app.delegate->logOutMethod(); });
    return fake::Reply::result(1, "", parent_school_road_test::articleList({70}));
  });
  store->requestWithCancelConnectionIdToServer();
  settle();
  ASSERT_EQ(app.requestsTo("/001/02/4").size(), 1u);
  EXPECT_EQ(app.requestsTo("/001/02/4")[0].params["userId"], "20001");
  ASSERT_EQ(ZQVUserInformation::loginUser(), nullptr);
  store.reset();

  signIn("20002");
  auto other = openFavourites();
  ASSERT_TRUE(other);
  EXPECT_FALSE(other->datasource()) << "another parent's favourites";
  EXPECT_TRUE(app.findByText("这里什么都没有,"));

  app.delegate->logOutMethod();
  settle();
  signIn("20001");
  auto own = openFavourites();
  ASSERT_TRUE(own);
  ASSERT_TRUE(own->datasource());
  ASSERT_EQ(own->datasource()->size(), 1u);
  EXPECT_EQ((*own->datasource())[0]->contentId, "70");
}

// The parent leaves "我的收藏" while the server's favourites are on their way: they are stored all
// the same, and the screen opened again lists them.
TEST_F(ParentSchoolRoad, FavouritesFetchedAfterTheParentLeftAreThereOnReturn) {
  ASSERT_TRUE(mainScreen());
  app.service.reply("/001/02/3", fake::Reply::result(1, ""));
  std::weak_ptr<StoreViewCtrl> left;
  {
    auto store = openFavourites();
    ASSERT_TRUE(store);
    left = store;
    // The parent goes back before the list comes.
    app.service.handle("/001/02/4", [this](const fake::Request&) {
      goBackBeforeTheReply();
      return fake::Reply::result(1, "", parent_school_road_test::articleList({71, 70}));
    });
    store->requestWithCancelConnectionIdToServer();
  }
  settle();
  ASSERT_EQ(app.requestsTo("/001/02/4").size(), 1u);
  EXPECT_TRUE(left.expired()) << "the screen was let go before the list came";
  auto again = openFavourites();
  ASSERT_TRUE(again);
  ASSERT_TRUE(again->datasource());
  std::vector<std::string> ids;
  for (const auto& row : *again->datasource()) ids.push_back(row->contentId);
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<std::string>{"70", "71"}));
}

// A favourite removed while offline goes to the server first; the parent leaves "我的收藏" before
// the server has taken it, and the synchronisation still runs whole: the server loses the removed
// favourite and the phone keeps exactly what the server holds, one the phone never had included.
TEST_F(ParentSchoolRoad, AnOfflineRemovalSynchronisesWholeAfterTheParentLeft) {
  ASSERT_TRUE(mainScreen());
  auto server = std::make_shared<parent_school_road_test::FavouritesServer>();
  server->favourites = {"70", "71", "72"};
  // The parent goes back before the removal is answered.
  parent_school_road_test::FavouritesServer::serve(server, app.service, [this] { goBackBeforeTheReply(); });
  // On the phone: "70" kept, "71" removed while offline.
  ZQVCacheWithFavarite::insertFavariteContentCache(
      *ZQVNewsModel::initNSDictionary(parent_school_road_test::articleList({70})["contents"][0]));
  ZQVUserDefaults::setCancelFavariteContentIDsIsNull();
  ZQVUserDefaults::addCancelFavariteContentID("71");

  std::weak_ptr<StoreViewCtrl> left;
  std::shared_ptr<ui::Button> sync;
  {
    auto store = openFavourites();
    ASSERT_TRUE(store);
    left = store;
    sync = store->nRightButton();
  }
  ASSERT_TRUE(sync && test::UiEnvironment::isShown(*sync)) << "the synchronise button";
  app.tap(*sync);
  settle();
  EXPECT_TRUE(left.expired()) << "the screen was let go before the removal was answered";
  ASSERT_EQ(app.requestsTo("/001/02/5").size(), 1u);
  EXPECT_EQ(app.requestsTo("/001/02/5")[0].params["userId"], "20001");
  EXPECT_EQ(server->held(), (std::vector<std::string>{"70", "72"})) << "the server took the removal";
  EXPECT_TRUE(ZQVUserDefaults::cancelFavariteContentIDs().empty());
  EXPECT_EQ(parent_school_road_test::storedFavourites(), server->held()) << "the phone keeps what the server holds";
}

// The parent removes a favourite, offline, from its page while the earlier removals are on their
// way: the server's answer takes only those off the waiting list, the server's list fetched next
// does not bring the new removal back, and the next synchronisation sends it.
TEST_F(ParentSchoolRoad, ARemovalMadeWhileRemovalsAreSentWaitsForTheNextSynchronisation) {
  ASSERT_TRUE(mainScreen());
  auto server = std::make_shared<parent_school_road_test::FavouritesServer>();
  server->favourites = {"70", "71", "72"};
  std::shared_ptr<StoreViewCtrl> store;
  bool removedOnTheWay = false;
  parent_school_road_test::FavouritesServer::serve(server, app.service, [&] {
    if (std::exchange(removedOnTheWay, true)) return;
    // The parent opens the newest favourite, "72" (the first row), and once its page has come
    // takes its star off while offline, then goes back.
    std::shared_ptr<NewsDetailViewCtrl> article;
    EXPECT_TRUE(onTheMainLoopBeforeTheReply([&] {
      store->tableViewDidSelectRowAtIndexPath(*store->tableview(), {0, 0});
      article = topAs<NewsDetailViewCtrl>();
    })) << "the step ran on the main loop before the reply";
    bool starShown = false;
    bool turning = true;
    if (article) test::waitFor([&] {
      turning = onTheMainLoopBeforeTheReply([&] { starShown = article->favariteButton() != nullptr; });
      return !turning || starShown;
    });
    EXPECT_TRUE(turning) << "the main loop looked at the article's page";
    EXPECT_TRUE(onTheMainLoopBeforeTheReply([&] {
      EXPECT_TRUE(starShown) << "the article's page came";
      net::Reachability::setOverride(net::NetworkStatus::NotReachable);
      if (starShown) article->favariteButton()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
      net::Reachability::setOverride(std::nullopt);
      goBack();
    })) << "the step ran on the main loop before the reply";
  });
  app.service.reply("/001/02/7", fake::Reply::result(1, "", {{"contentId", 72}, {"title", "文章72"},
                                                             {"content", "<p>正文</p>"}, {"source", "家长网"},
                                                             {"contentDate", "2026-03-01 10:00:00"}}));
  // On the phone: "70" and "72" kept, "71" removed while offline.
  for (long long id : {70, 72})
    ZQVCacheWithFavarite::insertFavariteContentCache(
        *ZQVNewsModel::initNSDictionary(parent_school_road_test::articleList({id})["contents"][0]));
  ZQVUserDefaults::setCancelFavariteContentIDsIsNull();
  ZQVUserDefaults::addCancelFavariteContentID("71");

  store = openFavourites();
  ASSERT_TRUE(store);
  ASSERT_TRUE(store->nRightButton());
  app.tap(*store->nRightButton());
  settle();
  ASSERT_TRUE(removedOnTheWay);
  ASSERT_EQ(app.requestsTo("/001/02/5").size(), 1u);
  EXPECT_EQ(app.requestsTo("/001/02/5")[0].params["contentIds"], Json::array({"71"}));
  EXPECT_EQ(ZQVUserDefaults::cancelFavariteContentIDs(), Json::array({"72"})) << "the removal made on the way waits";
  EXPECT_EQ(parent_school_road_test::storedFavourites(), (std::vector<std::string>{"70"}))
      << "the server's list does not bring it back";
  ASSERT_TRUE(store->datasource());
  EXPECT_EQ(store->datasource()->size(), 1u);

  app.advance(StoreViewCtrl::kGuardSeconds);
  settle();
  app.tap(*store->nRightButton());
  settle();
  ASSERT_EQ(app.requestsTo("/001/02/5").size(), 2u);
  EXPECT_EQ(app.requestsTo("/001/02/5")[1].params["contentIds"], Json::array({"72"}));
  EXPECT_TRUE(ZQVUserDefaults::cancelFavariteContentIDs().empty());
  EXPECT_EQ(server->held(), (std::vector<std::string>{"70"}));
  EXPECT_EQ(parent_school_road_test::storedFavourites(), server->held());
}

// Another parent signs in while the first one's removals are on their way: the server's answer
// takes the sent ids off the first parent's waiting list and leaves the second one's alone.
TEST_F(ParentSchoolRoad, RemovalsAnsweredAfterAChangeOfUserLeaveTheNextParentsAlone) {
  auto tabBar = mainScreen();
  ASSERT_TRUE(tabBar);
  auto server = std::make_shared<parent_school_road_test::FavouritesServer>();
  server->favourites = {"70", "71", "81"};
  bool changedOnTheWay = false;
  parent_school_road_test::FavouritesServer::serve(server, app.service, [&] {
    if (std::exchange(changedOnTheWay, true)) return;
    EXPECT_TRUE(onTheMainLoopBeforeTheReply([this] {
      app.delegate->logOutMethod();
      app.storeSignIn(test::AppEnvironment::parent("20002"));
      ZQVUserInformation::userInformationSucceed(
          {{"result", 1}, {"msg", ""}, {"data", test::AppEnvironment::parent("20002")}});
      ZQVUserDefaults::setIsLogin(true);  // as the sign-in screen's success does
      // The next parent has removed a favourite offline already.
      ZQVUserDefaults::addCancelFavariteContentID("81");
    })) << "the step ran on the main loop before the reply";
  });
  ZQVUserDefaults::setCancelFavariteContentIDsIsNull();
  ZQVUserDefaults::addCancelFavariteContentID("71");
  {
    auto store = openFavourites();
    ASSERT_TRUE(store);
    store->requestWithCancelConnectionIdToServer();
    settle();
  }
  ASSERT_TRUE(changedOnTheWay);
  ASSERT_EQ(app.requestsTo("/001/02/5").size(), 1u);
  EXPECT_EQ(app.requestsTo("/001/02/5")[0].params["userId"], "20001");
  ASSERT_EQ(signedInUserId(), "20002");
  EXPECT_EQ(ZQVUserDefaults::cancelFavariteContentIDs(), Json::array({"81"})) << "the next parent's removal waits";

  // The next parent's synchronisation sends their own removal.
  app.advance(StoreViewCtrl::kGuardSeconds);
  {
    auto store = openFavourites();
    ASSERT_TRUE(store);
    store->requestWithCancelConnectionIdToServer();
    settle();
  }
  ASSERT_EQ(app.requestsTo("/001/02/5").size(), 2u);
  EXPECT_EQ(app.requestsTo("/001/02/5")[1].params, (Json{{"userId", "20002"}, {"contentIds", {"81"}}}));

  app.delegate->logOutMethod();
  settle();
  signInFromDrawer(tabBar, test::AppEnvironment::parent("20001"));
  EXPECT_TRUE(ZQVUserDefaults::cancelFavariteContentIDs().empty()) << "the first parent's removal reached the server";
}

TEST_F(ParentSchoolRoad, TheFeedsCompositionCardOpensTheCompositionPage) {
  parent_school_service::serveOwnComposition(app.service);
  auto tabBar = mainScreen();
  ASSERT_TRUE(tabBar);
  app.runUntilIdle();
  auto feed = std::dynamic_pointer_cast<ZQVStudyDynamicViewController>(
      messagingHooks().listScreen(ZQVChatListModel::kStudyFeed));
  ASSERT_TRUE(feed);
  tabBar->navigationController()->pushViewController(feed, false);
  settle();
  auto cards = app.findAllOf<ZQVStudyDynamicIndeCompoTableViewCell>();
  ASSERT_FALSE(cards.empty());
  feed->studyDynamicIndeCompoTableViewCell(*cards.front(), 0);
  settle();
  auto page = topAs<ZQVCompositionDetailsViewController>();
  ASSERT_TRUE(page) << "the registered hook opens the composition page";
  // The bar names the page, over the article page's title it is built on.
  std::vector<std::string> titles;
  for (const auto& view : tabBar->navigationController()->navigationBar()->subviews())
    if (auto label = std::dynamic_pointer_cast<ui::Label>(view); label && view->tag() == BaseViewController::kTitleTag)
      titles.push_back(label->text());
  EXPECT_EQ(titles, std::vector<std::string>{"作文详情"});
  EXPECT_EQ(page->shareCompositionId, "88");
  EXPECT_EQ(page->shareCompositionType, "U");
  EXPECT_EQ(page->webView()->currentAddress(),
            sys::Config::string("websiteURL") + "/home/share/shareComposition?compositionId=88&compositionType=U");
}

TEST_F(ParentSchoolRoad, TheTabBarsDotFollowsTheNewestArticle) {
  app.service.reply("/001/02/1", fake::Reply::result(1, "", parent_school_road_test::articleList({900, 899})));
  auto tabBar = mainScreen();
  ASSERT_TRUE(tabBar);
  settle();
  ASSERT_TRUE(tabBar->discoveryRedPoint());
  EXPECT_FALSE(tabBar->discoveryRedPoint()->isHidden()) << "900 is newer than anything seen";
  EXPECT_EQ(app.requestsTo("/001/02/1").front().params, (Json{{"contentTypeId", "0"}}));
  // A loaded list clears it.
  openTab(tabBar);
  EXPECT_TRUE(tabBar->discoveryRedPoint()->isHidden());
}

// Two people share the phone: an article is drawn as read only for the one who read it, whether
// the tab is on screen at the change of user or shown afterwards.
TEST_F(ParentSchoolRoad, ReadMarksBelongToTheSignedInUser) {
  auto tabBar = mainScreen();
  ASSERT_TRUE(tabBar);
  // The title colour of the first article as the tab draws it now.
  const auto firstTitleColour = [&]() -> std::optional<ui::Color> {
    auto tab = openTab(tabBar);
    if (!tab || tab->pageListArr().size() != 1u) return std::nullopt;
    auto list = tab->pageListArr()[0];
    if (list->datasource().empty()) return std::nullopt;
    EXPECT_EQ(list->datasource()[0]->contentId, "60");
    auto row = std::dynamic_pointer_cast<ZQVDiscoveryTableViewCell>(list->tableview()->cellForRowAtIndexPath({0, 0}));
    if (!row) return std::nullopt;
    return row->disTitleLabel()->textColor();
  };
  const ui::Color unread = ui::Color::rgb255(52, 52, 52);
  ASSERT_EQ(firstTitleColour(), unread);

  // The parent reads the first article and comes back to the list.
  auto list = tabBar->parentschoolViewCtrl()->pageListArr()[0];
  app.tap(*list->tableview()->cellForRowAtIndexPath({0, 0}));
  settle();
  ASSERT_TRUE(topAs<ZQVDiscoverDetailsViewController>());
  tabBar->parentschoolViewCtrl()->navigationController()->popViewControllerAnimated(false);
  settle();
  ASSERT_EQ(firstTitleColour(), ui::Color::lightGray());

  // Signed out and another parent signed in, the tab on screen all along.
  app.delegate->logOutMethod();
  settle();
  signInFromDrawer(tabBar, test::AppEnvironment::parent("20002"));
  EXPECT_EQ(firstTitleColour(), unread) << "the other parent has not read it";

  // The first parent again, signed in while another tab is shown.
  app.delegate->logOutMethod();
  settle();
  tabBar->selectHomeSchoolViewCtrl();
  settle();
  signInFromDrawer(tabBar, test::AppEnvironment::parent("20001"));
  EXPECT_EQ(firstTitleColour(), ui::Color::lightGray()) << "the parent's own mark is kept";
}
