/*
 * Drives the record-and-play row of a spoken exercise with simulated taps and a clock the tests
 * advance. The fixture builds the row from a word's text and registered downloads, and the row's
 * delegate calls land in one list, so tests compare both which calls came and in what order. Sound
 * runs through the shared engine, where the loaded duration tells which file is playing: the model
 * lasts 2 seconds, the uploaded answer 3.
 */
#include <iostream>
#include <sstream>

#include "media/AudioSession.h"
#include "spoken/SpokenFixture.h"
#include "spoken/ZQVPieRecordingLoopProgress.h"
#include "spoken/ZQVSpokenRecordPlayVoiceView.h"
#include "sys/Text.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Window.h"

namespace {

using spoken_test::SpokenTest;

// The empty piece between two spaces counts as a word: "a  b" has three, so 3 * 0.6 + 3 = 4.8. An
// empty text has none and keeps the 3 seconds alone.
TEST(RecordPlayLimitTest, WordsTimesSixTenthsPlusThreeSeconds) {
  const std::pair<const char*, float> cases[] = {
      {"apple", 3.6f}, {"I like red apples", 5.4f}, {"a  b", 4.8f}, {"", 3.0f}, {"1 2 3 4 5 6 7 8 9 10", 9.0f}};
  for (const auto& [text, limit] : cases) EXPECT_FLOAT_EQ(ZQVSpokenRecordPlayVoiceView::timeLimit(text), limit) << text;
}

struct RowEvents : ZQVSpokenRecordPlayVoiceViewDelegate {
  void startRecord() override { lines.push_back("start"); }
  void finishRecord() override { lines.push_back("finish"); }
  void recordingVoiceView(ZQVSpokenRecordPlayVoiceView&, const std::shared_ptr<ZQVRecordingVoiceModel>& voice) override {
    lines.push_back("hand over");
    handed.push_back(voice);
  }
  std::vector<std::string> lines;
  std::vector<std::shared_ptr<ZQVRecordingVoiceModel>> handed;
};

class RecordPlayControlTest : public SpokenTest {
 protected:
  // Without a model the sysAudio field stays unset, and the row then has no model button; the
  // uploaded answer is registered in either case.
  std::shared_ptr<ZQVSpokenRecordPlayVoiceView> control(const std::string& text, bool withModel = true,
                                                         bool finished = false) {
    auto word = std::make_shared<ZQVSpokenReadWordModel>();
    word->text = text;
    if (withModel) {
      word->sysAudio = "http://h/model-" + text + ".wav";
      registerDownload(word->sysAudio, 2);
    }
    word->audioPath = "http://h/answer-" + text + ".mp3";
    registerDownload(word->audioPath, 3);
    auto view = ZQVSpokenRecordPlayVoiceView::initWithFrame({0, 200, 200, 80}, 3, word, finished);
    view->setDelegate(events);
    env.window().addSubview(view);
    return view;
  }
  std::shared_ptr<RowEvents> events = std::make_shared<RowEvents>();
};

TEST_F(RecordPlayControlTest, ARecordingThatRunsItsTimeIsHandedOverOnce) {
  auto view = control("apple");
  env.tap(*view->recordingButton());
  EXPECT_TRUE(view->recordingButton()->isSelected());
  env.advance(1.85);
  EXPECT_FALSE(view->loopProgressView()->isHidden());
  // At 1.85 seconds the ring is expected one 0.1 step past the last full tenth: 1.9 / 3.6 is about
  // 0.528.
  EXPECT_NEAR(view->loopProgressView()->progress(), (1.8 + 0.1) / 3.6, 0.02);
  env.advance(2.0);
  EXPECT_EQ(events->lines, (std::vector<std::string>{"start", "finish", "hand over"}));
  ASSERT_EQ(events->handed.size(), 1u);
  EXPECT_NEAR(sys::doubleValue(events->handed[0]->voiceTime), 3.6, 0.03);
  EXPECT_EQ(events->handed[0]->url, "");
  EXPECT_TRUE(events->handed[0]->voicWavFileName.ends_with(".wav"));
  EXPECT_TRUE(view->loopProgressView()->isHidden());
  EXPECT_FALSE(view->recordingButton()->isSelected());
  EXPECT_FALSE(view->timer());
  env.advance(10.0);
  EXPECT_EQ(events->handed.size(), 1u);
}

TEST_F(RecordPlayControlTest, RecordingAgainStartsOverWithTheFullTime) {
  auto view = control("I like red apples");
  env.tap(*view->recordingButton());
  env.advance(3.0);
  env.tap(*view->recordingButton());
  // Five seconds after the second tap is eight after the first, so a surviving first limit of 4 *
  // 0.6 + 3 = 5.4 seconds would have handed over by now.
  env.advance(5.0);
  EXPECT_TRUE(events->handed.empty());  // the first limit no longer runs
  env.advance(0.6);
  ASSERT_EQ(events->handed.size(), 1u);
  EXPECT_NEAR(sys::doubleValue(events->handed[0]->voiceTime), 5.4, 0.03);
}

TEST_F(RecordPlayControlTest, PlayingOwnAnswerOneSecondInDropsTheRecording) {
  auto view = control("apple");
  env.tap(*view->recordingButton());
  env.advance(1.0);
  env.tap(*view->playUserVoiceButton());
  EXPECT_EQ(events->lines, (std::vector<std::string>{"start", "finish"}));
  EXPECT_TRUE(view->playUserVoiceButton()->isSelected());
  // Passes the half second the engine waits before sound starts.
  env.advance(0.6);
  EXPECT_TRUE(engine()->isPlaying());
  EXPECT_DOUBLE_EQ(engine()->getDurationPlay(), 3.0);  // the uploaded answer
  // Long enough for the 3-second answer to end and for the dropped recording's 3.6-second limit to
  // have passed.
  env.advance(5.0);
  EXPECT_TRUE(events->handed.empty());
  EXPECT_FALSE(view->playUserVoiceButton()->isSelected());  // played to its end
}

TEST_F(RecordPlayControlTest, TheModelRecordingPlaysAndASecondTapStopsIt) {
  auto view = control("apple");
  env.tap(*view->playNetVoiceButton());
  EXPECT_TRUE(view->playNetVoiceButton()->isSelected());
  env.advance(0.6);
  EXPECT_TRUE(engine()->isPlaying());
  EXPECT_DOUBLE_EQ(engine()->getDurationPlay(), 2.0);
  env.tap(*view->playNetVoiceButton());
  EXPECT_FALSE(engine()->avPlayer());
  EXPECT_FALSE(view->playNetVoiceButton()->isSelected());
}

// Puts std::clog's lines into a string for the life of the object.
class ClogLines {
 public:
  // lines_ is declared before previous_, so its buffer exists by the time this initializer hands
  // it to std::clog.
  ClogLines() : previous_(std::clog.rdbuf(lines_.rdbuf())) {}
  // Puts the old buffer back before lines_ is destroyed; otherwise std::clog would be left with a
  // dangling buffer.
  ~ClogLines() { std::clog.rdbuf(previous_); }
  std::string text() const { return lines_.str(); }

