/*
 * Checks the homework notice list inside the running app, signed in as a parent whose children and
 * classes decide the tabs. Notices are written straight to the local database, and the list picks
 * them up when it opens, changes page, is pulled down or hears the new-notices notification. The
 * first page shows all classes and each further page shows one, with a single table moved onto the
 * page in view. Tests that need notices at opening therefore store them first, while the arrival
 * tests store them afterwards and post the notification.
 */
#include <gtest/gtest.h>

#include "HomeworkAppFixture.h"
#include "accounts/ZQVClassInfoModel.h"
#include "foundation/ZQVNODataErrView.h"
#include "groups/ZQVChatPersonModel.h"
#include "groups/screens/ZQVContactCardViewController.h"
#include "homework/screens/ZQVHomeWorkNotificationListViewController.h"
#include "messaging/ChatListCell.h"
#include "messaging/MessagingHooks.h"
#include "notices/ZQVNotificationModel.h"
#include "notices/ZQVOperationNotificatio.h"
#include "notices/screens/ZQVNoificationReceiveTableViewCell.h"
#include "sys/NotificationCenter.h"
#include "ui/Button.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"

using sys::Json;
using NoticeList = ZQVHomeWorkNotificationListViewController;

// The list opened as the conversation list's entry opens it, over the app signed in as a parent.
class HomeworkNotices : public HomeworkAppFixture {
 protected:
  // The child is taken by value, so the caller's object stays without classes.
  static Json inClasses(Json child, const Json& classes) {
    child["classes"] = classes;
    return child;
  }
  static Json klass(const std::string& id, const std::string& name) { return {{"classId", id}, {"className", name}}; }
  // A homework notice numbered `n` (later numbers are newer) about `childId`, sent to `classIds`.
  static void store(int n, const std::string& classIds, const std::string& childId = "30001",
                    const std::string& sender = "20009") {
    auto notice = std::make_shared<ZQVNotificationModel>();
    // Ids and times both follow n: store(2, ...) gives id "1002" at 08:02. The padded minute keeps
    // times in order when compared as text, and n has to stay below 60 to remain a valid minute.
    notice->notieId = std::to_string(1000 + n);
    notice->pushType = "4";
    // May name several classes separated by commas, as in "7001,70".
    notice->objectIds = classIds;
    notice->contentId = childId;
    notice->sendUserId = sender;
    notice->sendRealName = "王老师";
    notice->content = "作业" + std::to_string(n);
    char time[32];
    std::snprintf(time, sizeof time, "2026-12-01 08:%02d:00", n);
    notice->sendTime = time;
    notice->unreadCount = "1";
    ZQVOperationNotificatio::addReceiveModelToDB(notice);
  }
  // Opening has lasting effects besides showing the screen: stored homework notices become read,
  // and the service is told so. Counts of unread notices have to be judged with that in mind.
  void openList() {
    list = std::make_shared<NoticeList>();
    list->setBackTitle("vavo");
    tabBar->navigationController()->pushViewController(list, false);
    app.runUntilIdle();
    app.advance(0.6);
  }
  std::vector<std::string> ids() const {
    std::vector<std::string> out;
    for (const auto& n : list->dataSource()) out.push_back(n->notieId);
    return out;
  }
  // Gives an empty vector when there is no strip, which is the case for a parent with one class.
  std::vector<std::string> tabTitles() const {
    std::vector<std::string> titles;
    if (list->tabsSlideView())
      for (const auto& b : list->tabsSlideView()->butArr()) titles.push_back(b->currentTitle());
    return titles;
  }
  std::shared_ptr<NoticeList> list;
};

// Three children share two classes, and the class names are given in the order B, A, A. The strip
// must merge the repeated class, sort the rest by name and put the tab for everything first.
TEST_F(HomeworkNotices, TabsAreTheChildrensDistinctClassesByName) {
  launchSignedIn(parentWith(Json::array({inClasses(child("30001", "甲"), Json::array({klass("b", "B班")})),
                                         inClasses(child("30002", "乙"), Json::array({klass("a", "A班")})),
                                         inClasses(child("30003", "丙"), Json::array({klass("a", "A班")}))})));
  openList();
  EXPECT_EQ(tabTitles(), (std::vector<std::string>{"全部", "A班", "B班"}));
  // One page for each tab, 375 wide: three tabs make 1125.
  EXPECT_NEAR(list->pageScrollView()->contentSize().width, 3 * 375, 0.5);
  EXPECT_NEAR(list->tableview()->frame().height(), 667 - 64 - 44, 0.5);
  EXPECT_TRUE(app.findByText("作业通知"));
  ASSERT_EQ(app.requestsTo("/02/10").size(), 1u) << "opening marks the homework notices read on the server";
  EXPECT_EQ(app.requestsTo("/02/10")[0].params, (Json{{"userId", "20001"}, {"status", "4"}, {"noticeTypes", {"4"}}}));
}

