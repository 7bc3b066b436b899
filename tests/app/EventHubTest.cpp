/*
 * Drives the app's reaction to what the messaging kit and the service send: chat messages,
 * bulletin and application commands, friend events, reconnects and forced sign-outs. Events enter
 * through the hub, or directly through the tab bar's callbacks. Their effects are read back from
 * the local databases, the user defaults, the badge, the delivered notifications and the system
 * sound log. The user under test is 20001, and 20009 usually plays the other side. Hub events take
 * effect once the main loop has run, so each test drains it before asserting. Sounds are held back
 * for three seconds after the last one, which is why several tests advance the virtual clock
 * between steps.
 */
#include <functional>
#include <optional>
#include <string>

#include "accounts/ZQVUserInformation.h"
#include "app/AppHooks.h"
#include "app/ZQVAppDelegate.h"
#include "groups/ZQVChatGroupMemberDB.h"
#include "groups/ZQVChatGroupMembersModel.h"
#include "groups/ZQVChatManager.h"
#include "groups/ZQVChatRecords.h"
#include "groups/ZQVChatAddFriendDB.h"
#include "groups/ZQVChatAddGroupDB.h"
#include "groups/ZQVChatContactDB.h"
#include "kits/ChatClient.h"
#include "kits/ChatConversation.h"
#include "kits/ChatHub.h"
#include "kits/ChatMessage.h"
#include "kits/LocalChatClient.h"
#include "media/SystemSound.h"
#include "messaging/ChatListViewController.h"
#include "messaging/IMCDDeviceManager.h"
#include "notices/ZQVOperationGroupNotice.h"
#include "notices/ZQVOperationNotificatio.h"
#include "ShellFixture.h"
#include "support/sql/FileLocks.h"
#include "sys/MainLoop.h"
#include "sys/NotificationCenter.h"
#include "net/Reachability.h"
#include "ui/AlertView.h"
#include "ui/ProgressHUD.h"
#include "ui/Application.h"

namespace {

using sys::Json;

// 2026-01-02 at `hour`:`minute` in the test's time zone (UTC+8).
double at(int hour, int minute = 0) { return 1767225600 + 86400 + (hour - 8) * 3600.0 + minute * 60.0; }

// Counts over the whole log, which grows until clearLog. A test that wants the figure for one step
// has to clear the log before that step or compare with an earlier count.
int vibrations() {
  int n = 0;
  for (const auto& e : media::SystemSound::log()) n += e.soundID == media::kSystemSoundVibrate;
  return n;
}
// Counts the built-in new-message sound alone, so a vibration logged for the same message does not
// add to it.
int sounds() {
  int n = 0;
  for (const auto& e : media::SystemSound::log()) n += e.soundID == IMCDDeviceManager::kBuiltInNewMessageSound;
  return n;
}

// Fixture with the main screen up and the messaging login finished, so that injected events find a
// logged-in client and a tab bar to receive them. Reminder, sound and vibration are all switched
// on, which means that silence in a test comes from the rule under test and not from a setting.
class EventHub : public ShellFixture {
 protected:
  void SetUp() override {
    app.hub->registerAccount("20009", "pw");
    tabBar = mainScreen();
    ASSERT_TRUE(tabBar);
    app.advance(5.0);  // the messaging login after launch
    app.runUntilIdle();
    // Checked here because events injected for an account that is not logged in would make the
    // later assertions fail for reasons unrelated to them.
    ASSERT_TRUE(app.chat->isLoggedIn());
    ZQVOperationNotificatio::updateSysNotificationCount();  // the start-up welcome notice, read
    ZQVUserDefaults::setNotification_MessageRemind(true);
    ZQVUserDefaults::setNotification_ReceiveMsg_Voice(true);
    ZQVUserDefaults::setNotification_ReceiveMsg_Vibrate(true);
    // Comes last, so that whatever the launch and the login played is not counted by the tests.
    media::SystemSound::clearLog();
  }
  // An incoming one-to-one text as the parent 20001 receives it: the sender is both the author and
  // the conversation's partner. Without an extension it carries an empty object, so no display
  // name is given for the sender.
  kits::ChatMessage text(const std::string& from, const std::string& body, Json ext = Json::object()) {
    kits::ChatMessage message("20001", kits::ChatMessageBody::makeText(body));
    message.from = from;
    message.to = "20001";
    message.conversationChatter = from;
    message.setExt(ext);
    return message;
  }
  // Injecting and draining belong together: after this returns the callbacks have run and their
  // effects can be asserted. A test that needs several messages in one pass of the loop has to
  // inject them itself.
  void deliver(const kits::ChatMessage& message) {
    app.hub->injectMessage(message);
    app.runUntilIdle();
  }
  std::shared_ptr<ZQVTabBarCtrl> tabBar;
};

// The badge, the sound, the vibration and the notification are all checked for one message. The
// notification's text is the name from the extension, a colon and the body.
TEST_F(EventHub, AMessageInTheBackgroundRaisesTheBadgeAndANotification) {
  ui::Application::shared()->enterBackground();
  // Cleared after the move to the background, so the counts of exactly one below belong to the
  // message alone.
  media::SystemSound::clearLog();
  deliver(text("20009", "明天见", {{"fromConversavtionName", "李老师"}}));
  EXPECT_EQ(tabBar->homeSchoolViewCtrl()->tabBarItem()->badgeValue(), "1");
  EXPECT_EQ(sounds(), 1);
  EXPECT_EQ(vibrations(), 1);
  const auto& delivered = ui::Application::shared()->deliveredLocalNotifications();
  // The size is asserted before the element is read: indexing an empty list would be undefined
  // behaviour, and ASSERT leaves the test first.
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0].alertBody, "李老师:明天见");
  EXPECT_EQ(delivered[0].alertAction, "打开");
  EXPECT_EQ(delivered[0].userInfo, Json({{"localNotification_PushType", "1111"}}));
}

