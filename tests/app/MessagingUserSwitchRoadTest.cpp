// Two people share the phone's messaging, as the app wires it: the messaging login of one is
// refused, the next one to sign in is logged in on their own account whatever happened before,
// and a text that cannot be sent shows as failed.
#include <algorithm>
#include <limits>

#include "ShellFixture.h"
#include "groups/screens/ChatOpener.h"
#include "kits/ChatConversation.h"
#include "kits/ChatHub.h"
#include "kits/ChatMessage.h"
#include "kits/LocalChatClient.h"
#include "messaging/ChatListViewController.h"
#include "messaging/ChatViewController.h"
#include "messaging/IMChatViewCell.h"
#include "messaging/MessageModelManager.h"
#include "sys/NotificationCenter.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

namespace {

using sys::Json;

const char* const kParent = "20001";
const char* const kRefusedTeacher = "20009";
// Someone the parent writes to, signed in on a kit of their own.
const char* const kFriend = "20030";

class MessagingUserSwitchRoad : public ShellFixture {
 protected:
  void SetUp() override {
    app.hub->registerAccount(kFriend, "pw");
    other = kits::LocalChatClient::create(app.hub);
    other->registerSDKWithAppKey("vavo#friends", "dev", Json::object());
    other->asyncLogin(kFriend, "pw", [](const auto&, const auto&) {});
    app.runUntilIdle();
    ASSERT_TRUE(other->isLoggedIn());
    token = sys::NotificationCenter::defaultCenter().addObserverForName(
        "loginStateChange", nullptr, [this](const sys::Notification& n) {
          if (n.object()) states.push_back(*static_cast<const std::string*>(n.object()));
        });
  }
  void TearDown() override {
    if (other) other->asyncLogoff(false);
    app.runUntilIdle();
  }
  void wait(double seconds) {
    app.runUntilIdle();
    app.advance(seconds);
    app.runUntilIdle();
  }
  void signOut() {
    app.delegate->logOutMethod();
    wait(1.0);
  }
  std::string messagingUser() const {
    const auto info = app.chat->loginInfo();
    return info ? info->username : "";
  }
  // Whether the home-school tab's conversation list shows the "当前网络连接失败" strip.
  bool connectionStripShown() {
    auto list = std::dynamic_pointer_cast<ChatListViewController>(tabBar->homeSchoolViewCtrl()->messageViewCtrl());
    EXPECT_TRUE(list);
    return list && list->tableview()->tableHeaderView() &&
           list->tableview()->tableHeaderView() == list->networkStateView();
  }
  // The chat with the friend, opened through the app's chat opener.
  std::shared_ptr<ChatViewController> openChat() {
    auto navigation = tabBar->homeSchoolViewCtrl()->navigationController();
    if (!navigation) return nullptr;
    navigation->popToRootViewControllerAnimated(false);
    auto chat = std::dynamic_pointer_cast<ChatViewController>(
        pushChatToOpen(plainChatWithPerson(kFriend, "李老师", ""), navigation));
    wait(0.5);
    return chat;
  }
  // A text written in the chat; the row it shows in, as drawn.
  std::shared_ptr<IMChatViewCell> write(ChatViewController& chat, const std::string& text) {
    chat.didSendText(text);
    wait(0.5);
    return rowOfText(chat, text);
  }
  // The row a text shows in, scrolled to and drawn.
  std::shared_ptr<IMChatViewCell> rowOfText(ChatViewController& chat, const std::string& text) {
    for (int row = 0; row < static_cast<int>(chat.dataSource().size()); ++row) {
      const auto* model = std::get_if<std::shared_ptr<MessageModel>>(&chat.dataSource()[static_cast<std::size_t>(row)]);
      if (!model || !*model || (*model)->content != text) continue;
      chat.tableview()->scrollToRowAtIndexPath({0, row}, ui::TableViewScrollPosition::Bottom, false);
      chat.view()->layoutIfNeeded();
      return std::dynamic_pointer_cast<IMChatViewCell>(chat.tableview()->cellForRowAtIndexPath({0, row}));
    }
    return nullptr;
  }
  // What the friend's kit holds from the parent, last first.
  std::string friendHeard() const {
    auto conversation = other->conversationForChatter(kParent, kits::ChatType::Chat);
    auto latest = conversation ? conversation->latestMessage() : nullptr;
    return latest && !latest->messageBodies.empty() ? latest->messageBodies.front().text : "";
  }

  // The texts of the chat with the friend that `user`'s store on this phone keeps, as a kit of its
  // own reads them with the service out of reach (and leaves it so).
  std::vector<std::string> keptTexts(const std::string& user) {
    auto reader = kits::LocalChatClient::create(app.hub);
    reader->registerSDKWithAppKey("vavo#reader", "dev", Json::object());
    app.hub->setServerReachable(false);
    reader->asyncLogin(user, "", [](const auto&, const auto&) {});
    app.runUntilIdle();
    std::vector<std::string> texts;
    if (auto conversation = reader->conversationForChatter(kFriend, kits::ChatType::Chat)) {
      for (const auto& message : conversation->loadNumbersOfMessages(50, std::numeric_limits<std::int64_t>::max()))
        if (!message->messageBodies.empty()) texts.push_back(message->messageBodies.front().text);
    }
    reader->asyncLogoff(false);
    app.runUntilIdle();
    return texts;
  }

