/*
 * Tests the requests behind the help and feedback screens directly against the fake service, and
 * then the help bar as a view of its own. Each request reports through a success or an error
 * closure that writes into an Outcome, and runUntilIdle delivers the replies before the counts are
 * read. Counting calls instead of setting flags lets the tests catch a closure that runs twice.
 */
#include <gtest/gtest.h>

#include "settings/FeedBackRequest.h"
#include "settings/ZQVClientHelpBotVIew.h"
#include "support/app/AppEnvironment.h"
#include "ui/ViewController.h"
#include "ui/Button.h"
#include "ui/Label.h"

namespace {

using sys::Json;

const Json kFeedback = {{"content", "孩子的作业页面打不开"}, {"appId", "10001"}, {"appVersion", "V2.3.1"}, {"userId", "20001"}};

// The requests against the fake service; nobody launches the app.
class HelpRequests : public ::testing::Test {
 protected:
  // The closures below hold a reference to this object, so it must stay alive until runUntilIdle
  // has delivered the reply.
  struct Outcome {
    int successes = 0;
    int failures = 0;
    Json reply;
  };
  FeedBackRequest::Success succeed(Outcome& outcome) {
    return [&outcome](const Json& reply) {
      ++outcome.successes;
      outcome.reply = reply;
    };
  }
  FeedBackRequest::ErrorOnly fail(Outcome& outcome) {
    return [&outcome](const sys::Error&) { ++outcome.failures; };
  }
  test::AppEnvironment app;
};

// The good reply comes first on purpose: if the list were cached, it would be there to hide the
// later HTTP 500. Two recorded requests and one failure show that the second call really went out.
TEST_F(HelpRequests, TheQuestionListIsAskedAfreshEveryTimeWithoutParameters) {
  const Json first = {{"result", 1}, {"msg", ""}, {"data", Json::array({{{"feedbackQuestionId", "7"}, {"content", "如何绑定孩子"}}})}};
  app.service.reply("/08/1", first);
  Outcome one, two;
  FeedBackRequest::feedBackRequestNetWork()->feedListAction(succeed(one), fail(one), nullptr);
  app.runUntilIdle();
  EXPECT_EQ(one.successes, 1);
  EXPECT_EQ(one.reply, first);

  app.service.reply("/08/1", fake::Reply::withStatus(500));
  FeedBackRequest::feedBackRequestNetWork()->feedListAction(succeed(two), fail(two), nullptr);
  app.runUntilIdle();
  EXPECT_EQ(two.successes, 0) << "no stored reply stands in for a failure";
  EXPECT_EQ(two.failures, 1);
  auto requests = app.requestsTo("/08/1");
  ASSERT_EQ(requests.size(), 2u);
  // Null and an empty object both count as sending no parameters.
  EXPECT_TRUE(requests[0].params.is_null() || requests[0].params.empty());
  EXPECT_TRUE(requests[0].files.empty());
}

TEST_F(HelpRequests, FeedbackGoesPlainOrWithThePictureAlwaysNamedAsAPng) {
  app.service.reply("/00/6", fake::Reply::result(1, ""));
  Outcome plain, withPicture;
  FeedBackRequest::feedBackRequestNetWork()->feedBackAction(succeed(plain), fail(plain), kFeedback);
  // Starts with the JPEG signature, so it is clearly not a PNG. The upload still carries the fixed
  // .png name, and the bytes arrive unchanged: neither is adapted to the other.
  const std::string jpeg = std::string("\xFF\xD8\xFF\xE0", 4) + "JFIF-bytes";
  FeedBackRequest::feedBackRequestNetWork()->feedBackAddImageAction(succeed(withPicture), fail(withPicture), kFeedback,
                                                                    jpeg);
  app.runUntilIdle();
  EXPECT_EQ(plain.successes, 1);
  EXPECT_EQ(withPicture.successes, 1);
  auto requests = app.requestsTo("/00/6");
  ASSERT_EQ(requests.size(), 2u);
  // Both requests are started before the loop runs, so the test does not rely on their order of
  // arrival and tells them apart by whether a file is attached.
  const auto& sentPlain = requests[0].files.empty() ? requests[0] : requests[1];
  const auto& sentPicture = requests[0].files.empty() ? requests[1] : requests[0];
  EXPECT_EQ(sentPlain.params, kFeedback);
  EXPECT_TRUE(sentPlain.files.empty());
  EXPECT_EQ(sentPicture.params, kFeedback);
  auto file = sentPicture.file("file");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->fileName, "feedbackimage.png");
  EXPECT_EQ(file->bytes, jpeg);
}

