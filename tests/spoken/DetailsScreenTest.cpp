/*
 * Drives the spoken homework details screen inside a navigation controller against a fake service,
 * and checks what it shows and where it leads. The tests put a reply in place, open the screen
 * through the fixture, then tap, go back or reload, and look at the top of the navigation stack,
 * the alert and the recorded requests. The screen loads its record when it appears, so a reply has
 * to be set before the screen is pushed or returned to. Time is simulated: runUntilIdle and
 * advance let requests and transitions finish before the assertions look at the result.
 */
#include <gtest/gtest.h>

#include "SpokenDataFixture.h"
#include "accounts/ZQVUserInfoModel.h"
#include "homework/screens/ZQVHomeworkDetailsHeadView.h"
#include "homework/screens/ZQVLineDownHomeWorkDetailsViewController.h"
#include "readalong/ZQVDialogueLinkReadViewController.h"
#include "readalong/ZQVExtendSentenceLinkReadViewController.h"
#include "readalong/ZQVLinkReadViewController.h"
#include "readalong/ZQVSentenceLinkReadViewController.h"
#include "readalong/ZQVSpokenHomeworkDialogBrowseViewController.h"
#include "readalong/ZQVWordLinkReadVewController.h"
#include "spoken/ZQVSpokenHomeWorkModel.h"
#include "spoken/screens/ZQVSpokenHomeworkDetailsViewController.h"
#include "spoken/screens/ZQVSpokenHomeworkReadWordViewController.h"
#include "ui/AlertController.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ViewController.h"

using fake::Reply;
using sys::Json;
using namespace spoken_test;

namespace {

// Items of a kind: `read` of them carry the child's recording.
Json spokenItems(const std::string& prefix, int count, int read) {
  // The first `read` items get an audioPath and the rest lack the key, which is what makes an item
  // unread. For example, ("d", 2, 1) gives d0 with a recording and d1 without one.
  Json items = Json::array();
  for (int i = 0; i < count; ++i) {
    Json item = {{"homeworkEnglishId", prefix + std::to_string(i)}, {"text", prefix + " text"}};
    if (i < read) item["audioPath"] = "http://files/" + prefix + std::to_string(i) + ".mp3";
    items.push_back(item);
  }
  return items;
}

// A homework of two words and one two-line dialogue; `wordsRead` and `linesRead` say how far the
// child got. Graded "4" overall.
Json spokenHomework(int wordsRead, int linesRead) {
  // There is no sentence list, so the screen has two kinds to show. The dialogue's lines sit one
  // level deeper than the words, in the sentenceList of the single dialogue. The overall "4"
  // appears as grade A in the header's tag.
  return {{"homeworkId", "102"},
          {"overall", "4"},
          {"wordAvgScore", "3"},
          {"dialogAvgScore", "4"},
          {"wordList", spokenItems("w", 2, wordsRead)},
          {"dialogList", Json::array({{{"sentenceList", spokenItems("d", 2, linesRead)}}})}};
}


}  // namespace

