/*
 * Drives sign-in through a QQ, WeChat or Weibo account from the row of round buttons to the
 * result: the main screen, phone binding, registration or a message. A local share kit plays the
 * platform and scripted service replies play the server, so a test sets up both before it taps. A
 * tap goes to the kit, the kit's account record becomes a request to "/00/1/0", and the reply
 * decides which road opens and what is stored. The share kit and the road opener are shared by the
 * whole process, so each test that sets them also puts them back. Two tests build their own app
 * per phone model to check the row's layout and touch areas.
 */
#include <QImage>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "accounts/screens/ZQVGetAccountWithImageViewController.h"
#include "accounts/screens/ZQVParentLogViewController.h"
#include "accounts/screens/ZQVSocialLoginView.h"
#include "app/ZQVWelComeViewController.h"
#include "kits/Analytics.h"
#include "kits/ShareKit.h"
#include "ShellFixture.h"
#include "sys/Config.h"
#include "sys/Device.h"
#include "sys/Text.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace {

using sys::Json;

// The two ids differ on purpose: the request sends openId, while the road to registration carries
// usid, so a mix-up shows in the checks. The access token is a marker text that a test looks for
// in the request and in the stored files.
kits::SocialAccount socialAccount(const std::string& openId, const std::string& usid) {
  kits::SocialAccount account;
  account.userName = "微信用户";
  account.openId = openId;
  account.usid = usid;
  account.accessToken = "token-that-stays-with-the-kit";
  return account;
}

// The sign-in screen reached from the welcome screen, with a local share kit whose sign-ins the
// tests script; the account roads it opens are recorded.
class SocialSignIn : public ShellFixture {
 protected:
  // The kit goes in before any screen exists, but the app is not launched here. That leaves a test
  // room to call setInstalled first, which must happen before openSignIn because the row picks its
  // buttons when it is made.
  void SetUp() override {
    kits::ShareKit::setShared(share);
    ZQVParentLogViewController::setRoadOpener([this](ZQVParentLogViewController&, const AccountRoad& road) {
      roads.push_back(road);
    });
  }
  // The recorder set in SetUp captures this fixture, so it must be cleared before the fixture is
  // destroyed, or a later sign-in screen would call into a dead object.
  void TearDown() override {
    ZQVParentLogViewController::setRoadOpener({});
    kits::ShareKit::setShared(nullptr);
  }
  void openSignIn() {
    launchAndWait();
    auto welcome = topAs<ZQVWelComeViewController>();
    ASSERT_TRUE(welcome);
    app.tap(*welcome->loginButton());
    screen = topAs<ZQVParentLogViewController>();
    ASSERT_TRUE(screen);
  }
  std::shared_ptr<ZQVSocialLoginView> row() { return screen->socialLoginView(); }
  // Names and buttons run in parallel, so the position of the name picks the button; the check for
  // end() keeps the index in range. Running until idle afterwards means the kit's answer and the
  // service's reply have been handled when this returns.
  void tapPlatform(const std::string& name) {
    const auto& names = row()->snsNames();
    auto it = std::find(names.begin(), names.end(), name);
    ASSERT_NE(it, names.end()) << name;
    app.tap(*row()->buttons()[it - names.begin()]);
    app.runUntilIdle();
  }
  // Scripts the user refresh along with the sign-in, with the same record, so that the refresh
  // does not change the user the test checks.
  void answerSignIn(Json data) {
    app.service.reply("/00/1/0", Json{{"result", 1}, {"msg", ""}, {"data", data}});
    app.service.reply("/04/2", Json{{"result", 1}, {"msg", ""}, {"data", data}});
  }
  long eventCount(const std::string& name) {
    auto events = app.analytics->events();
    return std::count(events.begin(), events.end(), name);
  }

  // Made anew for each test, so scripted results, installed apps and the call log start empty.
  std::shared_ptr<kits::LocalShareKit> share = std::make_shared<kits::LocalShareKit>();
  std::shared_ptr<ZQVParentLogViewController> screen;
  std::vector<AccountRoad> roads;
};