  std::shared_ptr<ZQVTabBarCtrl> tabBar;
  std::shared_ptr<kits::LocalChatClient> other;
  std::shared_ptr<const void> token;
  std::vector<std::string> states;
};

TEST_F(MessagingUserSwitchRoad, ARefusedLoginLeavesTheNextUserConnectedOnTheirOwnAccount) {
  tabBar = mainScreen();
  ASSERT_TRUE(tabBar);
  wait(5.0);
  ASSERT_EQ(messagingUser(), kParent);
  signOut();
  EXPECT_FALSE(app.chat->isLoggedIn());

  // The teacher signs in on the same phone; the messaging service refuses the teacher's secret.
  app.hub->registerAccount(kRefusedTeacher, "another-secret");
  signInFromDrawer(tabBar, test::AppEnvironment::teacher(kRefusedTeacher));
  wait(5.0);  // the messaging login follows a sign-in after 5 s
  EXPECT_FALSE(app.chat->isLoggedIn());
  EXPECT_TRUE(connectionStripShown());

  // With no session the chat's input bar is covered.
  {
    auto chat = openChat();
    ASSERT_TRUE(chat);
    EXPECT_TRUE(chat->retryView());
  }
  // A few retries, all refused; then the teacher signs out with more of them still to come.
  wait(7.0);
  EXPECT_FALSE(app.chat->isLoggedIn());
  tabBar->homeSchoolViewCtrl()->navigationController()->popToRootViewControllerAnimated(false);
  signOut();

  // The parent signs in next and is logged in as the parent, and stays so.
  states.clear();
  signInFromDrawer(tabBar, test::AppEnvironment::parent(kParent));
  wait(5.0);
  EXPECT_EQ(messagingUser(), kParent);
  for (int second = 0; second < 70; ++second) wait(1.0);  // whatever the teacher's retries had left
  EXPECT_EQ(messagingUser(), kParent);
  EXPECT_EQ(states, std::vector<std::string>{"1"}) << "only the parent's own login is announced";
  EXPECT_FALSE(connectionStripShown());

  // What the parent writes reaches the friend's kit and shows as sent.
  auto chat = openChat();
  ASSERT_TRUE(chat);
  EXPECT_FALSE(chat->retryView());
  auto sent = write(*chat, "您好");
  ASSERT_TRUE(sent);
  ASSERT_TRUE(sent->messageModel());
  EXPECT_TRUE(sent->messageModel()->isSender);
  EXPECT_EQ(sent->messageModel()->status(), 2);
  EXPECT_TRUE(sent->activityView()->isHidden());
  EXPECT_EQ(friendHeard(), "您好");

  // The connection to the service is lost: a text written then is the parent's own, marked failed
  // with the resend button, and reaches nobody.
  app.hub->setServerReachable(false);
  auto failed = write(*chat, "收到了吗");
  app.hub->setServerReachable(true);
  ASSERT_TRUE(failed);
  ASSERT_TRUE(failed->messageModel());
  EXPECT_TRUE(failed->messageModel()->isSender);
  EXPECT_EQ(failed->messageModel()->status(), 3);
  EXPECT_FALSE(failed->activityView()->isHidden());
  EXPECT_FALSE(failed->retryButton()->isHidden());
  EXPECT_EQ(friendHeard(), "您好");
}

// The parent's messaging login cannot reach the service: what the parent writes then is theirs,
// failed, in its conversation; it is there again when the chat is opened again and after a
// relaunch, and once the session exists its resend reaches the friend, once.
TEST_F(MessagingUserSwitchRoad, ATextWrittenWithoutASessionIsKeptUntilItIsResent) {
  const std::string text = "会议改到明天了";
  const auto textRow = [&](ChatViewController& chat) -> std::shared_ptr<IMChatViewCell> {
    int rows = 0;
    for (const auto& row : chat.dataSource()) {
      const auto* model = std::get_if<std::shared_ptr<MessageModel>>(&row);
      if (model && *model && (*model)->content == text) ++rows;
    }
    EXPECT_EQ(rows, 1) << "the text shows once";
    return rowOfText(chat, text);
  };
  const auto expectFailed = [](const std::shared_ptr<IMChatViewCell>& cell) {
    ASSERT_TRUE(cell);
    ASSERT_TRUE(cell->messageModel());
    EXPECT_TRUE(cell->messageModel()->isSender);
    EXPECT_EQ(cell->messageModel()->status(), 3);
    EXPECT_FALSE(cell->retryButton()->isHidden());
  };

  // The main screen comes up and the kit cannot log in.
  const auto signedInWithoutService = [&] {
    tabBar = mainScreen();
    ASSERT_TRUE(tabBar);
    wait(5.0);
    ASSERT_FALSE(app.chat->isLoggedIn());
  };
  const auto reopenedShowsItFailed = [&] {
    auto chat = openChat();
    ASSERT_TRUE(chat);
    expectFailed(textRow(*chat));
  };

  app.hub->setServerReachable(false);
  ASSERT_NO_FATAL_FAILURE(signedInWithoutService());
  {
    auto chat = openChat();
    ASSERT_TRUE(chat);
    expectFailed(write(*chat, text));
  }
  // Left and opened again.
  ASSERT_NO_FATAL_FAILURE(reopenedShowsItFailed());
  // A new process on the same phone, the service still out of reach.
  tabBar->homeSchoolViewCtrl()->navigationController()->popToRootViewControllerAnimated(false);
  app.chat->asyncLogoff(false);
  app.runUntilIdle();
  app.chat = kits::LocalChatClient::create(app.hub);
  kits::ChatClient::setSharedInstance(app.chat);
  ZQVUserInformation::synchronousInfo()->setLoginUserInfo(nullptr);
  ASSERT_NO_FATAL_FAILURE(signedInWithoutService());
  ASSERT_NO_FATAL_FAILURE(reopenedShowsItFailed());

  // The service is back; the chat opened again logs in, and the resend goes out once.
  app.hub->setServerReachable(true);
  auto chat = openChat();
  ASSERT_TRUE(chat);
  wait(5.0);
  ASSERT_TRUE(app.chat->isLoggedIn());
  auto cell = textRow(*chat);
  expectFailed(cell);
  cell->retryButton()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
  wait(0.1);
  auto resend = app.findByText("重新发送");
  ASSERT_TRUE(resend);
  app.tap(*resend);
  wait(1.0);
  EXPECT_EQ(friendHeard(), text);
  auto conversation = other->conversationForChatter(kParent, kits::ChatType::Chat);
  ASSERT_TRUE(conversation);
  EXPECT_EQ(conversation->loadNumbersOfMessages(10, std::numeric_limits<std::int64_t>::max()).size(), 1u);
  cell = textRow(*chat);
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->messageModel()->status(), 2);
  EXPECT_TRUE(cell->activityView()->isHidden()) << "the resend button went with the failure";
}

