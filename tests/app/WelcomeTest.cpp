/*
 * Launches the app on a simulated phone with canned service answers and checks the welcome screen:
 * its layout, its paging and the two ways out of it, to sign-in and to the main screen. The
 * Welcome tests share the screen their set-up found, then tap, swipe or call it directly, and
 * where a result comes later they let time pass or queued work run first. A reply has to be in
 * place before the call that asks for it.
 */
#include "accounts/screens/ZQVParentLogViewController.h"
#include "app/ZQVWelComeViewController.h"
#include "app/ZQVWorkNetOn_off.h"
#include "server/ZQVUserDefaults.h"
#include "sys/Json.h"
#include "ShellFixture.h"
#include "accounts/ZQVUserInformation.h"
#include "ui/Button.h"
#include "ui/Controls.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"

namespace {

class Welcome : public ShellFixture {
 protected:
  // A fatal failure here makes the framework skip the test body, so the tests use welcome without
  // checking it for null again. The shared pointer also keeps the screen alive after the app has
  // moved on to another one.
  void SetUp() override {
    launchAndWait();
    welcome = topAs<ZQVWelComeViewController>();
    ASSERT_TRUE(welcome);
  }
  std::shared_ptr<ZQVWelComeViewController> welcome;
};

TEST_F(Welcome, ThreeGuidePicturesAndTheTwoButtons) {
  EXPECT_TRUE(app.window().rootViewController()->isViewLoaded());
  auto navigation = welcome->navigationController();
  ASSERT_TRUE(navigation);
  EXPECT_TRUE(navigation->isNavigationBarHidden());
  EXPECT_EQ(welcome->iv_Fir()->image(), ui::Image::named("yd_6_1"));
  EXPECT_EQ(welcome->iv_Third()->image(), ui::Image::named("yd_6_3"));
  // Pages lie side by side, one screen width each: the third starts at 2 * 375 = 750.
  EXPECT_EQ(welcome->iv_Third()->frame().x(), 750);
  EXPECT_EQ(welcome->sv()->contentSize(), (ui::Size{3 * 375, 667}));
  EXPECT_EQ(welcome->loginBgView()->frame(), ui::Rect(0, 667 - 92, 375, 92));
  EXPECT_EQ(welcome->loginButton()->frame(), ui::Rect(25, 28, 150, 49));
  // The right button mirrors the left: it starts at 375 - 175 = 200 and ends at 350, which leaves
  // the same 25 points at the edge.
  EXPECT_EQ(welcome->startBtn()->frame(), ui::Rect(375 - 175, 28, 150, 49));
  EXPECT_EQ(welcome->loginButton()->titleLabel()->font().pointSize, 18);
  EXPECT_TRUE(app.findByText("登录/注册"));
  EXPECT_TRUE(app.findByText("随便看看"));
  EXPECT_EQ(welcome->pageControl()->numberOfPages(), 3);
  EXPECT_EQ(welcome->pageControl()->currentPage(), 0);
}

// The event and sign-up pictures stay hidden in the welcome flow, which never asks for the
// switches; asked, they follow them.
TEST_F(Welcome, EventPicturesFollowTheServicesSwitchesOnlyWhenAsked) {
  EXPECT_TRUE(app.requestsTo("/00/13").empty());
  EXPECT_TRUE(welcome->activityButton()->isHidden());
  EXPECT_TRUE(welcome->signUpButton()->isHidden());
  EXPECT_EQ(ZQVWelComeViewController::activityPictureName(3), "othen_6_3");

  // The second link is on and the first off, so picture number 2 is expected. The sign-up switch
  // comes as a number while the links come as strings, and it counts as on too.
  app.service.reply("/00/13", sys::Json{{"result", 1},
                                       {"msg", ""},
                                       {"data", {{"homeLink_1", "0"}, {"homeLink_2", "1"}, {"homeLink_baoming", 1}}}});
  welcome->showActivityButtons();
  app.runUntilIdle();
  EXPECT_EQ(app.requestsTo("/00/13").size(), 1u);
  EXPECT_EQ(ZQVWorkNetOn_off::sharedWorkNetOn_off()->onoffDic().value("homeLink_2", ""), "1");
  EXPECT_FALSE(welcome->activityButton()->isHidden());
  EXPECT_EQ(welcome->activityButton()->currentImage(), ui::Image::named("othen_6_2"));
  EXPECT_FALSE(welcome->signUpButton()->isHidden());
  EXPECT_LT(welcome->signUpButton()->frame().maxY(), welcome->activityButton()->frame().y());

  // Switched off again: both go.
  app.service.reply("/00/13", sys::Json{{"result", 1}, {"msg", ""}, {"data", sys::Json::object()}});
  // The answer now holds no switches at all, and a missing switch counts as off.
  welcome->showActivityButtons();
  app.runUntilIdle();
  EXPECT_TRUE(welcome->activityButton()->isHidden());
  EXPECT_TRUE(welcome->signUpButton()->isHidden());
}

// The welcome screen carries the start page's discovery question but never asks it by itself;
// asked, an answer with data turns the inspect-off flag on, and with the flag on it asks no more.
TEST_F(Welcome, TheDiscoveryQuestionTurnsTheInspectOffFlagOn) {
  // Counted rather than taken as zero, because the launch itself may have asked already; the later
  // checks measure growth from here.
  const auto askedAtLaunch = app.requestsTo("/01/1/0").size();
  app.advance(5);
  EXPECT_EQ(app.requestsTo("/01/1/0").size(), askedAtLaunch) << "the welcome flow asks nothing";
  ASSERT_FALSE(ZQVUserDefaults::isInspectoff());

  app.service.reply("/01/1/0", sys::Json{{"result", 1}, {"msg", ""}, {"data", sys::Json::array()}});
  welcome->htmlDiscoveryVersionControl();
  app.runUntilIdle();
  ASSERT_EQ(app.requestsTo("/01/1/0").size(), askedAtLaunch + 1);
  EXPECT_EQ(app.requestsTo("/01/1/0").back().params,
            (sys::Json{{"sysType", "4"}, {"module", "2"}, {"h5version", "1.0"}}));
  EXPECT_FALSE(ZQVUserDefaults::isInspectoff()) << "no data: the flag stays off";

  app.service.reply("/01/1/0", sys::Json{{"result", 1}, {"msg", ""}, {"data", {{"url", "x.zip"}}}});
  welcome->htmlDiscoveryVersionControl();
  app.runUntilIdle();
  EXPECT_TRUE(ZQVUserDefaults::isInspectoff());
  welcome->htmlDiscoveryVersionControl();
  app.runUntilIdle();
  // Two of the three calls sent a request: the empty answer left the flag off, so the second call
  // asked again, and the third found it on.
  EXPECT_EQ(app.requestsTo("/01/1/0").size(), askedAtLaunch + 2) << "once on, not asked again";
  EXPECT_TRUE(ZQVUserDefaults::isInspectoff());
}

TEST_F(Welcome, PagingMovesThePageControl) {
  app.swipe({300, 300}, {40, 300});
  app.advance(1.0);
  EXPECT_EQ(welcome->pageControl()->currentPage(), 1);
  app.swipe({300, 300}, {40, 300});
  app.advance(1.0);
  EXPECT_EQ(welcome->pageControl()->currentPage(), 2);
  // A small drag springs back and leaves the page as it was.
  app.swipe({300, 300}, {290, 300}, 0.5);
  app.advance(1.0);
  EXPECT_EQ(welcome->pageControl()->currentPage(), 2);
}

TEST_F(Welcome, SignInOpensWithoutAnimation) {
  app.tap(*welcome->loginButton());
  EXPECT_TRUE(topAs<ZQVParentLogViewController>()) << "pushed at once";
}

TEST_F(Welcome, LookingAroundEntersTheMainScreenWithoutAnAccount) {
  app.tap(*welcome->startBtn());
  app.runUntilIdle();
  EXPECT_TRUE(topAs<ZQVTabBarCtrl>());
  auto root = app.delegate->rootNaviController();
  EXPECT_TRUE(root);
  EXPECT_FALSE(app.delegate->welCome());
  EXPECT_EQ(ZQVUserDefaults::firstLog(), 1);
  EXPECT_EQ(ZQVUserInformation::loginUser(), nullptr);
  // With the main screen already there, a second look-around builds no second one.
  welcome->jumpBtnClick();
  EXPECT_EQ(app.delegate->rootNaviController(), root);
}

// Stands outside the fixture because the phone has to be chosen before the launch. On 320 by 480
// points the strip starts at 480 - 82 = 398, and the right button ends at 170 + 130 = 300, 20
// points from the edge like the left one.
TEST(WelcomeLayout, TheStripIsLowerOnA480PointScreen) {
  test::AppEnvironment app(sys::DeviceProfile::iPhone4());
  app.launch();
  app.advance(0.1);
  app.runUntilIdle();
  app.advance(3.0);
  auto welcome = app.delegate->welCome();
  ASSERT_TRUE(welcome);
  EXPECT_EQ(welcome->loginBgView()->frame(), ui::Rect(0, 480 - 82, 320, 82));
  EXPECT_EQ(welcome->loginButton()->frame(), ui::Rect(20, 18, 130, 49));
  EXPECT_EQ(welcome->startBtn()->frame(), ui::Rect(170, 18, 130, 49));
  EXPECT_EQ(welcome->iv_Sec()->image(), ui::Image::named("yd_02_4s"));
}

}  // namespace
