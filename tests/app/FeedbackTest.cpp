/*
 * Drives the feedback wrapper through its static calls and checks what comes out at three places:
 * the call logs of local kits, the chat rows built from the kit's replies, and a delegate that
 * records completions. The fixture installs the kits as shared objects and signs in a parent
 * before it starts the wrapper. Tests queue fetches and posts, then run the main loop until idle,
 * because results are read only after that. The wrapper, kits and sign-in are shared state, so
 * each test starts from a reset wrapper and new kits.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "accounts/StoredSignIn.h"
#include "accounts/ZQVUserInformation.h"
#include "app/AppHooks.h"
#include "app/ZQVFeedback.h"
#include "kits/ChatMessage.h"
#include "kits/FeedbackKit.h"
#include "kits/PushKit.h"
#include "messaging/MessageModelManager.h"
#include "settings/screens/ZQVFeedBackChatViewController.h"
#include "support/app/AppEnvironment.h"
#include "sys/Config.h"
#include "sys/DateFormat.h"
#include "sys/Json.h"
#include "sys/MainLoop.h"

namespace {

using sys::Json;

// Keeps completions in arrival order, with an empty optional for success, so a test can check both
// how many came and which one failed.
class RecordingDelegate : public ZQVFeedbackDataDelegate {
 public:
  void getFinishedWithError(const std::optional<sys::Error>& error) override { finished.push_back(error); }
  void audioPlayerDidFinishPlaying() override { ++playbacksFinished; }
  std::vector<std::optional<sys::Error>> finished;
  int playbacksFinished = 0;
};

// The feedback wrapper set up over local kits, with a parent signed in.
class Feedback : public ::testing::Test {
 protected:
  void SetUp() override {
    // The conversation screen the kit opens comes from the app's start-up wiring.
    registerSettingsHooks();
    // The kits go in before the options call below, since the set-up calls it triggers must land
    // in these logs.
    kits::FeedbackKit::setShared(kit);
    kits::PushKit::setShared(push);
    ZQVFeedback::resetShared();
    ZQVUserInformation::userInformationSucceed({{"result", 1}, {"msg", ""}, {"data", parent()}});
    ZQVFeedback::setFeedBackMessageOptions(Json::object());
    ZQVFeedback::feedbackSynchronous()->setDelegate(delegate);
  }
  void TearDown() override {
    // The wrapper goes first, while the kits it was started with are still installed. Clearing the
    // shared pointers then keeps this test's kits out of the next one.
    ZQVFeedback::resetShared();
    kits::FeedbackKit::setShared(nullptr);
    kits::PushKit::setShared(nullptr);
  }
  static Json parent() {
    Json user = test::AppEnvironment::parent();
    user["avatar"] = "http://example.test/avatar/20001.png";
    return user;
  }
  // Today at the given local time, in milliseconds since 1970.
  std::int64_t todayAt(const std::string& time) {
    // Takes the local date from the clock and parses it back with the wanted time. The result of
    // parsing is dereferenced unchecked, so the time must be in the form HH:mm:ss. Seconds become
    // 64-bit before the multiplication to milliseconds.
    const std::string day = sys::formatDate(sys::now(), "yyyy-MM-dd");
    return static_cast<std::int64_t>(*sys::parseDate(day + " " + time, "yyyy-MM-dd HH:mm:ss")) * 1000;
  }
  // Throws std::bad_variant_access on a time row, so a row of the wrong kind fails the test.
  static std::shared_ptr<MessageModel> row(const ZQVFeedbackRow& r) { return std::get<std::shared_ptr<MessageModel>>(r); }

  // Declared first, so it is built before the kits and the delegate and destroyed after them.
  test::AppEnvironment app;
  std::shared_ptr<kits::LocalFeedbackKit> kit = std::make_shared<kits::LocalFeedbackKit>();
  std::shared_ptr<kits::LocalPushKit> push = std::make_shared<kits::LocalPushKit>();
  std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

TEST_F(Feedback, SetUpStartsBothKitsWithTheAnalyticsKey) {
  // Compared with the whole log, so an extra, missing or reordered set-up call fails the test.
  std::vector<kits::KitCall> expected = {{"setAudioEnabled", {"1"}},
                                         {"setAppkey", {"<key>"}},
                                         {"setLogEnabled", {"0"}},
                                         {"setFeedbackViewController", {"screen", "1"}}};
  EXPECT_EQ(kit->log().calls(), expected);
  EXPECT_TRUE(std::dynamic_pointer_cast<ZQVFeedBackChatViewController>(kit->feedbackViewController()))
      << "a new conversation screen is the kit's, pushed";
  EXPECT_TRUE(push->isStarted());
  EXPECT_EQ(ZQVFeedback::feedbackSynchronous()->feedback(), kit);

  ZQVFeedback::setFeedBackDeviceToken("a1b2c3");
  app.runUntilIdle();
  EXPECT_EQ(push->deviceToken(), "a1b2c3");
  ASSERT_EQ(push->aliases().size(), 1u);
  EXPECT_EQ(push->aliases()[0], std::make_pair(kit->uuid(), kit->messageType()));
}

TEST_F(Feedback, RepliesAreFetchedAndPostedThroughTheKit) {
  ZQVFeedback::updateUserInfo("13800138000");
  EXPECT_EQ(kit->userInfo(), (Json{{"contact", {{"phone", "13800138000"}, {"qq", ""}, {"email", ""}, {"plain", "20001_王芳"}}}}));

  ZQVFeedback::postMessage("作业打不开");
  kit->addServiceReply("您好，请更新到最新版本", todayAt("10:00:00"));
  ZQVFeedback::getMessage();
  app.runUntilIdle();
  ASSERT_EQ(delegate->finished.size(), 2u) << "the post and the fetch";
  EXPECT_FALSE(delegate->finished[0]);
  EXPECT_FALSE(delegate->finished[1]);
  auto posts = kit->log().callsNamed("post");
  ASSERT_EQ(posts.size(), 1u);
  // Parsed before comparing, so the key order of the logged text does not matter.
  EXPECT_EQ(Json::parse(posts[0].arguments[0]),
            (Json{{"content", "作业打不开"}, {"gender", "1"}, {"age_group", "3"}, {"type", "user_reply"}}));

  sys::Error failure{"feedback", 3, {{"ZQVMsg", "网络异常"}}};
  // Set after the loop has gone idle, so the two earlier requests are already complete and the
  // error meets the next post.
  kit->setNextError(failure);
  ZQVFeedback::postMessage("再试一次");
  app.runUntilIdle();
  ASSERT_EQ(delegate->finished.size(), 3u);
  EXPECT_EQ(delegate->finished[2], failure) << "a failed post reaches the screen as a failed fetch would";
}

TEST_F(Feedback, RepliesBecomeChatRowsWithTimeRowsFiveMinutesApart) {
  // The gap counts from the last time row, not from the previous reply. 10:04 is four minutes
  // after the 10:00 row and gets none; 10:06 is six minutes after it and gets one, though only two
  // minutes after 10:04. Three replies and two time rows make five.
  for (const char* time : {"10:00:00", "10:04:00", "10:06:00"}) kit->addServiceReply(std::string("at ") + time, todayAt(time));
  ZQVFeedback::getMessage();
  app.runUntilIdle();
  auto rows = ZQVFeedback::feedBackMessageList();
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(std::get<std::string>(rows[0]), "10:00");
  EXPECT_EQ(row(rows[1])->content, "at 10:00:00");
  EXPECT_EQ(row(rows[2])->content, "at 10:04:00");
  EXPECT_EQ(std::get<std::string>(rows[3]), "10:06");
  EXPECT_EQ(row(rows[4])->content, "at 10:06:00");
}

TEST_F(Feedback, TimeRowsNameYesterdayAndOlderDays) {
  const std::int64_t day = 86400 * 1000LL;
  const std::int64_t midnight = todayAt("00:00:00");
  struct Case {
    std::int64_t at;
    std::string text;
  };
  // Oldest first. The first case is noon two days ago, with its text computed because the date
  // moves; 43200 is twelve hours in seconds, as formatDate takes seconds. The second is 22 * 60 +
  // 10 = 1330 minutes into yesterday, the third 545 minutes into today.
  const Case cases[] = {
      {midnight - 2 * day + 12 * 3600 * 1000LL, sys::formatDate((midnight - 2 * day) / 1000 + 43200, "yyyy-MM-dd")},
      {midnight - day + (22 * 60 + 10) * 60 * 1000LL, "昨天22:10"},
      {midnight + (9 * 60 + 5) * 60 * 1000LL, "09:05"},
  };
  for (const auto& c : cases) kit->addServiceReply("reply", c.at);
  ZQVFeedback::getMessage();
  app.runUntilIdle();
  auto rows = ZQVFeedback::feedBackMessageList();
  ASSERT_EQ(rows.size(), 6u);
  // The replies lie hours apart, so each has its own time row, at indexes 0, 2 and 4.
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(std::get<std::string>(rows[2 * i]), cases[i].text) << i;
}

TEST_F(Feedback, EachKindOfReplyMakesItsRow) {
  std::ifstream file(app.sourceDir() / "resources" / "images" / "Bitmap@2x.png", std::ios::binary);
  const std::string png((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // A file that could not be opened also reads as an empty string, so this stops the test before a
  // picture is posted.
  ASSERT_FALSE(png.empty());
  kit->addServiceReply("客服的回复", todayAt("09:00:00"));
  ZQVFeedback::getMessage();
  ZQVFeedback::postMessage("文字");
  ZQVFeedback::postMessageImage(png);
  ZQVFeedback::postMessageAudio("feedback/voice-1.amr", 7);
  // Earlier posts are still waiting for the loop here, yet only the last row is expected to fail:
  // the error belongs to the next call made, not the next one delivered.
  kit->setNextError(sys::Error{"feedback", 1, {}});
  ZQVFeedback::postMessage("没发出去");
  app.runUntilIdle();

  std::vector<std::shared_ptr<MessageModel>> models;
  for (const auto& r : ZQVFeedback::feedBackMessageList()) {
    // Time rows are skipped, so the checks do not depend on where they fall.
    if (std::holds_alternative<std::shared_ptr<MessageModel>>(r)) models.push_back(row(r));
  }
  ASSERT_EQ(models.size(), 5u);
  const auto replies = kit->topicAndReplies();
  struct Case {
    int type;
    bool isSender;
    int status;
  };
  // In posting order: service text, own text, picture, voice, failed text. The types are 1 for
  // text, 2 for a picture and 5 for voice; status 2 marks a delivered message and 3 a failed one.
  const Case cases[] = {{1, false, 2}, {1, true, 2}, {2, true, 2}, {5, true, 2}, {1, true, 3}};
  for (std::size_t i = 0; i < models.size(); ++i) {
    EXPECT_EQ(models[i]->type, cases[i].type) << i;
    EXPECT_EQ(models[i]->isSender, cases[i].isSender) << i;
    EXPECT_EQ(models[i]->status(), cases[i].status) << i;
    EXPECT_TRUE(models[i]->isRead);
    EXPECT_FALSE(models[i]->isChatGroup);
    // Rows and kit replies are matched by index, so this also checks that the order is kept.
    EXPECT_EQ(models[i]->messageId(), replies[i]["reply_id"].get<std::string>());
    ASSERT_TRUE(models[i]->message);
    EXPECT_EQ(models[i]->message->messageId, models[i]->messageId());
  }
  ASSERT_TRUE(models[2]->image);
  EXPECT_EQ(models[2]->size, (ui::Size{240, 240}));
  EXPECT_EQ(models[2]->thumbnailSize, (ui::Size{240, 240}));
  EXPECT_EQ(models[3]->remotePath, "feedback/voice-1.amr");
  EXPECT_EQ(models[3]->time, 7);

  // Sender and receiver swap with direction: the service is the "from" side here and the "to" side
  // in the parent's own message below.
  EXPECT_EQ(models[0]->message->ext(), (Json{{"fromAvatar", "feed_sys_avatar_icon"},
                                             {"fromConversavtionName", "岚舟网客服"},
                                             {"toAvatar", "http://example.test/avatar/20001.png"},
                                             {"toConversavtionName", "王芳"}}));
  EXPECT_EQ(models[1]->message->ext(), (Json{{"fromAvatar", "http://example.test/avatar/20001.png"},
                                             {"fromConversavtionName", "王芳"},
                                             {"toAvatar", "feed_sys_avatar_icon"},
                                             {"toConversavtionName", "岚舟网客服"}}));
}

TEST_F(Feedback, ATextReplyWithAPictureIsShownAsText) {
  // Posted straight to the kit, past the wrapper's own post methods, to get text and picture data
  // into one reply. The text decides the row type, and no image is set.
  kit->post(Json{{"content", "看图"}, {kits::FeedbackKit::kMediaImageKey, "not-a-picture"}});
  app.runUntilIdle();
  auto rows = ZQVFeedback::feedBackMessageList();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(row(rows[1])->type, 1);
  EXPECT_EQ(row(rows[1])->content, "看图");
  EXPECT_FALSE(row(rows[1])->image);
}

TEST_F(Feedback, APushRefetchesOnlyOnTheConversationPage) {
  const Json payload{{"feedback", "1"}};
  ZQVFeedback::FeedbackKitDidReceiveRemoteNotification(payload);
  ZQVFeedback::feedbackSynchronous()->setIsInFeedbaackPage(true);
  ZQVFeedback::FeedbackKitDidReceiveRemoteNotification(payload);
  // Two pushes but one logged call: the first came before the page flag was set and did not reach
  // the kit.
  EXPECT_EQ(kit->log().callsNamed("didReceiveRemoteNotification").size(), 1u);
  EXPECT_EQ(kit->log().callsNamed("get").size(), 1u);

  // Nobody signed in: the push is left alone.
  ZQVUserInformation::synchronousInfo()->setLoginUserInfo(nullptr);
  // The page flag is still set, so the unchanged count below is due to the missing sign-in alone.
  StoredSignIn::remove();
  ZQVFeedback::FeedbackKitDidReceiveRemoteNotification(payload);
  EXPECT_EQ(kit->log().callsNamed("get").size(), 1u);
}

TEST_F(Feedback, AnAudioReplyPlaysToItsEnd) {
  ZQVFeedback::postMessageAudio("feedback/voice-2.amr", 4);
  app.runUntilIdle();
  // The kit assigns the id, so it is read back once the post has gone through.
  const std::string replyId = kit->topicAndReplies()[0]["reply_id"];
  ZQVFeedback::setCurrentReplyId(replyId);
  ZQVFeedback::startPlaybackWithReplyId(replyId);
  // The clip lasts 4 seconds: nothing is reported at 3.9, and one finish at 4.1.
  app.advance(3.9);
  EXPECT_EQ(delegate->playbacksFinished, 0);
  app.advance(0.2);
  EXPECT_EQ(delegate->playbacksFinished, 1);
  for (auto recorder : {&ZQVFeedback::startRecording, &ZQVFeedback::stopRecording, &ZQVFeedback::saveFile}) recorder();
  std::vector<std::string> names;
  for (const auto& call : kit->log().calls()) names.push_back(call.name);
  // Only the tail is compared, because set-up, post and playback calls may come before it in the
  // log.
  EXPECT_EQ(std::vector<std::string>(names.end() - 3, names.end()),
            (std::vector<std::string>{"startRecording", "stopRecording", "saveFile"}));
}

}  // namespace
