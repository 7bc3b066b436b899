#include <algorithm>
#include <vector>

#include "accounts/StoredSignIn.h"
#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "accounts/screens/ZQVParentLogViewController.h"
#include "accounts/screens/ZQVRegisterFinishViewController.h"
#include "app/ZQVWelComeViewController.h"
#include "kits/Analytics.h"
#include "ShellFixture.h"
#include "support/core/Patience.h"
#include "sys/Text.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/Touch.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace {

using sys::Json;

Json withPhone(Json user) {
  user["accountMobile"] = "13800138000";
  return user;
}

long analyticsCount(test::AppEnvironment& app, const std::string& name) {
  auto events = app.analytics->events();
  return std::count(events.begin(), events.end(), name);
}

// The welcome screen's sign-in button taken to the sign-in screen; the roads it leads on to are
// recorded.
class SignIn : public ShellFixture {
 protected:
  void SetUp() override {
    ZQVParentLogViewController::setRoadOpener([this](ZQVParentLogViewController&, const AccountRoad& road) {
      roads.push_back(road);
    });
    launchAndWait();
    auto welcome = topAs<ZQVWelComeViewController>();
    ASSERT_TRUE(welcome);
    app.tap(*welcome->loginButton());
    screen = topAs<ZQVParentLogViewController>();
    ASSERT_TRUE(screen);
  }
  void TearDown() override { ZQVParentLogViewController::setRoadOpener({}); }

  void fill(const std::string& account, const std::string& password) {
    screen->tf_Account()->setText(account);
    screen->tf_Secrect()->setText(password);
  }
  // Answers the sign-in with `data` (and the user refresh with the same record); the record's
  // password is the one the tests type.
  void answer(Json data) {
    data["password"] = sys::md5Hex("abc123");
    app.service.reply("/00/1", Json{{"result", 1}, {"msg", ""}, {"data", data}});
    app.service.reply("/04/2", Json{{"result", 1}, {"msg", ""}, {"data", data}});
  }
  void signIn(const std::string& account = "wangfang", const std::string& password = "abc123") {
    fill(account, password);
    app.tap(*screen->logBtn());
    app.runUntilIdle();
  }
  bool shows(const std::string& text) { return app.findByText(text) != nullptr; }
  long eventCount(const std::string& name) { return analyticsCount(app, name); }

  std::shared_ptr<ZQVParentLogViewController> screen;
  std::vector<AccountRoad> roads;
};

TEST_F(SignIn, OpensWithoutAnimationAndDropsTheSignedInUser) {
  EXPECT_EQ(eventCount("Login"), 1);
  EXPECT_EQ(ZQVUserInformation::loginUser(), nullptr);
  EXPECT_FALSE(screen->isloginQue());
  EXPECT_TRUE(screen->botView()->isHidden()) << "hidden until the inspect-off flag turns on";
  EXPECT_EQ(screen->bgView()->frame(), ui::Rect(0, 0, 375, 667));

  // Opened again over a user signed in, in memory and in the store: both are dropped, and the
  // app's wiring that hears of the change does not read the stored one back.
  app.storeSignIn(test::AppEnvironment::parent());
  ASSERT_TRUE(ZQVUserInformation::loginUser());
  ASSERT_TRUE(ZQVUserInformation::synchronousInfo()->loginUserInfo());
  screen->navigationController()->pushViewController(std::make_shared<ZQVParentLogViewController>(), false);
  app.runUntilIdle();
  ASSERT_TRUE(topAs<ZQVParentLogViewController>() != screen);
  EXPECT_EQ(ZQVUserInformation::synchronousInfo()->loginUserInfo(), nullptr);
  EXPECT_EQ(ZQVUserInformation::loginUser(), nullptr);
  EXPECT_FALSE(StoredSignIn::load());
}

