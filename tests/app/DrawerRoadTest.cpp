// The personal drawer as the app wires it: opened from a tab root's left item, it steps aside for
// the screens it opens and comes back on that tab root only; it goes for good with a sign-out, and
// while it slides out the window under it takes the parent's clicks. The screens it opens let a
// click through the gaps between their groups of rows.
#include <QImage>

#include <filesystem>
#include <functional>
#include <memory>

#include "DemoServiceRoad.h"
#include "ShellFixture.h"
#include "accounts/screens/ZQVAccountManageViewController.h"
#include "children/screens/ChildScreenParts.h"
#include "children/screens/ZQVAddChildViewController.h"
#include "children/screens/ZQVMyChildViewController.h"
#include "groups/screens/ZQVCreationGroupViewController.h"
#include "groups/screens/ZQVGroupListViewController.h"
#include "groups/screens/ZQVInviteAddContactViewController.h"
#include "settings/ZQVSettingTableViewController.h"
#include "settings/screens/ZQVSettingMessageRemindViewController.h"
#include "settings/screens/ZQVSettingPageViewController.h"
#include "studyfeed/parentschool/NewsDetailViewCtrl.h"
#include "kits/ChatDelegate.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "server/ZQVUserDefaults.h"
#include "ui/Controls.h"
#include "ui/NavigationController.h"
#include "ui/TabBar.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

