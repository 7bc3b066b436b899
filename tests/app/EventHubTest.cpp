#include "accounts/ZQVUserInformation.h"
#include "app/ZQVAppDelegate.h"
#include "groups/ZQVChatManager.h"
#include "kits/ChatClient.h"
#include "kits/ChatHub.h"
#include "kits/ChatMessage.h"
#include "kits/LocalChatClient.h"
#include "media/SystemSound.h"
#include "ShellFixture.h"
#include "sys/MainLoop.h"
#include "sys/NotificationCenter.h"
#include "ui/AlertView.h"
#include "ui/Application.h"

namespace {

using sys::Json;

// 2026-01-02 at `hour`:`minute` in the test's time zone (UTC+8).
double at(int hour, int minute = 0) { return 1767225600 + 86400 + (hour - 8) * 3600.0 + minute * 60.0; }

int vibrations() {
  int n = 0;
  for (const auto& e : media::SystemSound::log()) n += e.soundID == media::kSystemSoundVibrate;
  return n;
}
int sounds() {
  int n = 0;
  for (const auto& e : media::SystemSound::log()) n += e.soundID == ZQVTabBarCtrl::kNewMessageSoundID;
  return n;
}

class EventHub : public ShellFixture {
 protected:
  void SetUp() override {
    app.hub->registerAccount("20009", "pw");
    tabBar = mainScreen();
    ASSERT_TRUE(tabBar);
    app.advance(5.0);  // the messaging login after launch
    app.runUntilIdle();
    ASSERT_TRUE(app.chat->isLoggedIn());
    ZQVUserDefaults::setNotification_MessageRemind(true);
    ZQVUserDefaults::setNotification_ReceiveMsg_Voice(true);
    ZQVUserDefaults::setNotification_ReceiveMsg_Vibrate(true);
    media::SystemSound::clearLog();
  }
  kits::ChatMessage text(const std::string& from, const std::string& body, Json ext = Json::object()) {
    kits::ChatMessage message("20001", kits::ChatMessageBody::makeText(body));
    message.from = from;
    message.to = "20001";
    message.conversationChatter = from;
    message.setExt(ext);
    return message;
  }
  void deliver(const kits::ChatMessage& message) {
    app.hub->injectMessage(message);
    app.runUntilIdle();
  }
  std::shared_ptr<ZQVTabBarCtrl> tabBar;
};

TEST_F(EventHub, AMessageInTheBackgroundRaisesTheBadgeAndANotification) {
  ui::Application::shared()->enterBackground();
  media::SystemSound::clearLog();
  deliver(text("20009", "明天见", {{"fromConversavtionName", "李老师"}}));
  EXPECT_EQ(tabBar->homeSchoolViewCtrl()->tabBarItem()->badgeValue(), "1");
  EXPECT_EQ(sounds(), 1);
  EXPECT_EQ(vibrations(), 1);
  const auto& delivered = ui::Application::shared()->deliveredLocalNotifications();
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0].alertBody, "李老师:明天见");
  EXPECT_EQ(delivered[0].alertAction, "打开");
  EXPECT_EQ(delivered[0].userInfo, Json({{"localNotification_PushType", "1111"}}));
}

TEST_F(EventHub, InTheForegroundOnlyTheVibrationHappens) {
  deliver(text("20009", "你好"));
  EXPECT_EQ(sounds(), 0);
  EXPECT_EQ(vibrations(), 1);
  EXPECT_TRUE(ui::Application::shared()->deliveredLocalNotifications().empty());
  EXPECT_EQ(tabBar->homeSchoolViewCtrl()->tabBarItem()->badgeValue(), "1");
}

TEST_F(EventHub, SoundAndVibrationAtMostOnceEveryThreeSeconds) {
  tabBar->playSoundAndVibration();
  app.advance(2.9);
  tabBar->playSoundAndVibration();
  EXPECT_EQ(vibrations(), 1);
  app.advance(0.1);
  tabBar->playSoundAndVibration();
  EXPECT_EQ(vibrations(), 2);
  // With the reminder off: silence, but the interval still restarts.
  ZQVUserDefaults::setNotification_MessageRemind(false);
  app.advance(3.0);
  tabBar->playSoundAndVibration();
  EXPECT_EQ(vibrations(), 2);
  EXPECT_EQ(tabBar->lastPlaySoundDate(), sys::now());
}