// Checks the row on its own, without the sign-in screen around it.
TEST(SocialSignInRow, WeChatWhenInstalledThenQQInTheOuterSlots) {
  struct Case {
    sys::DeviceProfile profile;
    bool wechat;
    std::vector<std::string> names;
    double size, y;
    std::vector<double> xs;
  };
  // The second button stands two steps of size plus 5 after the first, leaving the place between
  // them empty: 115 + 2 * 50 = 215 on the iPhone 6 and 99 + 2 * 44 = 187 on the iPhone 5. QQ alone
  // moves into the first place instead of keeping the second.
  const Case cases[] = {
      {sys::DeviceProfile::iPhone6(), false, {"qq"}, 45, 43, {115}},
      {sys::DeviceProfile::iPhone6(), true, {"wxsession", "qq"}, 45, 43, {115, 115 + 2 * (45 + 5)}},
      {sys::DeviceProfile::iPhone6Plus(), true, {"wxsession", "qq"}, 45, 43, {140, 140 + 2 * (45 + 5)}},
      {sys::DeviceProfile::iPhone5(), true, {"wxsession", "qq"}, 39, 27, {99, 187}},
      {sys::DeviceProfile::iPhone4(), false, {"qq"}, 39, 27, {99}},
  };
  for (const auto& c : cases) {
    // The environment comes first because it puts the phone's profile in force, and the screen
    // width read below depends on it.
    test::AppEnvironment app(c.profile);
    auto share = std::make_shared<kits::LocalShareKit>();
    share->setInstalled("wechat", c.wechat);
    share->setInstalled("qq", true);
    kits::ShareKit::setShared(share);
    const double width = sys::Device::screenWidth();
    auto row = ZQVSocialLoginView::initWithFrame(ui::Rect(0, 0, width, 88));
    EXPECT_EQ(row->snsNames(), c.names);
    ASSERT_EQ(row->buttons().size(), c.xs.size());
    for (std::size_t i = 0; i < c.xs.size(); ++i) {
      EXPECT_EQ(row->buttons()[i]->frame(), ui::Rect(c.xs[i], c.y, c.size, c.size)) << width << " " << i;
      // The tag has to equal the button's place in the row, the same place its name has in
      // snsNames.
      EXPECT_EQ(row->buttons()[i]->tag(), static_cast<long>(i));
    }
    EXPECT_EQ(row->titleLabel()->frame(), ui::Rect(0, 0, width, 18));
    EXPECT_EQ(row->titleLabel()->text(), "其他登录方式");
    kits::ShareKit::setShared(nullptr);
  }
}

// A finger on the middle or the lower edge of either round button starts that platform's sign-in
// on every phone, and the row keeps clear of the teacher-app line beneath it.
TEST(SocialSignInButtons, EveryPartOfAButtonStartsItsSignIn) {
  const struct {
    const char* device;
    sys::DeviceProfile profile;
  } devices[] = {{"iphone6plus", sys::DeviceProfile::iPhone6Plus()},
                 {"iphone6", sys::DeviceProfile::iPhone6()},
                 {"iphone5", sys::DeviceProfile::iPhone5()},
                 {"iphone4", sys::DeviceProfile::iPhone4()}};
  for (const auto& d : devices) {
    SCOPED_TRACE(d.device);
    test::AppEnvironment app(d.profile);
    auto share = std::make_shared<kits::LocalShareKit>();
    // Only WeChat is marked as installed; QQ is expected in the row without being set here.
    share->setInstalled("wechat", true);
    kits::ShareKit::setShared(share);
    // A shared pointer holding null still runs its deleter, so the kit is put back at the end of
    // each pass, also when an ASSERT leaves the test early.
    const std::shared_ptr<void> putBack(nullptr, [](void*) { kits::ShareKit::setShared(nullptr); });
    // An earlier run turned the bottom lines on, so the teacher-app line shows under the row.
    ZQVUserDefaults::setInspectoff(true);
    launchPastStartPage(app);
    auto welcome = app.delegate->welCome();
    ASSERT_TRUE(welcome);
    app.tap(*welcome->loginButton());
    app.advance(1);
    auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(app.window().rootViewController());
    ASSERT_TRUE(navigation);
    auto screen = std::dynamic_pointer_cast<ZQVParentLogViewController>(navigation->topViewController());
    ASSERT_TRUE(screen);
    auto row = screen->socialLoginView();
    ASSERT_EQ(row->snsNames(), (std::vector<std::string>{"wxsession", "qq"}));

    std::vector<std::string> expected;
    for (std::size_t i = 0; i < row->buttons().size(); ++i) {
      const ui::Rect button = test::UiEnvironment::frameInWindow(*row->buttons()[i]);
      // maxY is the edge itself, so the lower tap lands one point above it to stay inside the
      // button. With two buttons and two heights the kit should log wxsession, wxsession, qq, qq.
      for (const double y : {button.midY(), button.maxY() - 1}) {
        app.tapAt({button.midX(), y});
        expected.push_back(row->snsNames()[i]);
      }
    }
    std::vector<std::string> started;
    for (const auto& call : share->log().callsNamed("login")) started.push_back(call.arguments.at(0));
    EXPECT_EQ(started, expected);

    const ui::Rect line = test::UiEnvironment::frameInWindow(*screen->downAppLabel());
    // Overlap with a hidden line would prove nothing, so the line must be on screen before the two
    // frames are compared.
    ASSERT_TRUE(test::UiEnvironment::isShown(*screen->downAppLabel()));
    EXPECT_FALSE(test::UiEnvironment::frameInWindow(*row).intersects(line))
        << "row ends at " << test::UiEnvironment::frameInWindow(*row).maxY() << ", the line begins at " << line.minY();
    EXPECT_TRUE(app.screenshot(std::filesystem::current_path() / "screenshots" / "social" /
                               (std::string("sign-in-") + d.device + ".png")));
  }
}

