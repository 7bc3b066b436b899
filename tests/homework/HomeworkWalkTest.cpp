/*
 * Drives the app from a signed-out launch to the class prompt in one continuous test, run once for
 * each phone name. Canned replies are set up first, then the sign-in hands over a parent with
 * three children, and the test opens rows, reads texts off the screen and returns to the tab
 * between roads. The roads share one app, tab and navigation stack, so each depends on where the
 * one before it left them. Checks mix visible text with the type of the topmost screen.
 */
#include <gtest/gtest.h>

#include "HomeworkAppFixture.h"
#include "accounts/screens/ZQVPromptLoginView.h"
#include "app/ZQVWelComeViewController.h"
#include "accounts/screens/ZQVScanQrcodeViewController.h"
#include "homework/screens/ZQVFinishedHomeWorkViewController.h"
#include "homework/screens/ZQVHistoryHomeworkViewController.h"
#include "homework/screens/ZQVHomeworkDetailsHeadView.h"
#include "homework/screens/ZQVHomeworkDetailsViewController.h"
#include "homework/screens/ZQVLineDownHomeWorkDetailsViewController.h"
#include "homework/screens/ZQVOutTimeUpHomeWorkViewController.h"
#include "spoken/screens/ZQVSpokenHomeworkDetailsViewController.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

using sys::Json;

// Roads 1 to 5 of the homework tab as a parent walks them, on two phone sizes, with a screenshot
// of each screen beside the test.
class HomeworkWalk : public HomeworkAppFixture, public ::testing::WithParamInterface<const char*> {
 protected:
  // The profile has to be chosen while the base is built; gtest sets the parameter before it
  // constructs the fixture, so GetParam() already works here. Any name other than "iphone5" gives
  // an iPhone 6. The std::string makes the comparison go by characters, not by pointer.
  HomeworkWalk()
      : HomeworkAppFixture(std::string(GetParam()) == "iphone5" ? sys::DeviceProfile::iPhone5()
                                                                 : sys::DeviceProfile::iPhone6()) {}
  // The phone name becomes a prefix, as in "iphone5/tab", so the two runs don't overwrite each
  // other's pictures.
  void shot(const std::string& name) { screenshot(std::string(GetParam()) + "/" + name); }
  // Calls the table's delegate method directly instead of touching the screen, so the row need not
  // be scrolled into view. The index counts day rows too.
  void tapRow(int row) {
    tab->tableViewDidSelectRowAtIndexPath(*tab->tableview(), ui::IndexPath::forRow(row, 0));
    app.runUntilIdle();
    app.advance(ui::ViewController::kTransitionDuration);  // slid in before the parent taps on it
  }
  // One call is enough from any depth: at the end of Road 3 it leaves both the expired details and
  // the history.
  void back() { popToTab(); }
  // Only the first record carries scoreRanks; its score 95, rank 3 and publishCount 34 are what
  // the score label is checked against later.
  static Json finishedPage() {
    Json first = homework("51", "1", -86400, "第二单元 同步练习");
    first["completeTime"] = at(-3600);
    first["publishCount"] = "34";
    first["scoreRanks"] = {{{"score", "95"}, {"rank", "3"}}};
    Json second = homework("52", "3", -2 * 86400, "我的妈妈");
    second["completeTime"] = at(-30 * 3600);
    return {{"finishedCount", "2"}, {"expiredCount", "1"}, {"datas", {first, second}}};
  }
};

