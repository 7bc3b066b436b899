/*
 * Runs the shared recording and playback engine on a simulated clock, with sound going to a sink
 * that counts frames. The engine has one current voice model and one delegate at a time, so
 * whoever takes over first calls isNewPlayingEvent and then setDelegate. Recorders fill the
 * model's name and path fields, and players can read them. The report of a finished recording and
 * the delayed start of playback come through the main loop, which is why tests advance time or run
 * until idle before checking events. The remaining tests cover WAV header fields and making
 * downloads playable.
 */
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "media/AmrCodec.h"
#include "media/AudioSession.h"
#include "media/SilentSink.h"
#include "media/WavFile.h"
#include "spoken/SpokenFixture.h"
#include "spoken/ZQVDownLoadVoice.h"
#include "sys/DebugLog.h"
#include "ui/AlertView.h"

namespace {

namespace fs = std::filesystem;
using spoken_test::EngineEvents;
using spoken_test::SpokenTest;

class RecordingVoiceTest : public SpokenTest {
 protected:
  // An earlier delegate, if there is one, is told first; the test's own list is attached
  // afterwards and therefore starts empty.
  RecordingVoiceTest() {
    engine()->isNewPlayingEvent();
    engine()->setDelegate(events);
  }
  // A voice to play: `seconds` of tone in the WAV folder.
  std::string toneVoice(const std::string& name, double seconds) {
    const auto path = ZQVDownLoadVoice::voiceWavFilePath(name);
    test::writeToneWav(path, {.sampleRate = 8000, .channels = 1, .seconds = seconds});
    return path;
  }

  std::shared_ptr<EngineEvents> events = std::make_shared<EngineEvents>();
};

TEST_F(RecordingVoiceTest, RecordersWriteTheirFormatAndLength) {
  struct Case {
    const char* what;
    void (ZQVRecordingVoice::*start)();
    int rate, channels;
  };
  const Case cases[] = {
      {"spoken answer", &ZQVRecordingVoice::start_Recorde_CAF, 16000, 2},
      {"voice note", &ZQVRecordingVoice::start_Recorde, 8000, 1},
  };
  media.useToneInput(440);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto voice = engine();
    (*voice.*c.start)();
    EXPECT_TRUE(voice->isRecorde());
    env.advance(3.0);
    EXPECT_DOUBLE_EQ(voice->currentTime_Record(), 3.0);
    voice->stop_Recorde();
    EXPECT_FALSE(voice->recorder());
    const auto& model = *voice->recordingPathModel();
    EXPECT_EQ(model.voiceTime, "3.000000");
    EXPECT_EQ(model.voicWavPath, ZQVDownLoadVoice::voiceWavFilePath(model.voicWavFileName));
    auto reader = media::WavReader::open(model.voicWavPath);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->info().sampleRate, c.rate);
    EXPECT_EQ(reader->info().channels, c.channels);
    EXPECT_EQ(reader->info().bitsPerSample, 16);
    // The recorder's samples begin at byte 4096, not right after a 44-byte header, so code that
    // reads these files must look for the data chunk.
    EXPECT_EQ(reader->info().dataOffset, 4096u);
    EXPECT_DOUBLE_EQ(reader->info().duration(), 3.0);
    voice->recordingPathModel()->voicWavPath.clear();
  }
}

TEST_F(RecordingVoiceTest, TwoRecordingsInOneMillisecondKeepTheirOwnFiles) {
  auto voice = engine();
  voice->start_Recorde_CAF();
  voice->stop_Recorde();
  const auto first = voice->recordingPathModel()->voicWavPath;
  // No time passes between the two starts, so a name taken from the clock alone would repeat and
  // both recordings would share one file.
  voice->start_Recorde_CAF();
  voice->stop_Recorde();
  EXPECT_NE(voice->recordingPathModel()->voicWavPath, first);
  EXPECT_TRUE(fs::exists(first));
}

