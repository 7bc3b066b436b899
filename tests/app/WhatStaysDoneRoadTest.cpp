// What a parent swipes off the conversation list stays off, and what the demo says was sent is in
// its sender's history: against the demo service, through pulls and relaunches on the same data
// folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "DemoServiceRoad.h"
#include "app/AppHooks.h"
#include "accounts/ZQVUserInfoModel.h"
#include "groups/ZQVChatAddFriendDB.h"
#include "groups/ZQVChatPersonModel.h"
#include "groups/screens/ChatOpener.h"
#include "groups/screens/ZQVAddFriendCell.h"
#include "groups/screens/ZQVAddFriendViewController.h"
#include "kits/ChatConversation.h"
#include "kits/ChatHub.h"
#include "kits/ChatMessage.h"
#include "kits/LocalChatClient.h"
#include "media/SystemSound.h"
#include "messaging/ChatListCell.h"
#include "messaging/ChatListViewController.h"
#include "messaging/ChatViewController.h"
#include "messaging/IMCDDeviceManager.h"
#include "server/ZQVUserDefaults.h"
#include "sys/Json.h"
#include "ui/Button.h"
#include "ui/IndexPath.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/Window.h"

namespace {

namespace fs = std::filesystem;

class WhatStaysDone : public DemoServiceRoad {
 protected:
  // The demo service serves a copy of the demo's data, which a test may add to.
  WhatStaysDone() {
    std::error_code failed;
    fs::copy(test::Environment::sourceDir() / "tools" / "demo", data, fs::copy_options::recursive, failed);
    EXPECT_FALSE(failed) << failed.message();
    startDemo(data);
  }

  // The fixed rows of the conversation list, by kind, as it shows now.
  std::vector<int> fixedRows() {
    std::vector<int> kinds;
    auto list = homeSchoolChatList();
    if (!list) return kinds;
    list->refreshDataSource();
    app.runUntilIdle();
    for (const auto& row : list->dataSource()) {
      const int kind = ChatListViewController::dataSourceTypeWithDataSource(row);
      if (kind != ZQVChatListModel::kConversation) kinds.push_back(kind);
    }
    std::sort(kinds.begin(), kinds.end());
    return kinds;
  }
  // The row of `kind` on the conversation list; -1 when there is none.
  int rowOf(int kind) {
    auto list = homeSchoolChatList();
    for (std::size_t i = 0; list && i < list->dataSource().size(); ++i)
      if (ChatListViewController::dataSourceTypeWithDataSource(list->dataSource()[i]) == kind) return static_cast<int>(i);
    return -1;
  }
  // The row of `kind` swiped to the left and its button (删除) tapped.
  void swipeOff(int kind) {
    const int row = rowOf(kind);
    ASSERT_GE(row, 0) << kind;
    homeSchoolChatList()->swipingCellActionForCell(row, ChatListViewController::kDeleteTag);
    settle();
  }
  // The conversation list pulled down and let go, and the notice pull it starts a second later
  // waited out; false when no pull reached the service.
  bool pullTheListDown() {
    auto list = homeSchoolChatList();
    if (!list || !list->tableview()) return false;
    const std::size_t asked = demo->requestsTo("/02/5/0").size();
    pullDown(*list->tableview());
    app.advance(1.5);
    app.runUntilIdle();
    settle();
    return demo->requestsTo("/02/5/0").size() > asked;
  }
  // The program started again on the same data: a new messaging service that keeps only what its
  // folder holds, seeded from the demo's history as scripts/run does, and the parent signed in as
  // she left.
  void relaunch() {
    app.hub = kits::ChatHub::create(app.root() / "hub");
    launchAgain([&] { withDemoChat(); });
    app.advance(10.0);
    app.runUntilIdle();
    settle();
  }

