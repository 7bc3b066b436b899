/*
 * Drives the main screen's tab bar in a launched app and checks what the parent would see: the
 * four roots, their drawn pictures, the unread badge, the red dots and the selected tab. The
 * fixture brings the app to its main screen first; after that, tests act through direct calls or
 * through posted notifications, and read the result back from the tab bar items and views. The
 * badge on the home-school tab is shared state with several writers (a direct set, the recount and
 * the conversation list's total), so the badge tests put a known value there before the step they
 * check. The picture test stands apart: it launches an app of its own for each phone and examines
 * pixels.
 */
#include <QImage>
#include <cmath>
#include <vector>

#include "ShellFixture.h"
#include "StoredNotices.h"
#include "app/ZQVAddBotItemViewController.h"
#include "contacts/screens/ZQVCommunicationViewController.h"
#include "english/ZQVAutoLearningViewController.h"
#include "homework/screens/ZQVLearningGardenViewController.h"
#include "notices/ZQVNoticeRequests.h"
#include "notices/screens/ZQVHomeSchoolViewController.h"
#include "settings/ZQVSettingViewCtrl.h"
#include "studyfeed/parentschool/ZQVZazarirchoolViewCtrl.h"
#include "sys/Device.h"
#include "sys/NotificationCenter.h"
#include "ui/NavigationController.h"
#include "ui/TabBar.h"

namespace {

// A fatal assertion in SetUp keeps the test body from running, so the bodies use `tabBar` without
// checking it again.
class TabBar : public ShellFixture {
 protected:
  // Gives no value when the tab has no badge, so a test for absence is EXPECT_FALSE(badge()). It
  // goes through `tabBar` and must not be called once a test has reset that pointer.
  std::optional<std::string> badge() { return tabBar->homeSchoolViewCtrl()->tabBarItem()->badgeValue(); }
  void SetUp() override { tabBar = mainScreen(); ASSERT_TRUE(tabBar); }