TEST_F(RecordingVoiceTest, TheFinishOfARecordingComesAfterTheStopReturns) {
  auto voice = engine();
  voice->create_Caf_Recorde();
  EXPECT_FALSE(voice->isRecorde());  // made ready only
  voice->recorde_Recorde();
  env.advance(1.0);
  // Pausing stores the time so far but keeps the recorder, so recorde_Recorde goes on with the
  // same recording. The second spent paused is not counted: 1.0 + 0.5 = 1.5.
  voice->pause_Recorde();
  EXPECT_EQ(voice->recordingPathModel()->voiceTime, "1.000000");
  EXPECT_TRUE(voice->recorder());
  env.advance(1.0);
  voice->recorde_Recorde();
  env.advance(0.5);
  voice->stop_Recorde();
  EXPECT_EQ(voice->recordingPathModel()->voiceTime, "1.500000");
  // stop_Recorde returns before the delegate hears of the end, so a caller must not expect the
  // report inside the call.
  EXPECT_TRUE(events->lines.empty());
  env.runUntilIdle();
  EXPECT_EQ(events->lines, std::vector<std::string>{"recorded"});

  // Without a recorder nothing changes.
  voice->stop_Recorde();
  voice->pause_Recorde();
  voice->recorde_Recorde();
  EXPECT_EQ(voice->recordingPathModel()->voiceTime, "1.500000");
  EXPECT_EQ(voice->currentTime_Record(), 0.0);
}

TEST_F(RecordingVoiceTest, ARefusedMicrophoneClosesTheEngineAndSaysSo) {
  media::AudioSession::sharedInstance().setRecordPermissionAnswer(false);
  auto voice = engine();
  voice->start_Recorde_CAF();
  env.advance(0.5);
  EXPECT_FALSE(voice->recorder());
  EXPECT_FALSE(voice->delegate());
  EXPECT_EQ(voice->recordingPathModel()->voicWavPath, "");
  ASSERT_FALSE(events->lines.empty());
  // The delegate hears this although the engine has none by the end, so it was told before it was
  // let go. A party that wants the engine again has to set itself anew.
  EXPECT_EQ(events->lines.front(), "new playing");
  const auto alerts = ui::AlertView::visibleAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]->title(), "无法录音");
  EXPECT_EQ(alerts[0]->message(), "请在iPhone的“设置-隐私-麦克风”选项中，允许岚舟网家长版访问你的手机麦克风。");
  EXPECT_EQ(alerts[0]->buttonTitleAtIndex(0), "确定");
  alerts[0]->dismissWithClickedButtonIndex(0, false);
}

TEST_F(RecordingVoiceTest, PlaybackStartsHalfASecondLaterAndReportsItsEnd) {
  auto voice = engine();
  toneVoice("tone.wav", 1.0);
  voice->recordingPathModel()->voicWavFileName = "tone.wav";
  voice->create_play();
  ASSERT_TRUE(voice->avPlayer());
  EXPECT_DOUBLE_EQ(voice->getDurationPlay(), 1.0);
  voice->start_Play();
  // 0.4 seconds fall before the half-second start and 0.6 after it. The sound ends at 0.5 + 1.0 =
  // 1.5, inside the 1.6 reached below.
  env.advance(0.4);
  EXPECT_FALSE(voice->isPlaying());
  env.advance(0.2);
  EXPECT_TRUE(voice->isPlaying());
  env.advance(1.0);
  EXPECT_FALSE(voice->avPlayer());
  EXPECT_EQ(events->lines, std::vector<std::string>{"played"});  // the player was let go first
  EXPECT_EQ(media.sink()->framesConsumed(), 8000u);
}