// Both face codes are replaced wherever they stand in the body: "[(k)]明天见[:D]" becomes "💋明天见😃".
// The second message gives the number 12 as the sender's name; since that is not text, the
// notification falls back to the sender's id, 20009.
TEST_F(EventHub, NotificationTextsShowFacesAndOnlyATextNamesTheSender) {
  ui::Application::shared()->enterBackground();
  deliver(text("20009", "[(k)]明天见[:D]", {{"fromConversavtionName", "李老师"}}));
  deliver(text("20009", "好", {{"fromConversavtionName", 12}}));
  const auto& delivered = ui::Application::shared()->deliveredLocalNotifications();
  ASSERT_EQ(delivered.size(), 2u);
  EXPECT_EQ(delivered[0].alertBody, "李老师:💋明天见😃");
  EXPECT_EQ(delivered[1].alertBody, "20009:好");
}

// The counterpart of the background test: the same kind of message raises the badge and vibrates,
// but plays no sound and leaves no notification.
TEST_F(EventHub, InTheForegroundOnlyTheVibrationHappens) {
  deliver(text("20009", "你好"));
  EXPECT_EQ(sounds(), 0);
  EXPECT_EQ(vibrations(), 1);
  EXPECT_TRUE(ui::Application::shared()->deliveredLocalNotifications().empty());
  EXPECT_EQ(tabBar->homeSchoolViewCtrl()->tabBarItem()->badgeValue(), "1");
}

// Calls the tab bar's callback directly with a command body. The ordinary text sent afterwards is
// the control: it shows that the same callback does rebuild the list and vibrate, so the unchanged
// counts before it mean something.
TEST_F(EventHub, ACommandArrivingAsAMessageLeavesTheConversationListAlone) {
  auto list = homeSchoolChatList();
  ASSERT_TRUE(list);
  // The rebuild counter only has meaning as a difference, because the list has already been built
  // by the time it is fetched.
  const int before = list->rebuilds();
  auto command = std::make_shared<kits::ChatMessage>("20009", kits::ChatMessageBody::makeCommand("group_notice"));
  command->from = command->conversationChatter = "20009";
  tabBar->didReceiveMessage(command);
  app.runUntilIdle();
  EXPECT_EQ(list->rebuilds(), before);
  EXPECT_EQ(vibrations(), 0);
  tabBar->didReceiveMessage(std::make_shared<kits::ChatMessage>(text("20009", "你好")));
  app.runUntilIdle();
  EXPECT_EQ(list->rebuilds(), before + 1);
  EXPECT_EQ(vibrations(), 1);
}

// A burst of messages from many people: each brings the tab bar's two callbacks and the list's own,
// and the list rebuilds once for all of them, its rows and the tab's badge counting every message.
TEST_F(EventHub, ABurstOfMessagesRebuildsTheConversationListOnce) {
  // The senders are 20100 to 20111, twelve separate conversations with one unread message each, so
  // the expected row count and the expected badge are both 12.
  constexpr int kSenders = 12;
  auto sender = [](int i) { return std::to_string(20100 + i); };
  for (int i = 0; i < kSenders; ++i) app.hub->registerAccount(sender(i), "pw");
  auto list = homeSchoolChatList();
  ASSERT_TRUE(list);
  // Lets any rebuild already queued happen before the baseline is read; otherwise it would be
  // counted as part of the burst.
  app.runUntilIdle();
  const int before = list->rebuilds();
  // Injected without draining the loop in between. Going through deliver() would run the loop
  // after each message, and there would be no burst left to merge.
  for (int i = 0; i < kSenders; ++i) app.hub->injectMessage(text(sender(i), "请查看今天的作业"));
  app.runUntilIdle();
  EXPECT_EQ(list->rebuilds(), before + 1);
  int conversations = 0;
  for (const auto& row : list->dataSource()) {
    // A row is a variant that can hold other things than a conversation, so the rows are counted
    // by the type they hold and not by the size of the list.
    conversations += std::holds_alternative<std::shared_ptr<kits::ChatConversation>>(row);
  }
  EXPECT_EQ(conversations, kSenders);
  EXPECT_EQ(tabBar->homeSchoolViewCtrl()->tabBarItem()->badgeValue(), std::to_string(kSenders));
}

// The calls come at 0, 2.9 and 3.0 seconds. The second is swallowed and does not restart the
// interval; the third sounds, so an interval of exactly three seconds is already enough.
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
  // A full interval has passed, so the missing vibration is due to the reminder being off and not
  // to the three-second limit. The date still moves to the present.
  app.advance(3.0);
  tabBar->playSoundAndVibration();
  EXPECT_EQ(vibrations(), 2);
  EXPECT_EQ(tabBar->lastPlaySoundDate(), sys::now());
}

// The end hour is quiet to its last minute: with 22 to 7, 7:59 is silent and 8:00 shows; with 8 to
// 18, 18:30 is silent and 19:00 shows. A start later than the end wraps past midnight, so 23:00
// and 3:00 both fall inside 22 to 7.
TEST_F(EventHub, QuietHoursAndIgnoredGroupsSilenceGroupMessages) {
  struct Case {
    int start, end, hour, minute;
    bool shows;
  };
  const Case cases[] = {{22, 7, 23, 0, false}, {22, 7, 3, 0, false}, {22, 7, 7, 59, false}, {22, 7, 8, 0, true},
                        {8, 18, 8, 0, false},  {8, 18, 18, 30, false}, {8, 18, 19, 0, true}};
  for (const auto& c : cases) {
    // Starts from the client's present options and changes the quiet hours alone, so the other
    // push settings stay as they are.
    kits::PushOptions options = app.chat->pushNotificationOptions();
    options.noDisturbStatus = kits::NoDisturbStatus::Custom;
    options.noDisturbingStartH = c.start;
    options.noDisturbingEndH = c.end;
    app.chat->updatePushOptions(options);
    // Sets an absolute time instead of advancing, because the cases jump back and forth within one
    // day: 23:00 is followed by 3:00 of the same date. at(8) is midnight UTC, and at(3) lies five
    // hours before it.
    sys::MainLoop::shared().useVirtualClock(at(c.hour, c.minute));
    EXPECT_EQ(tabBar->needShowNotification("g1"), c.shows) << c.start << "-" << c.end << " at " << c.hour;
  }
}