// A sign-in that follows another without a sign-out logs in to messaging as the new user, not on
// the session of the one before.
TEST_F(MessagingUserSwitchRoad, ASignInWithoutSignOutLogsInAsTheNewUser) {
  tabBar = mainScreen();
  ASSERT_TRUE(tabBar);
  wait(5.0);
  ASSERT_EQ(messagingUser(), kParent);
  app.hub->registerAccount("20002", test::AppEnvironment::chatSecret("20002"));
  ZQVUserInformation::userInformationSucceed(
      Json{{"result", 1}, {"msg", ""}, {"data", test::AppEnvironment::parent("20002")}});
  ZQVUserInformation::loginSucceed();
  wait(5.0);
  EXPECT_EQ(messagingUser(), "20002");
}

// The service is out of reach and another parent signs in without a sign-out: a chat opened before
// the app logs messaging in as the new parent shows nothing of the parent before, and what the new
// parent writes is kept as their own, never in the store of the parent before.
TEST_F(MessagingUserSwitchRoad, TheNextUserWithoutTheServiceGetsNothingOfTheUserBefore) {
  const std::string before = "上一位家长的话";
  const std::string after = "这一位家长的话";
  const char* const kNext = "20002";
  app.hub->registerAccount(kNext, test::AppEnvironment::chatSecret(kNext));
  app.hub->setServerReachable(false);
  tabBar = mainScreen();
  ASSERT_TRUE(tabBar);
  wait(5.0);
  ASSERT_FALSE(app.chat->isLoggedIn());
  {
    auto chat = openChat();
    ASSERT_TRUE(chat);
    ASSERT_TRUE(write(*chat, before));
  }
  tabBar->homeSchoolViewCtrl()->navigationController()->popToRootViewControllerAnimated(false);

  ZQVUserInformation::userInformationSucceed(
      Json{{"result", 1}, {"msg", ""}, {"data", test::AppEnvironment::parent(kNext)}});
  ZQVUserInformation::loginSucceed();
  {
    auto chat = openChat();  // at once, well before the app's messaging login of the new parent
    ASSERT_TRUE(chat);
    EXPECT_FALSE(rowOfText(*chat, before)) << "the chat shows the parent before's text";
    auto written = write(*chat, after);
    ASSERT_TRUE(written);
    ASSERT_TRUE(written->messageModel());
    EXPECT_TRUE(written->messageModel()->isSender);
    EXPECT_EQ(written->messageModel()->status(), 3) << "failed, to be resent";
  }
  tabBar->homeSchoolViewCtrl()->navigationController()->popToRootViewControllerAnimated(false);
  wait(5.0);
  EXPECT_FALSE(app.chat->isLoggedIn());
  EXPECT_EQ(keptTexts(kParent), std::vector<std::string>{before});
  EXPECT_EQ(keptTexts(kNext), std::vector<std::string>{after});
}

}  // namespace