TEST_P(HomeworkWalk, RoadsOneToFive) {
  const Json parent = parentWith(Json::array({child("30001", "李小明"), child("30002", "李小红"), child("30003", "李小刚", false)}));
  // Homework 1 and 2 fall under one day row and 3 under the next, so row 1 is "1", row 2 is "2",
  // row 3 is a day row and row 4 is "3". Changing the due times or the order shifts the rows
  // tapped below. The first is due in 7500 seconds, which shows as 2 whole hours with 300 seconds
  // to spare.
  lists["30001"] = Json::array({homework("1", "1", 2 * 3600 + 300, "第三单元 同步练习"), homework("2", "99", 2 * 3600 + 900),
                                homework("3", "2", 26 * 3600, "Unit 3 口语跟读"), homework("4", "4", 50 * 3600, "朗读古诗")});
  lists["30002"] = Json::array({homework("21", "3", 5 * 3600, "看图写话")});
  serveLists();
  // Repeats the record used for the sign-in, so reading it again cannot change the children
  // midway.
  service().reply("/04/2", fake::Reply::result(1, "", parent));
  service().reply("/001/12/3", fake::Reply::result(1, "", finishedPage()));
  Json expired = homework("61", "1", -86400, "第一单元 同步练习");
  service().reply("/001/12/2", fake::Reply::result(1, "", {{"finishedCount", "2"}, {"expiredCount", "1"}, {"datas", {expired}}}));
  service().reply("/001/10/5", fake::Reply::result(1, "", {{"usedTime", 754000}, {"errorCnt", "3"}}));

  // Road 1: signed out, the prompt; after the sign-in the switcher and the first child's homework.
  launch();
  // A first launch stands on the welcome screen; its start button leads into the main screen.
  auto root = std::dynamic_pointer_cast<ZQVRootNaviController>(app.window().rootViewController());
  ASSERT_TRUE(root);
  auto welcome = std::dynamic_pointer_cast<ZQVWelComeViewController>(root->topViewController());
  ASSERT_TRUE(welcome);
  app.tap(*welcome->startBtn());
  app.runUntilIdle();
  tabBar = ZQVTabBarCtrl::synchronizationTabBar();
  ASSERT_TRUE(tabBar);
  tabBar->selectLearningGardenViewCtrl();
  app.runUntilIdle();
  tab = tabBar->getLearningGardenViewController();
  EXPECT_TRUE(app.findByText("你还没有登录"));
  EXPECT_TRUE(app.findByText("登录/注册"));
  shot("signed-out");

  ZQVUserInformation::userInformationSucceed({{"result", 1}, {"data", parent}});
  ZQVUserInformation::loginSucceed();
  app.runUntilIdle();
  // The tab still holds the prompt after the sign-in and has only taken it out of the view tree,
  // hence the check on its superview.
  EXPECT_EQ(tab->promptLoginView()->superview(), nullptr);
  EXPECT_TRUE(app.findByText("李小明"));
  EXPECT_TRUE(app.findByText("左右滑动切换孩子"));
  EXPECT_TRUE(app.findByText("剩余2小时"));
  auto snapshot = app.snapshot();
  auto badge = app.findByText("剩余2小时");
  ASSERT_TRUE(badge);
  ui::Point inside = test::UiEnvironment::centerInWindow(*badge);
  // Moves from the centre to 3 points inside the left edge, to sample the badge's background and
  // not its text: with a width of 60, 27 points to the left.
  inside.x -= badge->frame().size.width / 2 - 3;
  EXPECT_TRUE(test::near(test::UiEnvironment::colorAt(snapshot, inside), ZQVHomeworkDetailsHeadView::red(), 0.1))
      << "due within three hours: red";
  shot("tab");

  // Road 2: a synchronous homework, its details and the scanner.
  tapRow(1);
  auto details = topAs<ZQVHomeworkDetailsViewController>();
  ASSERT_TRUE(details);
  EXPECT_TRUE(app.findByText("扫码做作业"));
  EXPECT_TRUE(app.findByText("温馨提示:"));
  shot("details");
  app.tap(*details->bottomButton());
  app.runUntilIdle();
  auto scanner = topAs<ZQVScanQrcodeViewController>();
  ASSERT_TRUE(scanner);
  EXPECT_EQ(scanner->pageType(), 13);
  back();

  // Road 3: the history, a finished homework with its score and an expired one.
  tab->rightItemAction();
  app.runUntilIdle();
  auto history = topAs<ZQVHistoryHomeworkViewController>();
  ASSERT_TRUE(history);
  EXPECT_TRUE(app.findByText("第二单元 同步练习"));
  EXPECT_EQ(history->tabsView()->labelArr()[0]->attributedText()->string(), "已完成作业(2)");
  shot("history-finished");
  auto finished = history->finishedCrtl();
  // Row 1 is the first record, homework 51, as the score checked below confirms.
  finished->tableViewDidSelectRowAtIndexPath(*finished->tableview(), ui::IndexPath::forRow(1, 0));
  app.runUntilIdle();
  auto score = topAs<ZQVHomeworkDetailsViewController>();
  ASSERT_TRUE(score);
  EXPECT_TRUE(app.findByText("去岚舟网订正错题"));
  EXPECT_EQ(score->headView()->scoreLabel()->attributedText()->string(), "95分 3/34 ");
  shot("finished-details");
  // Goes back only as far as the history, because its second list is still to be opened.
  history->navigationController()->popToViewController(history, false);
  app.runUntilIdle();
  history->isClickItem(1, "");
  app.runUntilIdle();
  EXPECT_TRUE(app.findByText("去练练"));
  shot("history-expired");
  auto expiredList = history->outTimeCrtl();
  expiredList->tableViewDidSelectRowAtIndexPath(*expiredList->tableview(), ui::IndexPath::forRow(1, 0));
  app.runUntilIdle();
  EXPECT_TRUE(app.findByText("扫码补练作业"));
  EXPECT_TRUE(app.findByText("未完成作业"));
  // The homework ended 86400 seconds ago, so no time remains; either wording is accepted for that.
  EXPECT_TRUE(app.findByText("已结束") || app.findByText("剩余0分钟"));
  shot("expired-details");
  back();

  // Road 4: offline and spoken rows open their screens with a copy.
  tapRow(2);
  EXPECT_TRUE(topAs<ZQVLineDownHomeWorkDetailsViewController>());
  back();
  tapRow(4);
  EXPECT_TRUE(topAs<ZQVSpokenHomeworkDetailsViewController>());
  back();

  // Road 5: the child without a class.
  tab->goChlidPage("30003");
  app.runUntilIdle();
  EXPECT_TRUE(app.findByText("你的这个孩子还没有加入班级，"));
  shot("no-class");
}

// Each value picks the device and names the screenshots; a new phone also needs its own branch in
// the constructor, or it would run as an iPhone 6 under the new name.
INSTANTIATE_TEST_SUITE_P(Phones, HomeworkWalk, ::testing::Values("iphone6", "iphone5"));