TEST_F(RecordingVoiceTest, StoppingOrReplacingBeforeTheStartIsSilent) {
  auto voice = engine();
  const auto first = toneVoice("first.wav", 1.0);
  const auto second = toneVoice("second.wav", 2.0);

  voice->create_play_path(first);
  voice->start_Play();
  env.advance(0.3);
  // Stopping also calls off the scheduled start: the two seconds that follow bring neither sound
  // nor event.
  voice->stop_Play();
  env.advance(2.0);
  EXPECT_EQ(media.sink()->framesConsumed(), 0u);
  EXPECT_TRUE(events->lines.empty());

  // The scheduled start plays whatever player is there by then.
  voice->create_play_path(first);
  voice->start_Play();
  env.advance(0.3);
  // Replacing the player does not call off the start scheduled for the first one. At 0.6 seconds
  // the second plays without a start_Play of its own, as its 2.0-second length shows.
  voice->create_play_path(second);
  env.advance(0.3);
  EXPECT_TRUE(voice->isPlaying());
  EXPECT_DOUBLE_EQ(voice->getDurationPlay(), 2.0);

  // Replaced while playing: no finish for the first.
  voice->create_play_path(first);
  env.advance(3.0);
  EXPECT_TRUE(events->lines.empty());

  // A file that does not play leaves no player and nothing follows.
  voice->create_play_path(ZQVDownLoadVoice::voiceWavFilePath("missing.wav"));
  EXPECT_FALSE(voice->avPlayer());
  voice->start_Play();
  env.advance(1.0);
  EXPECT_FALSE(voice->isPlaying());
  EXPECT_TRUE(events->lines.empty());
}

TEST_F(RecordingVoiceTest, PauseResumeAndSeek) {
  auto voice = engine();
  voice->create_play_path(toneVoice("tone.wav", 2.0));
  // Unlike start_Play this begins at once: after 0.5 seconds the position is 0.5.
  voice->playAtTime_Play();
  env.advance(0.5);
  voice->pause_Play();
  EXPECT_DOUBLE_EQ(voice->getCurrentTimePlay(), 0.5);
  env.advance(1.0);
  // The given time replaces the paused position: 1.5 + 0.25 = 1.75. A quarter second is then left,
  // so the last advance reaches the end, the only event reported; pausing and seeking add none.
  voice->playAtTime_Play(1.5);
  env.advance(0.25);
  EXPECT_DOUBLE_EQ(voice->getCurrentTimePlay(), 1.75);
  env.advance(1.0);
  EXPECT_EQ(events->lines, std::vector<std::string>{"played"});
}

TEST_F(RecordingVoiceTest, ClosingEmptiesTheVoiceAndKeepsTheRecordersTime) {
  auto voice = engine();
  voice->start_Recorde_CAF();
  voice->recordingPathModel()->url = "http://h/a.mp3";
  env.advance(1.5);
  // Closing also ends a running recording. Its time stays in the model, while the names, path and
  // address are emptied, so a caller who still needs the file must copy its path first.
  ZQVRecordingVoice::closeRecoringVoice();
  const auto& model = *voice->recordingPathModel();
  EXPECT_EQ(model.voicWavPath, "");
  EXPECT_EQ(model.voicWavFileName, "");
  EXPECT_EQ(model.url, "");
  EXPECT_EQ(model.voiceTime, "1.500000");
  EXPECT_FALSE(voice->recorder());
  EXPECT_FALSE(voice->delegate());
  EXPECT_EQ(events->lines, std::vector<std::string>{"new playing"});
}

TEST_F(RecordingVoiceTest, TakingTheEngineOverTellsOnlyTheCurrentParty) {
  auto voice = engine();
  auto second = std::make_shared<EngineEvents>();
  voice->isNewPlayingEvent();
  voice->setDelegate(second);
  // The second party holds the engine by now, so this call reaches it alone; the first keeps its
  // one line from the call above.
  voice->isNewPlayingEvent();
  EXPECT_EQ(events->lines, std::vector<std::string>{"new playing"});
  EXPECT_EQ(second->lines, std::vector<std::string>{"new playing"});
  EXPECT_TRUE(voice->isDelegate(second));
}