// The error closure runs once and the service sees one request, so trying again is left to the
// caller. The picture is just the text "png", since the bytes are not inspected on this path.
TEST_F(HelpRequests, AFailedPictureUploadIsReportedOnceAndNotRetried) {
  app.service.reply("/00/6", fake::Reply::withStatus(500));
  Outcome outcome;
  FeedBackRequest::feedBackRequestNetWork()->feedBackAddImageAction(succeed(outcome), fail(outcome), kFeedback, "png");
  app.runUntilIdle();
  EXPECT_EQ(outcome.successes, 0);
  EXPECT_EQ(outcome.failures, 1);
  EXPECT_EQ(app.requestsTo("/00/6").size(), 1u);
}

class HelpBar : public ::testing::Test {
 protected:
  test::AppEnvironment app;
};

// create() chooses the frame itself: the top is at 667 - 49 - 64 = 554. The width of 375 splits
// into two halves of 187.5, so the buttons meet without a gap.
TEST_F(HelpBar, SitsAboveTheBottomWithTheHotlineLeftAndFeedbackRight) {
  auto bar = ZQVClientHelpBotVIew::create();
  EXPECT_EQ(bar->frame(), ui::Rect(0, 667 - 49 - 64, 375, 49));
  EXPECT_EQ(bar->callButton()->frame(), ui::Rect(0, 0, 187.5, 49));
  EXPECT_EQ(bar->feedbackButton()->frame(), ui::Rect(187.5, 0, 187.5, 49));
  EXPECT_EQ(bar->callButton()->currentTitle(), "客服热线");
  EXPECT_EQ(bar->feedbackButton()->currentTitle(), "意见反馈");
  EXPECT_EQ(bar->callButton()->titleColorForState(ui::ControlState::Normal), ui::Color::rgb256(51, 51, 51));
  EXPECT_EQ(bar->callButton()->titleLabel()->font(), ui::Font::systemFont(16));
  EXPECT_TRUE(bar->callButton()->currentImage());
  EXPECT_TRUE(bar->feedbackButton()->currentImage());
}

TEST_F(HelpBar, EachButtonRunsItsOwnClosureAndAnUnsetOneIsIgnored) {
  auto screen = std::make_shared<ui::ViewController>();
  app.show(screen);
  auto bar = ZQVClientHelpBotVIew::create();
  // This screen stands without a navigation controller, so the bar is moved to 667 - 49 = 618, the
  // bottom edge of the full screen.
  bar->setFrame({0, 667 - 49, 375, 49});
  screen->view()->addSubview(bar);

  app.tap(*bar->callButton());
  app.tap(*bar->feedbackButton());  // nothing set: nothing happens, nothing breaks

  int calls = 0, feedbacks = 0;
  // Only the call closure is set at first. Tapping feedback then must leave calls at 1, which
  // shows that an unset button does not fall back on its neighbour's closure.
  bar->setCallClientHelpBlock([&] { ++calls; });
  app.tap(*bar->callButton());
  app.tap(*bar->feedbackButton());
  EXPECT_EQ(calls, 1);
  bar->setFeedBackClientHelpBlock([&] { ++feedbacks; });
  app.tap(*bar->feedbackButton());
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(feedbacks, 1);
}

}  // namespace
