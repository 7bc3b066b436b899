/*
 * Drives the reading screens through to their scores and checks what follows: the score queries,
 * the alerts and the panel, the choice of the next kind, and what leaving drops. A test builds its
 * homework, which also registers the model recordings, and where it needs an unusual answer it
 * replaces the reply of one path before the screen opens. The screen then runs untouched on the
 * main loop's clock, which moves only when the test moves it, so the waits of 3.0 s and 12.0 s are
 * measured exactly to a tick. Uploads go to "/001/14/2" and score queries to "/001/14/3".
 */
#include <gtest/gtest.h>

#include "ReadingFixture.h"
#include "foundation/ZQVImageAlertView.h"
#include "readalong/ZQVDialogueLinkReadViewController.h"
#include "readalong/ZQVExtendSentenceLinkReadViewController.h"
#include "readalong/ZQVSentenceLinkReadViewController.h"
#include "readalong/ZQVWordLinkReadVewController.h"
#include "server/ServerHooks.h"
#include "sys/NotificationCenter.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

using namespace readalong_test;
using sys::Json;

// Starts each test with the route's default options. A test that needs another answer replaces a
// single path with service.reply, and the other path stays with the route.
class ReadAlongScoring : public ReadingTest {
 protected:
  void SetUp() override {
    ReadingTest::SetUp();
    installRoute();
  }
  // Reads every item of the screen opened on `model` until it waits for its scores.
  template <typename Screen>
  std::shared_ptr<Screen> readAll(std::shared_ptr<Screen> screen) {
    // open() hands over the model and the child before it pushes the screen, so homework() must
    // have run by now.
    open(screen);
    // An EXPECT, because a gtest ASSERT cannot stand in a function that returns a value: after a
    // timeout the caller still goes on with the screen. The 60 s are clock time of the main loop,
    // not real time.
    EXPECT_TRUE(runUntil([&] { return screen->linReadType == ZQVLinkReadCycleViewController::kScoring; }, 60));
    return screen;
  }
  // Gives "" for a missing alert as well as for one without buttons.
  static std::string buttonOf(const std::shared_ptr<ZQVImageAlertView>& alert) {
    return alert && !alert->buttons.empty() ? alert->buttons[0]->currentTitle() : "";
  }
};

