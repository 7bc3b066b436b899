/*
 * Checks the playback hooks that study feed cards use, running on simulated time. registerDownload
 * makes a voice of a given length available under an address, playVoices starts a list with a
 * callback for its end, and env.advance moves the clock. The tests follow when that callback runs,
 * at a list's end or when something else takes over the player, and how two card rows show it.
 */
#include <tuple>

#include "app/AppHooks.h"
#include "spoken/SpokenFixture.h"
#include "studyfeed/StudyFeedHooks.h"
#include "studyfeed/cards/ZQVChildReadView.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/Window.h"

namespace {

using spoken_test::SpokenTest;

// The study feed's cards play the child's readings through the hooks the app registers, over the
// shared multi-voice player.
class StudyFeedVoices : public SpokenTest {
 protected:
  StudyFeedVoices() { registerStudyFeedHooks(); }
  // The hooks are held globally, so they are emptied here to keep them from reaching tests that
  // run later.
  ~StudyFeedVoices() override { setStudyFeedHooks({}); }
  static const StudyFeedHooks& hooks() { return studyFeedHooks(); }
};

TEST_F(StudyFeedVoices, AListPlaysToItsEndAndTellsTheCardOnce) {
  registerDownload("http://h/feed-1.wav", 2);
  registerDownload("http://h/feed-2.wav", 3);
  int ended = 0;
  ASSERT_TRUE(hooks().playVoices({"http://h/feed-1.wav", "http://h/feed-2.wav"}, [&] { ++ended; }));
  // The voices last 2 s and 3 s, so the list ends at 5 s. The checks fall at 1 s in the first
  // voice, at 4 s in the second and at 7 s after the end.
  env.advance(1.0);
  EXPECT_TRUE(hooks().isVoicePlaying());
  env.advance(3.0);
  EXPECT_TRUE(hooks().isVoicePlaying()) << "the second voice follows the first";
  EXPECT_EQ(ended, 0);
  env.advance(3.0);
  EXPECT_FALSE(hooks().isVoicePlaying());
  EXPECT_EQ(ended, 1);
  // Gives a second, mistaken end callback time to show itself.
  env.advance(5.0);
  EXPECT_EQ(ended, 1);
}

TEST_F(StudyFeedVoices, AnotherListEndsTheOnePlayingWhilePauseAndCloseStayQuiet) {
  registerDownload("http://h/feed-a.wav", 4);
  registerDownload("http://h/feed-b.wav", 4);
  int first = 0, second = 0;
  ASSERT_TRUE(hooks().playVoices({"http://h/feed-a.wav"}, [&] { ++first; }));
  env.advance(1.0);
  ASSERT_TRUE(hooks().playVoices({"http://h/feed-b.wav"}, [&] { ++second; }));
  EXPECT_EQ(first, 1) << "the list that was playing hears that it stopped, before the new one starts";
  env.advance(1.0);
  EXPECT_TRUE(hooks().isVoicePlaying());
  EXPECT_EQ(second, 0);

  hooks().pauseVoices();
  env.advance(0.5);
  EXPECT_FALSE(hooks().isVoicePlaying());
  EXPECT_EQ(second, 0) << "the card that paused knows";

  // Reuses the counter first, which already stands at 1, so the check after closing shows that
  // this second run of feed-a reported nothing.
  ASSERT_TRUE(hooks().playVoices({"http://h/feed-a.wav"}, [&] { ++first; }));
  EXPECT_EQ(second, 0) << "a paused list's listener is gone";
  env.advance(1.0);
  hooks().closeRecoringVoice();
  // One second of the 4 s voice had played, so this runs well past its natural end; a closed list
  // must not report then either.
  env.advance(5.0);
  EXPECT_FALSE(hooks().isVoicePlaying());
  EXPECT_EQ(first, 1);

  // An empty list is refused through the return value, and its callback is not run.
  EXPECT_FALSE(hooks().playVoices({}, [&] { ++first; })) << "nothing to play";
  EXPECT_EQ(first, 1);
}

// Two voice rows of the feed on the app's player: a tap on B while A plays.
TEST_F(StudyFeedVoices, TappingAnotherRowStopsTheFirstAndShowsItsPlayButton) {
  registerDownload("http://h/row-a.wav", 4);
  registerDownload("http://h/row-b.wav", 4);
  auto a = std::make_shared<ZQVChildReadView>(ui::Rect{0, 0, 345, 60});
  auto b = std::make_shared<ZQVChildReadView>(ui::Rect{0, 60, 345, 60});
  // Both rows get the same setup, and the length text "4" matches the 4 s voices registered above.
  for (auto& [row, id, url] : {std::tuple{a, "201", "http://h/row-a.wav"}, std::tuple{b, "202", "http://h/row-b.wav"}}) {
    env.window().addSubview(row);
    row->setNoticeId(id);
    row->childVoiceView()->setVoiceTime("4");
    row->childVoiceView()->setVoiceUrls({url});
  }
  auto voiceA = a->childVoiceView(), voiceB = b->childVoiceView();
  const auto playImage = ui::Image::named("homework_33_play_button");
  const auto stopImage = ui::Image::named("homework_33_stop_button");

  env.tap(*voiceA->playButton());
  env.advance(1.0);
  ASSERT_EQ(voiceA->recordingType(), ZQVStudyDynamicPlayVoiceView::kPlaying);
  EXPECT_EQ(voiceA->playButton()->imageForState(ui::ControlState::Normal), stopImage);
  EXPECT_TRUE(hooks().isVoicePlaying());

  env.tap(*voiceB->playButton());
  env.advance(1.0);
  // B's start ends A's list, and A's row must return to its idle look without being touched
  // itself.
  EXPECT_EQ(voiceA->recordingType(), ZQVStudyDynamicPlayVoiceView::kStopped);
  EXPECT_EQ(voiceA->playButton()->imageForState(ui::ControlState::Normal), playImage);
  EXPECT_TRUE(voiceA->loopProgressView()->isHidden());
  EXPECT_EQ(voiceA->timeLabel()->text(), "4\"") << "the countdown is back at the whole length";
  EXPECT_EQ(voiceB->recordingType(), ZQVStudyDynamicPlayVoiceView::kPlaying);
  EXPECT_EQ(voiceB->playButton()->imageForState(ui::ControlState::Normal), stopImage);
  EXPECT_TRUE(hooks().isVoicePlaying());
  const std::string countdown = voiceA->timeLabel()->text();
  env.advance(0.5);
  EXPECT_EQ(voiceA->timeLabel()->text(), countdown) << "A's countdown no longer runs";

  // A's next tap plays A again; B hears that it stopped.
  env.tap(*voiceA->playButton());
  env.advance(0.5);
  EXPECT_EQ(voiceA->recordingType(), ZQVStudyDynamicPlayVoiceView::kPlaying);
  EXPECT_EQ(voiceB->recordingType(), ZQVStudyDynamicPlayVoiceView::kStopped);
  EXPECT_TRUE(hooks().isVoicePlaying());
  // A has played for 0.5 s since its last tap, so 5 s more takes it past its 4 s and lets it end
  // by itself.
  env.advance(5.0);
  EXPECT_EQ(voiceA->recordingType(), ZQVStudyDynamicPlayVoiceView::kStopped) << "A's voice ended";
  EXPECT_FALSE(hooks().isVoicePlaying());
}

TEST_F(StudyFeedVoices, AnotherPlayerTakingOverEndsTheList) {
  registerDownload("http://h/feed-x.wav", 4);
  int ended = 0;
  ASSERT_TRUE(hooks().playVoices({"http://h/feed-x.wav"}, [&] { ++ended; }));
  env.advance(1.0);
  // Three seconds of the voice are left and the clock is not moved again, so the callback can only
  // come from this call and must run within it.
  engine()->isNewPlayingEvent();  // as a voice view taking the engine does
  EXPECT_EQ(ended, 1);
}

}  // namespace