TEST_F(HomeworkNotices, OneClassHasNoStripButASecondPage) {
  launchSignedIn(parentWith(Json::array({inClasses(child("30001", "甲"), Json::array({klass("a", "A班")}))})));
  openList();
  EXPECT_FALSE(list->tabsSlideView());
  EXPECT_NEAR(list->pageScrollView()->contentSize().width, 2 * 375, 0.5);
  // Stored after opening and without a notification, so it can appear only because changing the
  // page reads the database again.
  store(1, "a");
  list->pageScrollView()->setContentOffset({375, 0});
  // Setting the offset in code is not a drag, so the end of the movement is reported by hand.
  // Offset 375 over a page width of 375 selects page 1, the class page.
  list->scrollViewDidEndDecelerating(*list->pageScrollView());
  ASSERT_TRUE(list->classModel());
  EXPECT_EQ(list->classModel()->classId, "a");
  EXPECT_NEAR(list->tableview()->frame().x(), 375, 0.5) << "the table moves onto the page in view";
  EXPECT_EQ(ids(), (std::vector<std::string>{"1001"}));
}

// The second page of a parent with one class has no tab: a sideways drag over the list is the
// only way there, on the screen the conversation list's entry opens.
TEST_F(HomeworkNotices, ASidewaysDragOverTheListReachesTheSecondPage) {
  launchSignedIn(parentWith(Json::array({inClasses(child("30001", "甲"), Json::array({klass("a", "A班")}))})));
  store(1, "a");
  store(2, "b");
  list = std::dynamic_pointer_cast<NoticeList>(messagingHooks().listScreen(ZQVChatListModel::kHomework));
  ASSERT_TRUE(list);
  tabBar->navigationController()->pushViewController(list, false);
  app.runUntilIdle();
  app.advance(0.6);
  // The first page is not filtered, so the notice for class "b" is listed although no child is in
  // that class.
  ASSERT_EQ(ids(), (std::vector<std::string>{"1001", "1002"}));
  const ui::Rect rows = test::UiEnvironment::frameInWindow(*list->tableview());
  // The finger travels 90 less than the list's width to the left and only 10 down, starting on the
  // table itself. The slight slant checks that the table's vertical scrolling does not keep the
  // drag from the page view around it.
  app.swipe({rows.maxX() - 30, rows.minY() + 60}, {rows.minX() + 60, rows.minY() + 70}, 0.25, 8);
  app.advance(1);
  app.runUntilIdle();
  EXPECT_NEAR(list->pageScrollView()->contentOffset().x, 375, 0.5);
  ASSERT_TRUE(list->classModel());
  EXPECT_EQ(list->classModel()->classId, "a");
  EXPECT_NEAR(list->tableview()->frame().x(), 375, 0.5) << "the table moves onto the page in view";
  // The class page now leaves out 1002, which was sent to "b" only.
  EXPECT_EQ(ids(), (std::vector<std::string>{"1001"}));
  screenshot("notices-second-page");
}

// Pages hold ten notices, taken from the newest end but shown oldest first. Of eleven, opening
// shows 1002 to 1011, and the pull-down puts the remaining 1001 on top.
TEST_F(HomeworkNotices, TenNewestOldestFirstAndAPullDownAddsOlderAbove) {
  launchSignedIn(parentWith(Json::array({inClasses(child("30001", "甲"), Json::array({klass("a", "A班")}))})));
  for (int n = 1; n <= 11; ++n) store(n, "a");
  openList();
  ASSERT_EQ(list->dataSource().size(), 10u);
  EXPECT_EQ(list->dataSource().front()->notieId, "1002");
  EXPECT_EQ(list->dataSource().back()->notieId, "1011");
  EXPECT_EQ(ZQVOperationNotificatio::homeWorkNotificationCount(), 0) << "opening marks them read";
  EXPECT_FALSE(list->emptyView());
  list->refreshLoad();
  app.advance(1.0);
  ASSERT_EQ(list->dataSource().size(), 11u);
  EXPECT_EQ(list->dataSource().front()->notieId, "1001");
  list->refreshLoad();
  app.advance(1.0);
  EXPECT_EQ(list->dataSource().size(), 11u) << "nothing older: nothing added";
  EXPECT_FALSE(list->reloading());

  // Asking the service for new notices ends the pull-down state when the pull is done.
  const auto pulls = app.requestsTo("/02/5/0").size();
  list->requestWithMsgList();
  app.runUntilIdle();
  EXPECT_EQ(app.requestsTo("/02/5/0").size(), pulls + 1);
  EXPECT_FALSE(list->reloading());
  // Drops the older notice the pull-down had added and returns to the newest ten.
  list->timeReadDb();
  EXPECT_EQ(list->dataSource().size(), 10u) << "reading again starts from the newest page";
}

