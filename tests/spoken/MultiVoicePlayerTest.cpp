/*
 * Plays lists of short generated voices through the multi-voice view and checks that they behave
 * as one recording with a single elapsed time. The fixture registers the files, the view is
 * tapped, and simulated time is advanced to chosen moments within a voice, between voices or after
 * the end. In these checks recordingType 4 means playing and 3 stopped. The view shares the engine
 * with other players, so the tests also cover losing it to another party.
 */
#include "media/ApplicationState.h"
#include "spoken/SpokenFixture.h"
#include "spoken/ZQVContinuePlayMorelVoiceView.h"
#include "spoken/ZQVPieRecordingLoopProgress.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Window.h"

namespace {

using spoken_test::EngineEvents;
using spoken_test::SpokenTest;

class MultiVoicePlayerTest : public SpokenTest {
 protected:
  std::shared_ptr<ZQVContinuePlayMorelVoiceView> player(std::vector<std::string> urls, const std::string& total) {
    auto view = ZQVContinuePlayMorelVoiceView::initWithFrame({10, 10, 0, 0});
    // The total is given separately from the voices and is not measured from them, so a test can
    // make the two disagree.
    view->setVoiceUrls(std::move(urls));
    view->setVoiceTime(total);
    env.window().addSubview(view);
    return view;
  }
  static std::string label(const ZQVContinuePlayMorelVoiceView& view) {
    // A running view shows attributed text, a stopped one may show plain text; attributed text is
    // preferred when there is any.
    const auto& text = view.timeLabel()->attributedText();
    return text ? text->string() : view.timeLabel()->text();
  }
};

TEST_F(MultiVoicePlayerTest, PlaysTheListAsOneRecording) {
  registerDownload("http://h/1.wav", 4);
  registerDownload("http://h/2.wav", 5);
  registerDownload("http://h/3.wav", 6);
  auto view = player({"http://h/1.wav", "http://h/2.wav", "http://h/3.wav"}, "15");
  EXPECT_EQ(label(*view), "15\"");
  env.tap(*view->playbutton());
  EXPECT_EQ(view->recordingType(), 4);
  // Each voice starts 0.5 s after the one before it ends: the second from 5.0 s on.
  env.advance(7.15);
  EXPECT_EQ(view->voiceItem(), 1);
  // At 7.15 s the second voice is 2.15 s in, so the elapsed time is 4 + 2 = 6. The half-second
  // pauses are not counted.
  EXPECT_EQ(label(*view), "6\"/15\"");
  EXPECT_FALSE(view->loopProgressView()->isHidden());
  env.advance(10.0);
  // 17.15 s have passed and the third voice ran from 10.5 to 16.5 s, so the run has ended and gone
  // back to the first voice.
  EXPECT_EQ(view->recordingType(), 3);
  EXPECT_EQ(label(*view), "15\"");
  EXPECT_EQ(view->voiceItem(), 0);
  EXPECT_TRUE(view->loopProgressView()->isHidden());
  EXPECT_FALSE(view->timer());
}

TEST_F(MultiVoicePlayerTest, PassesOverVoicesThatAreMissingOrDoNotPlay) {
  struct Case {
    const char* what;
    bool unplayable;  // the second voice is on the phone but is no sound
  };
  const Case cases[] = {{"missing", false}, {"unplayable", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string second = std::string("http://h/") + c.what + ".wav";
    registerDownload("http://h/a.wav", 2);
    // In the other case nothing is registered for the second voice.
    if (c.unplayable) registerDownload(second, 0, {'j', 'u', 'n', 'k'});
    registerDownload("http://h/c.wav", 3);
    auto view = player({"http://h/a.wav", second, "http://h/c.wav"}, "5");
    env.tap(*view->playbutton());
    env.advance(2.5);  // the first has ended
    env.advance(0.5 + 1.05);
    EXPECT_EQ(view->voiceItem(), 2);
    // The third voice started at 3.0 s and is 1.05 s in. The skipped one adds neither a pause nor
    // time: 2 + 1 = 3.
    EXPECT_EQ(label(*view), "3\"/5\"");
    env.advance(3.0);
    EXPECT_EQ(view->recordingType(), 3);
  }
}

TEST_F(MultiVoicePlayerTest, TapsStartAndEndRuns) {
  registerDownload("http://h/1.wav", 2);
  registerDownload("http://h/2.wav", 2);
  // The total is below the 4 s of sound, so the elapsed time reaches its limit.
  auto view = player({"http://h/1.wav", "http://h/2.wav"}, "3");
  env.tap(*view->playbutton());
  env.advance(4.2);  // 1.2 s into the second voice
  EXPECT_EQ(view->voiceItem(), 1);
  EXPECT_EQ(label(*view), "3\"/3\"");  // the elapsed time stops at the total
  env.tap(*view->playbutton());
  EXPECT_EQ(view->recordingType(), 3);
  EXPECT_EQ(label(*view), "3\"");
  env.tap(*view->playbutton());
  env.advance(0.65);
  EXPECT_EQ(view->voiceItem(), 0);
  // A stopped run does not resume: it starts again at the first voice, 0.65 - 0.5 = 0.15 s in.
  EXPECT_NEAR(engine()->getCurrentTimePlay(), 0.15, 0.03);

  // Another party takes the engine: the run ends.
  auto other = std::make_shared<EngineEvents>();
  // Comes before the delegate is replaced, because the event goes to the current delegate, here
  // the view.
  engine()->isNewPlayingEvent();
  engine()->setDelegate(other);
  EXPECT_EQ(view->recordingType(), 3);
  EXPECT_FALSE(engine()->avPlayer());
}

TEST_F(MultiVoicePlayerTest, AnEmptyListTellsTheEngineAndStopsAtOnce) {
  auto before = std::make_shared<EngineEvents>();
  engine()->setDelegate(before);
  auto view = player({}, "0");
  env.tap(*view->playbutton());
  EXPECT_EQ(before->lines, std::vector<std::string>{"new playing"});
  EXPECT_EQ(view->recordingType(), 3);
  EXPECT_TRUE(view->loopProgressView()->isHidden());
}

TEST_F(MultiVoicePlayerTest, LeavingTheFrontEndsTheRun) {
  registerDownload("http://h/1.wav", 4);
  auto view = player({"http://h/1.wav"}, "4");
  env.tap(*view->playbutton());
  env.advance(2.0);
  media::ApplicationState::set(media::AppActivity::Background);
  env.advance(0.1);
  EXPECT_EQ(view->recordingType(), 3);
  EXPECT_FALSE(engine()->isPlaying());
  EXPECT_EQ(label(*view), "4\"");
}

}  // namespace
