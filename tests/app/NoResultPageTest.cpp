/*
 * Follows the page shown when an account cannot be verified, from each place it is reached, and
 * checks where its two ways on lead. The first fixture puts the page up directly and tests its
 * look-around and call actions. The second walks the full road against the demo service: sign-in
 * or settings, the account look-up, the page, then looking around. The result depends on how the
 * road was opened: pushed screens are popped, a presented road is closed, and without a main
 * screen one is shown signed out. A last test checks how a found account's row is labelled.
 */
#include "DemoServiceRoad.h"
#include "accounts/ZQVUserInformation.h"
#include "accounts/screens/ZQVAccountManageViewController.h"
#include "accounts/screens/ZQVGetAccountNoResultViewController.h"
#include "accounts/screens/ZQVGetAccountWithImageViewController.h"
#include "accounts/screens/ZQVSuccessFindBackAccountTableViewCell.h"
#include "foundation/ZQVTitleAndContentView.h"
#include "children/ZQVChildsModel.h"
#include "kits/Telephony.h"
#include "ShellFixture.h"
#include "sys/Config.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/WebView.h"

namespace {

using sys::Json;

// Tests the page on its own, without going through the look-up form that normally leads to it.
class NoResultPage : public ShellFixture {
 protected:
  std::shared_ptr<ui::NavigationController> rootNavigation() {
    // Null when the window's root is not a navigation controller, so this suits the state right
    // after launch, before a main screen takes over.
    return std::dynamic_pointer_cast<ui::NavigationController>(app.window().rootViewController());
  }
};

TEST_F(NoResultPage, LookingAroundFromTheWelcomeScreenShowsTheAppSignedOut) {
  launchAndWait();
  auto page = std::make_shared<ZQVGetAccountNoResultViewController>();
  rootNavigation()->pushViewController(page, false);
  app.runUntilIdle();
  EXPECT_EQ(page->navTitle(), "无法验证身份");
  EXPECT_TRUE(page->navigationItem()->hidesBackButton());
  EXPECT_TRUE(app.findByText("你没有留下手机号码"));
  app.screenshot(app.root() / "no-result.png");

  app.tap(*page->lookArea());
  app.advance(0.5);
  app.runUntilIdle();
  EXPECT_TRUE(topAs<ZQVTabBarCtrl>());
  EXPECT_EQ(ZQVUserInformation::loginUser(), nullptr);
}

TEST_F(NoResultPage, TheRecoveryLookUpEndsHereWhenTheAccountHasNoPhone) {
  launchAndWait();
  auto lookUp = std::make_shared<ZQVGetAccountWithImageViewController>();
  // Type 6 is the password-reset form of the look-up, the same one noResultFrom insists on.
  lookUp->setPageType(6);
  rootNavigation()->pushViewController(lookUp, false);
  // Called directly, so neither the form nor the service takes part; NoResultRoad covers the typed
  // way.
  lookUp->goNoResultViewController();
  app.advance(0.5);
  EXPECT_TRUE(topAs<ZQVGetAccountNoResultViewController>());
}

TEST_F(NoResultPage, LookingAroundFromAPresentedRoadClosesIt) {
  auto tabs = mainScreen();
  ASSERT_TRUE(tabs);
  auto page = std::make_shared<ZQVGetAccountNoResultViewController>();
  // The page is the bottom of a navigation of its own, so there is nothing to pop and going home
  // has to dismiss the whole presentation.
  auto road = std::make_shared<ui::NavigationController>(page);
  app.window().rootViewController()->presentViewController(road, false);
  app.runUntilIdle();
  page->goHome();
  app.advance(0.5);
  app.runUntilIdle();
  EXPECT_FALSE(app.window().rootViewController()->presentedViewController());
  // The same tab bar object must still be in place; a newly built main screen would have lost its
  // state.
  EXPECT_EQ(ZQVTabBarCtrl::synchronizationTabBar(), tabs) << "the main screen as it was";
}

TEST_F(NoResultPage, TheCallButtonDialsCustomerService) {
  // Records the addresses to open instead of dialling. It is installed before launch and shared by
  // the process, so the end of the test has to clear it.
  auto telephone = std::make_shared<kits::LocalTelephony>();
  kits::Telephony::setShared(telephone);
  launchAndWait();
  auto page = std::make_shared<ZQVGetAccountNoResultViewController>();
  rootNavigation()->pushViewController(page, false);
  // Forgets earlier page loads, so that the empty list below speaks for the tap alone.
  ui::WebEngine::shared().reset();
  app.tap(*page->callLanzoWorkBtn());
  app.runUntilIdle();
  // The number is read from the configuration, so a changed setting does not break the test; only
  // the "tel:" prefix is fixed.
  EXPECT_EQ(telephone->openedURLs(), std::vector<std::string>{"tel:" + sys::Config::string("customerServiceNumber")});
  EXPECT_TRUE(ui::WebEngine::shared().loads().empty()) << "the call is handed on, not loaded";
  EXPECT_EQ(topAs<ZQVGetAccountNoResultViewController>(), page);
  // The checks above are all non-fatal, so this line is reached even when one of them fails.
  kits::Telephony::setShared(nullptr);
}

// "无法验证身份" on each road a parent reaches it by: the password reset's look-up given a child's
// account, which has no phone (the demo's xiaoming01), and the picture's code. "先随便看看 >>" ends
// the road where it began, whichever way it was opened.
class NoResultRoad : public DemoServiceRoad {
 protected:
  // A derived destructor runs before the base fixture's, so the settings screen is dismissed while
  // the app still exists.
  ~NoResultRoad() override { ZQVSettingTableViewController::popSettingTableVIewController(); }
  // On the look-up on top of `road`: xiaoming01, 7K3p, 下一步. The page that comes; null when
  // another does.
  std::shared_ptr<ZQVGetAccountNoResultViewController> noResultFrom(ui::NavigationController& road) {
    // Refuses to type into any other screen: a road that did not lead to the look-up in its reset
    // form gives null, which the callers' assertions catch.
    auto lookUp = std::dynamic_pointer_cast<ZQVGetAccountWithImageViewController>(road.topViewController());
    if (!lookUp || lookUp->pageType() != 6) return nullptr;
    typeInto(*lookUp->accountTF()->contentField(), "xiaoming01");
    typeInto(*lookUp->validationTF()->contentField(), "7K3p");
    app.tap(*lookUp->goNext());
    settle();
    // Read only after the service's answer has been handled. If the look-up is still on top the
    // cast gives null, and the check on the back button is passed over.
    auto page = std::dynamic_pointer_cast<ZQVGetAccountNoResultViewController>(road.topViewController());
    // The page offers no way back to the look-up: only its own two ways on.
    EXPECT_TRUE(!page || page->navigationItem()->hidesBackButton());
    return page;
  }
  void lookAround(ZQVGetAccountNoResultViewController& page) {
    app.tap(*page.lookArea());
    settle();
  }
  // 忘记密码? on a sign-in screen: the look-up in its password-reset form.
  void forgotten(ZQVParentLogViewController& signIn) {
    app.tap(*signIn.forgetPassWordBtn());
    settle();
  }
};

// 设置 → 账户与安全 → 岚舟网家长密码, pushed on the main screen's navigation: back to 账户与安全.
TEST_F(NoResultRoad, FromTheAccountSettingsItGoesBackThere) {
  ASSERT_TRUE(signInFromWelcomeAs("demo", "123456"));
  auto drawer = openDrawer();
  ASSERT_TRUE(drawer);
  app.tap(*drawer->settingButton());
  settle();
  app.tap(*app.findByText("账户与安全"));
  settle();
  auto security = topAs<ZQVAccountManageViewController>();
  ASSERT_TRUE(security);
  auto road = security->navigationController();
  ASSERT_TRUE(road);
  // A copy of the stack as it stands before the look-up is pushed. Afterwards it must match screen
  // for screen, which means that both the look-up and the page above it are gone.
  const auto below = road->viewControllers();
  app.tap(*app.findByText("岚舟网家长密码"));
  settle();
  auto page = noResultFrom(*road);
  ASSERT_TRUE(page);
  lookAround(*page);
  EXPECT_TRUE(top() == security) << "back on 账户与安全";
  EXPECT_TRUE(road->viewControllers() == below) << "the road's screens are gone";
  EXPECT_TRUE(user()) << "still signed in";
}

// The drawer's 登录/注册 presents the sign-in over the main screen: the whole road closes.
TEST_F(NoResultRoad, FromTheSignInOverTheMainScreenTheRoadCloses) {
  ASSERT_TRUE(signInFromWelcomeAs("demo", "123456"));
  // Kept from before the sign-out, so that the end of the test can tell the same main screen from
  // a rebuilt one.
  auto tabBar = ZQVTabBarCtrl::synchronizationTabBar();
  auto signIn = signOutToSignIn(tabBar);
  ASSERT_TRUE(signIn);
  forgotten(*signIn);
  // The look-up is pushed on the presented sign-in's own navigation, not on the main screen's, so
  // that is the road to follow.
  auto page = noResultFrom(*signIn->navigationController());
  ASSERT_TRUE(page);
  lookAround(*page);
  EXPECT_FALSE(presentedSignIn(tabBar)) << "the presented road has closed";
  EXPECT_TRUE(top() == tabBar);
  EXPECT_TRUE(ZQVTabBarCtrl::synchronizationTabBar() == tabBar) << "the main screen as it was";
}

// The welcome screen's 登录, before there is a main screen: the main screen, nobody signed in.
TEST_F(NoResultRoad, FromTheWelcomeScreenTheMainScreenShowsSignedOut) {
  auto signIn = signInFromWelcome();
  ASSERT_TRUE(signIn);
  forgotten(*signIn);
  auto page = noResultFrom(*signIn->navigationController());
  ASSERT_TRUE(page);
  lookAround(*page);
  // There was no main screen to return to on this road, so looking around has to bring one up.
  EXPECT_TRUE(topAs<ZQVTabBarCtrl>());
  EXPECT_FALSE(user());
}

TEST(FoundAccountRow, TeachersAndStudentsAreNamedApart) {
  // The row needs the UI set up but no launched app, hence a bare environment and no fixture.
  test::UiEnvironment env;
  struct Case {
    const char* userType;
    const char* name;
  };
  // Only "T" adds 老师 to the name, as in 张伟老师; the other types tried, the empty one included, fall
  // to 学生.
  const Case cases[] = {{"T", "张伟老师"}, {"G", "张伟学生"}, {"S", "张伟学生"}, {"", "张伟学生"}};
  for (const auto& c : cases) {
    auto model = ZQVChildsModel::initDictionary(
        Json{{"userType", c.userType}, {"realName", "张伟"}, {"schoolName", "实验小学"}, {"headPicURL", ""}});
    ZQVSuccessFindBackAccountTableViewCell cell;
    cell.setCellInfo(*model);
    EXPECT_EQ(cell.nameLabel()->text(), c.name) << c.userType;
    EXPECT_EQ(cell.schoolLabel()->text(), "实验小学");
    // Lets any queued picture loading finish first, so the placeholder is checked in its final
    // state.
    env.runUntilIdle();
    EXPECT_EQ(cell.iv()->image(), ui::Image::named("chat_head_image")) << "no picture address keeps the placeholder";
  }
}

}  // namespace
