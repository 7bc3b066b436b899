/*
 * Runs the dialogue read-along screen on homework built in JSON and checks which role is read in
 * which pass, what is recorded and uploaded, and how the score panel, the redo and a pause behave.
 * A test sets the homework first, then opens the screen, then lets time pass, since the screen
 * works on the shared model it finds when opened. The route collects queries and answers for as
 * long as it lives, so a test that needs fresh counts or other options drops it and installs a new
 * one.
 */
#include <gtest/gtest.h>

#include "ReadingFixture.h"
#include "foundation/ZQVImageAlertView.h"
#include "readalong/ZQVDialogueLinkReadRoleView.h"
#include "readalong/ZQVDialogueLinkReadViewController.h"
#include "readalong/ZQVSpokenHomeworkDialogBrowseViewController.h"
#include "spoken/ZQVSpokenReadDialogueTableViewCell.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

using namespace readalong_test;
using sys::Json;

class DialogueReading : public ReadingTest {
 protected:
  void SetUp() override {
    ReadingTest::SetUp();
    installRoute();
  }
  // Each pair is an item id and its role. The order is kept, and the text is the same for every
  // line, so cases differ only in who speaks when.
  static Json dialogue(const std::vector<std::pair<std::string, std::string>>& lines) {
    Json list = Json::array();
    for (const auto& [id, role] : lines) list.push_back(line(id, role, "Hi"));
    return {{"sentenceList", list}};
  }
  // The roles named by the countdowns and the lines recorded, as the screen runs through its passes.
  struct Trace {
    std::vector<std::string> passes;
    std::vector<std::string> recorded;
  };
  // Looks at the screen every 0.05 s until scoring starts or the limit runs out. Running out is
  // not reported here: the caller sees it as a trace that is too short.
  Trace follow(const std::shared_ptr<ZQVDialogueLinkReadViewController>& screen, double limit = 80) {
    Trace trace;
    std::shared_ptr<ZQVSpokenReadWaitingView> seen;
    long recordingItem = -1;
    const double end = now() + limit;
    while (now() < end && screen->linReadType != ZQVLinkReadCycleViewController::kScoring) {
      // A countdown is told from the last one by its view object, so each pass must show a new
      // view. Holding the old one in "seen" also keeps its address from being used again.
      if (screen->spokenReadWaitingView && screen->spokenReadWaitingView != seen) {
        seen = screen->spokenReadWaitingView;
        trace.passes.push_back(seen->promptLabel()->text());
      }
      if (screen->linReadType == ZQVLinkReadCycleViewController::kRecording && recordingItem != screen->item) {
        recordingItem = screen->item;
        // The data source holds variants, and get_if gives null for another kind of entry. The
        // next line relies on a recorded row being a sentence.
        const auto* s = std::get_if<std::shared_ptr<ZQVSpokenReadSentenceModel>>(&screen->dataSource[recordingItem]);
        trace.recorded.push_back((*s)->homeworkEnglishId);
      }
      // -1 means no line is being recorded. Going back to it lets the same row be listed again if
      // it is recorded a second time.
      if (screen->linReadType != ZQVLinkReadCycleViewController::kRecording) recordingItem = -1;
      run(0.05);
    }
    return trace;
  }
};