// All three groups exist in the kit; what differs is the local group list. A notification needs a
// name from that list which is not merely the id, and without one the message still sounds and
// vibrates but shows nothing.
TEST_F(EventHub, AGroupMessageNamesItsGroupOrRaisesNoNotification) {
  app.hub->putGroup({"g1", "三年级二班", "20009", {"20009", "20001"}, true});
  app.hub->putGroup({"g2", "g2", "20009", {"20009", "20001"}, true});
  app.hub->putGroup({"g3", "没存的群", "20009", {"20009", "20001"}, true});
  // Leaves out g3 and gives g2 its own id as its name, the two ways in which no usable name is
  // found.
  ZQVChatManager::sharedInstance()->setGroupInfo(
      {std::make_shared<ZQVChatGroupModel>(ZQVChatGroupModel{"三年级二班", "g1", "101"}),
       std::make_shared<ZQVChatGroupModel>(ZQVChatGroupModel{"g2", "g2", "102"})});
  struct Case {
    const char* group;
    std::optional<std::string> body;  // nothing: no notification
  };
  const Case cases[] = {{"g1", "20009(三年级二班):放学了"},
                        {"g2", std::nullopt},   // the name found is the id itself
                        {"g3", std::nullopt}};  // not in the local group list
  ui::Application::shared()->enterBackground();
  for (const auto& c : cases) {
    // The delivered notifications pile up over the cases, so each case compares with the count
    // before it.
    const auto before = ui::Application::shared()->deliveredLocalNotifications().size();
    media::SystemSound::clearLog();
    kits::ChatMessage message(c.group, kits::ChatMessageBody::makeText("放学了"), kits::ChatType::GroupChat);
    // In a group message the sender field holds the group's id; the person who wrote it stands in
    // groupSenderName, which is where the "20009" in the notification text comes from.
    message.from = c.group;
    message.conversationChatter = c.group;
    message.groupSenderName = "20009";
    deliver(message);
    EXPECT_EQ(vibrations(), 1) << c.group << ": a group message still sounds and vibrates";
    const auto& delivered = ui::Application::shared()->deliveredLocalNotifications();
    if (c.body) {
      ASSERT_EQ(delivered.size(), before + 1) << c.group;
      EXPECT_EQ(delivered.back().alertBody, *c.body);
    } else {
      EXPECT_EQ(delivered.size(), before) << c.group;
    }
    // Steps past the three-second limit on sounds; without it the next case's message would not
    // vibrate and its count of 1 would fail.
    app.advance(3.0);
  }
}

// The kit knows both groups, but only g1 has a local group record and a stored member. That
// separates two questions: whether a bulletin is accepted, which follows the kit's groups, and
// which names it is stored under, which prefers the local records.
TEST_F(EventHub, ABulletinIsHandedOnOnlyFromAGroupMember) {
  app.hub->putGroup({"g1", "三年级二班", "20009", {"20009", "20001"}, true});
  app.hub->putGroup({"g2", "足球队", "20009", {"20009", "20001"}, true});
  app.advance(0.1);
  ZQVChatManager::sharedInstance()->setGroupInfo(
      {std::make_shared<ZQVChatGroupModel>(ZQVChatGroupModel{"三年级二班", "g1", "101"})});
  auto teacher = std::make_shared<ZQVChatGroupMember>();
  // The member is filed under the group's service id 101, not the kit's id g1. The local group
  // record pairs the two, so a bulletin from g1 can find the name 王芳.
  teacher->groupId = "101";
  teacher->userId = "20009";
  teacher->realName = "王芳";
  ASSERT_TRUE(ZQVChatGroupMemberDB::insertOrUpdateGroupMembers({teacher}, "101"));

  // The observer writes into this vector by reference, so it has to outlive the observation; being
  // declared before the token, it is destroyed after it.
  std::vector<Json> notices;
  auto token = sys::NotificationCenter::defaultCenter().addObserverForName(
      "GROUP_NOTICERELOADTABLEVIEWLIST_NOTIFICATION", nullptr,
      [&](const sys::Notification& n) { notices.push_back(n.userInfo()); });
  // Builds a bulletin the way the kit delivers group traffic: from the group, with the member in
  // groupSenderName. The dropped cases further down start from the same message and spoil one
  // thing.
  auto command = [](const std::string& group, Json ext) {
    kits::ChatMessage bulletin(group, kits::ChatMessageBody::makeCommand("group_notice"), kits::ChatType::GroupChat);
    bulletin.from = group;
    bulletin.groupSenderName = "20009";
    bulletin.setExt(ext);
    return bulletin;
  };
  // Reads back what was written for one group, with nothing but the group id filled in as the
  // query.
  auto stored = [](const std::string& group) {
    ZQVGroupNoticeModel g;
    g.groupid = group;
    return ZQVOperationGroupNotice::getReceiveClassNotificatioDB(g, 0);
  };
  // The group and sender names here differ on purpose from the stored 三年级二班 and 王芳, so the
  // assertions can tell which source was used.
  const Json ext = {{"title", "家长会"}, {"content", "周五下午"}, {"groupName", "3班"}, {"sendName", "李老师"}};

  // Stored from my group under the stored group and member names; no id: the receipt time stamp.
  tabBar->didReceiveCustomCmdMessage(command("g1", ext));
  ASSERT_EQ(notices.size(), 1u);
  // The id is the virtual clock in milliseconds. The comparison is exact because the clock does
  // not move between the call and this line.
  EXPECT_EQ(notices[0]["noticeid"], std::to_string(std::int64_t(sys::now() * 1000))) << "a time stamp without an id";
  auto g1 = stored("g1");
  ASSERT_EQ(g1.size(), 1u);
  EXPECT_EQ(g1[0]->sendid, "20009");
  EXPECT_EQ(g1[0]->groupName, "三年级二班");
  EXPECT_EQ(g1[0]->sendName, "王芳");
  EXPECT_EQ(g1[0]->content, "周五下午");
  EXPECT_EQ(g1[0]->unreadCount, "1");
  EXPECT_EQ(ZQVOperationGroupNotice::countReceiveSession(), 1);

  // Without stored records the extension names it; odd values read as text or "".
  tabBar->didReceiveCustomCmdMessage(
      command("g2", {{"noticeid", "n1"}, {"title", 2026}, {"content", {{"a", 1}}}, {"groupName", "球队"}, {"sendName", "李老师"}}));
  auto g2 = stored("g2");
  ASSERT_EQ(g2.size(), 1u);
  // A number is turned into its text, 2026 into "2026", while an object has no text form here and
  // is stored as an empty string.
  EXPECT_EQ(g2[0]->title, "2026");
  EXPECT_EQ(g2[0]->content, "");
  EXPECT_EQ(g2[0]->groupName, "球队");
  EXPECT_EQ(g2[0]->sendName, "李老师");
  tabBar->didReceiveCustomCmdMessage(command("g2", {{"noticeid", ""}, {"title", "x"}}));
  EXPECT_EQ(stored("g2").size(), 2u) << "an empty id is a time stamp too";

  // A reused id in my other group is a bulletin of that group, never g1's.
  const std::string g1Id = g1[0]->noticeid;
  tabBar->didReceiveCustomCmdMessage(command("g2", {{"noticeid", g1Id}, {"title", "覆盖"}}));
  EXPECT_EQ(stored("g1")[0]->title, "家长会");
  // One from g1 and three from g2: n1, the one with an empty id and the one reusing g1's id. The
  // last is announced like the others although its id was already known from another group.
  EXPECT_EQ(notices.size(), 4u);

  // Dropped: a group the kit does not list for me, one to one, without a sender from the kit.
  kits::ChatMessage foreign = command("g9", ext);
  kits::ChatMessage direct = command("g1", ext);
  direct.messageType = kits::ChatType::Chat;
  kits::ChatMessage anonymous = command("g1", ext);
  anonymous.groupSenderName.clear();
  // Each message differs from an accepted one in a single respect: its group, its type or its
  // missing sender. An unchanged count of four therefore shows that each of these checks works by
  // itself.
  for (const auto* dropped : {&foreign, &direct, &anonymous}) tabBar->didReceiveCustomCmdMessage(*dropped);
  EXPECT_EQ(notices.size(), 4u);
  EXPECT_TRUE(stored("g9").empty());
  EXPECT_EQ(stored("g1").size(), 1u);
  EXPECT_EQ(vibrations(), 0) << "commands make no sound";
}

