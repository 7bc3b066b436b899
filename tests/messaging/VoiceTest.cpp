/*
 * Runs voice recording, conversion and playback through the shared device manager on a test media
 * environment with a tone as its input. A test starts an operation, moves time with env.advance,
 * lets pending work finish with env.runUntilIdle and then looks at the result, the files in the
 * buffer folder and the audio session. The manager, the audio session and the proximity sensor are
 * shared between tests, so the fixture and the tests that change them set them back. Error codes
 * are compared as numbers because callers can tell the refusals apart by them.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "media/AudioSession.h"
#include "media/ProximitySensor.h"
#include "messaging/IMAudioUtils.h"
#include "messaging/IMCDDeviceManager.h"
#include "messaging/IMVoiceConverter.h"
#include "support/media/MediaEnvironment.h"

namespace {

namespace fs = std::filesystem;

// What the stop completion delivered. The defaults tell "not answered yet" from an answer: called
// is false and duration is -1, which no finished recording reports.
struct Stopped {
  bool called = false;
  std::optional<std::string> path;
  int duration = -1;
  std::optional<sys::Error> error;
};

class Voice : public ::testing::Test {
 protected:
  Voice() { env.useToneInput(440, 0.5); }
  // The manager is a shared instance that outlives the fixture, so a recording, a playback or a
  // delegate left behind would leak into the next test. The loop runs last, to let work that the
  // two stops set off finish while env still exists.
  ~Voice() override {
    manager->cancelCurrentRecording();
    manager->stopPlaying();
    manager->setDelegate(nullptr);
    env.runUntilIdle();
  }
  std::optional<sys::Error> start(const std::string& name) {
    // Seeded with an error, so that a callback that never ran looks like a failure.
    // EXPECT_FALSE(start(...)) therefore asks for two things: an answer came, and it carried no
    // error. The callback writes into this local, so the answer has to come before the start call
    // returns.
    std::optional<sys::Error> result = sys::Error{"unanswered", 0, {}};
    manager->asyncStartRecordingWithFileName(name, [&](const std::optional<sys::Error>& e) { result = e; });
    return result;
  }
  // Returns the record straight away, perhaps before it is filled. A refusal can be read at once,
  // while a stop that converts the file needs env.runUntilIdle() first.
  std::shared_ptr<Stopped> stop() {
    auto stopped = std::make_shared<Stopped>();
    manager->asyncStopRecordingWithCompletion(
        [stopped](const std::optional<std::string>& path, int duration, const std::optional<sys::Error>& error) {
          // The lambda owns a share of the record, so an answer that comes after stop() has
          // returned still has somewhere to write.
          stopped->called = true;
          stopped->path = path;
          stopped->duration = duration;
          stopped->error = error;
        });
    return stopped;
  }
  fs::path buffer(const std::string& name) const { return fs::path(IMCDDeviceManager::chatBufferFolder()) / name; }
  // A recorded and converted voice file of `seconds`.
  std::string recordVoice(const std::string& name, double seconds) {
    EXPECT_FALSE(start(name));
    env.advance(seconds);
    auto stopped = stop();
    env.runUntilIdle();
    EXPECT_TRUE(stopped->path) << (stopped->error ? stopped->error->domain : "");
    // Gives an empty string if the stop failed. The expectation above has then already marked the
    // test as failed, and the caller carries on with that empty path.
    return stopped->path.value_or("");
  }

  // Declared before the manager, so the environment is in place when the shared instance is
  // fetched and is still there when the fixture lets go of it.
  test::MediaEnvironment env;
  std::shared_ptr<IMCDDeviceManager> manager = IMCDDeviceManager::sharedInstance();
};

TEST_F(Voice, ANormalStopLeavesOnlyTheAmrFile) {
  EXPECT_FALSE(start("1765432100"));
  EXPECT_TRUE(manager->isRecording());
  EXPECT_EQ(media::AudioSession::sharedInstance().category(), media::AudioCategory::Record);
  // The length is cut to whole seconds and not rounded: 1.9 seconds are reported below as 1.
  env.advance(1.9);
  auto stopped = stop();
  env.runUntilIdle();
  ASSERT_TRUE(stopped->called);
  EXPECT_FALSE(stopped->error);
  EXPECT_EQ(stopped->path, buffer("1765432100.amr").string());
  EXPECT_EQ(stopped->duration, 1);
  EXPECT_TRUE(IMVoiceConverter::isAMRFile(buffer("1765432100.amr")));
  // The WAV file is what gets recorded, and it goes once the AMR file has been made from it.
  EXPECT_FALSE(fs::exists(buffer("1765432100.wav")));
  EXPECT_FALSE(manager->isRecording());
  EXPECT_EQ(media::AudioSession::sharedInstance().category(), media::AudioCategory::Ambient);
  EXPECT_FALSE(media::AudioSession::sharedInstance().isActive());
}

// The refusal and the end of the recording are two separate moments. After 0.4 seconds the stop is
// answered at once with -100, but the recorder still runs, so a new start is turned down with -102
// until the time advanced below has passed. No conversion follows, which is why the WAV file
// stays.
TEST_F(Voice, AShortRecordingIsRefusedAndEndsAMomentLater) {
  EXPECT_FALSE(start("short"));
  env.advance(0.4);
  auto stopped = stop();
  ASSERT_TRUE(stopped->called);  // at once
  ASSERT_TRUE(stopped->error);
  EXPECT_EQ(stopped->error->code, -100);
  EXPECT_EQ(stopped->error->domain, "error.recordTooShort");
  EXPECT_TRUE(manager->isRecording());
  auto again = start("other");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->code, -102);
  env.advance(1.0);
  env.runUntilIdle();
  EXPECT_FALSE(manager->isRecording());
  EXPECT_TRUE(fs::exists(buffer("short.wav")));
  EXPECT_FALSE(media::AudioSession::sharedInstance().isActive());
}

TEST_F(Voice, StartAndStopErrors) {
  // Set to something other than Record beforehand, to show that a start refused for its empty name
  // leaves the audio session's category alone.
  media::AudioSession::sharedInstance().setCategory(media::AudioCategory::Playback);
  auto empty = start("");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->code, 1010);
  EXPECT_EQ(media::AudioSession::sharedInstance().category(), media::AudioCategory::Playback);
  // Nothing is being recorded here, so the stop answers with -103 and no path. It is read without
  // running the loop.
  auto stopped = stop();
  ASSERT_TRUE(stopped->error);
  EXPECT_EQ(stopped->error->code, -103);
  EXPECT_FALSE(stopped->path);
}

TEST_F(Voice, AFailedConversionReportsItsErrorAndKeepsTheRecording) {
  EXPECT_FALSE(start("blocked"));
  // A folder standing at the output path makes the write fail, whatever rights the test runs with.
  fs::create_directories(buffer("blocked.amr"));  // the AMR file cannot be written
  env.advance(2.5);
  auto stopped = stop();
  env.runUntilIdle();
  ASSERT_TRUE(stopped->called);
  EXPECT_TRUE(stopped->error);
  EXPECT_FALSE(stopped->path);
  // The recording survives a failed conversion, so the voice is not lost with it.
  EXPECT_TRUE(fs::exists(buffer("blocked.wav")));
}

TEST_F(Voice, CancelKeepsTheFileAndReportsNothing) {
  EXPECT_FALSE(start("cancelled"));
  env.advance(1.5);
  manager->cancelCurrentRecording();
  // Checked without running the loop: the cancel has to take effect before it returns.
  EXPECT_FALSE(manager->isRecording());
  EXPECT_TRUE(fs::exists(buffer("cancelled.wav")));
}

TEST_F(Voice, PlaybackGoesThroughAWavTwinMadeOnce) {
  const std::string amr = recordVoice("played", 2.2);
  // Starts as an error so that the EXPECT_FALSE further down also proves that the completion ran.
  std::optional<sys::Error> result = sys::Error{"unanswered", 0, {}};
  manager->asyncPlayingWithPath(amr, [&](const std::optional<sys::Error>& e) { result = e; });
  EXPECT_TRUE(manager->isPlaying());
  EXPECT_EQ(media::AudioSession::sharedInstance().category(), media::AudioCategory::Playback);
  const fs::path twin = fs::path(amr).replace_extension("wav");
  ASSERT_TRUE(fs::exists(twin));
  // Longer than the 2.2 seconds recorded, so the playback reaches its end by itself.
  env.advance(3);
  env.runUntilIdle();
  EXPECT_FALSE(result);
  EXPECT_FALSE(manager->isPlaying());
  // The twin is played as it stands the next time.
  const auto written = fs::last_write_time(twin);
  manager->asyncPlayingWithPath(amr, nullptr);
  EXPECT_EQ(fs::last_write_time(twin), written);
  EXPECT_TRUE(manager->isPlaying());
  manager->stopPlaying();
  EXPECT_FALSE(media::AudioSession::sharedInstance().isActive());
}

TEST_F(Voice, AFileThatIsNotAmrWithoutTwinPlaysNothing) {
  const fs::path text = env.root() / "note.amr";
  test::writeBytes(text, {'h', 'e', 'l', 'l', 'o'});
  // Starts empty, unlike in the playback test, because here an error is expected: a value can come
  // only from the callback. The loop is not run, so the refusal has to be immediate.
  std::optional<sys::Error> result;
  manager->asyncPlayingWithPath(text.string(), [&](const std::optional<sys::Error>& e) { result = e; });
  ASSERT_TRUE(result);
  EXPECT_EQ(result->code, -101);
  EXPECT_FALSE(manager->isPlaying());
}

// Starting the second voice drops the first one's completion altogether: it is called neither with
// an error nor as finished. The 4 seconds advanced would have covered either voice of 2.5 seconds,
// so a late call for the first would show up in its count.
TEST_F(Voice, ASecondVoiceReplacesTheFirstSilently) {
  const std::string first = recordVoice("first", 2.5);
  const std::string second = recordVoice("second", 2.5);
  int firstCalls = 0, secondCalls = 0;
  manager->asyncPlayingWithPath(first, [&](const std::optional<sys::Error>&) { ++firstCalls; });
  manager->asyncPlayingWithPath(second, [&](const std::optional<sys::Error>&) { ++secondCalls; });
  // Ending the first voice must not switch off the session that the second one is using.
  EXPECT_TRUE(media::AudioSession::sharedInstance().isActive());
  env.advance(4);
  env.runUntilIdle();
  EXPECT_EQ(firstCalls, 0);
  EXPECT_EQ(secondCalls, 1);
  // The player itself: a missing file.
  std::optional<sys::Error> missing;
  IMAudioPlayerUtil::asyncPlayingWithPath((env.root() / "none.wav").string(),
                                          [&](const std::optional<sys::Error>& e) { missing = e; });
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->code, 1010);
}

class ProximityDelegate : public IMCDDeviceManagerDelegate {
 public:
  void proximitySensorChanged(bool close) override { changes.push_back(close); }
  std::vector<bool> changes;
};

TEST_F(Voice, ProximitySensorWithAndWithoutTheHardware) {
  for (bool supported : {true, false}) {
    media::ProximitySensor::shared().reset();
    media::ProximitySensor::shared().setSupported(supported);
    // A manager of its own, made after the sensor's support is set, so that each round sets the
    // sensor up afresh and the shared manager stays out of it.
    auto device = std::make_shared<IMCDDeviceManager>();
    device->setupProximitySensor();
    auto delegate = std::make_shared<ProximityDelegate>();
    device->setDelegate(delegate);
    EXPECT_EQ(device->isSupportProximitySensor(), supported);
    EXPECT_EQ(device->enableProximitySensor(), supported);
    EXPECT_EQ(device->isProximitySensorEnabled(), supported);
    media::ProximitySensor::shared().simulateNear(true);
    EXPECT_EQ(device->isCloseToUser(), supported);
    EXPECT_EQ(device->disableProximitySensor(), supported);
    EXPECT_FALSE(device->isCloseToUser());
    // With the hardware the delegate hears true for the simulated approach and then false when the
    // sensor is disabled while near. Without it the same calls report nothing.
    EXPECT_EQ(delegate->changes, supported ? (std::vector<bool>{true, false}) : std::vector<bool>{});
  }
  media::ProximitySensor::shared().reset();
}

TEST_F(Voice, RecordingLevelFollowsThePeak) {
  EXPECT_EQ(manager->imPeekRecorderVoiceMeter(), 0);
  struct Case {
    double amplitude;
    double level;
  } cases[] = {{0.1, 0.1}, {1.0, 1.0}};
  for (const auto& c : cases) {
    env.useToneInput(440, c.amplitude);
    EXPECT_FALSE(start("level"));
    env.advance(0.5);
    EXPECT_NEAR(manager->imPeekRecorderVoiceMeter(), c.level, 0.02) << c.amplitude;
    // Ends this round's recording so that the next can start under the same name; a start during a
    // recording is refused.
    manager->cancelCurrentRecording();
  }
  EXPECT_TRUE(manager->imCheckMicrophoneAvailability());
}

// The converter and the manager report in opposite senses: the converter's functions return 0 for
// success and 1 for this failure, while the manager's return true for success. A refused input
// must also leave no output file behind.
TEST_F(Voice, ConverterTellsFileKinds) {
  const fs::path mp3 = env.root() / "a.mp3";
  test::writeBytes(mp3, {'I', 'D', '3', 4, 0});
  EXPECT_TRUE(IMVoiceConverter::isMP3File(mp3.string()));
  EXPECT_FALSE(IMVoiceConverter::isAMRFile(mp3.string()));
  EXPECT_FALSE(IMVoiceConverter::isAMRFile((env.root() / "none").string()));
  EXPECT_EQ(IMVoiceConverter::amrToWav(mp3.string(), (env.root() / "a.wav").string()), 1);
  EXPECT_FALSE(fs::exists(env.root() / "a.wav"));
  const fs::path wav = env.root() / "tone.wav";
  test::writeToneWav(wav, {});
  EXPECT_EQ(IMVoiceConverter::wavToAmr(wav.string(), (env.root() / "tone.amr").string()), 0);
  EXPECT_EQ(IMVoiceConverter::amrToWav((env.root() / "tone.amr").string(), (env.root() / "back.wav").string()), 0);
  EXPECT_FALSE(manager->convertAMRToWAV((env.root() / "missing.amr").string(), (env.root() / "m.wav").string()));
  EXPECT_TRUE(manager->convertWAVToAMR(wav.string(), (env.root() / "again.amr").string()));
}

}  // namespace