// One class id is the beginning of the other, so comparing by substring would put notices for
// "7001" into the tab of "70". Ids have to be compared as whole entries of the comma-separated
// list.
TEST_F(HomeworkNotices, ArrivalsAreAddedWhenTheyFitTheTab) {
  launchSignedIn(parentWith(Json::array({inClasses(child("30001", "甲"), Json::array({klass("70", "A班")})),
                                         inClasses(child("30002", "乙"), Json::array({klass("7001", "B班")}))})));
  openList();
  EXPECT_TRUE(list->emptyView()) << "nothing stored yet";
  EXPECT_TRUE(app.findByText(NoticeList::kEmptyText));
  store(1, "7001");
  sys::NotificationCenter::defaultCenter().post(NoticeList::kNewNoticesNotification);
  // Checked without running the loop: the list handles the notification while it is being posted.
  EXPECT_EQ(ids(), (std::vector<std::string>{"1001"})) << "an arrival into the empty list is shown";
  EXPECT_FALSE(list->emptyView());

  // Index 0 is the tab for all classes, so 1 is the first class by name.
  list->isClickItem(1, "A班");  // class "70"
  EXPECT_TRUE(list->dataSource().empty()) << "\"7001\" is not class \"70\"";
  store(2, "7001");
  sys::NotificationCenter::defaultCenter().post(NoticeList::kNewNoticesNotification);
  EXPECT_TRUE(list->dataSource().empty()) << "sent only to the other class";
  store(3, "7001,70");
  sys::NotificationCenter::defaultCenter().post(NoticeList::kNewNoticesNotification);
  EXPECT_EQ(ids(), (std::vector<std::string>{"1003"}));
  // Nothing new was stored, so this post makes the list look at 1003 again and it must recognise
  // it.
  sys::NotificationCenter::defaultCenter().post(NoticeList::kNewNoticesNotification);
  EXPECT_EQ(ids().size(), 1u) << "the same notice is not added twice";
}

// Rows run oldest first, so row 0 is about an unknown child, row 1 was sent by the signed-in user
// 20001, and row 2 is about the second child and comes from 20009.
TEST_F(HomeworkNotices, ANoticeOpensItsChildsHomeworkAndAnAvatarTheSendersCard) {
  launchSignedIn(parentWith(Json::array({inClasses(child("30001", "甲"), Json::array({klass("a", "A班")})),
                                         inClasses(child("30002", "乙"), Json::array({klass("a", "A班")}))})));
  store(1, "a", "39999");           // no child of this parent
  store(2, "a", "30001", "20001");  // sent by the parent
  store(3, "a", "30002", "20009");
  openList();
  auto navigation = tabBar->navigationController();
  list->tableViewDidSelectRowAtIndexPath(*list->tableview(), {0, 0});
  app.runUntilIdle();
  EXPECT_EQ(navigation->topViewController(), list) << "a notice about no child does nothing";

  // Avatars: one's own does nothing; a failed look-up shows the error; else the card.
  auto rowAt = [&](int row) {
    // Scrolled to first, since a table has cells only for rows in view; the result is null if
    // there is still none.
    list->tableview()->scrollToRowAtIndexPath({0, row}, ui::TableViewScrollPosition::Top, false);
    return std::dynamic_pointer_cast<ZQVNoificationReceiveTableViewCell>(list->tableview()->cellForRowAtIndexPath({0, row}));
  };
  auto own = rowAt(1);
  ASSERT_TRUE(own);
  list->onClickAvatar(*own);
  app.runUntilIdle();
  EXPECT_EQ(navigation->topViewController(), list);
  // One's own avatar is recognised locally, before a look-up is made.
  EXPECT_TRUE(app.requestsTo("/04/1").empty());
  service().reply("/04/1", fake::Reply::result(0, "查无此人"));
  list->onClickAvatar(*rowAt(2));
  app.runUntilIdle();
  app.advance(1);
  EXPECT_TRUE(app.findByText("查无此人"));
  // Replaces the refusal for the same path, so the same avatar now leads to the card.
  service().reply("/04/1", fake::Reply::result(1, "", test::AppEnvironment::teacher("20009")));
  list->onClickAvatar(*rowAt(2));
  app.runUntilIdle();
  app.advance(1);
  auto card = std::dynamic_pointer_cast<ZQVContactCardViewController>(navigation->topViewController());
  ASSERT_TRUE(card);
  EXPECT_EQ(card->personModel()->userId, "20009");
  // The card is taken off so that the list is on top again when the next row is chosen.
  navigation->popViewControllerAnimated(false);
  app.runUntilIdle();

  list->tableViewDidSelectRowAtIndexPath(*list->tableview(), {0, 2});
  app.runUntilIdle();
  EXPECT_EQ(tabBar->selectedIndex(), 1u) << "the homework tab";
  // The notice list has left the stack, so the tab bar itself is in front and not merely switched
  // behind it.
  EXPECT_EQ(navigation->topViewController(), tabBar);
  auto homeworkTab = tabBar->getLearningGardenViewController();
  ASSERT_TRUE(homeworkTab);
  // Counted from zero: 30002 is the second child, so its page is 1.
  EXPECT_EQ(homeworkTab->childItem(), 1) << "on the second child's page";
}

TEST_F(HomeworkNotices, TheConversationListsEntryOpensTheListThroughTheApp) {
  launchSignedIn(parentWith(Json::array({child("30001", "甲")})));
  const auto& screens = messagingHooks().listScreen;
  // An unset hook ends the test here, before it is called.
  ASSERT_TRUE(screens);
  EXPECT_TRUE(std::dynamic_pointer_cast<NoticeList>(screens(ZQVChatListModel::kHomework)));
}