  // Shares ownership of the bar: while it is set, the bar outlives its replacement as main screen.
  std::shared_ptr<ZQVTabBarCtrl> tabBar;
};

TEST_F(TabBar, FourTabsInOrderWithTitlesTagsAndPictures) {
  EXPECT_EQ(topAs<ZQVTabBarCtrl>(), tabBar);
  const auto& roots = tabBar->viewControllers();
  ASSERT_EQ(roots.size(), 4u);
  EXPECT_EQ(roots[0], tabBar->homeSchoolViewCtrl());
  EXPECT_EQ(roots[1], tabBar->getLearningGardenViewController());
  EXPECT_EQ(roots[2], tabBar->autoLearningViewCtrl());
  EXPECT_EQ(roots[3], tabBar->parentschoolViewCtrl());
  struct Tab {
    const char* title;
    // Tags repeat (2, 1, 2, 1), so a tag does not identify a tab; the position in the array does.
    long tag;
    const char* picture;
  };
  const Tab tabs[] = {{"vavo", 2, "top_home_school_link_image"},
                      {"作业", 1, "top_homework_image"},
                      {"学习", 2, "top_home_work_image"},
                      {"家长学堂", 1, "top_zazarir_school_image"}};
  for (std::size_t i = 0; i < 4; ++i) {
    auto item = roots[i]->tabBarItem();
    EXPECT_EQ(item->title(), tabs[i].title);
    EXPECT_EQ(item->tag(), tabs[i].tag);
    ASSERT_TRUE(item->image());
    EXPECT_EQ(item->image()->scale(), 2.0);
    // Compared in points, with the named picture brought to the same scale of 2 as the item's
    // image; at another scale the same pixels would give another size.
    EXPECT_EQ(item->image()->size(), ui::Image::named(tabs[i].picture)->withScale(2)->size());
    EXPECT_TRUE(item->selectedImage());
  }
  EXPECT_EQ(tabBar->selectedViewController(), tabBar->homeSchoolViewCtrl());
  // Each root observes its own sign-in notification.
  EXPECT_STREQ(ZQVHomeSchoolViewController::kLoginComplete, "HOMESCHOOL_LOGINCOMPLETE");
  EXPECT_STREQ(ZQVLearningGardenViewController::kLoginComplete, "LEARNINGGARDEN_LOGINCOMPLETE");
  EXPECT_STREQ(ZQVAutoLearningViewController::kLoginComplete, "AUTOLEARNING_LOGINCOMPLETE");
  EXPECT_STREQ(ZQVZazarirchoolViewCtrl::kLoginComplete, "ZAZARIRCHOOL_LOGINCOMPLETE");
}

// The contacts and "+" tabs have builders the bar never runs.
TEST_F(TabBar, TheUninstalledTabsAreBuiltOnlyOnRequest) {
  // Checked before the builders run: non-null here would mean the launch had already built a tab
  // that the bar does not show.
  EXPECT_FALSE(tabBar->getCommunicationViewController());
  EXPECT_FALSE(tabBar->addViewCtrl());
  tabBar->creatorCommunicationViewCtrl();
  tabBar->creatorAddViewCtrl();
  auto contacts = tabBar->getCommunicationViewController();
  ASSERT_TRUE(contacts);
  auto item = contacts->tabBarItem();
  EXPECT_EQ(item->title(), "班通讯录");
  EXPECT_EQ(item->tag(), 2);
  ASSERT_TRUE(item->image() && item->selectedImage());
  EXPECT_EQ(item->image()->size(), ui::Image::named("top_communication_image")->withScale(2)->size());
  EXPECT_EQ(item->selectedImage()->size(), ui::Image::named("top_communication_focus_image")->withScale(2)->size());
  EXPECT_FALSE(item->image()->isPlaceholder());
  ASSERT_TRUE(tabBar->addViewCtrl());
  EXPECT_EQ(tabBar->addViewCtrl()->tabBarItem()->tag(), 9);
  EXPECT_EQ(tabBar->viewControllers().size(), 4u) << "neither is installed";
}

// On every phone the tab pictures keep their 25 points, whatever the screen's scale, and stand
// clear above their titles: down the middle of each tab the drawn bar shows the picture's ink,
// a clear gap, then the title's.
TEST(TabBarPictures, StandClearAboveTheirTitlesOnEveryPhone) {
  for (const sys::DeviceProfile* profile :
       {&sys::DeviceProfile::iPhone6Plus(), &sys::DeviceProfile::iPhone6(), &sys::DeviceProfile::iPhone5()}) {
    SCOPED_TRACE(profile->machine);
    // Made inside the loop, so one phone's app is gone before the next phone's is created.
    test::AppEnvironment app(*profile);
    // The stored sign-in and the logged-in flag go in before the launch, because the main screen
    // must be there right after it.
    app.storeSignIn(test::AppEnvironment::parent());
    ZQVUserDefaults::setIsLogin(true);
    launchPastStartPage(app);
    auto tabBar = ZQVTabBarCtrl::synchronizationTabBar();
    ASSERT_TRUE(tabBar);
    const auto& roots = tabBar->viewControllers();
    ASSERT_EQ(roots.size(), 4u);
    const double scale = profile->scale;
    // Layout has to be settled before the snapshot and the frames are taken, or the rectangles
    // would not match the pixels.
    app.window().layoutIfNeeded();
    // Drawn at the phone's own scale, so a position in points times `scale` is a pixel position in
    // the picture.
    const QImage shot = app.snapshot(scale);
    const auto bar = tabBar->tabBar();
    const ui::Rect barFrame = test::UiEnvironment::frameInWindow(*bar);
    // The bar's plain colour, sampled 2 points in from its top left corner. This spot must stay
    // free of any drawing, since ink is whatever differs from it.
    const QColor background = shot.pixelColor(int((barFrame.minX() + 2) * scale), int((barFrame.minY() + 2) * scale));
    for (std::size_t i = 0; i < roots.size(); ++i) {
      SCOPED_TRACE(roots[i]->tabBarItem()->title());
      EXPECT_EQ(roots[i]->tabBarItem()->image()->size(), (ui::Size{25, 25}));
      // itemRect is relative to the bar; the shift turns it into window coordinates, which the
      // snapshot uses.
      const ui::Rect tab = bar->itemRect(i).offsetBy(barFrame.minX(), barFrame.minY());
      // Runs of pixel rows with ink down the tab's middle 20 points, in points from the bar's top.
      std::vector<std::pair<double, double>> runs;
      bool inRun = false;
      for (int y = int(std::ceil(tab.minY() * scale)); y < int(tab.maxY() * scale); ++y) {
        bool ink = false;
        for (int x = int((tab.midX() - 10) * scale); x < int((tab.midX() + 10) * scale) && !ink; ++x) {
          const QColor c = shot.pixelColor(x, y);
          // Ink is a summed difference over the three channels of more than 60: 20 + 20 + 20 still
          // counts as background, 21 + 20 + 20 as ink. Faint edge pixels therefore do not close
          // the gap.
          ink = std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
                    std::abs(c.blue() - background.blue()) > 60;
        }
        const double at = y / scale - tab.minY();
        if (ink && !inRun) runs.push_back({at, at});
        // The run ends at the lower edge of its last row, hence the extra pixel. At scale 2, a
        // last row starting 28.5 points down ends the run at 29.
        if (ink) runs.back().second = at + 1 / scale;
        inRun = ink;
      }
      // With no clear row between them, picture and title would form a single run. Being fatal,
      // the check also guards the use of the first run below.
      ASSERT_GE(runs.size(), 2u) << "the picture runs into the title";
      EXPECT_LE(runs.front().second, 4 + 25 + 0.5) << "the picture ends where a 25-point picture does";
    }
  }
}

TEST_F(TabBar, BadgeTextFromTheCount) {
  const std::pair<int, std::optional<std::string>> cases[] = {
      {100, "99+"}, {5000, "99+"}, {99, "99"}, {1, "1"}, {0, std::nullopt}, {-1, std::nullopt}};
  for (const auto& [count, text] : cases) {
    // Starting from a visible badge makes 0 and -1 prove that an existing badge is removed, not
    // just that none appears.
    tabBar->setHomeSchoolUnreadCount(99);
    tabBar->setHomeSchoolUnreadCount(count);
    EXPECT_EQ(badge(), text) << count;
  }
}

TEST_F(TabBar, RecountAddsTheShownNoticeRowsAndActivities) {
  ZQVOperationNotificatio::updateSysNotificationCount();  // the welcome notice, read
  storeUnreadNotices("1", 3);
  storeUnreadNotices("2", 4);
  storeUnreadNotices("4", 5);
  storeUnreadNotices("7", 6);
  storeUnreadNotices("8", 7);
  ZQVUserDefaults::setActivityNotificationCount(2);
  sys::NotificationCenter::defaultCenter().post("setupUnreadMessageCount");
  // 3 + 4 + 5 + 6 + 7 unread notices plus 2 activities. The notices are stored without telling the
  // bar, so the posted recount is what brings them in.
  EXPECT_EQ(badge(), "27");

  ZQVUserDefaults::setClassNotificationChatListHide(true);
  ZQVUserDefaults::setSysNotificationChatListHide(true);
  ZQVUserDefaults::setHomeWorkChatListHide(true);
  ZQVUserDefaults::setAddClassNotificationChatListHide(true);
  ZQVUserDefaults::setAllSchoolNotificationChatListHide(true);
  tabBar->setupUnreadMessageCount();
  EXPECT_EQ(badge(), "2") << "only the activities with every notice row hidden";

  // The conversation list's own total replaces the recount.
  sys::NotificationCenter::defaultCenter().post("unreadMessageCountExchange", nullptr, sys::Json{{"count", "120"}});
  // The posted 120 stands alone and is not added to the 2 already shown; above 99 it reads "99+".
  EXPECT_EQ(badge(), "99+");
  sys::NotificationCenter::defaultCenter().post("removeBageValue");
  EXPECT_FALSE(badge());
}

// The conversation list's total may come as text or as any number; one past the badge's range
// still reads as "99+" or no badge.
TEST_F(TabBar, TheListsTotalIsReadAsAnInteger) {
  // Fractions are cut, not rounded (7.9 gives 7). Text that is no number and null count as 0,
  // which shows no badge. The huge values lie outside a 32-bit int, so they have to be limited
  // rather than simply cast.
  const std::pair<sys::Json, std::optional<std::string>> cases[] = {
      {"12", "12"}, {12, "12"}, {7.9, "7"}, {sys::Json::parse("1e300"), "99+"}, {sys::Json::parse("-1e300"), std::nullopt},
      {5000000000LL, "99+"}, {"abc", std::nullopt}, {nullptr, std::nullopt}};
  for (const auto& [count, text] : cases) {
    // No case expects "3", so a post that was ignored would fail in every row.
    tabBar->setHomeSchoolUnreadCount(3);
    sys::NotificationCenter::defaultCenter().post("unreadMessageCountExchange", nullptr, sys::Json{{"count", count}});
    EXPECT_EQ(badge(), text) << count.dump();
  }
}

// The main screen turns with the phone (its pages stay upright), and the sign-out clears the badges
// of the home-school and settings roots only.
TEST_F(TabBar, ItTurnsAndTheSignOutClearsTheNamedRootsBadges) {
  EXPECT_TRUE(tabBar->shouldAutorotate());
  EXPECT_EQ(tabBar->supportedInterfaceOrientations(), ui::InterfaceOrientationMask::Portrait);
  auto navigation = tabBar->navigationController();
  ASSERT_TRUE(navigation);
  EXPECT_TRUE(navigation->shouldAutorotate()) << "the root navigation asks the screen on top";
  EXPECT_FALSE(tabBar->hostReach) << "nothing sets the monitor";

  auto settings = std::make_shared<ZQVSettingViewCtrl>();
  settings->setTabBarItem(std::make_shared<ui::TabBarItem>("设置", nullptr, 3));
  // A copy of the list: the added settings root takes effect only through setViewControllers.
  // Settings is not among the four installed roots, so the test has to add it for its badge to be
  // reached.
  auto roots = tabBar->viewControllers();
  roots.push_back(settings);
  tabBar->setViewControllers(roots);
  tabBar->setHomeSchoolUnreadCount(8);
  settings->tabBarItem()->setBadgeValue("2");
  tabBar->getLearningGardenViewController()->tabBarItem()->setBadgeValue("5");
  sys::NotificationCenter::defaultCenter().post("removeBageValue");
  EXPECT_FALSE(badge());
  EXPECT_FALSE(settings->tabBarItem()->badgeValue());
  EXPECT_EQ(tabBar->getLearningGardenViewController()->tabBarItem()->badgeValue(), "5") << "other roots keep theirs";
}

TEST_F(TabBar, AUserWithoutAnIdChangesNoBadge) {
  tabBar->setHomeSchoolUnreadCount(4);
  auto user = ZQVUserInformation::loginUser();
  ASSERT_TRUE(user);
  // Empties the id on the signed-in user's own record, after the 4 was set. Neither the recount
  // with its 9 activities nor the posted 12 may then replace that 4.
  user->userId = "";
  ZQVUserDefaults::setActivityNotificationCount(9);
  tabBar->setupUnreadMessageCount();
  sys::NotificationCenter::defaultCenter().post("unreadMessageCountExchange", nullptr, sys::Json{{"count", "12"}});
  EXPECT_EQ(badge(), "4");
}

TEST_F(TabBar, DotsAreMadeOnFirstShowOverTheirTabs) {
  ZQVTabBarCtrl::communicationRedPointShow(false);
  EXPECT_FALSE(tabBar->communicationRedPoint()) << "hiding a dot never shown makes no view";
  ZQVTabBarCtrl::communicationRedPointShow(true);
  ZQVTabBarCtrl::discoveryRedPointShow(true);
  auto homework = tabBar->communicationRedPoint();
  auto discovery = tabBar->discoveryRedPoint();
  ASSERT_TRUE(homework && discovery);
  const double width = tabBar->tabBar()->frame().width();
  // Positions are rounded up to whole points: on a bar 375 wide, 0.41 gives 153.75, so 154, and 49
  // * 0.15 gives 7.35, so 8. The 0.41 falls in the second quarter of the bar, the homework tab's,
  // although the accessor says communication.
  EXPECT_EQ(homework->frame(), ui::Rect(std::ceil(width * 0.41), std::ceil(49 * 0.15), 8, 8));
  EXPECT_EQ(discovery->frame(), ui::Rect(std::ceil(width * 0.9), std::ceil(49 * 0.15), 8, 8));
  EXPECT_EQ(homework->cornerRadius(), 4);
  EXPECT_EQ(homework->superview().get(), tabBar->tabBar().get());
  EXPECT_TRUE(test::UiEnvironment::isShown(*homework));
  ZQVTabBarCtrl::communicationRedPointShow(false);
  EXPECT_TRUE(homework->isHidden());
  ZQVTabBarCtrl::communicationRedPointShow(true);
  EXPECT_EQ(tabBar->communicationRedPoint(), homework) << "made once";
  EXPECT_FALSE(homework->isHidden());
}

TEST_F(TabBar, OtherScreensSelectTabsThroughTheCurrentTabBar) {
  auto current = ZQVTabBarCtrl::synchronizationTabBar();
  current->selectZazariRchoolViewCtrl();
  EXPECT_EQ(current->selectedViewController(), current->parentschoolViewCtrl());
  EXPECT_TRUE(current->selectpageIsViewCtrl(current->parentschoolViewCtrl()));
  // Holds the index of the tab that was left, not the one now selected: 0 on leaving home-school,
  // then 3 on leaving the parent school.
  EXPECT_EQ(current->selectItem_old(), 0u);
  current->selectLearningGardenViewCtrl();
  EXPECT_EQ(current->selectItem_old(), 3u);

  sys::NotificationCenter::defaultCenter().post("SELECTPARENTCOMMUNICATIONVIEWCTRL_BARCTRL");
  // A request for a tab that is not installed leaves the selection as it was.
  EXPECT_EQ(current->selectedViewController(), current->getLearningGardenViewController()) << "no contacts tab";
  sys::NotificationCenter::defaultCenter().post("SELECTZAZARIRCHOOLVIEWCTRL_BARCTRL");
  EXPECT_EQ(current->selectedViewController(), current->parentschoolViewCtrl());

  // Selecting the home-school tab from a pushed screen goes back to the tab bar first.
  auto navigation = current->navigationController();
  ASSERT_TRUE(navigation);
  navigation->pushViewController(std::make_shared<BaseViewController>(), false);
  current->selectHomeSchoolViewCtrl();
  // Gives the return to the tab bar time to finish before the stack is examined.
  app.advance(1.0);
  EXPECT_EQ(navigation->topViewController(), current);
  EXPECT_EQ(current->selectedViewController(), current->homeSchoolViewCtrl());
  // Already selected: the stack stays.
  navigation->pushViewController(std::make_shared<BaseViewController>(), false);
  current->selectHomeSchoolViewCtrl();
  app.advance(1.0);
  // The tab bar and the pushed screen: selecting the tab that is already selected does not pop.
  EXPECT_EQ(navigation->viewControllers().size(), 2u);
}

// Building the root navigation again replaces the current tab bar while the test still holds the
// old one, so a call reaching the wrong bar would show as a dot on `old`.
TEST_F(TabBar, OnlyTheNewestTabBarReceivesEvents) {
  auto old = tabBar;
  app.delegate->creationRootNaviController();
  app.runUntilIdle();
  auto fresh = ZQVTabBarCtrl::synchronizationTabBar();
  ASSERT_TRUE(fresh);
  EXPECT_NE(fresh, old);
  ZQVTabBarCtrl::communicationRedPointShow(true);
  EXPECT_TRUE(fresh->communicationRedPoint());
  EXPECT_FALSE(old->communicationRedPoint());
  // Both of the test's references must go, the local and the fixture's, to let the old bar be
  // destroyed. The post that follows then has to reach the new bar without touching the old one.
  old.reset();
  tabBar.reset();
  sys::NotificationCenter::defaultCenter().post("unreadMessageCountExchange", nullptr, sys::Json{{"count", "3"}});
  EXPECT_EQ(fresh->homeSchoolViewCtrl()->tabBarItem()->badgeValue(), "3");
}

}  // namespace
