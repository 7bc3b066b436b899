/*
 * Drives audio recorders against a simulated microphone on a virtual clock, then reads back the
 * WAV files they wrote. A test chooses the input tone, starts a recorder, moves time on with
 * env.advance() and stops it, so file lengths can be checked to the exact sample. The fixture
 * collects every finish report as a pair: seconds since the fixture was built, and success. The
 * tone has to be chosen before recording starts, and the file is read only after the recorder has
 * stopped or been released.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "media/AudioRecorder.h"
#include "media/AudioSession.h"
#include "media/WavFile.h"
#include "support/media/MediaEnvironment.h"

namespace {

using media::AudioRecorder;
using media::RecorderSettings;

class RecorderTest : public ::testing::Test {
 protected:
  void SetUp() override { media::AudioSession::sharedInstance().setCategory(media::AudioCategory::PlayAndRecord); }

  // Settings are sample rate, channels and bits per sample. The finish callback captures the
  // fixture, so a recorder made here must not outlive the test that holds it.
  std::shared_ptr<AudioRecorder> makeRecorder(RecorderSettings settings = {8000, 1, 16}) {
    auto recorder = AudioRecorder::create(path, settings);
    recorder->onFinish = [this](AudioRecorder&, bool ok) { finishes.push_back({env.now() - start, ok}); };
    return recorder;
  }

  test::MediaEnvironment env;
  // Initialised from env, as is start below, so env has to stay declared first: members are built
  // in declaration order.
  std::filesystem::path path = env.documentsFile("voice.wav");
  double start = env.now();
  std::vector<std::pair<double, bool>> finishes;
};

TEST_F(RecorderTest, ThreeVirtualSecondsMakeThreeSecondsOfSamples) {
  env.useToneInput(440);
  auto recorder = makeRecorder();
  ASSERT_TRUE(recorder->prepareToRecord());
  ASSERT_TRUE(recorder->record());
  env.advance(3.0);
  EXPECT_TRUE(recorder->isRecording());
  EXPECT_DOUBLE_EQ(recorder->currentTime(), 3.0);
  recorder->stop();
  EXPECT_FALSE(recorder->isRecording());
  // Stopping resets the position to zero, whereas pausing keeps it.
  EXPECT_EQ(recorder->currentTime(), 0.0);
  ASSERT_EQ(finishes.size(), 1u);
  EXPECT_TRUE(finishes[0].second);

  int rate = 0;
  const auto samples = test::readChannel(path, 0, &rate);
  EXPECT_EQ(rate, 8000);
  EXPECT_EQ(samples.size(), 24000u);
  EXPECT_NEAR(test::zeroCrossingFrequency(samples, rate), 440.0, 2.0);
}

TEST_F(RecorderTest, HeaderPutsTheSamplesAtByte4096WithSizesFilledIn) {
  auto recorder = makeRecorder({16000, 2, 16});
  recorder->record();
  env.advance(0.5);
  recorder->stop();

  const auto bytes = test::readBytes(path);
  // Half a second at 16000 Hz is 8000 frames of 4 bytes (two channels of 16 bits), so 32000 bytes
  // follow the 4096-byte header.
  ASSERT_EQ(bytes.size(), 4096u + 16000 / 2 * 4);
  // Copies the four bytes out because an offset into a byte buffer need not be aligned for a
  // 32-bit read.
  auto u32 = [&](std::size_t at) {
    std::uint32_t v;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
  };
  EXPECT_EQ(std::memcmp(bytes.data(), "RIFF", 4), 0);
  // The RIFF size leaves out its own 8-byte chunk header: 36096 - 8 = 36088.
  EXPECT_EQ(u32(4), bytes.size() - 8);
  EXPECT_EQ(std::memcmp(bytes.data() + 8, "WAVEfmt ", 8), 0);
  EXPECT_EQ(u32(16), 16u);
  // The format chunk's 16 bytes start at 20 and end at 36. The filler chunk's header ends at 44
  // and its body runs to 4088, where the 8-byte data header brings the samples to exactly 4096.
  EXPECT_EQ(std::memcmp(bytes.data() + 36, "FLLR", 4), 0);
  EXPECT_EQ(std::memcmp(bytes.data() + 4088, "data", 4), 0);
  EXPECT_EQ(u32(4092), 32000u);

  auto reader = media::WavReader::open(path);
  ASSERT_TRUE(reader);
  EXPECT_EQ(reader->info().dataOffset, 4096u);
  EXPECT_EQ(reader->info().channels, 2);
  EXPECT_EQ(reader->info().sampleRate, 16000);
}

TEST_F(RecorderTest, PauseKeepsTheFileAndResumeContinuesIt) {
  auto recorder = makeRecorder();
  recorder->record();
  env.advance(1.0);
  recorder->pause();
  EXPECT_FALSE(recorder->isRecording());
  // Time that passes while paused must add neither samples nor position.
  env.advance(5.0);
  EXPECT_DOUBLE_EQ(recorder->currentTime(), 1.0);
  recorder->record();
  env.advance(0.75);
  recorder->stop();
  EXPECT_EQ(test::readChannel(path).size(), 8000u + 6000u);
  // Two stretches but one report: a pause does not count as a finish.
  EXPECT_EQ(finishes.size(), 1u);
}

TEST_F(RecorderTest, StopBetweenBlocksKeepsEverySampleHeardSoFar) {
  auto recorder = makeRecorder();
  recorder->record();
  env.advance(1.013);
  recorder->stop();
  // 1.013 s at 8000 Hz is 8104 samples, so stopping has to write out the last partial block as
  // well.
  EXPECT_EQ(test::readChannel(path).size(), 8104u);
}

TEST_F(RecorderTest, RecordForDurationStopsItselfAndReportsAtThatTime) {
  auto recorder = makeRecorder();
  ASSERT_TRUE(recorder->recordForDuration(1.5));
  env.advance(1.4);
  EXPECT_TRUE(finishes.empty());
  // Moves the clock from 1.4 s to 2.4 s in one step. The report must still carry 1.5 s, which
  // shows that the stop happens at its due time within the step and not at the step's end.
  env.advance(1.0);
  ASSERT_EQ(finishes.size(), 1u);
  EXPECT_NEAR(finishes[0].first, 1.5, 1e-6);
  EXPECT_TRUE(finishes[0].second);
  EXPECT_EQ(test::readChannel(path).size(), 12000u);
}

TEST_F(RecorderTest, DelegateHeldWeaklyIsToldOfTheFinish) {
  struct Delegate : media::AudioRecorderDelegate {
    int finished = 0;
    // Adding the flag counts successful finishes only.
    void audioRecorderDidFinishRecording(AudioRecorder&, bool ok) override { finished += ok; }
  };
  auto delegate = std::make_shared<Delegate>();
  auto recorder = makeRecorder();
  recorder->setDelegate(delegate);
  recorder->record();
  env.advance(0.2);
  recorder->stop();
  EXPECT_EQ(delegate->finished, 1);

  // A stopped recorder can be started again without being prepared anew.
  recorder->record();
  delegate.reset();
  env.advance(0.2);
  recorder->stop();  // a delegate that has gone is not called
  // onFinish reports both recordings, whether or not there is still a delegate.
  EXPECT_EQ(finishes.size(), 2u);
}

TEST_F(RecorderTest, MetersReportPeakAndAveragePowerInDecibels) {
  env.useToneInput(440, 0.5);
  auto recorder = makeRecorder({8000, 2, 16});
  recorder->setMeteringEnabled(true);
  recorder->record();
  env.advance(0.1);
  recorder->updateMeters();
  EXPECT_NEAR(recorder->peakPowerForChannel(0), -6.02, 0.1);    // 20 log10(0.5)
  EXPECT_NEAR(recorder->averagePowerForChannel(1), -9.03, 0.3);  // a sine's RMS is 3 dB lower
  // A channel the recording does not have reads as the silence floor.
  EXPECT_EQ(recorder->peakPowerForChannel(5), -160.0f);

  env.useToneInput(440, 0.0);  // the device already open keeps its tone; a new recorder hears silence
  auto quiet = AudioRecorder::create(env.documentsFile("quiet.wav"), {8000, 1, 16});
  quiet->setMeteringEnabled(true);
  quiet->record();
  env.advance(0.1);
  quiet->updateMeters();
  EXPECT_EQ(quiet->peakPowerForChannel(0), -160.0f);
  EXPECT_EQ(quiet->averagePowerForChannel(0), -160.0f);
}

TEST_F(RecorderTest, RecordsAtEveryBitDepth) {
  env.useToneInput(440, 0.5);
  for (int bits : {8, 16, 24, 32}) {
    SCOPED_TRACE(bits);
    auto recorder = makeRecorder({8000, 1, bits});
    ASSERT_TRUE(recorder->record());
    env.advance(1.0);
    recorder->stop();
    auto reader = media::WavReader::open(path);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->info().bitsPerSample, bits);
    EXPECT_EQ(reader->info().dataOffset, 4096u);
    const auto samples = test::readChannel(path);
    EXPECT_EQ(samples.size(), 8000u);
    EXPECT_NEAR(test::zeroCrossingFrequency(samples, 8000), 440.0, 2.0);
    // Samples are read back on a 16-bit scale at every depth, so amplitude 0.5 is about 16384. The
    // 2% margin is about 328, just over the 256 that one 8-bit step is worth.
    EXPECT_NEAR(*std::max_element(samples.begin(), samples.end()), 16384, 16384 * 0.02);
  }
}

TEST_F(RecorderTest, RefusesWhatItCannotRecord) {
  // Unusable settings are refused at creation, with a null recorder.
  EXPECT_FALSE(AudioRecorder::create(path, {8000, 1, 12}));
  EXPECT_FALSE(AudioRecorder::create(path, {0, 1, 16}));
  EXPECT_FALSE(AudioRecorder::create(path, {8000, 0, 16}));

  // A category without the microphone cannot record.
  media::AudioSession::sharedInstance().setCategory(media::AudioCategory::Playback);
  // Here the recorder itself is made; only recording is refused.
  EXPECT_FALSE(makeRecorder()->record());

  // Nor into a folder that is not there.
  media::AudioSession::sharedInstance().setCategory(media::AudioCategory::PlayAndRecord);
  // Creation does not look at the folder, so the failure shows up on preparing or recording.
  auto nowhere = AudioRecorder::create(env.documentsFile("missing/voice.wav"), {8000, 1, 16});
  EXPECT_FALSE(nowhere->prepareToRecord());
  EXPECT_FALSE(nowhere->record());
}

TEST_F(RecorderTest, WithoutMicrophonePermissionItRecordsSilence) {
  env.useToneInput(440, 0.5);
  media::AudioSession::sharedInstance().setRecordPermission(media::RecordPermission::Denied);
  auto recorder = makeRecorder();
  // Recording still starts when permission is denied, and the file gets its full length: 0.5 s
  // gives 4000 samples, all zero.
  ASSERT_TRUE(recorder->record());
  env.advance(0.5);
  recorder->stop();
  const auto samples = test::readChannel(path);
  ASSERT_EQ(samples.size(), 4000u);
  EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](std::int16_t s) { return s == 0; }));
}

TEST_F(RecorderTest, LettingGoWhileRecordingLeavesAValidFile) {
  {
    // Holds the only reference the test has, so leaving the block without stop() must complete the
    // file.
    auto recorder = makeRecorder();
    recorder->record();
    env.advance(0.5);
  }
  EXPECT_EQ(test::readChannel(path).size(), 4000u);
}

}  // namespace
