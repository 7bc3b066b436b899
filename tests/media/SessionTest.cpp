/*
 * Checks the services around playing and recording: the audio session, phone calls, the proximity
 * sensor, the application state and system sounds. Tests set the simulated condition through
 * simulate or set calls and then look at the state, callbacks, notifications or log that result.
 * Permission answers and call events arrive through the main loop, so those tests run
 * env.runUntilIdle() before they expect anything. Proximity and application state changes are
 * checked straight after the call that causes them.
 */
#include <gtest/gtest.h>

#include "media/ApplicationState.h"
#include "media/AudioSession.h"
#include "media/CallCenter.h"
#include "media/MediaError.h"
#include "media/ProximitySensor.h"
#include "media/SystemSound.h"
#include "support/media/MediaEnvironment.h"
#include "sys/NotificationCenter.h"

namespace {

using media::AudioSession;

class SessionTest : public ::testing::Test {
 protected:
  test::MediaEnvironment env;
  // The session is one shared object, so whatever a test sets here is seen by all code that asks
  // for the session.
  AudioSession& session = AudioSession::sharedInstance();
};

TEST_F(SessionTest, RecordPermissionIsAnsweredLaterAndRemembered) {
  EXPECT_EQ(session.recordPermission(), media::RecordPermission::Undetermined);
  // Scripts what the user will answer; the permission itself stays undetermined until a request
  // has been handled.
  session.setRecordPermissionAnswer(false);
  std::vector<bool> answers;
  session.requestRecordPermission([&](bool granted) { answers.push_back(granted); });
  EXPECT_TRUE(answers.empty());  // never within the call
  env.runUntilIdle();
  EXPECT_EQ(answers, std::vector<bool>{false});
  EXPECT_EQ(session.recordPermission(), media::RecordPermission::Denied);

  // Once answered the user is not asked again; a change in the settings is what counts.
  session.setRecordPermissionAnswer(true);
  session.requestRecordPermission([&](bool granted) { answers.push_back(granted); });
  // Changed while the previous request is still waiting for the main loop. That request still
  // reports false, so its answer is settled when it is made, and only the next one sees the grant.
  session.setRecordPermission(media::RecordPermission::Granted);
  session.requestRecordPermission([&](bool granted) { answers.push_back(granted); });
  env.runUntilIdle();
  EXPECT_EQ(answers, (std::vector<bool>{false, false, true}));
}

TEST_F(SessionTest, CategoryAndActivation) {
  EXPECT_TRUE(session.setCategory(media::AudioCategory::Ambient));
  EXPECT_FALSE(session.categoryAllowsRecording());
  EXPECT_TRUE(session.setCategory(media::AudioCategory::PlayAndRecord));
  EXPECT_TRUE(session.categoryAllowsRecording());
  EXPECT_TRUE(session.setActive(true));
  EXPECT_TRUE(session.isActive());

  // Deactivated first, so that the refused activation below can be seen to leave the session
  // inactive.
  session.setActive(false);
  session.setActivationRefused(true);
  sys::Error error;
  EXPECT_FALSE(session.setActive(true, &error));
  EXPECT_EQ(error.code, media::media_error::kSessionRefused);
  EXPECT_FALSE(session.isActive());
}

TEST_F(SessionTest, CallEventsReachEveryLiveObserverOnTheMainLoop) {
  auto first = media::CallCenter::create();
  auto second = media::CallCenter::create();
  std::vector<std::string> seen;
  first->callEventHandler = [&](const media::Call& call) { seen.push_back("1:" + call.callID); };
  second->callEventHandler = [&](const media::Call& call) { seen.push_back("2:" + call.callID); };

  // The event is only queued here; the handlers run once the main loop does.
  media::CallCenter::simulateCall("a", media::CallState::Incoming);
  EXPECT_TRUE(seen.empty());
  env.runUntilIdle();
  EXPECT_EQ(seen, (std::vector<std::string>{"1:a", "2:a"}));
  ASSERT_EQ(first->currentCalls().size(), 1u);
  EXPECT_EQ(first->currentCalls()[0].state, media::CallState::Incoming);

  // A call center that has been released must get no further events, so the next one adds a single
  // entry and the total is three.
  second.reset();
  // The same ID means the same call: its disconnection takes it off the list of current calls.
  media::CallCenter::simulateCall("a", media::CallState::Disconnected);
  env.runUntilIdle();
  EXPECT_EQ(seen.back(), "1:a");
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_TRUE(first->currentCalls().empty());
}

TEST_F(SessionTest, ProximityIsReportedOnlyWhileMonitored) {
  auto& sensor = media::ProximitySensor::shared();
  int changes = 0;
  auto token = sys::NotificationCenter::defaultCenter().addObserverForName(
      media::ProximitySensor::kProximityStateDidChange, nullptr, [&](const sys::Notification&) { ++changes; });

  // While monitoring is off, nearness changes neither the reported state nor the number of
  // notifications.
  sensor.simulateNear(true);
  EXPECT_FALSE(sensor.proximityState());
  EXPECT_EQ(changes, 0);
  sensor.setMonitoringEnabled(true);  // already near: reported now
  EXPECT_TRUE(sensor.proximityState());
  sensor.simulateNear(false);
  EXPECT_FALSE(sensor.proximityState());
  // One change came from turning monitoring on while near, the other from moving away.
  EXPECT_EQ(changes, 2);
}

TEST_F(SessionTest, ApplicationStateIsReadableAndAnnounced) {
  int changes = 0;
  auto token = sys::NotificationCenter::defaultCenter().addObserverForName(
      media::ApplicationState::kDidChange, nullptr, [&](const sys::Notification&) { ++changes; });
  EXPECT_TRUE(media::ApplicationState::isActive());
  media::ApplicationState::set(media::AppActivity::Background);
  // Setting the same state again is not a change and must not be announced.
  media::ApplicationState::set(media::AppActivity::Background);
  EXPECT_FALSE(media::ApplicationState::isActive());
  EXPECT_EQ(changes, 1);
}

TEST_F(SessionTest, SystemSoundsAndVibrationAreLogged) {
  const auto chime = env.documentsFile("chime.wav");
  test::writeToneWav(chime, {.seconds = 0.2});
  const auto id = media::SystemSound::create(chime);
  ASSERT_TRUE(id);
  // Three bytes are too few for a WAV header, so no sound is made.
  test::writeBytes(env.documentsFile("junk.wav"), {1, 2, 3});
  EXPECT_FALSE(media::SystemSound::create(env.documentsFile("junk.wav")));

  media::SystemSound::play(*id);
  // Separates the first two log entries by one virtual second, which the time check below relies
  // on.
  env.advance(1.0);
  media::SystemSound::vibrate();
  // An ID that this test did not create is still logged, under the number it was played with.
  media::SystemSound::playAlert(1007);

  const auto log = media::SystemSound::log();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].kind, media::SystemSoundEvent::Kind::Sound);
  EXPECT_EQ(log[0].file, chime);
  EXPECT_EQ(log[1].kind, media::SystemSoundEvent::Kind::Vibrate);
  EXPECT_DOUBLE_EQ(log[1].time - log[0].time, 1.0);
  EXPECT_EQ(log[2].kind, media::SystemSoundEvent::Kind::Alert);
  EXPECT_EQ(log[2].soundID, 1007u);
}

// However many sounds are made from files, none takes a built-in sound's number or the vibration's:
// the built-in new-message sound still plays no file.
TEST_F(SessionTest, ASoundMadeFromAFileNeverTakesABuiltInSoundsNumber) {
  const auto chime = env.documentsFile("chime.wav");
  test::writeToneWav(chime, {.seconds = 0.2});
  // Uses the same file each time, since it is the numbering of repeated creations that is tested.
  for (int i = 0; i < 10; ++i) {
    const auto id = media::SystemSound::create(chime);
    ASSERT_TRUE(id);
    // Staying above the vibration's number keeps a file's sound from being mistaken for a
    // vibration.
    EXPECT_GT(*id, media::kSystemSoundVibrate);
  }
  media::SystemSound::play(1007);
  const auto log = media::SystemSound::log();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().soundID, 1007u);
  EXPECT_EQ(log.back().file, std::filesystem::path()) << "a built-in sound plays no file";
}

}  // namespace
