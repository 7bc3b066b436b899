/*
 * Checks a voice record from three sides: reading it from the server's JSON, naming its files, and
 * converting between WAV, MP3 and AMR in the voice folders. Conversions write the names and paths
 * they choose back into the record, and a later call that finds the converted file does no work,
 * so repeated calls are compared with the first result. Converted sound is decoded again and
 * judged by its rate, length and 440 Hz pitch.
 */
#include <cmath>
#include <filesystem>

#include "media/AmrCodec.h"
#include "spoken/SpokenFixture.h"
#include "spoken/ZQVDownLoadVoice.h"
#include "spoken/ZQVRecordingVoiceModel.h"
#include "sys/Json.h"
#include "sys/MainLoop.h"
#include "sys/Text.h"

namespace {

namespace fs = std::filesystem;
using sys::Json;
using spoken_test::SpokenTest;

struct DictionaryCase {
  const char* what;
  Json dictionary;
  std::string url, voiceTime, attachId;
};

// The length is in milliseconds, as number or text, held to 32 bits and then divided by 1000
// toward zero: 1500 gives "1", -2500 gives "-2", and 5000000000 is first held to 2147483647,
// giving "2147483". A missing key leaves voiceTime empty, while null or unreadable text gives "0".
TEST(RecordingVoiceModelTest, ReadsTheServersAttachment) {
  const DictionaryCase cases[] = {
      {"all keys", {{"attachId", 12}, {"url", "http://h/a.amr"}, {"length", 1500}}, "http://h/a.amr", "1", "12"},
      {"remainder dropped", {{"length", "59999"}}, "", "59", ""},
      {"missing length stays empty", {{"url", "u"}}, "u", "", ""},
      {"not a number", {{"length", "abc"}}, "", "0", ""},
      {"null length", {{"length", nullptr}}, "", "0", ""},
      {"beyond 32 bits", {{"length", "5000000000"}}, "", "2147483", ""},
      {"below 32 bits", {{"length", -5000000000LL}}, "", "-2147483", ""},
      {"negative", {{"length", -2500}}, "", "-2", ""},
      {"not a dictionary", Json::array({1, 2}), "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ZQVRecordingVoiceModel expected;
    expected.url = c.url;
    expected.voiceTime = c.voiceTime;
    expected.attachId = c.attachId;
    // Comparing whole records also shows that the fields no case names stay at their defaults.
    EXPECT_EQ(*ZQVRecordingVoiceModel::initWithDictionary(c.dictionary), expected);
  }
}

class RecordingVoiceModelFilesTest : public SpokenTest {
 protected:
  // A recording as the 16 kHz recorder leaves it, or another WAV layout.
  std::string wav(const std::string& name, test::ToneFile tone) {
    const auto path = ZQVDownLoadVoice::voiceWavFilePath(name);
    test::writeToneWav(path, tone);
    return path;
  }
  // Counts from a later origin than sys::now() does and rounds to whole milliseconds, which is the
  // number the file names are expected to carry.
  static double millisecondsNow() { return std::round((sys::now() - 978307200.0) * 1000.0); }
};

TEST_F(RecordingVoiceModelFilesTest, NamesAreTheMillisecondAndNeverGivenTwice) {
  const std::string first = ZQVRecordingVoiceModel::newVoiceFileName("wav");
  // The test clock stands still between the two calls, so both see the same millisecond.
  EXPECT_EQ(first, sys::formatF(millisecondsNow(), 0) + ".wav");
  // Same millisecond: the next free one.
  const std::string second = ZQVRecordingVoiceModel::newVoiceFileName("wav");
  EXPECT_EQ(second, sys::formatF(millisecondsNow() + 1, 0) + ".wav");
  // A name whose file lies in a voice folder is passed over too.
  env.advance(1.0);
  // The second that has just passed moves the clock beyond the two names already given, so only
  // the file on disk can cause the step by one.
  const std::string taken = sys::formatF(millisecondsNow(), 0) + ".mp3";
  test::writeBytes(ZQVDownLoadVoice::voiceAmrFilePath(taken), {1, 2, 3});
  EXPECT_EQ(ZQVRecordingVoiceModel::newVoiceFileName("mp3"), sys::formatF(millisecondsNow() + 1, 0) + ".mp3");
}

TEST_F(RecordingVoiceModelFilesTest, CafToMp3EncodesOnceAndGivesTheRightLength) {
  struct Case {
    const char* what;
    test::ToneFile tone;
  };
  const Case cases[] = {
      {"recorder's layout", {.sampleRate = 16000, .channels = 2, .seconds = 2.0, .dataOffset = 4096}},
      {"44-byte header", {.sampleRate = 16000, .channels = 2, .seconds = 2.0}},
      {"mono", {.sampleRate = 16000, .channels = 1, .seconds = 2.0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ZQVRecordingVoiceModel record;
    // Only the path is set; cafToMp3 does not need the WAV's file name.
    record.voicWavPath = wav(ZQVRecordingVoiceModel::newVoiceFileName("wav"), c.tone);
    ASSERT_TRUE(record.cafToMp3());
    EXPECT_TRUE(record.voicAmrFileName.ends_with(".mp3"));
    EXPECT_EQ(record.voicAmrPath, ZQVDownLoadVoice::voiceAmrFilePath(record.voicAmrFileName));
    const auto mp3 = test::decodeMp3(record.voicAmrPath);
    EXPECT_EQ(mp3.sampleRate, 16000);
    // The MP3 is mono whatever the source's channels. Treating two channels as one stream would
    // double the expected 2 * 16000 = 32000 frames.
    EXPECT_EQ(mp3.channels, 1);
    // The encoder adds under two frames of padding.
    EXPECT_NEAR(double(mp3.frames()), 32000.0, 2400.0);
    EXPECT_NEAR(test::zeroCrossingFrequency(mp3.samples, 16000), 440.0, 10.0);

    // Twice: the second call finds the MP3 and encodes nothing (the WAV is gone by then).
    const auto before = record;
    fs::remove(record.voicWavPath);
    EXPECT_TRUE(record.cafToMp3());
    // Had the second call chosen a new name, the records would differ here.
    EXPECT_EQ(record, before);
  }
}

TEST_F(RecordingVoiceModelFilesTest, FailedConversionsLeaveNoFile) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;  // the WAV slot's file; none when empty
  };
  const Case cases[] = {
      {"no recording", {}},
      {"garbage", {'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v'}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ZQVRecordingVoiceModel mp3;
    mp3.voicWavFileName = ZQVRecordingVoiceModel::newVoiceFileName("wav");
    mp3.voicWavPath = ZQVDownLoadVoice::voiceWavFilePath(mp3.voicWavFileName);
    if (!c.bytes.empty()) test::writeBytes(mp3.voicWavPath, c.bytes);
    EXPECT_FALSE(mp3.cafToMp3());
    // The target name is chosen before the encoder runs, so a filled voicAmrPath does not prove
    // that a file exists.
    EXPECT_FALSE(mp3.voicAmrPath.empty());
    EXPECT_FALSE(fs::exists(mp3.voicAmrPath));

    // The copy keeps the WAV fields; clearing the converted path lets the AMR attempt start
    // without the MP3's.
    ZQVRecordingVoiceModel amr = mp3;
    amr.voicAmrPath.clear();
    EXPECT_FALSE(amr.wavToAmr());
    EXPECT_FALSE(fs::exists(amr.voicAmrPath));
  }
}

// A recording stopped before any sound came in: its MP3 is the encoder's flush alone, an answer that
// can go up; an AMR voice note of no frame is not made.
TEST_F(RecordingVoiceModelFilesTest, ARecordingWithoutSamplesBecomesAnMp3ButNoAmr) {
  ZQVRecordingVoiceModel mp3;
  mp3.voicWavFileName = ZQVRecordingVoiceModel::newVoiceFileName("wav");
  // Zero seconds leave the header alone: sound would begin at byte 4096, and none follows.
  mp3.voicWavPath = wav(mp3.voicWavFileName, {.sampleRate = 16000, .channels = 2, .seconds = 0, .dataOffset = 4096});
  ASSERT_TRUE(mp3.cafToMp3());
  EXPECT_GT(fs::file_size(mp3.voicAmrPath), 0u);
  EXPECT_EQ(test::decodeMp3(mp3.voicAmrPath).sampleRate, 16000);

  ZQVRecordingVoiceModel amr;
  amr.voicWavFileName = mp3.voicWavFileName;
  EXPECT_FALSE(amr.wavToAmr());
  EXPECT_FALSE(amr.voicAmrPath.empty());
  EXPECT_FALSE(fs::exists(amr.voicAmrPath));
}

TEST_F(RecordingVoiceModelFilesTest, AmrRoundTrip) {
  ZQVRecordingVoiceModel note;
  // The name alone is enough: wavToAmr works out the path in the WAV folder and fills it in.
  note.voicWavFileName = "note.wav";
  wav(note.voicWavFileName, {.sampleRate = 8000, .channels = 1, .seconds = 1.0, .dataOffset = 4096});
  ASSERT_TRUE(note.wavToAmr());
  EXPECT_EQ(note.voicWavPath, ZQVDownLoadVoice::voiceWavFilePath("note.wav"));
  EXPECT_TRUE(media::AmrCodec::isAmrFile(note.voicAmrPath));
  const auto amrName = note.voicAmrFileName;
  ASSERT_TRUE(note.wavToAmr());  // the AMR is there: nothing new
  EXPECT_EQ(note.voicAmrFileName, amrName);

  ZQVRecordingVoiceModel download;
  download.voicAmrFileName = note.voicAmrFileName;
  ASSERT_TRUE(download.amrToWav());
  EXPECT_TRUE(download.voicWavFileName.ends_with(".wav"));
  EXPECT_EQ(download.voicAmrPath, note.voicAmrPath);
  int rate = 0;
  const auto samples = test::readChannel(download.voicWavPath, 0, &rate);
  EXPECT_EQ(rate, 8000);
  // One second is exactly 50 AMR frames of 160 samples, so the round trip gives back the same
  // length.
  EXPECT_EQ(samples.size(), 8000u);
  EXPECT_NEAR(test::zeroCrossingFrequency(samples, rate), 440.0, 10.0);
}

TEST_F(RecordingVoiceModelFilesTest, AsynchronousFormsNameOnTheCallersThreadAndAnswerOnTheMainQueue) {
  auto record = std::make_shared<ZQVRecordingVoiceModel>();
  record->voicWavPath = wav("answer.wav", {.sampleRate = 16000, .channels = 2, .seconds = 1.0, .dataOffset = 4096});
  std::vector<std::string> answers;
  record->cafToMp3([&](const std::string& path) {
    EXPECT_TRUE(sys::isMainThread());
    answers.push_back(path);
  });
  // The name is chosen at once; only the encoder runs elsewhere.
  const std::string named = record->voicAmrPath;
  EXPECT_TRUE(named.ends_with(".mp3"));
  // The completion waits for the main queue, so it cannot have run before the loop turns.
  EXPECT_TRUE(answers.empty());
  env.runUntilIdle();
  ASSERT_EQ(answers, std::vector<std::string>{named});
  EXPECT_GT(fs::file_size(named), 0u);

  // Already converted: the completion still runs, with the same file.
  record->cafToMp3([&](const std::string& path) { answers.push_back(path); });
  env.runUntilIdle();
  EXPECT_EQ(answers, (std::vector<std::string>{named, named}));

  bool decoded = false;
  ZQVRecordingVoiceModel noAmr;
  noAmr.voicAmrFileName = "missing.amr";
  // The completion takes no result and runs even when the AMR is missing; a caller has to check
  // for the WAV itself.
  noAmr.amrToWav([&] { decoded = true; });
  env.runUntilIdle();
  EXPECT_TRUE(decoded);
  EXPECT_FALSE(fs::exists(noAmr.voicWavPath));
}

}  // namespace
