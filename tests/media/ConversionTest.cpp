#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "media/AmrCodec.h"
#include "media/AudioPlayer.h"
#include "media/AudioRecorder.h"
#include "media/AudioSession.h"
#include "media/MediaError.h"
#include "media/Mp3Encoder.h"
#include "media/SoundCodecs.h"
#include "support/media/MediaEnvironment.h"

namespace {

namespace fs = std::filesystem;
using media::AmrCodec;
using media::Mp3Encoder;

class ConversionTest : public ::testing::Test {
 protected:
  // Records `seconds` of the microphone's tone through the recorder.
  fs::path record(const std::string& name, media::RecorderSettings settings, double seconds) {
    media::AudioSession::sharedInstance().setCategory(media::AudioCategory::PlayAndRecord);
    const auto path = env.documentsFile(name);
    auto recorder = media::AudioRecorder::create(path, settings);
    EXPECT_TRUE(recorder->record());
    env.advance(seconds);
    recorder->stop();
    return path;
  }

  // 0.2 s of tone in tone.wav, encoded into tone.amr: the AMR file's bytes.
  std::vector<std::uint8_t> tenFramesOfVoice() {
    const auto wav = env.documentsFile("tone.wav");
    test::writeToneWav(wav, {.sampleRate = 8000, .seconds = 0.2});
    const auto amr = env.documentsFile("tone.amr");
    EXPECT_EQ(AmrCodec::wavToAmr(wav, amr), std::nullopt);
    return test::readBytes(amr);
  }

