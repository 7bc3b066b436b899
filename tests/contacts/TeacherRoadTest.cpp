#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "accounts/ZQVClassInfoModel.h"
#include "app/ZQVRootNaviController.h"
#include "app/ZQVTabBarCtrl.h"
#include "classes/ZQVClassCell.h"
#include "contacts/screens/ZQVColleagueDetailViewController.h"
#include "contacts/screens/ZQVCommunicationListViewController.h"
#include "contacts/screens/ZQVCommunicationViewController.h"
#include "contacts/screens/ZQVMyClassesListDetailViewController.h"
#include "contacts/screens/ZQVMyClassesListViewController.h"
#include "contacts/screens/ZQVMyColleaguesListViewController.h"
#include "notices/screens/ZQVHomeSchoolUpDownView.h"
#include "notices/screens/ZQVHomeSchoolViewController.h"
#include "server/ZQVUserDefaults.h"
#include "support/app/AppEnvironment.h"
#include "support/ui/UiEnvironment.h"
#include "sys/Json.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/TableView.h"
#include "ui/Window.h"

using sys::Json;

namespace {

// Runs the loop for `seconds` of the virtual clock and lets the work settle.
void settleApp(test::AppEnvironment& app, double seconds) {
  app.runUntilIdle();
  app.advance(seconds);
  app.runUntilIdle();
}

// The home-school menu's "班通讯录", as a user opens it; the entry screen it leaves on top.
std::shared_ptr<ZQVCommunicationViewController> openAddressBookFromMenu(test::AppEnvironment& app) {
  auto tabBar = ZQVTabBarCtrl::synchronizationTabBar();
  if (!tabBar) return nullptr;
  auto home = tabBar->homeSchoolViewCtrl();
  home->rightItemAction();
  settleApp(app, 0.4);
  if (!home->upDownView()) return nullptr;
  home->upDownView()->tableViewDidSelectRowAtIndexPath(*home->upDownView()->tableview(), ui::IndexPath::forRow(0, 0));
  settleApp(app, 0.6);
  settleApp(app, 0.6);
  auto root = std::dynamic_pointer_cast<ZQVRootNaviController>(app.window().rootViewController());
  return root ? std::dynamic_pointer_cast<ZQVCommunicationViewController>(root->topViewController()) : nullptr;
}

// A teacher's road through the app as it is wired at start-up: the home-school menu's "班通讯录",
// the contacts home, the colleagues, one colleague's card, and a class's address book.
class TeacherRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    auto colleague = [](const char* id, const char* name, const char* mobile, const char* im) {
      return Json{{"userId", id}, {"userType", "T"}, {"realName", name}, {"mobile", mobile}, {"isImUser", im}};
    };
    app.service.reply("/06/4", {{"result", "1"},
                                {"data", Json::array({colleague("20009", "张老师", "13900139000", "1"),
                                                      colleague("20010", "李老师", "13800001111", "1"),
                                                      colleague("20011", "王老师", "13812345678", "0")})}});
    app.service.handle("/001/04/11", [](const fake::Request& request) {
      if (request.params.value("isCurUser", "") == "1") {
        return fake::Reply::result(
            1, "", Json{{"colleagueCount", "3"},
                        {"classes", Json::array({{{"classId", "7003"}, {"className", "1班"}, {"userCount", "28"}},
                                                 {{"classId", "7001"}, {"className", "3班"}, {"userCount", "35"}}})}});
      }
      return fake::Reply::result(1, "", Json{{"classes", Json::array({{{"classId", "7002"}, {"className", "2班"},
                                                                         {"subjects", {{"2", "数学"}}}}})}});
    });
    app.service.reply("/001/04/1", {{"result", "1"},
                                    {"data", {{"classId", "7001"},
                                              {"teachers", Json::array({{{"userId", "20009"}, {"userType", "T"},
                                                                         {"realName", "张老师"}, {"isImUser", "1"}}})},
                                              {"students", Json::array({{{"userId", "30001"}, {"userType", "S"},
                                                                         {"realName", "李小明"}}})}}}});
    app.storeSignIn(test::AppEnvironment::teacher());
    ZQVUserDefaults::setIsLogin(true);
    app.launch();
    settle(0.1);
    settle(3);
  }
  void settle(double seconds = 0.6) { settleApp(app, seconds); }
  std::shared_ptr<ZQVRootNaviController> root() {
    return std::dynamic_pointer_cast<ZQVRootNaviController>(app.window().rootViewController());
  }
  template <class T>
  std::shared_ptr<T> topAs() {
    auto nav = root();
    return nav ? std::dynamic_pointer_cast<T>(nav->topViewController()) : nullptr;
  }
  // 3班 with 40 students not yet signed up (each row offers 邀请), opened from the contacts home
  // as the teacher does: its class book, on top.
  std::shared_ptr<ZQVMyClassesListViewController> openLongClassBook() {
    Json students = Json::array();
    for (int i = 0; i < 40; ++i)
      students.push_back({{"userId", std::to_string(30100 + i)}, {"userType", "S"},
                          {"realName", "学生" + std::to_string(i)},
                          {"mobile", "139000001" + std::to_string(10 + i)}, {"isInvite", "1"}});
    app.service.reply("/001/04/1", {{"result", "1"}, {"data", {{"classId", "7001"}, {"students", students}}}});
    app.service.reply("/001/08/1", {{"result", "1"}});
    auto book = openAddressBookFromMenu(app);
    if (!book || !book->communicationListCtrl()) return nullptr;
    auto contacts = book->communicationListCtrl();
    contacts->tableViewDidSelectRowAtIndexPath(*contacts->tableview(), {1, 1});  // 3班
    settle();
    settle();
    auto classBook = topAs<ZQVMyClassesListViewController>();
    return classBook && classBook->classPage() ? classBook : nullptr;
  }
  // The middle of a 邀请 button well inside `list` (100 points from its ends), where it is now.
  static std::optional<ui::Point> inviteWellInside(ui::TableView& list) {
    const ui::Rect frame = test::UiEnvironment::frameInWindow(list);
    for (const auto& view : list.visibleCells())
      if (auto cell = std::dynamic_pointer_cast<ZQVClassCell>(view); cell && cell->rightButtonTitle() == "邀请") {
        const ui::Point at = test::UiEnvironment::centerInWindow(*cell->inviteBtn());
        if (at.y > frame.minY() + 100 && at.y < frame.maxY() - 100) return at;
      }
    return std::nullopt;
  }
  void shoot(const char* name) {
    std::filesystem::create_directories("screenshots/contacts/teacher");
    app.snapshot().save(("screenshots/contacts/teacher/" + std::string(name)).c_str());
  }

  test::AppEnvironment app;
};

