// The lists that turn to their newest rows a moment after they show (班级通知, 系统通知, 作业通知,
// 学习动态), each opened as the home-school list's row opens it: they turn unless the parent took
// the list first (a finger resting on it, the wheel moving it). A move the screen makes itself
// (as when a picture changes a row's height) is not the parent's, and a wheel that moved nothing
// took nothing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "ShellFixture.h"
#include "StoredNotices.h"
#include "foundation/BaseTableViewController.h"
#include "messaging/ChatListCell.h"
#include "messaging/MessagingHooks.h"
#include "studyfeed/feed/ZQVOperationStudyDynamic.h"
#include "studyfeed/feed/ZQVStudyDynamicModel.h"
#include "sys/Json.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/Window.h"

namespace {

using sys::Json;

// Study-feed items for the signed-in parent's child, as the notices pull stores them.
void storeFeedItems(const std::string& parentId, int count) {
  for (int i = 0; i < count; ++i) {
    const Json details = {{"studentUserId", "3" + parentId}, {"studentRealName", "李小明"}, {"homeworkType", "1"},
                          {"learningDynaType", "1"}, {"homeworkName", "练习" + std::to_string(i)}};
    auto item = ZQVStudyDynamicModel::studyDynamicWithDic({{"noticeId", std::to_string(8000 + i)},
                                                            {"content", "动态"},
                                                            {"sendTime", "2026-03-01 09:00:00"},
                                                            {"learningDynaType", "1"},
                                                            {"learningDynaContent", details.dump()}});
    item->unreadCount = "1";
    item->loginUserId = parentId;
    ZQVOperationStudyDynamic::addStudyDynamicModelToDB(item);
  }
}

// Whether the list's last row lies in view.
bool newestInView(ui::TableView& table) {
  const int rows = table.numberOfRowsInSection(0);
  if (rows == 0) return false;
  const ui::Rect last = table.rectForRowAtIndexPath(ui::IndexPath::forRow(rows - 1, 0));
  const ui::Rect shown = table.bounds();
  return last.minY() < shown.maxY() && last.maxY() > shown.minY();
}

class ListsTurnToTheNewest : public ShellFixture {};

TEST_F(ListsTurnToTheNewest, UnlessTheParentTookTheListFirst) {
  auto tabBar = mainScreen();
  ASSERT_TRUE(tabBar);
  app.runUntilIdle();
  const std::string parentId = test::AppEnvironment::parent().value("userId", "");
  storeUnreadNotices("1", 25);
  storeUnreadNotices("2", 25);
  storeUnreadNotices("4", 25);
  storeFeedItems(parentId, 25);
  auto navigation = tabBar->navigationController();
  ASSERT_TRUE(navigation);

  struct List {
    const char* name;
    int kind;
  };
  const List lists[] = {{"班级通知", ZQVChatListModel::kClassNotice},
                        {"系统通知", ZQVChatListModel::kSystemNotice},
                        {"作业通知", ZQVChatListModel::kHomework},
                        {"学习动态", ZQVChatListModel::kStudyFeed}};
  const ui::Point onTheList{187, 400};
  // Each 0.1 s after the list shows (the study feed's is still empty then: it reads its rows as it
  // turns, and the wheel pulls it past its end).
  struct Act {
    const char* name;
    std::function<void(BaseTableViewController&)> act;
    bool turns;
  };
  const Act acts[] = {
      {"left alone", [](BaseTableViewController&) {}, true},
      {"a finger resting on it",
       [&](BaseTableViewController&) { app.window().sendTouch(70, ui::TouchPhase::Began, onTheList); }, false},
      {"the wheel", [&](BaseTableViewController&) { app.window().sendWheel(onTheList, {0, -40}, {0, -1}); }, false},
      {"moved by the screen itself",
       [](BaseTableViewController& list) { list.tableview()->setContentOffset({0, 30}); }, true},
  };
  for (const auto& list : lists) {
    for (const auto& act : acts) {
      SCOPED_TRACE(std::string(list.name) + ", " + act.name);
      auto screen = std::dynamic_pointer_cast<BaseTableViewController>(messagingHooks().listScreen(list.kind));
      ASSERT_TRUE(screen);
      navigation->pushViewController(screen, false);
      app.advance(0.1);
      ASSERT_TRUE(screen->tableview());
      act.act(*screen);
      app.advance(1.0);
      app.runUntilIdle();
      ASSERT_GE(screen->tableview()->numberOfRowsInSection(0), 10) << "more than a screen of rows";
      EXPECT_EQ(newestInView(*screen->tableview()), act.turns);
      app.window().sendTouch(70, ui::TouchPhase::Cancelled, onTheList);
      navigation->popToRootViewControllerAnimated(false);
      app.advance(1.0);
    }
  }
}

}  // namespace
