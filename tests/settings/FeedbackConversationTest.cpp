/*
 * Runs the feedback chat screen against a local feedback kit and image picker, from opening it
 * through the wrapper to sending text, pictures and recordings. What a test sends passes through
 * the chat to the kit and returns as rows of dataSource(), where it is checked, or in the kit's
 * call log. A row is either a time string or a message model, and shape() and models() reduce the
 * rows to something easy to compare. Kit, picker and wrapper are shared by the process, so they
 * are installed before each test and dropped after it. Answers arrive during runUntilIdle(), so
 * results are read after it.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "SettingsFixture.h"
#include "accounts/ZQVUserInformation.h"
#include "app/ZQVFeedback.h"
#include "kits/ChatMessage.h"
#include "kits/FeedbackKit.h"
#include "kits/ImagePicker.h"
#include "messaging/IMChatBaseBubbleView.h"
#include "messaging/IMChatViewCell.h"
#include "messaging/IMMessageToolBar.h"
#include "messaging/MessageModelManager.h"
#include "settings/screens/ZQVFeedBackChatViewController.h"
#include "sys/DateFormat.h"
#include "sys/MainLoop.h"
#include "sys/NotificationCenter.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

namespace {

namespace fs = std::filesystem;
using sys::Json;
using Chat = ZQVFeedBackChatViewController;

// A signed-in parent, the feedback wrapper set up over the local kit, and the test's album.
class FeedbackConversation : public SettingsFixture {
 protected:
  // Kit and picker are installed before the sign-in and before the wrapper is reset, so those
  // steps already meet the test's own objects. If the assertion fails, gtest skips the test body
  // but still calls TearDown().
  void SetUp() override {
    kits::FeedbackKit::setShared(kit);
    picker = std::make_shared<kits::LocalImagePicker>();
    kits::ImagePicker::setShared(picker);
    ASSERT_TRUE(signedIn());
    // Starts with a new wrapper, so the page flag and user details of an earlier test do not carry
    // over.
    ZQVFeedback::resetShared();
    ZQVFeedback::setFeedBackMessageOptions(Json::object());
    // The kit keeps a thread per user: what a test puts in goes to the signed-in parent's.
    ZQVFeedback::updateUserInfo("13800138000");
  }
  // Left in place, the shared slots would keep this test's kit and picker alive and hand them to
  // the next test.
  void TearDown() override {
    ZQVFeedback::resetShared();
    kits::FeedbackKit::setShared(nullptr);
    kits::ImagePicker::setShared(nullptr);
  }
  // As the wrapper's "new feedback" alert does when its second button is chosen.
  std::shared_ptr<Chat> open() {
    // Button 0 is "取消", so index 1 below means "查看". The alert is not put on screen; it merely
    // serves as the argument of the delegate call.
    auto alert = std::make_shared<ui::AlertView>("", "", std::weak_ptr<ui::AlertViewDelegate>(), "取消",
                                                 std::vector<std::string>{"查看"});
    ZQVFeedback::feedbackSynchronous()->alertViewDidDismissWithButtonIndex(*alert, 1);
    app.advance(0.5);
    app.runUntilIdle();
    return topAs<Chat>();
  }
  // Gives milliseconds: the parsed seconds times 1000. The parse result is dereferenced unchecked,
  // so the time must be in the form "HH:mm:ss".
  static std::int64_t todayAt(const std::string& time) {
    const std::string day = sys::formatDate(sys::now(), "yyyy-MM-dd");
    return static_cast<std::int64_t>(*sys::parseDate(day + " " + time, "yyyy-MM-dd HH:mm:ss")) * 1000;
  }
  // "time" for a time row, else the kind ("text", "picture", "voice") and side of the message row.
  static std::vector<std::string> shape(const Chat& chat) {
    std::vector<std::string> out;
    for (const auto& row : chat.dataSource()) {
      if (std::holds_alternative<std::string>(row)) {
        out.push_back("time");
        continue;
      }
      const auto& model = std::get<std::shared_ptr<MessageModel>>(row);
      // An unknown type becomes "?" instead of being left out, so it shows up in a comparison of
      // shapes.
      const char* kind = model->type == 1 ? "text" : model->type == 2 ? "picture" : model->type == 5 ? "voice" : "?";
      out.push_back(std::string(model->isSender ? "me " : "service ") + kind);
    }
    return out;
  }
  // Skips the time rows and keeps the order. Index 0 is therefore the first message, although in
  // the table it stands at row 1, below its time row.
  static std::vector<std::shared_ptr<MessageModel>> models(const Chat& chat) {
    std::vector<std::shared_ptr<MessageModel>> out;
    for (const auto& row : chat.dataSource())
      if (auto model = std::get_if<std::shared_ptr<MessageModel>>(&row)) out.push_back(*model);
    return out;
  }
  fs::path pictureFile(const std::string& name) {
    auto path = app.root() / name;
    auto bytes = ui::Image::withColor(ui::Color::rgb256(30, 120, 200), {90, 60})->pngData();
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // when its path is returned.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
  }
  // Hands the chat the event that a bubble would send, so no bubble needs to be laid out on
  // screen.
  void tapBubble(Chat& chat, const std::shared_ptr<MessageModel>& model) {
    chat.routerEventWithName(kRouterEventAudioBubbleTapEventName, Json::object(), {{"message", model}});
    app.runUntilIdle();
  }
  // Counts from the creation of the kit, including calls the test itself made on it.
  std::size_t calls(const char* name) const { return kit->log().callsNamed(name).size(); }

  // gtest builds a new fixture object per test, so each test has a kit with its own log and
  // conversations.
  std::shared_ptr<kits::LocalFeedbackKit> kit = std::make_shared<kits::LocalFeedbackKit>();
  std::shared_ptr<kits::LocalImagePicker> picker;
};

TEST_F(FeedbackConversation, OpensFromTheNewReplyAlertWithTimeRowsFiveMinutesApart) {
  // The gap is measured from the last time row, not from the last message. 10:06 is just 120 s
  // after 10:04 but 360 s after the row at 10:00, so it gets a new one; 10:20 is 840 s after that
  // and gets another. Four replies thus make seven rows.
  for (const char* time : {"10:00:00", "10:04:00", "10:06:00", "10:20:00"})
    kit->addServiceReply(std::string("客服 ") + time, todayAt(time));
  auto chat = open();
  ASSERT_TRUE(chat);
  EXPECT_TRUE(shows("问题反馈"));
  EXPECT_EQ(calls("get"), 1u);
  EXPECT_TRUE(ZQVFeedback::feedbackSynchronous()->isInFeedbaackPage());
  EXPECT_TRUE(chat->isThisPage());
  EXPECT_EQ(kit->userInfo()["contact"]["phone"], "13800138000");
  // The plain contact joins the user's id and name with an underscore.
  EXPECT_EQ(kit->userInfo()["contact"]["plain"], "20001_王芳");

  // 10:04 lies 240 s after the time row, 10:06 360 s.
  EXPECT_EQ(shape(*chat), (std::vector<std::string>{"time", "service text", "service text", "time", "service text",
                                                    "time", "service text"}));
  auto table = chat->tableview();
  EXPECT_EQ(chat->tableViewHeightForRowAtIndexPath(*table, {0, 0}), Chat::kTimeRowHeight);
  // Row 0 is the time and row 1 the first reply, which need different cell classes and heights.
  auto timeCell = chat->tableViewCellForRowAtIndexPath(*table, {0, 0});
  EXPECT_TRUE(std::dynamic_pointer_cast<IMChatTimeCell>(timeCell));
  EXPECT_EQ(timeCell->textLabel()->text(), "10:00");
  EXPECT_TRUE(std::dynamic_pointer_cast<IMChatViewCell>(chat->tableViewCellForRowAtIndexPath(*table, {0, 1})));
  EXPECT_GE(*chat->tableViewHeightForRowAtIndexPath(*table, {0, 1}), 72.0);
  // The input bar sits under the list.
  EXPECT_EQ(chat->chatToolBar()->frame().maxY(), chat->view()->frame().height());
  EXPECT_TRUE(shows("客服 10:20:00"));
}

// A short conversation made short enough to scroll by the face panel: when the panel goes, the
// replies stand from the list's top again, with no empty band under the last one.
TEST_F(FeedbackConversation, AShortConversationStandsFromTheTopWhenThePanelGoes) {
  // The replies lie within three minutes, so they share one time row. They must be few enough to
  // fit the full list and long enough to overflow it once the panel is open; both are asserted
  // below.
  for (const char* time : {"10:00:00", "10:01:00", "10:02:00", "10:03:00"})
    kit->addServiceReply(std::string("客服 ") + time + "：您好，请问还有什么可以帮您？", todayAt(time));
  auto chat = open();
  ASSERT_TRUE(chat);
  auto table = chat->tableview();
  auto bar = chat->chatToolBar();
  ASSERT_LT(table->contentSize().height, table->frame().height()) << "a conversation shorter than the list";
  app.tap(*bar->faceButton());
  app.advance(0.5);
  app.runUntilIdle();
  ASSERT_GT(table->contentSize().height, table->frame().height()) << "the short list scrolls";
  // The list has to be scrolled at this point, or the final check would pass without anything
  // having moved back.
  ASSERT_GT(table->contentOffset().y, 0);
  const ui::Rect list = test::UiEnvironment::frameInWindow(*table);
  // A touch 10 points below the list's top edge is clear of the input bar and closes the panel, as
  // the bar's default height then shows.
  app.tapAt({list.midX(), list.y() + 10});
  app.advance(0.5);
  app.runUntilIdle();
  ASSERT_EQ(bar->frame().height(), IMMessageToolBar::defaultHeight());
  // Compared with the minimum offset and not with zero, since an inset would move the list's top
  // position.
  EXPECT_EQ(table->contentOffset().y, table->minimumContentOffset().y);
}

TEST_F(FeedbackConversation, TextIsSentTrimmedAndBlanksAreNot) {
  auto chat = open();
  ASSERT_TRUE(chat);
  // Empty, spaces only, and a tab among spaces: each is empty after trimming, so the kit must not
  // be called at all.
  for (const char* blank : {"", "   ", " \t "}) chat->didSendText(blank);
  app.runUntilIdle();
  EXPECT_EQ(calls("post"), 0u);

  chat->didSendText("  作业打不开 \t");
  app.runUntilIdle();
  ASSERT_EQ(calls("post"), 1u);
  // The log keeps the posted content as JSON text in the first argument. Checking it there shows
  // that the trimming happens before the post and not just in the display.
  EXPECT_EQ(Json::parse(kit->log().callsNamed("post")[0].arguments[0])["content"], "作业打不开");
  EXPECT_EQ(shape(*chat), (std::vector<std::string>{"time", "me text"}));
  EXPECT_TRUE(shows("作业打不开"));
  // The parent's own reply: a green bubble on the right.
  auto cell = std::dynamic_pointer_cast<IMChatViewCell>(chat->tableview()->cellForRowAtIndexPath({0, 1}));
  // Row 1 holds the message because row 0 is the time row.
  ASSERT_TRUE(cell && cell->bubbleView());
  const ui::Point centre = test::UiEnvironment::centerInWindow(*cell->bubbleView());
  EXPECT_GT(centre.x, 375.0 / 2);
  // Inside its left padding, clear of the text.
  const double left = centre.x - cell->bubbleView()->frame().width() / 2;
  const ui::Color bubble = test::UiEnvironment::colorAt(app.snapshot(), {left + 6, centre.y});
  // Green has to exceed red and blue by 0.1 each, which tells a green bubble from a white or grey
  // one without fixing the exact shade.
  EXPECT_GT(bubble.g, bubble.r + 0.1);
  EXPECT_GT(bubble.g, bubble.b + 0.1);
  screenshot("settings-feedback-conversation");
}

TEST_F(FeedbackConversation, PicturesComeFromTheAlbumOrTheCamera) {
  auto chat = open();
  ASSERT_TRUE(chat);
  // The choices are used up in order, one per request, whether it is for the album or the camera.
  // The third request below finds none and must add no row.
  picker->setChoices({pictureFile("album.png"), pictureFile("camera.png")});
  auto more = std::dynamic_pointer_cast<IMChatBarMoreView>(chat->chatToolBar()->moreView());
  ASSERT_TRUE(more);
  chat->moreViewPhotoAction(*more);
  app.runUntilIdle();
  chat->moreViewTakePicAction(*more);
  app.runUntilIdle();
  chat->moreViewPhotoAction(*more);  // nothing left to choose: the user cancels
  app.runUntilIdle();
  EXPECT_EQ(shape(*chat), (std::vector<std::string>{"time", "me picture", "me picture"}));
  auto pictures = models(*chat);
  ASSERT_TRUE(pictures[0]->image);
  // The picture file is 90 by 60, so any scaling on the way would show in the size.
  EXPECT_EQ(pictures[0]->image->size(), (ui::Size{90, 60})) << "sent as picked, unscaled";
}

TEST_F(FeedbackConversation, HoldToTalkSendsTheSavedRecordingWithItsLength) {
  auto chat = open();
  ASSERT_TRUE(chat);
  auto bar = chat->chatToolBar();
  chat->didStartRecordingVoiceAction(*bar);
  // The clock stands in for the length of the speech: 3.0 s here must become a voice length of 3.
  app.advance(3.0);
  chat->didFinishRecoingVoiceAction(*bar);
  app.runUntilIdle();
  ASSERT_EQ(shape(*chat), (std::vector<std::string>{"time", "me voice"}));
  auto voice = models(*chat)[0];
  EXPECT_EQ(voice->time, 3);
  // Despite its name, remotePath is checked here as a path in the local file system.
  EXPECT_TRUE(fs::exists(voice->remotePath)) << voice->remotePath;
  EXPECT_FALSE(kit->savedRecording()) << "sent once";

  // A cancelled recording is not kept: the next voice post has nothing to send and makes no row.
  chat->didStartRecordingVoiceAction(*bar);
  app.advance(1.0);
  chat->didCancelRecordingVoiceAction(*bar);
  // Finishing after a cancel still asks for a voice post. With the recording gone it must leave
  // the rows as they were, with the single voice message from before.
  chat->didFinishRecoingVoiceAction(*bar);
  app.runUntilIdle();
  EXPECT_EQ(shape(*chat), (std::vector<std::string>{"time", "me voice"}));
}

TEST_F(FeedbackConversation, ATapOnAVoiceWhilePlayingOnlyStopsIt) {
  // Both recordings are posted before the screen opens, so the chat gets them as part of the
  // existing conversation. Each lasts 5 s.
  kit->post(Json{{"audio", "a.amr"}, {"audio_length", 5}});
  kit->post(Json{{"audio", "b.amr"}, {"audio_length", 5}});
  auto chat = open();
  ASSERT_TRUE(chat);
  auto voices = models(*chat);
  ASSERT_EQ(voices.size(), 2u);
  tapBubble(*chat, voices[0]);
  EXPECT_TRUE(chat->isPlayingAudio());
  // Tapping the second voice while the first plays must not switch over: playback stops and the
  // number of starts stays at 1. A further tap is needed to start the second.
  tapBubble(*chat, voices[1]);
  EXPECT_FALSE(chat->isPlayingAudio());
  EXPECT_EQ(calls("startPlaybackWithReplyId"), 1u);
  tapBubble(*chat, voices[1]);
  EXPECT_TRUE(chat->isPlayingAudio());
  EXPECT_EQ(kit->log().callsNamed("startPlaybackWithReplyId").back().arguments[0], voices[1]->messageId());
  // Slightly more than the 5 s length, so the playback ends by itself without a tap.
  app.advance(5.1);
  EXPECT_FALSE(chat->isPlayingAudio()) << "the end of the playback";

  // Playback has to be running again, or the check after the notification would prove nothing.
  tapBubble(*chat, voices[0]);
  sys::NotificationCenter::defaultCenter().post("applicationDidEnterBackground");
  EXPECT_FALSE(chat->isPlayingAudio());
}

TEST_F(FeedbackConversation, OnlyWebLinksOpen) {
  auto chat = open();
  ASSERT_TRUE(chat);
  // A reference, so it sees addresses opened later, while the count before the taps is kept as a
  // value.
  auto& opened = ui::Application::shared()->openedURLs();
  const std::size_t before = opened.size();
  // The four entries before the last have other schemes or are empty and must be ignored without
  // blocking the web address after them.
  for (const char* url : {"javascript:alert(1)", "tel:10086", "file:///etc/passwd", "", "https://example.test/a"})
    chat->routerEventWithName(kRouterEventTextURLTapEventName, Json{{"url", url}});
  ASSERT_EQ(opened.size(), before + 1);
  EXPECT_EQ(opened.back(), "https://example.test/a");
}

TEST_F(FeedbackConversation, AFailedReplyIsSentAgainAndNeverStaysSending) {
  auto chat = open();
  ASSERT_TRUE(chat);
  // The error serves for one failure: the loop below sets it again for the case that fails and
  // leaves it out for the one that succeeds.
  kit->setNextError(sys::Error{"feedback", 1, {}});
  chat->didSendText("没发出去");
  app.runUntilIdle();
  auto failed = models(*chat);
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_EQ(failed[0]->status(), 3);
  auto cell = std::dynamic_pointer_cast<IMChatViewCell>(
      chat->tableViewCellForRowAtIndexPath(*chat->tableview(), {0, 1}));
  ASSERT_TRUE(cell);
  // The cell was taken straight from the data source method, so its layout is run by hand before
  // the retry button's state is read.
  cell->layoutSubviews();
  EXPECT_FALSE(cell->retryButton()->isHidden());

  struct Case {
    bool fails;
    int status;
  };
  // Status 1 is sending, 2 sent and 3 failed. The failing case comes first, so a resend that fails
  // must itself be open to another resend.
  for (const Case& c : {Case{true, 3}, Case{false, 2}}) {
    if (c.fails) kit->setNextError(sys::Error{"feedback", 1, {}});
    // Holds on to the old model, whose status is read right after the event, before the answer
    // replaces the row.
    auto row = models(*chat).back();
    chat->routerEventWithName(kResendButtonTapEventName, Json::object(),
                              {{kShouldResendCell, std::static_pointer_cast<ui::Responder>(cell)}});
    EXPECT_EQ(row->status(), 1) << "sending until the kit answers";
    app.runUntilIdle();
    auto now = models(*chat);
    ASSERT_EQ(now.size(), 1u) << "the failed row gives way to the new post";
    EXPECT_EQ(now[0]->content, "没发出去");
    EXPECT_EQ(now[0]->status(), c.status);
    // The resend event carries a cell, and the previous one belongs to the row just replaced. The
    // next round therefore needs the cell of the new row.
    cell = std::dynamic_pointer_cast<IMChatViewCell>(
        chat->tableViewCellForRowAtIndexPath(*chat->tableview(), {0, 1}));
  }
  // One first attempt and two resends, each of which is a new post.
  EXPECT_EQ(calls("post"), 3u);
}

TEST_F(FeedbackConversation, RepliesWithNothingToShowStillGetTheirRows) {
  // One post without any fields and one with empty text: neither fits a known kind, so both come
  // out as "me ?".
  kit->post(Json::object());
  kit->post(Json{{"content", ""}});
  kit->addServiceReply("有内容", todayAt("09:00:00"));
  auto chat = open();
  ASSERT_TRUE(chat);
  const auto rows = shape(*chat);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.front(), "time");
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "me ?"), 2) << "a row without a body for each";
  EXPECT_EQ(rows.back(), "service text");
  // A cell is requested for every row, as a message without a body must still yield one and not
  // null.
  for (int i = 0; i < int(chat->dataSource().size()); ++i)
    EXPECT_TRUE(chat->tableViewCellForRowAtIndexPath(*chat->tableview(), {0, i})) << i;
}

TEST_F(FeedbackConversation, EachParentSeesOnlyHerOwnConversation) {
  auto chat = open();
  ASSERT_TRUE(chat);
  chat->didSendText("王芳的问题");
  app.runUntilIdle();
  // Leaving by the back item is what clears the wrapper's page flag, so the second opening starts
  // from outside the page.
  chat->leftBackNavBar();
  app.advance(0.5);
  app.runUntilIdle();
  EXPECT_FALSE(ZQVFeedback::feedbackSynchronous()->isInFeedbaackPage());
  EXPECT_FALSE(topAs<Chat>());

  Json other = test::AppEnvironment::parent();
  other["userId"] = "20002";
  other["realName"] = "李雷";
  other["mobile"] = "13900139000";
  // The user changes while kit and wrapper stay the same. The test does not pass the new user to
  // the wrapper itself, so opening the page has to pick the right conversation.
  ZQVUserInformation::userInformationSucceed({{"result", 1}, {"msg", ""}, {"data", other}});
  auto second = open();
  ASSERT_TRUE(second);
  // Completely empty, without even a time row, because this parent has posted nothing yet.
  EXPECT_TRUE(second->dataSource().empty());
  EXPECT_FALSE(shows("王芳的问题"));
  second->didSendText("李雷的问题");
  app.runUntilIdle();
  EXPECT_EQ(models(*second).size(), 1u);
}

TEST_F(FeedbackConversation, LeavingStopsPlaybackAndLetsGoOfTheWrapper) {
  // With 30 s to play and the clock not advanced after the tap, the playback cannot end by itself;
  // if it stops, leaving stopped it.
  kit->post(Json{{"audio", "a.amr"}, {"audio_length", 30}});
  auto chat = open();
  ASSERT_TRUE(chat);
  tapBubble(*chat, models(*chat)[0]);
  ASSERT_TRUE(chat->isPlayingAudio());
  // Another screen covers the chat without removing it, so the chat must stop playing and give up
  // being the current page while it stays on the stack.
  navigation()->pushViewController(std::make_shared<ui::ViewController>(), false);
  app.runUntilIdle();
  EXPECT_FALSE(chat->isThisPage());
  EXPECT_FALSE(chat->isPlayingAudio());
  // At least one, since stopping more than once does no harm to what is tested.
  EXPECT_GE(calls("stopPlayback"), 1u);
  EXPECT_TRUE(ZQVFeedback::feedbackSynchronous()->isInFeedbaackPage()) << "only the back item leaves the page";

  // Without the screen as its delegate the wrapper's answers reach nobody; on its return it asks again.
  kit->addServiceReply("回来了", todayAt("11:00:00"));
  // The reply was added while the chat was covered, so it can appear only if the chat fetches
  // again on its return.
  navigation()->popViewControllerAnimated(false);
  app.runUntilIdle();
  EXPECT_TRUE(chat->isThisPage());
  EXPECT_TRUE(shows("回来了"));
}

}  // namespace
