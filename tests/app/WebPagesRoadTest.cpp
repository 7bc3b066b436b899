// Web pages as a parent reaches them: a help answer from the drawer's help button, a website
// article from the parents' school tab. The pages are fetched from the service the way the program
// fetches web pages, and drawn with their heading, picture and link; a tap on the link opens the
// linked page and back returns.
#include <fstream>
#include <typeinfo>

#include "ShellFixture.h"
#include "app/WebPageSource.h"
#include "foundation/WebImage.h"
#include "net/ImageLoader.h"
#include "net/URLCache.h"
#include "settings/ZQVSettingTableViewController.h"
#include "settings/screens/ZQVClientHelpDetailsViewController.h"
#include "settings/screens/ZQVClientHelpListViewController.h"
#include "settings/screens/ZQVAboutLanzoTableViewController.h"
#include "settings/screens/ZQVSettingPageViewController.h"
#include "studyfeed/parentschool/ZQVDiscoverDetailsViewController.h"
#include "studyfeed/parentschool/ZQVNewsListViewController.h"
#include "studyfeed/parentschool/ZQVZazarirchoolViewCtrl.h"
#include "sys/Config.h"
#include "sys/Json.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"
#include "ui/WebDocument.h"
#include "ui/WebPageLayout.h"
#include "ui/WebView.h"

namespace web_pages_road_test {

// Red and green paint the two halves of the served picture, and the blue is the usual browser
// colour of an unvisited link. look() counts pixels near each of them, so none may come close to
// the black text or the white page.
const ui::Color kRed = ui::Color::rgb255(220, 30, 30);
const ui::Color kGreen = ui::Color::rgb255(30, 160, 60);
const ui::Color kLinkBlue = ui::Color::rgb255(0, 0, 238);

// The page has one heading, one picture and one link, so the first match of each selector is the
// element meant. Both addresses start with a slash and resolve against the service's host. The
// style shrinks the 690 wide picture to the width of the page.
const char* kAnswer = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>帮助</title><style>img { max-width: 100%; }</style></head>
<body>
<h2>怎样把孩子加到我的账号下?</h2>
<p>在侧边栏点开"我的孩子"，选择添加孩子，输入孩子的账号和密码即可完成绑定。</p>
<p><img src="/help/steps.png"></p>
<p>还有疑问？请看<a href="/support/about/teching.html">关于我们</a>。</p>
</body></html>)";

// This page has no picture, so a test waiting for it has to watch the heading instead of "img".
const char* kAbout = R"(<html><head><meta charset="utf-8"><title>关于我们</title></head>
<body><h2>关于我们</h2><p>连接家庭与学校。</p></body></html>)";

// The same body answers for every article id, so a test can tell two articles apart only by
// contentId() or the address, not by what is drawn.
const char* kArticle = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>家长学堂</title><style>img { max-width: 100%; }</style></head>
<body>
<h1 class="zjxt-title">培养孩子的阅读习惯</h1>
<div class="contents"><p>每天固定二十分钟，和孩子一起读一本书。</p><p><img src="/news/pic.png"></p></div>
<p><a href="/home/push/detail?id=59">下一篇</a></p>
</body></html>)";

// What the picture and the link of a page look like on the screen a test took.
struct Drawn {
  // These are in the page's own coordinates, as the layout gives them; bodyLine is the box of the
  // link.
  ui::Rect heading, bodyLine, picture;
  // Pixel counts from the window's snapshot: the picture's left and right halves, and the link's
  // box.
  int redLeft = 0, greenLeft = 0, greenRight = 0, linkBlue = 0;
};

}  // namespace web_pages_road_test