// Bad score replies: not yet scored twice shows −1; an empty or missing list counts as "-1"; a
// failed query offers "重试", which asks again 3.0 s later; close leaves.
TEST_F(ReadAlongScoring, UnscoredRepliesFailuresAndRetry) {
  // A single word and no other kind: nothing can follow, so the alert has no button and the panel
  // offers the scores instead of a next item.
  homework({{"homeworkId", "102"}, {"wordList", Json::array({word("w1")})}});
  struct Case {
    const char* what;
    fake::Reply reply;
  } unscored[] = {
      {"still -1", fake::Reply::result(1, "", Json{{"scoreList", Json::array({{{"id", "w1"}, {"score", "-1"}}})}})},
      {"empty list", fake::Reply::result(1, "", Json{{"scoreList", Json::array()}})},
      {"no list", fake::Reply::result(1, "", Json::object())},
  };
  // All three replies are successful ones, so they must lead to a second query and then the panel,
  // not to the request-failed alert.
  for (const auto& c : unscored) {
    SCOPED_TRACE(c.what);
    service.reply("/001/14/3", c.reply);
    // Empties the log so that the count of two below covers this case alone.
    service.clearLog();
    auto screen = readAll(std::make_shared<ZQVWordLinkReadVewController>());
    EXPECT_EQ(buttonOf(screen->auditScoreView), "") << "words only: the alert has no button";
    // The first query goes out 3.0 s after the upload and the second 12.0 s after that, about 15 s
    // in all; the limit of 20 s leaves room for the upload itself.
    ASSERT_TRUE(runUntil([&] { return screen->rscoreView != nullptr; }, 20));
    EXPECT_EQ(service.requestsTo("/001/14/3").size(), 2u);
    EXPECT_EQ(model->wordAvgScore, "-1");
    EXPECT_EQ(screen->rscoreView->imageView()->image()->name(), "spokenhomework_prompt_c_image_1");
    EXPECT_EQ(screen->rscoreView->nextButton()->currentTitle(), "查看成绩");
    screen->leftBackNavBar();
    env.runUntilIdle();
  }

  // A failed query (HTTP 500, then not JSON): the request-failed alert; "重试" asks 3.0 s later.
  // A reply with "result" 2 signs the parent out; the queue then fails its query the same way.
  setServerHooks({user.reader(), user.reader(),
                  [] { sys::NotificationCenter::defaultCenter().post("HOMESCHOOL_LOGINLOGOUT"); }});
  // Unlike the unscored replies above, each of these ends the wait at the first query.
  for (auto failing : {fake::Reply::withStatus(500), fake::Reply::text("<html>oops</html>"), fake::Reply::result(2, "")}) {
    service.reply("/001/14/3", failing);
    service.clearLog();
    auto screen = readAll(std::make_shared<ZQVWordLinkReadVewController>());
    // 6 s hold the 3.0 s wait but not another 12.0 s, so the alert has to come from the first
    // failure.
    ASSERT_TRUE(runUntil([&] { return screen->netErrView != nullptr; }, 6));
    EXPECT_FALSE(screen->auditScoreView) << "the scoring alert makes way";
    // Set before the clock moves again, so the query sent by the retry already finds a score.
    service.reply("/001/14/3", fake::Reply::result(1, "", Json{{"scoreList", Json::array({{{"id", "w1"}, {"score", "4"}}})}}));
    env.tap(*screen->netErrView->buttons[0]);
    EXPECT_TRUE(screen->auditScoreView);
    const double retried = now();
    // The log holds the failed query as the first request, so the retry makes it two.
    ASSERT_TRUE(runUntil([&] { return service.requestsTo("/001/14/3").size() == 2; }, 5));
    // runUntil looks every 0.05 s; 0.11 allows for two such steps.
    EXPECT_NEAR(now() - retried, 3.0, 0.11);
    ASSERT_TRUE(runUntil([&] { return screen->rscoreView != nullptr; }, 2));
    EXPECT_EQ(screen->rscoreView->reReadButton(), nullptr) << "grade 4";
    screen->leftBackNavBar();
    env.runUntilIdle();
  }
}

// An upload that fails in the middle of the reading pauses it and shows the request-failed alert
// at once, without waiting for the remaining words.
TEST_F(ReadAlongScoring, AFailedUploadWhileReadingPausesAndItsCloseLeaves) {
  homework({{"homeworkId", "102"}, {"wordList", Json::array({word("w1"), word("w2"), word("w3")})}});
  service.reply("/001/14/2", fake::Reply::withStatus(500));
  auto screen = open(std::make_shared<ZQVWordLinkReadVewController>());
  // The first answer is complete after about 8.3 s: 3.0 s countdown, 1.5 s until recording starts
  // and up to 3.75 s of recording.
  ASSERT_TRUE(runUntil([&] { return screen->netErrView != nullptr; }, 15));
  EXPECT_EQ(screen->linReadType, ZQVLinkReadCycleViewController::kPaused);
  EXPECT_EQ(screen->botButton()->currentTitle(), "继续");
  // A failed upload does not remove its answer, and the pause comes before a second one is added.
  EXPECT_EQ(queue()->voiceCount(), 1) << "the failed answer waits in the queue";
  env.tap(*screen->netErrView->closeButton());
  run(1);
  EXPECT_EQ(navigation->topViewController(), root) << "closed: the screen is left";
  EXPECT_EQ(queue()->voiceCount(), 0) << "the queued answers are dropped";
}

// Fault mended: entering the wait with every upload done still starts the query; the query waits
// 3.0 s after the last upload, not less.
TEST_F(ReadAlongScoring, ScoresAreAskedEvenWhenEveryUploadEndedBeforeTheLastItem) {
  // The only item is also the last, so no later upload can set off the query.
  homework({{"homeworkId", "102"}, {"extraSentenceList", Json::array({line("e1", "", "Hi.")})}});
  auto screen = open(std::make_shared<ZQVExtendSentenceLinkReadViewController>());
  ASSERT_TRUE(runUntil([&] { return route->answers().size() == 1; }, 15));
  // The limit of 5 s covers the 3.0 s between the last upload and the query.
  ASSERT_TRUE(runUntil([&] { return !route->queries().empty(); }, 5));
  ASSERT_TRUE(runUntil([&] { return screen->rscoreView != nullptr; }, 3));
  EXPECT_EQ(model->extraSentenceAvgScore, "4");
  EXPECT_EQ(buttonOf(screen->auditScoreView), "");
}

