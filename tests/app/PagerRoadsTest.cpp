// The demo parent's pages under a strip of tabs (班通讯录, 班级通知, 作业通知, 历史作业), each reached
// as a parent reaches it, with the children in two classes: a page swiped past half lands where it
// was swiped to though a finger stops it on the way, and a tab tapped while the pages move shows its
// own list. 作业's child switcher over the homework list, flicked to the next child and caught by a
// finger that drags the list, comes to rest on one child whose homework the list shows; a refreshing
// list tapped just after a pull rests at its top once the load ends. An answer that changes the
// children of the record while 作业 shows leaves its switcher on one child whole, the one its list is.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "DemoServiceRoad.h"
#include "accounts/Asker.h"
#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "app/AppHooks.h"
#include "children/screens/ChildScreenParts.h"
#include "contacts/screens/ZQVCommunicationViewController.h"
#include "contacts/screens/ZQVMyClassesListDetailViewController.h"
#include "contacts/screens/ZQVMyClassesListViewController.h"
#include "foundation/ZQVTabsView.h"
#include "homework/screens/ZQVFinishedHomeWorkViewController.h"
#include "homework/screens/ZQVHistoryHomeworkViewController.h"
#include "homework/screens/ZQVHomeWorkNotificationListViewController.h"
#include "homework/screens/ZQVLGChildHeadView.h"
#include "homework/screens/ZQVLearningGardenViewController.h"
#include "homework/screens/ZQVOutTimeUpHomeWorkViewController.h"
#include "messaging/ChatListCell.h"
#include "messaging/ChatListViewController.h"
#include "notices/ZQVNotificationModel.h"
#include "notices/screens/ZQVHomeSchoolUpDownView.h"
#include "notices/screens/ZQVHomeSchoolViewController.h"
#include "notices/screens/ZQVNotificationListViewController.h"
#include "ui/Button.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"
#include "ui/Window.h"

namespace {

// One of the screens, as opened: its pages, its strip, and what it shows.
struct Pager {
  std::shared_ptr<ui::ViewController> screen;
  std::shared_ptr<ui::ScrollView> pages;
  std::function<std::int64_t()> stripNames;             // the tab the strip's focus line is under
  std::function<std::shared_ptr<ui::View>(int)> tab;    // the strip's button of a tab
  std::function<std::string()> shows;                   // the list on the pages, and where
};

// The page the pages rest on; -1 between two.
int pageInView(const ui::ScrollView& pages) {
  const double width = pages.bounds().width(), x = pages.contentOffset().x;
  return width > 0 && std::fmod(x, width) == 0 ? int(x / width) : -1;
}

// The tab a strip's focus line lies under; -1 under none.
template <class Strip>
std::int64_t tabUnderFocusLine(const Strip& strip) {
  for (std::size_t i = 0; i < strip.butArr().size(); ++i)
    if (std::abs(strip.butArr()[i]->frame().minX() - strip.focusLine()->frame().minX()) < 0.5) return std::int64_t(i);
  return -1;
}

// Where `view` lies on the pages, by page.
int slotOf(const ui::View& view, const ui::ScrollView& pages) {
  return int(std::lround(view.frame().minX() / pages.bounds().width()));
}

// A list of notices by the classes each is addressed to, at its page.
template <class Screen>
std::string noticesShown(const Screen& screen, const ui::ScrollView& pages) {
  std::string shown = "list at page " + std::to_string(slotOf(*screen.tableview(), pages)) + ":";
  for (const auto& notice : screen.dataSource()) shown += " " + notice->objectNames;
  return shown;
}

class PagerRoads : public DemoServiceRoad {
 protected:
  void SetUp() override {
    ASSERT_TRUE(signInFromWelcomeAs("demo", "123456"));
    tabBar = ZQVTabBarCtrl::synchronizationTabBar();
    ASSERT_TRUE(tabBar);
  }
  void wait(double seconds) {
    app.advance(seconds);
    app.runUntilIdle();
  }
  std::shared_ptr<ui::NavigationController> navigation() {
    return std::dynamic_pointer_cast<ui::NavigationController>(app.window().rootViewController());
  }

