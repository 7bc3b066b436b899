#include <QImage>
#include <gtest/gtest.h>

#include "app/ZQVAppDelegate.h"
#include "app/ZQVSocial.h"
#include "app/ZQVSocialView.h"
#include "foundation/BaseViewController.h"
#include "kits/ShareKit.h"
#include "support/app/AppEnvironment.h"
#include "sys/Config.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Window.h"

namespace {

// A screen that shares; it keeps each share's result.
class SharingScreen : public BaseViewController, public ZQVShareFinishReceiver {
 public:
  // Codes are kept in order of arrival, so the last entry belongs to the latest share and an empty
  // list means no result came.
  void socialFinish(const std::string& code) override { results.push_back(code); }
  std::vector<std::string> results;
};

class Share : public ::testing::Test {
 protected:
  void SetUp() override {
    kits::ShareKit::setShared(kit);
    app.show(screen);
  }
  void TearDown() override {
    kits::ShareKit::setShared(nullptr);
  }
  void install(bool wechat, bool qq) {
    kit->setInstalled("wechat", wechat);
    kit->setInstalled("qq", qq);
  }
  // Searches the views on the screen rather than remembering the panel, so null means that it has
  // really gone from the screen.
  std::shared_ptr<ZQVSocialView> panel() {
    auto panels = app.findAllOf<ZQVSocialView>();
    return panels.empty() ? nullptr : panels.front();
  }
  void showPanel() {
    social->showShareList("一篇好文章", "家长学堂", "http://example.test/a/1", screen);
  }

  // Declared first, so it is built before the kit, the screen and the sharing object, and
  // destroyed after them.
  test::AppEnvironment app;
  std::shared_ptr<kits::LocalShareKit> kit = std::make_shared<kits::LocalShareKit>();
  std::shared_ptr<SharingScreen> screen = std::make_shared<SharingScreen>();
  std::shared_ptr<ZQVSocial> social = std::make_shared<ZQVSocial>();
};

TEST_F(Share, ThePanelOffersTheInstalledPlatformsThreeToARow) {
  struct Case {
    bool wechat, qq;
    std::vector<std::string> labels;
    // One 100-point row for every three platforms, plus 100 points at the foot for cancel: one or
    // three platforms give 200, five need two rows and give 300.
    double sheetHeight;
  };
  const Case cases[] = {
      {false, false, {"新浪微博"}, 200},
      {true, false, {"微信好友", "朋友圈", "新浪微博"}, 200},
      {false, true, {"QQ好友", "QQ空间", "新浪微博"}, 200},
      {true, true, {"微信好友", "QQ好友", "朋友圈", "QQ空间", "新浪微博"}, 300},
  };
  for (const auto& c : cases) {
    install(c.wechat, c.qq);
    showPanel();
    auto shown = panel();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->frame(), ui::Rect(0, 0, 375, 667));
    // The sheet sits on the bottom edge of the 667-point screen: with five platforms its top is at
    // 667 - 300 = 367.
    EXPECT_EQ(shown->sheetView()->frame(), ui::Rect(0, 667 - c.sheetHeight, 375, c.sheetHeight));
    EXPECT_EQ(shown->cancelButton()->frame(), ui::Rect(10, c.sheetHeight - 100 + 35, 355, 44));
    ASSERT_EQ(shown->buttons().size(), c.labels.size());
    for (std::size_t i = 0; i < c.labels.size(); ++i) {
      EXPECT_EQ(ZQVSocialView::labelForName(shown->snsNames()[i]), c.labels[i]);
      EXPECT_TRUE(app.findByText(c.labels[i])) << c.labels[i];
      // The row uses whole-number division, so button 4 lands in column 1, row 1, at (125, 100).
      EXPECT_EQ(shown->buttons()[i]->frame(), ui::Rect(125.0 * (i % 3), 100.0 * (i / 3), 125, 100));
    }
    app.tap(*shown->cancelButton());
    EXPECT_FALSE(panel());
  }
  EXPECT_TRUE(kit->log().callsNamed("postSNS").empty());
  EXPECT_TRUE(screen->results.empty());
}