// An application is believed when the person the kit names as the sender is the applicant in the
// extension. The kit's sender is compared with fromUserId, so the content alone cannot speak for
// somebody else.
TEST_F(EventHub, AGroupApplicationMustComeFromTheApplicant) {
  auto command = [](const std::string& from, Json ext, kits::ChatType type = kits::ChatType::Chat) {
    kits::ChatMessage message(type == kits::ChatType::Chat ? "20001" : "g1",
                              kits::ChatMessageBody::makeCommand("group_msg"), type);
    message.from = from;
    message.setExt(ext);
    return message;
  };
  // The complete, valid extension. Most of the dropped cases are copies of it with one field
  // changed or removed, or the same data with another sender or message type.
  const Json applicant = {{"fromUserId", "20009"}, {"fromUserName", "王妈妈"}, {"groupId", "g1"},
                          {"groupName", "3班"},    {"reason", "我是王小明的妈妈"}, {"action", "10"}};
  struct Case {
    const char* what;
    kits::ChatMessage message;
  };
  Json noApplicant = applicant;
  noApplicant.erase("fromUserId");
  const Case dropped[] = {
      {"names someone else as the applicant", command("20077", applicant)},
      {"claims the applicant only in an old key", command("20009", {{"userID", "20009"}, {"action", "10"}})},
      {"names no applicant", command("20009", noApplicant)},
      {"arrives through a group", command("20009", applicant, kits::ChatType::GroupChat)},
      {"carries no extension", command("20009", Json::object())},
      {"names me as the applicant", command("20001", [&] {
         Json mine = applicant;
         mine["fromUserId"] = "20001";
         return mine;
       }())},
      {"names no group", command("20009", [&] {
         Json noGroup = applicant;
         noGroup.erase("groupId");
         return noGroup;
       }())},
  };
  // Hidden beforehand, so the flag turning false is a visible sign that a command was taken in. It
  // can stay set across the loop because no case is expected to clear it.
  ZQVUserDefaults::setAddGroupChatListHide(true);
  for (const auto& c : dropped) {
    tabBar->didReceiveCustomCmdMessage(c.message);
    EXPECT_TRUE(ZQVUserDefaults::getAddGroupChatListHide()) << c.what;
    EXPECT_TRUE(ZQVChatAddGroupDB::loadAllRecord().empty()) << c.what;
  }

  // The control for the loop above: the unaltered application from 20009 is stored and uncovers
  // the row, so the cases before it were dropped for their defects.
  tabBar->didReceiveCustomCmdMessage(command("20009", applicant));
  EXPECT_FALSE(ZQVUserDefaults::getAddGroupChatListHide());
  const auto records = ZQVChatAddGroupDB::loadAllRecord();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]->userID, "20009");
  EXPECT_EQ(records[0]->realName, "王妈妈");
  // Put together from the extension's names: 王妈妈, then 申请加入, then 3班, then 群.
  EXPECT_EQ(records[0]->allMsg, "王妈妈申请加入3班群");
  EXPECT_EQ(records[0]->reason, "我是王小明的妈妈");
  EXPECT_EQ(records[0]->actionID, "10");
  EXPECT_EQ(vibrations(), 0) << "commands make no sound";
}