  // The home-school tab's row of that kind, selected.
  void openFromHomeSchoolList(int kind) {
    tabBar->selectHomeSchoolViewCtrl();
    settle();
    auto chats = homeSchoolChatList();
    ASSERT_TRUE(chats);
    for (std::size_t i = 0; i < chats->dataSource().size(); ++i)
      if (ChatListViewController::dataSourceTypeWithDataSource(chats->dataSource()[i]) == kind) {
        chats->tableViewDidSelectRowAtIndexPath(*chats->tableview(), ui::IndexPath::forRow(int(i), 0));
        settle();
        wait(2.0);
        return;
      }
    FAIL() << "no row of kind " << kind;
  }

  template <class Screen>
  Pager noticePager(int kind) {
    openFromHomeSchoolList(kind);
    auto screen = topAs<Screen>();
    if (!screen || !screen->tabsSlideView()) return {};
    auto strip = screen->tabsSlideView();
    auto pages = screen->pageScrollView();
    return {screen, pages, [strip] { return tabUnderFocusLine(*strip); }, [strip](int i) { return strip->butArr().at(i); },
            [screen, pages] { return noticesShown(*screen, *pages); }};
  }

 public:
  // Each screen opened afresh, as the parent opens it; an empty pager when it does not open.
  // 班级通知: 全部, 1班, 3班.
  Pager classNotices() { return noticePager<ZQVNotificationListViewController>(ZQVChatListModel::kClassNotice); }
  // 作业通知: 全部, 1班, 3班.
  Pager homeworkNotices() {
    return noticePager<ZQVHomeWorkNotificationListViewController>(ZQVChatListModel::kHomework);
  }

  // 班通讯录 from the home-school tab's menu: 1班, 3班, each class's page made when first shown.
  Pager classAddressBooks() {
    tabBar->selectHomeSchoolViewCtrl();
    settle();
    auto home = tabBar->homeSchoolViewCtrl();
    home->rightItemAction();
    wait(0.4);
    if (!home->upDownView()) return {};
    home->upDownView()->tableViewDidSelectRowAtIndexPath(*home->upDownView()->tableview(), ui::IndexPath::forRow(0, 0));
    wait(1.0);
    auto contacts = topAs<ZQVCommunicationViewController>();
    auto books = contacts ? contacts->classesListCtrl() : nullptr;
    if (!books || !books->tabsSlideView()) return {};
    auto strip = books->tabsSlideView();
    auto pages = books->pageScrollView();
    return {contacts, pages, [strip] { return tabUnderFocusLine(*strip); }, [strip](int i) { return strip->butArr().at(i); },
            [books, pages] {
              // The class in view, and each page made, by its place.
              std::string shown = "class " + (books->classPage() ? books->classPage()->classID() : "none") + "; pages:";
              for (const auto& page : books->pageListArr())
                if (page->isViewLoaded() && page->view()->superview() == pages)
                  shown += " " + std::to_string(slotOf(*page->view(), *pages)) + "=" + page->classID();
              return shown;
            }};
  }

  // 历史作业 from the learning tab: 已完成作业, 过期未完成.
  Pager historyHomework() {
    tabBar->selectLearningGardenViewCtrl();
    settle();
    wait(2.0);
    auto learning = tabBar->getLearningGardenViewController();
    if (!learning) return {};
    learning->rightItemAction();
    settle();
    wait(2.0);
    auto history = topAs<ZQVHistoryHomeworkViewController>();
    if (!history) return {};
    auto strip = history->tabsView();
    auto pages = history->pageScrollView();
    return {history, pages, [strip] { return tabUnderFocusLine(*strip); }, [strip](int i) { return strip->butArr().at(i); },
            [pages] {
              std::string shown = "lists:";
              for (const auto& view : pages->subviews()) {
                auto list = view->viewController();
                if (std::dynamic_pointer_cast<ZQVFinishedHomeWorkViewController>(list))
                  shown += " finished at " + std::to_string(slotOf(*view, *pages));
                if (std::dynamic_pointer_cast<ZQVOutTimeUpHomeWorkViewController>(list))
                  shown += " expired at " + std::to_string(slotOf(*view, *pages));
              }
              return shown;
            }};
  }

