#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "media/AudioPlayer.h"
#include "media/AudioRecorder.h"
#include "spoken/ZQVDownLoadVoice.h"
#include "spoken/ZQVDownLoadVoiceDB.h"
#include "spoken/ZQVRecordingVoice.h"
#include "spoken/ZQVRecordingVoiceModel.h"
#include "support/media/MediaEnvironment.h"
#include "support/ui/UiEnvironment.h"

namespace spoken_test {

// What a voice view hears from the engine, as text lines.
class EngineEvents : public ZQVRecoringVoiceDelegate {
 public:
  void audioRecorderDidFinishRecording(media::AudioRecorder&, bool flag) override {
    lines.push_back(flag ? "recorded" : "recording failed");
  }
  void audioRecorderEncodeErrorDidOccur(media::AudioRecorder&, const sys::Error&) override {
    lines.push_back("encode error");
  }
  void audioPlayerDidFinishPlaying(media::AudioPlayer&, bool) override {
    lines.push_back(ZQVRecordingVoice::synchronizationRecordingVoice()->avPlayer() ? "played (player kept)" : "played");
  }
  void audioPlayerDecodeErrorDidOccur(media::AudioPlayer&, const sys::Error&) override {
    lines.push_back("decode error");
  }
  void isNewPlayingEvent() override { lines.push_back("new playing"); }
  std::vector<std::string> lines;
};

// A screen-sized environment with the media layer reset (silent sink, scripted microphone) and the
// shared engine closed before and after each test.
class SpokenTest : public ::testing::Test {
 protected:
  SpokenTest() { ZQVRecordingVoice::closeRecoringVoice(); }
  ~SpokenTest() override { ZQVRecordingVoice::closeRecoringVoice(); }

  std::shared_ptr<ZQVRecordingVoice> engine() { return ZQVRecordingVoice::synchronizationRecordingVoice(); }
  // A voice downloaded earlier: a tone of `seconds` in the download folder with its table row.
  // With `bytes` the file holds those instead (a voice that does not play).
  void registerDownload(const std::string& url, double seconds, const std::vector<std::uint8_t>& bytes = {}) {
    const std::string name = ZQVDownLoadVoice::voiceFileName(url);
    const std::string path = ZQVDownLoadVoice::voiceAmrFilePath(name);
    if (bytes.empty()) {
      test::writeToneWav(path, {.sampleRate = 8000, .channels = 1, .seconds = seconds});
    } else {
      test::writeBytes(path, bytes);
    }
    ZQVRecordingVoiceModel row;
    row.url = url;
    row.voicAmrFileName = name;
    row.voicAmrPath = path;
    row.voiceTime = std::to_string(static_cast<int>(seconds));
    ZQVDownLoadVoiceDB::addItem(row);
  }
  // The picture of the window, kept beside the test binary (screenshots/spoken/) for a person to see.
  QImage shot(const std::string& name) {
    const auto path = std::filesystem::current_path() / "screenshots" / "spoken" / (name + ".png");
    std::filesystem::create_directories(path.parent_path());
    env.screenshot(path);
    return env.snapshot();
  }
  // A file of the test's own, outside the app's folders.
  std::filesystem::path scratchFile(const std::string& name) const { return env.root() / name; }

  test::UiEnvironment env;
  test::MediaState media;
};

}  // namespace spoken_test
