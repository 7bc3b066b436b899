#include "media/ApplicationState.h"
#include "net/HttpEngine.h"
#include "spoken/SpokenFixture.h"
#include "spoken/ZQVPlayVoiceView.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/Window.h"
#include "tools/service/FakeService.h"

namespace {

using spoken_test::EngineEvents;
using spoken_test::SpokenTest;

TEST(PlaybackBarTimeTextTest, MinutesAndSecondsWithTwoDigits) {
  const std::pair<long, const char*> cases[] = {{0, "00'00\""}, {5, "00'05\""}, {65, "01'05\""}, {3725, "62'05\""}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(ZQVPlayVoiceView::timeText(seconds), text) << seconds;
}

class PlaybackBarTest : public SpokenTest {
 protected:
  std::shared_ptr<ZQVPlayVoiceView> bar(const std::string& url, const std::string& voiceTime) {
    auto view = ZQVPlayVoiceView::initWithFrame({0, 100, 375, 80});
    view->setHideDelButton(false);
    view->setVoiceTime(voiceTime);
    auto record = std::make_shared<ZQVRecordingVoiceModel>();
    record->url = url;
    if (auto row = ZQVDownLoadVoiceDB::getOneItem1(url)) *record = *row;
    view->setRecordingVoiceModel(record);
    env.window().addSubview(view);
    return view;
  }
  static bool playing(const ZQVPlayVoiceView& view) {
    return view.recordingType() == 4 &&
           view.playbutton()->currentImage() == ui::Image::named("homework_33_puses_button");
  }
  // Presses the slider at a fraction of its width and lets go there.
  void slideTo(const ZQVPlayVoiceView& view, double fraction) { env.tapAt(sliderPoint(view, fraction)); }
  static ui::Point sliderPoint(const ZQVPlayVoiceView& view, double fraction) {
    const auto& f = view.slider()->frame();
    return {view.frame().x() + f.x() + f.width() * fraction, view.frame().y() + f.midY()};
  }
  static bool showsPlay(const ZQVPlayVoiceView& view) {
    return view.playbutton()->currentImage() == ui::Image::named("homework_33_play_button");
  }
};

TEST_F(PlaybackBarTest, PlaysPausesResumesAndEnds) {
  registerDownload("http://h/v.wav", 4);
  auto view = bar("http://h/v.wav", "4");
  EXPECT_EQ(view->currentTimeLabel()->text(), "00'04\"");
  EXPECT_FALSE(view->delbutton()->isHidden());
  env.tap(*view->playbutton());
  EXPECT_TRUE(playing(*view));
  env.advance(2.05);  // the sound began 0.5 s after the tap
  EXPECT_EQ(view->playTimeLabel()->text(), "00'01\"");
  EXPECT_NEAR(view->slider()->value(), 1.5 / 4, 0.02);
  env.tap(*view->playbutton());
  EXPECT_EQ(view->recordingType(), 3);
  env.advance(1.0);
  env.tap(*view->playbutton());  // resumes where it paused
  env.advance(0.5);
  EXPECT_NEAR(engine()->getCurrentTimePlay(), 2.05, 0.06);
  env.advance(3.0);
  EXPECT_EQ(view->recordingType(), 3);
  EXPECT_EQ(view->slider()->value(), 0.0);
  EXPECT_EQ(view->playTimeLabel()->text(), "00'00\"");
  EXPECT_EQ(view->currentTimeLabel()->text(), "00'04\"");
}

TEST_F(PlaybackBarTest, TheSliderPlaysFromWhereItIsReleased) {
  registerDownload("http://h/a.wav", 8);
  registerDownload("http://h/b.wav", 8);
  auto first = bar("http://h/a.wav", "8");
  auto second = bar("http://h/b.wav", "8");  // the newest bar hears the engine from now on
  second->setFrame({0, 300, 375, 80});
  env.tap(*first->playbutton());
  env.advance(1.0);
  slideTo(*second, 0.5);
  EXPECT_EQ(first->recordingType(), 3);  // told that another voice took over
  EXPECT_TRUE(playing(*second));
  EXPECT_NEAR(engine()->getCurrentTimePlay(), 4.0, 0.3);
  env.advance(1.0);
  EXPECT_NEAR(engine()->getCurrentTimePlay(), 5.0, 0.3);
  env.advance(4.0);
  EXPECT_EQ(second->recordingType(), 3);
  // After the end, a release plays again from there.
  slideTo(*second, 0.25);
  EXPECT_TRUE(playing(*second));
  EXPECT_NEAR(engine()->getCurrentTimePlay(), 2.0, 0.3);
}

TEST_F(PlaybackBarTest, LeavingTheFrontPausesAndDeleteStops) {
  registerDownload("http://h/v.wav", 4);
  auto view = bar("http://h/v.wav", "4");
  struct Deletes : ZQVPlayVoiceViewDelegate {
    void delVoiceView_VoiceFile(ZQVPlayVoiceView&) override { ++count; }
    int count = 0;
  };
  auto deletes = std::make_shared<Deletes>();
  view->setDelegate(deletes);
  env.tap(*view->playbutton());
  env.advance(1.5);
  media::ApplicationState::set(media::AppActivity::Inactive);
  env.advance(0.1);
  EXPECT_EQ(view->recordingType(), 3);
  EXPECT_FALSE(engine()->isPlaying());
  EXPECT_TRUE(engine()->avPlayer());  // paused, not stopped
  media::ApplicationState::set(media::AppActivity::Active);
  env.tap(*view->playbutton());
  EXPECT_TRUE(engine()->isPlaying());
  env.tap(*view->delbutton());
  EXPECT_EQ(deletes->count, 1);
  EXPECT_FALSE(engine()->avPlayer());
  EXPECT_FALSE(engine()->delegate());
  EXPECT_EQ(view->recordingType(), 3);
}

TEST_F(PlaybackBarTest, AVoiceWithoutFileOrUrlDoesNothing) {
  auto view = bar("", "0");
  env.tap(*view->playbutton());
  slideTo(*view, 0.5);
  env.runUntilIdle();
  EXPECT_EQ(view->recordingType(), 3);
  EXPECT_FALSE(view->loadingImage());
  EXPECT_EQ(view->slider()->value(), 0.5);
  EXPECT_EQ(view->playTimeLabel()->text(), "00'00\"");  // 0/0 shows the start
}

// Another bar's play takes the engine: the bar that played is told, stops with the play picture and
// its slider at the start, and its timer shows nothing more; the engine plays the other voice.
TEST_F(PlaybackBarTest, ASecondBarsPlayTakesThePlaybackOver) {
  registerDownload("http://h/a.wav", 6);
  registerDownload("http://h/b.wav", 3);
  auto first = bar("http://h/a.wav", "6");
  auto second = bar("http://h/b.wav", "3");
  second->setFrame({0, 300, 375, 80});
  env.tap(*first->playbutton());
  env.advance(2.0);
  ASSERT_TRUE(playing(*first));
  const std::string firstAt = first->playTimeLabel()->text();
  EXPECT_EQ(firstAt, "00'01\"");

  env.tap(*second->playbutton());
  env.advance(0.1);
  EXPECT_EQ(first->recordingType(), 3);
  EXPECT_TRUE(showsPlay(*first));
  EXPECT_EQ(first->slider()->value(), 0.0);
  EXPECT_TRUE(playing(*second));
  EXPECT_EQ(engine()->recordingPathModel()->voicAmrFileName, ZQVDownLoadVoice::voiceFileName("http://h/b.wav"));
  env.advance(1.5);
  EXPECT_NEAR(engine()->getCurrentTimePlay(), 1.1, 0.1) << "the other voice, from its start";
  EXPECT_EQ(second->playTimeLabel()->text(), "00'01\"");
  EXPECT_EQ(first->slider()->value(), 0.0) << "the first bar's timer stopped";
  EXPECT_EQ(first->currentTimeLabel()->text(), "00'06\"");
  env.advance(2.5);
  EXPECT_EQ(second->recordingType(), 3) << "the end is the second bar's";
  EXPECT_EQ(first->recordingType(), 3);
  // The first bar plays its voice again from the start.
  env.tap(*first->playbutton());
  env.advance(1.6);
  EXPECT_TRUE(playing(*first));
  EXPECT_EQ(engine()->recordingPathModel()->voicAmrFileName, ZQVDownLoadVoice::voiceFileName("http://h/a.wav"));
  EXPECT_NEAR(engine()->getCurrentTimePlay(), 1.1, 0.1);
}

// A slider let go outside it, or whose touch is cancelled (a call comes in), plays nothing: the
// press paused the engine and stopped the timer, and the bar keeps its state and picture. A bar
// that was playing keeps its pause picture; its next tap moves it to stopped, the one after resumes.
TEST_F(PlaybackBarTest, ASliderLetGoOutsideOrCancelledLeavesTheVoicePaused) {
  registerDownload("http://h/v.wav", 8);
  for (const bool cancelled : {false, true}) {
    SCOPED_TRACE(cancelled ? "cancelled" : "let go outside");
    ZQVRecordingVoice::closeRecoringVoice();
    auto view = bar("http://h/v.wav", "8");
    env.tap(*view->playbutton());
    env.advance(2.5);
    ASSERT_TRUE(playing(*view));
    const double pausedAt = engine()->getCurrentTimePlay();
    if (cancelled) {
      env.window().sendTouch(900, ui::TouchPhase::Began, sliderPoint(*view, 0.75));
      env.advance(0.05);
      env.window().cancelTouches();
      env.runUntilIdle();
    } else {
      // Dragged from a quarter to below the bar and let go there.
      const ui::Point from = sliderPoint(*view, 0.25);
      env.swipe(from, {from.x, from.y + 200});
    }
    const float left = view->slider()->value();
    EXPECT_FALSE(engine()->isPlaying());
    EXPECT_TRUE(engine()->avPlayer()) << "paused, not stopped";
    EXPECT_EQ(view->recordingType(), 4);
    EXPECT_TRUE(playing(*view)) << "the pause picture stays";
    env.advance(1.0);
    EXPECT_NEAR(engine()->getCurrentTimePlay(), pausedAt, 0.06) << "nothing plays";
    EXPECT_EQ(view->slider()->value(), left) << "the timer is stopped: nothing moves the slider";
    env.tap(*view->playbutton());
    EXPECT_EQ(view->recordingType(), 3);
    EXPECT_TRUE(showsPlay(*view));
    EXPECT_FALSE(engine()->isPlaying());
    env.tap(*view->playbutton());
    env.advance(0.5);
    EXPECT_TRUE(playing(*view));
    EXPECT_NEAR(engine()->getCurrentTimePlay(), pausedAt + 0.5, 0.1) << "resumed where it paused";
    view->removeFromSuperview();
  }
}

// A voice not on the phone downloads first; taps on play meanwhile start nothing more. The taps
// reach the controls directly: a tap through the window waits for the download to end.
class PlaybackBarDownloadTest : public PlaybackBarTest {
 protected:
  PlaybackBarDownloadTest() { started = service.start(); }
  ~PlaybackBarDownloadTest() override {
    env.runUntilIdle();
    net::HttpEngine::closeIdleConnections();
  }
  void SetUp() override { ASSERT_TRUE(started) << service.startError(); }
  static void press(ui::Control& control, unsigned events) { control.sendActionsForControlEvents(events); }
  fake::FakeService service;
  bool started = false;
};

TEST_F(PlaybackBarDownloadTest, TapsOnPlayWhileTheVoiceDownloadsDoNothing) {
  const auto tone = scratchFile("tone.wav");
  test::writeToneWav(tone, {.sampleRate = 8000, .channels = 1, .seconds = 3});
  const auto bytes = test::readBytes(tone);
  service.handle("/v/slow.wav", [&](const fake::Request&) {
    return fake::Reply::file(std::string(bytes.begin(), bytes.end())).delayed(0.5);
  });
  auto view = bar(service.url() + "/v/slow.wav", "3");
  press(*view->playbutton(), ui::ControlEvent::TouchUpInside);
  ASSERT_TRUE(view->isDownLoading());
  const auto spinner = view->loadingImage();
  ASSERT_TRUE(spinner);
  press(*view->playbutton(), ui::ControlEvent::TouchUpInside);
  press(*view->slider(), ui::ControlEvent::TouchDown);
  press(*view->slider(), ui::ControlEvent::TouchUpInside);
  press(*view->playbutton(), ui::ControlEvent::TouchUpInside);
  EXPECT_EQ(view->recordingType(), 3);
  EXPECT_EQ(view->loadingImage(), spinner) << "still the one download";
  EXPECT_FALSE(engine()->avPlayer());

  env.runUntilIdle();  // the download ends
  EXPECT_FALSE(view->isDownLoading());
  EXPECT_FALSE(view->loadingImage());
  EXPECT_EQ(view->recordingType(), 3) << "a download ends stopped";
  env.advance(0.35);  // the play follows 0.3 s later
  EXPECT_TRUE(playing(*view));
  EXPECT_EQ(service.requestsTo("/v/slow.wav").size(), 1u) << "asked for once";
  env.advance(1.0);
  EXPECT_NEAR(engine()->getDurationPlay(), 3.0, 0.05);
  EXPECT_NEAR(engine()->getCurrentTimePlay(), 0.55, 0.1) << "from the start, the sound 0.5 s after the play";
}

}  // namespace