// Holds the screen together with the navigation stack it lives in. The ids 102 and 30001 given to
// it in open come back in the submission request, and `submissions` is the delegate that counts
// the homeworks handed in.
class SpokenDetails : public SpokenDataTest {
 protected:
  void open(int state, const Json& homework) {
    // The reply and all the setters come before the push, because pushing makes the screen appear,
    // and with that load and lay itself out.
    reply(homework);
    screen = std::make_shared<ZQVSpokenHomeworkDetailsViewController>();
    auto listed = std::make_shared<ZQVChildUpHomeWorkModel>();
    listed->homeworkId = "102";
    listed->homeworkType = "2";
    listed->homeworkName = "Unit 3 口语";
    screen->setHomeModel(listed);
    auto child = std::make_shared<ZQVUserInfoModel>();
    child->userId = "30001";
    screen->setStudentModel(child);
    screen->setHomeworkType(state);
    screen->setDelegate(submissions);
    // A plain root below the screen gives the back button somewhere to return to. Each call builds
    // a new screen and a new stack, so one test can open several states in turn, while
    // `submissions` stays the same object.
    root = std::make_shared<ui::ViewController>();
    navigation = std::make_shared<ui::NavigationController>(root);
    // The app's bar: opaque theme green, the screen laid out below it.
    navigation->navigationBar()->setTranslucent(false);
    navigation->navigationBar()->setBarTintColor(ui::Color::rgb256(99, 163, 9));
    env.show(navigation);
    navigation->pushViewController(screen, false);
    env.runUntilIdle();
  }
  void reply(const Json& homework) { service.reply("/001/14/1", Reply::result(1, "", homework)); }
  // Asks the screen's data source directly, so rows scrolled out of sight count too. Section 0 is
  // the teacher's comment, 1 the kinds of reading, 2 the recordings and 3 the reminders.
  int rows(int section) { return screen->tableViewNumberOfRowsInSection(*screen->tableview(), section); }
  bool onTop() const { return navigation->topViewController() == screen; }
  template <typename T>
  std::shared_ptr<T> topAs() const {
    // Null when the top screen is of another class, so a test has to assert the result before
    // using it.
    return std::dynamic_pointer_cast<T>(navigation->topViewController());
  }
  std::string gradeTag() const {
    // The tag can be plain or attributed text. Both are reduced to a string, and a missing label
    // becomes "", so the result compares directly with a case's expected tag.
    const auto& label = screen->headView()->scoreLabel();
    if (!label) return "";
    return label->attributedText() ? label->attributedText()->string() : label->text();
  }
  // The alert the screen shows, if any.
  std::shared_ptr<ui::AlertController> alert() const {
    return std::dynamic_pointer_cast<ui::AlertController>(navigation->presentedViewController());
  }
  // Taps the alert's button titled `title`.
  void answer(const std::string& title) {
    // A failed assertion here ends this helper but not the calling test. After the tap one
    // simulated second passes, so that what the action started, such as a second alert or leaving
    // the screen, can be looked at next.
    auto shown = alert();
    ASSERT_TRUE(shown);
    for (std::size_t i = 0; i < shown->actions().size(); ++i)
      if (shown->actions()[i].title == title) {
        shown->tapAction(i);
        env.advance(1);
        return;
      }
    FAIL() << "no button " << title;
  }
  void back() {
    // Calls the back handler itself, which either leaves the screen or puts up an alert. The
    // second that follows lets either one finish.
    screen->leftBackNavBar();
    env.advance(1);
  }

  std::shared_ptr<HandedIn> submissions = std::make_shared<HandedIn>();
  std::shared_ptr<ZQVSpokenHomeworkDetailsViewController> screen;
  std::shared_ptr<ui::ViewController> root;
  std::shared_ptr<ui::NavigationController> navigation;
};

// The first two fields are the inputs and the rest is what the screen shows for them. State 0 is a
// homework still to do, 1 a finished one and 2 an expired one.
struct StateCase {
  int state;
  bool allRead;
  const char* button;  // "" for none
  ui::Color colour;
  const char* tag;  // the header's grade tag, "" for none
  int reminders, recordings;
  const char* backAlert;  // "" when back leaves at once
};

