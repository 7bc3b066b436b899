// "我的群组" opened again from the home-school tab's "+" menu, as a parent does: after going back,
// after a visit to 加入群组 and back, and after a sign-out and another person's sign-in. Each
// opening draws its rows in the window; the next person gets a screen of their own, with their
// groups.
#include <QImage>

#include <filesystem>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "groups/screens/ZQVAddGroupViewController.h"
#include "groups/screens/ZQVGroupListViewController.h"
#include "kits/ChatHub.h"
#include "kits/ChatMessage.h"
#include "sys/Json.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

namespace {

using sys::Json;

Json groupsAnswer(const std::vector<std::pair<std::string, std::string>>& groups) {
  Json list = Json::array();
  int id = 3001;
  for (const auto& [imGroupId, name] : groups) {
    list.push_back({{"groupId", std::to_string(id++)}, {"imGroupId", imGroupId}, {"groupName", name},
                    {"groupType", "9"}, {"userCount", "3"}});
  }
  return Json{{"result", "1"}, {"msg", ""}, {"data", list}};
}

class GroupListAgainRoad : public ShellFixture {
 protected:
  void SetUp() override {
    app.service.reply("/05/0", groupsAnswer({{"90002", "王家群"}, {"90003", "三年二班家长群"}}));
    tabBar = mainScreen();
    ASSERT_TRUE(tabBar);
    settle(5.0);  // the messaging login and the group list after launch
    tabBar->selectHomeSchoolViewCtrl();
    settle();
  }
  void settle(double seconds = 0.5) {
    app.runUntilIdle();
    app.advance(seconds);
    app.runUntilIdle();
  }
  std::shared_ptr<ui::NavigationController> navigation() { return tabBar->navigationController(); }

  // "+" on the vavo bar, then "群聊天" in its menu: the screen on top afterwards.
  std::shared_ptr<ZQVGroupListViewController> openGroups() {
    auto home = tabBar->homeSchoolViewCtrl();
    EXPECT_EQ(navigation()->topViewController(), tabBar);
    if (!home->nRightButton()) return nullptr;
    app.tap(*home->nRightButton());
    app.advance(0.35);
    auto menu = home->upDownView();
    if (!menu) return nullptr;
    auto row = menu->tableview()->cellForRowAtIndexPath({0, 1});
    if (!row) return nullptr;
    app.tap(*row);
    settle(1.0);
    return std::dynamic_pointer_cast<ZQVGroupListViewController>(navigation()->topViewController());
  }
  // The back item on the bar, as shown.
  void back(const BaseViewController& screen) {
    ASSERT_TRUE(screen.nLeftView());
    ASSERT_TRUE(screen.nLeftView()->window()) << "the back item is on the bar";
    app.tap(*screen.nLeftView());
    settle(1.0);
  }
  // The list lies in the window and each name is drawn in it, in the list's own rows.
  void expectRows(ZQVGroupListViewController& list, const std::vector<std::string>& names) {
    auto table = list.tableview();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->window(), list.view()->window()) << "the list is on the screen";
    ASSERT_TRUE(list.view()->window());
    EXPECT_TRUE(list.tableHeadView() && list.tableHeadView()->superview().get() == table.get()) << "the pull header";
    ASSERT_EQ(list.dataSource().size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
      auto cell = table->cellForRowAtIndexPath({0, static_cast<int>(i)});
      ASSERT_TRUE(cell) << names[i];
      EXPECT_TRUE(cell->window()) << names[i];
      auto drawn = app.findByText(names[i]);
      ASSERT_TRUE(drawn) << names[i];
      EXPECT_TRUE(test::UiEnvironment::isShown(*drawn)) << names[i];
    }
  }
  // "群聊天" from vavo, its rows drawn; `when` names the opening in failures.
  std::shared_ptr<ZQVGroupListViewController> openAndExpect(const std::vector<std::string>& names,
                                                            const std::string& when) {
    SCOPED_TRACE(when);
    auto list = openGroups();
    EXPECT_TRUE(list);
    if (list) expectRows(*list, names);
    return list;
  }
  QImage shot(const std::string& name) {
    settle(4.0);  // passing notices gone
    const auto path = std::filesystem::current_path() / "screenshots" / "group-list-again" / (name + ".png");
    std::filesystem::create_directories(path.parent_path());
    EXPECT_TRUE(app.screenshot(path)) << name;
    return app.snapshot();
  }