// An answer to my application counts only from one of the group's managers as "/05/19" lists them.
TEST_F(EventHub, AnAnswerMustComeFromAManagerOfTheGroup) {
  // The reply lists the manager as the number 20009, while the kit names senders as text, so the
  // comparison has to work across the two forms. An entry also carries two ids, 3003 for the
  // service and 90003 for the kit.
  app.service.reply("/05/19", {{"result", "1"}, {"msg", ""},
                               {"data", {{{"groupId", "3003"}, {"imGroupId", "90003"}, {"managers", {20009}}}}}});
  // In an answer, fromUserId still means the person who applied, not the one who answers; the
  // answering manager is the message's sender.
  auto answer = [](const std::string& from, const std::string& applicant, Json action) {
    kits::ChatMessage message("20001", kits::ChatMessageBody::makeCommand("group_msg"));
    message.from = from;
    message.setExt({{"fromUserId", applicant}, {"fromUserName", "王芳"}, {"groupId", "3003"},
                    {"groupName", "四班"}, {"reason", ""}, {"action", action}});
    return message;
  };
  struct Case {
    const char* what;
    kits::ChatMessage message;
    bool stored;
  };
  const Case cases[] = {
      {"from someone who is no manager", answer("20077", "20001", "11"), false},
      {"naming someone else as the applicant", answer("20009", "20012", "11"), false},
      {"from myself", answer("20001", "20001", "12"), false},
      {"a refusal from the manager", answer("20009", "20001", "12"), true},
      {"an acceptance from the manager, action as a number", answer("20009", "20001", 11), true},
  };
  for (const auto& c : cases) {
    // Empties the table so that the count after each case is that case's own, 0 or 1.
    ZQVChatAddGroupDB::deleteAllRecords();
    tabBar->didReceiveCustomCmdMessage(c.message);
    // Whether the sender is a manager is known once the service has answered, so the record is not
    // expected before the loop has drained.
    app.runUntilIdle();
    EXPECT_EQ(ZQVChatAddGroupDB::loadAllRecord().size(), c.stored ? 1u : 0u) << c.what;
  }
  // The question goes out under the group id from the extension, 3003, not under the kit's 90003.
  EXPECT_EQ(app.requestsTo("/05/19").back().params["groupId"], "3003");
  // Reads the record left by the last case, the acceptance. Moving another case to the end of the
  // table would change the text expected here.
  EXPECT_EQ(ZQVChatAddGroupDB::loadAllRecord()[0]->allMsg, "管理员同意你加入四班群");
}

// The kind depends on two things: the action (10 applies, 11 accepts, 12 refuses) and whether the
// applicant is the signed-in user 20001. So 11 gives 5 for my own application and 2 for someone
// else's. An unknown or empty action gives 7, as with 13 and "".
TEST_F(EventHub, GroupApplyKindFollowsTheActionAndWhetherTheApplicantIsMe) {
  struct Case {
    const char* action;
    const char* applicant;
    int type;
  };
  const Case cases[] = {{"10", "20001", 1}, {"11", "20001", 5}, {"12", "20001", 6}, {"10", "20009", 4},
                        {"11", "20009", 2}, {"12", "20009", 3}, {"13", "20001", 7}, {"", "20009", 7}};
  for (const auto& c : cases) {
    ZQVChatAddGroupsModel record;
    record.userID = c.applicant;
    record.actionID = c.action;
    EXPECT_EQ(ZQVChatManager::groupApplyType(record), c.type) << c.action << " by " << c.applicant;
  }
}

// Hands the record straight to the chat manager, past the sender checks made on commands, and
// looks at what happens to an accepted application: it is stored and its hidden row is uncovered.
TEST_F(EventHub, AnAgreedApplicationRefetchesTheGroupsAndShowsTheRow) {
  app.hub->putGroup({"g7", "四班", "20009", {"20009"}, true});
  ZQVUserDefaults::setAddGroupChatListHide(true);
  ZQVChatAddGroupsModel record;
  record.userID = "20001";
  record.groupID = "g7";
  record.actionID = "11";
  ZQVChatManager::sharedInstance()->didReceiveGroupApply(record);
  app.runUntilIdle();
  EXPECT_FALSE(ZQVUserDefaults::getAddGroupChatListHide());
  ASSERT_EQ(ZQVChatAddGroupDB::loadAllRecord().size(), 1u);
  EXPECT_EQ(ZQVChatAddGroupDB::loadAllRecord()[0]->actionID, "11");
}

// The group's keeper answers the parent's own application through the kit: the answer comes as a
// command from the keeper, whom the service lists among the group's managers.
TEST_F(EventHub, AnswersToMyApplicationArriveFromTheGroupsKeeper) {
  app.hub->putGroup({"g7", "四班", "20009", {"20009"}, true});
  app.service.reply("/05/19", {{"result", "1"}, {"msg", ""},
                               {"data", {{{"groupId", "g7"}, {"imGroupId", "90007"}, {"managers", {20009}}}}}});
  for (const char* action : {"11", "12"}) {
    // Both traces of an answer are reset, so the refusal in the second pass cannot be satisfied by
    // what the acceptance left behind.
    ZQVChatAddGroupDB::deleteAllRecords();
    ZQVUserDefaults::setAddGroupChatListHide(true);
    kits::ChatMessage answer("20001", kits::ChatMessageBody::makeCommand("group_msg"));
    answer.from = "20009";
    answer.to = "20001";
    // The applicant's name and the reason are left out: an answer is stored without them.
    answer.setExt({{"fromUserId", "20001"}, {"groupId", "g7"}, {"groupName", "四班"}, {"action", action}});
    // Goes through the hub and not through the tab bar's callback, so the kit's own delivery of
    // commands is covered as well.
    app.hub->injectMessage(answer);
    app.runUntilIdle();
    EXPECT_FALSE(ZQVUserDefaults::getAddGroupChatListHide()) << action;
    const auto records = ZQVChatAddGroupDB::loadAllRecord();
    ASSERT_EQ(records.size(), 1u) << action;
    EXPECT_EQ(records[0]->actionID, action);
  }

  // An answer about someone else's application, sent by a third person, is not taken.
  ZQVUserDefaults::setAddGroupChatListHide(true);
  kits::ChatMessage forged("20001", kits::ChatMessageBody::makeCommand("group_msg"));
  forged.from = "20009";
  forged.to = "20001";
  forged.setExt({{"fromUserId", "20077"}, {"groupId", "g7"}, {"action", "11"}});
  app.hub->injectMessage(forged);
  app.runUntilIdle();
  EXPECT_TRUE(ZQVUserDefaults::getAddGroupChatListHide());
  // The record is still the refusal from the loop's second pass: the new command has neither
  // replaced it nor uncovered the row.
  EXPECT_EQ(ZQVChatAddGroupDB::loadAllRecord()[0]->actionID, "12");
}