TEST_F(TeacherRoad, FromTheMenuToAColleaguesCardAndAClassesBook) {
  auto book = openAddressBookFromMenu(app);
  ASSERT_TRUE(book);
  auto contacts = book->communicationListCtrl();
  ASSERT_TRUE(contacts);
  ASSERT_EQ(contacts->classes().size(), 2u);
  EXPECT_EQ(contacts->classes()[0]->className, "1班");
  EXPECT_TRUE(app.findByText("我的同事"));
  EXPECT_TRUE(app.findByText("35人"));
  std::filesystem::create_directories("screenshots/contacts/teacher");
  auto shot = app.snapshot();
  shot.save("screenshots/contacts/teacher/contacts-home.png");
  // The colleagues row's blue icon and a class row's green one, where the rows put them.
  auto colleaguesRow = std::dynamic_pointer_cast<ZQVCommunicationCell>(contacts->tableview()->cellForRowAtIndexPath({0, 0}));
  auto classRow = std::dynamic_pointer_cast<ZQVCommunicationCell>(contacts->tableview()->cellForRowAtIndexPath({1, 0}));
  ASSERT_TRUE(colleaguesRow && classRow);
  // Beside the glyph, inside the icon.
  const ui::Point blueAt = test::UiEnvironment::centerInWindow(*colleaguesRow->iconView());
  const ui::Color blue = test::UiEnvironment::colorAt(shot, {blueAt.x - 13, blueAt.y});
  EXPECT_GT(blue.b, blue.r + 0.3);
  const ui::Point greenAt = test::UiEnvironment::centerInWindow(*classRow->iconView());
  const ui::Color green = test::UiEnvironment::colorAt(shot, {greenAt.x - 13, greenAt.y});
  EXPECT_GT(green.g, green.b + 0.3);

  contacts->tableViewDidSelectRowAtIndexPath(*contacts->tableview(), {0, 0});
  settle();
  settle();
  auto colleagues = topAs<ZQVMyColleaguesListViewController>();
  ASSERT_TRUE(colleagues);
  EXPECT_EQ(colleagues->dataSource().size(), 3u);
  EXPECT_TRUE(app.findByText("王老师"));
  shoot("colleagues.png");

  // 王老师 is in section "W".
  colleagues->tableViewDidSelectRowAtIndexPath(*colleagues->tableview(), {1, 0});
  settle();
  auto card = topAs<ZQVColleagueDetailViewController>();
  ASSERT_TRUE(card);
  EXPECT_TRUE(app.findByText("任教信息"));
  EXPECT_TRUE(app.findByText("邀请安装App"));
  shoot("colleague.png");

  root()->popToViewController(book, false);
  settle();
  EXPECT_EQ(book->communicationListCtrl(), contacts) << "the same home is refreshed";
  contacts->tableViewDidSelectRowAtIndexPath(*contacts->tableview(), {1, 1});
  settle();
  settle();
  auto classBook = topAs<ZQVMyClassesListViewController>();
  ASSERT_TRUE(classBook);
  ASSERT_TRUE(classBook->classPage());
  EXPECT_EQ(classBook->classPage()->classID(), "7001");
  EXPECT_TRUE(app.findByText("3班通讯录"));
  EXPECT_TRUE(app.findByText("李小明"));
  shoot("class-page.png");
}