TEST_F(DialogueReading, EachRoleIsReadInItsOwnPassSecondSpeakerFirst) {
  // Passes are the roles in countdown order, recorded the ids in recording order. For A, B, A the
  // pass of B records d2, then the pass of A records d1 and d3. With A, B, C only the first two
  // speakers swap, giving B, A, C.
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> lines;
    std::vector<std::string> passes;
    std::vector<std::string> recorded;
  } cases[] = {
      {"A, B", {{"d1", "A"}, {"d2", "B"}, {"d3", "A"}}, {"B", "A"}, {"d2", "d1", "d3"}},
      {"one role", {{"d1", "A"}, {"d2", "A"}}, {"A"}, {"d1", "d2"}},
      // The last answer is up while the last line still plays: the wait must still ask.
      {"A, B, the last line played", {{"d1", "A"}, {"d2", "B"}}, {"B", "A"}, {"d2", "d1"}},
      {"A, B, C", {{"d1", "A"}, {"d2", "B"}, {"d3", "C"}}, {"B", "A", "C"}, {"d2", "d1", "d3"}},
      {"every role empty", {{"d1", ""}, {"d2", ""}}, {""}, {"d1", "d2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    homework({{"homeworkId", "102"}, {"dialogList", Json::array({dialogue(c.lines)})}});
    auto screen = open(std::make_shared<ZQVDialogueLinkReadViewController>());
    EXPECT_TRUE(screen->botTitleLabel()->isHidden()) << "no progress label on dialogues";
    EXPECT_FALSE(screen->headerView()) << "homework dialogues show no role banner";
    const auto trace = follow(screen);
    EXPECT_EQ(trace.passes, c.passes);
    EXPECT_EQ(trace.recorded, c.recorded);
    // The trace ends when scoring starts, before the panel is up. The wait is an ASSERT because
    // the lines below use the panel.
    ASSERT_TRUE(runUntil([&] { return screen->rscoreView != nullptr; }, 10));
    ASSERT_EQ(route->queries().size(), 1u) << "one query for the dialogue";
    EXPECT_EQ(route->queries()[0].size(), c.lines.size());
    EXPECT_EQ(route->answers().back().type, "3");
    EXPECT_EQ(screen->rscoreView->nextButton()->currentTitle(), "查看成绩") << "the last dialogue";
    // The screen is left and the route replaced so that the next case counts its queries from
    // zero. On the old route the second case would find two.
    screen->leftBackNavBar();
    run(1);
    route.reset();
    installRoute();
  }
}

// Fault mended: the count of queries starts again with every dialogue loaded on the screen, so the
// next dialogue gets its second query too and is not shown unscored after one "-1".
TEST_F(DialogueReading, TheNextDialogueLoadsOnTheSameScreenWithItsOwnTwoQueries) {
  route.reset();
  installRoute(routeOptions(1));
  homework({{"homeworkId", "102"},
            {"dialogList", Json::array({dialogue({{"a1", "A"}}), dialogue({{"b1", "B"}})})}});
  auto screen = open(std::make_shared<ZQVDialogueLinkReadViewController>());
  follow(screen);
  EXPECT_EQ(screen->auditScoreView->buttons.size(), 1u);
  ASSERT_TRUE(runUntil([&] { return screen->rscoreView != nullptr; }, 20));
  EXPECT_EQ(route->queries().size(), 2u);
  EXPECT_EQ(screen->rscoreView->nextButton()->currentTitle(), "下一项 对话练习");
  env.tap(*screen->rscoreView->nextButton());
  // The environment is the index into dialogList, so 1 is the dialogue with b1.
  EXPECT_EQ(screen->environment, 1);
  EXPECT_EQ(screen->scoreQueCount, 1);
  EXPECT_EQ(navigation->topViewController(), screen) << "the same screen";
  // This works only because the tap has already taken the screen out of scoring. Otherwise the
  // loop would end at its first check.
  follow(screen);
  ASSERT_TRUE(runUntil([&] { return screen->rscoreView != nullptr; }, 20));
  EXPECT_EQ(route->queries().size(), 4u) << "two more for the second dialogue";
  EXPECT_NE((*model->dialogList)[1]->overall, "-1");

  // The redo starts the first pass again at once, without a countdown.
  ASSERT_TRUE(screen->rscoreView->reReadButton()) << "graded 3";
  env.tap(*screen->rscoreView->reReadButton());
  EXPECT_FALSE(screen->rscoreView);
  EXPECT_FALSE(screen->spokenReadWaitingView->superview()) << "no countdown";
  EXPECT_EQ(screen->dialogItem, 0u);
  EXPECT_EQ(screen->item, 0);
  EXPECT_EQ(screen->linReadType, ZQVLinkReadCycleViewController::kPlaying) << "its first line at once";
}

TEST_F(DialogueReading, AMissingModelSkipsItsLineAndAnEmptyOrAbsentDialogueLeavesAtOnce) {
  homework({{"homeworkId", "102"}, {"dialogList", Json::array({dialogue({{"d1", "A"}, {"d2", "B"}})})}});
  (*(*model->dialogList)[0]->sentenceList)[0]->sysAudio = "";  // A's line has no model
  auto screen = open(std::make_shared<ZQVDialogueLinkReadViewController>());
  run(3.0);
  EXPECT_EQ(screen->item, 1) << "A's line is skipped, B's is the child's";
  screen->leftBackNavBar();
  run(1);

  struct Case {
    const char* what;
    Json dialogues;
    long environment;
  } cases[] = {{"no lines", Json::array({Json{{"sentenceList", Json::array()}}}), 0},
               {"index past the list", Json::array({dialogue({{"d1", "A"}})}), 3},
               {"no dialogues", Json(), 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Json data = {{"homeworkId", "102"}};
    // A null Json leaves the key out altogether, which is the absent list. The first case has a
    // dialogue whose sentence list is empty.
    if (!c.dialogues.is_null()) data["dialogList"] = c.dialogues;
    homework(data);
    auto empty = std::make_shared<ZQVDialogueLinkReadViewController>();
    // Set before opening, because the screen picks its dialogue by this index. Index 3 is past a
    // list of one.
    empty->environment = c.environment;
    open(empty);
    run(5);
    EXPECT_EQ(navigation->topViewController(), root);
    EXPECT_FALSE(empty->spokenReadWaitingView);
    EXPECT_TRUE(route->answers().empty());
    EXPECT_TRUE(route->queries().empty());
  }
}

TEST_F(DialogueReading, TheHomeworkDialogueResumesAPauseDirectly) {
  homework({{"homeworkId", "102"}, {"dialogList", Json::array({dialogue({{"d1", "A"}, {"d2", "B"}})})}});
  auto screen = open(std::make_shared<ZQVDialogueLinkReadViewController>());
  // The pass of B comes first, so after the countdown the line of A is being played, not recorded.
  // The pause therefore falls inside a played line.
  run(3.0);
  ASSERT_EQ(screen->item, 0);
  env.tap(*screen->botButton());
  EXPECT_EQ(screen->linReadType, ZQVLinkReadCycleViewController::kPaused);
  env.tap(*screen->botButton());
  EXPECT_FALSE(screen->actionSheet()) << "no sheet on a homework dialogue";
  EXPECT_EQ(screen->linReadType, ZQVLinkReadCycleViewController::kPlaying) << "A's line plays again";
  EXPECT_EQ(screen->botButton()->currentTitle(), "暂停");
}

// Fault mended: the redo takes the first pass's role before the table is drawn again, so right
// after "重做" the rows show that role's lines as the child's (on the right, the current one with
// its time bar), not those of the pass that ended.
TEST_F(DialogueReading, TheRedoDrawsTheRowsForTheFirstPassAtOnce) {
  route.reset();
  installRoute(routeOptions(0, {"2"}));
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> lines;
    std::string firstRole;
  } cases[] = {
      {"one role: its first line is current and the child's", {{"d1", "A"}, {"d2", "A"}}, "A"},
      {"two roles: the second speaker's pass comes first", {{"d1", "A"}, {"d2", "B"}, {"d3", "A"}}, "B"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    homework({{"homeworkId", "102"}, {"dialogList", Json::array({dialogue(c.lines)})}});
    auto screen = open(std::make_shared<ZQVDialogueLinkReadViewController>());
    follow(screen);
    ASSERT_TRUE(runUntil([&] { return screen->rscoreView != nullptr; }, 20));
    ASSERT_TRUE(screen->rscoreView->reReadButton());
    env.tap(*screen->rscoreView->reReadButton());
    // Lays out the redrawn table without letting time pass. Running the clock instead could move
    // the reading on and hide what the rows show right after the tap.
    screen->tableview()->layoutIfNeeded();
    for (int row = 0; row < static_cast<int>(c.lines.size()); ++row) {
      SCOPED_TRACE(row);
      auto cell = std::dynamic_pointer_cast<ZQVSpokenReadDialogueTableViewCell>(
          screen->tableview()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
      ASSERT_TRUE(cell);
      // For A, B, A with B first, only row 1 is on the right. With one role both rows are.
      const bool own = c.lines[static_cast<std::size_t>(row)].second == c.firstRole;
      EXPECT_EQ(cell->dialogueBgViewImage()->image()->name(),
                own ? "spoken_linkread_d_right" : "spoken_linkread_d_left");
      // Row 0 is current after the redo, so the bar shows there only if that line is the child's.
      // In the two-role case row 0 belongs to A and no row has a bar.
      EXPECT_EQ(!cell->countDownSlideBgView()->isHidden(), own && row == 0) << "the time bar";
    }
    screen->leftBackNavBar();
    run(1);
  }
}