// Fixture for pages opened inside the signed-in app. It empties the web and picture caches before
// and after each test, so that request counts show real fetches, and sets replies that the tests
// share. A test may set another reply for the same path, which then takes the place of the one
// given here.
class WebPagesRoad : public ShellFixture {
 protected:
  WebPagesRoad() {
    using namespace web_pages_road_test;
    // Responses, pictures in memory, pictures on disk and the web engine's state are held outside
    // the fixture. Anything left from an earlier test could answer a request before it reaches the
    // service, and the counts would be too low.
    net::URLCache::removeAllCachedResponses();
    net::ImageLoader::shared().clearMemory();
    net::ImageLoader::shared().clearDisk();
    ui::WebEngine::shared().reset();
    // The program fetches web pages over HTTP; so does this test's app.
    installWebPageSource();
    // The id "101" is what the tests later expect in the address of the answer page.
    app.service.reply("/08/1", fake::Reply::result(1, "", sys::Json::array({{{"feedbackQuestionId", "101"},
                                                                              {"content", "怎样把孩子加到我的账号下?"}}})));
    app.service.reply("/08/2", fake::Reply::text(kAnswer, 200, "text/html;charset=UTF-8"));
    app.service.reply("/support/about/teching.html", fake::Reply::text(kAbout, 200, "text/html;charset=UTF-8"));
    // 690 by 280 gives a height to width ratio of about 0.406, which the drawn picture has to keep
    // after scaling.
    const std::string picture = test::UiEnvironment::twoColourPng(690, 280, kRed, kGreen);
    app.service.serveFile("/help/steps.png", picture);
    app.service.serveFile("/news/pic.png", picture);
  }
  // Where the first element matching `selector` lies on the page; empty when none is laid out.
  static ui::Rect firstFrame(ui::WebView& web, const std::string& selector) {
    // There may be no layout yet while a page loads. That gives the same empty Rect as a selector
    // without a match, so callers can poll width() > 0 without checking for null.
    auto frames = web.pageLayout() ? web.pageLayout()->framesOf(selector) : std::vector<ui::Rect>();
    return frames.empty() ? ui::Rect() : frames.front();
  }
  // Looks at a shown page: its heading (`headingTag`), its first picture and its first link.
  web_pages_road_test::Drawn look(ui::WebView& web, const std::string& headingTag, const std::string& shotName) {
    using namespace web_pages_road_test;
    Drawn drawn;
    auto frameOf = [&](const std::string& selector) { return firstFrame(web, selector); };
    // The layout knows only page coordinates, while the snapshot is of the window; converting
    // through the scroll view takes in both the view's place and how far the page is scrolled.
    auto inWindow = [&](const ui::Rect& pageRect) { return web.scrollView()->convertRect(pageRect, app.windowPtr().get()); };
    // One snapshot serves all the counts below, so they describe the same moment.
    const QImage shot = app.snapshot();
    const auto path = std::filesystem::current_path() / "screenshots" / "web-pages" / (shotName + ".png");
    std::filesystem::create_directories(path.parent_path());
    EXPECT_TRUE(app.screenshot(path));
    drawn.heading = frameOf(headingTag);
    drawn.bodyLine = frameOf("a");
    drawn.picture = frameOf("img");
    const ui::Rect shown = inWindow(drawn.picture);
    // Each half stops 2 points short of the middle, because scaling can blend red and green at the
    // seam. For a picture 359 wide, each strip is 359 / 2 - 2 = 177.5 wide.
    const ui::Rect left(shown.x(), shown.y(), shown.width() / 2 - 2, shown.height());
    const ui::Rect right(shown.center().x + 2, shown.y(), shown.width() / 2 - 2, shown.height());
    drawn.redLeft = test::UiEnvironment::pixelsNear(shot, left, kRed);
    drawn.greenLeft = test::UiEnvironment::pixelsNear(shot, left, kGreen);
    drawn.greenRight = test::UiEnvironment::pixelsNear(shot, right, kGreen);
    drawn.linkBlue = test::UiEnvironment::pixelsNear(shot, inWindow(drawn.bodyLine), kLinkBlue);
    // Layout alone gives the heading a frame; dark pixels inside it show that the text was also
    // painted.
    EXPECT_GT(test::UiEnvironment::pixelsNear(shot, inWindow(drawn.heading), ui::Color::black(), 2, 0.2), 100)
        << "the heading's ink";
    return drawn;
  }
  // The heading larger than a line of body text (the link's line), the picture's own pixels at its
  // place and proportions, filling the page's width, and the link in the link colour.
  void expectDrawnAsABrowserDraws(const web_pages_road_test::Drawn& drawn) {
    EXPECT_GT(drawn.heading.height(), drawn.bodyLine.height() * 1.3);
    // At a width of 359 the height should be about 145.7, since 359 * 280 / 690 = 145.7.
    EXPECT_NEAR(drawn.picture.height() / drawn.picture.width(), 280.0 / 690, 0.01);
    // The 16 is the usual body margin of 8 on both sides, which leaves 359.
    EXPECT_EQ(drawn.picture.width(), 375 - 16) << "the page's style fits it to the page";
    // Each strip covers roughly 25,800 square points, so 1000 is a low bar that still rules out an
    // empty box. No green at all on the left shows that the halves are in their right places.
    EXPECT_GT(drawn.redLeft, 1000);
    EXPECT_EQ(drawn.greenLeft, 0);
    EXPECT_GT(drawn.greenRight, 1000);
    // Only the strokes of the letters are blue, not the whole box, hence the small number.
    EXPECT_GT(drawn.linkBlue, 10);
  }
  // Taps a list's first row, as a parent does, and lets the screen it opens come in.
  void tapFirstRow(ui::TableView& table) {
    auto row = table.cellForRowAtIndexPath({0, 0});
    // A failed ASSERT leaves only this helper, not the test that called it, which is why callers
    // wrap the call in ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(row);
    app.tap(*row);
    app.advance(1.0);
    app.runUntilIdle();
  }
  // The signed-in parent opens the help list from the drawer's help button; its questions came.
  void openHelpList(std::shared_ptr<ZQVClientHelpListViewController>& list) {
    // The list goes out through the parameter because gtest's ASSERT macros need a function that
    // returns void.
    ASSERT_TRUE(mainScreen());
    ZQVSettingTableViewController::addSettingTableVIewController();
    app.runUntilIdle();
    auto drawer = ZQVSettingTableViewController::instance();
    ASSERT_TRUE(drawer && drawer->helpButton());
    app.tap(*drawer->helpButton());
    // The list screen can be on top before its questions have arrived, and a row can be tapped
    // only after that, so both are awaited.
    ASSERT_TRUE(settleUntil([&] {
      auto shown = topAs<ZQVClientHelpListViewController>();
      return shown && !shown->dataSource().empty();
    }));
    app.advance(1.0);
    app.runUntilIdle();
    list = topAs<ZQVClientHelpListViewController>();
  }
  // Empties the same shared caches again, so that the pictures and pages of this test are not
  // found by whichever test runs next.
  ~WebPagesRoad() override {
    ui::WebEngine::shared().reset();
    net::URLCache::removeAllCachedResponses();
    net::ImageLoader::shared().clearMemory();
    net::ImageLoader::shared().clearDisk();
  }
};

