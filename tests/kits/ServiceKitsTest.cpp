/*
 * Checks the analytics, sharing, feedback, push and location kits through their local versions.
 * Each test sets the outcome a kit is to report, issues requests and lets the environment run,
 * which delivers the callbacks, delegate events and notifications. Outcomes are set before the
 * request they are meant for, and several tests change them between requests to show which request
 * each one reaches. Feedback tests also move the environment's clock to give recordings and
 * playback a length.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "kits/Analytics.h"
#include "kits/FeedbackKit.h"
#include "kits/LocationService.h"
#include "kits/PushKit.h"
#include "kits/ShareKit.h"
#include "support/core/Environment.h"
#include "sys/Json.h"
#include "sys/NotificationCenter.h"

namespace {

using sys::Json;

class ServiceKitsTest : public ::testing::Test {
 protected:
  test::Environment env;
};

TEST_F(ServiceKitsTest, AnalyticsCountsEventsOnceStartedAndAnnouncesItsOnlineConfig) {
  kits::LocalAnalytics analytics;
  // Set before the update is asked for. The same value has to come back twice, in the notification
  // and from `onlineConfig()`.
  analytics.setOnlineConfigReply(Json{{"showBanner", "1"}});
  std::vector<Json> announced;
  auto token = sys::NotificationCenter::defaultCenter().addObserverForName(
      kits::Analytics::kOnlineConfigDidFinishedNotification, nullptr,
      [&](const sys::Notification& n) { announced.push_back(n.userInfo()); });

  analytics.event("Login");  // before start: not counted
  analytics.setLogEnabled(false);
  analytics.setAppVersion("2.3.0");
  analytics.startWithAppkey("0123456789abcdef01234567", 0, "");
  analytics.updateOnlineConfig();
  analytics.event("LByQQ");
  analytics.beginLogPageView("Home");
  analytics.endLogPageView("Home");
  env.runUntilIdle();

  EXPECT_TRUE(analytics.isStarted());
  // Page views are not events, and the login before the start is lost and not held back, so a
  // single name remains.
  EXPECT_EQ(analytics.events(), std::vector<std::string>{"LByQQ"});
  ASSERT_EQ(announced.size(), 1u);
  EXPECT_EQ(announced[0], (Json{{"showBanner", "1"}}));
  EXPECT_EQ(analytics.onlineConfig(), (Json{{"showBanner", "1"}}));
  const auto start = analytics.log().callsNamed("startWithAppkey");
  ASSERT_EQ(start.size(), 1u);
  EXPECT_EQ(start[0].arguments, (std::vector<std::string>{"<key>", "0", ""}));  // the key stays out of the log
  EXPECT_EQ(analytics.log().callsNamed("setAppVersion")[0].arguments, std::vector<std::string>{"2.3.0"});
}

TEST_F(ServiceKitsTest, SocialSignInReturnsTheAccountOnlyOnSuccess) {
  kits::LocalShareKit share;
  share.setInstalled("wechat", true);
  EXPECT_TRUE(share.isAppInstalled("wechat"));
  EXPECT_FALSE(share.isAppInstalled("qq"));

  kits::SocialAccount account;
  account.openId = "OPENID-1";
  account.usid = "USID-1";
  // Both platforms get the same account, so the response code alone decides whether it is kept:
  // 200 stores it, 500 doesn't.
  share.setLoginResult("qq", 200, account);
  share.setLoginResult("wxsession", 500, account);
  std::vector<kits::ShareResponse> responses;
  share.login("qq", [&](const kits::ShareResponse& r) { responses.push_back(r); });
  share.login("wxsession", [&](const kits::ShareResponse& r) { responses.push_back(r); });
  env.runUntilIdle();
  ASSERT_EQ(responses.size(), 2u);
  EXPECT_EQ(responses[0].responseCode, 200);
  EXPECT_EQ(responses[1].responseCode, 500);
  ASSERT_TRUE(share.socialAccount("qq"));
  EXPECT_EQ(share.socialAccount("qq")->openId, "OPENID-1");
  EXPECT_EQ(share.socialAccount("qq")->usid, "USID-1");
  // The test never sets this field. The kit fills it with the platform the sign-in was made for.
  EXPECT_EQ(share.socialAccount("qq")->platformName, "qq");
  EXPECT_FALSE(share.socialAccount("wxsession"));
}

TEST_F(ServiceKitsTest, SharesAnswerWithTheirTargetAndURLsReturnOnlyToConfiguredApps) {
  kits::LocalShareKit share;
  share.setWXAppId("wx1234567890abcdef", "secret", "http://host");
  share.setQQWithAppId("1101234567", "qqkey", "");
  EXPECT_EQ(share.configuration().wechatAppSecret, "secret");
  // The secret can be read from the configuration but must not appear in any argument of the call
  // log.
  for (const auto& call : share.log().calls()) {
    for (const auto& argument : call.arguments) EXPECT_NE(argument, "secret");
  }

  std::vector<kits::ShareResponse> responses;
  kits::ShareContent content{"看看这篇文章", "标题", "http://host/a/1", "social_icon"};
  // Nothing is shared until the kit is told how shares end: there is no app to share to.
  share.postSNS({"qq"}, content, [&](const kits::ShareResponse& r) { responses.push_back(r); });
  share.presentShareEditor("sina", content, [&](const kits::ShareResponse& r) { responses.push_back(r); });
  // The response code is taken when a share is requested. All four requests are made before the
  // loop runs, yet they answer with not shared twice, then 200, then 400.
  share.setShareResponseCode(200);
  share.postSNS({"wxtimeline"}, content, [&](const kits::ShareResponse& r) { responses.push_back(r); });
  share.setShareResponseCode(400);
  share.presentShareEditor("sina", content, [&](const kits::ShareResponse& r) { responses.push_back(r); });
  env.runUntilIdle();
  ASSERT_EQ(responses.size(), 4u);
  EXPECT_EQ(responses[0].responseCode, kits::LocalShareKit::kNotShared);
  EXPECT_EQ(responses[0].target, "qq");
  EXPECT_EQ(responses[1].responseCode, kits::LocalShareKit::kNotShared);
  EXPECT_EQ(responses[2].responseCode, 200);
  EXPECT_EQ(responses[2].target, "wxtimeline");
  EXPECT_EQ(responses[3].responseCode, 400);
  EXPECT_EQ(responses[3].target, "sina");

  EXPECT_TRUE(share.handleOpenURL("wxwx1234567890abcdef://oauth?code=1"));
  // The scheme has to carry the configured id: "tencent" followed by 1101234567 is accepted, while
  // the two addresses below match no configured app.
  EXPECT_TRUE(share.handleOpenURL("tencent1101234567://qzapp"));
  EXPECT_FALSE(share.handleOpenURL("wxother://oauth"));
  EXPECT_FALSE(share.handleOpenURL("vavo://open"));
}

// Turns each callback into a word in one list, so a test can check the outcome and the order of
// posts, fetches and playback together.
class RecordingFeedbackDelegate : public kits::FeedbackKitDelegate {
 public:
  std::vector<std::string> events;
  void getFinishedWithError(const std::optional<sys::Error>& e) override { events.push_back(e ? "get failed" : "got"); }
  void postFinishedWithError(const std::optional<sys::Error>& e) override {
    events.push_back(e ? "post failed" : "posted");
  }
  void audioPlayerDidFinishPlaying() override { events.push_back("played"); }
};

TEST_F(ServiceKitsTest, FeedbackThreadKeepsRepliesAndPlaysAudioForItsLength) {
  auto kit = std::make_shared<kits::LocalFeedbackKit>();
  auto delegate = std::make_shared<RecordingFeedbackDelegate>();
  kit->setDelegate(delegate);

  kit->post(Json{{"content", "打不开作业"}, {"type", "user_reply"}});
  // The picture is posted as raw bytes. The thread holds only a `pic_id` for it, and `imageByID`
  // gives the bytes back.
  kit->post(Json{{kits::FeedbackKit::kMediaImageKey, "\x89PNG-bytes"}});
  kit->post(Json{{"audio", "/feedback/a.amr"}, {"audio_length", 3}});
  kit->addServiceReply("请更新到最新版本", 1772409700000);
  // Holds for the next request only: the post below fails, and the `get` after it succeeds.
  kit->setNextError(sys::Error{"FeedbackErrorDomain", 1, {}});
  kit->post(Json{{"content", "lost"}});
  kit->get();
  env.runUntilIdle();
  // Five events for six steps: a reply from the service calls no delegate method.
  EXPECT_EQ(delegate->events, (std::vector<std::string>{"posted", "posted", "posted", "post failed", "got"}));

  const Json replies = kit->topicAndReplies();
  ASSERT_EQ(replies.size(), 5u);
  EXPECT_EQ(replies[0]["content"], "打不开作业");
  EXPECT_EQ(replies[0]["type"], "user_reply");
  EXPECT_EQ(kit->imageByID(replies[1]["pic_id"].get<std::string>()), "\x89PNG-bytes");
  // A post that failed stays in the thread, marked `is_failed`. The service's reply was added
  // before it but is listed after it.
  EXPECT_EQ(replies[3]["is_failed"], true);
  EXPECT_EQ(replies[4]["content"], "请更新到最新版本");
  EXPECT_NE(replies[4]["type"], "user_reply");
  EXPECT_EQ(replies[4]["created_at"], "1772409700000");

  delegate->events.clear();
  const std::string audioReply = replies[2]["reply_id"];
  kit->startPlaybackWithReplyId(audioReply);
  // The clip was posted with a length of 3 seconds. Nothing may be reported at 2.9, and the
  // further 0.1 completes it.
  env.advance(2.9);
  EXPECT_TRUE(delegate->events.empty());
  env.advance(0.1);
  EXPECT_EQ(delegate->events, std::vector<std::string>{"played"});

  kit->startPlaybackWithReplyId(audioReply);
  kit->stopPlayback();
  kit->startPlaybackWithReplyId("no-such-reply");
  // Longer than the 3-second clip, so a playback that had not really stopped would report its end
  // here. The unknown reply id starts nothing either.
  env.advance(5);
  EXPECT_EQ(delegate->events.size(), 1u);
}

// Builds the user info that names the thread's owner. `plain` holds an id, an underscore and a
// display name.
Json contactOf(const std::string& plain) { return Json{{"contact", {{"phone", ""}, {"plain", plain}}}}; }

TEST_F(ServiceKitsTest, FeedbackThreadsBelongToTheUserNamedLast) {
  auto kit = std::make_shared<kits::LocalFeedbackKit>();
  kit->updateUserInfo(contactOf("20001_王芳"));
  kit->post(Json{{"content", "王芳的问题"}});
  kit->addServiceReply("给王芳的回复", 1772409700000);
  kit->updateUserInfo(contactOf("20002_李雷"));
  // The thread can be read straight after this call, without running the loop first.
  kit->get();
  EXPECT_EQ(kit->topicAndReplies(), Json::array()) << "another parent sees nothing of it";
  kit->post(Json{{"content", "李雷的问题"}});
  // The name has changed but the id 20001 has not, and the first thread comes back. The owner is
  // the part before the underscore, not the whole text.
  kit->updateUserInfo(contactOf("20001_王芳改名"));
  kit->get();
  const Json replies = kit->topicAndReplies();
  ASSERT_EQ(replies.size(), 2u);
  EXPECT_EQ(replies[0]["content"], "王芳的问题");
  EXPECT_EQ(replies[1]["content"], "给王芳的回复");
}

TEST_F(ServiceKitsTest, AVoicePostWithoutAFileSendsTheRecordingSavedLast) {
  auto kit = std::make_shared<kits::LocalFeedbackKit>();
  auto delegate = std::make_shared<RecordingFeedbackDelegate>();
  kit->setDelegate(delegate);
  // The empty `audio` asks for the saved recording. The length "2" differs on purpose from the 4
  // seconds recorded below: the reply shows "4", so the recording's own length wins.
  const Json voicePost{{"audio", ""}, {"audio_length", "2"}};

  kit->post(voicePost);  // nothing recorded yet
  env.runUntilIdle();
  EXPECT_EQ(delegate->events, std::vector<std::string>{"post failed"});
  // This failed post leaves no entry, since there was no recording to send.
  EXPECT_EQ(kit->topicAndReplies(), Json::array());

  kit->startRecording();
  env.advance(4.0);
  kit->stopRecording();
  // Saving needs a recording that was stopped first. Only then does `savedRecording()` return
  // something, and the post that sends it clears it again.
  kit->saveFile();
  ASSERT_TRUE(kit->savedRecording());
  kit->post(voicePost);
  env.runUntilIdle();
  const Json replies = kit->topicAndReplies();
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0]["audio_length"], "4");
  EXPECT_TRUE(std::filesystem::exists(replies[0]["audio"].get<std::string>()));
  EXPECT_FALSE(kit->savedRecording()) << "sent once";

  // A cancelled recording is never saved.
  kit->startRecording();
  env.advance(1.0);
  kit->cancelRecording();
  kit->saveFile();
  EXPECT_FALSE(kit->savedRecording());
}

TEST_F(ServiceKitsTest, PushKitKeepsTokenAndAliases) {
  kits::LocalPushKit push;
  push.startWithAppkey("key", Json::object());
  push.registerDeviceToken("abcd");
  std::vector<bool> answers;
  // Answered with success although the error is set before the loop runs, so the outcome is fixed
  // at the call.
  push.addAlias("uuid-1", "feedback", [&](const std::optional<sys::Error>& e) { answers.push_back(!e); });
  // The same alias again, with no callback, adds no second entry to `aliases()`.
  push.addAlias("uuid-1", "feedback", {});
  push.setAliasError(sys::Error{"PushErrorDomain", 2, {}});
  push.addAlias("uuid-2", "feedback", [&](const std::optional<sys::Error>& e) { answers.push_back(!e); });
  env.runUntilIdle();
  EXPECT_TRUE(push.isStarted());
  EXPECT_EQ(push.deviceToken(), "abcd");
  EXPECT_EQ(answers, (std::vector<bool>{true, false}));
  EXPECT_EQ(push.aliases(), (std::vector<std::pair<std::string, std::string>>{{"uuid-1", "feedback"}}));
}

TEST_F(ServiceKitsTest, LocationFindsThePositionAndItsAddress) {
  auto location = std::make_shared<kits::LocalLocationService>();
  EXPECT_TRUE(location->start("map-key"));
  location->setPosition({31.2304, 121.4737});
  location->setAddress({"100号", "南京东路", "黄浦区", "上海市", "上海市"});

  std::optional<kits::Coordinate> found;
  location->startUserLocationService([&](const std::optional<kits::Coordinate>& p, const std::optional<sys::Error>&) {
    found = p;
  });
  env.runUntilIdle();
  ASSERT_TRUE(found);
  EXPECT_EQ(*found, (kits::Coordinate{31.2304, 121.4737}));

  kits::AddressDetail address;
  // Starts at a value the kit is not set to report, so the 0 checked below shows that the callback
  // really ran.
  int code = -1;
  // The return value says only that the request was accepted. The address and its code arrive
  // later through the callback.
  EXPECT_TRUE(location->reverseGeoCode(*found, [&](const kits::AddressDetail& a, int c) {
    address = a;
    code = c;
  }));
  env.runUntilIdle();
  EXPECT_EQ(code, 0);
  EXPECT_EQ(address.district, "黄浦区");
  EXPECT_EQ(address.streetName, "南京东路");

  // Stopped before the answer: nothing arrives. Failures come as errors and codes.
  int answers = 0;
  location->startUserLocationService([&](auto&&...) { ++answers; });
  location->stopUserLocationService();
  location->setLocationError(sys::Error{"LocationErrorDomain", 1, {}});
  std::optional<sys::Error> failure;
  // Starting again after the stop brings an answer for this request only. The callback of the
  // stopped one stays silent, so `answers` remains 0.
  location->startUserLocationService([&](const std::optional<kits::Coordinate>& p, const std::optional<sys::Error>& e) {
    EXPECT_FALSE(p);
    failure = e;
  });
  location->setGeoCodeErrorCode(4);
  location->reverseGeoCode(*found, [&](const kits::AddressDetail&, int c) { code = c; });
  env.runUntilIdle();
  EXPECT_EQ(answers, 0);
  EXPECT_TRUE(failure);
  EXPECT_EQ(code, 4);
  // A refusal shows at once as a false return value, unlike a failed lookup, which is accepted and
  // then reports its code.
  location->setRefusesGeoCode(true);
  EXPECT_FALSE(location->reverseGeoCode(*found, {}));
}

}  // namespace