TEST_F(SpokenDetails, TheStateAndWhetherAllIsReadDecideWhatIsShown) {
  using Head = ZQVHomeworkDetailsHeadView;
  // A finished homework has neither button nor back alert, read or not. The recordings row needs
  // everything to be read. The reminder goes once all is read, except for an expired homework,
  // which then shows both rows.
  const StateCase cases[] = {
      {0, false, "开始做作业", Head::blue(), "", 1, 0, "您的作业还没有完成，确定要返回吗？"},
      {0, true, "提交作业", Head::green(), "成绩 A", 0, 1, "您的作业还没有提交，确定要返回吗？"},
      {1, false, "", {}, "", 1, 0, ""},
      {1, true, "", {}, "成绩 A", 0, 1, ""},
      {2, false, "补练作业", Head::red(), "未完成作业", 1, 0, ""},
      {2, true, "再练一练", Head::blue(), "补练 A", 1, 1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state << (c.allRead ? ", all read" : ", not all read"));
    // "Not all read" is just one dialogue line short: both words and one of the two lines have
    // recordings, and that already changes the button, the tag and the rows.
    open(c.state, c.allRead ? spokenHomework(2, 2) : spokenHomework(2, 1));
    ASSERT_TRUE(screen->spolenHomeWorkModel());
    EXPECT_TRUE(env.findByText("作业详情"));
    EXPECT_EQ(gradeTag(), c.tag);
    EXPECT_EQ(rows(0), 0) << "no teacher's comment";
    EXPECT_EQ(rows(1), 2) << "words, then dialogues";
    EXPECT_EQ(rows(2), c.recordings);
    EXPECT_EQ(rows(3), c.reminders);
    if (*c.button) {
      ASSERT_TRUE(screen->bottomButton());
      EXPECT_EQ(screen->bottomButton()->currentTitle(), c.button);
      // Across the bottom of the screen, the table above it.
      EXPECT_NEAR(screen->bottomButton()->frame().maxY(), 667 - 64, 0.5);
      EXPECT_NEAR(screen->bottomButton()->frame().height(), 49, 0.5);
      EXPECT_NEAR(screen->tableview()->frame().maxY(), 667 - 64 - 49, 0.5);
      const auto frame = test::UiEnvironment::frameInWindow(*screen->bottomButton());
      // The colour is taken 8 points in from the left edge, to hit the button's background and not
      // the glyphs of its title.
      const auto shown = test::UiEnvironment::colorAt(env.snapshot(), {frame.x() + 8, frame.midY()});
      EXPECT_NEAR(shown.r, c.colour.r, 0.02);
      EXPECT_NEAR(shown.g, c.colour.g, 0.02);
      EXPECT_NEAR(shown.b, c.colour.b, 0.02);
    } else {
      EXPECT_FALSE(screen->bottomButton());
      EXPECT_NEAR(screen->tableview()->frame().maxY(), 667 - 64, 0.5) << "without a button the table reaches the bottom";
    }
    if (c.state == 2 && c.allRead) {
      // The expired homework, read again, while its screen is up.
      ASSERT_TRUE(onTop());
      const auto path = std::filesystem::current_path() / "screenshots" / "spoken" / "details-expired.png";
      // The screenshot folder need not exist yet, so it is created before the file is written.
      std::filesystem::create_directories(path.parent_path());
      EXPECT_TRUE(env.screenshot(path));
    }
    back();
    if (*c.backAlert) {
      ASSERT_TRUE(alert());
      EXPECT_EQ(alert()->title(), c.backAlert);
      EXPECT_TRUE(onTop());
      // The two cases take different ways out of the alert, so both the leaving and the staying
      // answer are covered.
      answer(c.allRead ? "返回" : "取消");
      EXPECT_EQ(onTop(), !c.allRead) << "\"返回\" leaves, \"取消\" stays";
    } else {
      EXPECT_FALSE(alert());
      EXPECT_FALSE(onTop());
    }
  }
}

TEST_F(SpokenDetails, StartReadingOpensTheFirstUnreadKindAndComingBackLoadsAgain) {
  open(0, spokenHomework(0, 0));
  env.tap(*screen->bottomButton());
  env.runUntilIdle();
  auto words = topAs<ZQVWordLinkReadVewController>();
  ASSERT_TRUE(words);
  // This compares pointers: the reading screen works on the very record the details screen holds,
  // not on a copy.
  EXPECT_EQ(words->spolenHomeWorkModel, screen->spolenHomeWorkModel()) << "the same record";
  EXPECT_EQ(words->studentModel, screen->studentModel());

  // Set before going back, since the return triggers the load. With the old reply the words would
  // still count as unread and the button would open them again.
  reply(spokenHomework(2, 0));  // the words were read meanwhile
  words->leftBackNavBar();
  env.advance(1);
  ASSERT_TRUE(onTop());
  EXPECT_EQ(service.requestsTo("/001/14/1").size(), 2u) << "loaded again on the way back";
  // Both words have recordings now, so the first unread kind is the dialogues.
  env.tap(*screen->bottomButton());
  env.runUntilIdle();
  ASSERT_TRUE(topAs<ZQVDialogueLinkReadViewController>());
  topAs<ZQVDialogueLinkReadViewController>()->leftBackNavBar();
  env.advance(1);

  reply(spokenHomework(2, 2));
  // The screen is already on top with its earlier record, so its appearance is triggered by hand
  // to make it load the new reply.
  screen->viewWillAppear(false);
  env.runUntilIdle();
  EXPECT_EQ(screen->bottomButton()->currentTitle(), "提交作业") << "all read: the button turns into submission";
  EXPECT_EQ(gradeTag(), "成绩 A");
  EXPECT_EQ(rows(2), 1);
  EXPECT_EQ(rows(3), 0);
}