// A party that, as the app's views do, lets the engine go from its own destructor when it still
// holds it, and tells whether it did.
class LeavingParty : public ZQVRecoringVoiceDelegate, public std::enable_shared_from_this<LeavingParty> {
 public:
  LeavingParty(bool& heldAtEnd, int& toldNew) : heldAtEnd_(heldAtEnd), toldNew_(toldNew) {}
  void isNewPlayingEvent() override { ++toldNew_; }
  ~LeavingParty() override {
    auto engine = ZQVRecordingVoice::synchronizationRecordingVoice();
    // In the destructor the last shared owner is gone, so shared_from_this() would throw.
    // weak_from_this() still gives a pointer, expired but usable for asking isDelegate.
    heldAtEnd_ = engine->isDelegate(weak_from_this());
    if (heldAtEnd_) engine->clearDelegate();
  }

 private:
  // References, because the test reads both values after the party is gone; the variables must
  // outlive it.
  bool& heldAtEnd_;
  int& toldNew_;
};

// A party let go by everyone else while it holds the engine lives on in the engine: it hears the
// next party take over, then goes, no longer the delegate.
TEST_F(RecordingVoiceTest, APartyLetGoStaysTheDelegateUntilTheNextTakesOver) {
  auto voice = engine();
  const std::function<void()> takeOvers[] = {
      [&voice] {
        voice->isNewPlayingEvent();
        voice->setDelegate(std::make_shared<EngineEvents>());
      },
      [] { ZQVRecordingVoice::closeRecoringVoice(); },
  };
  for (const auto& takeOver : takeOvers) {
    // Starts true, so a false at the end proves that the destructor ran and found the engine
    // already out of its hands.
    bool heldAtEnd = true;
    int toldNew = 0;
    auto party = std::make_shared<LeavingParty>(heldAtEnd, toldNew);
    const std::weak_ptr<LeavingParty> watch = party;
    voice->setDelegate(party);
    party.reset();
    ASSERT_FALSE(watch.expired());
    EXPECT_TRUE(voice->isDelegate(watch));
    takeOver();
    EXPECT_EQ(toldNew, 1);
    EXPECT_TRUE(watch.expired()) << "let go once another holds the engine";
    EXPECT_FALSE(heldAtEnd);
  }
  // After the close no delegate is set, and an empty pointer still does not count as a match.
  EXPECT_FALSE(voice->isDelegate(std::shared_ptr<LeavingParty>()));
}