 private:
  std::ostringstream lines_;
  std::streambuf* previous_;
};

TEST_F(RecordPlayControlTest, TheEndOfPlaybackIsLoggedAsSuccessOrFailure) {
  auto view = control("apple");
  ClogLines log;
  env.tap(*view->playNetVoiceButton());
  env.advance(3.0);  // half a second's wait, then two seconds of sound
  EXPECT_EQ(log.text(), "---播放 成功\n");
  EXPECT_FALSE(view->playNetVoiceButton()->isSelected());

  env.tap(*view->playNetVoiceButton());
  env.advance(0.6);
  ASSERT_TRUE(engine()->avPlayer());
  // The registered sound plays without trouble, so the failure is produced by calling the row's
  // player callback directly, with the live player.
  view->audioPlayerDecodeErrorDidOccur(*engine()->avPlayer(), sys::Error{"test", 1, {}});
  EXPECT_EQ(log.text(), "---播放 成功\n---播放 失败\n");
  EXPECT_FALSE(view->playNetVoiceButton()->isSelected());
}

TEST_F(RecordPlayControlTest, ButtonsByItemAndState) {
  struct Case {
    const char* what;
    bool withModel, finished;
    bool hasModelButton, hasRecordButton;
    // Left edge of the own-answer button: a 15 margin, then 50 of width and 20 of gap for each
    // button before it, so 155 after two and 85 after one. Alone it sits at 20, not 15.
    double ownX;
  };
  const Case cases[] = {
      {"to read", true, false, true, true, 15 + 50 + 20 + 50 + 20},
      {"no model recording", false, false, false, true, 15 + 50 + 20},
      {"finished", true, true, true, false, 15 + 50 + 20},
      {"finished, no model", false, true, false, false, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto view = control("w", c.withModel, c.finished);
    EXPECT_EQ(view->playNetVoiceButton() != nullptr, c.hasModelButton);
    EXPECT_EQ(view->recordingButton() != nullptr, c.hasRecordButton);
    EXPECT_EQ(view->loopProgressView() != nullptr, c.hasRecordButton);
    if (view->recordingButton()) {
      EXPECT_EQ(view->recordingButton()->frame().x(), c.withModel ? 85 : 15);
    }
    EXPECT_EQ(view->playUserVoiceButton()->frame().x(), c.ownX);
  }
}

TEST_F(RecordPlayControlTest, AnotherPartyTakingOverEndsTheLimit) {
  auto view = control("apple");
  env.tap(*view->recordingButton());
  env.advance(1.0);
  // Tells the row, as current delegate, to give way. It drops its limit without reporting
  // "finish", so the list still holds only the start.
  engine()->isNewPlayingEvent();
  EXPECT_FALSE(view->recordTimer());
  EXPECT_TRUE(view->loopProgressView()->isHidden());
  env.advance(5.0);
  EXPECT_EQ(events->lines, std::vector<std::string>{"start"});
}

TEST_F(RecordPlayControlTest, ARefusedMicrophoneHandsNothingOver) {
  media::AudioSession::sharedInstance().setRecordPermissionAnswer(false);
  auto view = control("apple");
  env.tap(*view->recordingButton());
  env.advance(0.2);
  EXPECT_FALSE(view->recordingButton()->isSelected());
  env.advance(4.0);
  // "start" goes out before the refusal is known, and "finish" follows it. No voice is handed
  // over, even once the 3.6 seconds are past.
  EXPECT_EQ(events->lines, (std::vector<std::string>{"start", "finish"}));
  for (const auto& alert : ui::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
}

}  // namespace