 protected:
  // The screen `open` opens, on tab `from`'s page, swiped from there towards the next page: past
  // half a page, let go while it moves; an empty pager when it does not open.
  Pager swipedFrom(Pager (PagerRoads::*open)(), int from) {
    auto pager = (this->*open)();
    if (!pager.screen) return {};
    app.tap(*pager.tab(from));
    wait(1.0);
    EXPECT_EQ(pageInView(*pager.pages), from);
    swipeOn(*pager.pages);
    return pager;
  }
  // Once all has settled: the pages rest on `tab`'s page, the strip marks it and its list shows.
  void expectRestingOn(const Pager& pager, int tab, const std::string& shows) {
    wait(2.0);
    EXPECT_EQ(pageInView(*pager.pages), tab);
    EXPECT_EQ(pager.stripNames(), tab);
    EXPECT_EQ(pager.shows(), shows);
    navigation()->popToRootViewControllerAnimated(false);
    settle();
  }
  // A finger from 0.8 of the page to 0.2 of it: past half a page, let go while it moves.
  void swipeOn(const ui::ScrollView& pages) {
    const ui::Rect on = test::UiEnvironment::frameInWindow(pages);
    app.swipe({on.minX() + on.width() * 0.8, on.midY()}, {on.minX() + on.width() * 0.2, on.midY()}, 0.3, 6);
  }