TEST(RecordingVoiceHeader, TheFieldsOfAWavHeader) {
  std::vector<std::uint8_t> header;
  auto add = [&header](const std::vector<std::uint8_t>& bytes) { header.insert(header.end(), bytes.begin(), bytes.end()); };
  // Low byte first, as RIFF stores numbers: 16 becomes 0x10, 0x00.
  auto word = [](int value) { return std::vector<std::uint8_t>{std::uint8_t(value), std::uint8_t(value >> 8)}; };
  add({'R', 'I', 'F', 'F'});
  // The RIFF size counts what follows its own first 8 bytes: 36 of header and 16000 of samples,
  // 16036 in all.
  add(ZQVRecordingVoice::uintToData(36 + 16000));
  add({'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  add(ZQVRecordingVoice::uintToData(16));
  add(word(1));
  add(word(1));
  add(ZQVRecordingVoice::uintToData(8000));
  add(ZQVRecordingVoice::uintToData(16000));
  add(word(2));
  add(word(16));
  add({'d', 'a', 't', 'a'});
  add(ZQVRecordingVoice::uintToData(16000));
  EXPECT_EQ(ZQVRecordingVoice::uintToData(0x12345678u), (std::vector<std::uint8_t>{0x78, 0x56, 0x34, 0x12}));
  // The fields go to the debug log, a line each, as well as to the caller.
  std::vector<std::string> logged;
  const auto previous = sys::setDebugLogSink([&logged](const std::string& line) { logged.push_back(line); });
  const std::string fields = ZQVRecordingVoice::testTOData(header);
  const std::string shortHeader = ZQVRecordingVoice::testTOData({'R', 'I'});
  // The sink writes into a local vector, so the previous sink must be back before the test ends.
  sys::setDebugLogSink(previous);
  EXPECT_EQ(fields,
            "riff: RIFF\nriffSize: 16036\nwave: WAVE\nfmt: fmt \nfmtSize: 16\nformatTag: 1\nchannels: 1\n"
            "sampleRate: 8000\nbyteRate: 16000\nblockAlign: 2\nbitsPerSample: 16\ndata: data\ndataSize: 16000\n");
  // Two bytes cannot fill the 4-byte tag, so it comes out empty and the remaining fields are still
  // listed. The 17 characters cover the first line and the second label.
  EXPECT_EQ(shortHeader.substr(0, 17), "riff: \nriffSize: ") << "a short header";
  // 13 fields for each of the two headers: the short one logs as many lines as the full one.
  ASSERT_EQ(logged.size(), 26u);
  const std::vector<std::string> first(logged.begin(), logged.begin() + 13);
  EXPECT_EQ(first, (std::vector<std::string>{"riff: RIFF", "riffSize: 16036", "wave: WAVE", "fmt: fmt ", "fmtSize: 16",
                                             "formatTag: 1", "channels: 1", "sampleRate: 8000", "byteRate: 16000",
                                             "blockAlign: 2", "bitsPerSample: 16", "data: data", "dataSize: 16000"}));
  EXPECT_EQ(logged[13], "riff: ");
  EXPECT_EQ(logged[14], "riffSize: 0");
}

TEST_F(RecordingVoiceTest, MakingADownloadPlayable) {
  const auto amrSource = scratchFile("source.wav");
  test::writeToneWav(amrSource, {.sampleRate = 8000, .channels = 1, .seconds = 1.0});
  ASSERT_FALSE(media::AmrCodec::wavToAmr(amrSource, ZQVDownLoadVoice::voiceAmrFilePath("teacher.amr")));
  test::writeBytes(ZQVDownLoadVoice::voiceAmrFilePath("model.mp3"), test::readBytes(amrSource));

  auto voice = engine();
  // Refers to the engine's own model: assigning {} below resets that object in place, so the
  // engine sees each case's fields.
  auto& model = *voice->recordingPathModel();
  struct Case {
    const char* what;
    std::string name;
    bool decoded;
  };
  const Case cases[] = {{"AMR is decoded", "teacher.amr", true}, {"other files play as they are", "model.mp3", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    model = {};
    model.voicAmrFileName = c.name;
    model.voicAmrPath = ZQVDownLoadVoice::voiceAmrFilePath(c.name);
    bool done = false;
    voice->amrToWav([&] { done = true; });
    env.runUntilIdle();
    EXPECT_TRUE(done);
    if (c.decoded) {
      EXPECT_TRUE(model.voicWavFileName.ends_with(".wav"));
      EXPECT_EQ(model.voicWavPath, ZQVDownLoadVoice::voiceWavFilePath(model.voicWavFileName));
    } else {
      // The WAV slot names the download itself, not a copy of it.
      EXPECT_EQ(model.voicWavFileName, c.name);
      EXPECT_EQ(model.voicWavPath, model.voicAmrPath);
    }
    voice->create_play();
    ASSERT_TRUE(voice->avPlayer());
    EXPECT_NEAR(voice->getDurationPlay(), 1.0, 0.05);

    // A filled WAV slot is left alone.
    const auto before = model;
    voice->amrToWav();
    EXPECT_EQ(model, before);
  }

  // Deleting empties each slot and removes its file.
  model = {};
  model.voicAmrFileName = "teacher.amr";
  voice->amrToWav();
  const auto wav = model.voicWavPath;
  ASSERT_TRUE(fs::exists(wav));
  voice->deleteWavFile();
  voice->deleteAmrFile();  // the converted path was never filled: nothing
  EXPECT_FALSE(fs::exists(wav));
  EXPECT_EQ(model.voicWavPath, "");
  EXPECT_TRUE(fs::exists(ZQVDownLoadVoice::voiceAmrFilePath("teacher.amr")));
}

}  // namespace
