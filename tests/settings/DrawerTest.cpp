/*
 * Drives the process-wide settings drawer through the test app and checks when it is attached to
 * the window, what it shows for the current user and what closes it. Two states are kept apart:
 * isShown() tells that the drawer was opened and not closed since, onWindow() that its view is
 * attached, so a drawer that stepped aside is shown but off the window. The add call opens it, pop
 * closes it, hied detaches it so that it can come back, and show reattaches it unless it was
 * closed. Removals are delayed, so the tests advance the app's clock before reading the window.
 */
#include <algorithm>

#include "SettingsFixture.h"
#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "accounts/screens/ZQVParentLogViewController.h"
#include "accounts/screens/ZQVUserInformationViewController.h"
#include "foundation/BaseViewController.h"
#include "kits/Analytics.h"
#include "settings/ZQVSettingTableViewCell.h"
#include "settings/ZQVSettingTableViewController.h"
#include "settings/screens/ZQVClientHelpListViewController.h"
#include "settings/screens/ZQVSettingPageViewController.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

namespace {

using sys::Json;
using Drawer = ZQVSettingTableViewController;

// A derived destructor body runs before the base part is destroyed, so the drawer is closed while
// everything SettingsFixture holds still exists.
class DrawerFixture : public SettingsFixture {
 protected:
  // The drawer lives for the process: a test leaves it closed, or the next app's tab roots bring it
  // back when they appear.
  ~DrawerFixture() override { Drawer::popSettingTableVIewController(); }
  // The wait of 0.35 s plus idling lets callers read the panel after its opening movement. The
  // result is the shared instance, not a new drawer per call, so a test may call this while the
  // drawer is already open.
  std::shared_ptr<Drawer> open() {
    Drawer::addSettingTableVIewController();
    app.advance(0.35);
    app.runUntilIdle();
    return Drawer::instance();
  }
  // Before anything has opened the drawer in this process the instance may be null, which counts
  // as off the window.
  bool onWindow() {
    auto drawer = Drawer::instance();
    return drawer && drawer->view()->window() != nullptr;
  }
  // Dereferences the instance unchecked, so open() must have run before. "(no row)" marks a
  // missing cell or one of another class, and keeps that apart from the empty text a signed-out
  // drawer has in this row.
  std::string childrenDetail() {
    auto cell = std::dynamic_pointer_cast<ZQVSettingTableViewCell>(
        Drawer::instance()->tableview()->cellForRowAtIndexPath({0, 0}));
    return cell ? cell->specifierLabel()->text() : "(no row)";
  }
  // Tells whether a second opening set the drawer up again: the count has to stay at 1.
  long setUpEvents() {
    auto events = app.analytics->events();
    return std::count(events.begin(), events.end(), "SetUp");
  }
};

TEST_F(DrawerFixture, OpensOverTheWindowWithTheParentAndHerChildren) {
  Json parent = test::AppEnvironment::parent();
  // Two entries here are what the row further down reports as "2个".
  parent["genearChilds"] = {test::AppEnvironment::student("30001"), test::AppEnvironment::student("30002")};
  ASSERT_TRUE(signedIn(parent));
  auto drawer = open();
  ASSERT_TRUE(drawer);
  EXPECT_TRUE(Drawer::isShown());
  EXPECT_TRUE(onWindow());
  // 375 * 5 / 6 is 312.5 points, so of the two samples below x = 360 falls on the strip beside the
  // panel and x = 150 on the panel itself.
  EXPECT_EQ(drawer->bgView()->frame(), ui::Rect(0, 0, 375.0 * 5 / 6, 667));
  EXPECT_EQ(drawer->nameLabel()->text(), "王芳");
  EXPECT_TRUE(drawer->goLoginButton()->isHidden());
  EXPECT_EQ(childrenDetail(), "2个");
  EXPECT_TRUE(shows("我的孩子"));
  const auto shot = app.snapshot();
  // The tolerance of 0.45 is wide because the screen still shines through the dimming; the white
  // panel is held to 0.05.
  EXPECT_TRUE(test::near(test::UiEnvironment::colorAt(shot, {360, 400}), ui::Color::rgb256(0, 0, 0), 0.45))
      << "the window beside the panel is dimmed";
  EXPECT_TRUE(test::near(test::UiEnvironment::colorAt(shot, {150, 20}), ui::Color::white(), 0.05));
  screenshot("settings-drawer");

  Drawer::addSettingTableVIewController();  // a second opening reuses the one drawer
  app.advance(0.35);
  EXPECT_EQ(Drawer::instance(), drawer);
  // The equal pointer shows there is one instance, and this count shows that the instance was not
  // set up a second time.
  EXPECT_EQ(setUpEvents(), 1);
}

TEST_F(DrawerFixture, ItsStatusBarTextIsDarkWhileItIsShown) {
  ASSERT_TRUE(signedIn());
  auto application = ui::Application::shared();
  // Asks for the style afresh, so that the 1 expected next comes from the screens before the
  // drawer has any say.
  navigation()->setNeedsStatusBarAppearanceUpdate();
  ASSERT_EQ(application->statusBarStyle(), 1) << "white text over the green bar";

  ASSERT_TRUE(open());
  EXPECT_EQ(application->statusBarStyle(), 0);
  // This request comes from the navigation controller below the drawer. If the drawer did not take
  // precedence, the style would fall back to 1 here.
  navigation()->setNeedsStatusBarAppearanceUpdate();
  EXPECT_EQ(application->statusBarStyle(), 0) << "the drawer above the screens speaks for the status bar";
  // The clock and the signal dots are drawn dark on the white panel.
  const auto shot = app.snapshot();
  // The pixel counts are lower bounds, so small differences in how the glyphs are drawn do not
  // matter.
  EXPECT_GT(test::UiEnvironment::pixelsNear(shot, ui::Rect(6, 8, 32, 5), ui::Color::black()), 100);
  EXPECT_GT(test::UiEnvironment::pixelsNear(shot, ui::Rect(167, 3, 40, 14), ui::Color::black()), 20);
  screenshot("settings-drawer-status-bar");

  Drawer::popSettingTableVIewController();
  app.advance(0.35);
  app.runUntilIdle();
  EXPECT_FALSE(onWindow());
  // Read once before and once after a new request: closing has to restore the style by itself, and
  // computing it again has to agree.
  EXPECT_EQ(application->statusBarStyle(), 1);
  navigation()->setNeedsStatusBarAppearanceUpdate();
  EXPECT_EQ(application->statusBarStyle(), 1);
}

TEST_F(DrawerFixture, TheNameLineAndChildrenRowFollowTheUser) {
  struct Case {
    const char* name;
    // A function rather than a value, so each user is built when its case runs.
    std::function<Json()> user;
    const char* shown;
    const char* detail;
  };
  // The suffix is put after a teacher's name even if that is empty, which leaves "老师" alone, while
  // a parent without a name gets a prompt instead. An empty child list reads "0", without the
  // counter word that "1个" carries.
  const Case cases[] = {
      {"teacher", [] { Json t = test::AppEnvironment::parent(); t["userType"] = "T"; t["realName"] = "李"; return t; },
       "李老师", "1个"},
      {"teacher without name", [] { Json t = test::AppEnvironment::parent(); t["userType"] = "T"; t["realName"] = ""; return t; },
       "老师", "1个"},
      {"parent without name or children",
       [] { Json p = test::AppEnvironment::parent(); p["realName"] = ""; p["genearChilds"] = Json::array(); return p; },
       "请设置姓名", "0"},
  };
  ASSERT_TRUE(signedIn());
  // The drawer is not closed between the cases, so from the second one on, opening it again while
  // it is open has to refresh the name and the row.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZQVUserInformation::userInformationSucceed({{"result", 1}, {"data", c.user()}});
    auto drawer = open();
    EXPECT_EQ(drawer->nameLabel()->text(), c.shown);
    EXPECT_EQ(childrenDetail(), c.detail);
  }
}