// On a first reading the next kind is the one that still has something unread, sentences before
// dialogues; on a reread it is enough that the kind exists. With one read and one unread dialogue,
// for example, a first reading opens index 1, while a reread with a single read dialogue opens
// index 0.
TEST_F(ReadAlongScoring, TheNextKindFollowsWhatIsLeftOrWhatExistsOnAReread) {
  // A filled audioPath is what marks an item as read.
  const Json readSentence = [] {
    auto s = line("s1", "", "I like it.");
    s["audioPath"] = "http://answers.test/s1.mp3";
    return s;
  }();
  const Json unreadDialogue = {{"sentenceList", Json::array({line("d1", "A"), line("d2", "B")})}};
  // Both roles' lines are filled, so the dialogue as a whole counts as read.
  const Json readDialogue = [] {
    auto a = line("d1", "A"), b = line("d2", "B");
    a["audioPath"] = b["audioPath"] = "http://answers.test/d.mp3";
    return Json{{"sentenceList", Json::array({a, b})}};
  }();
  // A null list leaves its key out of the homework, while an empty array puts the key in with
  // nothing under it. An empty alertButton means that no button is expected.
  struct Case {
    const char* what;
    bool reread;
    Json sentences;
    Json dialogues;
    const char* alertButton;
    const char* panelNext;
    const char* opens;  // "sentence", "dialogue N", or "done"
  } cases[] = {
      {"first: sentences unread", false, Json::array({line("s1", "")}), Json::array(), "下一项 句子练习", "下一项 句子练习",
       "sentence"},
      {"first: sentences read, a dialogue unread", false, Json::array({readSentence}),
       Json::array({readDialogue, unreadDialogue}), "下一项 对话练习", "下一项 对话练习", "dialogue 1"},
      {"first: everything else read", false, Json::array({readSentence}), Json::array({readDialogue}), "", "查看成绩",
       "done"},
      {"reread: sentences present though read", true, Json::array({readSentence}), Json::array(), "下一项 句子练习",
       "下一项 句子练习", "sentence"},
      {"reread: dialogues only", true, Json(), Json::array({readDialogue}), "下一项 对话练习", "下一项 对话练习",
       "dialogue 0"},
      {"reread: nothing else", true, Json(), Json(), "", "查看成绩", "done"},
  };
  // The homework is built anew for each case, because reading fills in the audioPath of the word
  // and would carry over.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Json data = {{"homeworkId", "102"}, {"wordList", Json::array({word("w1")})}};
    if (!c.sentences.is_null()) data["sentenceList"] = c.sentences;
    if (!c.dialogues.is_null()) data["dialogList"] = c.dialogues;
    homework(data);
    auto screen = std::make_shared<ZQVWordLinkReadVewController>();
    // Set before readAll opens the screen, so the whole reading runs with it.
    screen->isRereadType = c.reread;
    readAll(screen);
    EXPECT_EQ(buttonOf(screen->auditScoreView), c.alertButton);
    ASSERT_TRUE(runUntil([&] { return screen->rscoreView != nullptr; }, 6));
    EXPECT_EQ(screen->rscoreView->nextButton()->currentTitle(), c.panelNext);
    // Counts for this case alone, and listens before the tap so that a notification sent on
    // leaving is not missed.
    int done = 0;
    auto token = sys::NotificationCenter::defaultCenter().addObserverForName("HAVE_DONE_READ", nullptr,
                                                                               [&](const auto&) { ++done; });
    env.tap(*screen->rscoreView->nextButton());
    env.runUntilIdle();
    const std::string opens = c.opens;
    if (opens == "sentence") {
      auto next = std::dynamic_pointer_cast<ZQVSentenceLinkReadViewController>(navigation->topViewController());
      ASSERT_TRUE(next);
      // The reread flag passes on to the next screen, which needs it for its own choice of what
      // follows.
      EXPECT_EQ(next->isRereadType, c.reread);
    } else if (opens.rfind("dialogue", 0) == 0) {
      auto next = std::dynamic_pointer_cast<ZQVDialogueLinkReadViewController>(navigation->topViewController());
      ASSERT_TRUE(next);
      // The last character is the expected index: '1' - '0' is 1. This holds for indexes of one
      // digit.
      EXPECT_EQ(next->environment, opens.back() - '0');
    } else {
      run(1);
      EXPECT_EQ(navigation->topViewController(), root);
      EXPECT_EQ(done, 1) << "HAVE_DONE_READ";
    }
    // The screen just opened has begun a reading of its own, which is left by its own way out
    // before the next case. When nothing followed, root is already on top.
    if (navigation->topViewController() != root) {
      std::dynamic_pointer_cast<ZQVLinkReadCycleViewController>(navigation->topViewController())->leftBackNavBar();
      run(1);
    }
    navigation->popToRootViewControllerAnimated(false);
    env.runUntilIdle();
  }
}

