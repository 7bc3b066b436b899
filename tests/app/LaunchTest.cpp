#include <gtest/gtest.h>

#include <QImage>
#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "app/ZQVAppDelegate.h"
#include "app/ZQVRootNaviController.h"
#include "app/ZQVStartPageViewController.h"
#include "app/ZQVTabBarCtrl.h"
#include "app/ZQVWelComeViewController.h"
#include "kits/Analytics.h"
#include "kits/LocalChatClient.h"
#include "messaging/ChatViewController.h"
#include "server/ZQVUserDefaults.h"
#include "server/ZQVUserInfoOperation.h"
#include "spoken/ZQVDownLoadVoice.h"
#include "spoken/ZQVDownLoadVoiceDB.h"
#include "support/app/AppEnvironment.h"
#include "sys/Config.h"
#include "sys/MainLoop.h"
#include "ui/Application.h"
#include "ui/ImageView.h"
#include "ui/TabBar.h"
#include "ui/Window.h"

namespace {

using sys::Json;

class Launch : public ::testing::Test {
 protected:
  std::shared_ptr<ui::ViewController> root() { return app.window().rootViewController(); }
  template <class T>
  std::shared_ptr<T> rootAs() {
    auto navigation = std::dynamic_pointer_cast<ZQVRootNaviController>(root());
    return navigation ? std::dynamic_pointer_cast<T>(navigation->topViewController()) : nullptr;
  }
  static int tableCount() {
    auto db = ZQVUserInfoOperation::openDatabase();
    return db ? db->execAndGet("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'").getInt() : -1;
  }

