/*
 * Walks the recording sheet through its life on the shared engine: record, pause, stop, play,
 * save, record again, cancel. One button drives most steps, and recordingType tells the state: 0
 * empty, 1 recording, 2 recording paused, 3 ready to play or playback paused, 4 playing. The
 * recorder's end is reported later through the main loop, so several tests call runUntilIdle after
 * a stop before they look at the result. Saved voices arrive at a delegate the fixture holds.
 */
#include <filesystem>

#include "media/ApplicationState.h"
#include "media/CallCenter.h"
#include "media/SilentSink.h"
#include "media/WavFile.h"
#include "spoken/SpokenFixture.h"
#include "spoken/ZQVPieRecordingLoopProgress.h"
#include "spoken/ZQVRecordingVoiceView.h"
#include "sys/Text.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/Window.h"

namespace {

namespace fs = std::filesystem;
using spoken_test::EngineEvents;
using spoken_test::SpokenTest;

struct SavedVoices : ZQVRecordingVoiceViewDelegate {
  void recordingVoiceView(ZQVRecordingVoiceView&, const std::shared_ptr<ZQVRecordingVoiceModel>& voice) override {
    saved.push_back(voice);
  }
  std::vector<std::shared_ptr<ZQVRecordingVoiceModel>> saved;
};

class RecordingPanelTest : public SpokenTest {
 protected:
  // The default initializers below have already made the panel and the delegate when this body
  // runs. The 0.3 seconds give the sheet time to slide in before a test taps it.
  RecordingPanelTest() {
    panel->setDelegate(saves);
    panel->setRecordVoiceType(1);
    panel->showRecording();
    env.advance(0.3);
  }
  std::string title() const { return panel->titleLabel()->text(); }
  void tap() { env.tap(*panel->button()); }

  std::shared_ptr<ZQVRecordingVoiceView> panel = ZQVRecordingVoiceView::initType(0);
  std::shared_ptr<SavedVoices> saves = std::make_shared<SavedVoices>();
};

TEST_F(RecordingPanelTest, RecordsStopsAndPlaysWithItsTimes) {
  EXPECT_EQ(title(), "点击录制语音");
  EXPECT_EQ(panel->bgView()->frame().maxY(), env.window().frame().height());
  EXPECT_EQ(panel->cancelButton()->frame().width(), panel->botView()->frame().width());
  tap();
  EXPECT_EQ(panel->recordingType(), 1);
  EXPECT_TRUE(panel->botView()->isHidden());
  env.advance(125.2);
  // Shown times drop the fraction: 125.2 seconds read 02:05, and the panel's voiceTime becomes 125
  // after the stop.
  EXPECT_EQ(title(), "02:05/15:00");
  tap();
  env.runUntilIdle();
  EXPECT_EQ(panel->recordingType(), 3);
  EXPECT_EQ(title(), "00:00/02:05");
  EXPECT_NEAR(panel->voiceTime(), 125, 0.001);
  EXPECT_EQ(panel->button()->currentBackgroundImage(), ui::Image::named("homework_play_100_button"));
  // With a recording to keep, the cancel button takes less than half the row; on the empty panel
  // it fills the whole width.
  EXPECT_LT(panel->cancelButton()->frame().width(), panel->botView()->frame().width() / 2);
  auto reader = media::WavReader::open(engine()->recordingPathModel()->voicWavPath);
  ASSERT_TRUE(reader);
  EXPECT_EQ(reader->info().sampleRate, 8000);
  EXPECT_EQ(reader->info().channels, 1);

  tap();  // plays half a second later
  EXPECT_EQ(panel->recordingType(), 4);
  env.advance(61.6);
  // The half-second wait comes off first: 61.6 - 0.5 = 61.1 seconds played, shown as 01:01.
  EXPECT_EQ(title(), "01:01/02:05");
  EXPECT_FALSE(panel->loopProgressView()->isHidden());
  tap();  // pause
  EXPECT_EQ(panel->recordingType(), 3);
  tap();  // resume
  // About 125.2 - 61.1 = 64.1 seconds are left, so 64.5 is enough only because a resume starts
  // without another half-second wait.
  env.advance(64.5);
  EXPECT_EQ(panel->recordingType(), 3);  // played to the end
}

TEST_F(RecordingPanelTest, StopsAtTheLimitAndSaysSo) {
  tap();
  env.advance(899.8);
  EXPECT_EQ(panel->recordingType(), 1);
  // Small steps stop right at the change of state, so the checks below see the moment before the
  // alert appears. The cap of 50 ends the loop after one second if the state never changes.
  for (int step = 0; step < 50 && panel->recordingType() == 1; ++step) env.advance(0.02);
  EXPECT_EQ(panel->recordingType(), 3);
  EXPECT_NEAR(sys::doubleValue(engine()->recordingPathModel()->voiceTime), 900.0, 0.1);
  EXPECT_FALSE(engine()->recorder());
  EXPECT_EQ(title(), "00:00/15:00");
  EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
  env.advance(0.1);
  const auto alerts = ui::AlertView::visibleAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]->title(), "友情提醒");
  EXPECT_EQ(alerts[0]->message(), "最多只能录制15分钟的音频，录音已结束。");
  EXPECT_EQ(alerts[0]->buttonTitleAtIndex(0), "我知道了");
  alerts[0]->dismissWithClickedButtonIndex(0, false);
}