// The teacher flicks a long class list (300 points released within 0.1 s) and clicks while it
// glides: the click only stops it. Neither the row passing under the pointer opens nor its 邀请 sends
// an invitation; on the list at rest the same 邀请 invites.
TEST_F(TeacherRoad, AClickOnTheGlidingClassListOnlyStopsIt) {
  auto classBook = openLongClassBook();
  ASSERT_TRUE(classBook);
  auto& list = *classBook->classPage()->tableview();
  ASSERT_TRUE(app.findByText("邀请"));
  const ui::Rect frame = test::UiEnvironment::frameInWindow(list);
  for (const bool onInvite : {true, false}) {
    SCOPED_TRACE(onInvite ? "on a passing 邀请" : "on a passing row");
    app.swipe({frame.midX(), frame.minY() + 360}, {frame.midX(), frame.minY() + 60}, 0.1, 6);
    app.advance(0.05);
    ASSERT_TRUE(list.isGliding());
    const double stoppedAt = list.contentOffset().y;
    const auto invite = inviteWellInside(list);
    ASSERT_TRUE(invite);
    // A quick click, as a mouse's: down and up within 0.02 s.
    const ui::Point at = onInvite ? *invite : ui::Point{100, invite->y};
    app.window().sendTouch(90, ui::TouchPhase::Began, at);
    app.advance(0.02);
    app.window().sendTouch(90, ui::TouchPhase::Ended, at);
    settle(1);
    EXPECT_EQ(list.contentOffset().y, stoppedAt);
    EXPECT_TRUE(topAs<ZQVMyClassesListViewController>() == classBook) << "a member's screen opened";
    EXPECT_TRUE(app.requestsTo("/001/04/2").empty());
    EXPECT_TRUE(app.requestsTo("/001/08/1").empty());
  }

  const auto invite = inviteWellInside(list);
  ASSERT_TRUE(invite);
  app.tapAt(*invite);
  settle(1);
  EXPECT_EQ(app.requestsTo("/001/08/1").size(), 1u);
}

// The teacher clicks the wheel notch by notch to the end of a long class list at an ordinary pace
// (0.3 s apart) and one notch more, which pulls the list past its end. Half a second later, while
// the wheel still holds the pull, a click is no click on a gliding list: on a row's 邀请 it invites,
// on a row it opens the member; the list springs back behind it.
TEST_F(TeacherRoad, AClickOnTheClassListTheWheelHoldsPastItsEndIsTaken) {
  auto classBook = openLongClassBook();
  ASSERT_TRUE(classBook);
  auto& list = *classBook->classPage()->tableview();
  const ui::Rect frame = test::UiEnvironment::frameInWindow(list);
  for (const bool onInvite : {true, false}) {
    SCOPED_TRACE(onInvite ? "on a row's 邀请" : "on a row");
    for (int notch = 0; notch < 100 && !list.isDragging(); ++notch) {
      if (notch > 0) app.advance(0.3);
      app.window().sendWheel(frame.center(), {0, -60}, {0, -1});
    }
    ASSERT_TRUE(list.isDragging()) << "the wheel pulls past the end";
    const double end = list.maximumContentOffset().y;
    ASSERT_GT(list.contentOffset().y, end);
    app.advance(0.5);
    const auto invite = inviteWellInside(list);
    ASSERT_TRUE(invite);
    const auto invitations = app.requestsTo("/001/08/1").size();
    app.tapAt(onInvite ? *invite : ui::Point{100, invite->y});
    settle(1);
    if (onInvite) {
      EXPECT_EQ(app.requestsTo("/001/08/1").size(), invitations + 1) << "invited";
      EXPECT_EQ(list.contentOffset().y, end) << "sprung back";
    } else {
      EXPECT_FALSE(topAs<ZQVMyClassesListViewController>() == classBook) << "the member's screen opened";
    }
  }
}

