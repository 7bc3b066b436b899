// A help answer as a parent reaches it: the drawer's help button, the help list, a question; the
// answer page is fetched from the service the way the program fetches web pages, and drawn with
// its heading, picture and link; a tap on the link opens the linked page.
#include <chrono>
#include <functional>
#include <thread>
#include <typeinfo>

#include "ShellFixture.h"
#include "app/WebPageSource.h"
#include "net/ImageLoader.h"
#include "settings/ZQVSettingTableViewController.h"
#include "settings/screens/ZQVClientHelpDetailsViewController.h"
#include "settings/screens/ZQVClientHelpListViewController.h"
#include "sys/Json.h"
#include "ui/Button.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"
#include "ui/WebDocument.h"
#include "ui/WebPageLayout.h"
#include "ui/WebView.h"

namespace help_answer_road_test {

const ui::Color kRed = ui::Color::rgb255(220, 30, 30);
const ui::Color kGreen = ui::Color::rgb255(30, 160, 60);
const ui::Color kLinkBlue = ui::Color::rgb255(0, 0, 238);

const char* kAnswer = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>帮助</title><style>img { max-width: 100%; }</style></head>
<body>
<h2>怎样把孩子加到我的账号下?</h2>
<p>在侧边栏点开"我的孩子"，选择添加孩子，输入孩子的账号和密码即可完成绑定。</p>
<p><img src="/help/steps.png"></p>
<p>还有疑问？请看<a href="/support/about/teching.html">关于我们</a>。</p>
</body></html>)";

const char* kAbout = R"(<html><head><meta charset="utf-8"><title>关于我们</title></head>
<body><h2>关于我们</h2><p>连接家庭与学校。</p></body></html>)";

}  // namespace help_answer_road_test

class HelpAnswerRoad : public ShellFixture {
 protected:
  HelpAnswerRoad() {
    using namespace help_answer_road_test;
    net::ImageLoader::shared().clearMemory();
    net::ImageLoader::shared().clearDisk();
    ui::WebEngine::shared().reset();
    // The program fetches web pages over HTTP; so does this test's app.
    installWebPageSource();
    app.service.reply("/08/1", fake::Reply::result(1, "", sys::Json::array({{{"feedbackQuestionId", "101"},
                                                                              {"content", "怎样把孩子加到我的账号下?"}}})));
    app.service.reply("/08/2", fake::Reply::text(kAnswer, 200, "text/html;charset=UTF-8"));
    app.service.reply("/support/about/teching.html", fake::Reply::text(kAbout, 200, "text/html;charset=UTF-8"));
    app.service.serveFile("/help/steps.png", test::UiEnvironment::twoColourPng(690, 280, kRed, kGreen));
  }
  ~HelpAnswerRoad() override {
    ui::WebEngine::shared().reset();
    net::ImageLoader::shared().clearMemory();
    net::ImageLoader::shared().clearDisk();
  }
  // Runs the main loop until `done` holds: pages and pictures come over loopback on other threads.
  bool settleUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 400; ++i) {
      app.runUntilIdle();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
  }
};