TEST_F(WebPagesRoad, AHelpAnswerIsDrawnAsABrowserDrawsItAndItsLinkOpensItsPage) {
  std::shared_ptr<ZQVClientHelpListViewController> list;
  ASSERT_NO_FATAL_FAILURE(openHelpList(list));
  ASSERT_NO_FATAL_FAILURE(tapFirstRow(*list->tableview()));

  auto answer = topAs<ZQVClientHelpDetailsViewController>();
  // Kept for the failure message only. The name returned by typeid outlives the screen it was
  // taken from, so the pointer stays valid after the block.
  const char* onTop = "nothing";
  if (const auto shown = top()) {
    const auto& screen = *shown;
    onTop = typeid(screen).name();
  }
  ASSERT_TRUE(answer) << "a question opens its answer; on top: " << onTop;
  auto web = answer->webView();
  ASSERT_TRUE(web);
  // Looks the frame up anew on each call, since following a link or going back replaces the
  // layout.
  auto frameOf = [&](const std::string& selector) { return firstFrame(*web, selector); };
  // The picture has no size in the markup, so its box gets a width only once the picture itself
  // has been loaded.
  ASSERT_TRUE(settleUntil([&] { return frameOf("img").width() > 0; })) << "the answer and its picture came";
  EXPECT_EQ(web->currentAddress(), ZQVClientHelpDetailsViewController::pageAddress("101"));
  // Lets the screen finish sliding in; a snapshot taken earlier would not match the final
  // positions.
  app.advance(1.0);
  app.runUntilIdle();
  expectDrawnAsABrowserDraws(look(*web, "h2", "help-answer"));

  // A tap at the link's place opens the linked page in the answer's view.
  app.tapAt(web->scrollView()->convertRect(frameOf("a"), app.windowPtr().get()).center());
  const std::string about = "http://" + app.service.host() + "/support/about/teching.html";
  // Both conditions are needed: the answer page has an h2 as well, so the frame alone would pass
  // at once, and the address alone does not show that the new page is laid out.
  ASSERT_TRUE(settleUntil([&] { return web->currentAddress() == about && frameOf("h2").width() > 0; }))
      << web->currentAddress();
  EXPECT_EQ(web->document()->title(), "关于我们");
  // The link is followed inside the same web view; no second screen is pushed.
  EXPECT_EQ(topAs<ZQVClientHelpDetailsViewController>(), answer);

  // The web view walks back to the answer; the screen's back item returns to the list.
  ASSERT_TRUE(web->canGoBack());
  web->goBack();
  // The about page has no picture, so a frame for "img" shows that the answer is laid out again.
  ASSERT_TRUE(settleUntil([&] {
    return web->currentAddress() == ZQVClientHelpDetailsViewController::pageAddress("101") && frameOf("img").width() > 0;
  }));
  answer->leftBackNavBar();
  app.advance(0.5);
  app.runUntilIdle();
  EXPECT_EQ(topAs<ZQVClientHelpListViewController>(), list);
}

