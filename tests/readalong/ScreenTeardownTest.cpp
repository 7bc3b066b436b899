#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ReadingFixture.h"
#include "foundation/ZQVImageAlertView.h"
#include "readalong/ZQVWordLinkReadVewController.h"
#include "spoken/ZQVRecordingVoice.h"
#include "spoken/ZQVSpokenStuentVoiceUploadManager.h"
#include "support/core/BeforeTheReply.h"
#include "ui/AlertView.h"
#include "ui/ImageView.h"
#include "ui/Window.h"

using namespace readalong_test;
using sys::Json;

// A reading screen in a window of its own, taken down the way the program's end takes it down: the
// window is let go with everything on it.
class ReadAlongTeardown : public ReadingTest {
 protected:
  void SetUp() override {
    ReadingTest::SetUp();
    installRoute();
  }

  // Answers requests to `path` with `reply`; the first one only after `takeDown` has run on the
  // main loop, so that request is under way when it runs.
  void takeDownOnRequest(const std::string& path, fake::Reply reply) {
    auto first = std::make_shared<std::atomic<bool>>(true);
    service.handle(path, [this, first, reply](const fake::Request&) {
      if (first->exchange(false))
        EXPECT_TRUE(test::onTheMainLoopBeforeTheReply([this] { takeDown(); })) << "the window went before the reply";
      return reply;
    });
  }
  // Keeps an eye on the screen's prompts, then lets the window go.
  void takeDown() {
    if (auto screen = opened.lock()) {
      for (const auto& alert : {screen->auditScoreView, screen->netErrView, screen->downLoadView})
        if (alert) prompts.push_back(alert);
      if (screen->rscoreView) prompts.push_back(screen->rscoreView);
    }
    ownWindow.reset();
  }

  std::weak_ptr<ZQVLinkReadCycleViewController> opened;
  std::vector<std::weak_ptr<ui::View>> prompts;

  static std::string scorePicture(const std::shared_ptr<ZQVSpokenReadScoreView>& panel) {
    return panel && panel->imageView()->image() ? panel->imageView()->image()->name() : "";
  }
};