// Covers both ends of a reconnect, its start and its finish without an error. The overlay is put
// up anew in each pass, so each event has to take it down by itself.
TEST_F(EventHub, ReconnectingTakesTheWaitOverlayOff) {
  for (const bool finishing : {false, true}) {
    ui::ProgressHUD::showHUDAddedTo(tabBar->view(), false);
    ASSERT_TRUE(ui::ProgressHUD::HUDForView(tabBar->view()));
    app.hub->injectEvent("20001", [finishing](kits::ChatDelegate& d) {
      if (finishing) d.didAutoReconnectFinishedWithError(std::nullopt);
      else d.willAutoReconnect();
    });
    app.runUntilIdle();
    // Gives the overlay time to leave the view before it is looked for.
    app.advance(1.0);
    EXPECT_FALSE(ui::ProgressHUD::HUDForView(tabBar->view())) << finishing;
  }
  // A new friend list changes nothing by itself.
  app.hub->injectEvent("20001", [](kits::ChatDelegate& d) { d.didUpdateBuddyList({"20009"}, {"20009"}, true); });
  app.runUntilIdle();
  EXPECT_EQ(vibrations(), 0);
  EXPECT_TRUE(ZQVChatAddFriendDB::loadGroupWithPersonID("20009") == nullptr);
}

TEST_F(EventHub, ReachabilityGivesTheConnectionsState) {
  const std::pair<net::NetworkStatus, kits::ConnectionState> cases[] = {
      {net::NetworkStatus::NotReachable, kits::ConnectionState::Disconnected},
      {net::NetworkStatus::ReachableViaWiFi, kits::ConnectionState::Connected},
  };
  for (const auto& [status, state] : cases) {
    net::Reachability::setOverride(status);
    // The notification carries no object, so the state has to be read from the reachability
    // itself, which the override controls.
    tabBar->reachabilityChanged(sys::Notification("kReachabilityChangedNotification", nullptr, nullptr));
    EXPECT_EQ(tabBar->connectionState(), state);
  }
  // The override is static and would outlive this test, so it is taken off at the end. The loop
  // uses EXPECT, which does not leave the function, so a mismatch there still gets here.
  net::Reachability::setOverride(std::nullopt);
}

// Adds the two sides of a friend event: the service's description of a person and the kit's
// callback. The callbacks bring an id without a profile, so the name that is stored has to come
// from the service's reply.
class FriendEvents : public EventHub {
 protected:
  // The service describes `userId` when asked for a person.
  void serviceKnows(const std::string& userId) {
    app.service.reply("/04/1", Json{{"result", 1}, {"msg", ""},
                                   {"data", {{"userId", userId}, {"realName", "王妈妈"}}}});
  }
  // Runs the callback on the delegates of 20001 and drains the loop, so the look-up of the person
  // and the storing that follows are finished on return.
  void event(std::function<void(kits::ChatDelegate&)> happen) {
    app.hub->injectEvent("20001", std::move(happen));
    app.runUntilIdle();
  }
};

// A request without a message gets the standard text 想加你为好友, both in the notification and in the
// stored reason. Status 4 marks a request that is waiting for an answer.
TEST_F(FriendEvents, ARequestSoundsNotifiesAndIsStoredOnce) {
  serviceKnows("20009");
  ui::Application::shared()->enterBackground();
  event([](kits::ChatDelegate& d) { d.didReceiveBuddyRequest("20009", "", "request-1"); });
  EXPECT_EQ(vibrations(), 1);
  const auto& delivered = ui::Application::shared()->deliveredLocalNotifications();
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0].alertBody, "想加你为好友");
  EXPECT_TRUE(delivered[0].userInfo.is_null() || delivered[0].userInfo.empty());
  auto stored = ZQVChatAddFriendDB::loadGroupWithPersonID("20009");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->addStatus, "4");
  EXPECT_EQ(stored->reason, "想加你为好友");
  EXPECT_EQ(stored->realName, "王妈妈");

  // The same request again raises nothing.
  app.advance(5.0);
  // The id and the message are new, but the person's row is still waiting, so nothing is raised.
  // The five seconds before it rule out the three-second sound limit as the cause.
  event([](kits::ChatDelegate& d) { d.didReceiveBuddyRequest("20009", "再加一次", "request-2"); });
  EXPECT_EQ(vibrations(), 1);
  EXPECT_EQ(ui::Application::shared()->deliveredLocalNotifications().size(), 1u);
}