  // 新朋友 opened from its row on the conversation list; null when there is no row or it does not open.
  std::shared_ptr<ZQVAddFriendViewController> openNewFriends() {
    const int row = rowOf(ZQVChatListModel::kNewFriend);
    auto list = homeSchoolChatList();
    if (row < 0 || !list) return nullptr;
    list->tableview()->scrollToRowAtIndexPath(ui::IndexPath::forRow(row, 0), ui::TableViewScrollPosition::None, false);
    app.window().layoutIfNeeded();
    auto cell = list->tableview()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0));
    if (!cell) return nullptr;
    app.tap(*cell);
    settle();
    return topAs<ZQVAddFriendViewController>();
  }
  // The new-message sounds and vibrations the phone played since the log was cleared.
  static int heard() {
    int n = 0;
    for (const auto& e : media::SystemSound::log())
      n += e.soundID == media::kSystemSoundVibrate || e.soundID == IMCDDeviceManager::kBuiltInNewMessageSound;
    return n;
  }
  // The statuses of the stored friend requests, by requester.
  static std::map<std::string, std::string> requests() {
    std::map<std::string, std::string> states;
    for (const auto& person : ZQVChatAddFriendDB::loadAllPersons()) states[person->userId] = person->addStatus;
    return states;
  }

  // Signed out through the app, then in again from the drawer's "登录/注册" as `account`, the
  // sign-in waited out: the id signed in after it ("" for nobody).
  std::string signInAgainAs(const std::string& account) {
    auto tabBar = ZQVTabBarCtrl::synchronizationTabBar();
    auto signIn = tabBar ? signOutToSignIn(tabBar) : nullptr;
    if (!signIn) return "";
    signIn->tf_Account()->setText(account);
    signIn->tf_Secrect()->setText("123456");
    app.tap(*signIn->logBtn());
    settle();
    app.advance(10.0);
    app.runUntilIdle();
    return user() ? str(user()->userId) : "";
  }

  // The conversation list's row of the one-to-one chat with `chatter`, the list rebuilt first; -1
  // when there is none.
  int conversationRow(const std::string& chatter) {
    auto list = homeSchoolChatList();
    if (!list) return -1;
    list->refreshDataSource();
    app.runUntilIdle();
    for (std::size_t i = 0; i < list->dataSource().size(); ++i) {
      const auto* conversation = std::get_if<std::shared_ptr<kits::ChatConversation>>(&list->dataSource()[i]);
      if (conversation && *conversation && (*conversation)->chatter() == chatter) return static_cast<int>(i);
    }
    return -1;
  }
  // The chat with `chatter` opened from its row on the conversation list, as a tap opens it; null
  // when there is no such row or it opens nothing.
  std::shared_ptr<ChatViewController> openFromTheList(const std::string& chatter) {
    auto list = homeSchoolChatList();
    const int row = conversationRow(chatter);
    if (row < 0 || !list->tableview() || !list->parentNav()) return nullptr;
    list->tableViewDidSelectRowAtIndexPath(*list->tableview(), ui::IndexPath::forRow(row, 0));
    settle();
    return std::dynamic_pointer_cast<ChatViewController>(list->parentNav()->topViewController());
  }
  // How the conversation list names the one-to-one chat with `chatter`: the title of its row, and
  // the title of the chat the row opens (closed again); empty where there is no such row.
  struct ChatName {
    std::string row, chat;
    bool operator==(const ChatName&) const = default;
    friend void PrintTo(const ChatName& name, std::ostream* out) {
      *out << "row \"" << name.row << "\", chat \"" << name.chat << "\"";
    }
  };
  ChatName chatNameOnTheList(const std::string& chatter) {
    ChatName name;
    auto list = homeSchoolChatList();
    const int row = conversationRow(chatter);
    if (row < 0 || !list->tableview() || !list->parentNav()) return name;
    const auto at = ui::IndexPath::forRow(row, 0);
    list->tableview()->scrollToRowAtIndexPath(at, ui::TableViewScrollPosition::None, false);
    app.window().layoutIfNeeded();
    if (auto cell = std::dynamic_pointer_cast<ChatListCell>(list->tableview()->cellForRowAtIndexPath(at)))
      name.row = cell->titleLabel()->text();
    if (auto chat = openFromTheList(chatter)) name.chat = chat->chatTitle();
    list->parentNav()->popToRootViewControllerAnimated(false);
    settle();
    return name;
  }

  const fs::path data = app.root() / "demo-data";
};

constexpr int kNoticeRows[] = {ZQVChatListModel::kHomework, ZQVChatListModel::kClassNotice,
                               ZQVChatListModel::kSystemNotice, ZQVChatListModel::kApplyClass,
                               ZQVChatListModel::kAllSchool};