TEST_F(WebPagesRoad, AWebsiteArticleIsDrawnAsABrowserDrawsItAndItsLinkOpensTheNextArticle) {
  // Points the website at the test service, so that article addresses are built on a host that has
  // the replies below. It is set before the main screen is opened.
  sys::Config::set("websiteURL", "http://" + app.service.host());
  // contentId is the number 60 in the replies and is expected as the text "60" from the article
  // screen.
  app.service.reply("/001/02/8", fake::Reply::result(1, "", sys::Json::array({{{"typeId", "1"}, {"typeName", "家庭教育"},
                                                                               {"contentId", 60}, {"count", 1}}})));
  app.service.reply("/001/02/2", fake::Reply::result(1, "", sys::Json::array({{{"typeId", "1"}, {"typeName", "家庭"}}})));
  app.service.reply("/001/02/1", fake::Reply::result(1, "", {{"contents", sys::Json::array({{{"contentId", 60},
                                                                                            {"title", "阅读习惯"},
                                                                                            {"summary", "摘要"},
                                                                                            {"typeId", "1"},
                                                                                            {"image", ""}}})}}));
  // The reply is set for the path, so it serves id 60 from the list as well as id 59 from the
  // link.
  app.service.reply("/home/push/detail", fake::Reply::text(web_pages_road_test::kArticle, 200, "text/html;charset=UTF-8"));
  auto tabBar = mainScreen();
  ASSERT_TRUE(tabBar);
  tabBar->selectZazariRchoolViewCtrl();
  app.runUntilIdle();
  app.advance(1.0);
  // The tab, its list pages and the first page's rows appear one after another; the order of these
  // checks keeps the index [0] from being used on an empty list.
  ASSERT_TRUE(settleUntil([&] {
    auto tab = tabBar->parentschoolViewCtrl();
    return tab && !tab->pageListArr().empty() && !tab->pageListArr()[0]->datasource().empty();
  }));
  app.advance(1.0);
  app.runUntilIdle();
  auto list = tabBar->parentschoolViewCtrl()->pageListArr()[0];
  ASSERT_NO_FATAL_FAILURE(tapFirstRow(*list->tableview()));

  auto page = topAs<ZQVDiscoverDetailsViewController>();
  ASSERT_TRUE(page) << "a row opens the website's article";
  auto web = page->webView();
  auto frameOf = [&](const std::string& selector) { return firstFrame(*web, selector); };
  ASSERT_TRUE(settleUntil([&] { return frameOf("img").width() > 0; })) << "the article and its picture came";
  EXPECT_EQ(page->contentId(), "60");
  app.advance(1.0);
  app.runUntilIdle();
  expectDrawnAsABrowserDraws(look(*web, "h1", "article"));

  // A tap at the link's place opens the next article; back walks to the first, then leaves.
  app.tapAt(web->scrollView()->convertRect(frameOf("a"), app.windowPtr().get()).center());
  // The first article already has a picture in its layout, so it is the change from "60" to "59"
  // that tells the two apart. It also shows that the screen takes its contentId from the link that
  // was followed.
  ASSERT_TRUE(settleUntil([&] { return page->contentId() == "59" && frameOf("img").width() > 0; }));
  EXPECT_EQ(web->currentAddress(), "http://" + app.service.host() + "/home/push/detail?id=59");
  page->leftBackNavBar();
  // The "&" matters: the address the app builds for the first article carries more parameters
  // after the id, while the link's own address ends at 59.
  ASSERT_TRUE(settleUntil([&] { return web->currentAddress().find("detail?id=60&") != std::string::npos; }));
  EXPECT_EQ(topAs<ZQVDiscoverDetailsViewController>(), page);
  page->leftBackNavBar();
  app.advance(1.0);
  app.runUntilIdle();
  EXPECT_EQ(top(), tabBar);
}

