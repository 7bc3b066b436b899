#include <gtest/gtest.h>

#include "HomeworkAppFixture.h"
#include "accounts/ZQVLoginUserInfoModel.h"
#include "children/screens/ZQVAddChildViewController.h"
#include "classes/screens/ZQVAddClassViewController.h"
#include "foundation/ZQVNODataErrView.h"
#include "homework/HomeworkHooks.h"
#include "homework/screens/ZQVHistoryHomeworkViewController.h"
#include "homework/screens/ZQVHomeworkDetailsViewController.h"
#include "homework/screens/ZQVLGChildHeadView.h"
#include "homework/screens/ZQVLineDownHomeWorkDetailsViewController.h"
#include "spoken/screens/ZQVSpokenHomeworkDetailsViewController.h"
#include "sys/NotificationCenter.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

using sys::Json;

class HomeworkTab : public HomeworkAppFixture {
 protected:
  void SetUp() override {
    lists["30001"] = Json::array({homework("1", "1", 3600), homework("2", "99", 7000), homework("3", "2", 90000)});
    lists["30002"] = Json::array({homework("21", "3", 3600)});
  }
  Json twoChildren() { return parentWith(Json::array({child("30001", "李小明"), child("30002", "李小红")})); }
};

TEST_F(HomeworkTab, ShowsTheFirstChildsHomeworkUnderDayRowsAndSwitchesChildren) {
  openTab(twoChildren());
  EXPECT_EQ(rowIds(), (std::vector<std::string>{"day", "1", "2", "day", "3"}));
  EXPECT_EQ(service().requestsTo("/001/12/1")[0].params, (Json{{"studentUserId", "30001"}}));
  ASSERT_EQ(tab->childHeadArr().size(), 2u);
  EXPECT_EQ(tab->chldView()->frame().size.height, 160 + tab->childHintLabel()->frame().size.height);
  EXPECT_FALSE(tab->childHintLabel()->isHidden());
  EXPECT_TRUE(tab->childHintLeftImage()->isHidden());
  EXPECT_FALSE(tab->childHintRightImage()->isHidden());
  EXPECT_TRUE(app.findByText("李小明"));
  EXPECT_TRUE(app.findByText("历史作业"));

  app.tap(*tab->childHintRightImage());
  app.runUntilIdle();
  EXPECT_EQ(tab->childItem(), 1);
  EXPECT_EQ(service().requestsTo("/001/12/1").back().params, (Json{{"studentUserId", "30002"}}));
  EXPECT_EQ(rowIds(), (std::vector<std::string>{"day", "21"}));
  EXPECT_FALSE(tab->childHintLeftImage()->isHidden());
  EXPECT_TRUE(tab->childHintRightImage()->isHidden());

  // The strip settling on the first page loads the first child again; settling on the same page
  // loads nothing.
  const auto before = service().requestsTo("/001/12/1").size();
  auto strip = tab->chlidsScrollView();
  strip->setContentOffset({0, 0});
  tab->scrollViewDidEndDecelerating(*strip);
  app.runUntilIdle();
  EXPECT_EQ(tab->childItem(), 0);
  EXPECT_EQ(service().requestsTo("/001/12/1").size(), before + 1);
  tab->scrollViewDidEndDecelerating(*strip);
  app.runUntilIdle();
  EXPECT_EQ(service().requestsTo("/001/12/1").size(), before + 1);
  tab->scrollViewDidEndDecelerating(*tab->tableview());
  app.runUntilIdle();
  EXPECT_EQ(service().requestsTo("/001/12/1").size(), before + 1) << "the list's own scrolling is not a switch";
}

TEST_F(HomeworkTab, ALateAnswerForAChildNoLongerChosenIsDropped) {
  delays["30001"] = 0.5;
  openTab(twoChildren());
  // The first child's answer was held back; the parent moved on before it came.
  lists["30001"] = Json::array({homework("9", "1", 3600)});
  delays["30001"] = 0.6;
  serveLists();
  tab->refreshLoad(0);
  tab->onChildHintRightCliok();  // the arrow, while the wait overlay covers the screen
  app.runUntilIdle();
  EXPECT_EQ(tab->childItem(), 1);
  EXPECT_EQ(rowIds(), (std::vector<std::string>{"day", "21"})) << "the second child's rows stay";
}

