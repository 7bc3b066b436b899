// The sound card adapters, with cards that the test drives: a microphone fed from the test's
// buffer and a speaker that the test pulls from, each in a layout a real card offers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "media/AmrCodec.h"
#include "media/AudioDevice.h"
#include "media/AudioPlayer.h"
#include "media/AudioRecorder.h"
#include "media/AudioSession.h"
#include "media/MediaError.h"
#include "media/Meter.h"
#include "media/Mp3Encoder.h"
#include "media/PcmConverter.h"
#include "media/SilentSink.h"
#include "media/SoundCard.h"
#include "media/SystemSound.h"
#include "support/media/MediaEnvironment.h"

namespace {

namespace fs = std::filesystem;
using media::AudioFormat;
using media::PcmFormat;
using media::PcmSample;

// `seconds` of a sine in the card's layout, the same in every channel.
std::vector<char> cardTone(const PcmFormat& format, double seconds, double frequency, double amplitude) {
  // Rounded to whole frames, a frame being one sample for each channel.
  const auto frames = static_cast<std::size_t>(std::llround(seconds * format.audio.sampleRate));
  std::vector<float> samples(frames * static_cast<std::size_t>(format.audio.channels));
  for (std::size_t i = 0; i < frames; ++i) {
    const auto v = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * frequency * static_cast<double>(i) /
                                                           format.audio.sampleRate));
    for (int c = 0; c < format.audio.channels; ++c) samples[i * static_cast<std::size_t>(format.audio.channels) + c] = v;
  }
  // Encoded by playing them through a playback converter at the card's own rate and channels.
  std::size_t at = 0;
  // Rate and channels are the same on both sides, so only the sample type changes. The callback is
  // asked for n frames, not samples, and returns how many it supplied; zero once the tone is used
  // up.
  media::PcmPlaybackConverter encoder(format.audio, format, [&](float* out, std::size_t n) {
    const std::size_t count = std::min(n, frames - at);
    std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(at * static_cast<std::size_t>(format.audio.channels)),
                count * static_cast<std::size_t>(format.audio.channels), out);
    at += count;
    return count;
  });
  std::vector<char> bytes(frames * static_cast<std::size_t>(format.bytesPerFrame()));
  // fill() returns the bytes it wrote, and the buffer is cut to that so that no unwritten tail is
  // taken for sound.
  bytes.resize(encoder.fill(bytes.data(), bytes.size()));
  return bytes;
}

// Decodes a card's bytes back to floats (a capture converter at the card's own format).
std::vector<float> cardSamples(const PcmFormat& format, const std::vector<char>& bytes) {
  // With the card's own rate and channels as the target, only the sample type is converted and
  // levels stay comparable.
  media::PcmCaptureConverter decoder(format, format.audio);
  std::vector<float> out;
  decoder.convert(bytes.data(), bytes.size(), out);
  return out;
}

// Picks one channel out of interleaved samples and scales it to 16 bits. With two channels,
// channel 1 takes indexes 1, 3, 5 and so on. Samples have to lie within -1 to 1, as the cast does
// not clip.
std::vector<std::int16_t> channelOf(const std::vector<float>& samples, int channels, int channel) {
  std::vector<std::int16_t> out;
  for (std::size_t i = static_cast<std::size_t>(channel); i < samples.size(); i += static_cast<std::size_t>(channels))
    out.push_back(static_cast<std::int16_t>(std::lround(samples[i] * 32767)));
  return out;
}

float peakOf(const std::vector<float>& samples) {
  // Starting from zero makes an empty buffer count as silence.
  float peak = 0;
  for (float v : samples) peak = std::max(peak, std::fabs(v));
  return peak;
}

const char* sampleName(PcmSample sample) {
  switch (sample) {
    case PcmSample::UInt8: return "u8";
    case PcmSample::Int16: return "s16";
    case PcmSample::Int32: return "s32";
    case PcmSample::Float: return "float";
  }
  // Reached only by a value outside the enumeration.
  return "?";
}

