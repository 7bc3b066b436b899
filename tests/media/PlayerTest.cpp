/*
 * Plays short tones through AudioPlayer on the test environment's clock, which moves only when a
 * test calls env.advance(), so times can be checked to a microsecond. The fixture writes a
 * one-second tone, and open() makes a player whose finish callback appends to a shared list. Tests
 * then alternate player calls with clock steps and look at the position, the finishes and what
 * reached the sink. Later tests cover other formats, damaged data, the delegate and the meters;
 * those that need their own callback create the player directly.
 */
#include <gtest/gtest.h>

#include <random>

#include "media/AmrCodec.h"
#include "media/AudioPlayer.h"
#include "media/MediaError.h"
#include "media/Mp3Encoder.h"
#include "media/SilentSink.h"
#include "support/media/MediaEnvironment.h"

namespace {

namespace fs = std::filesystem;
using media::AudioPlayer;

// The constructor body runs after the members below are initialised, so env and the path are ready
// when the tone is written. At 8000 Hz the file holds 8000 frames.
class PlayerTest : public ::testing::Test {
 protected:
  PlayerTest() { test::writeToneWav(wav, {.sampleRate = 8000, .seconds = 1.0}); }

  // A failed open is recorded as a test failure and returns null. The callback captures the
  // fixture, not the player, so it does not keep the player alive; finish times are counted from
  // start, not from play().
  std::shared_ptr<AudioPlayer> open(const fs::path& path) {
    sys::Error error;
    auto player = AudioPlayer::createWithContentsOfFile(path, &error);
    EXPECT_TRUE(player) << error.localizedDescription();
    if (player) player->onFinish = [this](AudioPlayer&, bool ok) { finishes.push_back({env.now() - start, ok}); };
    return player;
  }