TEST_F(SignIn, EmptyFieldsAndBadPasswordsStopBeforeAnyRequest) {
  struct Case {
    const char* account;
    const char* password;
    const char* notice;
  };
  const Case cases[] = {
      {"", "abc123", "请输入帐号"},
      {"wangfang", "", "请输入密码"},
      {"wangfang", "abc 123", "密码为6-20位，包含数字或字母"},
      {"wangfang", "abc12", "密码为6-20位，包含数字或字母"},
      {"wangfang", "abcdefghij01234567890", "密码为6-20位，包含数字或字母"},
      {"wangfang", "１２３４５６", "密码为6-20位，包含数字或字母"},
  };
  for (const auto& c : cases) {
    fill(c.account, c.password);
    screen->log();
    EXPECT_TRUE(shows(c.notice)) << c.account << "/" << c.password;
    EXPECT_EQ(screen->tf_Secrect()->text(), c.password) << "the fields keep their text";
    app.advance(4);
  }
  app.runUntilIdle();
  EXPECT_TRUE(app.requestsTo("/00/1").empty());
}

TEST_F(SignIn, ASecondTapWhileSigningInSendsNothing) {
  answer(withPhone(test::AppEnvironment::parent()));
  fill("wangfang", "abc123");
  // Two quick taps: the second comes before the service has answered the first.
  const ui::Point button = test::UiEnvironment::centerInWindow(*screen->logBtn());
  app.window().sendTouch(1001, ui::TouchPhase::Began, button);
  app.window().sendTouch(1001, ui::TouchPhase::Ended, button);
  EXPECT_TRUE(screen->isloginQue());
  EXPECT_TRUE(shows("正在登录...."));
  screen->logBtnClick();  // the wait overlay covers the button; the guard is what stops it
  app.runUntilIdle();
  EXPECT_EQ(app.requestsTo("/00/1").size(), 1u);
  EXPECT_EQ(eventCount("LByAccount"), 2);
}

TEST_F(SignIn, AParentWithAChildInAClassReachesTheMainScreen) {
  answer(withPhone(test::AppEnvironment::parent()));
  signIn(" wang fang ", "abc123");
  auto requests = app.requestsTo("/00/1");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].params["account"], "wangfang");
  EXPECT_EQ(requests[0].params["password"], sys::md5Hex("abc123"));
  EXPECT_TRUE(ZQVUserDefaults::isLogin());
  EXPECT_EQ(ZQVUserDefaults::userName(), "wangfang");
  EXPECT_EQ(ZQVUserDefaults::passWord(), sys::md5Hex("abc123"));
  ASSERT_TRUE(ZQVUserInformation::loginUser());
  EXPECT_EQ(str(ZQVUserInformation::loginUser()->userId), "20001");
  EXPECT_EQ(app.postedMatching("_LOGINCOMPLETE").size(), 6u);
  EXPECT_TRUE(topAs<ZQVTabBarCtrl>()) << "the main screen is the window's root";
  EXPECT_TRUE(app.delegate->rootNaviController());
  EXPECT_FALSE(app.delegate->welCome());
}

TEST_F(SignIn, AParentWithoutAChildInAClassGoesToTheSuccessPage) {
  Json parent = withPhone(test::AppEnvironment::parent());
  parent["genearChilds"][0]["classes"] = Json::array();
  answer(parent);
  signIn();
  auto finish = topAs<ZQVRegisterFinishViewController>();
  ASSERT_TRUE(finish);
  EXPECT_EQ(finish->type(), 2);
  EXPECT_EQ(finish->pageType(), 1);
  EXPECT_FALSE(app.delegate->rootNaviController());
}

TEST_F(SignIn, AnAccountWithoutAPhoneGoesToPhoneBinding) {
  answer(test::AppEnvironment::parent());
  signIn();
  ASSERT_EQ(roads.size(), 1u);
  EXPECT_EQ(roads[0].kind, AccountRoad::Kind::GetAccountWithImage);
  EXPECT_EQ(roads[0].pageType, 2);
  EXPECT_EQ(roads[0].userType, "G");
  EXPECT_FALSE(ZQVUserDefaults::userInformation()) << "the stored record is removed";
  EXPECT_TRUE(ZQVUserDefaults::isLogin());
}

