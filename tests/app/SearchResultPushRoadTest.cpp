#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "DemoServiceRoad.h"
#include "contacts/screens/ZQVClassAddressListViewController.h"
#include "contacts/screens/ZQVClassAddressMemberListViewController.h"
#include "contacts/screens/ZQVClassCardViewController.h"
#include "foundation/IMSearchBar.h"
#include "foundation/IMSearchDisplayController.h"
#include "groups/screens/ZQVChatContactViewController.h"
#include "groups/screens/ZQVChatGroupCardViewController.h"
#include "groups/screens/ZQVChatGroupDetailViewController.h"
#include "groups/screens/ZQVGroupMembersListVIewController.h"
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

}  // namespace
