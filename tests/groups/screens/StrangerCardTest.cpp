/*
 * Looks up a phone number through the fake service's "/06/3" and checks what the card offers for
 * its owner: a bar of contact buttons, an invitation by text message, or neither. Friend requests,
 * invitations and chats leave the card through GroupsHooks, which the fixture replaces with
 * recorders. A test sets the reply, opens the card, lets the loop settle, then acts and compares
 * the recorded lists. The contact table matters too, since it separates a friend from any other
 * user.
 */
#include "GroupScreensFixture.h"
#include "foundation/BaseViewController.h"
#include "groups/GroupsHooks.h"
#include "groups/ZQVChatContactDB.h"
#include "groups/ZQVChatPersonModel.h"
#include "groups/screens/ZQVStrangerCardViewController.h"
#include "ui/Button.h"
#include "ui/Label.h"

using sys::Json;

class StrangerCard : public GroupScreensFixture {
 protected:
  StrangerCard() {
    GroupsHooks hooks;
    hooks.addFriendWithUserID = [this](const std::string& userId, const std::string& message,
                                       const std::shared_ptr<ui::ViewController>&) {
      requests.push_back(userId + "|" + message);
      return true;
    };
    hooks.sendSMSInvitation = [this](const std::string& mobile, const std::shared_ptr<ui::ViewController>&,
                                     std::function<void(kits::ComposeResult)> finished) {
      invitations.push_back(mobile);
      // Reports back at once, inside the call. `composed` is read at that moment, so a test can
      // change it between taps on the same card.
      if (finished) finished(composed);
    };
    hooks.chatViewController = [this](const ChatToOpen& chat) {
      chats.push_back(chat);
      // A blank controller takes the place of the chat screen; only the recorded request is of
      // interest.
      return std::make_shared<BaseViewController>();
    };
    setGroupsHooks(hooks);
  }
  ~StrangerCard() override { setGroupsHooks({}); }

  // The reply must be in place before the push, because the lookup is answered while the loop runs
  // here. It stays in force until the next open replaces it.
  std::shared_ptr<ZQVStrangerCardViewController> open(const std::string& number, const Json& reply) {
    service.reply("/06/3", reply);
    auto card = ZQVStrangerCardViewController::initWithPhoneNumber(number);
    push(card);
    env.runUntilIdle();
    return card;
  }
  // A successful lookup. Passing "0" for isImUser gives an owner without a messaging account.
  static Json owner(const std::string& userId, const std::string& isImUser = "1") {
    return {{"result", "1"},
            {"msg", ""},
            {"data",
             {{"userId", userId}, {"realName", "李华"}, {"mobile", "13900000015"}, {"isImUser", isImUser},
              {"avatar", "/pic/" + userId + ".png"}}}};
  }
  // Returns the first button in subview order whose tag is not 1. A missing bar and a bar without
  // such a button give different texts, so a failure tells them apart.
  std::string leftTitle(const std::shared_ptr<ZQVStrangerCardViewController>& card) {
    if (!card->contactBar()) return "<no bar>";
    for (const auto& view : card->contactBar()->subviews()) {
      if (auto button = std::dynamic_pointer_cast<ui::Button>(view); button && button->tag() != 1) {
        return button->titleForState(ui::ControlState::Normal);
      }
    }
    return "";
  }

  std::vector<std::string> requests, invitations;
  std::vector<ChatToOpen> chats;
  kits::ComposeResult composed = kits::ComposeResult::Sent;
};