  test::MediaEnvironment env;
};

// The MP3 holds only what LAME handed out: no tag filled in afterwards tells a decoder the
// encoder's delay and padding, so every 576-sample frame decodes whole, the sound and a little more.
void expectWholeUntrimmedFrames(const test::DecodedMp3& decoded, std::size_t soundFrames) {
  EXPECT_EQ(decoded.frames() % 576, 0u);
  EXPECT_GT(decoded.frames(), soundFrames);
  EXPECT_LE(decoded.frames(), soundFrames + 4 * 576);
}

TEST_F(ConversionTest, ThreeSecondToneSurvivesWavToAmrToWav) {
  env.useToneInput(440, 0.5);
  const auto wav = record("tone.wav", {8000, 1, 16}, 3.0);
  const auto amr = env.documentsFile("tone.amr");
  const auto back = env.documentsFile("back.wav");

  ASSERT_EQ(AmrCodec::wavToAmr(wav, amr), std::nullopt);
  EXPECT_TRUE(AmrCodec::isAmrFile(amr));
  EXPECT_EQ(fs::file_size(amr), 6u + 150 * 32);  // 150 frames of 12.2 kbit/s
  ASSERT_EQ(AmrCodec::amrToWav(amr, back), std::nullopt);

  int rate = 0;
  const auto samples = test::readChannel(back, 0, &rate);
  EXPECT_EQ(rate, 8000);
  EXPECT_NEAR(static_cast<double>(samples.size()), 24000.0, 160.0);
  EXPECT_NEAR(test::zeroCrossingFrequency(samples, rate), 440.0, 440 * 0.01);
  EXPECT_EQ(fs::file_size(back), 48u + samples.size() * 2);  // the 48-byte header voice notes use
}

TEST_F(ConversionTest, WavToAmrResamplesOtherRatesAndTakesTheFirstChannel) {
  const auto wav = env.documentsFile("stereo16k.wav");
  test::writeToneWav(wav, {.sampleRate = 16000, .channels = 2, .seconds = 2.0, .frequency = 500, .rightFrequency = 1500});
  const auto amr = env.documentsFile("out.amr");
  const auto back = env.documentsFile("back.wav");
  ASSERT_EQ(AmrCodec::wavToAmr(wav, amr), std::nullopt);
  ASSERT_EQ(AmrCodec::amrToWav(amr, back), std::nullopt);
  const auto samples = test::readChannel(back);
  EXPECT_NEAR(static_cast<double>(samples.size()), 16000.0, 160.0);
  EXPECT_NEAR(test::zeroCrossingFrequency(samples, 8000), 500.0, 5.0);
}

TEST_F(ConversionTest, SixteenKilohertzStereoRecordingBecomesAnMp3OfItsLeftChannel) {
  // Left and right differ, so the test sees which one went in.
  const auto wav = env.documentsFile("answer.wav");
  test::writeToneWav(wav, {.sampleRate = 16000, .channels = 2, .seconds = 3.0, .frequency = 440,
                           .rightFrequency = 1000, .dataOffset = 4096});
  const auto mp3 = env.documentsFile("answer.mp3");
  ASSERT_EQ(Mp3Encoder::wavToMp3(wav, mp3), std::nullopt);

  const auto decoded = test::decodeMp3(mp3);
  EXPECT_EQ(decoded.sampleRate, 16000);
  EXPECT_EQ(decoded.channels, 1);
  expectWholeUntrimmedFrames(decoded, 48000);
  EXPECT_NEAR(test::zeroCrossingFrequency(decoded.samples, 16000), 440.0, 440 * 0.02);
  // 16 kbit/s for three seconds is about 6 kB.
  EXPECT_NEAR(static_cast<double>(fs::file_size(mp3)), 6000.0, 1500.0);
}

TEST_F(ConversionTest, RecordedSixteenKilohertzStereoEncodesFromByte4096) {
  env.useToneInput(440, 0.5);
  const auto wav = record("recorded.wav", {16000, 2, 16}, 2.0);
  const auto mp3 = env.documentsFile("recorded.mp3");
  ASSERT_EQ(Mp3Encoder::wavToMp3(wav, mp3), std::nullopt);
  const auto decoded = test::decodeMp3(mp3);
  expectWholeUntrimmedFrames(decoded, 32000);
  EXPECT_NEAR(test::zeroCrossingFrequency(decoded.samples, 16000), 440.0, 440 * 0.02);
}

// Bad inputs: each conversion answers an error and leaves no file behind.
struct BadInput {
  const char* name;
  std::vector<std::uint8_t> bytes;
  long code;
};

std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<std::uint8_t> validWavBytes(const fs::path& scratch, double seconds = 0.1) {
  test::writeToneWav(scratch, {.sampleRate = 8000, .seconds = seconds});
  return test::readBytes(scratch);
}

// The codecs come from a module beside the program. Where it is missing, every conversion and the
// player of an AMR or MP3 file fail with an error that says so, leave no file, and work again once
// the module is found.
TEST_F(ConversionTest, WithoutTheSoundCodecsModuleEachCodingFailsWithAnError) {
  const auto wav = env.documentsFile("tone.wav");
  test::writeToneWav(wav, {.sampleRate = 8000, .seconds = 0.2});
  const auto amr = env.documentsFile("tone.amr");
  const auto mp3 = env.documentsFile("tone.mp3");
  ASSERT_EQ(AmrCodec::wavToAmr(wav, amr), std::nullopt);
  ASSERT_EQ(Mp3Encoder::wavToMp3(wav, mp3), std::nullopt);
  const auto out = env.documentsFile("out");
  struct Case {
    const char* what;
    std::function<std::optional<sys::Error>()> code;
  };
  auto player = [](const fs::path& file) {
    return [file]() -> std::optional<sys::Error> {
      sys::Error error;
      if (media::AudioPlayer::createWithContentsOfFile(file, &error)) return std::nullopt;
      return error;
    };
  };
  const Case cases[] = {
      {"wav to mp3", [&] { return Mp3Encoder::wavToMp3(wav, out); }},
      {"wav to amr", [&] { return AmrCodec::wavToAmr(wav, out); }},
      {"amr to wav", [&] { return AmrCodec::amrToWav(amr, out); }},
      {"amr player", player(amr)},
      {"mp3 player", player(mp3)},
  };
  struct PutBack {
    ~PutBack() { media::SoundCodecs::setModuleFile(std::nullopt); }
  } putBack;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    media::SoundCodecs::setModuleFile(env.documentsFile("missing") / media::SoundCodecs::kModuleName);
    const auto error = c.code();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain, media::media_error::kDomain);
    EXPECT_EQ(error->code, media::media_error::kCodecFailed);
    EXPECT_NE(error->localizedDescription().find("sound codecs module"), std::string::npos)
        << error->localizedDescription();
    EXPECT_FALSE(fs::exists(out));

    media::SoundCodecs::setModuleFile(std::nullopt);
    EXPECT_EQ(c.code(), std::nullopt);
    fs::remove(out);
  }
}

