/*
 * Checks the button that plays a single voice: its time text, pausing and resuming, and how it
 * gives up or takes over the shared engine. The helper puts a generated tone where the downloaded
 * file would lie, so a tap leads straight to playing, and simulated time is then advanced past the
 * half-second start delay. As a result the position heard is 0.5 s less than the time since the
 * first tap. In these checks recordingType 4 means playing and 3 stopped.
 */
#include "media/ApplicationState.h"
#include "media/SilentSink.h"
#include "spoken/SpokenFixture.h"
#include "spoken/ZQVDownLoadVoice.h"
#include "spoken/ZQVPieRecordingLoopProgress.h"
#include "spoken/ZQVUIPlayButtonView.h"
#include "sys/Text.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/Window.h"

namespace {

using spoken_test::EngineEvents;
using spoken_test::SpokenTest;

TEST(VoiceTimeTextTest, WholeSecondsWithoutLeadingZeros) {
  // Minutes are not carried into hours: 3725 = 62 * 60 + 5, which gives 62'5".
  const std::pair<long, const char*> cases[] = {{0, "0\""}, {59, "59\""}, {60, "1'0\""}, {65, "1'5\""}, {75, "1'15\""},
                                               {3725, "62'5\""}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(ZQVVoiceButtonPlayer::timeText(seconds), text) << seconds;
}

class PlayButtonTest : public SpokenTest {
 protected:
  // A button for a voice of `seconds` already on the phone (a downloaded MP3 or AMR is alike).
  std::shared_ptr<ZQVUIPlayButtonView> button(double seconds, const std::string& url = "http://h/t.amr") {
    auto view = ZQVUIPlayButtonView::initWithFrame({10, 10, 0, 0});
    // The file name is derived from the url, so two buttons made for the same url stand for the
    // same voice, and different urls never share a file here.
    const std::string name = sys::md5Hex(url) + ".wav";
    test::writeToneWav(ZQVDownLoadVoice::voiceAmrFilePath(name), {.sampleRate = 8000, .channels = 1, .seconds = seconds});
    auto record = std::make_shared<ZQVRecordingVoiceModel>();
    record->url = url;
    record->voicAmrFileName = name;
    record->voicAmrPath = ZQVDownLoadVoice::voiceAmrFilePath(name);
    view->setVoiceTime(sys::formatF(seconds, 0));
    view->setRecordingVoiceModel(record);
    // Has to follow setRecordingVoiceModel, since the button needs its voice to recognise that it
    // is the one already playing.
    view->isVoicePlayThisVoice();
    env.window().addSubview(view);
    return view;
  }
  static std::string label(const ZQVUIPlayButtonView& view) {
    const auto& text = view.timeLabel()->attributedText();
    return text ? text->string() : view.timeLabel()->text();
  }
  static bool elapsedIsGreen(const ZQVUIPlayButtonView& view) {
    // While the voice plays, the text has three runs with the elapsed time as the first. The total
    // alone does not qualify.
    const auto& text = view.timeLabel()->attributedText();
    return text && text->runs.size() == 3 && text->runs[0].color == ui::Color::rgb256(99, 163, 9);
  }
  static bool showsStop(const ZQVUIPlayButtonView& view) {
    return view.playbutton()->currentImage() == ui::Image::named("homework_33_stop_button");
  }
};

TEST_F(PlayButtonTest, PlaysWithTheElapsedTimeAndStopsAtTheEnd) {
  auto view = button(3);
  EXPECT_EQ(label(*view), "3\"");
  EXPECT_EQ(view->playbutton()->currentImage(), ui::Image::named("homework_30_play_button"));
  env.tap(*view->playbutton());
  EXPECT_EQ(view->recordingType(), 4);
  env.advance(0.3);  // converted; the sound starts 0.5 s after
  EXPECT_TRUE(showsStop(*view));
  env.advance(0.9);  // 0.7 s into the voice: the total alone
  EXPECT_EQ(label(*view), "3\"");
  EXPECT_FALSE(view->loopProgressView()->isHidden());
  env.advance(0.5);
  EXPECT_EQ(label(*view), "1\"/3\"");
  EXPECT_TRUE(elapsedIsGreen(*view));
  // The ring runs one step ahead of the text: with 1 of 3 seconds elapsed it already stands at (1
  // + 1) / 3.
  EXPECT_NEAR(view->loopProgressView()->progress(), 2.0 / 3, 1e-9);
  env.advance(2.0);
  EXPECT_EQ(view->recordingType(), 3);
  EXPECT_EQ(label(*view), "3\"");
  EXPECT_TRUE(view->loopProgressView()->isHidden());
  EXPECT_FALSE(view->timer());
  // 3 s at 8000 frames a second: the voice was played whole and just once.
  EXPECT_EQ(media.sink()->framesConsumed(), 24000u);
}

TEST_F(PlayButtonTest, PauseResumesLaterButStartsAgainInTheFirstSecond) {
  auto view = button(4);
  env.tap(*view->playbutton());
  env.advance(2.0);  // 1.5 s heard
  env.tap(*view->playbutton());
  EXPECT_EQ(view->recordingType(), 3);
  // The 1.5 s heard, cut to whole seconds. As it is not 0, the next tap resumes.
  EXPECT_EQ(view->playTime(), 1);
  env.advance(1.0);
  env.tap(*view->playbutton());  // resumes at once
  env.advance(0.5);
  // 1.5 s before the pause plus 0.5 s after it. Neither the second spent paused nor a new start
  // delay enters the sum.
  EXPECT_NEAR(engine()->getCurrentTimePlay(), 2.0, 0.05);

  // Paused within its first second: the next tap loads the voice again from the start.
  auto other = button(4, "http://h/other.amr");
  env.tap(*other->playbutton());
  EXPECT_EQ(view->recordingType(), 3);  // told that another one took over
  // 0.3 s of sound, so the whole seconds are still 0 when the next tap pauses it.
  env.advance(0.8);
  env.tap(*other->playbutton());
  env.tap(*other->playbutton());
  env.advance(0.65);  // the sound starts 0.5 s after the tap
  // Had the voice resumed, it would stand near 0.3 + 0.65 = 0.95 s.
  EXPECT_NEAR(engine()->getCurrentTimePlay(), 0.15, 0.03);
}

TEST_F(PlayButtonTest, LeavingTheFrontStopsTheVoice) {
  auto view = button(4);
  env.tap(*view->playbutton());
  env.advance(2.0);
  media::ApplicationState::set(media::AppActivity::Inactive);
  env.advance(0.1);
  EXPECT_EQ(view->recordingType(), 3);
  EXPECT_FALSE(engine()->avPlayer());
  // Unlike a pause, leaving the front drops the player and the elapsed time, so the tap below
  // starts at the beginning and not at 1.5 s.
  EXPECT_EQ(view->playTime(), 0);
  media::ApplicationState::set(media::AppActivity::Active);
  env.tap(*view->playbutton());
  env.advance(0.65);  // the sound starts 0.5 s after the tap
  EXPECT_NEAR(engine()->getCurrentTimePlay(), 0.15, 0.03);
}

TEST_F(PlayButtonTest, ARebuiltRowTakesItsPlayingVoiceOver) {
  auto first = button(5);
  env.tap(*first->playbutton());
  env.advance(2.0);
  // The old button leaves the window but is still alive while the new one is made for the same
  // url, so for a moment two buttons stand for one voice.
  first->removeFromSuperview();
  auto again = button(5);
  EXPECT_EQ(again->recordingType(), 4);
  EXPECT_TRUE(showsStop(*again));
  EXPECT_FALSE(again->loopProgressView()->isHidden());
  first.reset();  // the old row goes: the engine's delegate is cleared, the new button takes it back
  env.advance(0.1);
  EXPECT_TRUE(engine()->isDelegate(again));
  // 2.1 s since the tap less the delay is 1.6 s: the new button carries the count on instead of
  // starting at 0.
  EXPECT_EQ(label(*again), "1\"/5\"");

  // A button for another voice does not.
  auto unrelated = button(5, "http://h/other.amr");
  EXPECT_EQ(unrelated->recordingType(), 3);
}

TEST_F(PlayButtonTest, WithoutAFileItDownloadsOnlyWhenThereIsAUrl) {
  auto view = ZQVUIPlayButtonView::initWithFrame({0, 0, 0, 0});
  view->setVoiceTime("7");
  // The record has neither a file nor a url, so the tap finds nothing to play or fetch, and the
  // button stays stopped without a loading image.
  view->setRecordingVoiceModel(std::make_shared<ZQVRecordingVoiceModel>());
  env.window().addSubview(view);
  env.tap(*view->playbutton());
  env.runUntilIdle();
  EXPECT_EQ(view->recordingType(), 3);
  EXPECT_FALSE(view->isDownLoading());
  EXPECT_FALSE(view->loadingImage());
}

}  // namespace
