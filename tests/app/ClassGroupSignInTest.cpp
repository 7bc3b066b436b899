// A parent's first sign-in on a new phone, where the messaging login brings the class group's
// messages before the service has answered the group list: the group's conversation waits hidden
// and shows, with its unread messages on the home-school tab, once the list has come; it is still
// there after a relaunch, and it leaves the kit only when an answered list no longer names it.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>

#include "ShellFixture.h"
#include "app/AppHooks.h"
#include "app/ZQVWelComeViewController.h"
#include "groups/ZQVChatAsyncBlockRequest.h"
#include "kits/ChatConversation.h"
#include "kits/ChatMessage.h"
#include "messaging/ChatListViewController.h"
#include "sys/MainLoop.h"
#include "sys/Text.h"
#include "ui/Button.h"
#include "ui/TabBar.h"

namespace {

using sys::Json;

constexpr const char* kClassGroup = "g-class";

class ClassGroupSignIn : public ShellFixture {
 protected:
  void SetUp() override {
    app.hub->registerAccount("20001", test::AppEnvironment::chatSecret("20001"));
    app.hub->registerAccount("20009", "pw");
    app.hub->putGroup({kClassGroup, "三年二班家长群", "20009", {"20001", "20009"}});
    // Three messages of the class group wait for the parent on the messaging service.
    for (int i = 0; i < 3; ++i) {
      kits::ChatMessage message(kClassGroup, kits::ChatMessageBody::makeText("周五春游" + std::to_string(i)),
                                kits::ChatType::GroupChat);
      message.from = "20009";
      message.groupSenderName = "20009";
      message.setExt({{"fromConversavtionName", "李老师"}});
      app.hub->injectMessage(message);
    }
    Json parent = test::AppEnvironment::parent();
    parent["accountMobile"] = "13800138000";
    parent["password"] = sys::md5Hex("abc123");
    app.service.reply("/00/1", Json{{"result", 1}, {"msg", ""}, {"data", parent}});
    app.service.reply("/04/2", Json{{"result", 1}, {"msg", ""}, {"data", parent}});
    // The first group list is held until the test has looked at the main screen it leaves
    // waiting; every later one is answered at once with the groups the test names.
    app.service.handle("/05/0", [this](const fake::Request&) {
      std::unique_lock lock(mutex);
      if (!held) {
        held = true;
        sys::MainLoop::shared().post([this] {
          whileTheListIsHeld();
          std::lock_guard done(mutex);
          released = true;
          changed.notify_all();
        });
        const auto patience = std::chrono::duration<double>(test::hangBound());
        EXPECT_TRUE(changed.wait_for(lock, patience, [this] { return released; }))
            << "the main screen was looked at while the list was held";
      }
      return fake::Reply::result(1, "", groups);
    });
  }

  // The welcome screen's "登录", the account typed, the main screen on its home-school tab.
  void firstSignIn() {
    launchAndWait();
    auto welcome = topAs<ZQVWelComeViewController>();
    ASSERT_TRUE(welcome);
    app.tap(*welcome->loginButton());
    auto screen = topAs<ZQVParentLogViewController>();
    ASSERT_TRUE(screen);
    screen->tf_Account()->setText("wangfang");
    screen->tf_Secrect()->setText("abc123");
    app.tap(*screen->logBtn());
    app.runUntilIdle();
    openHomeSchoolTab();
  }
  void openHomeSchoolTab() {
    auto tabBar = ZQVTabBarCtrl::synchronizationTabBar();
    ASSERT_TRUE(tabBar);
    tabBar->selectHomeSchoolViewCtrl();
    app.advance(1.0);
    app.runUntilIdle();
    ASSERT_TRUE(homeSchoolChatList());
  }
  // A new process on the same phone: the kit's memory and the signed-in user's are gone, the
  // stored data stays.
  void relaunch() {
    launchAgain();
    app.advance(5.0);
    app.runUntilIdle();
    openHomeSchoolTab();
  }
  // The chats of the kit's stored list, as its next login reads them.
  std::vector<std::string> storedChatters() {
    app.chat->asyncLogoff(false);
    app.runUntilIdle();
    app.chat->asyncLogin("20001", test::AppEnvironment::chatSecret("20001"), [](const auto&, const auto&) {});
    app.runUntilIdle();
    std::vector<std::string> chatters;
    for (const auto& conversation : app.chat->conversations()) chatters.push_back(conversation->chatter());
    return chatters;
  }
  static bool stored(const std::vector<std::string>& chatters) {
    return std::find(chatters.begin(), chatters.end(), kClassGroup) != chatters.end();
  }