TEST_F(EventHub, QuietHoursAndIgnoredGroupsSilenceGroupMessages) {
  struct Case {
    int start, end, hour, minute;
    bool shows;
  };
  const Case cases[] = {{22, 7, 23, 0, false}, {22, 7, 3, 0, false}, {22, 7, 7, 59, false}, {22, 7, 8, 0, true},
                        {8, 18, 8, 0, false},  {8, 18, 18, 30, false}, {8, 18, 19, 0, true}};
  for (const auto& c : cases) {
    kits::PushOptions options = app.chat->pushNotificationOptions();
    options.noDisturbStatus = kits::NoDisturbStatus::Custom;
    options.noDisturbingStartH = c.start;
    options.noDisturbingEndH = c.end;
    app.chat->updatePushOptions(options);
    sys::MainLoop::shared().useVirtualClock(at(c.hour, c.minute));
    EXPECT_EQ(tabBar->needShowNotification("g1"), c.shows) << c.start << "-" << c.end << " at " << c.hour;
  }
}

TEST_F(EventHub, ABulletinIsHandedOnOnlyFromAGroupMember) {
  std::vector<Json> notices;
  auto token = sys::NotificationCenter::defaultCenter().addObserverForName(
      "GROUP_NOTICERELOADTABLEVIEWLIST_NOTIFICATION", nullptr,
      [&](const sys::Notification& n) { notices.push_back(n.userInfo()); });
  kits::ChatMessage bulletin("g1", kits::ChatMessageBody::makeCommand("group_notice"), kits::ChatType::GroupChat);
  bulletin.from = "g1";
  bulletin.groupSenderName = "20009";
  bulletin.setExt({{"title", "家长会"}, {"content", "周五下午"}, {"groupName", "3班"}, {"sendName", "李老师"}});
  tabBar->didReceiveCustomCmdMessage(bulletin);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0]["sendid"], "20009");
  EXPECT_EQ(notices[0]["groupid"], "g1");
  EXPECT_EQ(notices[0]["title"], "家长会");
  EXPECT_EQ(notices[0]["noticeid"], std::to_string(std::int64_t(sys::now() * 1000))) << "a time stamp without an id";

  // A bulletin sent one to one, or without a sender from the kit, is dropped.
  kits::ChatMessage direct = bulletin;
  direct.messageType = kits::ChatType::Chat;
  tabBar->didReceiveCustomCmdMessage(direct);
  kits::ChatMessage anonymous = bulletin;
  anonymous.groupSenderName.clear();
  tabBar->didReceiveCustomCmdMessage(anonymous);
  EXPECT_EQ(notices.size(), 1u);
  EXPECT_EQ(vibrations(), 0) << "commands make no sound";
}

TEST_F(EventHub, AGroupApplicationMustComeFromTheApplicant) {
  ZQVUserDefaults::setAddGroupChatListHide(true);
  kits::ChatMessage forged("20001", kits::ChatMessageBody::makeCommand("group_msg"));
  forged.from = "20009";
  forged.setExt({{"userID", "20077"}, {"groupId", "g1"}});
  tabBar->didReceiveCustomCmdMessage(forged);
  EXPECT_TRUE(ZQVUserDefaults::getAddGroupChatListHide());
  kits::ChatMessage genuine = forged;
  genuine.setExt({{"userID", "20009"}, {"groupId", "g1"}});
  tabBar->didReceiveCustomCmdMessage(genuine);
  EXPECT_FALSE(ZQVUserDefaults::getAddGroupChatListHide());
}

TEST_F(EventHub, ASignInElsewhereSignsTheAppOut) {
  app.hub->signInElsewhere("20001");
  app.runUntilIdle();
  EXPECT_EQ(ZQVUserInformation::loginUser(), nullptr);
  EXPECT_FALSE(app.chat->isLoggedIn());
  EXPECT_TRUE(app.findByText("你的帐号已在其他地方登录"));
}

TEST_F(EventHub, RemovalFromTheServerKeepsTheAppSignedIn) {
  app.hub->removeFromServer("20001");
  app.runUntilIdle();
  EXPECT_FALSE(app.chat->isLoggedIn());
  ASSERT_TRUE(ZQVUserInformation::loginUser());
  EXPECT_EQ(str(ZQVUserInformation::loginUser()->userId), "20001");
  EXPECT_TRUE(app.findByText("你的帐号已被从服务器端移除"));
}

}  // namespace