TEST_F(WebPagesRoad, OpeningTheSameAnswerTwiceFetchesThePageAndItsPictureTwice) {
  std::shared_ptr<ZQVClientHelpListViewController> list;
  ASSERT_NO_FATAL_FAILURE(openHelpList(list));
  // Forgets the requests made on the way to the list, so the counts below start from zero.
  app.service.clearLog();
  for (int opening = 1; opening <= 2; ++opening) {
    SCOPED_TRACE(opening);
    ASSERT_NO_FATAL_FAILURE(tapFirstRow(*list->tableview()));
    auto answer = topAs<ZQVClientHelpDetailsViewController>();
    ASSERT_TRUE(answer);
    auto web = answer->webView();
    ASSERT_TRUE(settleUntil([&] { return firstFrame(*web, "img").width() > 0; })) << "the answer and its picture came";
    // The log is not cleared between rounds, so the count has to grow with them: 1 after the first
    // opening, 2 after the second. A page taken from a cache would leave it at 1.
    EXPECT_EQ(app.service.requestsTo("/08/2").size(), std::size_t(opening));
    EXPECT_EQ(app.service.requestsTo("/help/steps.png").size(), std::size_t(opening))
        << "the picture is fetched again, not taken from the cache";
    answer->leftBackNavBar();
    app.advance(0.5);
    app.runUntilIdle();
    // The next round taps a row of this same list, so it has to be on top again before the loop
    // goes on.
    ASSERT_EQ(topAs<ZQVClientHelpListViewController>(), list);
  }
}

// "关于我们" empties the web pages' cache before it loads, and only that: the avatars the app has
// shown stay in the picture cache, in memory and on disk; the page's own picture comes afresh.
TEST_F(WebPagesRoad, OpeningTheAboutPageKeepsTheAvatarsAndFetchesItsPageAgain) {
  // Replaces the fixture's about page, which has no picture, with one whose picture can be counted
  // and looked up in the caches.
  app.service.reply("/support/about/teching.html",
                    fake::Reply::text(R"(<html><body><h2>关于我们</h2><p><img src="/help/steps.png"></p></body></html>)",
                                      200, "text/html;charset=UTF-8"));
  app.service.serveFile("/avatar/teacher.png", test::UiEnvironment::twoColourPng(80, 80, web_pages_road_test::kRed,
                                                                                 web_pages_road_test::kGreen));
  ASSERT_TRUE(mainScreen());
  // An avatar shown the way the app shows every avatar.
  const std::string avatar = "http://" + app.service.host() + "/avatar/teacher.png";
  auto avatarView = std::make_shared<ui::ImageView>(ui::Rect(0, 0, 40, 40));
  // The view is never added to a window; setting the image is enough to load the avatar and put it
  // in the picture cache.
  setImageWithURL(avatarView, avatar, nullptr);
  ASSERT_TRUE(settleUntil([&] { return avatarView->image() != nullptr; }));
  auto& pictures = net::ImageLoader::shared();
  // The image can be shown before it is written to disk, so the file is awaited separately.
  // Otherwise the later disk check might fail for an avatar that was never stored.
  ASSERT_TRUE(settleUntil([&] { return pictures.isOnDisk(avatar); }));

  auto settings = std::make_shared<ZQVSettingPageViewController>();
  auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(app.window().rootViewController());
  ASSERT_TRUE(navigation);
  navigation->pushViewController(settings, false);
  app.runUntilIdle();
  const std::string pagePicture = "http://" + app.service.host() + "/help/steps.png";
  for (int opening = 1; opening <= 2; ++opening) {
    SCOPED_TRACE(opening);
    // Section 2, row 0 of the settings table opens the about page.
    auto row = settings->tableview()->cellForRowAtIndexPath({2, 0});
    ASSERT_TRUE(row);
    app.tap(*row);
    app.runUntilIdle();
    auto about = topAs<ZQVAboutLanzoTableViewController>();
    ASSERT_TRUE(about && about->webView());
    auto web = about->webView();
    ASSERT_TRUE(settleUntil([&] { return firstFrame(*web, "img").width() > 0; })) << "the page and its picture came";
    // Nothing earlier in this test asks for this picture, so the total equals the number of
    // openings without clearing the log.
    EXPECT_EQ(app.service.requestsTo("/help/steps.png").size(), std::size_t(opening)) << "the page's picture afresh";
    // URLCache::resources() and ImageLoader::shared() are separate stores that are asked about the
    // same address. The page may empty the first without touching the second, which is what keeps
    // the avatars.
    EXPECT_TRUE(net::URLCache::resources().memoryCached(pagePicture)) << "kept with the web responses";
    EXPECT_FALSE(pictures.memoryCached(pagePicture)) << "not with the app's pictures";
    EXPECT_TRUE(pictures.memoryCached(avatar)) << "the avatar stays in memory";
    EXPECT_TRUE(pictures.isOnDisk(avatar)) << "and on disk";
    navigation->popToViewController(settings, false);
    app.advance(ui::ViewController::kTransitionDuration);  // the about page's slide has ended
  }
  // There is no waiting between this call and the check, so the image has to come from memory at
  // once; the request count staying at 1 confirms that nothing was fetched.
  setImageWithURL(avatarView, avatar, nullptr);
  EXPECT_TRUE(avatarView->image()) << "shown again from memory";
  EXPECT_EQ(app.service.requestsTo("/avatar/teacher.png").size(), 1u);
}