TEST_F(StrangerCard, TheBarFollowsWhoOwnsTheNumber) {
  auto friendRow = std::make_shared<ZQVChatPersonModel>();
  // Only 20009 gets a friend row. The replies for 20009 and 20015 have the same shape, so this row
  // is what turns "加好友" into "打电话".
  friendRow->userId = "20009";
  friendRow->isFromFriendList = "1";
  ZQVChatContactDB::insertOrUpdatePersons({friendRow});
  struct Case {
    const char* what;
    Json reply;
    std::string left;
    bool invitation;
  };
  // The last three cases fail in different ways (no data, data without a userId, result "0") yet
  // must all end in the invitation. The user's own number gets neither bar nor invitation.
  const Case cases[] = {
      {"friend", owner("20009"), "打电话", false},
      {"user", owner("20015"), "加好友", false},
      {"own number", owner("20001"), "<no bar>", false},
      {"nobody", {{"result", "1"}, {"msg", "没有此用户"}}, "<no bar>", true},
      {"no user id", {{"result", "1"}, {"msg", ""}, {"data", {{"realName", "陌生人"}}}}, "<no bar>", true},
      {"refused", {{"result", "0"}, {"msg", "稍后"}}, "<no bar>", true},
  };
  for (const auto& c : cases) {
    // Without this, index 0 below would still be the first case's request.
    service.clearLog();
    auto card = open("13900000015", c.reply);
    EXPECT_EQ(leftTitle(card), c.left) << c.what;
    if (card->contactBar()) expectCardBarButtons(*card->contactBar());
    EXPECT_EQ(!card->addMemberBtn()->isHidden(), c.invitation) << c.what;
    if (c.invitation) {
      EXPECT_EQ(card->addMemberBtn()->titleForState(ui::ControlState::Normal), "邀请好友") << c.what;
    }
    EXPECT_EQ(service.requestsTo("/06/3")[0].params, (Json{{"account", "13900000015"}})) << c.what;
    // `what` is a char pointer; wrapping it in a string compares the text instead of the address.
    if (std::string(c.what) == "user") screenshot("stranger-card");
    navigation->popViewControllerAnimated(false);
    env.runUntilIdle();
  }
}

TEST_F(StrangerCard, ActionsReachTheChatSenderOnce) {
  auto card = open("13900000015", owner("20015"));
  ASSERT_TRUE(card->contactBar());
  env.tap(*env.findByText("加好友"));
  env.runUntilIdle();
  // Nothing follows the separator because the card sends an empty message. Comparing the whole
  // list catches a second request as well.
  EXPECT_EQ(requests, (std::vector<std::string>{"20015|"}));
  env.tap(*env.findByText("发消息"));
  env.runUntilIdle();
  EXPECT_EQ(chats, (std::vector<ChatToOpen>{personChat("20015", "李华", "/pic/20015.png")}));
}

TEST_F(StrangerCard, NoMessagingAccountGivesAHint) {
  auto card = open("13900000015", owner("20015", "0"));
  // Called directly, without going through the button. With isImUser "0" it must stop at the hint
  // and never ask for a chat.
  card->sendMsg();
  env.runUntilIdle();
  EXPECT_TRUE(chats.empty());
  EXPECT_TRUE(shows("该成员尚未注册聊天服务"));
}

TEST_F(StrangerCard, TheInvitationsComposerSaysWhetherItSent) {
  auto card = open("13800138000", {{"result", "1"}, {"msg", ""}});
  for (const auto& c : kComposeOutcomes) {
    composed = c.result;
    env.tap(*card->addMemberBtn());
    env.runUntilIdle();
    EXPECT_TRUE(shows(c.hint)) << c.hint;
    // Checks that the opposite text is absent: any outcome other than Sent must not claim the
    // message went out.
    EXPECT_FALSE(shows(c.result == kits::ComposeResult::Sent ? "短信未发送" : "短信已发送")) << c.hint;
    // Lets the hint disappear, or the next round would still find this one's text and fail the
    // check above.
    env.advance(4);
    env.runUntilIdle();
  }
  EXPECT_EQ(invitations.size(), 3u);
}

TEST_F(StrangerCard, TheInvitationGoesToADialableNumberOnly) {
  struct Case {
    std::string typed;
    std::vector<std::string> sent;
  };
  // Spaces and hyphens are dropped while the leading plus is kept: "+86 138-0013-8000" becomes
  // "+8613800138000". "abc" leaves nothing to dial, so the hook is not called and the hint appears
  // instead.
  for (const auto& c : {Case{"+86 138-0013-8000", {"+8613800138000"}}, Case{"abc", {}}}) {
    invitations.clear();
    auto card = open(c.typed, {{"result", "1"}, {"msg", ""}});
    env.tap(*card->addMemberBtn());
    env.runUntilIdle();
    EXPECT_EQ(invitations, c.sent) << c.typed;
    EXPECT_EQ(shows("该成员电话号码无效"), c.sent.empty()) << c.typed;
    env.advance(4);
    navigation->popViewControllerAnimated(false);
    env.runUntilIdle();
  }
}
