#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "HomeworkAppFixture.h"
#include "support/core/BeforeTheReply.h"
#include "support/core/Patience.h"
#include "support/service/HeldReply.h"
#include "accounts/ZQVLoginUserInfoModel.h"
#include "children/screens/ZQVAddChildSucessPageVIew.h"
#include "children/screens/ZQVAddChildViewController.h"
#include "children/screens/ZQVChildInformationViewController.h"
#include "children/screens/ZQVMyChildViewController.h"
#include "classes/screens/ZQVAddClassViewController.h"
#include "foundation/ZQVNODataErrView.h"
#include "homework/HomeworkHooks.h"
#include "homework/screens/ZQVHistoryHomeworkViewController.h"
#include "homework/screens/ZQVHomeworkDetailsViewController.h"
#include "homework/screens/ZQVLGChildHeadView.h"
#include "homework/screens/ZQVLineDownHomeWorkDetailsViewController.h"
#include "settings/ZQVSettingTableViewController.h"
#include "spoken/screens/ZQVSpokenHomeworkDetailsViewController.h"
#include "sys/NotificationCenter.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

using sys::Json;

class HomeworkTab : public HomeworkAppFixture {
 protected:
  explicit HomeworkTab(const sys::DeviceProfile& profile = sys::DeviceProfile::iPhone6()) : HomeworkAppFixture(profile) {}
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
  openTab(twoChildren());
  // The first child's answer is held back until the parent has moved on and the second child's
  // rows are in.
  const auto asksFor = [&](const std::string& id) {
    const auto asked = service().requestsTo("/001/12/1");
    return std::count_if(asked.begin(), asked.end(), [&](const auto& r) { return r.params.value("studentUserId", "") == id; });
  };
  const auto askedBefore = asksFor("30001");
  test::HeldReply late;
  lists["30001"] = Json::array({homework("9", "1", 3600)});
  holds["30001"] = late.gate();
  serveLists();
  tab->refreshLoad(0);
  tab->onChildHintRightCliok();  // the arrow, while the wait overlay covers the screen
  ASSERT_TRUE(test::waitFor([&] { return rowIds() == std::vector<std::string>{"day", "21"}; },
                            [] { sys::MainLoop::shared().runDue(); }))
      << "the second child's rows came";
  late.release();
  app.runUntilIdle();
  EXPECT_EQ(asksFor("30001"), askedBefore + 1) << "the first child was asked for again";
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

// --- The record read again ---

// 李小明 (30001) without a class, 李小红 (30002) in one. The service's record of the parent changes
// (李小明 joins a class, or is renamed) and the app reads it again as it does when it comes back to
// the front: the record's children are new objects, and the tab shows them as they are now.
class HomeworkTabRecordReadAgain : public HomeworkTab {
 protected:
  explicit HomeworkTabRecordReadAgain(const sys::DeviceProfile& profile = sys::DeviceProfile::iPhone6())
      : HomeworkTab(profile) {}
  static Json parentWithChildWithoutClass(const std::string& name = "李小明", bool joined = false) {
    return parentWith(Json::array({child("30001", name, joined), child("30002", "李小红")}));
  }
  // The app goes to the background and comes back: it asks for the record again.
  void readAgain(const Json& record) {
    service().reply("/04/2", fake::Reply::result(1, "", record));
    ui::Application::shared()->enterBackground();
    ui::Application::shared()->enterForeground();
    wait(0.5);
  }
  // The unfinished lists asked for that child since the log was last cleared.
  std::size_t listsAskedFor(const std::string& childId) {
    std::size_t asked = 0;
    for (const auto& request : service().requestsTo("/001/12/1"))
      if (request.params.value("studentUserId", "") == childId) ++asked;
    return asked;
  }
  // A finger pulls the list down past its refresh trigger, below the switcher, and lets go.
  void pullDown() {
    const ui::Rect on = test::UiEnvironment::frameInWindow(*tab->tableview());
    app.swipe({on.midX(), on.minY() + 200}, {on.midX(), on.minY() + 340}, 0.5, 6);
    wait(2.0);
  }
  // A finger swipes the switcher to the next child, then back.
  void swipeAwayAndBack() {
    const ui::Rect on = test::UiEnvironment::frameInWindow(*tab->chlidsScrollView());
    app.swipe({on.minX() + on.width() * 0.8, on.midY()}, {on.minX() + on.width() * 0.2, on.midY()}, 0.3, 6);
    wait(2.0);
    EXPECT_EQ(tab->childItem(), 1) << "swiped to 李小红";
    app.swipe({on.minX() + on.width() * 0.2, on.midY()}, {on.minX() + on.width() * 0.8, on.midY()}, 0.3, 6);
    wait(2.0);
  }
  void wait(double seconds) {
    app.runUntilIdle();
    app.advance(seconds);
    app.runUntilIdle();
  }
  void settle() { wait(1.0); }
  // 我的孩子详情 of the first child, from the drawer's 我的孩子, as a parent opens it.
  std::shared_ptr<ZQVChildInformationViewController> childsDetailsFromTheDrawer() {
    ZQVSettingTableViewController::addSettingTableVIewController();
    settle();
    auto drawer = ZQVSettingTableViewController::instance();
    if (!drawer) return nullptr;
    app.tap(*drawer->tableview()->cellForRowAtIndexPath({0, 0}));
    settle();
    auto list = topAs<ZQVMyChildViewController>();
    if (!list) return nullptr;
    app.tap(*list->tableview()->cellForRowAtIndexPath({0, 0}));
    settle();
    return topAs<ZQVChildInformationViewController>();
  }
  void expectTheFirstChildsHomework() {
    EXPECT_EQ(tab->childItem(), 0);
    EXPECT_EQ(tab->chlidsScrollView()->contentOffset().x, 0) << "李小明's page";
    EXPECT_FALSE(tab->noClassView());
    EXPECT_FALSE(app.findByText("你的这个孩子还没有加入班级，")) << "the no-class view has gone";
    EXPECT_EQ(rowIds(), (std::vector<std::string>{"day", "1", "2", "day", "3"})) << "李小明's homework";
  }
};

enum class Then { PullDown, SwipeAwayAndBack, LeaveTheTabAndComeBack };

// Read again with 李小明 in a class, while the tab shows or another tab does: a pull-down, a swipe
// to 李小红 and back, or the tab chosen again asks for 李小明's homework and shows it in place of
// the no-class view. Read again with 李小明 out of the class, the no-class view comes back.
TEST_F(HomeworkTabRecordReadAgain, AChildWhoJoinedAClassShowsItsHomework) {
  const struct {
    const char* name;
    Then then;
  } cases[] = {
      {"pulled down", Then::PullDown},
      {"swiped away and back", Then::SwipeAwayAndBack},
      {"the tab left and chosen again", Then::LeaveTheTabAndComeBack},
  };
  openTab(parentWithChildWithoutClass());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(tab->noClassView());
    EXPECT_EQ(tab->tableview()->tableFooterView(), tab->noClassView());
    EXPECT_TRUE(app.findByText("你的这个孩子还没有加入班级，"));
    EXPECT_TRUE(tab->dataSource().empty());
    EXPECT_EQ(listsAskedFor("30001"), 0u);

    if (c.then == Then::LeaveTheTabAndComeBack) {
      tabBar->selectHomeSchoolViewCtrl();
      app.runUntilIdle();
    }
    readAgain(parentWithChildWithoutClass("李小明", true));
    ASSERT_EQ(ZQVUserInformation::loginUser()->genearChilds.at(0)->classes.size(), 1u) << "the record read again";
    switch (c.then) {
      case Then::PullDown:
        service().clearLog();
        pullDown();
        break;
      case Then::SwipeAwayAndBack:
        service().clearLog();
        swipeAwayAndBack();
        break;
      case Then::LeaveTheTabAndComeBack:
        tabBar->selectLearningGardenViewCtrl();
        settle();
        break;
    }
    EXPECT_GE(listsAskedFor("30001"), 1u) << "李小明's homework is asked for";
    expectTheFirstChildsHomework();

    // 李小明 leaves the class again: the next case starts where this one did.
    readAgain(parentWithChildWithoutClass());
    EXPECT_TRUE(tab->dataSource().empty()) << "none of the homework of a child without a class";
    service().clearLog();
  }
}