namespace {

using Drawer = ZQVSettingTableViewController;

class DrawerRoad : public ShellFixture {
 protected:
  DrawerRoad() {
    // The homework and parents' school tabs load their lists as they show.
    app.service.reply("/001/12/1", fake::Reply::result(1, "", sys::Json::array()));
    app.service.reply("/001/02/8", fake::Reply::result(1, "", sys::Json::array()));
  }
  // The drawer lives for the process: the next test's tab roots would bring it back.
  ~DrawerRoad() override { Drawer::popSettingTableVIewController(); }
  void settle(double seconds = 1.0) {
    app.runUntilIdle();
    app.advance(seconds);
    app.runUntilIdle();
  }
  bool drawerOnWindow() {
    auto drawer = Drawer::instance();
    return drawer && drawer->isViewLoaded() && drawer->view()->window();
  }
  // The left item of the tab root on top: the drawer slides in.
  std::shared_ptr<Drawer> openDrawer() {
    auto item = app.findByTag(BaseViewController::kLeftTag);
    if (!item) return nullptr;
    app.tap(*item);
    settle();
    return drawerOnWindow() ? Drawer::instance() : nullptr;
  }
  // The settings page opened from the drawer of the tab root on top; null when it does not open.
  std::shared_ptr<ZQVSettingPageViewController> settingsPage() {
    auto drawer = openDrawer();
    if (!drawer) return nullptr;
    app.tap(*drawer->settingButton());
    settle();
    return topAs<ZQVSettingPageViewController>();
  }
  // 退出登录, then 确定 on its question; false when the question does not come.
  bool confirmSignOut(ZQVSettingPageViewController& settings) {
    app.tap(*settings.outLoginButton());
    settle(0.5);
    auto confirm = app.findByText("确定");
    if (!confirm) return false;
    app.tap(*confirm);
    return true;
  }
  // The centre of the main screen's tab `index` in the window.
  ui::Point tabAt(ZQVTabBarCtrl& tabBar, std::size_t index) {
    const auto bar = tabBar.tabBar();
    const ui::Rect frame = test::UiEnvironment::frameInWindow(*bar);
    return bar->itemRect(index).offsetBy(frame.minX(), frame.minY()).center();
  }
};

// 设置 → 退出登录 → 确定, the drawer opened from the tab `from`: the drawer that stepped aside for the
// settings page comes back as the main screen shows again, and slides out. A click on the tab `to`
// while it slides out selects that tab.
struct SignOutCase {
  const char* name;
  std::size_t from, to;
};

class DrawerClosingAfterSignOut : public DrawerRoad, public ::testing::WithParamInterface<SignOutCase> {};

TEST_P(DrawerClosingAfterSignOut, LetsATabClickThrough) {
  const auto& c = GetParam();
  auto tabBar = mainScreen();
  ASSERT_TRUE(tabBar);
  app.tapAt(tabAt(*tabBar, c.from));
  settle();
  ASSERT_EQ(tabBar->selectedIndex(), c.from);
  auto settings = settingsPage();
  ASSERT_TRUE(settings);
  ASSERT_TRUE(confirmSignOut(*settings));
  app.advance(ZQVSettingPageViewController::kSignOutDelay);
  app.runUntilIdle();
  ASSERT_FALSE(ZQVUserInformation::loginUser()) << "signed out";
  ASSERT_EQ(top(), tabBar);

  app.advance(0.25);
  app.tapAt(tabAt(*tabBar, c.to));
  app.runUntilIdle();
  EXPECT_EQ(tabBar->selectedIndex(), c.to) << "the click reached the tab";
  settle();
  EXPECT_FALSE(drawerOnWindow());
  EXPECT_FALSE(Drawer::isShown());
}

INSTANTIATE_TEST_SUITE_P(Tabs, DrawerClosingAfterSignOut,
                         ::testing::Values(SignOutCase{"FromHomeToHomework", 0, 1},
                                           SignOutCase{"FromHomeworkToHome", 1, 0},
                                           SignOutCase{"FromTheParentsSchoolToHomework", 3, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// 设置 → 退出登录 → 确定, then within the 0.3 s before the sign-out a tap on `tapped`: the page takes
// nothing more: no question is left over the main screen (one asked of the page would answer a page
// gone).
struct LateTapCase {
  const char* name;
  std::function<std::shared_ptr<ui::View>(test::AppEnvironment&, ZQVSettingPageViewController&)> tapped;
};

class ConfirmedSignOut : public DrawerRoad, public ::testing::WithParamInterface<LateTapCase> {
 protected:
  // The main screen once the messaging login after launch is done, and the drawer's settings page.
  std::shared_ptr<ZQVSettingPageViewController> settingsPageLoggedIntoMessaging() {
    if (!mainScreen()) return nullptr;
    settle(5.0);
    if (!app.chat->isLoggedIn()) return nullptr;
    return settingsPage();
  }
  std::vector<std::string> alertsShown() {
    std::vector<std::string> out;
    for (const auto& alert : ui::AlertView::visibleAlerts()) out.push_back(alert->title() + alert->message());
    return out;
  }
};

TEST_P(ConfirmedSignOut, TakesNoMoreTapsAndLeavesNoQuestion) {
  const auto& c = GetParam();
  auto tabBar = mainScreen();
  ASSERT_TRUE(tabBar);
  auto settings = settingsPage();
  ASSERT_TRUE(settings);
  ASSERT_TRUE(confirmSignOut(*settings));
  auto target = c.tapped(app, *settings);
  ASSERT_TRUE(target);
  app.tap(*target);  // 0.05 s after the confirmation
  app.advance(0.1);
  app.runUntilIdle();
  app.advance(ZQVSettingPageViewController::kSignOutDelay);
  app.runUntilIdle();
  settle();
  EXPECT_FALSE(ZQVUserInformation::loginUser()) << "signed out";
  EXPECT_EQ(top(), tabBar);
  EXPECT_EQ(alertsShown(), std::vector<std::string>{}) << "no question left over the main screen";
}

INSTANTIATE_TEST_SUITE_P(
    Taps, ConfirmedSignOut,
    ::testing::Values(LateTapCase{"ClearingTheCache",
                                  [](test::AppEnvironment& app, ZQVSettingPageViewController&) {
                                    return app.findByText("清理缓存");
                                  }},
                      LateTapCase{"SigningOutAgain",
                                  [](test::AppEnvironment&, ZQVSettingPageViewController& page) {
                                    return std::static_pointer_cast<ui::View>(page.outLoginButton());
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

// Questions showing when the messaging service signs the parent out ("signed in elsewhere"): the
// settings page's own, and the service's news over it. Both go with the sign-out; what is left is
// the notice of the sign-out, and once it is answered nothing.
TEST_F(ConfirmedSignOut, ASignInElsewhereTakesDownTheQuestionsShowing) {
  auto settings = settingsPageLoggedIntoMessaging();
  ASSERT_TRUE(settings);
  auto tabBar = ZQVTabBarCtrl::synchronizationTabBar();
  app.tap(*app.findByText("清理缓存"));
  app.hub->injectEvent(str(ZQVUserInformation::loginUser()->userId), [](kits::ChatDelegate& d) {
    d.didReceiveRejectApplyToJoinGroupFrom("g1", "读书会", "");
  });
  app.runUntilIdle();
  ASSERT_EQ(alertsShown(), (std::vector<std::string>{"将会清除本地数据，是否继续?", "申请提示被拒绝加入群组'读书会'"}));

  app.hub->signInElsewhere(str(ZQVUserInformation::loginUser()->userId));
  settle();
  EXPECT_FALSE(ZQVUserInformation::loginUser());
  EXPECT_EQ(top(), tabBar);
  EXPECT_EQ(alertsShown(), std::vector<std::string>{"提示你的帐号已在其他地方登录"});
  app.tap(*app.findByText("确定"));
  settle();
  EXPECT_EQ(alertsShown(), std::vector<std::string>{});
}

// The messaging service's news for the parent (a group refused them, an application that could not
// be sent) comes while the settings page shows. It is the parent's, not the page's: the page goes
// back and the news is still there to be read.
TEST_F(ConfirmedSignOut, TheMessagingServicesNewsStaysWhenTheScreenUnderItGoes) {
  auto settings = settingsPageLoggedIntoMessaging();
  ASSERT_TRUE(settings);
  app.hub->injectEvent(str(ZQVUserInformation::loginUser()->userId), [](kits::ChatDelegate& d) {
    d.didReceiveRejectApplyToJoinGroupFrom("g1", "读书会", "");
    d.didReceiveApplyToJoinGroup("g2", "三班家长群", "王芳", "", sys::Error{"chat", 1000, {{"ZQVMsg", "断开"}}});
  });
  app.runUntilIdle();
  ASSERT_EQ(alertsShown().size(), 2u);
  const auto shown = alertsShown();
  settings->leftBackNavBar();  // its back action (the news covers the bar)
  settle();
  ASSERT_NE(top(), settings) << "the settings page has gone";
  EXPECT_EQ(alertsShown(), shown);
}

// A screen presented over the main screen is on its way out when a question of the main screen
// comes: the question is the main screen's, and stays once the presented screen has gone.
TEST_F(ConfirmedSignOut, AQuestionRaisedWhileAPresentedScreenLeavesStaysWithTheOneLeftOnTop) {
  auto tabBar = mainScreen();
  ASSERT_TRUE(tabBar);
  auto signIn = std::make_shared<ZQVAddChildViewController>();
  auto presented = std::make_shared<ui::NavigationController>(signIn);
  tabBar->presentViewController(presented, true);
  settle();
  ASSERT_TRUE(presented->presentingViewController());
  presented->dismissViewController(true);
  app.advance(0.05);
  ASSERT_TRUE(presented->isBeingDismissed()) << "on its way out";
  childparts::showAlert("请选择孩子");
  settle();
  EXPECT_FALSE(presented->presentingViewController()) << "gone";
  ASSERT_EQ(alertsShown(), std::vector<std::string>{"请选择孩子"});
  app.tap(*app.findByText("确定"));
  settle();
  EXPECT_EQ(alertsShown(), std::vector<std::string>{});
}

// A screen that leaves while its question shows takes it along, signed in or not: here an article
// opened from a notification covers the settings page asking whether to clear the cache.
TEST_F(ConfirmedSignOut, AScreenCoveredWhileItAsksTakesItsQuestionAlong) {
  auto tabBar = mainScreen();
  ASSERT_TRUE(tabBar);
  auto settings = settingsPage();
  ASSERT_TRUE(settings);
  app.tap(*app.findByText("清理缓存"));
  ASSERT_EQ(alertsShown(), std::vector<std::string>{"将会清除本地数据，是否继续?"});
  ui::Application::shared()->enterBackground();
  app.delegate->didReceiveRemoteNotification(*ui::Application::shared(), {{"noticeType", 3}, {"contentId", 12}});
  ui::Application::shared()->enterForeground();
  settle();
  ASSERT_TRUE(topAs<NewsDetailViewCtrl>()) << "the article opens";
  EXPECT_EQ(alertsShown(), std::vector<std::string>{});
  ASSERT_TRUE(ZQVUserInformation::loginUser()) << "still signed in";
}

// The gaps between the groups of rows on the screens the drawer opens are clear headers that a plain
// list keeps at its top while rows pass under them. Scrolled a little, a row shows through the gap,
// and a click there reaches that row.
TEST_F(DrawerRoad, TheRowsShowingThroughAListsTopGapTakeTheClick) {
  auto tabBar = mainScreen();
  ASSERT_TRUE(tabBar);
  struct Case {
    const char* screen;
    std::function<std::shared_ptr<BaseTableViewController>()> open;
  } const cases[] = {
      {"设置", [&]() -> std::shared_ptr<BaseTableViewController> { return settingsPage(); }},
      {"账户与安全",
       [&]() -> std::shared_ptr<BaseTableViewController> {
         app.service.reply("/04/6", fake::Reply::result(1, "", {{"mobile", "13800138000"},
                                                               {"email", "wf@example.com"},
                                                               {"bindings", {"10", "11", "12"}}}));
         auto page = settingsPage();
         if (!page) return nullptr;
         auto row = app.findByText("账户与安全");
         if (!row) return nullptr;
         app.tap(*row);
         settle();
         return topAs<ZQVAccountManageViewController>();
       }},
      {"我的孩子",
       [&]() -> std::shared_ptr<BaseTableViewController> {
         auto drawer = openDrawer();
         if (!drawer) return nullptr;
         app.tap(*drawer->tableview()->cellForRowAtIndexPath({0, 0}));
         settle();
         return topAs<ZQVMyChildViewController>();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screen);
    auto screen = c.open();
    ASSERT_TRUE(screen) << "it opens";
    auto table = screen->tableview();
    ASSERT_TRUE(table);
    table->setContentOffset({0, 8});
    app.window().layoutIfNeeded();
    auto gap = table->headerViewForSection(0);
    ASSERT_TRUE(gap && test::UiEnvironment::isShown(*gap)) << "the first gap";
    const ui::Rect shown = test::UiEnvironment::frameInWindow(*gap);
    const ui::Point at{shown.midX(), shown.maxY() - 1};
    std::shared_ptr<ui::TableViewCell> under;
    for (const auto& cell : table->visibleCells())
      if (test::UiEnvironment::frameInWindow(*cell).contains(at)) under = cell;
    ASSERT_TRUE(under) << "a row shows through the gap";
    auto hit = app.window().hitTest(app.window().convertPointFrom(at, nullptr), nullptr);
    EXPECT_TRUE(hit && hit->isDescendantOf(under.get())) << "the click reaches the row";
    if (auto navigation = screen->navigationController()) navigation->popToRootViewControllerAnimated(false);
    Drawer::popSettingTableVIewController();
    settle();
  }
}

// A new parent opens 我的孩子 from the drawer and goes on from there: 绑定孩子 → 去加入班级 → C7001 →
// a child made in the class → 进入班级群 → 我的群组 → 创建群组 → 邀请. The drawer stepped aside for
// the children list comes back only when its tab root shows again, not over 邀请好友进群 (a screen
// made from 校通讯录's list, which asks for the drawer as it shows).
class DrawerSteppedAsideRoad : public DemoServiceRoad {
 protected:
  ~DrawerSteppedAsideRoad() override { Drawer::popSettingTableVIewController(); }
  bool drawerOnWindow() {
    auto drawer = Drawer::instance();
    return drawer && drawer->isViewLoaded() && drawer->view()->window();
  }
};

TEST_F(DrawerSteppedAsideRoad, StaysAsideOverTheScreensReachedFromTheOneItOpened) {
  auto success = registerNewNumber();
  ASSERT_TRUE(success);
  ASSERT_TRUE(intoMainScreen(*success));
  auto item = app.findByTag(BaseViewController::kLeftTag);
  ASSERT_TRUE(item);
  app.tap(*item);
  settle();
  auto drawer = Drawer::instance();
  ASSERT_TRUE(drawer && drawerOnWindow());
  app.tap(*drawer->tableview()->cellForRowAtIndexPath({0, 0}));
  settle();
  auto children = topAs<ZQVMyChildViewController>();
  ASSERT_TRUE(children) << "我的孩子";
  ASSERT_FALSE(drawerOnWindow()) << "stepped aside";
  auto road = children->navigationController();
  ASSERT_TRUE(road);

  ASSERT_TRUE(children->addChildButton());
  app.tap(*children->addChildButton());  // 绑定孩子: a new parent has none yet
  settle();
  auto bind = topAs<ZQVAddChildViewController>();
  ASSERT_TRUE(bind);
  auto card = makeChildInTheDemoClass(*road, *bind, "赵小雨");
  ASSERT_TRUE(card);
  auto groups = enterClassGroup(*card);
  ASSERT_TRUE(groups) << "我的群组";
  EXPECT_FALSE(drawerOnWindow());
  groups->goCreateGroup();
  settle();
  auto create = topAs<ZQVCreationGroupViewController>();
  ASSERT_TRUE(create);
  typeInto(*create->groupCodeField(), "周末读书会");
  typeInto(*create->nickNameField(), "小燕妈妈");
  app.tap(*create->creationButton());
  settle();
  auto invite = app.findByText("邀请");
  ASSERT_TRUE(invite);
  app.tap(*invite);
  settle();
  ASSERT_TRUE(topAs<ZQVInviteAddContactViewController>()) << "邀请好友进群";
  EXPECT_FALSE(drawerOnWindow()) << "no drawer over 邀请好友进群";
  EXPECT_TRUE(Drawer::isShown()) << "still stepped aside";

  road->popToRootViewControllerAnimated(true);
  settle();
  EXPECT_TRUE(drawerOnWindow()) << "back on the tab root, the drawer is back";
}

// 设置 → 消息与提醒 with 接收新消息通知 turned off: 声音 and 振动 keep their places and stored values,
// take no taps and are drawn greyed, their green paled; turned on again, they are drawn green.
TEST_F(DrawerRoad, TheReminderSwitchesAreGreyedWhileNewMessageNoticesAreOff) {
  auto tabBar = mainScreen();
  ASSERT_TRUE(tabBar);
  ASSERT_TRUE(settingsPage());
  auto row = app.findByText("消息与提醒");
  ASSERT_TRUE(row);
  app.tap(*row);
  settle();
  auto page = topAs<ZQVSettingMessageRemindViewController>();
  ASSERT_TRUE(page);
  const ui::Color green = ui::Color::rgb256(99, 163, 9);
  // Half of it over the rows' white.
  const ui::Color paled{(green.r + 1) / 2, (green.g + 1) / 2, (green.b + 1) / 2, 1};
  struct Shown {
    int green, paled;
  };
  auto looks = [&](const ui::Switch& control) {
    const QImage picture = app.snapshot();
    const ui::Rect area = test::UiEnvironment::frameInWindow(control);
    return Shown{test::UiEnvironment::pixelsNear(picture, area, green, 2, 0.05),
                 test::UiEnvironment::pixelsNear(picture, area, paled, 2, 0.05)};
  };
  const auto voice = page->voiceSwitch();
  const auto vibrate = page->vibrateSwitch();
  ASSERT_TRUE(voice->isOn() && vibrate->isOn() && page->messageRemindSwitch()->isOn());
  for (const auto& control : {voice, vibrate}) {
    const Shown on = looks(*control);
    EXPECT_GT(on.green, 1000);
    EXPECT_LT(on.paled, 100) << "only where its edge meets the white";
  }

  app.tap(*page->messageRemindSwitch());
  settle();
  ASSERT_FALSE(page->messageRemindSwitch()->isOn());
  const auto path = std::filesystem::current_path() / "screenshots" / "drawer" / "reminders-off.png";
  std::filesystem::create_directories(path.parent_path());
  EXPECT_TRUE(app.screenshot(path));
  for (const auto& control : {voice, vibrate}) {
    EXPECT_FALSE(control->isEnabled());
    EXPECT_TRUE(control->isOn()) << "keeps its place";
    const Shown off = looks(*control);
    EXPECT_EQ(off.green, 0);
    EXPECT_GT(off.paled, 1000);
    app.tap(*control);
    settle();
    EXPECT_TRUE(control->isOn()) << "takes no tap";
  }
  EXPECT_TRUE(ZQVUserDefaults::notification_ReceiveMsg_Voice());
  EXPECT_TRUE(ZQVUserDefaults::notification_ReceiveMsg_Vibrate());

  app.tap(*page->messageRemindSwitch());
  settle();
  for (const auto& control : {voice, vibrate}) {
    EXPECT_TRUE(control->isEnabled());
    EXPECT_GT(looks(*control).green, 1000);
  }
}

}  // namespace