  static std::shared_ptr<kits::ChatConversation> groupRow() {
    auto list = homeSchoolChatList();
    for (const auto& row : list ? list->dataSource() : std::vector<ChatListRow>{}) {
      const auto* conversation = std::get_if<std::shared_ptr<kits::ChatConversation>>(&row);
      if (conversation && *conversation && (*conversation)->chatter() == kClassGroup) return *conversation;
    }
    return nullptr;
  }
  // The home-school tab's badge, and what the rows other than the class group's count.
  static long badge() {
    auto value = ZQVTabBarCtrl::synchronizationTabBar()->homeSchoolViewCtrl()->tabBarItem()->badgeValue();
    return value ? std::atol(value->c_str()) : 0;
  }
  static long otherRowsUnread() {
    long total = 0;
    for (const auto& row : homeSchoolChatList()->dataSource()) {
      if (const auto* conversation = std::get_if<std::shared_ptr<kits::ChatConversation>>(&row)) {
        if ((*conversation)->chatter() != kClassGroup) total += (*conversation)->unreadMessagesCount();
        continue;
      }
      const auto& model = std::get<std::shared_ptr<ZQVChatListModel>>(row);
      if (model->msgType() != ZQVChatListModel::kAddGroup) total += std::atol(model->unreadMessagesCount().c_str());
    }
    return total;
  }

  // On the main loop while the group list is held: the messaging login has stored the group's
  // messages, and the list, rebuilt, shows no row for a group it does not know yet.
  void whileTheListIsHeld() {
    ASSERT_TRUE(app.chat->isLoggedIn());
    auto conversation = app.chat->conversationForChatter(kClassGroup, kits::ChatType::GroupChat);
    ASSERT_TRUE(conversation);
    EXPECT_EQ(conversation->unreadMessagesCount(), 3);
    homeSchoolChatList()->refreshDataSource();
    sys::MainLoop::shared().post([] {
      EXPECT_FALSE(groupRow());
      EXPECT_EQ(badge(), otherRowsUnread());
    });
    lookedWhileHeld = true;
  }

  Json groups = Json::array({{{"groupId", "3004"},
                              {"imGroupId", kClassGroup},
                              {"groupName", "三年二班家长群"},
                              {"groupType", "9"}}});
  std::mutex mutex;
  std::condition_variable changed;
  bool held = false;
  bool released = false;
  bool lookedWhileHeld = false;
};

TEST_F(ClassGroupSignIn, TheGroupsHistoryWaitsForTheGroupListAndStays) {
  firstSignIn();
  app.advance(6.0);  // the messaging login and the group list, 5 s after the sign-in
  app.runUntilIdle();
  ASSERT_TRUE(held) << "the sign-in asked for the group list";
  ASSERT_TRUE(lookedWhileHeld);

  // The answer rebuilds the list: the group's row with its three unread messages, on the badge.
  auto row = groupRow();
  ASSERT_TRUE(row);
  EXPECT_EQ(row->unreadMessagesCount(), 3);
  EXPECT_EQ(badge(), otherRowsUnread() + 3);
  EXPECT_TRUE(app.findByText("三年二班家长群"));

  relaunch();
  row = groupRow();
  ASSERT_TRUE(row) << "the conversation survived the relaunch";
  EXPECT_EQ(row->unreadMessagesCount(), 3);
  EXPECT_EQ(badge(), otherRowsUnread() + 3);

  // A list that no longer names the group (the parent left it): the row goes, and so does the
  // kit's stored conversation.
  {
    std::lock_guard lock(mutex);
    groups = Json::array();
  }
  ZQVChatAsyncBlockRequest::sharedInstance()->asyncFetchMyGroupsList();
  app.advance(0.5);
  app.runUntilIdle();
  EXPECT_FALSE(groupRow());
  EXPECT_EQ(badge(), otherRowsUnread());
  EXPECT_FALSE(stored(storedChatters()));
}

}  // namespace