TEST_F(ConversionTest, BadWavGivesAnErrorAndNoFile) {
  const auto good = validWavBytes(env.documentsFile("good.wav"));
  auto truncatedHeader = good;
  truncatedHeader.resize(30);
  auto notPcm = good;
  notPcm[20] = 0x55;  // MP3-in-WAV format tag
  auto noSamples = validWavBytes(env.documentsFile("empty.wav"), 0.0);
  auto tooShortForAFrame = validWavBytes(env.documentsFile("short.wav"), 0.01);

  const std::vector<BadInput> cases = {
      {"empty file", {}, media::media_error::kTruncated},
      {"not a RIFF file", bytesOf("hello, this is not a sound file at all"), media::media_error::kNotWav},
      {"header cut short", truncatedHeader, media::media_error::kTruncated},
      {"not linear PCM", notPcm, media::media_error::kUnsupportedFormat},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto in = env.documentsFile("bad.wav");
    test::writeBytes(in, c.bytes);
    const auto amr = env.documentsFile("bad.amr");
    const auto mp3 = env.documentsFile("bad.mp3");
    const auto amrResult = AmrCodec::wavToAmr(in, amr);
    ASSERT_TRUE(amrResult);
    EXPECT_EQ(amrResult->code, c.code);
    EXPECT_FALSE(fs::exists(amr));
    const auto mp3Result = Mp3Encoder::wavToMp3(in, mp3);
    ASSERT_TRUE(mp3Result);
    EXPECT_EQ(mp3Result->code, c.code);
    EXPECT_FALSE(fs::exists(mp3));
  }

  // No samples, or less than one 20 ms frame, encodes no AMR frame: that is a failure, not an AMR
  // file of the magic alone, which no player takes. (An MP3 is made of the encoder's flush alone.)
  for (const auto* bytes : {&noSamples, &tooShortForAFrame}) {
    test::writeBytes(env.documentsFile("bad.wav"), *bytes);
    const auto result = AmrCodec::wavToAmr(env.documentsFile("bad.wav"), env.documentsFile("bad.amr"));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->code, media::media_error::kNoSamples);
    EXPECT_FALSE(fs::exists(env.documentsFile("bad.amr")));
  }

  const auto missing = AmrCodec::wavToAmr(env.documentsFile("missing.wav"), env.documentsFile("x.amr"));
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->code, media::media_error::kCannotOpenInput);
  const auto unwritable = Mp3Encoder::wavToMp3(env.documentsFile("good.wav"), env.documentsFile("no/such/dir.mp3"));
  ASSERT_TRUE(unwritable);
  EXPECT_EQ(unwritable->code, media::media_error::kCannotCreateOutput);
}

// A spoken answer whose file ends before the size its header gives (the recording was cut off)
// still becomes an MP3 of the sound it holds; one that holds no sound at all becomes an MP3 of the
// encoder's flush alone, a moment of silence that can be sent and played.
TEST_F(ConversionTest, AnAnswerCutShortEncodesTheSoundItHoldsEvenNone) {
  const auto whole = env.documentsFile("whole.wav");
  test::writeToneWav(whole, {.sampleRate = 16000, .channels = 2, .seconds = 2.0, .frequency = 440, .dataOffset = 4096});
  const auto bytes = test::readBytes(whole);
  const auto mp3 = env.documentsFile("cut.mp3");
  const auto cut = env.documentsFile("cut.wav");

  test::writeBytes(cut, {bytes.begin(), bytes.begin() + 4096 + 16000 * 4 + 3});  // one second and a broken frame
  ASSERT_EQ(Mp3Encoder::wavToMp3(cut, mp3), std::nullopt);
  const auto decoded = test::decodeMp3(mp3);
  expectWholeUntrimmedFrames(decoded, 16000);
  EXPECT_NEAR(test::zeroCrossingFrequency(decoded.samples, 16000), 440.0, 440 * 0.02);

  const auto header = env.documentsFile("header.wav");
  test::writeBytes(header, {bytes.begin(), bytes.begin() + 4096});  // the header and no sound
  const auto silent = env.documentsFile("silent.mp3");
  ASSERT_EQ(Mp3Encoder::wavToMp3(header, silent), std::nullopt);
  ASSERT_GT(fs::file_size(silent), 0u);
  const auto flushed = test::decodeMp3(silent);
  EXPECT_EQ(flushed.sampleRate, 16000);
  EXPECT_EQ(flushed.channels, 1);
  expectWholeUntrimmedFrames(flushed, 0);
  for (const auto sample : flushed.samples) ASSERT_LE(std::abs(sample), 64) << "silence";
}