TEST_F(DrawerFixture, SignedOutItOffersSignInAndRefusesTheChildrenRow) {
  auto tabBar = signedOut();
  ASSERT_TRUE(tabBar);
  auto drawer = open();
  EXPECT_TRUE(drawer->nameLabel()->isHidden());
  EXPECT_TRUE(drawer->nameImageIcon()->isHidden());
  EXPECT_FALSE(drawer->goLoginButton()->isHidden());
  // Empty, not "(no row)": the row exists and can be tapped, it just has no count to show.
  EXPECT_EQ(childrenDetail(), "");
  app.tap(*drawer->tableview()->cellForRowAtIndexPath({0, 0}));
  app.advance(0.7);
  EXPECT_TRUE(shows("请先登录"));
  EXPECT_TRUE(onWindow()) << "the drawer stays";
  app.advance(3.0);

  // The sign-in button presents the sign-in screen in the green bar from the selected tab.
  app.tap(*drawer->goLoginButton());
  app.advance(0.2);
  app.runUntilIdle();
  // The sign-in form arrives wrapped in a navigation controller of its own, so the lookup goes
  // from the selected tab to the presented controller and then to its top screen.
  auto presented = presentedFrom(tabBar->selectedViewController());
  auto signIn = std::dynamic_pointer_cast<ZQVRootNaviController>(presented);
  ASSERT_TRUE(signIn);
  EXPECT_TRUE(std::dynamic_pointer_cast<ZQVParentLogViewController>(signIn->topViewController()));
  EXPECT_FALSE(onWindow()) << "the drawer steps aside";
  // Off the window yet still shown is the stepped-aside state, which lets a tab root bring the
  // drawer back later.
  EXPECT_TRUE(Drawer::isShown());
}

