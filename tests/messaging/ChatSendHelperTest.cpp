/*
 * Drives the chat send calls against the fixture's hub and checks what comes out at the other end:
 * returned messages, what the second account's kit recorded, on-screen hints and stored contact
 * rows. The signed-in account is 20001 (王芳) and the receiving one is 20009. Sending queues work,
 * so a test first calls the helper, then pumps the environment's loop, and reads peerEvents or
 * looks for a hint after that. Singletons such as the chat manager and the shared message composer
 * are set up before the call that reads them.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/BaseViewController.h"
#include "foundation/ZQVCustomExtra.h"
#include "groups/ZQVChatManager.h"
#include "groups/ZQVChatRecords.h"
#include "groups/ZQVChatContactDB.h"
#include "kits/ChatMessage.h"
#include "kits/MessageComposer.h"
#include "MessagingFixture.h"
#include "messaging/ChatSendHelper.h"
#include "messaging/MessageModelManager.h"
#include "ui/Color.h"
#include "ui/Image.h"

namespace {

using sys::Json;

class ChatSending : public MessagingFixture {
 protected:
  // The last message the teacher's kit received, after the hub delivered it.
  kits::ChatMessagePtr received() {
    // The loop runs once before the sends are settled and once after, so both what the send queued
    // and what settling queued have been handled by the time peerEvents is read.
    env.runUntilIdle();
    hub->settleAllSends();
    env.runUntilIdle();
    // Calling back() on an empty vector is undefined, so nothing received becomes a null that
    // callers can assert on.
    if (peerEvents->received.empty()) return nullptr;
    return peerEvents->received.back();
  }
  // Commands are read from their own list, not from the received messages, and the hub's sends are
  // not settled first. The newest command is returned, so if a later one never arrived the earlier
  // one would come back again; the tests notice because each expects different keys.
  kits::ChatMessagePtr command() {
    env.runUntilIdle();
    return peerEvents->commands.empty() ? nullptr : peerEvents->commands.back();
  }
};

// Each target must give exactly four address keys, plus classInfo when a non-empty class
// dictionary is passed. The cases fix which sender name wins: one given by the caller, then the
// group record's nickname, then the stored group found by chatter id, and otherwise the signed-in
// user's own name. A non-empty class dictionary brings the own name back even though withNick is
// passed.
TEST_F(ChatSending, ExtensionKeysFollowTheChatAndItsClassContext) {
  auto group = std::make_shared<ZQVChatGroupModel>();
  group->imGroupId = "g-stored";
  group->groupNickName = "壮壮妈妈";
  // The stored group must be in the shared manager before the loop, because the "g-stored" case
  // passes no group record and can get 壮壮妈妈 only by looking the id up.
  ZQVChatManager::sharedInstance()->setGroupInfo({group});
  auto withNick = std::make_shared<ZQVChatGroupModel>();
  withNick->groupNickName = "K";
  // The nickname is left unset here. A record that is passed counts even with an empty nickname:
  // the expected sender name is "", not 王芳.
  auto emptyNick = std::make_shared<ZQVChatGroupModel>();
  // The targets hold the addresses of these two objects, so both must live until the loop below
  // has finished.
  const Json classDic = {{"classId", "c1"}, {"className", "三年二班"}, {"fromSubTitle", "三年二班"}, {"toSubTitle", "语文"}};
  const Json emptyDic = Json::object();

  // Targets are filled by position, so a new or moved field in ChatSendTarget shifts the values in
  // each row.
  struct Case {
    const char* name;
    ChatSendTarget target;
    Json ext;
  } cases[] = {
      {"one-to-one",
       {"20009", false, false, nullptr, "20009", "李老师", "http://img.example/li.png", "", nullptr, nullptr},
       {{"fromAvatar", "http://img.example/me.png"}, {"fromConversavtionName", "王芳"},
        {"toAvatar", "http://img.example/li.png"}, {"toConversavtionName", "李老师"}}},
      {"without other name",
       {"20009", false, false, nullptr, "20009", "", "", "", nullptr, nullptr},
       {{"fromAvatar", "http://img.example/me.png"}, {"fromConversavtionName", "王芳"}, {"toAvatar", ""},
        {"toConversavtionName", ""}}},
      {"given sender name", {"20009", false, false, nullptr, "20009", "", "", "壮壮家长", nullptr, nullptr},
       {{"fromAvatar", "http://img.example/me.png"}, {"fromConversavtionName", "壮壮家长"}, {"toAvatar", ""},
        {"toConversavtionName", ""}}},
      {"group nickname", {"g1", true, false, withNick, "g1", "家长群", "", "", nullptr, nullptr},
       {{"fromAvatar", "http://img.example/me.png"}, {"fromConversavtionName", "K"}, {"toAvatar", ""},
        {"toConversavtionName", "家长群"}}},
      {"group record with empty nickname", {"g1", true, false, emptyNick, "g1", "", "", "", nullptr, nullptr},
       {{"fromAvatar", "http://img.example/me.png"}, {"fromConversavtionName", ""}, {"toAvatar", ""},
        {"toConversavtionName", ""}}},
      {"stored group by chatter", {"g-stored", true, false, nullptr, "g-stored", "", "", "", nullptr, nullptr},
       {{"fromAvatar", "http://img.example/me.png"}, {"fromConversavtionName", "壮壮妈妈"}, {"toAvatar", ""},
        {"toConversavtionName", ""}}},
      {"unknown group", {"g-none", true, false, nullptr, "g-none", "", "", "", nullptr, nullptr},
       {{"fromAvatar", "http://img.example/me.png"}, {"fromConversavtionName", "王芳"}, {"toAvatar", ""},
        {"toConversavtionName", ""}}},
      {"class dictionary", {"g1", true, false, withNick, "g1", "", "", "", &classDic, nullptr},
       {{"fromAvatar", "http://img.example/me.png"}, {"fromConversavtionName", "王芳"}, {"toAvatar", ""},
        {"toConversavtionName", ""}, {"classInfo", classDic}}},
      {"empty class dictionary", {"20009", false, false, nullptr, "20009", "", "", "", &emptyDic, nullptr},
       {{"fromAvatar", "http://img.example/me.png"}, {"fromConversavtionName", "王芳"}, {"toAvatar", ""},
        {"toConversavtionName", ""}}},
  };
  for (const auto& c : cases) {
    // The whole object is compared, so a surplus key fails as much as a missing one. The case name
    // tells which row broke.
    EXPECT_EQ(ChatSendHelper::extInfoWithGroup(c.target), c.ext) << c.name;
  }
}

// Follows one text through both conversions. 😃 leaves as [:D], while the hand-typed [(k)] is
// already a code and passes unchanged. On the receiving side the model turns both codes into
// faces, so the reader sees 💋 where the sender typed a code.
TEST_F(ChatSending, TextWithFacesTravelsAsCodesAndShowsAsFaces) {
  ChatSendTarget target{"20009", false, false, nullptr, "20009", "李老师", "http://img.example/li.png", "", nullptr, nullptr};
  auto sent = ChatSendHelper::sendTextMessageWithString("好的😃明天见[(k)]", target);
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->messageBodies.at(0).text, "好的[:D]明天见[(k)]");
  EXPECT_EQ(sent->messageType, kits::ChatType::Chat);
  auto got = received();
  ASSERT_TRUE(got);
  EXPECT_EQ(got->messageBodies.at(0).text, "好的[:D]明天见[(k)]");
  EXPECT_EQ(got->ext()["fromConversavtionName"], "王芳");
  EXPECT_EQ(MessageModelManager::modelWithMessage(got)->content, "好的😃明天见💋");
}

// The checks read the message each call returns, which already carries its body, type and
// recipient, so no loop has to run here.
TEST_F(ChatSending, EveryBodyKindReachesTheKit) {
  ChatSendTarget target{"20009", false, false, nullptr, "20009", "", "", "", nullptr, nullptr};
  auto picture = ui::Image::withColor(ui::Color::rgb255(200, 40, 40), {40, 30});
  auto image = ChatSendHelper::sendImageMessageWithImage(*picture, target);
  EXPECT_EQ(image->messageBodies.at(0).type, kits::BodyType::Image);
  EXPECT_EQ(image->messageBodies.at(0).displayName, "image.jpg");
  EXPECT_DOUBLE_EQ(image->messageBodies.at(0).compressionQuality, 0.6);
  auto place = ChatSendHelper::sendLocationLatitude(39.9, 116.4, "北京市", target);
  EXPECT_EQ(place->messageBodies.at(0).address, "北京市");
  // With the group flag set to true the message type becomes GroupChat, and the chatter id g1
  // becomes the recipient.
  ChatSendTarget group{"g1", true, false, nullptr, "g1", "", "", "", nullptr, nullptr};
  auto voice = ChatSendHelper::sendVoice(kits::ChatMessageBody::makeVoice("/nowhere.amr", 3), group);
  EXPECT_EQ(voice->messageType, kits::ChatType::GroupChat);
  EXPECT_EQ(voice->to, "g1");
}

// The command calls return something that tests true on an error, so EXPECT_FALSE means the
// command went out. Comparing the complete ext shows that the address keys of ordinary messages
// are not mixed in.
TEST_F(ChatSending, CommandsCarryExactlyTheirKeys) {
  EXPECT_FALSE(ChatSendHelper::sendCmdGroupApplyMessageWithChatter("20009", false, "s-7", "家长群", "同意", "20030",
                                                                  "赵敏", "http://img.example/z.png", 12));
  auto apply = command();
  ASSERT_TRUE(apply);
  EXPECT_EQ(apply->messageBodies.at(0).action, "group_msg");
  EXPECT_EQ(apply->messageType, kits::ChatType::Chat);
  // The number 12 passed as the last argument travels as the string "12".
  EXPECT_EQ(apply->ext(), (Json{{"fromUserId", "20030"}, {"fromUserName", "赵敏"},
                                {"fromAvatar", "http://img.example/z.png"}, {"groupId", "s-7"},
                                {"groupName", "家长群"}, {"reason", "同意"}, {"action", "12"}}));

  // The group is put on the hub with both 20001 and 20009 listed, so the notice has a group to go
  // to and a member besides the sender to receive it.
  hub->putGroup({"g1", "家长群", "20001", {"20001", "20009"}, true});
  // Starting at -1 makes the later check for 1.0 prove that the progress callback ran and that its
  // last value was completion.
  double progress = -1;
  EXPECT_FALSE(ChatSendHelper::sendCmdGroupNoticeChatter("g1", "春游", "周五春游", "王芳", "家长群", "",
                                                         [&](double p) { progress = p; }));
  auto notice = command();
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->messageBodies.at(0).action, "group_notice");
  EXPECT_EQ(notice->messageType, kits::ChatType::GroupChat);
  // An empty notice id still gets its key, and "205" comes from the helper, as no argument
  // supplies it.
  EXPECT_EQ(notice->ext(), (Json{{"title", "春游"}, {"content", "周五春游"}, {"sendName", "王芳"},
                                 {"groupName", "家长群"}, {"noticeid", ""}, {"action", "205"}}));
  EXPECT_EQ(progress, 1.0);

  EXPECT_FALSE(ChatSendHelper::agreeAddClassChatter("20009", "t", "c", "王芳", {}));
  auto agree = command();
  EXPECT_EQ(agree->ext(), (Json{{"title", "t"}, {"content", "c"}, {"sendName", "王芳"}}));

  // A command to nobody the hub knows reports the kit's error.
  me->asyncLogoff(false);
  // The logoff is started asynchronously. Running the loop lets it take effect before the command
  // below is tried.
  env.runUntilIdle();
  EXPECT_TRUE(ChatSendHelper::sendCmdGroupApplyMessageWithChatter("20009", false, "s", "n", "r", "1", "n", "a", 10));
}

// Covers the refusals and one success. The account's own id is turned down with its own hint, and
// the literal strings "null" and "(null)" count as a missing id just as "" does.
TEST_F(ChatSending, FriendRequestsAndRemovalsGiveTheirHints) {
  auto screen = std::make_shared<BaseViewController>();
  env.show(screen);
  struct Case {
    const char* target;
    bool add;
    bool result;
    const char* hint;
  } cases[] = {
      {"20001", true, false, "你不能添加自己"}, {"", true, false, "添加失败"},     {"null", true, false, "添加失败"},
      {"20009", true, true, "已发送添加请求"},  {"20001", false, false, "你不能删除自己"},
      {"(null)", false, false, "删除失败"},
  };
  for (const auto& c : cases) {
    const bool result = c.add ? ChatSendHelper::addFriendWithUserID(c.target, "", screen)
                              : ChatSendHelper::removeFriendWithUserID(c.target, true, screen);
    EXPECT_EQ(result, c.result) << c.target;
    env.runUntilIdle();
    EXPECT_TRUE(env.findByText(c.hint)) << c.hint;
    // Two neighbouring cases expect the same 添加失败, so time moves on after each one; a hint still
    // on screen could otherwise satisfy the next check.
    env.advance(2.5);
  }
  // An empty message sends the standard request text.
  auto heard = [&](const std::string& event) {
    // Searches the whole list, since other events may have been recorded after the request.
    return std::find(peerEvents->events.begin(), peerEvents->events.end(), event) != peerEvents->events.end();
  };
  EXPECT_TRUE(heard("buddy request 20001 想加你为好友"));
  // The screen argument may be left out. A message of one's own is sent with the user's name and a
  // full-width colon in front.
  EXPECT_TRUE(ChatSendHelper::addFriendWithUserID("20009", "我是壮壮妈妈"));
  env.runUntilIdle();
  EXPECT_TRUE(heard("buddy request 20001 王芳：我是壮壮妈妈"));
}

// The contact row and the friendship must both exist before the removal. Asserting that the row
// loads first gives the final check its meaning: the row is gone because it was deleted, not
// because it was never stored.
TEST_F(ChatSending, RemovingAFriendDeletesTheContactRow) {
  auto screen = std::make_shared<BaseViewController>();
  env.show(screen);
  auto person = std::make_shared<ZQVChatPersonModel>();
  person->userId = "20009";
  person->realName = "李老师";
  person->isFromFriendList = "1";
  ASSERT_TRUE(ZQVChatContactDB::insertOrUpdatePersons({person}));
  ASSERT_TRUE(ZQVChatContactDB::loadPersonWithPersonID("20009"));
  // The request has to reach this account before it can be accepted, and the acceptance has to be
  // handled before the removal, hence a loop run after each step.
  peer->addBuddy("20001", "hi");
  env.runUntilIdle();
  me->acceptBuddyRequest("20009");
  env.runUntilIdle();
  EXPECT_TRUE(ChatSendHelper::removeFriendWithUserID("20009", true, screen));
  env.runUntilIdle();
  EXPECT_TRUE(env.findByText("删除成功"));
  EXPECT_FALSE(ZQVChatContactDB::loadPersonWithPersonID("20009"));
}

TEST_F(ChatSending, SmsInvitationsOpenTheComposerOrHint) {
  auto composer = std::make_shared<kits::LocalMessageComposer>();
  // The shared composer is replaced by one that records what it is asked to compose, so the text
  // can be read back.
  kits::MessageComposer::setShared(composer);
  auto screen = std::make_shared<BaseViewController>();
  env.show(screen);
  ChatSendHelper::sendSMS("邀请", {"13800000000"}, screen);
  env.runUntilIdle();
  ASSERT_EQ(composer->composed().size(), 1u);
  EXPECT_EQ(composer->composed()[0].body, "邀请");
  composer->setCanSendText(false);
  ChatSendHelper::sendSMS("邀请", {"13800000000"}, screen);
  env.runUntilIdle();
  // The count is still 1 from the first call: when texts cannot be sent, the composer is not
  // opened and a hint appears instead.
  EXPECT_EQ(composer->composed().size(), 1u);
  EXPECT_TRUE(env.findByText("当前设备不支持发送短信"));
  // The shared composer outlives the test, so it is cleared for whatever runs next.
  kits::MessageComposer::setShared(nullptr);
}

// Two user types play a part. The argument picks the invited person's app name and link, while the
// signed-in user's own type picks the word after the name: T gives 老师 and G gives 家长.
TEST_F(ChatSending, InvitationTextsNameTheInviterAndTheApp) {
  const std::string parentApp = ZQVCustomExtra::appNameWithUserType("G");
  const std::string teacherApp = ZQVCustomExtra::appNameWithUserType("T");
  EXPECT_EQ(ChatSendHelper::addFeiendMsg(),
            "你的好友王芳邀请你加入“" + ZQVCustomExtra::appNameFromBundleID() +
                "”，可免费阅读教育专家的观点和最新的政策，vavo还能分享交流。快速安装点这里：" +
                ZQVCustomExtra::appLink() + "。下载会产生上网流量，请尽量在WIFI环境下载。");
  signIn("李华", "", "T");
  const std::string text = ChatSendHelper::addFeiendMsgWithClassUserType("G");
  // rfind with position 0 can match only at the start, so a result of 0 means "starts with". The
  // wording after the app name is left open.
  EXPECT_EQ(text.rfind("李华老师邀请你加入“" + parentApp + "”", 0), 0u) << text;
  EXPECT_NE(text.find(ZQVCustomExtra::appLinkWithUserType("G")), std::string::npos);
  signIn("王芳", "", "G");
  EXPECT_EQ(ChatSendHelper::addFeiendMsgWithClassUserType("T").rfind("王芳家长邀请你加入“" + teacherApp + "”", 0), 0u);
}

}  // namespace