// The parent's record before and after it is read again while 李小明's homework is on its way: its
// children (李小明 30001, 李小红 30002), each in a class or not.
struct OutdatedCase {
  const char* name;
  std::vector<std::pair<std::string, bool>> before, after;
  bool joinsAClass;  // else the prompt binds a child
  const char* promptFor;
};

class HomeworkTabOutdatedAnswer : public HomeworkTabRecordReadAgain, public ::testing::WithParamInterface<OutdatedCase> {
 protected:
  static Json record(const std::vector<std::pair<std::string, bool>>& children) {
    Json list = Json::array();
    for (const auto& [id, inClass] : children) list.push_back(child(id, id == "30001" ? "李小明" : "李小红", inClass));
    return parentWith(list);
  }
};

// A pull-down asks for 李小明's homework; before the answer comes the record is read again without
// him in a class, or without him: the answer is dropped and its wait goes with it, so the prompt the
// tab shows now (the no-class view's 加入班级, or the no-children view's) is in reach.
TEST_P(HomeworkTabOutdatedAnswer, LeavesNoRowsAndNoWait) {
  const auto& c = GetParam();
  openTab(record(c.before));
  ASSERT_EQ(tab->childItem(), 0);
  ASSERT_EQ(rowIds(), (std::vector<std::string>{"day", "1", "2", "day", "3"}));
  const Json after = record(c.after);
  bool readAgain = false;
  service().handle("/001/12/1", [&, list = lists["30001"]](const fake::Request&) {
    EXPECT_TRUE(test::onTheMainLoopBeforeTheReply([&] {
      ZQVUserInformation::userInformationSucceed({{"result", 1}, {"msg", ""}, {"data", after}});
      readAgain = true;
    })) << "the step ran on the main loop before the reply";
    return fake::Reply::result(1, "", list);
  });
  pullDown();
  ASSERT_TRUE(readAgain);
  EXPECT_TRUE(tab->dataSource().empty()) << "no rows";
  EXPECT_EQ(tab->tableview()->numberOfRowsInSection(0), 0);
  EXPECT_FALSE(tab->hud()) << "no wait";
  EXPECT_FALSE(app.findByText("加载中..."));

  std::shared_ptr<ui::View> prompt;
  for (const auto& button : app.findAllByText("加入班级"))
    if (test::UiEnvironment::isShown(*button)) prompt = button;
  ASSERT_TRUE(prompt);
  app.tap(*prompt);
  settle();
  if (c.joinsAClass) {
    auto joinClass = topAs<ZQVAddClassViewController>();
    ASSERT_TRUE(joinClass) << "加入班级 opens the join-a-class screen";
    ASSERT_TRUE(joinClass->childModel());
    EXPECT_EQ(str(joinClass->childModel()->userId), c.promptFor);
  } else {
    EXPECT_TRUE(topAs<ZQVAddChildViewController>()) << "加入班级 opens the bind-a-child screen";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Records, HomeworkTabOutdatedAnswer,
    ::testing::Values(OutdatedCase{"HisClassGone", {{"30001", true}, {"30002", true}}, {{"30001", false}, {"30002", true}},
                                   true, "30001"},
                      OutdatedCase{"HeIsLetGoAndAChildWithoutAClassStays", {{"30001", true}, {"30002", false}},
                                   {{"30002", false}}, true, "30002"},
                      OutdatedCase{"HeIsLetGoAndNoChildStays", {{"30001", true}}, {}, false, ""}),
    [](const ::testing::TestParamInfo<OutdatedCase>& info) { return std::string(info.param.name); });

// Where a parent joins the child to a class from.
enum class JoinFrom { TheTab, TheChildsDetails };

// On the larger phone, whose 我的孩子详情 shows its last row, 加入班级, whole in the window.
class HomeworkTabJoinRoad : public HomeworkTabRecordReadAgain, public ::testing::WithParamInterface<JoinFrom> {
 protected:
  HomeworkTabJoinRoad() : HomeworkTabRecordReadAgain(sys::DeviceProfile::iPhone6Plus()) {}
};

// Read again with 李小明 renamed 李小刚, who then joins a class from the tab's 加入班级 or from
// 我的孩子详情's: the join screen is handed 李小刚, whose name the success page shows; the join's own
// re-read puts him into the class, and 作业 shows his homework (at once, or once chosen again).
TEST_P(HomeworkTabJoinRoad, ARenamedChildJoinsUnderItsNewNameAndItsHomeworkShows) {
  const bool fromTheChildsDetails = GetParam() == JoinFrom::TheChildsDetails;
  openTab(parentWithChildWithoutClass());
  readAgain(parentWithChildWithoutClass("李小刚"));
  EXPECT_EQ(tab->childHeadArr().at(0)->nameLabel()->text(), "李小刚");
  ASSERT_TRUE(tab->noClassView());

  service().reply("/001/04/3", fake::Reply::result(1, "", Json{{"classId", "7001"}, {"classCode", "C7001"},
                                                                {"className", "3班"}, {"schoolName", "朝阳实验小学"}}));
  service().reply("/001/04/4/0", fake::Reply::result(1, ""));
  service().reply("/04/2", fake::Reply::result(1, "", parentWithChildWithoutClass("李小刚", true)));
  std::shared_ptr<ui::View> join;
  if (fromTheChildsDetails) {
    auto details = childsDetailsFromTheDrawer();
    ASSERT_TRUE(details);
    EXPECT_EQ(details->nameLabel()->text(), "李小刚");
    join = details->addClassBgView();
  } else {
    join = app.findByText("加入班级");
  }
  ASSERT_TRUE(join);
  app.tap(*join);
  settle();
  auto joinClass = topAs<ZQVAddClassViewController>();
  ASSERT_TRUE(joinClass);
  ASSERT_TRUE(joinClass->childModel());
  EXPECT_EQ(str(joinClass->childModel()->realName), "李小刚");
  joinClass->classIdView()->contentField()->setText("C7001");
  app.tap(*joinClass->classIdView()->button());
  settle();
  ASSERT_EQ(service().requestsTo("/001/04/4/0").size(), 1u);
  EXPECT_EQ(service().requestsTo("/001/04/4/0")[0].params["studentIds"], Json::array({"30001"}));
  auto pages = app.findAllOf<ZQVAddChildSucessPageVIew>();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0]->childName(), "李小刚") << "你的孩子 李小刚";
  app.tap(*pages[0]->closeButton());
  settle();
  if (fromTheChildsDetails) {
    // Closed back to 我的孩子; then to 作业, as a parent goes there.
    EXPECT_TRUE(topAs<ZQVMyChildViewController>());
    popToTab();
    tabBar->selectHomeSchoolViewCtrl();
    app.runUntilIdle();
    tabBar->selectLearningGardenViewCtrl();
    settle();
  }
  EXPECT_EQ(top(), tabBar) << "back on the tab";
  expectTheFirstChildsHomework();
}

INSTANTIATE_TEST_SUITE_P(Roads, HomeworkTabJoinRoad, ::testing::Values(JoinFrom::TheTab, JoinFrom::TheChildsDetails),
                         [](const ::testing::TestParamInfo<JoinFrom>& info) {
                           return info.param == JoinFrom::TheTab ? std::string("FromTheTab")
                                                                 : std::string("FromTheChildsDetails");
                         });