// The service hands a waiting request in again at every login: each request is heard and stored
// once, by its id, whatever became of its row; a new request of the same person comes as any other.
TEST_F(FriendEvents, EachRequestIsTakenInOnce) {
  serviceKnows("20009");
  // One step of a single story: the database is not reset between steps, so the row and the ids
  // taken in carry over. `before` may be empty and is then skipped.
  struct Step {
    const char* what;
    std::function<void()> before;
    const char* requestId;
    bool heard;
    std::optional<std::string> state;  // the row's afterwards; nothing for no row
  };
  const auto emptied = [] { ZQVChatAddFriendDB::deleteAllPersons(); };
  // Writes status 3, the parent's own refusal, onto the existing row. ASSERT_TRUE returns from
  // this lambda alone, not from the test, but it still marks the test as failed.
  const auto refused = [] {
    auto row = ZQVChatAddFriendDB::loadGroupWithPersonID("20009");
    ASSERT_TRUE(row);
    row->addStatus = "3";
    ZQVChatAddFriendDB::insertOrUpdatePersons({row});
  };
  // The order matters. r3 arrives while r2's row is waiting: it is silent, yet counts as taken in,
  // so it stays silent when handed in again after the list was emptied. After the refusal r4
  // leaves the row at 3, whereas the unseen r5 is heard and sets it back to 4.
  const Step steps[] = {
      {"a request", {}, "r1", true, "4"},
      {"the same, handed in again", {}, "r1", false, "4"},
      {"the same after the list was emptied", emptied, "r1", false, std::nullopt},
      {"a new request", {}, "r2", true, "4"},
      {"another over the waiting row", {}, "r3", false, "4"},
      {"that one after the list was emptied", emptied, "r3", false, std::nullopt},
      {"a new request again", {}, "r4", true, "4"},
      {"the same after a refusal", refused, "r4", false, "3"},
      {"a new request after the refusal", {}, "r5", true, "4"},
  };
  for (const auto& step : steps) {
    if (step.before) step.before();
    // Longer than the three-second sound limit, so a silent step is silent because its request was
    // not heard.
    app.advance(5.0);
    media::SystemSound::clearLog();
    const std::string id = step.requestId;
    event([id](kits::ChatDelegate& d) { d.didReceiveBuddyRequest("20009", "我是王妈妈", id); });
    EXPECT_EQ(vibrations(), step.heard ? 1 : 0) << step.what;
    auto row = ZQVChatAddFriendDB::loadGroupWithPersonID("20009");
    // An absent row becomes an empty optional, so "no row" and "a row with another status" fail
    // differently and both can be expected from the table.
    EXPECT_EQ(row ? std::optional(row->addStatus) : std::nullopt, step.state) << step.what;
  }
}

// A request whose 新朋友 row could not be written (another connection had the file) is not taken
// in: handed in again at the next login, it is heard and its row stored.
TEST_F(FriendEvents, ARequestIsTakenInOnlyWithItsRow) {
  serviceKnows("20009");
  const auto request = [this] {
    event([](kits::ChatDelegate& d) { d.didReceiveBuddyRequest("20009", "我是王妈妈", "r1"); });
  };
  {
    // The lock lives in this block: the holder has to be gone before the request is handed in
    // again, or the second insert would be blocked like the first.
    LockWaitWatch watch(/*hurried=*/true);
    // rfind from position 0 compared with 0 is a prefix test: the file is held for inserts into
    // this table, and other statements pass.
    HoldsTheFileDuring holder([](const std::string& sql) { return sql.rfind("INSERT INTO \"tbl_addFriends\"", 0) == 0; });
    request();
    // Makes sure the insert really ran into the lock; without that the missing row below would say
    // nothing about a failed write.
    ASSERT_GE(holder.holds(), 1) << "the row's insert was held";
  }
  EXPECT_FALSE(ZQVChatAddFriendDB::loadGroupWithPersonID("20009"));
  // Compared with a filled optional: an empty answer would fail as well, so this demands a
  // definite "not taken in".
  EXPECT_EQ(ZQVChatAddFriendDB::wasRequestTakenIn("r1"), std::optional(false));

  app.advance(5.0);
  media::SystemSound::clearLog();
  request();
  EXPECT_EQ(vibrations(), 1) << "heard again";
  auto row = ZQVChatAddFriendDB::loadGroupWithPersonID("20009");
  ASSERT_TRUE(row);
  EXPECT_EQ(row->addStatus, "4");
  EXPECT_EQ(ZQVChatAddFriendDB::wasRequestTakenIn("r1"), std::optional(true));
}

// Each of the four friend events asks the service who 20009 is. When the reply describes 20077,
// the ids do not match and nothing is written, neither under the id asked for nor under the id
// received.
TEST_F(FriendEvents, OnlyThePersonTheKitNamedIsStored) {
  struct Case {
    const char* what;
    std::function<void(kits::ChatDelegate&)> happen;
  };
  const Case cases[] = {
      {"request", [](kits::ChatDelegate& d) { d.didReceiveBuddyRequest("20009", "你好", "request-3"); }},
      {"accepted", [](kits::ChatDelegate& d) { d.didAcceptedByBuddy("20009"); }},
      {"refused", [](kits::ChatDelegate& d) { d.didRejectedByBuddy("20009"); }},
      {"I accepted", [](kits::ChatDelegate& d) { d.didAcceptBuddySucceed("20009"); }},
  };
  // The service answers for another person: nothing is stored under either id.
  serviceKnows("20077");
  for (const auto& c : cases) {
    event(c.happen);
    EXPECT_FALSE(ZQVChatAddFriendDB::loadGroupWithPersonID("20009")) << c.what;
    EXPECT_FALSE(ZQVChatAddFriendDB::loadGroupWithPersonID("20077")) << c.what;
    EXPECT_FALSE(ZQVChatContactDB::loadPersonWithPersonID("20077")) << c.what;
  }
  // A failed look-up stores nothing either.
  app.service.reply("/04/1", Json{{"result", 0}, {"msg", "查无此人"}});
  // The same events against a reply with result 0 and no person in it: a look-up that fails must
  // not leave a row without a name.
  for (const auto& c : cases) {
    event(c.happen);
    EXPECT_FALSE(ZQVChatAddFriendDB::loadGroupWithPersonID("20009")) << c.what;
  }
}