TEST_F(SpokenDetails, TappingAKindOpensItsReadingOrItsList) {
  open(2, spokenHomework(2, 2));
  // Section 1, row 1 is the dialogues, as the words take row 0.
  screen->tableViewDidSelectRowAtIndexPath(*screen->tableview(), {1, 1});
  env.advance(1);
  auto browse = topAs<ZQVSpokenHomeworkDialogBrowseViewController>();
  ASSERT_TRUE(browse) << "dialogues done: their browser";
  EXPECT_EQ(browse->homeworkType, 2);
  navigation->popToViewController(screen, false);
  env.runUntilIdle();
  env.tap(*screen->bottomButton());  // "再练一练"
  env.runUntilIdle();
  auto again = topAs<ZQVWordLinkReadVewController>();
  ASSERT_TRUE(again) << "read again from the first kind";
  EXPECT_TRUE(again->isRereadType);

  // The homework is finished, yet the second dialogue line has no recording. What has been read
  // decides which screen a row opens, not the state alone.
  open(1, spokenHomework(2, 1));
  screen->tableViewDidSelectRowAtIndexPath(*screen->tableview(), {1, 1});
  env.advance(1);
  EXPECT_TRUE(topAs<ZQVDialogueLinkReadViewController>()) << "a dialogue line unread: read along, even when finished";
  navigation->popToViewController(screen, false);
  env.advance(1);
  screen->tableViewDidSelectRowAtIndexPath(*screen->tableview(), {1, 0});
  env.advance(1);
  auto list = topAs<ZQVSpokenHomeworkReadWordViewController>();
  ASSERT_TRUE(list) << "words done: the reading list";
  EXPECT_EQ(list->type, "1");
  EXPECT_TRUE(list->isFinish) << "a finished homework";
  EXPECT_EQ(list->spolenHomeWorkModel, screen->spolenHomeWorkModel());
}

// Dialogue 0 read, dialogues 1 and 2 not: a first reading goes on at dialogue 1, so dialogue 0
// keeps its recordings and scores; reading again starts at dialogue 0.
TEST_F(SpokenDetails, TheDialogueReadingOpensAtTheFirstUnreadDialogue) {
  // Without a word list the dialogues are the sole kind, so the bottom button and row 0 both lead
  // to them. The arguments say how many of the two lines are read in the second and the third
  // dialogue.
  auto dialogues = [](int firstRead, int secondRead) {
    return Json{{"homeworkId", "102"},
                {"dialogList", Json::array({{{"sentenceList", spokenItems("a", 2, 2)}},
                                            {{"sentenceList", spokenItems("b", 2, firstRead)}},
                                            {{"sentenceList", spokenItems("c", 2, secondRead)}}})}};
  };
  // A dialogue counts as read when both its lines are. With dialogues(1, 0) the second one is half
  // read and still the place to go on, index 1. With (2, 0) the third is next, index 2. With (2,
  // 2) nothing is unread, so the reading starts over at index 0 with the reread flag set.
  struct Case {
    const char* how;
    int state;
    Json homework;
    bool byRow;
    // The index, from 0, of the dialogue at which the reading screen opens.
    long environment;
    bool reread;
  } cases[] = {
      {"开始做作业", 0, dialogues(0, 0), false, 1, false},
      {"the dialogue row", 0, dialogues(1, 0), true, 1, false},
      {"补练作业", 2, dialogues(2, 0), false, 2, false},
      {"再练一练", 2, dialogues(2, 2), false, 0, true},
  };
  for (const auto& c : cases) {
    open(c.state, c.homework);
    if (c.byRow) screen->tableViewDidSelectRowAtIndexPath(*screen->tableview(), {1, 0});
    else env.tap(*screen->bottomButton());
    env.runUntilIdle();
    auto dialogue = topAs<ZQVDialogueLinkReadViewController>();
    ASSERT_TRUE(dialogue) << c.how;
    EXPECT_EQ(dialogue->environment, c.environment) << c.how;
    EXPECT_EQ(dialogue->isRereadType, c.reread) << c.how;
    EXPECT_EQ(dialogue->spolenHomeWorkModel, screen->spolenHomeWorkModel()) << c.how;
    EXPECT_EQ(dialogue->studentModel, screen->studentModel()) << c.how;
    navigation->popToViewController(screen, false);
    env.advance(ui::ViewController::kTransitionDuration);  // the reading screen's slide has ended
  }
}

