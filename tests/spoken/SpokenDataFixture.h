#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "homework/screens/ZQVLineDownHomeWorkDetailsViewController.h"
#include "media/WavFile.h"
#include "net/HttpEngine.h"
#include "server/ServerHooks.h"
#include "support/core/Patience.h"
#include "support/core/SignedInUser.h"
#include "spoken/ZQVDownLoadVoice.h"
#include "spoken/ZQVSpokenStuentVoiceModel.h"
#include "spoken/ZQVSpokenStuentVoiceUploadManager.h"
#include "support/ui/UiEnvironment.h"
#include "sys/Config.h"
#include "sys/Json.h"
#include "sys/MainLoop.h"
#include "tools/service/FakeService.h"
#include "tools/service/SpokenRoute.h"

namespace spoken_test {

// What the upload queue tells its delegate, as text lines "done <id> <url>" / "failed <id>".
class QueueEvents : public ZQVSpokenStuentVoiceUploadManagerDelegate {
 public:
  void uploadVoiceComplete(const std::shared_ptr<ZQVSpokenStuentVoiceModel>& voice) override {
    lines.push_back("done " + voice->eid);
  }
  void uploadVoiceErr(const std::shared_ptr<ZQVSpokenStuentVoiceModel>& voice) override {
    lines.push_back("failed " + voice->eid);
  }
  std::vector<std::string> lines;
};

// The fake service as the API host, a signed-in user, and the shared upload queue emptied and
// without a delegate before and after each test.
class SpokenDataTest : public ::testing::Test {
 protected:
  SpokenDataTest() {
    sys::Config::load(test::Environment::sourceDir() / "config" / "settings.example.json");
    setServerHooks({user.reader(), user.reader(), [] {}});
    started = service.start();
    sys::Config::set("apiHost", service.host());
    resetQueue();
  }
  ~SpokenDataTest() override {
    resetQueue();
    env.runUntilIdle();
    net::HttpEngine::closeIdleConnections();
    setServerHooks({});
  }
  void SetUp() override { ASSERT_TRUE(started) << service.startError(); }

  static void resetQueue() {
    auto queue = ZQVSpokenStuentVoiceUploadManager::synchronousUploadManager();
    queue->closeAllQue();
    queue->closeScoreQue();
    queue->removeAllVoice();
    queue->setDelegate({});
  }
  static std::shared_ptr<ZQVSpokenStuentVoiceUploadManager> queue() {
    return ZQVSpokenStuentVoiceUploadManager::synchronousUploadManager();
  }

  // A recording as the 16 kHz recorder writes it (stereo, samples from byte 4096) of `seconds`
  // of a tone; 0 seconds writes a file without samples.
  static std::string recordWav(const std::string& name, double seconds, int channels = 2) {
    const std::string path = ZQVDownLoadVoice::voiceWavFilePath(name);
    media::WavLayout layout;
    layout.dataOffset = 4096;
    auto writer = media::WavWriter::create(path, 16000, channels, 16, layout);
    const auto frames = static_cast<std::size_t>(seconds * 16000);
    std::vector<float> samples(frames * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < frames; ++i)
      for (int c = 0; c < channels; ++c) samples[i * channels + c] = 0.3f * static_cast<float>(std::sin(i * 0.15));
    if (frames) writer->writeFrames(samples.data(), frames);
    writer->finish();
    return path;
  }

  static std::shared_ptr<ZQVSpokenStuentVoiceModel> answer(const std::string& id, const std::string& type = "1",
                                                          const std::string& voiceTime = "1.500000",
                                                          double seconds = 0.5) {
    auto voice = std::make_shared<ZQVSpokenStuentVoiceModel>();
    voice->voicWavFileName = "answer-" + id + ".wav";
    voice->voicWavPath = recordWav(voice->voicWavFileName, seconds);
    voice->voiceTime = voiceTime;
    voice->homeWorkId = "102";
    voice->studentUserId = "30001";
    voice->appType = "2";
    voice->type = type;
    voice->eid = id;
    return voice;
  }

  std::shared_ptr<QueueEvents> listen() {
    auto events = std::make_shared<QueueEvents>();
    queue()->setDelegate(events);
    return events;
  }

  // Runs the main loop on real time until `done` holds (a request is under way at the service).
  template <typename Done>
  bool pumpUntil(Done done) {
    return test::waitFor(done, [] { sys::MainLoop::shared().runDue(); });
  }

  std::vector<std::string> sentIds() const {
    std::vector<std::string> ids;
    for (const auto& request : service.requestsTo("/001/14/2")) ids.push_back(request.params.value("id", ""));
    return ids;
  }

  test::UiEnvironment env;
  fake::FakeService service;
  bool started = false;
  test::SignedInUser user{std::string("20001")};
};

// Counts the hand-ins a details screen announces.
class HandedIn : public ZQVLineDownHomeWorkDetailsViewControllerDelegate {
 public:
  void sumbitLineDownHomeWorkSuccessful() override { ++count; }
  int count = 0;
};

// The data fixture over the demo service with its spoken route: homework read from the demo files
// by id, answers kept, served and graded, and the homework's detail showing what was read.
class SpokenDemoServiceTest : public SpokenDataTest {
 protected:
  explicit SpokenDemoServiceTest(fake::SpokenRoute::Options spoken) {
    fake::FakeService::Options options;
    options.demoFolder = test::Environment::sourceDir() / "tools" / "demo";
    demo = std::make_unique<fake::FakeService>(options);
    demoStarted = demo->start();
    spoken.demoFolder = options.demoFolder;
    route = fake::SpokenRoute::install(*demo, spoken);
    sys::Config::set("apiHost", demo->host());
  }
  ~SpokenDemoServiceTest() override { net::HttpEngine::closeIdleConnections(); }
  void SetUp() override {
    SpokenDataTest::SetUp();
    ASSERT_TRUE(demoStarted) << demo->startError();
  }

  std::unique_ptr<fake::FakeService> demo;
  bool demoStarted = false;
  std::shared_ptr<fake::SpokenRoute> route;
};

}  // namespace spoken_test