TEST_F(ReadAlongScoring, TheScoringAlertsButtonGoesOnAndTheWordsAreNeverAskedFor) {
  homework({{"homeworkId", "102"}, {"wordList", Json::array({word("w1")})}, {"sentenceList", Json::array({line("s1", "")})}});
  auto screen = readAll(std::make_shared<ZQVWordLinkReadVewController>());
  ASSERT_EQ(buttonOf(screen->auditScoreView), "下一项 句子练习");
  // Tapped as soon as the wait begins, before the 3.0 s are over, so the query for the words has
  // not been sent yet and moving on prevents it.
  env.tap(*screen->auditScoreView->buttons[0]);
  env.runUntilIdle();
  EXPECT_FALSE(screen->auditScoreView);
  auto sentences = std::dynamic_pointer_cast<ZQVSentenceLinkReadViewController>(navigation->topViewController());
  ASSERT_TRUE(sentences);
  ASSERT_TRUE(runUntil([&] { return sentences->rscoreView != nullptr; }, 30));
  ASSERT_EQ(route->queries().size(), 1u);
  EXPECT_EQ(route->queries()[0], std::vector<std::string>{"s1"}) << "only the sentences were asked for";
}

TEST_F(ReadAlongScoring, AHintCodeTwoItemsShareBecomesThePanelsHint) {
  homework({{"homeworkId", "102"}, {"wordList", Json::array({word("w1"), word("w2")})}});
  // The ids must match the homework's words. Two scores of 3 average to "3", and the tipId both
  // items carry selects the hint.
  service.reply("/001/14/3",
                fake::Reply::result(1, "", Json{{"scoreList", Json::array({{{"id", "w1"}, {"score", "3"}, {"tipId", 10004}},
                                                                           {{"id", "w2"}, {"score", "3"}, {"tipId", 10004}}})}}));
  auto screen = readAll(std::make_shared<ZQVWordLinkReadVewController>());
  // Scores are there at the first query, so 6 s suffice.
  ASSERT_TRUE(runUntil([&] { return screen->rscoreView != nullptr; }, 6));
  EXPECT_EQ(screen->rscoreView->fitTitleLabel()->text(), "你的声音很轻，朗读时把手机放的近一些可能会提高你的得分。");
  EXPECT_EQ(model->wordAvgScore, "3");
}

TEST_F(ReadAlongScoring, LeavingDropsTheQueuedAnswersAndTakesThePromptsAway) {
  homework({{"homeworkId", "102"}, {"wordList", Json::array({word("w1"), word("w2")})}});
  service.reply("/001/14/2", fake::Reply::withStatus(500));
  auto screen = open(std::make_shared<ZQVWordLinkReadVewController>());
  ASSERT_TRUE(runUntil([&] { return screen->netErrView != nullptr; }, 15));
  ASSERT_EQ(queue()->voiceCount(), 1);
  // Kept by the test so that its superview can still be looked at after the screen has let the
  // alert go.
  auto prompt = screen->netErrView;
  screen->leftBackNavBar();  // as "退出朗读" does
  run(1);
  EXPECT_EQ(queue()->voiceCount(), 0) << "answers not yet up are dropped";
  EXPECT_FALSE(prompt->superview()) << "no prompt is left over the screen below";
  EXPECT_EQ(navigation->topViewController(), root);
  EXPECT_TRUE(route->answers().empty());
}
