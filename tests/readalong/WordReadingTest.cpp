/*
 * Follows a reading from opening to score panel on the main loop's clock: missing models are
 * downloaded, a countdown of 3.0 s runs, then each item plays its model, records the answer and
 * uploads it, and the scores are asked for at the end. The other tests break into that path with a
 * call, a move to the background, a pause sheet taken down, a refused microphone or a model that
 * cannot be had, and check the state the screen lands in. Changes to the homework, the replies or
 * the permission come before open(), which starts the reading. Expected times are sums of the
 * steps, with a tolerance of a few 0.05 s ticks.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "ReadingFixture.h"
#include "foundation/ZQVImageAlertView.h"
#include "readalong/ZQVDialogueLinkReadViewController.h"
#include "readalong/ZQVExtendSentenceLinkReadViewController.h"
#include "readalong/ZQVSentenceLinkReadViewController.h"
#include "readalong/ZQVWordLinkReadVewController.h"
#include "readalong/views/ZQVCountDownSlideView.h"
#include "media/AudioSession.h"
#include "sys/NotificationCenter.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/RaisedAlerts.h"
#include "ui/Label.h"

using namespace readalong_test;
using sys::Json;

// The words and sentences name models that homework() registers as stored, so a test reaches the
// countdown without a download unless it changes sysAudio afterwards.
class WordReading : public ReadingTest {
 protected:
  void SetUp() override {
    ReadingTest::SetUp();
    installRoute();
  }
  // Two words and one sentence, nothing read yet.
  void twoWordsAndASentence() {
    // The sentence stays unread, which makes it the next kind that the alert and the panel offer
    // after the words.
    homework({{"homeworkId", "102"},
              {"wordList", Json::array({word("w1", "apple"), word("w2", "pear")})},
              {"sentenceList", Json::array({line("s1", "", "I like apples.")})}});
  }
  // Gives "" when there is no alert or it has no title, so a failed check reports a difference
  // instead of crashing on null.
  std::string title(const std::shared_ptr<ZQVImageAlertView>& alert) const {
    return alert && alert->titleAtts ? alert->titleAtts->string() : "";
  }
  // Looks at the first button only; "" stands for no alert as well as for no button.
  std::string buttonOf(const std::shared_ptr<ZQVImageAlertView>& alert) const {
    return alert && !alert->buttons.empty() ? alert->buttons[0]->currentTitle() : "";
  }
};

// The whole cycle without a touch: countdown, each word's model 0.5 s after it shows, its answer
// for 3.6 to 3.75 s, uploads in order, the scoring alert naming the sentences, the query 3.0 s
// after the last upload, one more 12.0 s after a "-1", then the panel.
TEST_F(WordReading, WordsPlayRecordAndUploadInOrderThenTheScoresArePolledTwice) {
  // SetUp has already installed a default route. This one leaves the first query unscored and then
  // grades both words 3, which forces the second query.
  route.reset();
  installRoute(routeOptions(1, {"3", "3"}));
  twoWordsAndASentence();
  auto screen = open(std::make_shared<ZQVWordLinkReadVewController>());
  ASSERT_TRUE(screen->spokenReadWaitingView) << "the models are on the phone: the countdown at once";
  EXPECT_EQ(screen->spokenReadWaitingView->promptLabel()->attributedText()->string(), "共 2 个单词");
  EXPECT_TRUE(screen->tableviewBgView()->isHidden());
  // Runs out the countdown, which keeps the table hidden until it ends.
  run(3.0);
  EXPECT_FALSE(screen->tableviewBgView()->isHidden());
  EXPECT_EQ(screen->linReadType, ZQVLinkReadCycleViewController::kPlaying) << "the first model plays";
  EXPECT_EQ(screen->botTitleLabel()->attributedText()->string(), "1/2");

  // Taken when the first word appears, so the difference below holds the 0.5 s pause and the 1.0 s
  // model.
  const double shown = now();
  ASSERT_TRUE(runUntil([&] { return screen->linReadType == ZQVLinkReadCycleViewController::kRecording; }, 5));
  EXPECT_NEAR(now() - shown, 1.5, 0.11) << "0.5 s before the 1 s model, then recording";
  // The item index starts at 0 and moves on when the first answer is finished, at most 3.75 s
  // after recording began.
  ASSERT_TRUE(runUntil([&] { return screen->item == 1; }, 6));
  EXPECT_EQ(screen->linReadType, ZQVLinkReadCycleViewController::kPlaying) << "the next word follows untouched";
  EXPECT_EQ(screen->botTitleLabel()->attributedText()->string(), "2/2");
  // The second word needs about 5.25 s: 1.5 s up to the recording and up to 3.75 s of it.
  ASSERT_TRUE(runUntil([&] { return screen->linReadType == ZQVLinkReadCycleViewController::kScoring; }, 8));
  EXPECT_EQ(title(screen->auditScoreView), "作业批改中");
  EXPECT_EQ(buttonOf(screen->auditScoreView), "下一项 句子练习");

  // The scoring state begins when the reading is over, whether or not the last upload has arrived,
  // so the uploads are awaited separately.
  ASSERT_TRUE(runUntil([&] { return route->answers().size() == 2; }, 5));
  const double lastUpload = now();
  const auto answers = route->answers();
  for (std::size_t i = 0; i < answers.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(answers[i].id, i == 0 ? "w1" : "w2") << "in order, by homeworkEnglishId";
    EXPECT_EQ(answers[i].type, "1");
    EXPECT_EQ(answers[i].appType, "2");
    EXPECT_EQ(answers[i].studentUserId, "30001");
    // The length travels as text in milliseconds. The 60 ms on either side are a little more than
    // one tick of 50 ms, so 3540 to 3810 passes.
    const double ms = std::stod(answers[i].audioLength);
    EXPECT_GE(ms, 3600 - 60);
    EXPECT_LE(ms, 3750 + 60);
  }
  ASSERT_TRUE(runUntil([&] { return !route->queries().empty(); }, 5));
  // The 3.0 s count from the last upload, not from the start of the scoring state; 0.15 allows for
  // three ticks of looking.
  EXPECT_NEAR(now() - lastUpload, 3.0, 0.15) << "3.0 s after the queue emptied";
  EXPECT_EQ(route->queries()[0], (std::vector<std::string>{"w1", "w2"}));
  // Stops half a second short of the 12.0 s, so a second query sent too early would show here; the
  // next wait of 2 s then has to bring it.
  run(11.5);
  EXPECT_EQ(route->queries().size(), 1u) << "the second query waits 12.0 s";
  ASSERT_TRUE(runUntil([&] { return screen->rscoreView != nullptr; }, 2));
  EXPECT_EQ(route->queries().size(), 2u);
  EXPECT_FALSE(screen->auditScoreView) << "the panel replaces the scoring alert";
  // Both words are graded 3, so the average is 3, and the panel shows the b picture.
  EXPECT_EQ(model->wordAvgScore, "3");
  EXPECT_EQ(screen->rscoreView->nextButton()->currentTitle(), "下一项 句子练习");
  EXPECT_EQ(screen->rscoreView->imageView()->image()->name(), "spokenhomework_prompt_b_image_1");
  EXPECT_FALSE((*model->wordList)[0]->audioPath.empty()) << "the words are read";
  // Longer than the 12.0 s between queries, so another round would have been seen by now.
  run(20);
  EXPECT_EQ(route->queries().size(), 2u) << "never a third";

  env.tap(*screen->rscoreView->nextButton());
  env.runUntilIdle();
  auto sentences = std::dynamic_pointer_cast<ZQVSentenceLinkReadViewController>(navigation->topViewController());
  ASSERT_TRUE(sentences) << "on to the sentences";
  // The same model object goes on to the next screen, so what was read and scored here is known
  // there.
  EXPECT_EQ(sentences->spolenHomeWorkModel, model);
  EXPECT_FALSE(sentences->isRereadType);
}

// An interruption during the model or the recording pauses the reading and throws away what was
// recorded of the word; going on starts that word again.
TEST_F(WordReading, ACallOrLeavingTheFrontPausesAndDropsThePartialAnswer) {
  // Built once for all cases: no case completes an answer, so the words are still unread when the
  // next screen opens.
  twoWordsAndASentence();
  struct Case {
    const char* what;
    int during;  // the state to interrupt
    bool call;
  } cases[] = {{"call during the model", ZQVLinkReadCycleViewController::kPlaying, true},
               {"call while recording", ZQVLinkReadCycleViewController::kRecording, true},
               {"background while recording", ZQVLinkReadCycleViewController::kRecording, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto screen = open(std::make_shared<ZQVWordLinkReadVewController>());
    run(3.0);
    // Playing already holds after the countdown; recording follows 1.5 s later, within the limit.
    ASSERT_TRUE(runUntil([&] { return screen->linReadType == c.during; }, 3));
    // Goes a little way into the state, so that in the recording cases there is a partial answer
    // to drop.
    run(0.2);
    if (c.call) media::CallCenter::simulateCall("call", media::CallState::Incoming);
    else media::ApplicationState::set(media::AppActivity::Background);
    run(0.1);
    EXPECT_EQ(screen->linReadType, ZQVLinkReadCycleViewController::kPaused);
    EXPECT_EQ(screen->botButton()->currentTitle(), "继续");
    // Longer than a whole answer of 3.75 s: a recording that had gone on in spite of the pause
    // would have ended and been queued by now.
    run(5);
    EXPECT_EQ(queue()->voiceCount(), 0) << "nothing queued for the word";
    EXPECT_TRUE(route->answers().empty());
    EXPECT_EQ(screen->item, 0);
    // The cause of the pause is taken away first. The reading does not go on by itself, which the
    // next tap shows: it opens the sheet instead of pausing.
    media::CallCenter::reset();
    media::ApplicationState::set(media::AppActivity::Active);

    // "继续" offers the sheet; "继续朗读" plays the word again from its model.
    env.tap(*screen->botButton());
    ASSERT_TRUE(screen->actionSheet());
    EXPECT_EQ(screen->botButton()->currentTitle(), "暂停");
    auto resume = env.findByText("继续朗读");
    ASSERT_TRUE(resume);
    env.tap(*resume);
    env.runUntilIdle();
    // Playing, also where the interruption hit the recording: the word starts over with its model.
    EXPECT_EQ(screen->linReadType, ZQVLinkReadCycleViewController::kPlaying);
    screen->leftBackNavBar();
    env.runUntilIdle();
    run(1);
  }
}

// The pause sheet taken down before it is answered (a screen opened over the reading, a sign-out
// taking down what the screens raised) leaves the reading paused, and the button says so: "继续",
// which offers the sheet again. On the words' sheet and on the extended reading's own.
TEST_F(WordReading, APauseSheetTakenDownLeavesTheButtonOfferingToGoOn) {
  // Words and an extra sentence in one homework, so that both screens under test have something to
  // read.
  homework({{"homeworkId", "102"},
            {"wordList", Json::array({word("w1", "apple"), word("w2", "pear")})},
            {"extraSentenceList", Json::array({line("e1", "", "Read this.")})}});
  using Screen = ZQVLinkReadCycleViewController;
  // Factories instead of screens, because each combination below needs a fresh one.
  const std::pair<const char*, std::function<std::shared_ptr<Screen>()>> screens[] = {
      {"words", [] { return std::make_shared<ZQVWordLinkReadVewController>(); }},
      {"extended reading", [] { return std::make_shared<ZQVExtendSentenceLinkReadViewController>(); }},
  };
  // Both ways remove the sheet without any of its buttons being tapped. The first covers the
  // reading and comes back to it; the second calls directly what takes down the alerts raised by
  // screens.
  const std::pair<const char*, std::function<void()>> takeDowns[] = {
      {"a screen over it",
       [this] {
         navigation->pushViewController(std::make_shared<ui::ViewController>(), false);
         env.runUntilIdle();
         navigation->popViewControllerAnimated(false);
       }},
      {"a sign-out", [] { ui::RaisedAlerts::takeDownScreensAlerts(); }},
  };
  // Two screens and two ways make four runs, each with its own trace label.
  for (const auto& [name, make] : screens) {
    for (const auto& [how, takeDown] : takeDowns) {
      SCOPED_TRACE(std::string(name) + ", " + how);
      auto screen = open(make());
      run(3.0);
      ASSERT_EQ(screen->linReadType, Screen::kPlaying);
      // The button has two meanings: the first tap pauses the playing word, the second, while
      // paused, opens the sheet.
      env.tap(*screen->botButton());
      ASSERT_EQ(screen->linReadType, Screen::kPaused);
      env.tap(*screen->botButton());
      ASSERT_TRUE(screen->actionSheet() && screen->actionSheet()->isVisible());
      takeDown();
      env.runUntilIdle();
      // An ASSERT, since the taps below are meant for this screen and need it back on top.
      ASSERT_EQ(navigation->topViewController(), screen);
      EXPECT_FALSE(screen->actionSheet()->isVisible());
      EXPECT_EQ(screen->linReadType, Screen::kPaused);
      EXPECT_EQ(screen->botButton()->currentTitle(), "继续");

      env.tap(*screen->botButton());
      ASSERT_TRUE(screen->actionSheet() && screen->actionSheet()->isVisible()) << "offered again";
      auto resume = env.findByText("继续朗读");
      ASSERT_TRUE(resume);
      env.tap(*resume);
      env.runUntilIdle();
      // Only leaving the pause is required here, as the check serves two kinds of screen.
      EXPECT_NE(screen->linReadType, Screen::kPaused);
      EXPECT_EQ(screen->botButton()->currentTitle(), "暂停");
      screen->leftBackNavBar();
      env.runUntilIdle();
      run(1);
    }
  }
}

// Without a model the 0.5 s pause and the playing are replaced by a single wait of 0.8 s before
// recording.
TEST_F(WordReading, AWordWithoutItsModelIsRecordedAfterPointEightSeconds) {
  homework({{"homeworkId", "102"}, {"wordList", Json::array({word("w1")})}});
  (*model->wordList)[0]->sysAudio = "";  // bad input: no model recording
  auto screen = open(std::make_shared<ZQVWordLinkReadVewController>());
  run(3.0);
  const double shown = now();
  // The 3.0 s countdown is already over, so the time measured from here is the wait of the word
  // alone.
  ASSERT_TRUE(runUntil([&] { return screen->linReadType == ZQVLinkReadCycleViewController::kRecording; }, 3));
  EXPECT_NEAR(now() - shown, 0.8, 0.06);
}

TEST_F(WordReading, ARefusedMicrophoneShowsWhyAndReadsNothing) {
  twoWordsAndASentence();
  // The answer must be set before the screen opens, as opening is what leads to the question for
  // the microphone.
  media::AudioSession::sharedInstance().setRecordPermissionAnswer(false);
  auto screen = open(std::make_shared<ZQVWordLinkReadVewController>());
  run(1);
  auto alerts = env.findAllOf<ui::AlertView>();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_TRUE(env.findByText("无法录音"));
  EXPECT_FALSE(screen->spokenReadWaitingView);
  EXPECT_TRUE(screen->tableviewBgView()->isHidden());
  // Well past the 3.0 s of a countdown: the screen must still be in its first state, with nothing
  // started behind the alert.
  run(10);
  EXPECT_EQ(screen->linReadType, ZQVLinkReadCycleViewController::kReady);
}

// Fault mended: a model the service does not have (404) does not stop the reading; its word is
// recorded without it.
TEST_F(WordReading, AModelTheServiceDoesNotHaveIsReadWithout) {
  // homework() registers the model named by word(). Putting another address in afterwards leaves
  // that one unregistered, so the screen has to try the download.
  homework({{"homeworkId", "102"}, {"wordList", Json::array({word("w1")})}});
  const std::string missing = service.url() + "/spoken/missing.mp3";
  (*model->wordList)[0]->sysAudio = missing;
  auto screen = open(std::make_shared<ZQVWordLinkReadVewController>());
  ASSERT_TRUE(runUntil([&] { return screen->spokenReadWaitingView != nullptr; }, 5)) << "the countdown follows";
  // The alert with the retry button is for downloads that failed, not for a file that does not
  // exist.
  EXPECT_FALSE(screen->downLoadView);
  run(3.0);
  const double shown = now();
  ASSERT_TRUE(runUntil([&] { return screen->linReadType == ZQVLinkReadCycleViewController::kRecording; }, 3));
  // The same 0.8 s as for a word that names no model at all.
  EXPECT_NEAR(now() - shown, 0.8, 0.06);
}

// "重新下载" when every file came to the phone meanwhile: the downloading notice, which has no
// button, does not stay up; the countdown follows.
TEST_F(WordReading, TryingAgainWithEverythingStoredTakesTheNoticeAway) {
  // The address is swapped after homework() has registered the original, so this model is not on
  // the phone when the screen opens.
  homework({{"homeworkId", "102"}, {"sentenceList", Json::array({line("s1", "A")})}});
  const std::string url = service.url() + "/spoken/s1.mp3";
  (*model->sentenceList)[0]->sysAudio = url;
  service.reply("/spoken/s1.mp3", fake::Reply::withStatus(500));
  auto screen = open(std::make_shared<ZQVSentenceLinkReadViewController>());
  // The same view serves as downloading notice and as failure alert; only the failure has buttons,
  // so waiting for one tells them apart.
  ASSERT_TRUE(runUntil([&] { return screen->downLoadView && !screen->downLoadView->buttons.empty(); }, 10));
  // Stores the file and its database row behind the screen's back. The service still answers 500,
  // so the countdown can only come from the stored copy.
  registerModel(url);
  env.tap(*screen->downLoadView->buttons[0]);
  run(0.1);
  EXPECT_FALSE(screen->downLoadView);
  EXPECT_FALSE(env.findByText("原音下载中"));
  EXPECT_TRUE(screen->spokenReadWaitingView) << "the countdown follows";
}

// A model download that keeps failing: "下载失败"; "重新下载" tries again and goes on once it comes;
// close leaves the screen.
TEST_F(WordReading, AFailedDownloadOffersToTryAgainOrLeave) {
  // Two passes: the first tries again and succeeds, the second closes the alert and leaves.
  homework({{"homeworkId", "102"}, {"wordList", Json::array({word("w1")})}});
  (*model->wordList)[0]->sysAudio = service.url() + "/spoken/w1.mp3";
  service.reply("/spoken/w1.mp3", fake::Reply::withStatus(500));
  auto screen = open(std::make_shared<ZQVWordLinkReadVewController>());
  ASSERT_TRUE(runUntil([&] { return screen->downLoadView && !screen->downLoadView->buttons.empty(); }, 10));
  EXPECT_EQ(screen->downLoadView->titleAtts->string(), "下载失败");
  // A real recording is served, since the downloaded bytes have to be usable as a model. It
  // replaces the 500 before the tap, so the retry finds it.
  const auto tone = env.root() / "model.wav";
  test::writeToneWav(tone, {.sampleRate = 8000, .channels = 1, .seconds = 1.0});
  const auto bytes = test::readBytes(tone);
  service.serveFile("/spoken/w1.mp3", std::string(bytes.begin(), bytes.end()));
  env.tap(*screen->downLoadView->buttons[0]);
  ASSERT_TRUE(runUntil([&] { return screen->spokenReadWaitingView != nullptr; }, 10)) << "downloaded: the countdown";
  EXPECT_FALSE(screen->downLoadView);
  // Leaves the first screen before its countdown ends, so that no word is read and the second pass
  // starts from root.
  screen->leftBackNavBar();
  run(1);

  (*model->wordList)[0]->sysAudio = service.url() + "/spoken/w2.mp3";
  // A second address is needed: the first model is stored by now and would not be downloaded
  // again.
  service.reply("/spoken/w2.mp3", fake::Reply::withStatus(500));
  auto again = open(std::make_shared<ZQVWordLinkReadVewController>());
  ASSERT_TRUE(runUntil([&] { return again->downLoadView && !again->downLoadView->buttons.empty(); }, 10));
  env.tap(*again->downLoadView->closeButton());
  run(1);
  EXPECT_EQ(navigation->topViewController(), root) << "closed: left";
  EXPECT_FALSE(again->downLoadView);
}
