/*
 * Plays a WAV file as the microphone and checks what a recorder hears from it. The input converts
 * the file to the recorder's rate and channels, keeps its place while the recorder is paused, and
 * then either falls silent at the end or loops.
 */
#include <gtest/gtest.h>

#include "media/AudioDevice.h"
#include "media/AudioRecorder.h"
#include "media/AudioSession.h"
#include "media/ScriptedInput.h"
#include "support/media/MediaEnvironment.h"

namespace {

class ScriptedInputTest : public ::testing::Test {
 protected:
  ScriptedInputTest() {
    media::AudioSession::sharedInstance().setCategory(media::AudioCategory::PlayAndRecord);
    // Rate and channel count both differ from the recorder's 8000 Hz mono, so every take goes
    // through conversion.
    test::writeToneWav(source, {.sampleRate = 16000, .channels = 2, .seconds = 2.0, .frequency = 500});
  }

  // Records all stretches with one recorder into one file, pausing after each, and returns the
  // joined samples.
  std::vector<std::int16_t> recordSeconds(std::initializer_list<double> stretches) {
    const auto path = env.documentsFile("take.wav");
    auto recorder = media::AudioRecorder::create(path, {8000, 1, 16});
    for (double seconds : stretches) {
      recorder->record();
      env.advance(seconds);
      recorder->pause();
      env.advance(0.37);  // time while paused is not recorded
    }
    recorder->stop();
    return test::readChannel(path);
  }

  test::MediaEnvironment env;
  std::filesystem::path source = env.documentsFile("source.wav");
};

TEST_F(ScriptedInputTest, AWavFileIsHeardAtTheStreamsRateAndRunsOnAcrossPauses) {
  media::AudioDevices::setInput(media::ScriptedInput::wavFile(source));
  // The first two stretches use up the file's 2 s (16000 samples), and the third hears only
  // silence.
  const auto samples = recordSeconds({0.6, 1.4, 1.0});
  ASSERT_EQ(samples.size(), 24000u);
  // The file's two seconds, converted to 8 kHz mono, then silence once it has ended.
  const std::vector<std::int16_t> heard(samples.begin(), samples.begin() + 16000);
  EXPECT_NEAR(test::zeroCrossingFrequency(heard, 8000), 500.0, 2.0);
  // Skips ten samples past the end to leave room for the conversion's tail.
  EXPECT_TRUE(std::all_of(samples.begin() + 16010, samples.end(), [](std::int16_t s) { return s == 0; }));
}

TEST_F(ScriptedInputTest, ALoopingFileStartsAgain) {
  media::AudioDevices::setInput(media::ScriptedInput::wavFile(source, true));
  const auto samples = recordSeconds({3.0});
  ASSERT_EQ(samples.size(), 24000u);
  EXPECT_NEAR(test::zeroCrossingFrequency(samples, 8000), 500.0, 2.0);
  // The last 0.1 s lies in the second pass, so it is loud only if the file has started again.
  EXPECT_GT(*std::max_element(samples.end() - 800, samples.end()), 10000);
}

TEST_F(ScriptedInputTest, ABadFileMakesNoDevice) {
  sys::Error error;
  EXPECT_FALSE(media::ScriptedInput::wavFile(env.documentsFile("missing.wav"), false, &error));
  EXPECT_FALSE(error.domain.empty());
}

}  // namespace
