/*
 * Follows a unit's contents from one reply to its rows, to the practice screens they open and to
 * the grade posted on leaving. The service's lists decide which rows exist, their average scores
 * feed unitScoreOfRows, and going back posts that mean only if there is one. The fixture records
 * opened screens and posted grades instead of acting on them, so a test can also check that
 * nothing was sent. A reply with nothing to practise takes another path, through an alert that
 * leaves without a grade.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "VerboDataFixture.h"
#include "VerboTestParts.h"
#include "english/VerboPracticeOpeners.h"
#include "english/ZQVVerboDialoguePracticeViewController.h"
#include "english/ZQVVerboIndexViewController.h"
#include "english/ZQVVerboLearningContentTableViewCell.h"
#include "english/ZQVVerboLearningContentViewController.h"
#include "foundation/ZQVImageAlertView.h"
#include "spoken/ZQVSpokenHomeWorkModel.h"
#include "sys/Json.h"
#include "sys/NotificationCenter.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

using sys::Json;
using namespace verbo_test;

namespace verbo_learning_content_test {

// Only the score is filled in, as the mean is worked out from that field.
ZQVVerboContentModel graded(const std::string& score) {
  ZQVVerboContentModel row;
  row.avgScore = score;
  return row;
}

// The flag decides whether the entries have an audio path, and with it which practice screen a
// word row opens.
Json items(int count, bool recorded) {
  Json list = Json::array();
  for (int i = 0; i < count; ++i)
    list.push_back({{"contentListId", std::to_string(i)}, {"audioPath", recorded ? "http://x/a.mp3" : ""}});
  return list;
}

}  // namespace verbo_learning_content_test

using namespace verbo_learning_content_test;

// Halves go to the even number: 4 and 3 make 3.5 and give 4, but 3 and 2 make 2.5 and give 2. A
// score of 0 counts like any other, so 3, 0 and 0 give 1. One row with "-1", an empty or an
// unreadable score leaves the unit without a mean, and so does having no rows.
TEST(VerboUnitScore, TheMeanOfRowsThatAreAllScored) {
  struct Case {
    std::vector<std::string> scores;
    std::optional<std::string> mean;
  } const cases[] = {
      {{"4", "2"}, "3"},         {{"3", "2"}, "2"},        {{"4", "3"}, "4"},   {{"4", "3", "3"}, "3"},
      {{"4", "0"}, "2"},         {{"3", "0", "0"}, "1"},  {{"0"}, "0"},
      {{"4", "-1"}, std::nullopt}, {{"4", ""}, std::nullopt},
      {{"4", "<null>"}, std::nullopt}, {{}, std::nullopt},
  };
  for (const auto& c : cases) {
    std::vector<ZQVVerboContentModel> rows;
    for (const auto& score : c.scores) rows.push_back(graded(score));
    EXPECT_EQ(ZQVVerboLearningContentViewController::unitScoreOfRows(rows), c.mean) << ::testing::PrintToString(c.scores);
  }
}

class VerboLearningContent : public VerboDataFixture {
 protected:
  VerboLearningContent() {
    VerboPracticeOpeners openers;
    openers.practiceScreen = [this](const VerboPracticeOpeners::Request& request) {
      opened.push_back(request);
      // An empty screen is enough to push, and it lets the test return to the contents without a
      // practice running.
      return std::make_shared<ui::ViewController>();
    };
    setVerboPracticeOpeners(openers);
    // The returned token is kept in a member so that it lasts through the whole test. Each notice
    // adds its user info to posted, whose size therefore counts the grades sent.
    observer = sys::NotificationCenter::defaultCenter().addObserverForName(
        ZQVVerboIndexViewController::kRefreshScore, nullptr,
        [this](const sys::Notification& n) { posted.push_back(n.userInfo()); });
  }
  // The opener's lambda points at this fixture, so it must be unregistered before the fixture
  // goes.
  ~VerboLearningContent() override { setVerboPracticeOpeners({}); }

  // A call builds a fresh root and navigation controller, so a test may open several screens in
  // turn; root and nav then belong to the latest.
  std::shared_ptr<ZQVVerboLearningContentViewController> open() {
    root = std::make_shared<ui::ViewController>();
    nav = std::make_shared<ui::NavigationController>(root);
    env.show(nav);
    auto screen = std::make_shared<ZQVVerboLearningContentViewController>();
    screen->student = child("3001");
    screen->unit = ZQVVerboUnitModel::initWithDictionary({{"unitId", "u7"}, {"displayName", "Unit 7"}, {"unitName", "Animals"}});
    nav->pushViewController(screen, false);
    env.runUntilIdle();
    return screen;
  }

  std::vector<VerboPracticeOpeners::Request> opened;
  std::vector<Json> posted;
  std::shared_ptr<const void> observer;
  std::shared_ptr<ui::ViewController> root;
  std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(VerboLearningContent, RowsFollowTheKindsTheUnitHasAndLeavingPostsTheGrade) {
  // There is no word list in this reply, so the rows start with the sentences and no empty word
  // row takes their place.
  service.reply("/001/14/1", fake::Reply::result(1, "", {{"sentenceList", items(2, false)},
                                                         {"dialogList", {{{"sentenceList", items(2, false)}}}},
                                                         {"sentenceAvgScore", "4"}, {"dialogAvgScore", "2"}}));
  auto screen = open();
  EXPECT_EQ(service.requestsTo("/001/14/1")[0].params.dump(), R"({"appType":"1","unitId":"u7","studentUserId":"3001"})");
  ASSERT_EQ(screen->dataSource().size(), 2u);
  EXPECT_EQ(screen->dataSource()[0].name, "句子");
  EXPECT_EQ(screen->dataSource()[1].name, "对话");
  EXPECT_EQ(screen->topTitleLabel()->text(), "Unit 7 Animals");
  auto cells = screen->tableview()->visibleCells();
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(std::static_pointer_cast<ZQVVerboLearningContentTableViewCell>(cells[0])->itemNameLabel()->text(), "读句子");

  // Sentences have 4 and dialogues 2, so leaving posts (4 + 2) / 2 as the text "3", together with
  // the unit's id.
  env.tap(*screen->topLeftButton());
  env.advance(1.0);
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0], (Json{{"score", "3"}, {"unitId", "u7"}}));
  EXPECT_EQ(nav->topViewController(), root);
}

// The back arrow takes a click anywhere it shows, on the unit's contents and on its dialogues'
// list: its upper and lower edges lie in the bar below the status bar, and a click there goes back
// like one on its centre.
TEST_F(VerboLearningContent, TheBackArrowTakesAClickAnywhereItShows) {
  const auto contents = [this]() -> std::pair<std::shared_ptr<ui::ViewController>, std::shared_ptr<ui::Button>> {
    auto screen = open();
    return {screen, screen->topLeftButton()};
  };
  const auto dialogues = [this]() -> std::pair<std::shared_ptr<ui::ViewController>, std::shared_ptr<ui::Button>> {
    // The contents are opened first to build the stack, so that the dialogues have a screen
    // beneath them to go back to.
    open();
    auto screen = std::make_shared<ZQVVerboDialoguePracticeViewController>();
    screen->studentModel = child("3001");
    screen->unit.unitId = "u7";
    nav->pushViewController(screen, false);
    env.runUntilIdle();
    return {screen, screen->topLeftButton()};
  };
  const struct {
    const char* name;
    std::function<std::pair<std::shared_ptr<ui::ViewController>, std::shared_ptr<ui::Button>>()> open;
  } screens[] = {{"the unit's contents", contents}, {"the dialogues", dialogues}};
  for (const auto& s : screens) {
    // The parts are shares of the arrow's visible height: its centre, then a tenth from the upper
    // and from the lower edge.
    for (const double part : {0.5, 0.1, 0.9}) {
      SCOPED_TRACE(std::string(s.name) + " at " + std::to_string(part));
      service.reply("/001/14/1", fake::Reply::result(1, "", {{"sentenceList", items(1, false)}}));
      const auto [screen, back] = s.open();
      ASSERT_TRUE(back);
      // The screen below is noted before the tap, since going back takes the top one off the
      // stack.
      const auto beneath = nav->viewControllers()[nav->viewControllers().size() - 2];
      const ui::Rect shows = test::UiEnvironment::frameInWindow(*back);
      // The strip under the 20 point status bar is left out. For an arrow from y 10 to 60 the top
      // becomes 20, and the part 0.1 clicks at 20 + 40 * 0.1 = 24.
      const double top = std::max(shows.minY(), 20.0);
      const ui::Point at{shows.midX(), top + (shows.maxY() - top) * part};
      EXPECT_EQ(env.tapAt(at), back) << at.x << "," << at.y;
      env.advance(1.0);
      EXPECT_EQ(nav->topViewController(), beneath);
    }
  }
}

// The sentences' "-1" leaves the unit without a mean, so leaving posts nothing, not even the
// words' 4.
TEST_F(VerboLearningContent, AHalfGradedUnitPostsNothing) {
  service.reply("/001/14/1", fake::Reply::result(1, "", {{"wordList", items(3, true)}, {"sentenceList", items(2, false)},
                                                         {"wordAvgScore", "4"}, {"sentenceAvgScore", "-1"}}));
  auto screen = open();
  ASSERT_EQ(screen->dataSource().size(), 2u);
  screen->leftBackNavBar();
  env.advance(1.0);
  EXPECT_TRUE(posted.empty());
}

// Here the zero is a real score: (4 + 0) / 2 posts "2". Skipping the row would post "4", and
// treating it as ungraded would post nothing.
TEST_F(VerboLearningContent, ARowScoredZeroCountsInThePostedGrade) {
  service.reply("/001/14/1", fake::Reply::result(1, "", {{"wordList", items(3, true)}, {"sentenceList", items(2, true)},
                                                         {"wordAvgScore", "4"}, {"sentenceAvgScore", "0"}}));
  auto screen = open();
  ASSERT_EQ(screen->dataSource().size(), 2u);
  screen->leftBackNavBar();
  env.advance(1.0);
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0], (Json{{"score", "2"}, {"unitId", "u7"}}));
}

TEST_F(VerboLearningContent, RowsOpenTheirPracticeThroughTheRegisteredOpener) {
  service.reply("/001/14/1", fake::Reply::result(1, "", {{"wordList", items(3, true)}, {"sentenceList", items(2, false)},
                                                         {"dialogList", {{{"sentenceList", items(2, false)}}}}}));
  auto screen = open();
  for (int row = 0; row < 3; ++row) {
    screen->tableViewDidSelectRowAtIndexPath(*screen->tableview(), ui::IndexPath::forRow(row, 0));
    env.advance(1.0);
    // Going back to the contents before the next row makes each tap start from the same screen. It
    // also loads the content again, which gives the four requests counted at the end: one for
    // opening and three for coming back.
    nav->popToViewController(screen, false);
    env.runUntilIdle();
  }
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_EQ(opened[0].screen, "ZQVVerboReadWordViewController") << "every word recorded: the list with scores";
  EXPECT_EQ(opened[0].type, "1");
  EXPECT_FALSE(opened[0].isFinish);
  EXPECT_EQ(opened[1].screen, "ZQVVerboSentenceLinkReadViewController");
  EXPECT_EQ(opened[1].type, "2");
  EXPECT_EQ(opened[2].screen, "ZQVVerboDialoguePracticeViewController");
  EXPECT_EQ(opened[2].type, "3");
  ASSERT_TRUE(opened[2].unit);
  EXPECT_EQ(opened[2].unit->unitId, "u7");
  for (const auto& request : opened) {
    EXPECT_EQ(request.appType, "1");
    EXPECT_TRUE(request.homework);
    // The opened screen gets the very same student object as the contents, not just an equal one.
    EXPECT_EQ(request.student, screen->student);
  }
  // Coming back fetched the content again each time.
  EXPECT_EQ(service.requestsTo("/001/14/1").size(), 4u);
}

TEST_F(VerboLearningContent, NothingToPractiseShowsTheAlertWhichLeavesWithoutAGrade) {
  // Missing lists, values of the wrong type, a refusal and a dropped answer must all end alike,
  // with the alert and not with an empty list.
  struct Case {
    const char* name;
    fake::Reply reply;
  } const cases[] = {
      {"lists missing", fake::Reply::result(1, "", Json::object())},
      {"lists not lists", fake::Reply::result(1, "", {{"wordList", {{"a", 1}}}, {"sentenceList", "x"}})},
      {"refused", fake::Reply::result(0, "没有")},
      {"no answer", fake::Reply::dropped()},
  };
  for (const auto& c : cases) {
    service.reply("/001/14/1", c.reply);
    auto screen = open();
    ASSERT_TRUE(screen->noDataView()) << c.name;
    EXPECT_TRUE(env.findByText("我知道了")) << c.name;
    env.tap(*buttonTitled(env, "我知道了"));
    env.advance(1.0);
    EXPECT_EQ(nav->topViewController(), root) << c.name;
    // The screen has to let go of the alert as well as take it off the window, so both are
    // checked.
    EXPECT_FALSE(screen->noDataView()) << c.name;
    EXPECT_TRUE(env.findAllOf<ZQVImageAlertView>().empty()) << c.name;
  }
  // Checked after the loop, this covers the four ways of leaving together.
  EXPECT_TRUE(posted.empty());

  // A screen freed while its alert shows takes the alert with it.
  service.reply("/001/14/1", fake::Reply::result(1, "", Json::object()));
  auto screen = open();
  ASSERT_TRUE(screen->noDataView());
  // The pop and the reset drop the stack's pointer and the test's own while the alert is still up,
  // with no tap on its button to remove it.
  nav->popToRootViewControllerAnimated(false);
  screen.reset();
  env.advance(1.0);
  EXPECT_TRUE(env.findAllOf<ZQVImageAlertView>().empty());
}