TEST_F(SignIn, AStudentAccountLeadsToItsParentAccounts) {
  answer(withPhone(test::AppEnvironment::student()));
  app.service.reply("/03/17", Json{{"result", 1}, {"msg", ""},
                                   {"data", Json::array({test::AppEnvironment::parent("20001"),
                                                         test::AppEnvironment::parent("20002")})}});
  signIn("xm30001", "abc123");
  ASSERT_EQ(app.requestsTo("/03/17").size(), 1u);
  ASSERT_EQ(roads.size(), 1u);
  EXPECT_EQ(roads[0].kind, AccountRoad::Kind::PatriarchAccountList);
  EXPECT_EQ(roads[0].stuaccount, "xm30001");
  EXPECT_EQ(roads[0].stupassword, "abc123");
  ASSERT_EQ(roads[0].dataSource.size(), 2u);
  EXPECT_EQ(str(roads[0].dataSource[1]->userId), "20002");

  // With no parent account yet: making one for the student.
  app.service.reply("/03/17", Json{{"result", 1}, {"msg", ""}, {"data", Json::array()}});
  signIn("xm30001", "abc123");
  ASSERT_EQ(roads.size(), 2u);
  EXPECT_EQ(roads[1].kind, AccountRoad::Kind::GetAccountWithImage);
  EXPECT_EQ(roads[1].pageType, 5);
  EXPECT_EQ(roads[1].stuaccount, "xm30001");
}

TEST_F(SignIn, TheServersMessageIsShownAsText) {
  app.service.reply("/00/1", Json{{"result", 0}, {"msg", "密码错误 %s%d%@"}});
  signIn();
  app.advance(0.7);
  EXPECT_TRUE(shows("密码错误 %s%d%@"));
  EXPECT_FALSE(screen->isloginQue());
  EXPECT_EQ(ZQVUserInformation::loginUser(), nullptr);
  EXPECT_FALSE(ZQVUserDefaults::isLogin());
}

// A refused sign-in keeps what was typed; in the desktop window the parent selects the password
// (Ctrl+A) and types it again, which replaces it instead of adding to it.
TEST_F(SignIn, ARefusedPasswordSelectedWholeIsTypedAgainOverItself) {
  app.service.reply("/00/1", Json{{"result", 0}, {"msg", "密码错误"}});
  screen->tf_Account()->setText("wangfang");
  app.tap(*screen->tf_Secrect());
  app.type("abc124");
  app.tap(*screen->logBtn());
  app.runUntilIdle();
  app.advance(0.7);
  ASSERT_TRUE(shows("密码错误"));
  EXPECT_EQ(screen->tf_Secrect()->text(), "abc124") << "kept";
  app.advance(3);  // the notice gone
  app.tap(*screen->tf_Secrect());
  ASSERT_TRUE(screen->tf_Secrect()->isFirstResponder());
  app.window().sendSelectAll();
  app.type("abc123");
  EXPECT_EQ(screen->tf_Secrect()->text(), "abc123");
  const auto refused = app.requestsTo("/00/1").size();
  answer(withPhone(test::AppEnvironment::parent()));
  app.tap(*screen->logBtn());
  app.runUntilIdle();
  ASSERT_EQ(app.requestsTo("/00/1").size(), refused + 1);
  EXPECT_EQ(app.requestsTo("/00/1").back().params["password"], sys::md5Hex("abc123"));
}

TEST_F(SignIn, AProposedAccountIsOfferedAndTriedAgain) {
  app.service.reply("/00/1", Json{{"result", "5"}, {"msg", "帐号%@不存在，是否为%s?"}, {"data", {{"likeAccount", "wangfang"}}}});
  signIn("wangfan", "abc123");
  EXPECT_EQ(screen->likeAccount(), "wangfang");
  ASSERT_TRUE(shows("帐号wangfan不存在，是否为%s?"));
  auto alerts = app.findAllOf<ui::AlertView>();
  ASSERT_EQ(alerts.size(), 1u);
  answer(withPhone(test::AppEnvironment::parent()));
  const auto sent = app.requestsTo("/00/1").size();
  screen->alertViewClickedButtonAtIndex(*alerts[0], 1);
  EXPECT_EQ(screen->tf_Account()->text(), "wangfang");
  app.advance(0.1);
  app.runUntilIdle();
  EXPECT_EQ(app.requestsTo("/00/1").size(), sent + 1);
  EXPECT_EQ(app.requestsTo("/00/1").back().params["account"], "wangfang");
}