  test::AppEnvironment app;
};

TEST_F(Launch, WithoutAStoredUserEndsOnTheWelcomeScreen) {
  app.service.reply("/07/1", Json{{"result", 1}, {"msg", ""}, {"data", {{"domain", "http://" + app.service.host()}}}});
  app.launch();
  auto startPage = std::dynamic_pointer_cast<ZQVStartPageViewController>(root());
  ASSERT_TRUE(startPage);
  EXPECT_TRUE(startPage->isPage());
  EXPECT_EQ(startPage->bgImageView()->image(), ui::Image::named("LaunchImage-2-800-667h"));
  EXPECT_FALSE(ui::Application::shared()->isRegisteredForRemoteNotifications());
  app.runUntilIdle();
  EXPECT_EQ(app.requestsTo("/01/1").size(), 1u);  // the version check goes out at launch

  app.advance(0.1);  // the start-up work
  app.runUntilIdle();
  auto application = ui::Application::shared();
  EXPECT_TRUE(application->isIdleTimerDisabled());
  EXPECT_EQ(application->notificationTypes(), 7u);
  EXPECT_TRUE(application->isRegisteredForRemoteNotifications());
  EXPECT_EQ(application->applicationIconBadgeNumber(), 0);
  EXPECT_EQ(ZQVUserDefaults::serverAddress(), app.service.host());
  EXPECT_EQ(tableCount(), 6);                // the reference tables
  EXPECT_FALSE(ZQVDownLoadVoiceDB::create());  // and the downloads table, already made
  EXPECT_TRUE(app.analytics->isStarted());
  EXPECT_EQ(app.chat->appKey(), sys::Config::string("imAppKey"));
  EXPECT_EQ(app.chat->apnsCertName(), "iOSParentProduction");
  EXPECT_FALSE(app.chat->isLoggedIn());
  EXPECT_TRUE(app.requestsTo("/001/04/10").empty());  // nobody to set classes up for
  // Tab bars made from now on start dark with the green selection.
  EXPECT_EQ(ui::TabBar::appearance().barTintColor, ui::Color::rgb255(30, 35, 32));
  EXPECT_EQ(ui::TabBar::appearance().tintColor, ui::Color::rgb255(99, 170, 20));
  const ui::TabBar fresh;
  EXPECT_EQ(fresh.barTintColor(), ui::Color::rgb255(30, 35, 32));
  EXPECT_EQ(fresh.selectedTintColor(), ui::Color::rgb255(99, 170, 20));

  app.advance(0.5);
  app.runUntilIdle();
  EXPECT_EQ(app.requestsTo("/001/07/1").size(), 1u);
  EXPECT_TRUE(app.requestsTo("/02/5/0").empty());

  app.advance(2.4);  // 3.0 s after loading
  EXPECT_EQ(root(), startPage);
  app.advance(0.1);  // 3.1 s
  EXPECT_TRUE(rootAs<ZQVWelComeViewController>());
  EXPECT_EQ(app.delegate->rootNaviController(), nullptr);
  EXPECT_TRUE(app.delegate->welCome());
  EXPECT_FALSE(startPage->isPage());
}

// The status bar is dark on the start page and light on the welcome pages, and each reads on what
// lies under it: its clock shows in its ink, and the page under the bar is far from that ink.
TEST_F(Launch, StatusBarsReadOnTheStartPageAndEveryWelcomePage) {
  app.launch();
  app.advance(0.1);
  app.runUntilIdle();
  auto luminance = [](const ui::Color& c) { return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b; };
  auto expectReadable = [&](const char* page, int style, const ui::Color& ink) {
    SCOPED_TRACE(page);
    EXPECT_EQ(ui::Application::shared()->statusBarStyle(), style);
    const QImage shot = app.snapshot();
    EXPECT_GT(test::UiEnvironment::pixelsNear(shot, {150, 2, 75, 16}, ink), 30) << "the clock in the bar's ink";
    const ui::Color under = test::UiEnvironment::colorAt(shot, {120, 10});
    EXPECT_GT(std::abs(luminance(under) - luminance(ink)), 0.35) << "the page under the bar is far from its ink";
  };
  ASSERT_TRUE(std::dynamic_pointer_cast<ZQVStartPageViewController>(root()));
  expectReadable("start page", 0, ui::Color::black());

  app.advance(3.0);
  app.runUntilIdle();
  auto welcome = rootAs<ZQVWelComeViewController>();
  ASSERT_TRUE(welcome);
  for (int page = 0; page < 3; ++page) {
    welcome->sv()->setContentOffset({375.0 * page, 0});
    app.runUntilIdle();
    expectReadable(("welcome page " + std::to_string(page + 1)).c_str(), 1, ui::Color::white());
  }
}

TEST_F(Launch, AStoredParentEndsOnTheMainScreenSignedInToMessaging) {
  app.storeSignIn(test::AppEnvironment::parent());
  app.launch();
  app.advance(0.1);
  app.runUntilIdle();
  EXPECT_TRUE(app.chat->isLoggedIn());
  EXPECT_EQ(app.chat->loginInfo()->username, "20001");
  EXPECT_EQ(app.requestsTo("/001/04/10").size(), 1u);

  app.advance(0.5);
  app.runUntilIdle();
  EXPECT_EQ(app.requestsTo("/02/5/0").size(), 1u);

  app.clearPosted();
  app.advance(2.5);  // 3.1 s; the login's status is due 3.0 s after it completed
  EXPECT_TRUE(rootAs<ZQVTabBarCtrl>());
  EXPECT_EQ(app.delegate->rootNaviController(), root());
  EXPECT_EQ(app.delegate->welCome(), nullptr);
  EXPECT_EQ(ZQVTabBarCtrl::synchronizationTabBar(), rootAs<ZQVTabBarCtrl>());
  app.runUntilIdle();
  EXPECT_EQ(app.requestsTo("/04/2").size(), 1u);  // the main screen refreshes the user
  const auto& posted = app.posted();
  EXPECT_NE(std::find(posted.begin(), posted.end(), "loginStateChange"), posted.end());
  EXPECT_EQ(app.delegate->retryCount(), 0);
}

TEST_F(Launch, AStoredStudentIsSignedOutDuringStartUp) {
  app.storeSignIn(test::AppEnvironment::student());
  app.launch();
  app.advance(0.1);
  app.runUntilIdle();
  EXPECT_EQ(ZQVUserInformation::loginUser(), nullptr);
  EXPECT_FALSE(ZQVUserDefaults::userInformation());
  EXPECT_FALSE(app.chat->isLoggedIn());
  app.advance(3.0);
  EXPECT_TRUE(rootAs<ZQVWelComeViewController>());
}

// A film export that the app's end cut off leaves a half-written file; the next launch removes it
// and leaves the rest of the temporary folder alone.
TEST_F(Launch, AFilmExportCutOffByTheAppsEndIsGoneAtTheNextLaunch) {
  namespace fs = std::filesystem;
  const fs::path folder = ChatViewController::videoExportFolder();
  fs::create_directories(folder);
  std::ofstream(folder / "video-cut.mp4", std::ios::binary) << "the first half of a film";
  const fs::path beside = folder.parent_path() / "beside.txt";
  std::ofstream(beside) << "someone else's";
  app.launch();
  EXPECT_TRUE(fs::is_empty(folder));
  EXPECT_TRUE(fs::exists(beside));
}

TEST_F(Launch, TheApiHostIsStoredOnlyWhenItIsAPlainHost) {
  struct Case {
    Json domain;
    std::optional<std::string> stored;
  };
  const Case cases[] = {
      {"http://api.example.com", "api.example.com"},
      {"api.example.com:8080", "api.example.com:8080"},
      {"http://10.0.0.2:80", "10.0.0.2:80"},
      {"https://api.example.com", std::nullopt},
      {"evil.example.com/steal?x=", std::nullopt},
      {"user:pw@evil.example.com", std::nullopt},
      {"api.example.com:99999", std::nullopt},
      {"", std::nullopt},
      {42, std::nullopt},
  };
  for (const auto& c : cases) {
    ZQVUserDefaults::setServerAddress(std::nullopt);
    app.service.reply("/07/1", Json{{"result", 1}, {"msg", ""}, {"data", {{"domain", c.domain}}}});
    if (!app.delegate) app.launch();
    app.delegate->startup();
    app.runUntilIdle();
    EXPECT_EQ(ZQVUserDefaults::serverAddress(), c.stored) << c.domain.dump();
  }
}

// The first frame is drawn before the loop first turns. The launch's questions to the service wait
// for that turn: sent at once, the network library they load would hold the dynamic loader while
// the frame is drawn. A question sent stays in flight until the loop has taken its answer, so once
// the work the launch handed to other threads has run, none may be on its way to the service, and
// the service has heard nothing; after the turn, each question goes out once.
TEST_F(Launch, TheServiceIsAskedNothingBeforeTheLoopFirstTurns) {
  const char* launchQuestions[] = {"/01/1", "/00/14", "/01/1/0"};
  app.launch();
  const std::string service = app.service.url();
  const auto toTheService = [&](const std::string& work) { return work.find(service) != std::string::npos; };
  std::vector<std::string> inFlight;
  for (;;) {
    inFlight = sys::MainLoop::shared().workInFlight();
    if (std::all_of(inFlight.begin(), inFlight.end(), toTheService)) break;
    std::this_thread::yield();
  }
  EXPECT_EQ(inFlight, std::vector<std::string>{}) << "nothing on its way to the service";
  for (const char* path : launchQuestions) EXPECT_TRUE(app.requestsTo(path).empty()) << path;
  app.runUntilIdle();
  for (const char* path : launchQuestions) EXPECT_EQ(app.requestsTo(path).size(), 1u) << path;
}

TEST_F(Launch, TheStartPageAsksForThePictureOfTheNextLaunch) {
  const std::string picture = app.service.url() + "/start/page.png";
  app.service.serveFile("/start/page.png", "not really a picture");
  app.service.reply("/00/14", Json{{"result", 1}, {"msg", ""}, {"data", {{"startPageImg", picture}}}});
  app.launch();
  app.runUntilIdle();
  auto asks = app.requestsTo("/00/14");
  ASSERT_EQ(asks.size(), 1u);
  EXPECT_EQ(asks[0].params, (Json{{"sysType", "4"}, {"screenWidth", "750"}, {"screenHeight", "1334"}}));
  EXPECT_EQ(ZQVUserDefaults::getStartPageImageUrl(), picture);
  EXPECT_TRUE(ZQVDownLoadVoiceDB::getOneItem1(picture));
  // The inspect-off flag is still off: the discovery question had no data.
  EXPECT_EQ(app.requestsTo("/01/1/0").at(0).params["h5version"], "1.0");
  EXPECT_FALSE(ZQVUserDefaults::isInspectoff());

  app.service.reply("/00/14", Json{{"result", 1}, {"msg", ""}});
  ZQVStartPageViewController::queStartPageImageUrl();
  app.runUntilIdle();
  EXPECT_EQ(ZQVUserDefaults::getStartPageImageUrl(), "");
}

TEST_F(Launch, AStoredPictureShowsOnlyOnceTheInspectOffFlagIsOn) {
  // A picture fetched at an earlier launch.
  const std::string picture = app.service.url() + "/start/page.png";
  QImage image(10, 10, QImage::Format_ARGB32);
  image.fill(Qt::red);
  const auto file = app.root() / "page.png";
  image.save(QString::fromStdString(file.string()));
  std::ifstream in(file, std::ios::binary);
  app.service.serveFile("/start/page.png", std::string(std::istreambuf_iterator<char>(in), {}));
  ZQVDownLoadVoice::downLoadImageAction([](const auto&) {}, [](const auto&) {}, [](double) {}, picture);
  app.runUntilIdle();
  ZQVUserDefaults::setStartPageImageUrl(picture);

  app.service.reply("/00/14", Json{{"result", 1}, {"msg", ""}, {"data", {{"startPageImg", picture}}}});
  app.launch();
  app.runUntilIdle();
  auto first = std::dynamic_pointer_cast<ZQVStartPageViewController>(root());
  EXPECT_EQ(first->netImageView()->image(), nullptr);
  EXPECT_EQ(first->bgImageView()->alpha(), 1);
  app.advance(3.1);

  // The service has since answered the discovery question with data.
  ZQVUserDefaults::setInspectoff(true);
  auto second = std::make_shared<ZQVStartPageViewController>();
  app.show(second);
  app.runUntilIdle();
  ASSERT_TRUE(second->netImageView()->image());
  EXPECT_EQ(second->netImageView()->image()->size(), (ui::Size{10, 10}));
  EXPECT_EQ(second->bgImageView()->alpha(), 0);
}

TEST(LaunchPicture, FollowsTheDeviceModel) {
  EXPECT_STREQ(ZQVStartPageViewController::launchImageName("iPhone6"), "LaunchImage-2-800-667h");
  EXPECT_STREQ(ZQVStartPageViewController::launchImageName("iPhone6 Plus"), "LaunchImage-2-800-Portrait-736h");
  EXPECT_STREQ(ZQVStartPageViewController::launchImageName("iPhone5S"), "LaunchImage-2-568h");
  EXPECT_STREQ(ZQVStartPageViewController::launchImageName("iPhone4S"), "LaunchImage-2-700");
}

TEST(StartPagePicture, APlusPhoneReportsItsPixels) {
  test::AppEnvironment plus(sys::DeviceProfile::iPhone6Plus());
  ZQVStartPageViewController::queStartPageImageUrl();
  plus.runUntilIdle();
  auto asks = plus.requestsTo("/00/14");
  ASSERT_EQ(asks.size(), 1u);
  EXPECT_EQ(asks[0].params["screenWidth"], "1242");
  EXPECT_EQ(asks[0].params["screenHeight"], "2208");
}

}  // namespace