// The window goes while the screen records, uploads, asks for its scores or shows a prompt: once
// the shared recorder lets it go too, the screen and its prompts go, the recorder is stopped and
// forgets it, and what answers later reaches nobody.
TEST_F(ReadAlongTeardown, TheWindowGoesWhileTheScreenIsBusy) {
  using Screen = ZQVLinkReadCycleViewController;
  const fake::Reply uploaded = fake::Reply::result(1, "", Json{{"audioPath", "http://answers.test/a.mp3"}});
  const fake::Reply unscored = fake::Reply::result(1, "", Json{{"scoreList", Json::array()}});
  struct Case {
    const char* what;
    std::function<void()> arrange;
    // When the window goes; none: when the arranged request reaches the service.
    std::function<bool(Screen&)> reached;
  } cases[] = {
      {"recording", [] {}, [](Screen& s) { return s.linReadType == Screen::kRecording; }},
      {"an upload under way", [&] { takeDownOnRequest("/001/14/2", uploaded); }, nullptr},
      {"the scoring prompt up, its query under way", [&] { takeDownOnRequest("/001/14/3", unscored); }, nullptr},
      {"the request-failed prompt up", [&] { service.reply("/001/14/3", fake::Reply::withStatus(500)); },
       [](Screen& s) { return s.netErrView != nullptr; }},
      {"the download-failed prompt up",
       [&] {
         (*model->wordList)[0]->sysAudio = service.url() + "/spoken/missing.mp3";
         service.reply("/spoken/missing.mp3", fake::Reply::withStatus(500));
       },
       [](Screen& s) { return s.downLoadView && !s.downLoadView->buttons.empty(); }},
      {"the pause sheet up", [] {},
       [](Screen& s) {
         // Paused while recording, then the button again opens the sheet.
         if (s.linReadType == Screen::kRecording) s.botButtonClick();
         if (s.linReadType == Screen::kPaused && !s.actionSheet()) s.botButtonClick();
         return s.actionSheet() != nullptr;
       }},
      {"the score panel up", [] {}, [](Screen& s) { return s.rscoreView != nullptr; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    homework({{"homeworkId", "102"}, {"wordList", Json::array({word("w1"), word("w2")})}});
    prompts.clear();
    c.arrange();
    opened = openInOwnWindow(std::make_shared<ZQVWordLinkReadVewController>());
    std::weak_ptr<ui::Window> window = ownWindow;
    if (c.reached) {
      ASSERT_TRUE(runUntil([&] { return c.reached(*opened.lock()); }, 40));
      takeDown();
    } else {
      ASSERT_TRUE(runUntil([&] { return !ownWindow; }, 40)) << "the request was sent";
    }
    EXPECT_TRUE(window.expired());
    // The shared recorder keeps its delegate, the screen, until it is closed, as the program's
    // end closes it.
    ZQVRecordingVoice::closeRecoringVoice();
    EXPECT_TRUE(opened.expired()) << "nothing else holds the screen";
    run(20);
    auto engine = ZQVRecordingVoice::synchronizationRecordingVoice();
    EXPECT_FALSE(engine->isRecorde()) << "the recorder stopped";
    EXPECT_FALSE(engine->delegate());
    for (const auto& prompt : prompts) EXPECT_TRUE(prompt.expired()) << "its prompts went with it";
    resetQueue();
    route.reset();
    installRoute();
  }
}

// A score reply the screen cannot read ends the reading all the same: a reply that is no reply
// (not JSON, no result, a result of no meaning) shows "网络请求失败"; a reply without a readable
// list counts as not scored: one more query 12.0 s later, then the panel with −1; a score that is
// no number counts as 0. Either panel shows grade C.
TEST_F(ReadAlongTeardown, AScoreReplyThatCannotBeReadStillEndsTheReading) {
  struct Case {
    const char* what;
    fake::Reply reply;
    std::size_t queries;  // 0: the request-failed prompt ends it
  } cases[] = {
      {"not JSON", fake::Reply::text("{\"result\": 1, \"data\": {"), 0},
      {"a list, not an object", fake::Reply::json(Json::array({1, 2})), 0},
      {"no result", fake::Reply::json(Json{{"data", Json{{"scoreList", Json::array()}}}}), 0},
      {"a result of no meaning", fake::Reply::json(Json{{"result", 7}, {"data", Json::object()}}), 0},
      {"a text result", fake::Reply::json(Json{{"result", "one"}}), 0},
      {"data a text", fake::Reply::result(1, "", "scores"), 2},
      {"data a huge number", fake::Reply::result(1, "", 1e300), 2},
      {"the list an object", fake::Reply::result(1, "", Json{{"scoreList", Json{{"id", "w1"}}}}), 2},
      {"the list of texts", fake::Reply::result(1, "", Json{{"scoreList", Json::array({"w1", "4"})}}), 2},
      {"fields of other types",
       fake::Reply::result(
           1, "", Json{{"scoreList", Json::array({{{"id", Json::array()}, {"score", Json::object()}, {"tipId", 7}}})}}),
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    homework({{"homeworkId", "102"}, {"wordList", Json::array({word("w1")})}});
    service.reply("/001/14/3", c.reply);
    service.clearLog();
    auto screen = openInOwnWindow(std::make_shared<ZQVWordLinkReadVewController>()).lock();
    ASSERT_TRUE(runUntil([&] { return screen->netErrView || screen->rscoreView; }, 40)) << "the reading ends";
    if (c.queries == 0) {
      EXPECT_TRUE(screen->netErrView);
      EXPECT_FALSE(screen->auditScoreView) << "the scoring prompt made way";
    } else {
      ASSERT_TRUE(screen->rscoreView);
      EXPECT_EQ(service.requestsTo("/001/14/3").size(), c.queries);
      EXPECT_EQ(scorePicture(screen->rscoreView), "spokenhomework_prompt_c_image_1");
    }
    screen->leftBackNavBar();
    run(1);
  }
}