  std::shared_ptr<ZQVTabBarCtrl> tabBar;
};

TEST_F(GroupListAgainRoad, OpenedAgainAfterBackAndAfterJoiningItDrawsItsRows) {
  const std::vector<std::string> names{"王家群", "三年二班家长群"};
  auto list = openAndExpect(names, "the first opening");
  ASSERT_TRUE(list);
  back(*list);
  ASSERT_EQ(navigation()->topViewController(), tabBar);

  list = openAndExpect(names, "the second opening");
  ASSERT_TRUE(list);
  shot("second-opening");
  // A drag down asks the service for the groups again.
  const auto asked = app.requestsTo("/05/0").size();
  const ui::Rect table = test::UiEnvironment::frameInWindow(*list->tableview());
  app.swipe({table.midX(), table.y() + 40}, {table.midX(), table.y() + 340}, 0.5, 10);
  EXPECT_TRUE(settleUntil([&] { return app.requestsTo("/05/0").size() > asked; })) << "the pull-down fetched";
  settle(1.0);

  // 加入群组 from the list's "+", back to the list, back to vavo, and the list once more.
  app.tap(*list->nRightButton());
  settle();
  auto join = app.findByText("加入群组");
  ASSERT_TRUE(join);
  app.tap(*join);
  settle(1.0);
  auto joining = std::dynamic_pointer_cast<ZQVAddGroupViewController>(navigation()->topViewController());
  ASSERT_TRUE(joining);
  back(*joining);
  ASSERT_EQ(navigation()->topViewController(), list);
  {
    SCOPED_TRACE("back from joining");
    expectRows(*list, names);
  }
  back(*list);
  ASSERT_EQ(navigation()->topViewController(), tabBar);
  openAndExpect(names, "opened after joining");
}

// One parent signs out and another signs in on the same phone: the second one's first "群聊天"
// shows their own groups on a screen of their own, nothing of the first one's kept behind.
TEST_F(GroupListAgainRoad, AfterAnotherPersonSignsInTheirOwnGroupsAreDrawn) {
  // A teacher's message to the first parent: a row of the conversation list the screen keeps too.
  app.hub->registerAccount("20009", "pw");
  kits::ChatMessage message("20001", kits::ChatMessageBody::makeText("明天带彩笔"));
  message.from = "20009";
  message.setExt({{"fromConversavtionName", "李老师"}});
  app.hub->injectMessage(message);
  settle();
  ASSERT_TRUE(app.findByText("李老师"));

  auto first = openAndExpect({"王家群", "三年二班家长群"}, "the first person's");
  ASSERT_TRUE(first);
  back(*first);

  app.delegate->logOutMethod();
  settle(1.0);
  EXPECT_FALSE(tabBar->homeSchoolViewCtrl()->groupController()) << "the signed-out person's screen is not kept";

  app.hub->registerAccount("20002", test::AppEnvironment::chatSecret("20002"));
  app.service.reply("/05/0", groupsAnswer({{"90007", "三班家长群"}}));
  signInFromDrawer(tabBar, test::AppEnvironment::parent("20002"));
  settle(5.0);
  tabBar->selectHomeSchoolViewCtrl();
  settle();
  auto second = openAndExpect({"三班家长群"}, "the next person's");
  ASSERT_TRUE(second);
  EXPECT_NE(second.get(), first.get()) << "a screen of the new person's own";
  EXPECT_FALSE(app.findByText("王家群"));
  shot("after-another-sign-in");
  back(*second);
  EXPECT_FALSE(app.findByText("李老师")) << "the first parent's conversation";
}

}  // namespace
