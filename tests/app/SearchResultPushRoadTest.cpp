#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "DemoServiceRoad.h"
#include "contacts/screens/ZQVClassAddressListViewController.h"
#include "contacts/screens/ZQVClassAddressMemberListViewController.h"
#include "contacts/screens/ZQVClassCardViewController.h"
#include "contacts/screens/ZQVMyColleaguesListViewController.h"
#include "foundation/IMSearchBar.h"
#include "foundation/IMSearchDisplayController.h"
#include "groups/screens/ZQVChatContactViewController.h"
#include "groups/screens/ZQVChatGroupCardViewController.h"
#include "groups/screens/ZQVChatGroupDetailViewController.h"
#include "groups/screens/ZQVCreationGroupViewController.h"
#include "groups/screens/ZQVGroupMembersListVIewController.h"
#include "groups/screens/ZQVInviteAddContactViewController.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Keyboard.h"
#include "ui/NavigationBar.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

namespace {

// A card opened from a list's search results: the list puts its navigation bar back once it has
// pushed the card, and the card, which draws its own top bar, must still open without that bar.
class SearchResultPushRoad : public DemoServiceRoad {
 protected:
  std::shared_ptr<ZQVRootNaviController> navigation() {
    return std::dynamic_pointer_cast<ZQVRootNaviController>(app.window().rootViewController());
  }
  // A picture of the screen beside the test program (screenshots/), for a person to look at.
  void picture(const std::string& name) {
    const auto path = std::filesystem::current_path() / "screenshots" / (name + ".png");
    std::filesystem::create_directories(path.parent_path());
    EXPECT_TRUE(app.screenshot(path)) << name;
  }
  // Types `text` into the search bar of a list and taps the result row that shows `name`.
  void searchAndOpen(ui::SearchBar& bar, IMSearchDisplayController& search, const std::string& text,
                     const std::string& name, const std::string& resultsPicture) {
    app.tap(bar);
    app.type(text);
    settle();
    picture(resultsPicture);
    openResult(search, name);
  }
  // Taps the row of the search's results that shows `name`.
  void openResult(IMSearchDisplayController& search, const std::string& name) {
    auto results = search.searchResultsTableView();
    ASSERT_TRUE(results);
    ASSERT_TRUE(test::UiEnvironment::isShown(*results)) << "the results are up";
    std::shared_ptr<ui::TableViewCell> row;
    for (const auto& cell : results->visibleCells())
      for (const auto& label : app.findAllByText(name))
        if (label->isDescendantOf(cell.get())) row = cell;
    ASSERT_TRUE(row) << name << " among the results";
    app.tap(*row);
    settle();
  }
  // The top screen fills the window with no navigation bar over it, and `bottom` lies inside it.
  void expectOpensWithoutTheBar(ui::ViewController& card, const ui::View& bottom) {
    auto nav = navigation();
    ASSERT_TRUE(nav);
    EXPECT_TRUE(nav->isNavigationBarHidden());
    EXPECT_FALSE(test::UiEnvironment::isShown(*nav->navigationBar())) << "no \"‹ Back\" bar over the card";
    app.window().layoutIfNeeded();
    EXPECT_EQ(test::UiEnvironment::frameInWindow(*card.view()).minY(), 0) << "the card's own bar at the top";
    const ui::Rect bar = test::UiEnvironment::frameInWindow(bottom);
    EXPECT_TRUE(app.window().bounds().contains(bar.center())) << "its bottom bar on the screen";
    auto hit = app.tap(bottom);
    EXPECT_TRUE(hit && (hit.get() == &bottom || bottom.isDescendantOf(hit.get()))) << "and taken by a tap where it is drawn";
  }
};

// 三年二班家长群 → 群资料 → 群成员 → 搜索 "赵" → 赵敏.
TEST_F(SearchResultPushRoad, AGroupMemberCardFromTheSearchOpensWithoutTheNavigationBar) {
  ASSERT_TRUE(signInFromWelcomeAs("demo", "123456"));
  auto nav = navigation();
  ASSERT_TRUE(nav);
  auto details = openClassGroupDetails();
  ASSERT_TRUE(details);
  auto membersRow = details->tableview()->cellForRowAtIndexPath({0, 3});
  ASSERT_TRUE(membersRow);
  app.tap(*membersRow);
  settle();
  auto list = topAs<ZQVGroupMembersListVIewController>();
  ASSERT_TRUE(list);
  ASSERT_TRUE(app.findByText("赵敏")) << "the group's members fetched";

  searchAndOpen(*list->searchBar(), *list->searchController(), "赵", "赵敏", "group-member-search");
  auto card = topAs<ZQVChatGroupCardViewController>();
  ASSERT_TRUE(card);
  auto call = app.findByText("打电话");
  ASSERT_TRUE(call);
  picture("group-member-card-from-search");
  expectOpensWithoutTheBar(*card, *call);

  // Back on the list the search is still up, under no navigation bar, as it was left.
  nav->popViewControllerAnimated(true);
  settle();
  EXPECT_EQ(top(), list);
  EXPECT_EQ(list->searchBar()->text(), "赵");
  EXPECT_TRUE(nav->isNavigationBarHidden());
}

// The class address list, reached from "校通讯录" (pushed as the program does) through the screens
// the app's hooks open: searching "李" and opening the teacher 李华 pushes the card at once.
TEST_F(SearchResultPushRoad, AClassMemberCardFromTheSearchOpensWithoutTheNavigationBar) {
  ASSERT_TRUE(signInFromWelcomeAs("demo", "123456"));
  auto nav = navigation();
  ASSERT_TRUE(nav);
  nav->pushViewController(std::make_shared<ZQVChatContactViewController>(), true);
  settle();
  auto contacts = topAs<ZQVChatContactViewController>();
  ASSERT_TRUE(contacts);
  auto classesRow = contacts->tableview()->cellForRowAtIndexPath({0, 0});
  ASSERT_TRUE(classesRow);
  app.tap(*classesRow);
  settle();
  if (auto classes = topAs<ZQVClassAddressListViewController>()) {  // more than one class: 3班 is 7001
    auto classRow = app.findByText("3班");
    ASSERT_TRUE(classRow);
    app.tap(*classRow);
    settle();
  }
  auto list = topAs<ZQVClassAddressMemberListViewController>();
  ASSERT_TRUE(list);
  ASSERT_TRUE(app.findByText("李华")) << "the class's members fetched";

  searchAndOpen(*list->searchBar(), *list->searchController(), "李", "李华", "class-member-search");
  auto card = topAs<ZQVClassCardViewController>();
  ASSERT_TRUE(card);
  auto message = app.findByText("发消息");
  ASSERT_TRUE(message);
  picture("class-member-card-from-search");
  expectOpensWithoutTheBar(*card, *message);
}

// The status bar over a list's search. Searching, the navigation bar goes and a light grey strip
// lies under the status bar: its text turns dark while the search is up (after typing, and back
// from a card opened from the results, where it was light), and light again with 取消.
enum class SearchRoad { GroupMembers, Invitation, Colleagues };
struct StatusBarCase {
  const char* name;
  const char* account;
  SearchRoad road;
  const char* text;    // typed into the search
  const char* result;  // the result whose card is opened; null: the results open no card
  bool keepsSearch;    // the search is still up back from the card (else the list left it for the card)
};
void PrintTo(const StatusBarCase& c, std::ostream* os) { *os << c.name; }

class SearchStatusBar : public SearchResultPushRoad, public ::testing::WithParamInterface<StatusBarCase> {
 protected:
  // A list with a search as the road reaches it.
  struct SearchList {
    std::shared_ptr<BaseTableViewController> screen;
    std::shared_ptr<IMSearchBar> bar;
    std::shared_ptr<IMSearchDisplayController> search;
  };
  SearchList open(SearchRoad road) {
    switch (road) {
      case SearchRoad::GroupMembers: return groupMembers();
      case SearchRoad::Invitation: return invitation();
      case SearchRoad::Colleagues: return colleagues();
    }
    return {};
  }
  template <class Screen>
  static SearchList listOf(const std::shared_ptr<Screen>& screen) {
    if (!screen) return {};
    return {screen, screen->searchBar(), screen->searchController()};
  }
  // 三年二班家长群 → 群资料 → 群成员.
  SearchList groupMembers() {
    auto details = openClassGroupDetails();
    if (!details) return {};
    auto membersRow = details->tableview()->cellForRowAtIndexPath({0, 3});
    if (!membersRow) return {};
    app.tap(*membersRow);
    settle();
    return listOf(topAs<ZQVGroupMembersListVIewController>());
  }
  // The home page's menu (its right item), then `entry` in it.
  bool fromHomeMenu(const std::string& entry) {
    auto menu = app.findByTag(BaseViewController::kRightTag);
    if (!menu) return false;
    app.tap(*menu);
    settle();
    return tapText(entry);
  }
  // 群聊天 → 创建群组 → a new group → 邀请.
  SearchList invitation() {
    if (!fromHomeMenu("群聊天")) return {};
    auto more = app.findByTag(BaseViewController::kRightTag);
    if (!more) return {};
    app.tap(*more);
    settle();
    if (!tapText("创建群组")) return {};
    auto create = topAs<ZQVCreationGroupViewController>();
    if (!create) return {};
    typeInto(*create->groupCodeField(), "周末读书会");
    typeInto(*create->nickNameField(), "小燕妈妈");
    app.tap(*create->creationButton());
    settle();
    if (!tapText("邀请")) return {};
    return listOf(topAs<ZQVInviteAddContactViewController>());
  }
  // The teacher's 班通讯录 → 我的同事.
  SearchList colleagues() {
    // A teacher without children of her own passes the page offering to join a class.
    if (auto joinClass = topAs<ZQVRegisterFinishViewController>(); joinClass && !intoMainScreen(*joinClass)) return {};
    if (!fromHomeMenu("班通讯录") || !tapText("我的同事")) return {};
    return listOf(topAs<ZQVMyColleaguesListViewController>());
  }
  // The status bar's style, and its clock drawn in that style's ink.
  void expectStatusText(int style, const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(ui::Application::shared()->statusBarStyle(), style);
    const ui::Color ink = style == 1 ? ui::Color::white() : ui::Color::black();
    EXPECT_GT(test::UiEnvironment::pixelsNear(app.snapshot(), {150, 2, 75, 16}, ink), 30) << "the clock in that ink";
  }
};

TEST_P(SearchStatusBar, IsDarkOverTheSearchStripAndLightAgainAfterCancel) {
  const auto& c = GetParam();
  ASSERT_TRUE(signInFromWelcomeAs(c.account, "123456"));
  const SearchList list = open(c.road);
  ASSERT_TRUE(list.screen && list.bar && list.search) << "the list opens";
  expectStatusText(1, "the list under the green bar");

  app.tap(*list.bar);
  settle();
  expectStatusText(0, "the search begun");
  app.type(c.text);
  settle();
  expectStatusText(0, "after typing");
  picture(std::string("status-bar-") + c.name);

  if (c.result) {
    openResult(*list.search, c.result);
    ASSERT_NE(top(), list.screen) << "the card opens";
    expectStatusText(1, "the card");
    navigation()->popViewControllerAnimated(true);
    settle();
    ASSERT_EQ(top(), list.screen);
    if (c.keepsSearch) {
      ASSERT_EQ(list.bar->text(), c.text) << "the search still up";
      expectStatusText(0, "back from the card");
    } else {
      ASSERT_EQ(list.bar->text(), "") << "the search left for the card";
      expectStatusText(1, "back from the card, under the green bar");
      app.tap(*list.bar);
      app.type(c.text);
      settle();
      expectStatusText(0, "searching again");
    }
  }

  app.tap(*list.bar->cancelButton());
  settle();
  EXPECT_TRUE(list.bar->text().empty());
  expectStatusText(1, "取消");
}

// A search that matches nothing says so over its empty results ("无结果"); one that matches shows
// its rows and no such word, and 取消 takes the results away with it.
class SearchWithNoMatch : public SearchStatusBar {};

TEST_P(SearchWithNoMatch, SaysNoResults) {
  const auto& c = GetParam();
  ASSERT_TRUE(signInFromWelcomeAs(c.account, "123456"));
  const SearchList list = open(c.road);
  ASSERT_TRUE(list.screen && list.bar && list.search) << "the list opens";
  auto results = list.search->searchResultsTableView();
  ASSERT_TRUE(results);
  auto noResults = [&] {
    for (const auto& label : app.findAllByText("无结果"))
      if (label->isDescendantOf(results.get()) && test::UiEnvironment::isShown(*label)) return label;
    return std::shared_ptr<ui::View>();
  };

  app.tap(*list.bar);
  app.type("张三丰");
  settle();
  ASSERT_TRUE(test::UiEnvironment::isShown(*results)) << "the results are up";
  ASSERT_EQ(results->numberOfRowsInSection(0), 0);
  auto said = noResults();
  ASSERT_TRUE(said) << "无结果 over the empty results";
  const ui::Rect at = test::UiEnvironment::frameInWindow(*said);
  EXPECT_GE(at.minY(), test::UiEnvironment::frameInWindow(*list.bar).maxY()) << "under the search bar";
  EXPECT_LE(at.maxY(), ui::Keyboard::shared().frame().minY()) << "above the keyboard";
  picture(std::string("no-match-") + c.name);

  // A text that matches: rows, and no word.
  for (int i = 0; i < 3; ++i) ui::Keyboard::shared().deleteBackward();
  app.type(c.text);
  settle();
  EXPECT_GT(results->numberOfRowsInSection(0), 0);
  EXPECT_FALSE(noResults());

  app.tap(*list.bar->cancelButton());
  settle();
  EXPECT_FALSE(noResults());
}

// A tap on the dimming of a search with no text ends the search as 取消 does: the list, its bar and
// the navigation bar come back as they were. With text the results lie over that place and the tap
// leaves the search up.
class SearchDimming : public SearchStatusBar {};

TEST_P(SearchDimming, ATapOnItWithNoTextEndsTheSearch) {
  const auto& c = GetParam();
  ASSERT_TRUE(signInFromWelcomeAs(c.account, "123456"));
  const SearchList list = open(c.road);
  ASSERT_TRUE(list.screen && list.bar && list.search) << "the list opens";
  auto nav = navigation();
  ASSERT_TRUE(nav);
  app.window().layoutIfNeeded();
  const ui::Rect barBefore = test::UiEnvironment::frameInWindow(*list.bar);
  const ui::Rect tableBefore = test::UiEnvironment::frameInWindow(*list.screen->tableview());

  app.tap(*list.bar);
  settle();
  ASSERT_TRUE(list.search->isActive());
  ASSERT_TRUE(nav->isNavigationBarHidden());
  // Between the search bar and the keyboard.
  const ui::Point dimmed{app.window().bounds().width() / 2, test::UiEnvironment::frameInWindow(*list.bar).maxY() + 60};
  ASSERT_LT(dimmed.y, ui::Keyboard::shared().frame().minY());
  app.tapAt(dimmed);
  settle();
  EXPECT_FALSE(list.search->isActive()) << "the search ended";
  EXPECT_FALSE(list.bar->showsCancelButton());
  EXPECT_FALSE(list.bar->isFirstResponder());
  EXPECT_FALSE(ui::Keyboard::shared().isVisible());
  EXPECT_FALSE(nav->isNavigationBarHidden());
  EXPECT_TRUE(test::UiEnvironment::isShown(*nav->navigationBar()));
  app.window().layoutIfNeeded();
  EXPECT_EQ(test::UiEnvironment::frameInWindow(*list.bar), barBefore) << "the search bar where it was";
  EXPECT_EQ(test::UiEnvironment::frameInWindow(*list.screen->tableview()), tableBefore) << "the list where it was";
  expectStatusText(1, "the search ended, under the green bar");
  picture(std::string("dimming-tapped-") + c.name);

  // With text the tap lands on the results, and the search stays.
  app.tap(*list.bar);
  app.type("张三丰");
  settle();
  ASSERT_TRUE(test::UiEnvironment::isShown(*list.search->searchResultsTableView()));
  app.tapAt(dimmed);
  settle();
  EXPECT_TRUE(list.search->isActive());
  EXPECT_EQ(list.bar->text(), "张三丰");
  EXPECT_TRUE(test::UiEnvironment::isShown(*list.search->searchResultsTableView()));
  EXPECT_TRUE(nav->isNavigationBarHidden());

  app.tap(*list.bar->cancelButton());
  settle();
  EXPECT_FALSE(list.search->isActive());
}

const StatusBarCase kSearchRoads[] = {{"group-members", "demo", SearchRoad::GroupMembers, "赵", "赵敏", true},
                                      {"invitation", "demo", SearchRoad::Invitation, "赵", nullptr, false},
                                      {"colleagues", "lilaoshi", SearchRoad::Colleagues, "张", "张伟", false}};
std::string searchRoadName(const ::testing::TestParamInfo<StatusBarCase>& info) {
  std::string name = info.param.name;
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(Roads, SearchStatusBar, ::testing::ValuesIn(kSearchRoads), searchRoadName);
INSTANTIATE_TEST_SUITE_P(Roads, SearchWithNoMatch, ::testing::ValuesIn(kSearchRoads), searchRoadName);
INSTANTIATE_TEST_SUITE_P(Roads, SearchDimming, ::testing::ValuesIn(kSearchRoads), searchRoadName);

}  // namespace
