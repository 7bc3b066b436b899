/*
 * Checks how long a sentence may be recorded, and what a pause and a redo do to extended reading.
 * The rule for the limit is tested alone, without a screen. The other tests open a screen on the
 * fixture, move the clock and compare elapsed times, the reading state and the upload queue.
 */
#include <gtest/gtest.h>

#include "ReadingFixture.h"
#include "foundation/ZQVImageAlertView.h"
#include "readalong/ZQVExtendSentenceLinkReadViewController.h"
#include "readalong/ZQVSentenceLinkReadViewController.h"
#include "spoken/ZQVSpokenStuentVoiceModel.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Label.h"

using namespace readalong_test;
using sys::Json;

class ReadAlongLimits : public ReadingTest {
 protected:
  void SetUp() override {
    ReadingTest::SetUp();
    installRoute();
  }
};

TEST(ReadAlongLimitRule, PiecesAreCountedAtEverySingleSpace) {
  struct Case {
    const char* text;
    long pieces;
    // The limit is 3 s plus 0.6 s for each piece: three pieces give 4.8, ten give 9.0. Two spaces
    // in a row enclose an empty piece, so "two  spaces" counts three, and an empty text still
    // counts one.
    double limit;
  } cases[] = {{"Hello", 1, 3.6},         {"I like apples", 3, 4.8},      {"one two three four five six", 6, 6.6},
               {"a b c d e f g h i j", 10, 9.0}, {"two  spaces", 3, 4.8}, {"", 1, 3.6}};
  for (const auto& c : cases) {
    EXPECT_EQ(ZQVLinkReadCycleViewController::piecesOf(c.text), c.pieces) << c.text;
    EXPECT_DOUBLE_EQ(ZQVLinkReadCycleViewController::sentenceLimit(c.text), c.limit) << c.text;
  }
}

// Each sentence is recorded for its limit L and stopped 0.1 s after the first tick past it.
TEST_F(ReadAlongLimits, ASentenceIsRecordedForItsLimitThenTheNextFollows) {
  const char* texts[] = {"Hello", "I like apples", "a b c d e f g h i j", "two  spaces", ""};
  Json sentences = Json::array();
  for (int i = 0; i < 5; ++i) sentences.push_back(line("s" + std::to_string(i), "", texts[i]));
  homework({{"homeworkId", "102"}, {"sentenceList", sentences}});
  (*model->sentenceList)[4]->text = "";
  auto screen = open(std::make_shared<ZQVSentenceLinkReadViewController>());
  run(3.0);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(texts[i]);
    ASSERT_TRUE(runUntil([&] { return screen->linReadType == ZQVLinkReadCycleViewController::kRecording; }, 5));
    ASSERT_EQ(screen->item, i);
    const double started = now();
    const double limit = ZQVLinkReadCycleViewController::sentenceLimit(texts[i]);
    // The 12 s must stay above the longest limit here, 9.0 s for the ten letters.
    ASSERT_TRUE(runUntil([&] { return screen->linReadType != ZQVLinkReadCycleViewController::kRecording; }, 12));
    EXPECT_GE(now() - started, limit);
    // The slack is the 0.1 s stop delay plus 0.05 s for the tick, and 1e-6 for rounding. "Hello"
    // must end between 3.6 and 3.75 s.
    EXPECT_LE(now() - started, limit + 0.15 + 1e-6);
  }
  // Uploads may finish after the last recording, so all five are awaited before one is read by
  // index.
  ASSERT_TRUE(runUntil([&] { return route->answers().size() == 5; }, 10));
  EXPECT_EQ(route->answers()[1].type, "2");
}

TEST_F(ReadAlongLimits, ExtendedReadingRecordsAfterPointEightSecondsAndAPauseInsideItRecordsNothing) {
  homework({{"homeworkId", "102"},
            {"extraSentenceList", Json::array({line("e1", "", "Read this."), line("e2", "", "And this.")})}});
  auto screen = open(std::make_shared<ZQVExtendSentenceLinkReadViewController>());
  EXPECT_FALSE(screen->downLoadView) << "nothing to download";
  ASSERT_TRUE(screen->spokenReadWaitingView);
  EXPECT_EQ(screen->spokenReadWaitingView->promptLabel()->attributedText()->string(), "共 2 个句子");
  run(3.0);
  EXPECT_EQ(screen->linReadType, ZQVLinkReadCycleViewController::kPlaying);
  // The tap has to land inside the 0.8 s wait, while the state is still playing.
  run(0.4);
  env.tap(*screen->botButton());
  EXPECT_EQ(screen->linReadType, ZQVLinkReadCycleViewController::kPaused);
  // Longer than the 0.8 s wait, so a timer still alive would have started the recording by now.
  run(2);
  EXPECT_EQ(screen->linReadType, ZQVLinkReadCycleViewController::kPaused) << "the wait was cancelled";
  env.tap(*screen->botButton());
  ASSERT_TRUE(screen->actionSheet());
  auto resume = env.findByText("继续朗读");
  ASSERT_TRUE(resume);
  env.tap(*resume);
  env.runUntilIdle();
  const double resumed = now();
  ASSERT_TRUE(runUntil([&] { return screen->linReadType == ZQVLinkReadCycleViewController::kRecording; }, 3));
  EXPECT_NEAR(now() - resumed, 0.8, 0.06) << "waits 0.8 s again";
  EXPECT_EQ(screen->item, 0);
}

// The redo drops the queued answers of the screen's own type only.
TEST_F(ReadAlongLimits, TheRedoDropsOnlyItsOwnTypeFromTheQueue) {
  homework({{"homeworkId", "102"}, {"extraSentenceList", Json::array({line("e1", "", "Read this.")})}});
  // Set before anything is queued, since an answer that uploads well would not stay to be counted.
  service.reply("/001/14/2", fake::Reply::withStatus(500));  // answers stay queued
  auto waiting = answer("w9", "1");
  queue()->addUploadVoice(waiting);
  env.runUntilIdle();
  ASSERT_EQ(queue()->voiceCount(), 1) << "its upload failed: it waits";
  auto screen = open(std::make_shared<ZQVExtendSentenceLinkReadViewController>());
  // Type "4" is the extended reading's own and "1" is another kind, so after the redo only w9 may
  // remain.
  queue()->addUploadVoice(answer("e1", "4"));
  env.runUntilIdle();
  ASSERT_EQ(queue()->voiceCount(), 2);
  // Called directly, so the redo is tested without reading to a score panel first.
  screen->spokenReadReadScoreViewReReadClick();
  ASSERT_EQ(queue()->voiceCount(), 1);
  EXPECT_EQ(queue()->voices()[0]->type, "1");
  EXPECT_EQ(screen->scoreQueCount, 1);
  EXPECT_EQ(screen->item, 0);
}