// Once the drawer has stepped aside for the sign-in screen, the status bar is that screen's, not
// what the drawer said on its way out.
TEST_F(DrawerFixture, SteppedAsideItLeavesTheStatusBarToTheScreenOnTop) {
  auto tabBar = signedOut();
  ASSERT_TRUE(tabBar);
  auto drawer = open();
  app.tap(*drawer->goLoginButton());
  // A full second goes well beyond the moment the drawer leaves the window, so a late change of
  // the status bar by the drawer would be caught.
  app.advance(1.0);
  app.runUntilIdle();
  auto signIn = std::dynamic_pointer_cast<ZQVRootNaviController>(presentedFrom(tabBar->selectedViewController()));
  ASSERT_TRUE(signIn);
  ASSERT_FALSE(onWindow());
  auto form = signIn->topViewController();
  ASSERT_TRUE(form);
  // Compared with the form's own preference instead of a fixed number, so the test holds whichever
  // style the form asks for.
  EXPECT_EQ(ui::Application::shared()->statusBarStyle(), int(form->preferredStatusBarStyle()));
}

TEST_F(DrawerFixture, ItStepsAsideForTheScreensItOpensAndComesBack) {
  ASSERT_TRUE(signedIn());
  struct Case {
    const char* entry;
    // The handlers are called directly: the cases cover what follows a press, not the hit testing
    // that leads to it.
    std::function<void(Drawer&)> press;
    std::function<bool()> opened;
  };
  const Case cases[] = {
      {"settings", [](Drawer& d) { d.settingButClick(); }, [&] { return bool(topAs<ZQVSettingPageViewController>()); }},
      {"help", [](Drawer& d) { d.goHelpPage(); }, [&] { return bool(topAs<ZQVClientHelpListViewController>()); }},
      {"header", [](Drawer& d) { d.userViewClick(); }, [&] { return bool(topAs<ZQVUserInformationViewController>()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    auto drawer = open();
    c.press(*drawer);
    // Long enough for the 0.1 s after which a hidden drawer is detached.
    app.advance(0.15);
    app.runUntilIdle();
    EXPECT_TRUE(c.opened());
    EXPECT_FALSE(onWindow());
    EXPECT_TRUE(Drawer::isShown());
    navigation()->popToRootViewControllerAnimated(false);
    Drawer::showSettingTableViewController();  // what the tab root's appearance does
    app.advance(0.1);
    EXPECT_TRUE(onWindow());
    // Being attached is not enough, as the panel must also be back at its open position and not
    // left where hiding moved it.
    EXPECT_EQ(drawer->bgView()->frame().x(), 0);
    // Closes the drawer so that the next case opens it from the closed state.
    Drawer::popSettingTableVIewController();
    app.advance(0.35);
  }
}

TEST_F(DrawerFixture, ClosingIsForGoodAndOpeningCancelsAPendingRemoval) {
  ASSERT_TRUE(signedIn());
  open();
  Drawer::popSettingTableVIewController();
  // The shown state drops at once, before any time passes, while the view is detached later; hence
  // the clock is advanced before the window is checked.
  EXPECT_FALSE(Drawer::isShown());
  app.advance(0.35);
  EXPECT_FALSE(onWindow());
  Drawer::showSettingTableViewController();  // a tab root appearing after a close shows nothing
  EXPECT_FALSE(onWindow());

  Drawer::addSettingTableVIewController();
  // No time passes between these three calls, so the removal due after 0.1 s is still pending when
  // the drawer opens again. Advancing by 0.5 s carries the clock past it: were it still in force,
  // the drawer would vanish.
  Drawer::hiedSettingTableViewController();
  Drawer::addSettingTableVIewController();  // within the hiding's 0.1 s
  app.advance(0.5);
  EXPECT_TRUE(onWindow()) << "the earlier removal no longer applies";

  // The same overlap with the longer removal of a close, which is also over within the 0.5 s.
  Drawer::popSettingTableVIewController();
  Drawer::addSettingTableVIewController();  // within the closing's 0.3 s
  app.advance(0.5);
  EXPECT_TRUE(onWindow());
}

TEST_F(DrawerFixture, SigningOutFromTheSettingsPageClosesTheDrawer) {
  ASSERT_TRUE(signedIn());
  auto drawer = open();
  // Opening the page already takes the drawer off the window, so isShown() is what tells whether
  // signing out closed it. The last window check means something because the show call comes right
  // before it.
  drawer->settingButClick();
  app.advance(0.5);
  auto page = topAs<ZQVSettingPageViewController>();
  ASSERT_TRUE(page);
  // The button alone does not sign out; an alert asks first, and its "确定" has to be tapped.
  page->outLoginButton()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
  ASSERT_TRUE(alert());
  app.tap(*app.findByText("确定"));
  app.advance(0.5);
  app.runUntilIdle();
  EXPECT_FALSE(Drawer::isShown());
  navigation()->popToRootViewControllerAnimated(false);
  Drawer::showSettingTableViewController();
  EXPECT_FALSE(onWindow());
}

TEST_F(DrawerFixture, ATouchOutsideTheControlsClosesIt) {
  ASSERT_TRUE(signedIn());
  open();
  // x = 360 lies to the right of the panel, which ends at 312.5.
  app.tapAt({360, 600});
  app.advance(0.35);
  EXPECT_FALSE(Drawer::isShown());
  EXPECT_FALSE(onWindow());
}

}  // namespace

namespace {

TEST_F(DrawerFixture, ASignInClosesTheDrawerAndTellsTheCameraScreensOnce) {
  ASSERT_TRUE(signedOut());
  open();
  // Drops what was posted while signing out and opening, so the counts below belong to the sign-in
  // alone.
  app.clearPosted();
  // A sign-in takes two calls, the user's data first and then loginSucceed(). Expecting exactly
  // one post per name shows that the pair does not announce it twice.
  ZQVUserInformation::userInformationSucceed({{"result", 1}, {"data", test::AppEnvironment::parent()}});
  ZQVUserInformation::loginSucceed();
  app.advance(0.35);
  EXPECT_FALSE(Drawer::isShown());
  EXPECT_FALSE(onWindow());
  for (const char* name : {"USERINFORMATIONVIEW_PHOTOCAMERA", "CHILDINFORMATIONVIEW_PHOTOCAMERA"}) {
    const auto& posted = app.posted();
    EXPECT_EQ(std::count(posted.begin(), posted.end(), name), 1) << name;
  }
  // Without this the post from the sign-in above would be counted against the signing out.
  app.clearPosted();
  ZQVUserInformation::outLogin();  // signing out closes it too, without them
  app.runUntilIdle();
  EXPECT_EQ(std::count(app.posted().begin(), app.posted().end(), "USERINFORMATIONVIEW_PHOTOCAMERA"), 0);
}

}  // namespace

// The "me" item of every tab root opens the drawer; a root appearing again brings back a drawer
// that stepped aside for a screen it opened.
class DrawerFromTabRoots : public DrawerFixture {
 protected:
  // Takes the first button among the left view's subviews, so it relies on the "me" item standing
  // before other buttons there. A root without a left view or without a button gives null, which
  // the callers assert on.
  static std::shared_ptr<ui::Button> meButton(BaseViewController& root) {
    if (!root.nLeftView()) return nullptr;
    for (const auto& view : root.nLeftView()->subviews()) {
      if (auto button = std::dynamic_pointer_cast<ui::Button>(view)) return button;
    }
    return nullptr;
  }
  // A screen pushed over the root and popped again: the root sees itself appear.
  void coverAndUncover() {
    // Unanimated and followed by idling, so the root has gone before the pop makes it appear
    // again. The final 0.15 s gives a returning drawer time to arrive.
    navigation()->pushViewController(std::make_shared<ui::ViewController>(), false);
    app.runUntilIdle();
    navigation()->popViewControllerAnimated(false);
    app.runUntilIdle();
    app.advance(0.15);
  }
};

TEST_F(DrawerFromTabRoots, MeOpensItAndAppearingShowsItAgain) {
  // The homework tab's wait covers the window until its list comes.
  app.service.reply("/001/12/1", fake::Reply::result(1, "", Json::array()));
  // So does the parents' school tab's notice when its categories cannot be loaded.
  app.service.reply("/001/02/8", fake::Reply::result(1, "", Json::array()));
  auto tabBar = signedIn();
  ASSERT_TRUE(tabBar);
  // The drawer is one for the process: an earlier test may have left it open.
  Drawer::popSettingTableVIewController();
  app.advance(0.35);
  struct Case {
    const char* root;
    std::function<std::shared_ptr<BaseViewController>()> show;
  };
  // The inner lambda outlives this call, so it must copy index, while tabBar may be held by
  // reference because it lives as long as the cases. A tab whose root is of another class yields
  // null and fails the assertion in the loop.
  auto tab = [&](std::size_t index) {
    return [&, index] {
      tabBar->setSelectedIndex(index);
      app.runUntilIdle();
      return std::dynamic_pointer_cast<BaseViewController>(tabBar->viewControllers().at(index));
    };
  };
  const Case cases[] = {
      {"home-school", tab(0)},
      {"homework", tab(1)},
      {"learning", tab(2)},
      {"parents' school", tab(3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.root);
    auto root = c.show();
    ASSERT_TRUE(root);
    auto me = meButton(*root);
    ASSERT_TRUE(me);
    // Besides the starting state this checks that the close in the previous round, or the one
    // before the loop, took effect.
    EXPECT_FALSE(Drawer::isShown());
    app.tap(*me);
    app.advance(0.35);
    app.runUntilIdle();
    EXPECT_TRUE(Drawer::isShown());
    EXPECT_TRUE(onWindow());

    // It steps aside for a screen it opens; the root appears again when that screen goes.
    Drawer::hiedSettingTableViewController();
    app.advance(0.2);
    ASSERT_FALSE(onWindow());
    coverAndUncover();
    EXPECT_TRUE(onWindow()) << "shown again as the root appears";
    EXPECT_EQ(Drawer::instance()->bgView()->frame().x(), 0);

    Drawer::popSettingTableVIewController();
    app.advance(0.35);
    app.runUntilIdle();
    // The same reappearance that restored the drawer above, now after a close: only the shown
    // state differs.
    coverAndUncover();
    EXPECT_FALSE(onWindow()) << "a closed drawer stays closed";
    navigation()->popToRootViewControllerAnimated(false);
    app.runUntilIdle();
  }
}

// Signed out, the drawer's sign-in button presents the sign-in screen and the drawer steps aside;
// closing the sign-in screen without signing in uncovers the tab root, whose appearance brings the
// drawer back with its sign-in button.
TEST_F(DrawerFromTabRoots, ACancelledSignInBringsItBack) {
  auto tabBar = signedOut();
  ASSERT_TRUE(tabBar);
  Drawer::popSettingTableVIewController();
  app.advance(0.35);
  // The root must be that of the selected tab, since the sign-in screen is presented from there
  // and its reappearance is what restores the drawer.
  tabBar->setSelectedIndex(0);
  app.runUntilIdle();
  auto root = std::dynamic_pointer_cast<BaseViewController>(tabBar->viewControllers().at(0));
  ASSERT_TRUE(root);
  auto me = meButton(*root);
  ASSERT_TRUE(me);
  app.tap(*me);
  app.advance(0.35);
  app.runUntilIdle();
  ASSERT_TRUE(onWindow());

  app.tap(*Drawer::instance()->goLoginButton());
  app.advance(0.5);
  app.runUntilIdle();
  auto signIn = std::dynamic_pointer_cast<ZQVRootNaviController>(presentedFrom(tabBar->selectedViewController()));
  ASSERT_TRUE(signIn);
  auto screen = std::dynamic_pointer_cast<ZQVParentLogViewController>(signIn->topViewController());
  ASSERT_TRUE(screen);
  EXPECT_FALSE(onWindow()) << "the drawer steps aside for the sign-in screen";

  // No user data is supplied before closing, so the session stays signed out, as the visible
  // sign-in button confirms at the end.
  app.tap(*screen->closeBtn());
  app.advance(0.5);
  app.runUntilIdle();
  EXPECT_FALSE(presentedFrom(tabBar->selectedViewController())) << "the sign-in screen went";
  EXPECT_TRUE(Drawer::isShown());
  EXPECT_TRUE(onWindow()) << "the tab root's appearance brought it back";
  EXPECT_EQ(Drawer::instance()->bgView()->frame().x(), 0);
  EXPECT_FALSE(Drawer::instance()->goLoginButton()->isHidden());
}