TEST_F(RecordingPanelTest, ACallPausesTheRecordingAndATapGoesOnInTheSameFile) {
  tap();
  env.advance(3.0);
  media::CallCenter::simulateCall("c1", media::CallState::Incoming);
  env.advance(0.1);
  EXPECT_EQ(panel->recordingType(), 2);
  EXPECT_EQ(panel->button()->titleForState(ui::ControlState::Normal), "继续录");
  EXPECT_FALSE(panel->timer());
  const auto file = engine()->recordingPathModel()->voicWavPath;
  media::CallCenter::simulateCall("c1", media::CallState::Disconnected);
  env.advance(5.0);  // nothing is recorded meanwhile
  tap();
  EXPECT_EQ(panel->recordingType(), 1);
  env.advance(2.0);
  tap();
  env.runUntilIdle();
  EXPECT_EQ(engine()->recordingPathModel()->voicWavPath, file);
  auto reader = media::WavReader::open(file);
  ASSERT_TRUE(reader);
  // 3.0 + 0.1 seconds before the pause was checked and 2.0 after it make 5.1; counting the
  // 5-second break would give about 10.1.
  EXPECT_NEAR(reader->info().duration(), 5.1, 0.1);

  // The app leaving the front pauses playback the same way.
  tap();
  env.advance(1.0);
  media::ApplicationState::set(media::AppActivity::Background);
  env.advance(0.1);
  EXPECT_EQ(panel->recordingType(), 3);
  EXPECT_FALSE(engine()->isPlaying());
}

TEST_F(RecordingPanelTest, SaveHandsOverTheFileAndRerecordDeletesIt) {
  tap();
  env.advance(2.5);
  tap();
  // A copy of the path, since re-recording may empty the model that holds it.
  const auto first = engine()->recordingPathModel()->voicWavPath;
  env.tap(*panel->reRecordingButton());
  env.runUntilIdle();
  EXPECT_FALSE(fs::exists(first));
  EXPECT_EQ(panel->recordingType(), 0);
  EXPECT_EQ(title(), "点击录制语音");

  tap();
  env.advance(1.5);
  tap();
  const auto second = engine()->recordingPathModel()->voicWavPath;
  env.tap(*panel->saveButton());
  env.runUntilIdle();
  ASSERT_EQ(saves->saved.size(), 1u);
  // The file's own length, "%f".
  EXPECT_EQ(saves->saved[0]->voiceTime, sys::formatF(media::WavReader::open(second)->info().duration()));
  EXPECT_NEAR(sys::doubleValue(saves->saved[0]->voiceTime), 1.5, 0.1);
  EXPECT_EQ(saves->saved[0]->voicWavPath, second);
  EXPECT_TRUE(fs::exists(second));
  EXPECT_EQ(panel->recordingType(), 0);
  env.advance(0.5);
  EXPECT_FALSE(panel->superview());  // slid away and removed
  EXPECT_EQ(media.sink()->framesConsumed(), 0u);  // measuring the file plays nothing
}

// "重录" on a paused recording deletes its file; the recorder's end-of-recording report that follows
// must not bring back a play button for it: the panel stays empty and the next tap records anew.
TEST_F(RecordingPanelTest, RerecordWhilePausedLeavesItEmpty) {
  tap();
  env.advance(1.0);
  media::ApplicationState::set(media::AppActivity::Inactive);
  env.advance(0.1);
  ASSERT_EQ(panel->recordingType(), 2);
  media::ApplicationState::set(media::AppActivity::Active);
  const auto file = engine()->recordingPathModel()->voicWavPath;
  ASSERT_TRUE(fs::exists(file));
  env.tap(*panel->reRecordingButton());
  // Lets the late end-of-recording report arrive; checking sooner would miss what it does to the
  // panel.
  env.runUntilIdle();
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(panel->recordingType(), 0);
  EXPECT_EQ(title(), "点击录制语音");
  EXPECT_EQ(panel->button()->currentBackgroundImage(), ui::Image::named("homework_recording_100_button"));
  tap();
  EXPECT_EQ(panel->recordingType(), 1);
  EXPECT_TRUE(engine()->recorder());
}

TEST_F(RecordingPanelTest, PlayWithNothingToPlayMovesOnWithoutSound) {
  // A voice with neither file nor address still counts as ready. With nothing playing there is no
  // end of playback to report, so state 4 lasts until the next tap.
  panel->showRecordingModel(std::make_shared<ZQVRecordingVoiceModel>());
  ASSERT_EQ(panel->recordingType(), 3);
  tap();
  env.runUntilIdle();
  EXPECT_EQ(panel->recordingType(), 4);
  EXPECT_FALSE(panel->isDownLoading());
  tap();
  EXPECT_EQ(panel->recordingType(), 3);
}

TEST_F(RecordingPanelTest, AnotherPartyTakingTheEngineStopsThePanel) {
  tap();
  env.advance(1.0);
  auto other = std::make_shared<EngineEvents>();
  // The call goes to whoever is delegate at the time, so it must come before setDelegate; the
  // other way round the newcomer would be told and the panel would hear nothing.
  engine()->isNewPlayingEvent();
  engine()->setDelegate(other);
  env.runUntilIdle();
  EXPECT_EQ(panel->recordingType(), 0);
  EXPECT_FALSE(engine()->recorder());
}

TEST_F(RecordingPanelTest, CancelHidesTheSheetAndForgetsTheCall) {
  tap();
  env.advance(1.0);
  tap();
  const auto file = engine()->recordingPathModel()->voicWavPath;
  env.tap(*panel->cancelButton());
  // Cancel deletes the file at once, with no time advanced; only the slide-out needs the half
  // second below.
  EXPECT_FALSE(fs::exists(file));
  EXPECT_FALSE(panel->callCenter());
  EXPECT_FALSE(panel->recordingVoiceModel());
  env.advance(0.5);
  EXPECT_FALSE(panel->superview());
  EXPECT_TRUE(saves->saved.empty());
}

}  // namespace