TEST_F(HelpAnswerRoad, TheAnswerIsDrawnWithItsHeadingPictureAndLinkAndTheLinkOpensItsPage) {
  using namespace help_answer_road_test;
  auto tabBar = mainScreen();
  ASSERT_TRUE(tabBar);
  ZQVSettingTableViewController::addSettingTableVIewController();
  app.runUntilIdle();
  auto drawer = ZQVSettingTableViewController::instance();
  ASSERT_TRUE(drawer && drawer->helpButton());
  app.tap(*drawer->helpButton());
  ASSERT_TRUE(settleUntil([&] {
    auto list = topAs<ZQVClientHelpListViewController>();
    return list && !list->dataSource().empty();
  }));
  app.advance(1.0);
  app.runUntilIdle();
  auto list = topAs<ZQVClientHelpListViewController>();
  auto row = list->tableview()->cellForRowAtIndexPath({0, 0});
  ASSERT_TRUE(row);
  app.tap(*row);
  app.advance(1.0);
  app.runUntilIdle();

  auto answer = topAs<ZQVClientHelpDetailsViewController>();
  ASSERT_TRUE(answer) << "a question opens its answer; on top: " << (top() ? typeid(*top()).name() : "nothing");
  auto web = answer->webView();
  ASSERT_TRUE(web);
  auto frameOf = [&](const std::string& selector) {
    auto frames = web->pageLayout() ? web->pageLayout()->framesOf(selector) : std::vector<ui::Rect>();
    return frames.empty() ? ui::Rect() : frames.front();
  };
  ASSERT_TRUE(settleUntil([&] { return frameOf("img").width() > 0; })) << "the answer and its picture came";
  EXPECT_EQ(web->currentAddress(), ZQVClientHelpDetailsViewController::pageAddress("101"));
  app.advance(1.0);
  app.runUntilIdle();
  auto inWindow = [&](const ui::Rect& pageRect) {
    return web->scrollView()->convertRect(pageRect, app.windowPtr().get());
  };
  const QImage shot = app.snapshot();
  const auto path = std::filesystem::current_path() / "screenshots" / "help" / "answer.png";
  std::filesystem::create_directories(path.parent_path());
  EXPECT_TRUE(app.screenshot(path));

  // The heading is drawn larger than the body text (the link's line is one line of it).
  const ui::Rect heading = frameOf("h2"), bodyLine = frameOf("a");
  EXPECT_GT(heading.height(), bodyLine.height() * 1.3);
  EXPECT_GT(test::UiEnvironment::pixelsNear(shot, inWindow(heading), ui::Color::black()), 100);

  // The picture's own pixels at its place, at its own proportions: red on its left, green on its right.
  const ui::Rect picture = frameOf("img");
  EXPECT_NEAR(picture.height() / picture.width(), 280.0 / 690, 0.01);
  EXPECT_EQ(picture.width(), 375 - 16) << "the page's style fits it to the page";
  const ui::Rect shown = inWindow(picture);
  const ui::Rect left(shown.x(), shown.y(), shown.width() / 2 - 2, shown.height());
  const ui::Rect right(shown.center().x + 2, shown.y(), shown.width() / 2 - 2, shown.height());
  EXPECT_GT(test::UiEnvironment::pixelsNear(shot, left, kRed), 1000);
  EXPECT_EQ(test::UiEnvironment::pixelsNear(shot, left, kGreen), 0);
  EXPECT_GT(test::UiEnvironment::pixelsNear(shot, right, kGreen), 1000);

  // The link in the link colour; a tap at its place opens the linked page.
  const ui::Rect link = inWindow(frameOf("a"));
  ASSERT_GT(link.width(), 0);
  EXPECT_GT(test::UiEnvironment::pixelsNear(shot, link, kLinkBlue), 10);
  app.tapAt(link.center());
  const std::string about = "http://" + app.service.host() + "/support/about/teching.html";
  ASSERT_TRUE(settleUntil([&] { return web->currentAddress() == about && frameOf("h2").width() > 0; }))
      << web->currentAddress();
  EXPECT_EQ(web->document()->title(), "关于我们");
  EXPECT_EQ(topAs<ZQVClientHelpDetailsViewController>(), answer) << "the linked page opens in the answer's view";

  // The web view walks back to the answer; the screen's back item returns to the list.
  ASSERT_TRUE(web->canGoBack());
  web->goBack();
  ASSERT_TRUE(settleUntil([&] { return web->currentAddress() == ZQVClientHelpDetailsViewController::pageAddress("101") &&
                                       frameOf("img").width() > 0; }));
  answer->leftBackNavBar();
  app.advance(0.5);
  app.runUntilIdle();
  EXPECT_EQ(topAs<ZQVClientHelpListViewController>(), list);
}
