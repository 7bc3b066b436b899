#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "accounts/ZQVUserInfoModel.h"
#include "media/ApplicationState.h"
#include "media/CallCenter.h"
#include "readalong/ZQVLinkReadCycleViewController.h"
#include "spoken/SpokenDataFixture.h"
#include "spoken/ZQVDownLoadVoice.h"
#include "spoken/ZQVDownLoadVoiceDB.h"
#include "spoken/ZQVRecordingVoice.h"
#include "spoken/ZQVSpokenHomeWorkModel.h"
#include "support/media/MediaEnvironment.h"
#include "sys/Json.h"
#include "sys/MainLoop.h"
#include "tools/service/SpokenRoute.h"
#include "ui/NavigationController.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace readalong_test {

// A reading screen on the fake service's spoken route: a signed-in parent, the child 30001, a
// microphone playing a 440 Hz tone, and the model recordings of the homework built by the test
// registered as downloaded (tones of `modelSeconds`), unless a test leaves some out.
class ReadingTest : public spoken_test::SpokenDataTest {
 protected:
  ReadingTest() {
    ZQVRecordingVoice::closeRecoringVoice();
    media.useToneInput(440);
    child->userId = "30001";
  }
  ~ReadingTest() override {
    if (ownWindow) {
      ownWindow.reset();
      env.window().makeKeyAndVisible();
    }
    ZQVRecordingVoice::closeRecoringVoice();
    media::CallCenter::reset();
    media::ApplicationState::set(media::AppActivity::Active);
  }

  static fake::SpokenRoute::Options routeOptions(int unscoredQueries,
                                                 std::vector<std::string> grades = {"4", "3", "4", "2"}) {
    fake::SpokenRoute::Options options;
    options.unscoredQueries = unscoredQueries;
    options.grades = std::move(grades);
    return options;
  }
  void installRoute(fake::SpokenRoute::Options options = {}) { route = fake::SpokenRoute::install(service, options); }

  // A model recording already on the phone.
  void registerModel(const std::string& url, double seconds = 1.0) {
    const std::string name = ZQVDownLoadVoice::voiceFileName(url);
    const std::string path = ZQVDownLoadVoice::voiceAmrFilePath(name);
    test::writeToneWav(path, {.sampleRate = 8000, .channels = 1, .seconds = seconds});
    ZQVRecordingVoiceModel row;
    row.url = url;
    row.voicAmrFileName = name;
    row.voicAmrPath = path;
    row.voiceTime = "1";
    ZQVDownLoadVoiceDB::addItem(row);
  }

  static sys::Json word(const std::string& id, const std::string& text = "apple") {
    return {{"homeworkEnglishId", id}, {"contentListId", "c-" + id}, {"text", text}, {"explanation", "苹果"},
            {"sysAudio", "http://models.test/" + id + ".mp3"}, {"audioPath", ""}};
  }
  static sys::Json line(const std::string& id, const std::string& role, const std::string& text = "Hello there.") {
    return {{"homeworkEnglishId", id}, {"contentListId", "c-" + id}, {"text", text}, {"role", role},
            {"roleURL", ""}, {"sysAudio", "http://models.test/" + id + ".mp3"}, {"audioPath", ""}};
  }

  // Builds the homework and registers every model recording it names.
  void homework(const sys::Json& data) {
    model = ZQVSpokenHomeWorkModel::initWithDictionary(data);
    for (const auto& url : model->audioUrls())
      if (!url.empty()) registerModel(url);
  }

  template <typename Screen>
  std::shared_ptr<Screen> open(std::shared_ptr<Screen> screen) {
    screen->spolenHomeWorkModel = model;
    screen->studentModel = child;
    if (!navigation) {
      root = std::make_shared<ui::ViewController>();
      navigation = std::make_shared<ui::NavigationController>(root);
      env.show(navigation);
    }
    navigation->pushViewController(screen, false);
    env.runUntilIdle();
    return screen;
  }

  // Opens `screen` on a stack in a window of its own, made the key window (where the prompts lie)
  // and held only by `ownWindow`: letting that go takes everything on it down, as the program's
  // end does. Answers the screen held weakly, so the test holds it no longer than it says.
  template <typename Screen>
  std::weak_ptr<Screen> openInOwnWindow(std::shared_ptr<Screen> screen) {
    screen->spolenHomeWorkModel = model;
    screen->studentModel = child;
    ownWindow = std::make_shared<ui::Window>(env.window().frame());
    ownWindow->makeKeyAndVisible();
    auto stack = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    ownWindow->setRootViewController(stack);
    stack->pushViewController(screen, false);
    env.runUntilIdle();
    return screen;
  }

  // Moves the clock in steps of a tick, letting uploads and conversions finish between them.
  void run(double seconds) {
    const double end = sys::MainLoop::shared().now() + seconds;
    while (sys::MainLoop::shared().now() + 1e-9 < end) {
      env.advance(std::min(0.05, end - sys::MainLoop::shared().now()));
      env.runUntilIdle();
    }
  }
  // Runs until `done` holds or `limit` seconds have passed; answers whether it held.
  template <typename Done>
  bool runUntil(Done done, double limit = 30) {
    const double end = sys::MainLoop::shared().now() + limit;
    while (!done() && sys::MainLoop::shared().now() < end) run(0.05);
    return done();
  }
  double now() const { return sys::MainLoop::shared().now(); }

  test::MediaState media;
  std::shared_ptr<fake::SpokenRoute> route;
  std::shared_ptr<ZQVSpokenHomeWorkModel> model;
  std::shared_ptr<ZQVUserInfoModel> child = std::make_shared<ZQVUserInfoModel>();
  std::shared_ptr<ui::ViewController> root;
  std::shared_ptr<ui::NavigationController> navigation;
  std::shared_ptr<ui::Window> ownWindow;
};

}  // namespace readalong_test