TEST(PcmConversionTest, WhatACardRecordsBecomesTheRecordingsFormat) {
  // Each card is a sample rate, a channel count and a sample type. Against the two wanted formats
  // they cover lowering and raising the rate, keeping it, and changing the channel count both
  // ways.
  const std::vector<PcmFormat> cards = {{{48000, 2}, PcmSample::Float}, {{44100, 1}, PcmSample::Int16},
                                        {{16000, 2}, PcmSample::Int16}, {{22050, 2}, PcmSample::Int32},
                                        {{8000, 1}, PcmSample::UInt8}};
  for (const auto& card : cards) {
    for (const AudioFormat wanted : {AudioFormat{16000, 2}, AudioFormat{8000, 1}}) {
      SCOPED_TRACE(std::to_string(int(card.audio.sampleRate)) + "/" + std::to_string(card.audio.channels) + "/" +
                   sampleName(card.sample) + " -> " + std::to_string(int(wanted.sampleRate)) + "/" +
                   std::to_string(wanted.channels));
      const auto bytes = cardTone(card, 1.0, 440, 0.5);
      // One converter serves all chunks because it has to carry the cut frame over. A stereo float
      // frame is 8 bytes, so the first 999-byte chunk holds 124 frames and 7 bytes of the next.
      media::PcmCaptureConverter converter(card, wanted);
      std::vector<float> out;
      // Chunks that cut frames and samples in two, as a card's reads do.
      for (std::size_t at = 0; at < bytes.size(); at += 999)
        converter.convert(bytes.data() + at, std::min<std::size_t>(999, bytes.size() - at), out);
      const std::size_t frames = out.size() / static_cast<std::size_t>(wanted.channels);
      // One second of input gives one second of output, with two frames of slack for the
      // resampler's edges.
      EXPECT_NEAR(double(frames), wanted.sampleRate, 2.0);
      // 8-bit samples are about 0.008 apart, so they cannot meet the tighter limit.
      EXPECT_NEAR(peakOf(out), 0.5, card.sample == PcmSample::UInt8 ? 0.02 : 0.005);
      for (int c = 0; c < wanted.channels; ++c)
        EXPECT_NEAR(test::zeroCrossingFrequency(channelOf(out, wanted.channels, c), int(wanted.sampleRate)), 440, 3);
    }
  }
}

TEST(PcmConversionTest, ChannelsAreAveragedDownAndCopiedUp) {
  const std::vector<float> stereo = {0.5f, -0.5f, 1.0f, 0.0f};
  std::vector<float> out;
  // Two frames from two channels to one: (0.5 - 0.5) / 2 = 0 and (1 + 0) / 2 = 0.5.
  media::mapChannels(stereo.data(), 2, 2, 1, out);
  EXPECT_EQ(out, (std::vector<float>{0.0f, 0.5f}));
  const std::vector<float> mono = {0.25f, -1.0f};
  // The same output vector is used again and must end up with four values, so mapChannels replaces
  // its contents, whereas convert() adds to them.
  media::mapChannels(mono.data(), 2, 1, 2, out);
  EXPECT_EQ(out, (std::vector<float>{0.25f, 0.25f, -1.0f, -1.0f}));
}

TEST(PcmConversionTest, SamplesOutOfRangeAreClippedNotWrapped) {
  // Two values beyond full scale, and one that is not a number, which must come out as silence.
  const std::vector<float> loud = {1.5f, -3.0f, NAN};
  for (PcmSample sample : {PcmSample::UInt8, PcmSample::Int16, PcmSample::Int32, PcmSample::Float}) {
    SCOPED_TRACE(sampleName(sample));
    const PcmFormat card{{8000, 1}, sample};
    std::size_t at = 0;
    media::PcmPlaybackConverter encoder(card.audio, card, [&](float* out, std::size_t n) {
      const std::size_t count = std::min(n, loud.size() - at);
      std::copy_n(loud.begin() + static_cast<std::ptrdiff_t>(at), count, out);
      at += count;
      return count;
    });
    // More room than three samples need in any type (12 bytes at most), so the returned size shows
    // how much was really written.
    std::vector<char> bytes(64);
    bytes.resize(encoder.fill(bytes.data(), bytes.size()));
    const auto back = cardSamples(card, bytes);
    ASSERT_EQ(back.size(), 3u);
    // The bounds stop short of full scale to allow for the coarse 8-bit steps. A wrapped value
    // would come back with the wrong sign or level.
    EXPECT_GT(back[0], 0.99f);
    EXPECT_LT(back[1], -0.99f);
    EXPECT_NEAR(back[2], 0.0f, 0.01f);
  }
}

// A microphone whose bytes come from the test.
struct BufferMicrophone {
  // Shared by the test and every port opened on this microphone, so the test can call the
  // callbacks and read the flags even after the device has dropped its port.
  struct State {
    PcmFormat format;
    media::CapturePort::Deliver deliver;
    std::function<void()> lost;
    // Set to false before recording to act as a card that will not open.
    bool opens = true;
    bool running = false;
    int stops = 0;
  };
  std::shared_ptr<State> state = std::make_shared<State>();