// The demo parent swipes off every notice row (作业通知, 班级通知, 系统通知, 班级申请, 全校通知): a
// pull-down with nothing new on the service leaves them off, and so does a relaunch with its pull.
// A new homework notice brings back 作业通知, and only it.
TEST_F(WhatStaysDone, SwipedOffNoticeRowsStayOffUntilANewNoticeComes) {
  // The notice rows of the conversation list, by kind.
  auto noticeRows = [&] {
    std::vector<int> shown;
    for (const int kind : fixedRows())
      if (std::find(std::begin(kNoticeRows), std::end(kNoticeRows), kind) != std::end(kNoticeRows)) shown.push_back(kind);
    return shown;
  };
  ASSERT_TRUE(signInFromWelcomeAs("demo", "123456"));
  ASSERT_EQ(noticeRows(), (std::vector<int>{6, 7, 8, 9, 10}));
  for (const int kind : kNoticeRows) swipeOff(kind);
  ASSERT_EQ(noticeRows(), std::vector<int>{});

  ASSERT_TRUE(pullTheListDown());
  EXPECT_EQ(noticeRows(), std::vector<int>{}) << "a pull with nothing new";
  relaunch();
  ASSERT_TRUE(user());
  ASSERT_TRUE(pullTheListDown());
  EXPECT_EQ(noticeRows(), std::vector<int>{}) << "after a relaunch";

  // The service has a new homework notice.
  const fs::path notices = data / "api" / "02" / "5" / "0.json";
  sys::Json file;
  {
    std::ifstream in(notices);
    file = sys::Json::parse(in, nullptr, false);
  }
  ASSERT_TRUE(file.is_object() && file["data"].is_array());
  file["data"].push_back({{"noticeId", "1012"},
                          {"noticeType", "4"},
                          {"sendTime", "2026-03-03 08:00:00"},
                          {"title", "新作业"},
                          {"content", "请完成练习册第13页"},
                          {"sendUserId", "20009"},
                          {"sendUserName", "李老师"}});
  std::ofstream(notices, std::ios::trunc) << file.dump();
  ASSERT_TRUE(pullTheListDown());
  EXPECT_EQ(noticeRows(), std::vector<int>{ZQVChatListModel::kHomework}) << "作业通知 comes back, the others stay off";
  const int row = rowOf(ZQVChatListModel::kHomework);
  ASSERT_GE(row, 0);
  const auto& model = std::get<std::shared_ptr<ZQVChatListModel>>(homeSchoolChatList()->dataSource()[row]);
  EXPECT_EQ(model->subTitle(), "请完成练习册第13页");
  EXPECT_EQ(model->unreadMessagesCount(), "1");
}