TEST_F(SocialSignIn, TheSignInScreenNeverOffersWeibo) {
  // Installed apps are set before the screen opens, since the row reads them while it is built.
  // The names are compared as a whole list, so any additional platform fails the test.
  share->setInstalled("wechat", true);
  share->setInstalled("qq", true);
  openSignIn();
  ASSERT_TRUE(row());
  EXPECT_EQ(row()->snsNames(), (std::vector<std::string>{"wxsession", "qq"}));
  EXPECT_EQ(row()->frame(), ui::Rect(0, 0, 375, 88));
  EXPECT_TRUE(row()->isDescendantOf(screen->socialLoginBgView().get()));
  // Making the row set up the kit's targets with the API host in use.
  EXPECT_EQ(share->configuration().wechatURL, "http://" + app.service.host());
  EXPECT_EQ(share->configuration().qqAppId, sys::Config::string("qqAppId"));
}

TEST_F(SocialSignIn, AKnownQQAccountSignsInWithoutTheStoredPassword) {
  openSignIn();
  // An old password is stored first so that its removal by the social sign-in can be seen.
  ZQVUserDefaults::setPassWord(sys::md5Hex("an-old-password"));
  share->setLoginResult("qq", 200, socialAccount("QQ-OPEN-1", "qq-usid-1"));
  Json parent = test::AppEnvironment::parent();
  // The phone number sends this account to the main screen; the same record without one leads to
  // phone binding.
  parent["accountMobile"] = "13800138000";
  answerSignIn(parent);
  tapPlatform("qq");

  EXPECT_EQ(eventCount("LByQQ"), 1);
  auto requests = app.requestsTo("/00/1/0");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].params["dataOrigin"], "10");
  EXPECT_EQ(requests[0].params["openid"], "QQ-OPEN-1");
  // The raw request text is searched instead of the named parameters, so the token would be found
  // under any key.
  EXPECT_EQ(requests[0].moJson.find("token-that-stays"), std::string::npos) << "the kit's token is not sent";
  EXPECT_FALSE(ZQVUserDefaults::passWord()) << "the stored password is removed first";
  EXPECT_TRUE(ZQVUserDefaults::isLogin());
  ASSERT_TRUE(ZQVUserInformation::loginUser()) << "no password to compare: the user stays signed in";
  EXPECT_EQ(str(ZQVUserInformation::loginUser()->userId), "20001");
  EXPECT_EQ(app.postedMatching("_LOGINCOMPLETE").size(), 6u);
  EXPECT_TRUE(topAs<ZQVTabBarCtrl>());
  EXPECT_FALSE(screen->isloginQue());
  // Nothing the app stored holds the social account's token.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(app.root())) {
    // Directories are listed too, but only regular files have bytes to read.
    if (!entry.is_regular_file()) continue;
    std::ifstream file(entry.path(), std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.find("token-that-stays"), std::string::npos) << entry.path();
  }
}

TEST_F(SocialSignIn, AWeChatAccountWithoutAPhoneGoesToPhoneBinding) {
  share->setInstalled("wechat", true);
  openSignIn();
  ZQVUserDefaults::setPassWord(sys::md5Hex("an-old-password"));
  share->setLoginResult("wxsession", 200, socialAccount("WX-OPEN-9", "wx-usid-9"));
  // The record is used as it comes, with no accountMobile, and that is what opens the binding road
  // with page type 2.
  answerSignIn(test::AppEnvironment::parent());
  tapPlatform("wxsession");

  EXPECT_EQ(eventCount("LByWeiXin"), 1);
  ASSERT_EQ(app.requestsTo("/00/1/0").size(), 1u);
  EXPECT_EQ(app.requestsTo("/00/1/0")[0].params["dataOrigin"], "11");
  ASSERT_EQ(roads.size(), 1u);
  EXPECT_EQ(roads[0].pageType, 2);
  EXPECT_FALSE(ZQVUserDefaults::passWord());
  // WeChat is configured with the API host in use.
  EXPECT_EQ(share->configuration().wechatURL, "http://" + app.service.host());
}

