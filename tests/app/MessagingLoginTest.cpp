/*
 * Checks how the app delegate logs the messaging client in, when it retries, which status it
 * announces, and how it reacts to group events. The fixture launches the app and records the
 * status of each "loginStateChange" notification in order. Tests register accounts on the hub to
 * decide whether a login is accepted, sign a user in, and then move the clock, because logins,
 * retries and announcements take simulated time.
 */
#include <gtest/gtest.h>

#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "app/ZQVAppDelegate.h"
#include "groups/ZQVChatManager.h"
#include "kits/ChatHub.h"
#include "kits/ChatTypes.h"
#include "kits/LocalChatClient.h"
#include "support/app/AppEnvironment.h"
#include "sys/NotificationCenter.h"
#include "ui/AlertView.h"

namespace {

using sys::Json;

// A launched app with a parent signed in on a messaging service that may refuse the login.
class MessagingLogin : public ::testing::Test {
 protected:
  void SetUp() override {
    app.launch();
    token = sys::NotificationCenter::defaultCenter().addObserverForName(
        "loginStateChange", nullptr, [this](const sys::Notification& n) {
          // The status travels as the notification's object.
          ASSERT_TRUE(n.object());
          // The notification's object is untyped, so the cast relies on the poster passing a
          // std::string. The assertion above leaves the lambda before a null could be
          // dereferenced.
          states.push_back(*static_cast<const std::string*>(n.object()));
          EXPECT_EQ(n.userInfo().value("status", ""), states.back());
        });
  }
  void signIn(const Json& user) { ZQVUserInformation::userInforMationDic(user); }

  test::AppEnvironment app;
  std::shared_ptr<const void> token;
  std::vector<std::string> states;
};

TEST_F(MessagingLogin, UsesTheUsersOwnSecretNotTheUserId) {
  const Json parent = test::AppEnvironment::parent();
  app.hub->registerAccount("20001", test::AppEnvironment::chatSecret("20001"));
  signIn(parent);
  app.delegate->startup();
  app.delegate->imKitLogin();
  app.runUntilIdle();
  EXPECT_TRUE(app.chat->isLoggedIn());
  // The client is already logged in before the clock moves; the announcement is read only once
  // three more seconds have passed.
  app.advance(3.0);
  EXPECT_EQ(states, (std::vector<std::string>{"1"}));

  // An account whose password is its user id is not reachable with the id alone: a user record
  // without its secret attempts no login at all.
  app.chat->asyncLogoff(false);
  app.runUntilIdle();
  // The password equals the user id here, so a login that fell back on the id would succeed and be
  // noticed.
  app.hub->registerAccount("20002", "20002");
  Json bare = parent;
  bare["userId"] = "20002";
  bare.erase("imPassword");
  signIn(bare);
  app.delegate->imKitLogin();
  app.advance(3.0);
  EXPECT_FALSE(app.chat->isLoggedIn());
  EXPECT_EQ(states.size(), 1u);
}

TEST_F(MessagingLogin, RetriesStopAtTheLimitAndTheLastStateIsAnnounced) {
  signIn(test::AppEnvironment::parent());  // the hub has no such account: error 1004
  // The start page logs the stored user in at 0.1 s.
  for (int second = 0; second < 3 * 25; ++second) {
    // Each pass runs the work that is due and then moves one second on, 75 seconds in all, which
    // gives every retry time to be refused and the next one time to start.
    app.runUntilIdle();
    app.advance(1.0);
  }
  EXPECT_EQ(app.delegate->retryCount(), 21);
  // The refusals along the way are not announced; the one entry is the final status, "4" for an
  // account the service does not know.
  EXPECT_EQ(states, (std::vector<std::string>{"4"}));

  // Used up for this run: a later failure is announced without retrying.
  app.delegate->imKitLogin();
  app.runUntilIdle();
  app.advance(3.0);
  EXPECT_EQ(app.delegate->retryCount(), 21);
  EXPECT_EQ(states, (std::vector<std::string>{"4", "4"}));
}

TEST_F(MessagingLogin, ALoginWhileLoggedInDoesNothing) {
  app.hub->registerAccount("20001", test::AppEnvironment::chatSecret("20001"));
  signIn(test::AppEnvironment::parent());
  app.delegate->startup();
  app.delegate->imKitLogin();
  app.runUntilIdle();
  app.advance(3.0);
  // Drops the "1" of the first login, so an empty list proves that the second call announced
  // nothing.
  states.clear();
  app.delegate->imKitLogin();
  app.runUntilIdle();
  app.advance(3.0);
  EXPECT_TRUE(states.empty());
}

TEST(LoginStatus, ErrorCodesMapToStatusTexts) {
  const std::pair<long, const char*> cases[] = {{kits::chat_error::kAuthenticationFailed, "2"},
                                                {kits::chat_error::kUserNotFound, "4"},
                                                {kits::chat_error::kServerNotReachable, "3"},
                                                {kits::chat_error::kGeneral, "5"}};
  for (const auto& [code, status] : cases) {
    // The message is the same "x" for each error, so the code alone decides the status. No error
    // at all gives "1", the status of a successful login.
    EXPECT_EQ(ZQVAppDelegate::loginStatusForError(kits::chatError(code, "x")), status) << code;
  }
  EXPECT_EQ(ZQVAppDelegate::loginStatusForError(std::nullopt), "1");
}

TEST_F(MessagingLogin, GroupEventsAreToldOrForgotten) {
  // The cached group and the leave event below share "im-g1" and the name, so leaving must remove
  // the group from the cache.
  auto group = std::make_shared<ZQVChatGroupModel>(ZQVChatGroupModel{"三班家长群", "im-g1", "g1"});
  ZQVChatManager::sharedInstance()->setGroupInfo({group});
  // Forgets the notifications posted so far, so that the last one can only come from the leave
  // event.
  app.clearPosted();
  app.delegate->groupDidLeave({"im-g1", "三班家长群", "t1", {}}, "", std::nullopt);
  EXPECT_TRUE(ZQVChatManager::sharedInstance()->groupInfo().empty());
  EXPECT_EQ(app.posted().back(), "RefreshWithChatListExchanged");

  app.delegate->didReceiveRejectApplyToJoinGroupFrom("im-g1", "三班家长群", "");
  ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
  EXPECT_EQ(ui::AlertView::visibleAlerts()[0]->message(), "被拒绝加入群组'三班家长群'");
  // Visible alerts are shared by the whole process. Left open, this one would break the check that
  // the next call shows none.
  ui::AlertView::visibleAlerts()[0]->dismissWithClickedButtonIndex(0, false);

  app.delegate->didReceiveApplyToJoinGroup("im-g1", "三班家长群", "王芳", "", std::nullopt);
  EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
  // The same application with an error does show an alert, made of the applicant, the group, the
  // reason given and, after "原因：", the error's own message.
  app.delegate->didReceiveApplyToJoinGroup("im-g1", "三班家长群", "王芳", "我是家长", kits::chatError(1000, "断开"));
  ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
  EXPECT_EQ(ui::AlertView::visibleAlerts()[0]->message(), "发送申请失败:王芳 申请加入群组'三班家长群'：我是家长\n原因：断开");
}

}  // namespace