TEST_F(SpokenDetails, SubmittingAsksFirstThenTellsTheDelegateAndLeaves) {
  open(0, spokenHomework(2, 2));
  env.tap(*screen->bottomButton());
  env.advance(1);
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->title(), "提交作业后不能再读，是否提交？");
  answer("取消");
  // Cancelling sends nothing: the request goes out after the confirmation, not on the first tap.
  EXPECT_TRUE(service.requestsTo("/001/14/4").empty());
  EXPECT_TRUE(onTop());

  // Result 0 is a refusal. Its message does not reach the parent: the screen shows its own text,
  // stays open and tells the delegate nothing.
  service.reply("/001/14/4", Reply::json({{"result", 0}, {"msg", "已截止"}}));
  env.tap(*screen->bottomButton());
  env.advance(1);
  answer("提交");
  env.runUntilIdle();
  EXPECT_EQ(service.requestsTo("/001/14/4").size(), 1u);
  EXPECT_TRUE(env.findByText("提交失败")) << "whatever the server said";
  EXPECT_TRUE(onTop());
  EXPECT_EQ(submissions->count, 0);
  EXPECT_EQ(screen->bottomButton()->currentTitle(), "提交作业") << "the parent can try again";

  // Back, then "提交" in the not-submitted alert: the same confirmation.
  service.reply("/001/14/4", Reply::json({{"result", 1}}));
  // The success reply is in place before this point, because the second confirmation below sends
  // the request at once.
  back();
  ASSERT_TRUE(alert());
  answer("提交");
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->title(), "提交作业后不能再读，是否提交？");
  answer("提交");
  env.runUntilIdle();
  env.advance(1);
  EXPECT_EQ(submissions->count, 1);
  EXPECT_FALSE(onTop());
  // Index 1 is the second request, as the refused one was recorded at index 0. The two ids are the
  // ones open gave to the homework and the child.
  EXPECT_EQ(service.requestsTo("/001/14/4")[1].params, (Json{{"homeworkId", "102"}, {"studentUserId", "30001"}}));
}

TEST_F(SpokenDetails, AHomeworkThatDidNotLoadIsNeverOfferedForSubmission) {
  struct Case {
    const char* what;
    Reply reply;
  };
  const Case cases[] = {
      {"refused", Reply::result(0, "作业已删除")},
      {"no data", Reply::json({{"result", 1}})},
      {"not JSON", Reply::text("<html>busy</html>")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Called for the window and the navigation stack it sets up. Its screen has loaded a record,
    // which would outlive a later failure, so a fresh screen takes its place below.
    open(0, spokenHomework(0, 0));
    // The first load failed: put the failing reply up before the screen appears.
    navigation->popToRootViewControllerAnimated(false);
    screen = std::make_shared<ZQVSpokenHomeworkDetailsViewController>();
    screen->setHomeModel(std::make_shared<ZQVChildUpHomeWorkModel>());
    // Each case gets an id of its own, so it shares no homework with the successful load before it
    // or with the other cases.
    screen->homeModel()->homeworkId = "gone-" + std::string(c.what);
    screen->setHomeworkType(0);
    service.reply("/001/14/1", c.reply);
    navigation->pushViewController(screen, false);
    env.runUntilIdle();
    EXPECT_FALSE(screen->spolenHomeWorkModel());
    EXPECT_TRUE(env.findByText("加载失败"));
    EXPECT_FALSE(screen->bottomButton()) << "no \"提交作业\" for an empty homework";
    EXPECT_FALSE(env.findByText("提交作业"));
  }
}

TEST_F(SpokenDetails, ALaterFailedLoadKeepsTheLastRecord) {
  open(0, spokenHomework(2, 0));
  // The first load succeeded and this one is refused. The kept record has the words read and the
  // dialogues unread, so the button still offers reading and both kinds keep their rows.
  service.reply("/001/14/1", Reply::result(0, "busy"));
  screen->viewWillAppear(false);
  env.runUntilIdle();
  ASSERT_TRUE(screen->spolenHomeWorkModel());
  EXPECT_FALSE(env.findByText("加载失败"));
  EXPECT_EQ(screen->bottomButton()->currentTitle(), "开始做作业");
  EXPECT_EQ(rows(1), 2);
}

TEST_F(SpokenDetails, TheTeacherCommentRowNeedsSomethingToShow) {
  // The fields are laid over a fully read homework. A text or an audio alone is enough for the
  // row, and so is a length if it is a number above zero: "3200" shows the row, while "0" and
  // "abc" do not.
  struct Case {
    Json fields;
    int rows;
  };
  const Case cases[] = {
      {Json::object(), 0},
      {{{"teacherAudioLength", "0"}}, 0},
      {{{"teacherAudioLength", "abc"}}, 0},
      {{{"teacherAudioLength", "3200"}}, 1},
      {{{"teacherScoreText", "读得很好"}}, 1},
      {{{"teacherAudio", "http://files/t.amr"}}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fields.dump());
    Json homework = spokenHomework(2, 2);
    for (const auto& [key, value] : c.fields.items()) homework[key] = value;
    open(1, homework);
    EXPECT_EQ(rows(0), c.rows);
    // The tolerance lets a tiny positive header height pass as no spacer.
    EXPECT_NEAR(*screen->tableViewHeightForHeaderInSection(*screen->tableview(), 0), c.rows ? 15 : 0, 0.02)
        << "a spacer only above a comment";
  }
}