  class Port final : public media::CapturePort {
   public:
    explicit Port(std::shared_ptr<State> s) : s_(std::move(s)) {}
    PcmFormat format() const override { return s_->format; }
    // Keeps the callbacks for the test to call. A refused start leaves them and the running flag
    // untouched.
    bool start(Deliver deliver, std::function<void()> lost) override {
      if (!s_->opens) return false;
      s_->deliver = std::move(deliver);
      s_->lost = std::move(lost);
      s_->running = true;
      return true;
    }
    // The callbacks stay stored after a stop, so it is the running flag that tells speak() to hold
    // back.
    void stop() override {
      s_->running = false;
      ++s_->stops;
    }

   private:
    std::shared_ptr<State> s_;
  };

  explicit BufferMicrophone(PcmFormat format) { state->format = format; }
  // The factory holds the state by shared pointer, so the device stays usable without this struct,
  // and each port it makes works on the same state.
  std::shared_ptr<media::SoundCardInput> device() const {
    return std::make_shared<media::SoundCardInput>([s = state] { return std::make_unique<Port>(s); });
  }
  // Delivers a 440 Hz tone on the caller's own thread, without waiting for any clock. One second
  // of 48 kHz float stereo is 384000 bytes, handed over in 94 pieces.
  void speak(double seconds, double amplitude) const {
    const auto bytes = cardTone(state->format, seconds, 440, amplitude);
    // The running flag is looked at before each piece, because the recorder may stop the port in
    // the middle of the tone.
    for (std::size_t at = 0; at < bytes.size(); at += 4096)
      if (state->running) state->deliver(bytes.data() + at, std::min<std::size_t>(4096, bytes.size() - at));
  }
};

// A speaker the test pulls from, as a card pulls from its stream.
struct PulledSpeaker {
  struct State {
    PcmFormat format;
    media::PlaybackPort::Pull pull;
    // Idle stands for the card having run out of sound to play, lost for the card having gone.
    // Neither fires by itself: the test calls them.
    std::function<void()> idle, lost;
    bool running = false;
    // Seconds pulled since the last start.
    double played = 0;
    // Gathers sound across starts, so a test that plays several sounds clears it in between.
    std::vector<char> heard;
  };
  std::shared_ptr<State> state = std::make_shared<State>();

  class Port final : public media::PlaybackPort {
   public:
    explicit Port(std::shared_ptr<State> s) : s_(std::move(s)) {}
    PcmFormat format() const override { return s_->format; }
    bool start(Pull pull, std::function<void()> idle, std::function<void()> lost) override {
      s_->pull = std::move(pull);
      s_->idle = std::move(idle);
      s_->lost = std::move(lost);
      s_->running = true;
      // The position starts again with each start, while the bytes already heard are kept.
      s_->played = 0;
      return true;
    }
    void stop() override { s_->running = false; }
    // Moves on only as play() pulls sound, whatever the virtual clock shows.
    double secondsPlayed() const override { return s_->played; }

   private:
    std::shared_ptr<State> s_;
  };

  explicit PulledSpeaker(PcmFormat format) { state->format = format; }
  std::shared_ptr<media::SoundCardOutput> device() const {
    return std::make_shared<media::SoundCardOutput>([s = state] { return std::make_unique<Port>(s); });
  }
  // Pulls up to `seconds` of sound, as the card would while playing it.
  void play(double seconds) const {
    const auto frameBytes = static_cast<std::size_t>(state->format.bytesPerFrame());
    // Counted in whole frames before turning to bytes: 0.3 s at 44100 Hz is 13230 frames, or 52920
    // bytes in 16-bit stereo.
    auto want = static_cast<std::size_t>(std::llround(seconds * state->format.audio.sampleRate)) * frameBytes;
    // Rounded down to a multiple of the frame size, so no request ends inside a frame.
    std::vector<char> chunk(4096 - 4096 % frameBytes);
    while (state->running && want > 0) {
      const std::size_t got = state->pull(chunk.data(), std::min(chunk.size(), want));
      // Nothing supplied means that the sound is over, so asking for more than there is ends here.
      // The idle callback is left to the test.
      if (got == 0) break;
      state->heard.insert(state->heard.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
      want -= got;
      state->played += double(got / frameBytes) / state->format.audio.sampleRate;
    }
  }
  double secondsHeard() const {
    return double(state->heard.size() / static_cast<std::size_t>(state->format.bytesPerFrame())) /
           state->format.audio.sampleRate;
  }
};

class SoundCardTest : public ::testing::Test {
 protected:
  // The recorder needs a category that allows the microphone.
  void SetUp() override { media::AudioSession::sharedInstance().setCategory(media::AudioCategory::PlayAndRecord); }

