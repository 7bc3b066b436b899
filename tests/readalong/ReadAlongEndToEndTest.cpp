#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "accounts/ZQVUserInfoModel.h"
#include "app/AppHooks.h"
#include "foundation/ZQVImageAlertView.h"
#include "homework/ZQVChildUpHomeWorkModel.h"
#include "media/AudioSession.h"
#include "readalong/ReadAlongHooks.h"
#include "readalong/ZQVDialogueLinkReadViewController.h"
#include "readalong/ZQVExtendSentenceLinkReadViewController.h"
#include "readalong/ZQVSentenceLinkReadViewController.h"
#include "readalong/ZQVWordLinkReadVewController.h"
#include "spoken/SpokenDataFixture.h"
#include "spoken/ZQVRecordingVoice.h"
#include "spoken/ZQVSpokenHomeWorkModel.h"
#include "spoken/ZQVSpokenReadModels.h"
#include "spoken/screens/ZQVSpokenHomeworkDetailsViewController.h"
#include "support/core/BeforeTheReply.h"
#include "support/media/MediaEnvironment.h"
#include "tools/service/FakeService.h"
#include "tools/service/SpokenRoute.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

using namespace spoken_test;

// The demo's homework 102 on the demo service with its spoken route: three words, two sentences, a
// two-role dialogue of four lines and one extended sentence, read from the details screen to the
// hand-in button with a scripted microphone.
class ReadAlongEndToEnd : public SpokenDemoServiceTest {
 protected:
  ReadAlongEndToEnd() : SpokenDemoServiceTest(fake::SpokenRoute::Options()) {
    ZQVRecordingVoice::closeRecoringVoice();
    const auto microphone = env.root() / "microphone.wav";
    test::ToneFile tone;
    tone.sampleRate = 16000;
    tone.seconds = 200;
    test::writeToneWav(microphone, tone);
    media.useWavInput(microphone);
    registerReadAlongHooks();  // as the app does at start-up
  }
  ~ReadAlongEndToEnd() override {
    setReadAlongHooks({});
    ZQVRecordingVoice::closeRecoringVoice();
  }
  void run(double seconds) {
    const double end = sys::MainLoop::shared().now() + seconds;
    while (sys::MainLoop::shared().now() + 1e-9 < end) {
      env.advance(0.05);
      env.runUntilIdle();
    }
  }
  template <typename Done>
  bool runUntil(Done done, double limit) {
    const double end = sys::MainLoop::shared().now() + limit;
    while (!done() && sys::MainLoop::shared().now() < end) run(0.05);
    return done();
  }
  // The demo's homework 102 on its details screen, as the homework list opens it.
  std::shared_ptr<ZQVSpokenHomeworkDetailsViewController> openDetails() {
    auto details = std::make_shared<ZQVSpokenHomeworkDetailsViewController>();
    auto listed = std::make_shared<ZQVChildUpHomeWorkModel>();
    listed->homeworkId = "102";
    listed->homeworkType = "2";
    listed->homeworkName = "Unit 1 口语";
    details->setHomeModel(listed);
    auto child = std::make_shared<ZQVUserInfoModel>();
    child->userId = "30001";
    details->setStudentModel(child);
    navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    env.show(navigation);
    navigation->pushViewController(details, false);
    env.runUntilIdle();
    return details;
  }
  template <typename T>
  std::shared_ptr<T> top() const {
    return std::dynamic_pointer_cast<T>(navigation->topViewController());
  }
  void shot(const std::string& name) {
    const auto path = std::filesystem::current_path() / "screenshots" / "readalong" / (name + ".png");
    std::filesystem::create_directories(path.parent_path());
    env.screenshot(path);
  }
  // Reads the screen on top to its score panel, which shows `grade`, and presses the panel's button.
  template <typename Screen>
  std::shared_ptr<Screen> readToPanel(const char* panelButton, long grade, double limit) {
    auto screen = top<Screen>();
    EXPECT_TRUE(screen);
    if (!screen) return nullptr;
    EXPECT_TRUE(runUntil([&] { return screen->rscoreView != nullptr; }, limit));
    if (!screen->rscoreView) return screen;
    EXPECT_EQ(screen->rscoreView->nextButton()->currentTitle(), panelButton);
    EXPECT_EQ(screen->rscoreView->score(), grade) << panelButton << ": the grade of the service's reply";
    // The next button is drawn in the theme green, left of its title.
    const auto button = test::UiEnvironment::frameInWindow(*screen->rscoreView->nextButton());
    const auto colour = test::UiEnvironment::colorAt(env.snapshot(), {button.x() + 5, button.y() + button.height() / 2});
    EXPECT_NEAR(colour.r * 256, 99, 6);
    EXPECT_NEAR(colour.g * 256, 163, 6);
    env.tap(*screen->rscoreView->nextButton());
    env.runUntilIdle();
    return screen;
  }