// Both WeChat targets report "2" and both QQ targets "1", so the screen learns the platform
// family, not the exact target. Sina alone goes through the kit's editor and reports "3".
TEST_F(Share, EachPlatformSharesThroughTheKitAndReportsItsCode) {
  struct Case {
    const char* name;
    const char* kitCall;
    const char* code;
  };
  const Case cases[] = {
      {"wxsession", "postSNS", "2"}, {"qq", "postSNS", "1"},  {"wxtimeline", "postSNS", "2"},
      {"qzone", "postSNS", "1"},     {"sina", "presentShareEditor", "3"},
  };
  install(true, true);
  kit->setShareResponseCode(200);
  for (const auto& c : cases) {
    showPanel();
    auto shown = panel();
    ASSERT_TRUE(shown);
    const auto& names = shown->snsNames();
    const auto index = std::find(names.begin(), names.end(), c.name) - names.begin();
    // A name not found gives an index equal to the size, and the test stops here before using it
    // on the buttons.
    ASSERT_LT(static_cast<std::size_t>(index), names.size()) << c.name;
    app.tap(*shown->buttons()[index]);
    EXPECT_FALSE(panel()) << "the panel goes away after a choice";
    app.runUntilIdle();
    // The log grows over all the cases, so the call just made is the last one of its name.
    auto calls = kit->log().callsNamed(c.kitCall);
    ASSERT_FALSE(calls.empty()) << c.name;
    EXPECT_EQ(calls.back().arguments[0], c.name);
    EXPECT_EQ(calls.back().arguments[1], "一篇好文章");
    ASSERT_FALSE(screen->results.empty());
    EXPECT_EQ(screen->results.back(), c.code) << c.name;
  }
  // The posts carry the title and link; every one has the app's share picture.
  auto post = kit->log().callsNamed("postSNS").front().arguments;
  EXPECT_EQ(post[2], "家长学堂");
  EXPECT_EQ(post[3], "http://example.test/a/1");
  EXPECT_NE(post[4].find("social_icon"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(post[4])) << post[4];
  // Sharing set every target up with the link.
  EXPECT_EQ(kit->configuration().wechatURL, "http://example.test/a/1");
  EXPECT_EQ(kit->configuration().appKey, sys::Config::string("analyticsAppKeyStore"));
  EXPECT_TRUE(kit->configuration().supportWebView);
}

TEST_F(Share, AFailedShareOrACancelReportsNothing) {
  install(true, true);
  // The kit as the desktop has it, with no app to share to; then a share that failed.
  for (int code : {0, 500}) {
    if (code) kit->setShareResponseCode(code);
    for (const char* name : {"qq", "sina"}) {
      // The choice is then given directly to the sharing object, with no tap on a panel button.
      social->shareList("t", "", "", screen);
      social->socialViewClick(name);
      app.runUntilIdle();
    }
  }
  // Two rounds, codes 0 and 500, with one QQ post and one Sina editor each: the kit was asked
  // every time, yet no result reached the screen.
  EXPECT_EQ(kit->log().callsNamed("postSNS").size(), 2u);
  EXPECT_EQ(kit->log().callsNamed("presentShareEditor").size(), 2u);
  EXPECT_TRUE(screen->results.empty());

  // With success set again, a share started by the empty or the unknown name would leave a result,
  // so the silence below shows that neither started one.
  kit->setShareResponseCode(200);
  social->socialViewClick("");
  social->socialViewClick("tencent");
  app.runUntilIdle();
  EXPECT_EQ(kit->log().callsNamed("postSNS").size(), 2u);
  EXPECT_TRUE(screen->results.empty());

  // A tap on the dimmed backdrop cancels as well; a drag that ends there does not.
  showPanel();
  ASSERT_TRUE(panel());
  // With all five platforms the sheet starts at 367, so both ends of this drag lie on the
  // backdrop.
  app.swipe({187, 100}, {187, 180});
  EXPECT_TRUE(panel());
  app.advance(1);
  app.tapAt(ui::Point{187, 100});
  EXPECT_FALSE(panel());
  app.runUntilIdle();
  EXPECT_TRUE(screen->results.empty());
}

TEST_F(Share, AScreenThatIsGoneGetsNoResult) {
  install(false, true);
  auto gone = std::make_shared<SharingScreen>();
  social->shareList("t", "", "http://example.test", gone);
  social->socialViewClick("qq");
  // The test lets go of its screen after the share has started but before the loop runs, so the
  // finish comes after that.
  gone.reset();
  app.runUntilIdle();
  EXPECT_EQ(kit->log().callsNamed("postSNS").size(), 1u);
}

TEST_F(Share, Screenshot) {
  install(true, true);
  showPanel();
  EXPECT_TRUE(app.screenshot(std::filesystem::current_path() / "screenshots" / "social" / "share-panel.png"));
  const QImage shot = app.snapshot();
  EXPECT_FALSE(test::UiEnvironment::showsPlaceholder(shot)) << "every platform's picture is there";
  // The cancel button's white title is drawn on the panel.
  auto cancel = app.findByText("取消");
  ASSERT_TRUE(cancel);
  // Counts near-white pixels inside the title's own frame, which tells drawn text from a label
  // that is merely present.
  EXPECT_GT(test::UiEnvironment::pixelsNear(shot, test::UiEnvironment::frameInWindow(*cancel), ui::Color::white()), 15);
}

TEST(ShareSignIn, OnlyAnAuthorisedSignInCallsBackWithTheKitsAccount) {
  test::AppEnvironment app;
  auto kit = std::make_shared<kits::LocalShareKit>();
  kits::ShareKit::setShared(kit);
  kits::SocialAccount account;
  account.openId = "OPEN";
  account.usid = "USID";
  kit->setLoginResult("qq", 200, account);
  kit->setLoginResult("qzone", 200, account);
  kit->setLoginResult("wxsession", 401, account);
  std::vector<std::string> called;
  auto record = [&](const char* name) {
    // The name is captured by value because the callback outlives this call; the list is captured
    // by reference and must last until the loop has run.
    return [&called, name](const kits::SocialAccount& got) { called.push_back(std::string(name) + ":" + got.openId); };
  };
  ZQVSocial::qqLogin(nullptr, record("qq"));
  ZQVSocial::qqZoneLogin(nullptr, record("qzone"));
  ZQVSocial::wxLogin(nullptr, record("wx"));
  app.runUntilIdle();
  // WeChat's 401 leaves no entry, although an account was supplied with it.
  EXPECT_EQ(called, (std::vector<std::string>{"qq:OPEN", "qzone:OPEN"}));
  // With no stored server address, WeChat is set up with the default API host.
  EXPECT_EQ(kit->configuration().wechatURL, "http://" + sys::Config::string("apiHost"));
  kits::ShareKit::setShared(nullptr);
}

TEST(ShareURLs, URLsOpenedIntoTheAppReachTheShareKit) {
  test::AppEnvironment app;
  auto kit = std::make_shared<kits::LocalShareKit>();
  kits::ShareKit::setShared(kit);
  app.launch();
  ZQVSocial::SocialKitConfiguration("");
  auto& application = *ui::Application::shared();
  const std::string wechatReturn = "wx" + sys::Config::string("wechatAppId") + "://oauth?code=42";
  EXPECT_EQ(app.delegate->handleOpenURL(application, wechatReturn), true);
  EXPECT_EQ(app.delegate->handleOpenURL(application, "vavo://somewhere"), false);
  auto calls = kit->log().callsNamed("handleOpenURL");
  // The refused address is logged too, so the kit is asked about both and its answer decides what
  // the app returns.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].arguments[0], wechatReturn);
  kits::ShareKit::setShared(nullptr);
}

}  // namespace