TEST_F(HomeworkTab, AFailedLoadKeepsTheRowsAndShowsTheNotice) {
  openTab(twoChildren());
  service().reply("/001/12/1", fake::Reply::result(0, "服务器忙"));
  tab->refreshLoad(0);
  app.runUntilIdle();
  app.advance(0.7);
  app.runUntilIdle();
  EXPECT_EQ(rowIds().size(), 5u);
  EXPECT_TRUE(app.findByText("服务器忙"));
}

TEST_F(HomeworkTab, AnEmptyListShowsTheNoHomeworkViewUntilRowsCome) {
  lists["30001"] = Json::array();
  openTab(twoChildren());
  EXPECT_TRUE(rowIds().empty());
  ASSERT_TRUE(tab->noHomeWorkView());
  EXPECT_EQ(tab->tableview()->tableFooterView(), tab->noHomeWorkView());
  EXPECT_TRUE(app.findByText("老师暂时没有给你的孩子布置作业"));
  EXPECT_TRUE(app.findByText("已完成的作业可以在\"历史作业\"中查看"));
  lists["30001"] = Json::array({homework("5", "1", 3600)});
  serveLists();
  tab->refreshLoad();
  app.runUntilIdle();
  EXPECT_EQ(rowIds(), (std::vector<std::string>{"day", "5"}));
  EXPECT_NE(tab->tableview()->tableFooterView(), tab->noHomeWorkView());
}

TEST_F(HomeworkTab, OneChildShowsNoHintNorArrows) {
  openTab(parentWith(Json::array({child("30001", "李小明")})));
  EXPECT_EQ(tab->chldView()->frame().size.height, 150);
  EXPECT_TRUE(tab->childHintLabel()->isHidden());
  EXPECT_TRUE(tab->childHintLeftImage()->isHidden());
  EXPECT_TRUE(tab->childHintRightImage()->isHidden());
  tab->goChlidPage("30001");
  app.runUntilIdle();
  EXPECT_TRUE(tab->childHintLeftImage()->isHidden());
  EXPECT_TRUE(tab->childHintRightImage()->isHidden());
}

TEST_F(HomeworkTab, ANoticeBeforeTheSwitcherWaitsForIt) {
  launchSignedIn(twoChildren());
  tab = tabBar->getLearningGardenViewController();
  tab->view();
  tab->goChlidPage("30002");
  EXPECT_EQ(tab->selectChildId(), "30002");
  tabBar->selectLearningGardenViewCtrl();
  app.runUntilIdle();
  EXPECT_EQ(tab->childItem(), 1);
  EXPECT_FALSE(tab->selectChildId());
  EXPECT_EQ(rowIds(), (std::vector<std::string>{"day", "21"}));
  tab->goChlidPage("40404");
  EXPECT_FALSE(tab->selectChildId()) << "a child that is not there is forgotten";
}

TEST_F(HomeworkTab, ASignInAsAnotherParentRebuildsTheSwitcherAndEmptiesTheRows) {
  openTab(twoChildren());
  ASSERT_EQ(rowIds().size(), 5u);
  lists["30101"] = Json::array({homework("31", "1", 3600)});
  serveLists();
  auto other = parentWith(Json::array({child("30101", "赵一"), child("30102", "赵二")}), "20002");
  ZQVUserInformation::userInformationSucceed({{"result", 1}, {"data", other}});
  sys::NotificationCenter::defaultCenter().post(ZQVLearningGardenViewController::kLoginComplete);
  app.runUntilIdle();
  EXPECT_TRUE(app.findByText("赵一"));
  EXPECT_FALSE(app.findByText("李小明"));
  EXPECT_EQ(tab->childItem(), 0);
  EXPECT_EQ(rowIds(), (std::vector<std::string>{"day", "31"}));

  ZQVUserInformation::outLogin();
  app.runUntilIdle();
  EXPECT_TRUE(rowIds().empty());
  ASSERT_TRUE(tab->promptLoginView());
  EXPECT_EQ(tab->promptLoginView()->superview(), tab->view());
  EXPECT_FALSE(tab->childs());
}