TEST_F(SocialSignIn, ANewSocialAccountIsLedToRegistrationWithItsUserId) {
  openSignIn();
  share->setLoginResult("qq", 200, socialAccount("QQ-OPEN-NEW", "qq-usid-new"));
  // Result "5" means no account matches here, and it leads to registration instead of to an error
  // message.
  app.service.reply("/00/1/0", Json{{"result", "5"}, {"msg", "用户不存在"}});
  tapPlatform("qq");

  ASSERT_EQ(roads.size(), 1u);
  EXPECT_EQ(roads[0].kind, AccountRoad::Kind::GetAccountWithImage);
  EXPECT_EQ(roads[0].pageType, 1);
  EXPECT_EQ(roads[0].userType, "G");
  EXPECT_EQ(roads[0].dataOrigin, "10");
  // This is the usid, not the "QQ-OPEN-NEW" that identifies the account in the sign-in request.
  EXPECT_EQ(roads[0].openid, "qq-usid-new");
  // Messages in the failure test are visible after the same 0.7 s, so by now an unwanted one would
  // have appeared.
  app.advance(0.7);
  EXPECT_FALSE(app.findByText("用户不存在")) << "registration opens without a message";
  EXPECT_FALSE(app.findByText("正在登录...."));
  EXPECT_FALSE(screen->isloginQue());
  EXPECT_FALSE(ZQVUserDefaults::isLogin());

  // The register button's road carries no social account.
  app.tap(*screen->registerBtn());
  ASSERT_EQ(roads.size(), 2u);
  EXPECT_FALSE(roads[1].dataOrigin);
  EXPECT_FALSE(roads[1].openid);
}

TEST_F(SocialSignIn, RegistrationOpensOnTheAccountLookUpWithTheSocialAccount) {
  // Removes the recorder that SetUp installed, so the screen opens the real look-up page and the
  // values can be read from it.
  ZQVParentLogViewController::setRoadOpener({});
  openSignIn();
  share->setLoginResult("qq", 200, socialAccount("QQ-OPEN-NEW", "qq-usid-new"));
  app.service.reply("/00/1/0", Json{{"result", "5"}, {"msg", ""}});
  tapPlatform("qq");
  auto lookUp = topAs<ZQVGetAccountWithImageViewController>();
  ASSERT_TRUE(lookUp);
  EXPECT_EQ(lookUp->pageType(), 1);
  EXPECT_EQ(lookUp->userType(), "G");
  EXPECT_EQ(lookUp->dataOrigin(), "10");
  EXPECT_EQ(lookUp->openid(), "qq-usid-new");
}

TEST_F(SocialSignIn, FailuresShowAMessageAndStoreNothing) {
  struct Case {
    Json reply;
    const char* notice;
  };
  // The second case has an empty server message, for which the screen shows its general network
  // text.
  const Case cases[] = {
      {Json{{"result", 0}, {"msg", "帐号已冻结"}}, "帐号已冻结"},
      {Json{{"result", 0}, {"msg", ""}}, "网络异常稍后重试"},
  };
  openSignIn();
  share->setLoginResult("qq", 200, socialAccount("QQ-OPEN-2", "qq-usid-2"));
  for (const auto& c : cases) {
    app.service.reply("/00/1/0", c.reply);
    tapPlatform("qq");
    app.advance(0.7);
    EXPECT_TRUE(app.findByText(c.notice)) << c.notice;
    EXPECT_FALSE(screen->isloginQue());
    EXPECT_FALSE(ZQVUserDefaults::isLogin());
    EXPECT_EQ(ZQVUserInformation::loginUser(), nullptr);
    // Lets the notice go away, so the next pass cannot find the text of this one.
    app.advance(4);
  }
  EXPECT_TRUE(roads.empty());
}

TEST_F(SocialSignIn, ACancelledAuthorisationChangesNothing) {
  openSignIn();
  // A full account record comes with status 0 here, so it is the status, not the presence of a
  // record, that must stop the sign-in. The kit is asked once and the service is not asked at all.
  share->setLoginResult("qq", 0, socialAccount("QQ-OPEN-3", "qq-usid-3"));
  tapPlatform("qq");
  EXPECT_EQ(share->log().callsNamed("login").size(), 1u);
  EXPECT_TRUE(app.requestsTo("/00/1/0").empty());
  EXPECT_FALSE(app.findByText("正在登录...."));
  EXPECT_FALSE(screen->isloginQue());
}