  // Must stay the first member: members are initialised in declaration order, and both wav and
  // start are computed from env.
  test::MediaEnvironment env;
  fs::path wav = env.documentsFile("one-second.wav");
  double start = env.now();
  // Seconds from start to the finish, and the success flag the player passed.
  std::vector<std::pair<double, bool>> finishes;
};

TEST_F(PlayerTest, PlaysOnTheClockAndFinishesAtTheEnd) {
  auto player = open(wav);
  ASSERT_TRUE(player->prepareToPlay());
  EXPECT_DOUBLE_EQ(player->duration(), 1.0);
  ASSERT_TRUE(player->play());
  env.advance(0.25);
  EXPECT_TRUE(player->isPlaying());
  EXPECT_NEAR(player->currentTime(), 0.25, 1e-6);
  // This brings the clock to 0.99 s, just short of the end. The next step goes to 1.01 s, yet the
  // finish must be stamped 1.0: the callback runs at the moment the sound ends, not when the step
  // is over.
  env.advance(0.74);
  EXPECT_TRUE(finishes.empty());
  env.advance(0.02);
  ASSERT_EQ(finishes.size(), 1u);
  EXPECT_NEAR(finishes[0].first, 1.0, 1e-6);
  EXPECT_TRUE(finishes[0].second);
  EXPECT_FALSE(player->isPlaying());
  // A sound that ends by itself goes back to the beginning, whereas stop() keeps the position, as
  // the seeking test shows.
  EXPECT_EQ(player->currentTime(), 0.0);
  EXPECT_EQ(env.sink()->framesConsumed(), 8000u);
}

TEST_F(PlayerTest, PauseHoldsThePositionAndResumeFinishesLater) {
  auto player = open(wav);
  player->play();
  env.advance(0.3);
  player->pause();
  EXPECT_FALSE(player->isPlaying());
  env.advance(5.0);
  EXPECT_NEAR(player->currentTime(), 0.3, 1e-6);
  EXPECT_TRUE(finishes.empty());
  player->play();
  env.advance(1.0);
  ASSERT_EQ(finishes.size(), 1u);
  EXPECT_NEAR(finishes[0].first, 6.0, 1e-6);  // 0.3 + 5 paused + 0.7
}

TEST_F(PlayerTest, SeekingAndStoppingSendNoFinish) {
  auto player = open(wav);
  player->setCurrentTime(0.8);
  player->play();
  env.advance(0.1);
  EXPECT_NEAR(player->currentTime(), 0.9, 1e-6);
  player->stop();
  // Only 0.1 s of sound was left, so a finish that stop() had failed to cancel would show up
  // within this step.
  env.advance(2.0);
  EXPECT_TRUE(finishes.empty());
  EXPECT_NEAR(player->currentTime(), 0.9, 1e-6);

  player->setCurrentTime(0.5);
  player->play();
  player.reset();  // letting go ends the sound without a word
  env.advance(2.0);
  EXPECT_TRUE(finishes.empty());
}

TEST_F(PlayerTest, LoopsPlayTheSoundAgain) {
  auto player = open(wav);
  // The number counts repeats after the first pass, so 2 means three passes and a single finish at
  // 3.0 s. At 1.5 s the player is halfway through the second pass, and the position reads 0.5,
  // counted within that pass.
  player->setNumberOfLoops(2);
  player->play();
  env.advance(1.5);
  EXPECT_NEAR(player->currentTime(), 0.5, 1e-6);
  EXPECT_TRUE(finishes.empty());
  env.advance(2.0);
  ASSERT_EQ(finishes.size(), 1u);
  EXPECT_NEAR(finishes[0].first, 3.0, 1e-6);
}

TEST_F(PlayerTest, PlayAtTimeStartsWhenTheDeviceClockGetsThere) {
  auto player = open(wav);
  // The start time is on the device's clock, hence the offset from deviceCurrentTime(). While
  // waiting, the player does not count as playing; it starts at 0.5 s and so finishes at 1.5 s.
  ASSERT_TRUE(player->playAtTime(player->deviceCurrentTime() + 0.5));
  env.advance(0.4);
  EXPECT_FALSE(player->isPlaying());
  env.advance(0.2);
  EXPECT_TRUE(player->isPlaying());
  env.advance(1.0);
  ASSERT_EQ(finishes.size(), 1u);
  EXPECT_NEAR(finishes[0].first, 1.5, 1e-6);
}

TEST_F(PlayerTest, VolumeScalesWhatReachesTheDevice) {
  auto player = open(wav);
  player->setVolume(0.5f);
  player->play();
  env.advance(0.5);
  // The tone peaks at 0.5 of full scale, so half volume leaves 0.25.
  EXPECT_NEAR(env.sink()->peakSample(), 0.25, 0.01);
}

TEST_F(PlayerTest, PlaysEveryFormatFromFilesAndBytes) {
  const auto amr = env.documentsFile("voice.amr");
  ASSERT_EQ(media::AmrCodec::wavToAmr(wav, amr), std::nullopt);
  const auto wav16 = env.documentsFile("answer.wav");
  test::writeToneWav(wav16, {.sampleRate = 16000, .channels = 2, .seconds = 2.0, .dataOffset = 4096});
  const auto mp3 = env.documentsFile("answer.mp3");
  ASSERT_EQ(media::Mp3Encoder::wavToMp3(wav16, mp3), std::nullopt);
  // A longer format chunk and an additional chunk move the samples away from their usual place, so
  // the reader has to follow the chunk sizes.
  const auto odd = env.documentsFile("odd-layout.wav");
  test::writeToneWav(odd, {.sampleRate = 22050, .channels = 2, .seconds = 0.5, .fmtChunkSize = 20, .extraChunk = true});

  struct Case {
    fs::path path;
    double duration;
    double tolerance;
  };
  // The MP3 carries no tag telling the encoder's delay and padding: its length is the sound and up
  // to four 36 ms frames more.
  for (const Case& c : {Case{wav, 1.0, 0}, Case{amr, 1.0, 0}, Case{mp3, 2.072, 0.072}, Case{odd, 0.5, 0}}) {
    SCOPED_TRACE(c.path.filename().string());
    for (bool fromBytes : {false, true}) {
      sys::Error error;
      auto player = fromBytes ? AudioPlayer::createWithData(test::readBytes(c.path), &error)
                              : AudioPlayer::createWithContentsOfFile(c.path, &error);
      ASSERT_TRUE(player) << error.localizedDescription();
      // An MP3 frame of 576 samples at 16000 Hz lasts 0.036 s, and four make 0.144 s. So 2.072
      // with a tolerance of 0.072 accepts 2.0 to 2.144 s; the other formats must match to within
      // rounding.
      EXPECT_NEAR(player->duration(), c.duration, c.tolerance + 1e-9);
      bool finished = false;
      player->onFinish = [&](AudioPlayer&, bool ok) { finished = ok; };
      const double t0 = env.now();
      player->play();
      env.advance(c.duration + 0.1);
      EXPECT_TRUE(finished);
      EXPECT_LE(env.now() - t0, c.duration + 0.1 + 1e-9);
    }
  }
}

// A voice damaged part-way (a frame of a type AMR-NB never stores, after which nothing tells where
// a frame starts) plays the frames before the damage and finishes.
TEST_F(PlayerTest, AnAmrVoiceDamagedPartWayPlaysUpToTheDamage) {
  const auto amr = env.documentsFile("voice.amr");
  ASSERT_EQ(media::AmrCodec::wavToAmr(wav, amr), std::nullopt);
  auto bytes = test::readBytes(amr);
  ASSERT_EQ(bytes.size(), 6u + 50 * 32);
  // Overwrites the header byte of the 21st frame, after the 6-byte magic and 20 frames of 32
  // bytes. The frame type sits above the low three bits, so type 10 gives 0x54. The 20 frames
  // before it last 20 ms each, hence the 0.4 s below.
  bytes[6 + 20 * 32] = static_cast<std::uint8_t>(10 << 3 | 0x04);
  test::writeBytes(amr, bytes);
  auto player = open(amr);
  ASSERT_TRUE(player);
  EXPECT_DOUBLE_EQ(player->duration(), 0.4);
  player->play();
  env.advance(0.5);
  ASSERT_EQ(finishes.size(), 1u);
  EXPECT_TRUE(finishes[0].second);
  EXPECT_EQ(env.sink()->framesConsumed(), 20u * 160);
}

TEST_F(PlayerTest, UnplayableInputLeavesNoPlayer) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  auto wavBytes = test::readBytes(wav);
  // Twenty bytes end just where the format tag would begin, so the file is recognisable as a WAV
  // but says nothing of its sound.
  auto cutHeader = std::vector<std::uint8_t>(wavBytes.begin(), wavBytes.begin() + 20);
  const std::vector<Case> cases = {
      {"nothing", {}},
      {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
      {"cut WAV header", cutHeader},
      {"AMR header only", {'#', '!', 'A', 'M', 'R', '\n'}},
      {"AMR with a reserved frame type", {'#', '!', 'A', 'M', 'R', '\n', 13 << 3, 0, 0, 0}},
      {"MP3 sync with no frame", {0xFF, 0xFB, 0x00, 0x00}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared inside the loop so that the domain checked cannot be left over from an earlier
    // case.
    sys::Error error;
    EXPECT_FALSE(AudioPlayer::createWithData(c.bytes, &error));
    EXPECT_EQ(error.domain, media::media_error::kDomain);
  }
  sys::Error error;
  EXPECT_FALSE(AudioPlayer::createWithContentsOfFile(env.documentsFile("missing.wav"), &error));
  EXPECT_EQ(error.code, media::media_error::kCannotOpenInput);
}

TEST_F(PlayerTest, DelegateHearsTheFinishAndMayLetThePlayerGo) {
  struct Delegate : media::AudioPlayerDelegate {
    std::shared_ptr<AudioPlayer> held;
    int finished = 0;
    void audioPlayerDidFinishPlaying(AudioPlayer&, bool ok) override {
      finished += ok;
      // The test keeps no other pointer to the player, so this drops its last reference while the
      // player is still inside its own callback. The player has to survive until the call returns.
      held.reset();
    }
  };
  auto delegate = std::make_shared<Delegate>();
  delegate->held = open(wav);
  delegate->held->setDelegate(delegate);
  delegate->held->play();
  env.advance(1.5);
  EXPECT_EQ(delegate->finished, 1);
  EXPECT_FALSE(delegate->held);
}

TEST_F(PlayerTest, MetersFollowTheSound) {
  auto player = open(wav);
  player->setMeteringEnabled(true);
  player->play();
  env.advance(0.1);
  player->updateMeters();
  // A peak of 0.5 is 20 * log10(0.5) = -6.02 dB. The tone has one channel, so asking for channel 1
  // gives the floor of -160.
  EXPECT_NEAR(player->peakPowerForChannel(0), -6.02, 0.1);
  EXPECT_EQ(player->peakPowerForChannel(1), -160.0f);
}

TEST_F(PlayerTest, DamageInsideAnMp3IsADecodeErrorNotAFinish) {
  const auto source = env.documentsFile("answer.wav");
  test::writeToneWav(source, {.sampleRate = 16000, .seconds = 3.0});
  const auto mp3 = env.documentsFile("answer.mp3");
  ASSERT_EQ(media::Mp3Encoder::wavToMp3(source, mp3), std::nullopt);
  auto bytes = test::readBytes(mp3);
  std::mt19937 noise(1);
  // Only the middle third becomes noise. The intact first third lets the player be created and
  // start, so the error has to come during playback. The fixed seed gives the same noise on each
  // run.
  for (std::size_t i = bytes.size() / 3; i < bytes.size() * 2 / 3; ++i) bytes[i] = static_cast<std::uint8_t>(noise());

  auto player = AudioPlayer::createWithData(bytes);
  ASSERT_TRUE(player);
  std::vector<sys::Error> errors;
  player->onDecodeError = [&](AudioPlayer&, const sys::Error& error) { errors.push_back(error); };
  player->onFinish = [&](AudioPlayer&, bool) { ADD_FAILURE() << "a damaged sound does not finish"; };
  player->play();
  // Four seconds is longer than the whole sound even with the encoder's padding, so a wrongly
  // reported finish would have arrived by now.
  env.advance(4.0);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].code, media::media_error::kCorruptData);
  EXPECT_FALSE(player->isPlaying());
}

}  // namespace