// A parent's road: the same menu row opens the class address books of the children's classes, one
// tab per class, each page loading its class's members when its tab is first shown.
TEST(ParentRoad, FromTheMenuToTheChildrensClassBooks) {
  test::AppEnvironment app;
  Json parent = test::AppEnvironment::parent();
  Json first = test::AppEnvironment::student("30001");
  first["status"] = "1";
  first["classes"] = Json::array({{{"classId", "7001"}, {"className", "3班"}, {"imGroupId", "90001"}}});
  Json second = test::AppEnvironment::student("30002");
  second["status"] = "1";
  second["classes"] = Json::array({{{"classId", "7002"}, {"className", "1班"}}});
  parent["genearChilds"] = Json::array({first, second});
  app.service.handle("/001/04/1", [](const fake::Request& request) {
    const std::string classId = request.params.value("classId", "");
    return fake::Reply::result(
        1, "", Json{{"classId", classId},
                    {"teachers", Json::array({{{"userId", "20009"}, {"userType", "T"}, {"realName", "李老师"},
                                               {"isImUser", "1"}, {"mobile", "13900000009"}}})},
                    {"students", Json::array({{{"userId", classId == "7001" ? "30001" : "30002"}, {"userType", "S"},
                                               {"realName", classId == "7001" ? "李小明" : "李小红"}}})}});
  });
  app.storeSignIn(parent);
  ZQVUserDefaults::setIsLogin(true);
  app.launch();
  auto settle = [&](double seconds) { settleApp(app, seconds); };
  settle(0.1);
  settle(3);
  auto book = openAddressBookFromMenu(app);
  ASSERT_TRUE(book);
  EXPECT_FALSE(book->communicationListCtrl());
  auto books = book->classesListCtrl();
  ASSERT_TRUE(books);
  ASSERT_TRUE(books->tabsSlideView());
  EXPECT_TRUE(app.findByText("1班"));
  EXPECT_TRUE(app.findByText("3班"));
  EXPECT_TRUE(app.findByText("李小红"));
  auto sent = app.requestsTo("/001/04/1");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].params, (Json{{"classId", "7002"}}));
  std::filesystem::create_directories("screenshots/contacts/parent");
  app.snapshot().save("screenshots/contacts/parent/contacts-book.png");

  // The second tab: its page is made and loads 3班, with the class group's header.
  app.tap(*books->tabsSlideView()->butArr().at(1));
  settle(0.6);
  settle(0.6);
  ASSERT_EQ(books->pageListArr().size(), 2u);
  EXPECT_EQ(books->classPage()->classID(), "7001");
  ASSERT_EQ(app.requestsTo("/001/04/1").size(), 2u);
  EXPECT_TRUE(app.findByText("李小明"));
  EXPECT_TRUE(app.findByText("发起群聊"));
  // The bar stays the address book's: its title and "me", with the shown class's "一键邀请".
  EXPECT_TRUE(app.findByText("班通讯录"));
  EXPECT_FALSE(app.findByText("校通讯录"));
  EXPECT_TRUE(app.findByText("一键邀请"));
  app.snapshot().save("screenshots/contacts/parent/contacts-tab.png");

  // Pushed from the menu, the book's bar carries the back item, and it goes back.
  auto root = std::dynamic_pointer_cast<ZQVRootNaviController>(app.window().rootViewController());
  ASSERT_TRUE(root);
  const auto depth = root->viewControllers().size();
  auto back = app.findByText("返回");
  ASSERT_TRUE(back);
  app.tap(*back);
  settle(0.6);
  EXPECT_EQ(root->viewControllers().size(), depth - 1);
  EXPECT_FALSE(std::dynamic_pointer_cast<ZQVCommunicationViewController>(root->topViewController()));
}

}  // namespace