// Signed in over the main screen (the drawer's "登录/注册"), the sign-in screen slides away for
// 0.35 s after the service's answer; a person's second click 0.1 s after the first lands while it
// is leaving and must not sign in again.
class SignInOverTheMainScreen : public ShellFixture {
 protected:
  long eventCount(const std::string& name) { return analyticsCount(app, name); }
};

TEST_F(SignInOverTheMainScreen, AQuickSecondClickSignsInOnce) {
  auto tabBar = mainScreen();
  ASSERT_TRUE(tabBar);
  app.delegate->logOutMethod();
  settleOneSecond();
  const Json user = test::AppEnvironment::parent();
  auto screen = signInScreenFromDrawer(tabBar, user);
  ASSERT_TRUE(screen);

  app.window().layoutIfNeeded();
  const ui::Point button = test::UiEnvironment::centerInWindow(*screen->logBtn());
  app.tapAt(button);
  ASSERT_EQ(eventCount("LByAccount"), 1) << "the click reached the button";
  // The service answers on loopback, within a few milliseconds on a quiet machine and later on a
  // loaded one; the screen starts leaving when the answer is in. The main loop's clock moves by at
  // most 0.3 s meanwhile, so the second click still comes while the screen leaves, however long
  // the answer takes on the machine's own clock.
  double waited = 0;
  test::waitFor([&] { return ZQVUserInformation::loginUser() && !screen->isloginQue(); },
                [&] {
                  app.runUntilIdle();
                  if (waited < 0.3) {
                    app.advance(0.005);
                    waited += 0.005;
                  }
                });
  ASSERT_TRUE(ZQVUserInformation::loginUser()) << "no answer";
  app.advance(std::max(0.0, 0.05 - waited));
  app.tapAt(button);
  settleOneSecond();
  EXPECT_EQ(app.requestsTo("/00/1").size(), 1u);
  EXPECT_EQ(eventCount("LByAccount"), 1) << "the second click reached the leaving screen";
  EXPECT_FALSE(presentedSignIn(tabBar)) << "the sign-in screen is gone";
  EXPECT_EQ(str(ZQVUserInformation::loginUser()->userId), user.value("userId", ""));
  // Nor did it reach the main screen coming back beneath: nothing was opened from it.
  auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(app.window().rootViewController());
  ASSERT_TRUE(navigation);
  EXPECT_EQ(navigation->viewControllers(), std::vector<std::shared_ptr<ui::ViewController>>{tabBar});
}

TEST(SignInLayout, TheFormMovesUpOnA480PointScreen) {
  test::AppEnvironment app(sys::DeviceProfile::iPhone4());
  app.launch();
  app.advance(0.1);
  app.runUntilIdle();
  app.advance(3.0);
  auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(app.window().rootViewController());
  ASSERT_TRUE(navigation);
  auto screen = std::make_shared<ZQVParentLogViewController>();
  navigation->pushViewController(screen, false);
  EXPECT_EQ(screen->icon_image()->frame(), ui::Rect(97.5, 40, 125, 68));
  app.tap(*screen->tf_Account());
  app.advance(0.3);
  EXPECT_EQ(screen->bgView()->frame().y(), -80);
  EXPECT_EQ(screen->icon_image()->alpha(), 0);
  EXPECT_TRUE(screen->accountFlag());
  screen->textFieldShouldReturn(*screen->tf_Secrect());
  app.advance(0.3);
  EXPECT_EQ(screen->bgView()->frame().y(), 0);
  EXPECT_EQ(screen->icon_image()->alpha(), 1);
}

}  // namespace