  // Finishes and encode errors are gathered apart, so a test can check that a failure gives both
  // an error and an unsuccessful finish.
  std::shared_ptr<media::AudioRecorder> recorder(media::RecorderSettings settings) {
    auto r = media::AudioRecorder::create(path, settings);
    r->onFinish = [this](media::AudioRecorder&, bool ok) { finishes.push_back(ok); };
    r->onEncodeError = [this](media::AudioRecorder&, const sys::Error& e) { errors.push_back(e); };
    return r;
  }

  test::MediaEnvironment env;
  fs::path path = env.documentsFile("answer.wav");
  std::vector<bool> finishes;
  std::vector<sys::Error> errors;
};

TEST_F(SoundCardTest, RecordsInTheAppsFormatsFromWhatTheCardDelivers) {
  BufferMicrophone microphone({{48000, 2}, PcmSample::Float});
  media::AudioDevices::setInput(microphone.device());
  // Both passes use one device, so the input has to open again after the first recording has
  // closed it.
  for (const media::RecorderSettings settings : {media::RecorderSettings{16000, 2, 16}, media::RecorderSettings{8000, 1, 16}}) {
    SCOPED_TRACE(settings.sampleRate);
    auto r = recorder(settings);
    ASSERT_TRUE(r->record());
    microphone.speak(1.0, 0.5);
    // The clock was not moved: the position follows the sound delivered by the card.
    EXPECT_NEAR(r->currentTime(), 1.0, 0.001);
    r->stop();
    // Stopping the recorder must also stop the card.
    EXPECT_FALSE(microphone.state->running);
    int rate = 0;
    for (int channel = 0; channel < settings.numberOfChannels; ++channel) {
      const auto samples = test::readChannel(path, channel, &rate);
      EXPECT_EQ(rate, int(settings.sampleRate));
      EXPECT_NEAR(double(samples.size()), settings.sampleRate, 2.0);
      EXPECT_NEAR(test::zeroCrossingFrequency(samples, rate), 440, 3);
    }
  }
  EXPECT_EQ(finishes, (std::vector<bool>{true, true}));
}

TEST_F(SoundCardTest, MetersShowTheLevelsTheMicrophoneHears) {
  BufferMicrophone microphone({{44100, 1}, PcmSample::Int16});
  media::AudioDevices::setInput(microphone.device());
  auto r = recorder({16000, 2, 16});
  r->setMeteringEnabled(true);
  ASSERT_TRUE(r->record());
  struct Case {
    double amplitude;
    float peakDb;
    float averageDb;  // a sine's RMS is 3 dB under its peak
  };
  // All three levels are measured within one recording. The quieter ones are right only if each
  // update covers the sound since the one before, and not the loudest so far. For 0.1 the peak is
  // 20 log10(0.1) = -20 dB and the average 3.01 dB lower.
  for (const Case& c : {Case{0.5, -6.02f, -9.03f}, Case{0.1, -20.0f, -23.01f}, Case{0.0, media::kSilenceDb, media::kSilenceDb}}) {
    SCOPED_TRACE(c.amplitude);
    microphone.speak(0.2, c.amplitude);
    r->updateMeters();
    // The card has one channel and the recording two, so both must show the same level.
    for (int channel : {0, 1}) {
      EXPECT_NEAR(r->peakPowerForChannel(channel), c.peakDb, 0.3);
      EXPECT_NEAR(r->averagePowerForChannel(channel), c.averageDb, 0.3);
    }
  }
  r->stop();
}

TEST_F(SoundCardTest, AMicrophoneGoneMidRecordingEndsItWithAnErrorAndKeepsWhatWasHeard) {
  BufferMicrophone microphone({{48000, 1}, PcmSample::Int16});
  media::AudioDevices::setInput(microphone.device());
  auto r = recorder({16000, 2, 16});
  ASSERT_TRUE(r->record());
  microphone.speak(0.5, 0.5);
  // Called directly, as the card would call it when it disappears.
  microphone.state->lost();
  // Told on the main loop, after the card's own call has returned.
  EXPECT_TRUE(finishes.empty());
  env.runUntilIdle();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].domain, media::media_error::kDomain);
  EXPECT_EQ(errors[0].code, media::media_error::kDeviceFailed);
  EXPECT_EQ(finishes, std::vector<bool>{false});
  EXPECT_FALSE(r->isRecording());
  EXPECT_FALSE(microphone.state->running);
  const auto samples = test::readChannel(path, 1);
  // Half a second at 16000 Hz: the sound from before the loss is kept in a readable file.
  EXPECT_NEAR(double(samples.size()), 8000, 2);
  EXPECT_NEAR(test::zeroCrossingFrequency(samples, 16000), 440, 3);
  // Nothing more arrives for a recording that has ended.
  r->stop();
  // Stopping a recording that has already ended must not report a second finish.
  EXPECT_EQ(finishes.size(), 1u);
}