// The demo parent agrees to 赵爸爸's request on 新朋友, swipes the row off and quits: at the next
// launch the request is not handed in again, and the row stays off. Her flag is her own: another
// account signed in meanwhile neither shows nor clears it.
TEST_F(WhatStaysDone, AnAnsweredFriendRequestSwipedOffStaysOffAfterARelaunch) {
  withDemoChat();
  ASSERT_TRUE(signInFromWelcomeAs("demo", "123456"));
  auto friends = openNewFriends();
  ASSERT_TRUE(friends);
  ASSERT_FALSE(friends->dataSource().empty());
  ASSERT_EQ(friends->dataSource()[0]->userId, "20015");
  auto request = std::dynamic_pointer_cast<ZQVAddFriendCell>(friends->tableview()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(request);
  app.tap(*request->addPersonBtn());
  settle();
  ASSERT_TRUE(ZQVChatAddFriendDB::loadGroupWithPersonID("20015"));
  ASSERT_EQ(ZQVChatAddFriendDB::loadGroupWithPersonID("20015")->addStatus, "2") << "agreed";
  friends->navigationController()->popToRootViewControllerAnimated(false);
  friends.reset();
  request.reset();
  settle();
  swipeOff(ZQVChatListModel::kNewFriend);
  ASSERT_EQ(rowOf(ZQVChatListModel::kNewFriend), -1);

  relaunch();
  ASSERT_TRUE(user());
  ASSERT_TRUE(app.chat->isLoggedIn());
  const auto off = fixedRows();
  EXPECT_EQ(std::find(off.begin(), off.end(), ZQVChatListModel::kNewFriend), off.end()) << "新朋友 stays off";
  ASSERT_TRUE(ZQVChatAddFriendDB::loadGroupWithPersonID("20015"));
  EXPECT_EQ(ZQVChatAddFriendDB::loadGroupWithPersonID("20015")->addStatus, "2") << "no request to agree to again";
  EXPECT_EQ(ZQVChatAddFriendDB::unreadMessagesCount(), 0);

  // The teacher signs in on the phone and out again; the parent signs in again.
  ASSERT_EQ(signInAgainAs("lilaoshi"), "20009");
  EXPECT_FALSE(ZQVUserDefaults::getAddFriendChatListHide()) << "the teacher's own flag";
  ASSERT_EQ(signInAgainAs("demo"), "20001");
  EXPECT_TRUE(ZQVUserDefaults::getAddFriendChatListHide());
  const auto again = fixedRows();
  EXPECT_EQ(std::find(again.begin(), again.end(), ZQVChatListModel::kNewFriend), again.end()) << "still off";
}

// The demo parent clears 新朋友 with 清空消息 without answering 赵爸爸's request, which the service
// hands in again at every login until it is answered: after a relaunch and after signing in again
// it neither comes back nor sounds. A new request of his comes with its sound and row, and the
// teacher signed in on the same phone hears the one he sent her.
TEST_F(WhatStaysDone, AFriendRequestClearedUnansweredStaysClearedAfterARelaunch) {
  using States = std::map<std::string, std::string>;
  withDemoChat();
  ASSERT_TRUE(signInFromWelcomeAs("demo", "123456"));
  ASSERT_EQ(requests(), (States{{"20015", "4"}}));
  auto friends = openNewFriends();
  ASSERT_TRUE(friends);
  friends->rightItemAction();
  settle();
  auto clear = app.findByText("清空消息");
  ASSERT_TRUE(clear);
  app.tap(*clear);
  clear.reset();
  settle();
  ASSERT_TRUE(friends->dataSource().empty());
  friends->navigationController()->popToRootViewControllerAnimated(false);
  friends.reset();
  settle();

  media::SystemSound::clearLog();
  relaunch();
  ASSERT_TRUE(app.chat->isLoggedIn());
  EXPECT_EQ(requests(), States{}) << "after a relaunch";
  EXPECT_EQ(heard(), 0) << "after a relaunch";
  const auto rows = fixedRows();
  EXPECT_EQ(std::find(rows.begin(), rows.end(), ZQVChatListModel::kNewFriend), rows.end());
  ASSERT_EQ(signInAgainAs("lilaoshi"), "20009");
  ASSERT_EQ(signInAgainAs("demo"), "20001");
  EXPECT_EQ(requests(), States{}) << "signed in again";
  EXPECT_EQ(heard(), 0) << "signed in again";

  // 赵爸爸 on his own phone asks her again, and asks the teacher.
  std::ifstream in(test::Environment::sourceDir() / "tools" / "demo" / "chat" / "history.json");
  std::string password;
  for (const auto& account : sys::Json::parse(in, nullptr, false).value("accounts", sys::Json::array()))
    if (account.value("username", "") == "20015") password = account.value("password", "");
  auto zhao = kits::LocalChatClient::create(app.hub);
  zhao->registerSDKWithAppKey("vavo#parents", "", sys::Json::object());
  zhao->asyncLogin("20015", password, {});
  app.runUntilIdle();
  ASSERT_TRUE(zhao->isLoggedIn());
  app.advance(5.0);
  media::SystemSound::clearLog();
  EXPECT_FALSE(zhao->addBuddy("20001", "我是赵爸爸，再加一次"));
  settle();
  EXPECT_EQ(heard(), 1) << "a new request";
  EXPECT_EQ(requests(), (States{{"20015", "4"}}));
  EXPECT_EQ(ZQVChatAddFriendDB::loadGroupWithPersonID("20015")->reason, "我是赵爸爸，再加一次");
  EXPECT_FALSE(zhao->addBuddy("20009", "李老师您好"));
  settle();

  media::SystemSound::clearLog();
  ASSERT_EQ(signInAgainAs("lilaoshi"), "20009");
  EXPECT_EQ(heard(), 1) << "the teacher's own request";
  EXPECT_EQ(requests(), (States{{"20015", "4"}}));
  EXPECT_EQ(ZQVChatAddFriendDB::loadGroupWithPersonID("20015")->reason, "李老师您好");
  zhao->asyncLogoff(false);
  app.runUntilIdle();
}

// The teacher signs in where the demo parent did: her chat with 李小明 妈妈 (王芳) holds the four
// messages the parent got from her, as hers, and the class group holds her notice that 赵敏's
// "收到，谢谢老师" answers, before it. A relaunch stores none of them twice.
TEST_F(WhatStaysDone, TheTeacherHasWhatTheDemoSaysSheSent) {
  withDemoChat();
  ASSERT_TRUE(signInFromWelcomeAs("demo", "123456"));
  ASSERT_TRUE(app.chat->conversationForChatter("20009", kits::ChatType::Chat));
  ASSERT_EQ(app.chat->conversationForChatter("20009", kits::ChatType::Chat)->loadNumbersOfMessages(100, INT64_MAX).size(), 4u);
  ASSERT_EQ(signInAgainAs("lilaoshi"), "20009");
  ASSERT_TRUE(app.chat->isLoggedIn());

  auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    auto parent = app.chat->conversationForChatter("20001", kits::ChatType::Chat);
    ASSERT_TRUE(parent);
    const auto sent = parent->loadNumbersOfMessages(100, INT64_MAX);
    ASSERT_EQ(sent.size(), 4u) << "her chat with the parent";
    std::vector<kits::BodyType> types;
    for (const auto& message : sent) {
      EXPECT_TRUE(message->isOutgoing);
      types.push_back(message->messageBodies.front().type);
    }
    EXPECT_EQ(types, (std::vector<kits::BodyType>{kits::BodyType::Text, kits::BodyType::Image, kits::BodyType::Voice,
                                                  kits::BodyType::Location}));
    EXPECT_EQ(sent.front()->messageBodies.front().text, "王芳家长您好[):]，壮壮今天在课堂上表现很好[(D)]");
    EXPECT_EQ(parent->unreadMessagesCount(), 0);

    auto group = app.chat->conversationForChatter("demo-class-group", kits::ChatType::GroupChat);
    ASSERT_TRUE(group);
    const auto said = group->loadNumbersOfMessages(100, INT64_MAX);
    ASSERT_EQ(said.size(), 2u) << "her notice and 赵敏's answer";
    EXPECT_TRUE(said[0]->isOutgoing);
    EXPECT_EQ(said[0]->messageBodies.front().text, "各位家长，周五春游，请给孩子带好水和帽子[(#)]");
    EXPECT_FALSE(said[1]->isOutgoing);
    EXPECT_EQ(said[1]->messageBodies.front().text, "收到，谢谢老师[(k)]");
    EXPECT_EQ(group->unreadMessagesCount(), 1);
  };
  check("signed in where the parent was");
  relaunch();
  ASSERT_EQ(str(user()->userId), "20009");
  check("after a relaunch");
}

