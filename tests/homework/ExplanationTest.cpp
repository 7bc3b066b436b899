/*
 * Checks the spoken explanation of a wrong exercise from the smallest piece upwards: the voice bar
 * alone, the request with its retries, the full screen, and finally the hook through which the app
 * opens that screen from the feed. The screen starts from a feed item, asks "/001/09/12" for the
 * current explanation, and falls back on the item's own values when the request fails for good.
 * The service's answer therefore decides both the voice to play and whether correcting is still
 * offered. Replies have to be set before the screen opens.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "HomeworkAppFixture.h"
#include "HomeworkFixture.h"
#include "accounts/screens/ZQVScanQrcodeViewController.h"
#include "homework/requests/ZQVStudyDynamicErrExercisesRequest.h"
#include "homework/screens/ZQVErrExercisesExplainViewController.h"
#include "homework/screens/ZQVTitlePlayVoiceView.h"
#include "spoken/ZQVRecordingVoice.h"
#include "spoken/ZQVRecordingVoiceModel.h"
#include "studyfeed/StudyFeedHooks.h"
#include "studyfeed/feed/ZQVStudyDynamicModel.h"
#include "support/media/MediaEnvironment.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

using sys::Json;

namespace {

// The audio path and length differ from those in every reply below, so a check on them shows
// whether the reply or this item was used.
std::shared_ptr<ZQVStudyDynamicModel> feedItem() {
  auto item = std::make_shared<ZQVStudyDynamicModel>();
  item->studentUserId = "30001";
  item->homeworkId = "h9";
  item->questionId = "q3";
  item->questionSubId = "q3-1";
  item->teacherUserId = "20009";
  item->teacherName = "王";
  item->isRevised = "1";
  item->audioPath = "http://127.0.0.1:9/feed.amr";
  item->audioLength = "20";
  return item;
}

}  // namespace

// --- The one-row voice bar ---

class TitlePlayer : public HomeworkDataFixture {};

TEST_F(TitlePlayer, LaysTheBarOutInOneRowWithTheNameLine) {
  test::MediaState media;
  auto bar = ZQVTitlePlayVoiceView::initWithFrame({0, 0, 300, 40});
  // In a bar 40 high, a row 20 high starts at (40 - 20) / 2 = 10, and the button's middle lies at
  // 20.
  EXPECT_NEAR(bar->slider()->frame().y(), 10, 0.01);
  EXPECT_NEAR(bar->slider()->frame().height(), 20, 0.01);
  EXPECT_NEAR(bar->playTimeLabel()->frame().y(), 10, 0.01);
  EXPECT_NEAR(bar->currentTimeLabel()->frame().y(), 10, 0.01);
  EXPECT_NEAR(bar->playbutton()->frame().midY(), 20, 0.01) << "the play button is centred";
  // From left to right: button, a gap of 15, slider, a gap of 5, played time. The "/" ends exactly
  // where the total time begins.
  EXPECT_NEAR(bar->slider()->frame().x(), bar->playbutton()->frame().maxX() + 15, 0.01);
  EXPECT_NEAR(bar->slider()->frame().maxX(), bar->playTimeLabel()->frame().x() - 5, 0.01);
  EXPECT_NEAR(bar->timeGLabel()->frame().maxX(), bar->currentTimeLabel()->frame().x(), 0.01);
  EXPECT_EQ(bar->timeGLabel()->text(), "/");
  bar->setVoiceTime("65");
  // Despite the names, currentTimeLabel holds the whole length (65 seconds give 01'05") and
  // playTimeLabel the time played so far.
  EXPECT_EQ(bar->playTimeLabel()->text(), "00'00\"");
  EXPECT_EQ(bar->currentTimeLabel()->text(), "01'05\"");
  EXPECT_TRUE(bar->hideDelButton());
  // An empty name still gives the full suffix, leading space included.
  bar->setTitleName("");
  ASSERT_TRUE(bar->nameTextLable()->attributedText());
  EXPECT_EQ(bar->nameTextLable()->attributedText()->string(), " 老师的错题点评");
  bar->setTitleName("王");
  EXPECT_EQ(bar->nameTextLable()->attributedText()->string(), "王 老师的错题点评");
  EXPECT_EQ(bar->titleName(), "王");
}

// --- The explanation request ---

class ExplanationRequest : public HomeworkDataFixture {};

TEST_F(ExplanationRequest, SendsUpToThreeTimesAndReportsOnce) {
  struct Case {
    int failures;
    int successes, errors, sent;
  } cases[] = {{0, 1, 0, 1}, {2, 1, 0, 3}, {3, 0, 1, 3}, {5, 0, 1, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.failures << " failures");
    // The handler holds its own share of the counter, so it stays valid for as long as the service
    // keeps the handler, even after this case ends.
    auto calls = std::make_shared<std::atomic<int>>(0);  // counted on the service's threads
    service.handle("/001/09/12", [calls, c](const fake::Request&) {
      if (++*calls <= c.failures) return fake::Reply::withStatus(500);
      return fake::Reply::result(1, "", {{"isRevised", "0"}, {"audioPath", "a"}, {"audioLength", 12500}});
    });
    int successes = 0, errors = 0;
    auto request = ZQVStudyDynamicErrExercisesRequest::studyDynamicListNetWork();
    // Both callbacks count into locals of this iteration, so the loop must be drained before the
    // iteration ends.
    request->requestStudyDynamicErrExercisesAction([&](const Json&) { ++successes; },
                                                   [&](const Json&, const sys::Error&) { ++errors; },
                                                   {{"studentUserId", "30001"}});
    env.runUntilIdle();
    EXPECT_EQ(successes, c.successes);
    EXPECT_EQ(errors, c.errors);
    EXPECT_EQ(calls->load(), c.sent);
  }
  // The last request logged is the third attempt of the last case, so this also shows that a retry
  // carries the same parameters.
  EXPECT_EQ(service.requestsTo("/001/09/12").back().params, (Json{{"studentUserId", "30001"}}));
}

// --- The explanation screen ---

class ExplanationScreen : public HomeworkDataFixture {
 protected:
  // The player is reached through a static call and outlives a single test. Closing it at both
  // ends keeps a voice from leaking in from an earlier test or out to a later one.
  ExplanationScreen() { ZQVRecordingVoice::closeRecoringVoice(); }
  ~ExplanationScreen() override { ZQVRecordingVoice::closeRecoringVoice(); }
  // Builds a new screen and navigation stack each time, so cases in a loop share no screen state.
  // The model and images are set before the push, and the service's answer is handled before this
  // returns.
  void open() {
    screen = std::make_shared<ZQVErrExercisesExplainViewController>();
    screen->setStudyDynamicModel(feedItem());
    screen->setImages({std::string("http://127.0.0.1:9/q.png"), std::string("http://127.0.0.1:9/q2.png")});
    root = std::make_shared<ui::ViewController>();
    navigation = std::make_shared<ui::NavigationController>(root);
    env.show(navigation);
    navigation->pushViewController(screen, false);
    env.runUntilIdle();
  }
  // Declared first so that it is destroyed last, after the screen and the controllers that may
  // still use it.
  test::MediaState media;
  std::shared_ptr<ZQVErrExercisesExplainViewController> screen;
  std::shared_ptr<ui::ViewController> root;
  std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(ExplanationScreen, TheReplyOrTheFeedItemDecidesTheVoiceAndTheCorrectionButton) {
  struct Case {
    const char* name;
    fake::Reply reply;
    const char* isRevised;
    const char* voiceUrl;
    const char* voiceTime;
    const char* button;
    // The reply's audioLength is in milliseconds, as number or text: 12345 becomes "12.345000"
    // seconds. The feed item's "20" is used unchanged, being in seconds already. A reply without
    // keys gives the literal text "(null)", which is not "0", so the button is disabled just as
    // for a corrected exercise.
    bool enabled;
  } cases[] = {
      {"open", fake::Reply::result(1, "", {{"isRevised", "0"}, {"audioPath", "http://127.0.0.1:9/x.amr"}, {"audioLength", 12345}}),
       "0", "http://127.0.0.1:9/x.amr", "12.345000", "订正错题", true},
      {"corrected", fake::Reply::result(1, "", {{"isRevised", 1}, {"audioPath", "p"}, {"audioLength", "12500"}}), "1", "p",
       "12.500000", "已订正", false},
      {"keys missing", fake::Reply::result(1, "", Json::object()), "(null)", "(null)", "0.000000", "已订正", false},
      {"three failures", fake::Reply::withStatus(500), "1", "http://127.0.0.1:9/feed.amr", "20", "已订正", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    service.reply("/001/09/12", c.reply);
    open();
    EXPECT_EQ(screen->isRevised(), c.isRevised);
    ASSERT_TRUE(screen->playVoiceView());
    ASSERT_TRUE(screen->playVoiceView()->recordingVoiceModel());
    EXPECT_EQ(screen->playVoiceView()->recordingVoiceModel()->url, c.voiceUrl);
    EXPECT_EQ(screen->playVoiceView()->recordingVoiceModel()->voiceTime, c.voiceTime);
    // The label and the model can disagree: in the first case the model holds 12.345 seconds while
    // the label still reads 20.
    EXPECT_EQ(screen->playVoiceView()->currentTimeLabel()->text(), "00'20\"") << "the feed item's length is shown";
    ASSERT_TRUE(screen->shownExplainButton());
    EXPECT_EQ(screen->shownExplainButton()->currentTitle(), c.button);
    EXPECT_EQ(screen->shownExplainButton()->isEnabled(), c.enabled);
    EXPECT_EQ(screen->titLabel()->text(), "王老师的错题点评") << "no page number";
    // The screen was given two images, so a page counter would read "1/2".
    EXPECT_FALSE(env.findByText("1/2"));
    // None of these voices can be fetched (nothing listens there, or "(null)"): the bar stops.
    env.runUntilIdle();
    env.advance(2);
    EXPECT_EQ(screen->playVoiceView()->recordingType(), 3);
  }
  // The first request logged belongs to the first case; its five ids are all taken from the feed
  // item.
  EXPECT_EQ(service.requestsTo("/001/09/12").front().params,
            (Json{{"studentUserId", "30001"}, {"homeworkId", "h9"}, {"questionId", "q3"}, {"questionSubId", "q3-1"},
                  {"teacherUserId", "20009"}}));
}

TEST_F(ExplanationScreen, AcrossTheScreenWithItsBarsAndTheScannerForCorrecting) {
  service.reply("/001/09/12", fake::Reply::result(1, "", {{"isRevised", "0"}, {"audioPath", "a"}, {"audioLength", 1000}}));
  open();
  EXPECT_TRUE(screen->isAcross());
  EXPECT_TRUE(navigation->isNavigationBarHidden());
  // The screen is laid out sideways while the device stays upright, so its width is the device's
  // longer side and its bottom edge lies at the shorter one.
  const double longSide = std::max(sys::Device::screenWidth(), sys::Device::screenHeight());
  EXPECT_NEAR(screen->topView()->frame().width(), longSide, 0.5);
  EXPECT_NEAR(screen->tobView()->frame().maxY(), std::min(sys::Device::screenWidth(), sys::Device::screenHeight()), 0.5);
  EXPECT_TRUE(screen->topView()->viewWithTag(ZQVErrExercisesExplainViewController::kBackItemTag));
  // Turned a quarter: the green title bar runs down the right edge, the grey bottom bar down the left.
  {
    const auto shot = env.snapshot();
    EXPECT_TRUE(test::near(test::UiEnvironment::colorAt(shot, {sys::Device::screenWidth() - 8, 400}),
                           ui::Color::rgb256(99, 163, 9)));
    EXPECT_TRUE(test::near(test::UiEnvironment::colorAt(shot, {4, 300}), ui::Color::rgb256(241, 241, 241)));
  }
  EXPECT_TRUE(env.findByText("返回"));
  const auto path = std::filesystem::current_path() / "screenshots" / "homework" / "explanation.png";
  std::filesystem::create_directories(path.parent_path());
  EXPECT_TRUE(env.screenshot(path));
  ASSERT_TRUE(screen->shownExplainButton()->backgroundColor());
  EXPECT_TRUE(test::near(*screen->shownExplainButton()->backgroundColor(), ui::Color::rgb256(245, 166, 35)));

  // The event is raised on the button itself, so this does not cover hit testing through the
  // turned view.
  screen->shownExplainButton()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
  env.runUntilIdle();
  auto scanner = std::dynamic_pointer_cast<ZQVScanQrcodeViewController>(navigation->topViewController());
  ASSERT_TRUE(scanner);
  EXPECT_EQ(scanner->pageType(), 11);
  // The feed item carries no homework type, so "7" is supplied by the screen, while the question
  // id is passed on from the item. Comparing with a filled optional also fails if the value was
  // never set.
  EXPECT_EQ(scanner->homeworkType(), std::optional<std::string>("7"));
  EXPECT_EQ(scanner->questionId(), std::optional<std::string>("q3"));
  EXPECT_TRUE(env.findByText("扫码订正错题"));
  EXPECT_FALSE(navigation->isNavigationBarHidden()) << "the bars are back on the way to the scanner";
}

// --- Through the app's own wiring ---

class ExplanationFromTheFeed : public HomeworkAppFixture {};

TEST_F(ExplanationFromTheFeed, TheFeedsWrongExerciseCardOpensTheExplanation) {
  // The hook is registered by the app, so the launch has to come before it is read.
  launchSignedIn(parentWith(Json::array({child("30001", "李小明")})));
  const auto& open = studyFeedHooks().wrongExerciseExplanation;
  // Calling an empty std::function would throw, so the test stops here if nothing is registered.
  ASSERT_TRUE(open) << "the app registers the feed's road to the explanation";
  auto item = feedItem();
  auto screen = std::dynamic_pointer_cast<ZQVErrExercisesExplainViewController>(open(item, {"http://127.0.0.1:9/q.png"}));
  ASSERT_TRUE(screen);
  // Compares pointers: the screen must hold the very item it was given, not a copy.
  EXPECT_EQ(screen->studyDynamicModel(), item);
  ASSERT_EQ(screen->images().size(), 1u);
  // Each image is a variant; std::get throws if the address was stored as anything other than a
  // string.
  EXPECT_EQ(std::get<std::string>(screen->images()[0]), "http://127.0.0.1:9/q.png");
}