TEST_F(SoundCardTest, AMicrophoneThatWillNotOpenEndsTheRecordingWithAnError) {
  BufferMicrophone microphone({{48000, 1}, PcmSample::Int16});
  microphone.state->opens = false;
  media::AudioDevices::setInput(microphone.device());
  auto r = recorder({8000, 1, 16});
  // The result is left unchecked here, because the failure is reported through the callbacks once
  // the main loop runs.
  r->record();
  env.runUntilIdle();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].code, media::media_error::kDeviceFailed);
  EXPECT_EQ(finishes, std::vector<bool>{false});
  // Even without any sound, a readable file is left behind.
  EXPECT_EQ(test::readChannel(path).size(), 0u);
}

class SoundCardPlaybackTest : public SoundCardTest {
 protected:
  void SetUp() override {
    // The base class sets the category; overriding SetUp would otherwise drop that step.
    SoundCardTest::SetUp();
    test::writeToneWav(wav, {.sampleRate = 8000, .channels = 1, .seconds = 1.0, .frequency = 440, .amplitude = 0.5});
    media::AudioDevices::setOutput(speaker.device());
  }
  std::shared_ptr<media::AudioPlayer> open(const fs::path& file) {
    sys::Error error;
    auto player = media::AudioPlayer::createWithContentsOfFile(file, &error);
    // A failed expectation does not end the function, hence the null check before the callback is
    // set.
    EXPECT_TRUE(player) << error.localizedDescription();
    if (player) player->onFinish = [this](media::AudioPlayer&, bool ok) { finishes.push_back(ok); };
    return player;
  }

  fs::path wav = env.documentsFile("model.wav");
  // Differs from the 8000 Hz mono file in rate and channels, so playback has to convert both.
  PulledSpeaker speaker{{{44100, 2}, PcmSample::Int16}};
};

TEST_F(SoundCardPlaybackTest, EveryFormatReachesTheSpeakerAndFinishesOnTheMainLoop) {
  const auto amr = env.documentsFile("voice.amr");
  ASSERT_EQ(media::AmrCodec::wavToAmr(wav, amr), std::nullopt);
  const auto wav16 = env.documentsFile("answer16.wav");
  // Puts the samples at byte 4096, the same offset as in the files the recorder writes.
  test::writeToneWav(wav16, {.sampleRate = 16000, .channels = 2, .seconds = 1.0, .dataOffset = 4096});
  const auto mp3 = env.documentsFile("answer.mp3");
  ASSERT_EQ(media::Mp3Encoder::wavToMp3(wav16, mp3), std::nullopt);
  for (const fs::path& file : {wav, amr, mp3}) {
    SCOPED_TRACE(file.filename().string());
    finishes.clear();
    speaker.state->heard.clear();
    auto player = open(file);
    ASSERT_TRUE(player);
    ASSERT_TRUE(player->play());
    speaker.play(5.0);  // asks for more than there is: the sound ends
    // Compared with the player's own duration and not with 1.0, so the check holds for whatever
    // length the player reports for an encoded file.
    EXPECT_NEAR(speaker.secondsHeard(), player->duration(), 0.01);
    EXPECT_TRUE(finishes.empty());
    // Pulling the last sound is not yet the end: the finish waits until the card says it has run
    // dry, and is then passed to the main loop.
    speaker.state->idle();
    EXPECT_TRUE(finishes.empty());  // not inside the card's call
    env.runUntilIdle();
    EXPECT_EQ(finishes, std::vector<bool>{true});
    EXPECT_FALSE(player->isPlaying());
    const auto heard = cardSamples(speaker.state->format, speaker.state->heard);
    EXPECT_NEAR(test::zeroCrossingFrequency(channelOf(heard, 2, 1), 44100), 440, 4);
    // The margin is wide because AMR and MP3 are lossy and shift the peak a little.
    EXPECT_NEAR(peakOf(heard), 0.5, 0.06);
  }
}

