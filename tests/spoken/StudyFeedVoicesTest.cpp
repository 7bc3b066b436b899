#include "app/AppHooks.h"
#include "spoken/SpokenFixture.h"
#include "studyfeed/StudyFeedHooks.h"

namespace {

using spoken_test::SpokenTest;

// The study feed's cards play the child's readings through the hooks the app registers, over the
// shared multi-voice player.
class StudyFeedVoices : public SpokenTest {
 protected:
  StudyFeedVoices() { registerStudyFeedHooks(); }
  ~StudyFeedVoices() override { setStudyFeedHooks({}); }
  static const StudyFeedHooks& hooks() { return studyFeedHooks(); }
};

TEST_F(StudyFeedVoices, AListPlaysToItsEndAndTellsTheCardOnce) {
  registerDownload("http://h/feed-1.wav", 2);
  registerDownload("http://h/feed-2.wav", 3);
  int ended = 0;
  ASSERT_TRUE(hooks().playVoices({"http://h/feed-1.wav", "http://h/feed-2.wav"}, [&] { ++ended; }));
  env.advance(1.0);
  EXPECT_TRUE(hooks().isVoicePlaying());
  env.advance(3.0);
  EXPECT_TRUE(hooks().isVoicePlaying()) << "the second voice follows the first";
  EXPECT_EQ(ended, 0);
  env.advance(3.0);
  EXPECT_FALSE(hooks().isVoicePlaying());
  EXPECT_EQ(ended, 1);
  env.advance(5.0);
  EXPECT_EQ(ended, 1);
}

TEST_F(StudyFeedVoices, PauseCloseAndAnotherListLetTheListenerGoQuietly) {
  registerDownload("http://h/feed-a.wav", 4);
  registerDownload("http://h/feed-b.wav", 4);
  int first = 0, second = 0;
  ASSERT_TRUE(hooks().playVoices({"http://h/feed-a.wav"}, [&] { ++first; }));
  env.advance(1.0);
  ASSERT_TRUE(hooks().playVoices({"http://h/feed-b.wav"}, [&] { ++second; }));
  env.advance(1.0);
  EXPECT_TRUE(hooks().isVoicePlaying());
  EXPECT_EQ(first, 0) << "the card that started the new list is not told to stop";

  hooks().pauseVoices();
  env.advance(0.5);
  EXPECT_FALSE(hooks().isVoicePlaying());
  EXPECT_EQ(second, 0);

  ASSERT_TRUE(hooks().playVoices({"http://h/feed-a.wav"}, [&] { ++first; }));
  env.advance(1.0);
  hooks().closeRecoringVoice();
  env.advance(5.0);
  EXPECT_FALSE(hooks().isVoicePlaying());
  EXPECT_EQ(first, 0);

  EXPECT_FALSE(hooks().playVoices({}, [&] { ++first; })) << "nothing to play";
}

TEST_F(StudyFeedVoices, AnotherPlayerTakingOverEndsTheList) {
  registerDownload("http://h/feed-x.wav", 4);
  int ended = 0;
  ASSERT_TRUE(hooks().playVoices({"http://h/feed-x.wav"}, [&] { ++ended; }));
  env.advance(1.0);
  engine()->isNewPlayingEvent();  // as a voice view taking the engine does
  EXPECT_EQ(ended, 1);
}

}  // namespace