// The demo parent's chat with the teacher names her as the app names her when she writes: she signs
// in on the phone and writes to 王芳 from her own conversation list, or from a plain chat a card's
// "发消息" opens (no name given, so the app names her by her account's real name). Back as the
// parent, the teacher's row and chat carry the name they carried before, one name for both.
TEST_F(WhatStaysDone, TheTeachersNameStaysOneWhenSheWrites) {
  const struct {
    const char* road;
    std::function<std::shared_ptr<ChatViewController>()> open;
  } roads[] = {
      {"from her conversation list", [this] { return openFromTheList("20001"); }},
      {"from a card's 发消息",
       [this] {
         auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(app.window().rootViewController());
         return std::dynamic_pointer_cast<ChatViewController>(
             pushChatToOpen(plainChatWithPerson("20001", "王芳", ""), navigation));
       }},
  };
  withDemoChat();
  ASSERT_TRUE(signInFromWelcomeAs("demo", "123456"));
  const ChatName before = chatNameOnTheList("20009");
  ASSERT_FALSE(before.row.empty()) << "the teacher's row";
  EXPECT_EQ(before.chat, before.row) << "her chat is named as her row is";
  EXPECT_EQ(before.row, "李华") << "her account's real name";

  for (const auto& road : roads) {
    SCOPED_TRACE(road.road);
    ASSERT_EQ(signInAgainAs("lilaoshi"), "20009");
    auto chat = road.open();
    ASSERT_TRUE(chat) << "her chat with 王芳";
    settle();
    const std::string text = std::string("王芳家长，") + road.road;
    chat->didSendText(text);
    settle();

    ASSERT_EQ(signInAgainAs("demo"), "20001");
    auto teacher = app.chat->conversationForChatter("20009", kits::ChatType::Chat);
    ASSERT_TRUE(teacher && teacher->latestMessage());
    ASSERT_FALSE(teacher->latestMessage()->messageBodies.empty());
    ASSERT_EQ(teacher->latestMessage()->messageBodies.front().text, text) << "what she wrote has come";
    EXPECT_EQ(chatNameOnTheList("20009"), before);
  }
}

}  // namespace