TEST_F(SocialSignIn, ATapWhileASignInIsInFlightDoesNothing) {
  openSignIn();
  share->setLoginResult("qq", 200, socialAccount("QQ-OPEN-4", "qq-usid-4"));
  Json parent = test::AppEnvironment::parent();
  parent["accountMobile"] = "13800138000";
  answerSignIn(parent);
  // A password sign-in is on its way when the QQ button is tapped.
  screen->tf_Account()->setText("wangfang");
  screen->tf_Secrect()->setText("abc123");
  // Called without running the loop afterwards, so the answer cannot arrive yet and the in-flight
  // flag is still set for the checks below.
  screen->logBtnClick();
  ASSERT_TRUE(screen->isloginQue());
  screen->socialLoginViewClick("qq");
  EXPECT_TRUE(share->log().callsNamed("login").empty());
  EXPECT_EQ(eventCount("LByQQ"), 0);
  // A record that arrives while a sign-in is in flight is dropped.
  screen->socialLoginQue(socialAccount("QQ-OPEN-4", "qq-usid-4"), "10");
  app.runUntilIdle();
  EXPECT_TRUE(app.requestsTo("/00/1/0").empty());
}

TEST_F(SocialSignIn, TwoQuickTapsSendOneSignIn) {
  openSignIn();
  share->setLoginResult("qq", 200, socialAccount("QQ-OPEN-5", "qq-usid-5"));
  Json parent = test::AppEnvironment::parent();
  parent["accountMobile"] = "13800138000";
  answerSignIn(parent);
  // Both taps come before the kit has answered the first.
  screen->socialLoginViewClick("qq");
  // The count below is taken at the service, so the test holds whether the second tap is stopped
  // before the kit or its record is dropped later.
  screen->socialLoginViewClick("qq");
  app.runUntilIdle();
  EXPECT_EQ(app.requestsTo("/00/1/0").size(), 1u);
  EXPECT_TRUE(ZQVUserDefaults::isLogin());
}

TEST_F(SocialSignIn, TheScreenStillHandlesAWeiboAuthorisation) {
  openSignIn();
  share->setLoginResult("sina", 200, socialAccount("WB-OPEN-1", "wb-usid-1"));
  app.service.reply("/00/1/0", Json{{"result", "5"}, {"msg", ""}});
  // The row has no Weibo button to tap, so the click handler is called directly with the
  // platform's name.
  screen->socialLoginViewClick("sina");
  app.runUntilIdle();
  EXPECT_EQ(eventCount("LByWeiBo"), 1);
  // The request layer tries a failed social sign-in three times before it reports the failure.
  ASSERT_FALSE(app.requestsTo("/00/1/0").empty());
  EXPECT_EQ(app.requestsTo("/00/1/0")[0].params["dataOrigin"], "12");
  // However many times the request was tried, the failure is reported once and opens a single
  // road.
  ASSERT_EQ(roads.size(), 1u);
  EXPECT_EQ(roads[0].dataOrigin, "12");
  // Weibo's set-up only: its key and redirect address, no WeChat or QQ set-up for this sign-in.
  EXPECT_EQ(share->configuration().redirectURL, sys::Config::string("weiboRedirectURL"));

  // The login count stays at 1, the call already made for "sina".
  screen->socialLoginViewClick("facebook");
  app.runUntilIdle();
  EXPECT_EQ(share->log().callsNamed("login").size(), 1u) << "an unknown name does nothing";
}

TEST_F(SocialSignIn, Screenshot) {
  share->setInstalled("wechat", true);
  openSignIn();
  app.advance(1);
  // Kept beside the test binary for a person to look at.
  EXPECT_TRUE(app.screenshot(std::filesystem::current_path() / "screenshots" / "social" / "sign-in.png"));
  // Taken after a full second, when the screen has settled; the colour checks below read this one
  // picture at window positions.
  const QImage shot = app.snapshot();
  EXPECT_FALSE(test::UiEnvironment::showsPlaceholder(shot)) << "every picture is there";
  // The close button shows on the white page (its grey ring and cross), so a parent sees the way back.
  EXPECT_GT(test::UiEnvironment::pixelsNear(shot, test::UiEnvironment::frameInWindow(*screen->closeBtn()),
                                            ui::Color::rgb255(128, 128, 128), 2, 0.15),
            40);
  // The sign-in button in its green.
  const ui::Point log = test::UiEnvironment::centerInWindow(*screen->logBtn());
  // The sample lies 50 points left of the centre, so it is on the button only while the button is
  // more than 100 points wide.
  EXPECT_TRUE(test::near(test::UiEnvironment::colorAt(shot, {log.x - 50, log.y}), ui::Color::rgb256(141, 201, 55)));
}

}  // namespace
