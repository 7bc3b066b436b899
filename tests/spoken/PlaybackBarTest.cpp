#include "media/ApplicationState.h"
#include "spoken/SpokenFixture.h"
#include "spoken/ZQVPlayVoiceView.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/Window.h"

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
  void slideTo(const ZQVPlayVoiceView& view, double fraction) {
    const auto& f = view.slider()->frame();
    env.tapAt({view.frame().x() + f.x() + f.width() * fraction, view.frame().y() + f.midY()});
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

}  // namespace