  std::shared_ptr<ZQVTabBarCtrl> tabBar;
};

struct PagedScreen {
  const char* name;
  Pager (PagerRoads::*open)();
  int from;                        // the tab the swipe starts on; it heads for the next
  std::vector<int> tappedTabs;     // tabs tapped while the pages move
  std::vector<const char*> shows;  // what each tab shows
};

const PagedScreen kScreens[] = {
    {"班级通知", &PagerRoads::classNotices, 1, {0, 1},
     {"list at page 0: 3班 1班", "list at page 1: 1班", "list at page 2: 3班"}},
    {"作业通知", &PagerRoads::homeworkNotices, 1, {0, 1},
     {"list at page 0: 3班 1班", "list at page 1: 1班", "list at page 2: 3班"}},
    {"班通讯录", &PagerRoads::classAddressBooks, 0, {1, 0},
     {"class 7002; pages: 0=7002", "class 7001; pages: 0=7002 1=7001"}},
    {"历史作业", &PagerRoads::historyHomework, 0, {1, 0}, {"lists: finished at 0", "lists: expired at 1"}},
};

// A finger that stops the pages on their way (0.05 s or 0.2 s after the swipe let go) holds them
// where they are; once it lifts they go on to the page swiped to, which shows its list, and the
// strip marks its tab.
TEST_F(PagerRoads, APageTurnAFingerStopsLandsOnThePageSwipedTo) {
  for (const auto& s : kScreens) {
    for (const double after : {0.05, 0.2}) {
      SCOPED_TRACE(std::string(s.name) + ", a touch " + std::to_string(after) + " s after the swipe");
      auto pager = swipedFrom(s.open, s.from);
      ASSERT_TRUE(pager.screen);
      wait(after);
      const ui::Point on = test::UiEnvironment::centerInWindow(*pager.pages);
      const ui::Point stopped = pager.pages->contentOffset();
      app.window().sendTouch(90, ui::TouchPhase::Began, on);
      EXPECT_EQ(pager.pages->contentOffset(), stopped) << "the pages stop under the finger";
      wait(0.1);
      EXPECT_EQ(pager.pages->contentOffset(), stopped) << "and stay there while it rests";
      app.window().sendTouch(90, ui::TouchPhase::Ended, on);
      expectRestingOn(pager, s.from + 1, s.shows[std::size_t(s.from + 1)]);
    }
  }
}

// A tab tapped while the pages move (0.1 s after the swipe let go) shows that tab's own list, and
// the pages rest on its page: 全部 lists every class's notices, a class's tab its own page, made in
// its own place.
TEST_F(PagerRoads, ATabTappedDuringAPageTurnShowsItsOwnList) {
  for (const auto& s : kScreens) {
    for (const int tapped : s.tappedTabs) {
      SCOPED_TRACE(std::string(s.name) + ", tab " + std::to_string(tapped));
      auto pager = swipedFrom(s.open, s.from);
      ASSERT_TRUE(pager.screen);
      wait(0.1);
      ASSERT_TRUE(pager.pages->isDecelerating()) << "the pages still move";
      app.tap(*pager.tab(tapped));
      expectRestingOn(pager, tapped, s.shows[std::size_t(tapped)]);
    }
  }
}

// The homework of the child whose page the switcher shows, by name, as the list shows it.
std::vector<std::string> homeworkShown(const ZQVLearningGardenViewController& learning) {
  std::vector<std::string> names;
  for (const auto& row : learning.dataSource())
    if (const auto* homework = std::get_if<HomeWorkPtr>(&row); homework && *homework) names.push_back((*homework)->homeworkName);
  return names;
}

// 作业's switcher of the demo parent's two children heads the homework list. Flicked from the first
// child towards the second, then, 0.05 s or 0.3 s later, caught by a finger that drags the list up a
// little and lifts: the switcher comes to rest on one child whole, and the list below is that
// child's homework, as when the child is chosen alone.
TEST_F(PagerRoads, AChildSwitcherCaughtByADragOfTheListRestsOnTheChildItsListShows) {
  tabBar->selectLearningGardenViewCtrl();
  settle();
  wait(2.0);
  auto learning = tabBar->getLearningGardenViewController();
  ASSERT_TRUE(learning);
  auto switcher = learning->chlidsScrollView();
  ASSERT_TRUE(switcher);
  const auto children = std::size_t(std::lround(switcher->contentSize().width / switcher->bounds().width()));
  ASSERT_GE(children, 2u);
  // Each child's own list, as the switcher's arrows choose the children one by one.
  std::vector<std::vector<std::string>> own{homeworkShown(*learning)};
  while (own.size() < children) {
    app.tap(*learning->childHintRightImage());
    wait(2.0);
    own.push_back(homeworkShown(*learning));
  }
  auto backToTheFirstChild = [&] {
    for (std::size_t i = 0; i < children && learning->childItem() > 0; ++i) {
      app.tap(*learning->childHintLeftImage());
      wait(2.0);
    }
    ASSERT_EQ(learning->childItem(), 0);
    ASSERT_EQ(pageInView(*switcher), 0);
  };
  backToTheFirstChild();
  ASSERT_NE(own[0], own[1]);
  ASSERT_FALSE(own[0].empty());

  for (const double after : {0.05, 0.3}) {
    SCOPED_TRACE("caught " + std::to_string(after) + " s after the flick");
    ASSERT_EQ(pageInView(*switcher), 0);
    const ui::Rect on = test::UiEnvironment::frameInWindow(*switcher);
    const double y = on.minY() + 60;
    app.swipe({on.minX() + on.width() * 0.8, y}, {on.minX() + on.width() * 0.16, y}, 0.1, 4);
    wait(after);
    ASSERT_TRUE(switcher->isGliding());
    // A finger on the switcher, dragging the list up by 80 points over 0.3 s, then lifting.
    app.swipe({on.midX(), y + 50}, {on.midX(), y - 30}, 0.3, 6);
    wait(3.0);
    const int child = pageInView(*switcher);
    EXPECT_EQ(child, learning->childItem()) << "one child whole, and the one the screen chose";
    ASSERT_GE(child, 0);
    EXPECT_EQ(homeworkShown(*learning), own[std::size_t(child)]);
    learning->tableview()->setContentOffset({0, 0});
    backToTheFirstChild();
  }
}

// How an answer changes the signed-in parent's children while 作业 shows the last of them.
enum class ChildrenChange { ABoundChildAdded, TheShownChildLetGo, TheFirstChildLetGo };

// 作业 on the last of the demo parent's children; an answer then binds another child or lets one
// go, as 我的孩子's answers do. The switcher shows the record's children, rests on one of them whole
// (the one it showed while that one is still there), and shows what the record has of the child of
// that page: its name on the page, and below, that child's homework (or, for a child without a
// class, the no-class view); its arrows never lead past the last child.
TEST_F(PagerRoads, AChildSwitcherFollowsAChangeOfTheChildrenOnOneChildWhole) {
  const struct {
    const char* name;
    ChildrenChange change;
    bool keepsTheShownChild;
  } cases[] = {
      {"a child bound", ChildrenChange::ABoundChildAdded, true},
      {"the child shown let go", ChildrenChange::TheShownChildLetGo, false},
      {"the first child let go", ChildrenChange::TheFirstChildLetGo, true},
  };
  tabBar->selectLearningGardenViewCtrl();
  settle();
  wait(2.0);
  auto learning = tabBar->getLearningGardenViewController();
  ASSERT_TRUE(learning && learning->chlidsScrollView());
  auto user = ZQVUserInformation::loginUser();
  ASSERT_GE(user->genearChilds.size(), 2u);
  const int last = int(user->genearChilds.size()) - 1;
  const auto demoChildren = user->genearChilds;
  // Each child's own list, as the switcher's arrows choose them one by one; empty for a child
  // without a class.
  std::map<std::string, std::vector<std::string>> own;
  for (int i = 0;; ++i) {
    own[str(demoChildren[std::size_t(i)]->userId)] = homeworkShown(*learning);
    if (i == last) break;
    app.tap(*learning->childHintRightImage());
    wait(2.0);
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The demo parent's children again, the last one shown.
    user->genearChilds = demoChildren;
    ZQVUserInformation::recordChanged();
    wait(2.0);
    for (int i = 0; i < last && !learning->childHintRightImage()->isHidden(); ++i) {
      app.tap(*learning->childHintRightImage());
      wait(2.0);
    }
    ASSERT_EQ(learning->childItem(), last);
    ASSERT_EQ(pageInView(*learning->chlidsScrollView()), last);
    const std::string shown = str(user->genearChilds[std::size_t(last)]->userId);

    const Asker asker;
    switch (c.change) {
      case ChildrenChange::ABoundChildAdded: {
        // In the first child's class; the service knows no child of that id, so it tells her none
        // of its homework.
        ZQVUserInfoModel bound = *user->genearChilds[0];
        bound.userId = "29901";
        bound.realName = "李小新";
        childparts::appendChildToParentWhoAsked(asker, bound);
        own["29901"] = {};
        break;
      }
      case ChildrenChange::TheShownChildLetGo: childparts::removeChildFromParentWhoAsked(asker, shown); break;
      case ChildrenChange::TheFirstChildLetGo: childparts::removeChildFromParentWhoAsked(asker, str(user->genearChilds[0]->userId)); break;
    }
    wait(2.0);

    auto switcher = learning->chlidsScrollView();
    const auto children = ZQVUserInformation::loginUser()->genearChilds.size();
    auto expectOneChildWhole = [&] {
      const double width = switcher->bounds().width();
      EXPECT_EQ(std::lround(switcher->contentSize().width / width), long(children)) << "a page for each child";
      EXPECT_LE(switcher->contentOffset().x, switcher->maximumContentOffset().x) << "inside its edges";
      const int page = pageInView(*switcher);
      EXPECT_EQ(page, learning->childItem()) << "one child whole, and the one the screen chose";
      ASSERT_GE(page, 0);
      ASSERT_LT(std::size_t(page), learning->childHeadArr().size());
      // What the page and the list show is the record's child of that page.
      const auto& child = ZQVUserInformation::loginUser()->genearChilds.at(std::size_t(page));
      const auto& head = *learning->childHeadArr()[std::size_t(page)];
      ASSERT_TRUE(head.nameLabel());
      EXPECT_EQ(head.nameLabel()->text(), str(child->realName)) << "the page shows the child's name";
      EXPECT_EQ(homeworkShown(*learning), own.at(str(child->userId))) << "the list is that child's";
      EXPECT_EQ(learning->noClassView() != nullptr, child->classes.empty()) << "the no-class view for a child in no class";
    };
    expectOneChildWhole();
    if (c.keepsTheShownChild)
      EXPECT_EQ(str(ZQVUserInformation::loginUser()->genearChilds.at(std::size_t(learning->childItem()))->userId), shown)
          << "still the child shown";
    // The arrows, both ways, as far as they lead.
    for (const auto& arrow : {learning->childHintRightImage(), learning->childHintLeftImage()})
      for (std::size_t i = 0; i < children && !arrow->isHidden(); ++i) {
        app.tap(*arrow);
        wait(2.0);
        expectOneChildWhole();
      }
  }
}

// The home-school list pulled past its refresh trigger and let go: tapped 0.05 s or 0.15 s after the
// release, while its refresh header shows, the refresh runs and ends, and the list rests at its top,
// the refresh header gone.
TEST_F(PagerRoads, ARefreshingListTappedJustAfterThePullRestsAtItsTopOnceTheLoadEnds) {
  for (const double after : {0.05, 0.15}) {
    SCOPED_TRACE("tapped " + std::to_string(after) + " s after the release");
    tabBar->selectHomeSchoolViewCtrl();
    settle();
    auto chats = homeSchoolChatList();
    ASSERT_TRUE(chats);
    auto list = chats->tableview();
    ASSERT_EQ(list->contentOffset().y, 0);
    const ui::Rect on = test::UiEnvironment::frameInWindow(*list);
    app.swipe({on.midX(), on.minY() + 60}, {on.midX(), on.minY() + 200}, 0.5, 6);
    app.advance(after);
    app.tapAt({on.midX(), on.minY() + 250});
    wait(5.0);
    EXPECT_EQ(list->contentInset().top, 0);
    EXPECT_EQ(list->contentOffset().y, 0);
  }
}

}  // namespace