  test::MediaState media;
  std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(ReadAlongEndToEnd, AChildReadsEveryKindFromTheDetailsToTheHandIn) {
  auto details = openDetails();
  ASSERT_TRUE(details->bottomButton());
  EXPECT_EQ(details->bottomButton()->currentTitle(), "开始做作业");
  env.tap(*details->bottomButton());
  env.runUntilIdle();

  auto words = top<ZQVWordLinkReadVewController>();
  ASSERT_TRUE(words);
  ASSERT_TRUE(runUntil([&] { return words->spokenReadWaitingView != nullptr; }, 10)) << "the models came down";
  shot("countdown");
  ASSERT_TRUE(runUntil([&] { return words->linReadType == ZQVLinkReadCycleViewController::kRecording; }, 8));
  shot("word");
  ASSERT_TRUE(runUntil([&] { return words->auditScoreView != nullptr; }, 40));
  shot("scoring");
  readToPanel<ZQVWordLinkReadVewController>("下一项 句子练习", 4, 20);
  readToPanel<ZQVSentenceLinkReadViewController>("下一项 对话练习", 3, 60);
  auto dialogue = top<ZQVDialogueLinkReadViewController>();
  ASSERT_TRUE(dialogue);
  ASSERT_TRUE(runUntil([&] { return dialogue->linReadType == ZQVLinkReadCycleViewController::kRecording; }, 15));
  shot("dialogue");
  readToPanel<ZQVDialogueLinkReadViewController>("查看成绩", 3, 90);
  run(1);
  ASSERT_EQ(navigation->topViewController(), details) << "back to the details past the screens between";

  EXPECT_EQ(details->bottomButton()->currentTitle(), "开始做作业") << "the extended reading is left";
  env.tap(*details->bottomButton());
  env.runUntilIdle();
  readToPanel<ZQVExtendSentenceLinkReadViewController>("查看成绩", 3, 30);
  run(1);
  ASSERT_EQ(navigation->topViewController(), details);
  run(1);
  EXPECT_EQ(details->bottomButton()->currentTitle(), "提交作业");
  shot("details-after");

  // The request log: 3 + 2 + 4 + 1 answers with their kinds, one query (or two) per kind.
  const auto answers = route->answers();
  ASSERT_EQ(answers.size(), 10u);
  std::string kinds;
  for (const auto& answer : answers) kinds += answer.type;
  EXPECT_EQ(kinds, "1112233334");
  EXPECT_EQ(route->queries().size(), 4u);

  // Each answer went up under its item's id with the child and its length in milliseconds; the
  // address the service gave it and the grade it was given reach the item on the details screen.
  std::multiset<std::string> ids;
  for (const auto& answer : answers) {
    ids.insert(answer.id);
    EXPECT_EQ(answer.studentUserId, "30001") << answer.id;
    EXPECT_EQ(answer.appType, "2") << answer.id;
    EXPECT_FALSE(answer.audioLength.empty()) << answer.id;
    EXPECT_EQ(answer.audioLength.find_first_not_of("0123456789"), std::string::npos) << answer.id;
    EXPECT_GT(std::stol("0" + answer.audioLength), 0) << answer.id;
  }
  EXPECT_EQ(ids, (std::multiset<std::string>{"w1", "w2", "w3", "s1", "s2", "d1", "d2", "d3", "d4", "x1"}));
  auto homework = details->spolenHomeWorkModel();
  ASSERT_TRUE(homework);
  std::map<std::string, std::pair<std::string, std::string>> items;  // id -> (audioPath, score)
  for (const auto& word : homework->wordList.value_or(ZQVSpokenReadWordList{}))
    items[word->homeworkEnglishId] = {word->audioPath, word->score};
  auto addSentences = [&](const std::optional<ZQVSpokenReadSentenceList>& list) {
    for (const auto& sentence : list.value_or(ZQVSpokenReadSentenceList{}))
      items[sentence->homeworkEnglishId] = {sentence->audioPath, sentence->score};
  };
  addSentences(homework->sentenceList);
  addSentences(homework->extraSentenceList);
  for (const auto& dialogue : homework->dialogList.value_or(ZQVSpokenReadDialogList{})) addSentences(dialogue->sentenceList);
  for (const auto& answer : answers) {
    ASSERT_TRUE(items.count(answer.id)) << answer.id;
    EXPECT_EQ(items[answer.id].first, answer.audioPath) << answer.id;
    EXPECT_NE(items[answer.id].second, "-1") << answer.id << " is graded";
    EXPECT_FALSE(items[answer.id].second.empty()) << answer.id;
  }
  EXPECT_EQ(homework->wordAvgScore, "4");
  EXPECT_EQ(homework->sentenceAvgScore, "3");
}

namespace {

// When a finger takes the scoring alert's button.
struct ScoringAlertTap {
  const char* when;
  double after;           // seconds after the alert shows
  bool beforeLastAnswer;  // while the service has not yet answered the last word's upload
};

class ScoringAlertTapped : public ReadAlongEndToEnd, public ::testing::WithParamInterface<ScoringAlertTap> {};

}  // namespace

// The scoring alert's "下一项 句子练习" taken by a finger as soon as it shows, 0.2 s later, and while the
// last word's answer is still on its way up: the sentences open, the alert goes for good, and the
// words are neither asked for nor graded on this screen.
TEST_P(ScoringAlertTapped, TheSentencesOpenAndTheWordsAreNeverAskedFor) {
  const ScoringAlertTap tap = GetParam();
  SCOPED_TRACE(tap.when);
  auto details = openDetails();
  ASSERT_TRUE(details->bottomButton());
  env.tap(*details->bottomButton());
  env.runUntilIdle();
  auto words = top<ZQVWordLinkReadVewController>();
  ASSERT_TRUE(words);
  std::shared_ptr<ZQVImageAlertView> alert;
  bool tapped = false;
  auto press = [&] {
    alert = words->auditScoreView;
    if (!alert || alert->buttons.empty()) return;
    tapped = true;
    env.tap(*alert->buttons[0]);
  };
  if (tap.beforeLastAnswer) {
    // The finger comes while the last word's upload waits for the service's answer.
    demo->handle("/001/14/2", [&](const fake::Request& request) {
      if (request.params.value("id", "") == "w3") {
        EXPECT_TRUE(test::onTheMainLoopBeforeTheReply([&] {
          alert = words->auditScoreView;
          if (!alert || alert->buttons.empty()) return;
          tapped = true;
          const auto at = test::UiEnvironment::centerInWindow(*alert->buttons[0]);
          env.window().sendTouch(7, ui::TouchPhase::Began, at);
          env.window().sendTouch(7, ui::TouchPhase::Ended, at);
        })) << "the step ran on the main loop before the reply";
      }
      return fake::Reply::result(1, "", {{"audioPath", demo->url() + "/spoken/answers/" + request.params.value("id", "") + ".mp3"}});
    });
    ASSERT_TRUE(runUntil([&] { return tapped || words->rscoreView != nullptr; }, 60));
  } else {
    ASSERT_TRUE(runUntil([&] { return words->auditScoreView != nullptr; }, 60));
    if (tap.after > 0) env.advance(tap.after);
    press();
  }
  ASSERT_TRUE(tapped) << "the alert and its button showed";
  EXPECT_EQ(alert->buttons[0]->currentTitle(), "下一项 句子练习");
  ASSERT_TRUE(runUntil([&] { return top<ZQVSentenceLinkReadViewController>() != nullptr; }, 2))
      << "the tap opened the sentences";
  run(20);  // past every score query the words' screen could still make
  EXPECT_FALSE(alert->superview()) << "the alert does not come back";
  EXPECT_FALSE(words->auditScoreView);
  EXPECT_FALSE(words->rscoreView) << "no grade panel on the words' screen";
  for (const auto& query : route->queries())
    for (const auto& id : query) EXPECT_NE(id.rfind('w', 0), 0u) << "asked for " << id;
}

INSTANTIATE_TEST_SUITE_P(Taps, ScoringAlertTapped,
                         ::testing::Values(ScoringAlertTap{"at once", 0, false}, ScoringAlertTap{"0.2 s later", 0.2, false},
                                           ScoringAlertTap{"before the last answer is taken", 0, true}),
                         [](const auto& info) {
                           return std::string(info.param.beforeLastAnswer ? "BeforeTheLastAnswerIsTaken"
                                              : info.param.after > 0  ? "APointTwoSecondsLater"
                                                                      : "AtOnce");
                         });