// The program's page source reads the scheme without case: an address written "HTTP://" loads.
TEST_F(WebPagesRoad, AnAddressWithAnUpperCaseSchemeLoads) {
  // A bare web view is enough here, as the scheme is handled when the page is loaded and no screen
  // takes part.
  auto web = std::make_shared<ui::WebView>(ui::Rect(0, 0, 375, 600));
  app.window().addSubview(web);
  ui::WebRequest request;
  request.url = "HTTP://" + app.service.host() + "/support/about/teching.html";
  web->loadRequest(request);
  // Loading can also end in failure, so the document and its title are checked afterwards.
  ASSERT_TRUE(settleUntil([&] { return !web->isLoading(); }));
  ASSERT_TRUE(web->document());
  EXPECT_EQ(web->document()->title(), "关于我们");
  EXPECT_EQ(app.service.requestsTo("/support/about/teching.html").size(), 1u);
  web->removeFromSuperview();
}

TEST_F(WebPagesRoad, AWebsitePageDrawsNoPictureOfTheDevicesFiles) {
  // A file the app can read, named by an answer the service sends.
  const auto local = app.root() / "local.png";
  // The same picture as on the service, so one colour can be looked for in both boxes.
  const std::string picture = test::UiEnvironment::twoColourPng(690, 280, web_pages_road_test::kRed,
                                                                web_pages_road_test::kGreen);
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // before the page is requested. Binary mode keeps the PNG bytes unchanged.
  std::ofstream(local, std::ios::binary).write(picture.data(), std::streamsize(picture.size()));
  // The local picture is given a width and height, so its box keeps 200 by 80 even when nothing is
  // drawn in it, and there is an area to count pixels in.
  const std::string answer = std::string(R"(<html><body><h2>答案</h2><p><img id="local" src="file://)") +
                             local.string() + R"(" width="200" height="80"></p><p><img id="web" src="/help/steps.png"></p></body></html>)";
  app.service.reply("/08/2", fake::Reply::text(answer, 200, "text/html;charset=UTF-8"));
  auto tabBar = mainScreen();
  ASSERT_TRUE(tabBar);
  auto page = std::make_shared<ZQVClientHelpDetailsViewController>();
  // The id is set before the push, so it is in place when the screen loads its page.
  page->helpId = "101";
  auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(app.window().rootViewController());
  ASSERT_TRUE(navigation);
  navigation->pushViewController(page, false);
  app.runUntilIdle();
  auto web = page->webView();
  ASSERT_TRUE(web);
  // Only the web picture is awaited. The frame of "#local" comes from its attributes and says
  // nothing about whether a picture was loaded.
  ASSERT_TRUE(settleUntil([&] { return firstFrame(*web, "#web").width() > 0; }));
  app.advance(1.0);
  app.runUntilIdle();
  const QImage shot = app.snapshot();
  const ui::Rect localBox = web->scrollView()->convertRect(firstFrame(*web, "#local"), app.windowPtr().get());
  const ui::Rect webBox = web->scrollView()->convertRect(firstFrame(*web, "#web"), app.windowPtr().get());
  // Drawn, the file would fill the left half of its box with red, about 100 by 80 points, so a
  // count of zero is a clear result.
  EXPECT_EQ(test::UiEnvironment::pixelsNear(shot, localBox, web_pages_road_test::kRed), 0) << "the file is not drawn";
  // The counterpart to the check above: the same red is found in the same snapshot, so the zero is
  // not due to a page that was never painted.
  EXPECT_GT(test::UiEnvironment::pixelsNear(shot, webBox, web_pages_road_test::kRed), 1000) << "the web picture is";
}