TEST_F(SoundCardPlaybackTest, IdleBeforeTheEndIsNotTheEnd) {
  auto player = open(wav);
  player->play();
  speaker.play(0.3);
  // Idle alone must not finish the sound: 0.7 s of it has not been pulled yet.
  speaker.state->idle();  // the card ran dry while the sound goes on
  env.runUntilIdle();
  EXPECT_TRUE(finishes.empty());
  EXPECT_TRUE(player->isPlaying());
  EXPECT_NEAR(player->currentTime(), 0.3, 0.01);
}

TEST_F(SoundCardPlaybackTest, SeekingAndLoopsDecideWhatTheSpeakerHears) {
  struct Case {
    double startAt;
    int loops;
    double heard;
  };
  // The start position shortens the first pass only, and each loop adds the full second: starting
  // at 0.5 with two loops gives 0.5 + 2 × 1.0 = 2.5 s.
  for (const Case& c : {Case{0, 0, 1.0}, Case{0.25, 0, 0.75}, Case{0, 1, 2.0}, Case{0.5, 2, 2.5}}) {
    SCOPED_TRACE(std::to_string(c.startAt) + " loops " + std::to_string(c.loops));
    finishes.clear();
    speaker.state->heard.clear();
    auto player = open(wav);
    player->setNumberOfLoops(c.loops);
    player->setCurrentTime(c.startAt);
    player->play();
    // Longer than the longest case, so the sound ends because it is used up and not because the
    // pulling stops.
    speaker.play(10.0);
    speaker.state->idle();
    env.runUntilIdle();
    EXPECT_NEAR(speaker.secondsHeard(), c.heard, 0.01);
    EXPECT_EQ(finishes, std::vector<bool>{true});
  }
}

TEST_F(SoundCardPlaybackTest, ASpeakerGoneMidSoundStopsItWhereItWasHeard) {
  auto player = open(wav);
  player->play();
  speaker.play(0.4);
  speaker.state->lost();
  env.runUntilIdle();
  EXPECT_EQ(finishes, std::vector<bool>{false});
  EXPECT_FALSE(player->isPlaying());
  // The position stays where the speaker stopped and is not reset, so the caller can tell how much
  // was heard.
  EXPECT_NEAR(player->currentTime(), 0.4, 0.01);
}

TEST_F(SoundCardPlaybackTest, SystemSoundsAreHeardWhenAudibleAndVibrationIsNot) {
  const auto id = media::SystemSound::create(wav);
  ASSERT_TRUE(id);
  media::SystemSound::play(*id);
  env.runUntilIdle();
  EXPECT_TRUE(speaker.state->heard.empty());  // only logged

  media::SystemSound::setAudible(true);
  media::SystemSound::vibrate();
  env.runUntilIdle();
  // Vibration opens no speaker, even while system sounds are audible.
  EXPECT_FALSE(speaker.state->running);
  media::SystemSound::playAlert(*id);
  env.runUntilIdle();
  // Checked after the main loop has run, since that is what starts the sound.
  ASSERT_TRUE(speaker.state->running);
  speaker.play(5.0);
  EXPECT_NEAR(speaker.secondsHeard(), 1.0, 0.01);
  // Once all has been pulled, running dry must close the speaker again.
  speaker.state->idle();
  env.runUntilIdle();
  EXPECT_FALSE(speaker.state->running);

  // A built-in sound (no file) is a short chime.
  speaker.state->heard.clear();
  media::SystemSound::play(1007);
  env.runUntilIdle();
  ASSERT_TRUE(speaker.state->running);
  speaker.play(5.0);
  EXPECT_NEAR(speaker.secondsHeard(), 0.24, 0.01);
  EXPECT_NEAR(peakOf(cardSamples(speaker.state->format, speaker.state->heard)), 0.3, 0.02);
  speaker.state->idle();
  env.runUntilIdle();
  // The setting belongs to the class and not to one sound, so it is put back.
  media::SystemSound::setAudible(false);
  // The silent play, the vibration, the alert and the built-in sound: logging does not depend on
  // being audible.
  EXPECT_EQ(media::SystemSound::log().size(), 4u);
}

}  // namespace