TEST_F(ConversionTest, BadAmrGivesAnErrorAndNoFile) {
  const auto wav = env.documentsFile("tone.wav");
  const auto good = tenFramesOfVoice();
  ASSERT_EQ(good.size(), 6u + 10 * 32);

  auto wideband = bytesOf("#!AMR-WB\n");

  const std::vector<BadInput> cases = {
      {"not AMR", bytesOf("RIFF....WAVE"), media::media_error::kNotAmr},
      {"wide-band AMR", wideband, media::media_error::kNotAmr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto in = env.documentsFile("bad.amr");
    test::writeBytes(in, c.bytes);
    const auto out = env.documentsFile("bad.wav");
    const auto result = AmrCodec::amrToWav(in, out);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->code, c.code);
    EXPECT_FALSE(fs::exists(out));
  }
  EXPECT_FALSE(AmrCodec::isAmrFile(env.documentsFile("missing.amr")));
  EXPECT_FALSE(AmrCodec::isAmrFile(wav));
}

// A voice note cut off on its way, or damaged from a frame of a type AMR-NB never stores (9 to 14:
// past it nothing tells where a frame starts), keeps the whole frames before, both ways. With no
// whole frame before, there is nothing to play: the conversion fails and writes no file, as the
// player refuses such a file.
TEST_F(ConversionTest, VoiceCutShortKeepsItsWholeFrames) {
  const auto wav = env.documentsFile("tone.wav");
  const auto good = tenFramesOfVoice();
  ASSERT_EQ(good.size(), 6u + 10 * 32);

  struct Case {
    const char* name;
    std::size_t keep;  // bytes of the AMR file kept
    std::size_t samples;
    int reservedType = 0;  // written over the header byte after the bytes kept, the rest kept too
  };
  const Case cases[] = {
      {"cut inside the last frame", good.size() - 7, 9 * 160},
      {"cut after the first frame's header byte", 6 + 1, 0},
      {"the magic alone", 6, 0},
      {"frame type 9 after three frames", 6 + 3 * 32, 3 * 160, 9},
      {"frame type 14 after nine frames", 6 + 9 * 32, 9 * 160, 14},
      {"frame type 12 first", 6, 0, 12},
      {"frame type 9 first", 6, 0, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto in = env.documentsFile("cut.amr");
    auto bytes = c.reservedType ? good : std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(c.keep));
    if (c.reservedType) bytes[c.keep] = static_cast<std::uint8_t>(c.reservedType << 3 | 0x04);
    test::writeBytes(in, bytes);
    const auto out = env.documentsFile("cut.wav");
    const auto result = AmrCodec::amrToWav(in, out);
    sys::Error refused;
    EXPECT_EQ(media::AudioPlayer::createWithContentsOfFile(in, &refused) == nullptr, c.samples == 0)
        << "the player takes the file exactly when the conversion does";
    if (c.samples == 0) {
      EXPECT_EQ(result.value_or(sys::Error{}).code, media::media_error::kNoSamples);
      EXPECT_FALSE(fs::exists(out));
      continue;
    }
    ASSERT_EQ(result, std::nullopt);
    EXPECT_EQ(fs::file_size(out), 48u + c.samples * 2);
    int rate = 0;
    EXPECT_EQ(test::readChannel(out, 0, &rate).size(), c.samples);
    EXPECT_EQ(rate, 8000);
  }

  // A recording whose WAV header promises more than the file holds: 0.1 s and a half frame.
  const auto bytes = test::readBytes(wav);
  const auto cutWav = env.documentsFile("cut-recording.wav");
  test::writeBytes(cutWav, {bytes.begin(), bytes.end() - static_cast<std::ptrdiff_t>(880 * 2)});
  const auto cutAmr = env.documentsFile("cut-recording.amr");
  ASSERT_EQ(AmrCodec::wavToAmr(cutWav, cutAmr), std::nullopt);
  EXPECT_EQ(fs::file_size(cutAmr), 6u + 4 * 32);
}

TEST_F(ConversionTest, AmrFramesOfOtherModesDecodeByTheirOwnSize) {
  // A frame of "no data" (one byte) between speech frames must not throw the rest out of step.
  const auto wav = env.documentsFile("tone.wav");
  test::writeToneWav(wav, {.sampleRate = 8000, .seconds = 0.2});
  const auto amr = env.documentsFile("tone.amr");
  ASSERT_EQ(AmrCodec::wavToAmr(wav, amr), std::nullopt);
  auto bytes = test::readBytes(amr);
  bytes.insert(bytes.begin() + 6 + 5 * 32, static_cast<std::uint8_t>(15 << 3));
  test::writeBytes(amr, bytes);
  const auto back = env.documentsFile("back.wav");
  ASSERT_EQ(AmrCodec::amrToWav(amr, back), std::nullopt);
  EXPECT_EQ(test::readChannel(back).size(), 11u * 160);
}

}  // namespace