// The row of 20009 is reused from case to case, so its status goes from 6 to 5 to 2 and each
// answer has to overwrite the one before. The two acceptances also make the person a contact, the
// refusal does not.
TEST_F(FriendEvents, AnswersAreStoredWithTheirStatus) {
  serviceKnows("20009");
  struct Case {
    const char* what;
    std::function<void(kits::ChatDelegate&)> happen;
    const char* status;
    bool friends;
  };
  const Case cases[] = {
      {"refused", [](kits::ChatDelegate& d) { d.didRejectedByBuddy("20009"); }, "6", false},
      {"accepted", [](kits::ChatDelegate& d) { d.didAcceptedByBuddy("20009"); }, "5", true},
      {"I accepted", [](kits::ChatDelegate& d) { d.didAcceptBuddySucceed("20009"); }, "2", true},
  };
  for (const auto& c : cases) {
    event(c.happen);
    auto stored = ZQVChatAddFriendDB::loadGroupWithPersonID("20009");
    ASSERT_TRUE(stored) << c.what;
    EXPECT_EQ(stored->addStatus, c.status) << c.what;
    EXPECT_EQ(bool(ZQVChatContactDB::loadPersonWithPersonID("20009")), c.friends) << c.what;
    if (c.friends) {
      EXPECT_EQ(ZQVChatContactDB::loadPersonWithPersonID("20009")->isFromFriendList, "1");
    }
    // Removes the contact but keeps the row, so the next case's contact must come from its own
    // event.
    ZQVChatContactDB::deletePerson("20009");
  }
  EXPECT_EQ(vibrations(), 0) << "answers make no sound";
}

// The buddy list names friends made elsewhere (an answer to a request sent from another phone): each
// becomes a contact as a friend, silently and without a 新朋友 line; the user herself, a change that
// is not an addition and a friend already held ask the service nothing.
TEST_F(FriendEvents, TheBuddyListStoresFriendsMadeElsewhere) {
  serviceKnows("20009");
  struct Case {
    const char* what;
    std::vector<std::string> changed;
    bool isAdd;
    bool asked;    // the service is asked who the person is
    bool friends;  // 20009 is a friend afterwards
  };
  // The order counts: the third case makes 20009 a friend, and the fourth relies on that to show
  // that a friend already held causes no request. In the third the user's own id is skipped while
  // the other one in the same list is looked up.
  const Case cases[] = {
      {"a friend gone", {"20009"}, false, false, false},
      {"oneself", {"20001"}, true, false, false},
      {"the list at login", {"20001", "20009"}, true, true, true},
      {"the same friend again", {"20009"}, true, false, true},
  };
  for (const auto& c : cases) {
    // Requests add up over the test, so a case is judged by whether the number has grown.
    const auto before = app.service.requestsTo("/04/1").size();
    const auto changed = c.changed;
    const bool isAdd = c.isAdd;
    // The list and the flag are captured by value, so the callback does not depend on the loop's
    // variables whenever the hub chooses to run it.
    event([changed, isAdd](kits::ChatDelegate& d) { d.didUpdateBuddyList(changed, changed, isAdd); });
    EXPECT_EQ(app.service.requestsTo("/04/1").size() > before, c.asked) << c.what;
    EXPECT_EQ(ZQVChatContactDB::personIsMyFriendWithUserID("20009", true), c.friends) << c.what;
    EXPECT_FALSE(ZQVChatContactDB::loadPersonWithPersonID("20001")) << c.what;
  }
  const auto stored = ZQVChatContactDB::loadPersonWithPersonID("20009");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->isFromFriendList, "1");
  EXPECT_FALSE(ZQVChatAddFriendDB::loadGroupWithPersonID("20009")) << "no 新朋友 line";
  EXPECT_EQ(vibrations(), 0);
}

// Builds up both things first, a conversation from a delivered message and a contact from an
// acceptance, and asserts that they exist; otherwise their absence after the removal would prove
// nothing.
TEST_F(FriendEvents, RemovalByAFriendDropsTheConversationAndTheContact) {
  auto hasConversation = [&] {
    for (const auto& conversation : app.chat->conversations()) {
      if (conversation->chatter() == "20009") return true;
    }
    return false;
  };
  deliver(text("20009", "你好"));
  ASSERT_TRUE(hasConversation());
  // Needed before the acceptance: without a matching description from the service no contact would
  // be stored.
  serviceKnows("20009");
  event([](kits::ChatDelegate& d) { d.didAcceptedByBuddy("20009"); });
  ASSERT_TRUE(ZQVChatContactDB::loadPersonWithPersonID("20009"));
  event([](kits::ChatDelegate& d) { d.didRemovedByBuddy("20009"); });
  EXPECT_FALSE(ZQVChatContactDB::loadPersonWithPersonID("20009"));
  EXPECT_FALSE(hasConversation());
}

// The messaging login is lost to another device, and the app's own sign-in goes with it: the user
// is gone and a notice gives the reason.
TEST_F(EventHub, ASignInElsewhereSignsTheAppOut) {
  app.hub->signInElsewhere("20001");
  app.runUntilIdle();
  EXPECT_EQ(ZQVUserInformation::loginUser(), nullptr);
  EXPECT_FALSE(app.chat->isLoggedIn());
  EXPECT_TRUE(app.findByText("你的帐号已在其他地方登录"));
}

// The other way of losing the messaging login: the client is logged off here too and a notice is
// shown, but the user stays signed in to the app.
TEST_F(EventHub, RemovalFromTheServerKeepsTheAppSignedIn) {
  app.hub->removeFromServer("20001");
  app.runUntilIdle();
  EXPECT_FALSE(app.chat->isLoggedIn());
  ASSERT_TRUE(ZQVUserInformation::loginUser());
  EXPECT_EQ(str(ZQVUserInformation::loginUser()->userId), "20001");
  EXPECT_TRUE(app.findByText("你的帐号已被从服务器端移除"));
}

}  // namespace