TEST_F(HomeworkTab, RowsOpenTheirDetailScreenByType) {
  openTab(twoChildren());
  auto rowAt = [&](int row) {
    tab->tableViewDidSelectRowAtIndexPath(*tab->tableview(), ui::IndexPath::forRow(row, 0));
    app.runUntilIdle();
  };
  rowAt(0);  // a day row
  EXPECT_EQ(top(), tabBar);
  rowAt(1);
  auto online = topAs<ZQVHomeworkDetailsViewController>();
  ASSERT_TRUE(online);
  EXPECT_EQ(online->homeModel(), std::get<HomeWorkPtr>(tab->dataSource()[1])) << "the record itself";
  EXPECT_EQ(online->homeworkType(), 0);
  popToTab();

  rowAt(2);
  auto offline = topAs<ZQVLineDownHomeWorkDetailsViewController>();
  ASSERT_TRUE(offline);
  EXPECT_NE(offline->homeModel(), std::get<HomeWorkPtr>(tab->dataSource()[2])) << "a copy";
  EXPECT_EQ(offline->homeModel()->homeworkId, "2");
  EXPECT_EQ(offline->delegate(), tab);
  EXPECT_TRUE(app.findByText("作业详情"));
  popToTab();

  rowAt(4);
  auto spoken = topAs<ZQVSpokenHomeworkDetailsViewController>();
  ASSERT_TRUE(spoken) << "made through the app's registration";
  EXPECT_EQ(spoken->homeModel()->homeworkId, "3");
  EXPECT_EQ(spoken->studentModel()->userId, "30001");
  const auto before = service().requestsTo("/001/12/1").size();
  spoken->delegate()->sumbitLineDownHomeWorkSuccessful();
  app.runUntilIdle();
  EXPECT_EQ(service().requestsTo("/001/12/1").size(), before + 1) << "a submission reloads the list";
  popToTab();

  tab->rightItemAction();
  app.runUntilIdle();
  auto history = topAs<ZQVHistoryHomeworkViewController>();
  ASSERT_TRUE(history);
  EXPECT_EQ(history->studentModel()->userId, "30001");
}

TEST_F(HomeworkTab, AChildWithoutAClassAndAParentWithoutChildren) {
  openTab(parentWith(Json::array({child("30001", "李小明", false)})));
  ASSERT_TRUE(tab->noClassView());
  EXPECT_EQ(tab->tableview()->tableFooterView(), tab->noClassView());
  EXPECT_TRUE(service().requestsTo("/001/12/1").empty());
  auto join = app.findByText("加入班级");
  ASSERT_TRUE(join);
  app.tap(*join);
  app.runUntilIdle();
  auto joinClass = topAs<ZQVAddClassViewController>();
  ASSERT_TRUE(joinClass) << "the app opens the join-a-class screen";
  ASSERT_TRUE(joinClass->childModel());
  EXPECT_EQ(joinClass->childModel()->userId, "30001");
  EXPECT_EQ(joinClass->pageType(), 0);
  popToTab();

  ZQVUserInformation::userInformationSucceed({{"result", 1}, {"data", parentWith(Json::array())}});
  sys::NotificationCenter::defaultCenter().post(ZQVLearningGardenViewController::kLoginComplete);
  app.runUntilIdle();
  ASSERT_TRUE(tab->noChildsView());
  EXPECT_TRUE(tab->childHeadArr().empty());
  std::shared_ptr<ui::View> add;
  for (const auto& button : app.findAllByText("加入班级"))
    if (button->isDescendantOf(tab->noChildsView().get())) add = button;
  ASSERT_TRUE(add);
  EXPECT_FALSE(tab->tableview()->tableFooterView()) << "the no-class view went with the child";
  app.advance(ui::ViewController::kTransitionDuration);  // what the last tap opened has slid in
  app.tap(*add);
  app.runUntilIdle();
  auto bind = topAs<ZQVAddChildViewController>();
  ASSERT_TRUE(bind) << "the app opens the bind-a-child screen";
  EXPECT_EQ(bind->pageType(), 0);
  EXPECT_FALSE(app.findByText("历史作业"));
}
