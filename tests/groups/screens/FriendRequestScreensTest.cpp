/*
 * Checks friend requests from the stored row to the answer that reaches the messaging kit.
 * requestOf() makes a request in a given state, ZQVChatAddFriendDB stores it, and the list or
 * detail screen shows it and answers through the shared chat client. The fixture joins two
 * accounts through one in-memory hub, so an accepted request can be seen in the buddy list. An
 * answer succeeds only after signInToChat(), which also sends the request that is to be answered;
 * tests that leave it out see the refusal or never reach the kit.
 */
#include "GroupScreensFixture.h"
#include "groups/ZQVChatAddFriendDB.h"
#include "groups/ZQVChatGroupMembersModel.h"
#include "groups/ZQVChatPersonModel.h"
#include "groups/screens/ZQVAddFriendCell.h"
#include "groups/screens/ZQVAddFriendDetailViewController.h"
#include "groups/screens/ZQVAddFriendViewController.h"
#include "groups/screens/ZQVChatGroupCardViewController.h"
#include "kits/ChatHub.h"
#include "kits/LocalChatClient.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TableView.h"

using sys::Json;

namespace {

// The state is the request's addStatus, which drives the row's text and buttons: "4" is waiting
// for an answer, "2" is agreed and "3" is refused.
std::shared_ptr<ZQVChatPersonModel> requestOf(const std::string& userId, const std::string& name, const std::string& state) {
  auto p = std::make_shared<ZQVChatPersonModel>();
  p->userId = userId;
  p->realName = name;
  p->addStatus = state;
  p->reason = "我是" + name;
  p->isImUser = "1";
  return p;
}

}  // namespace

TEST(FriendRequestRow, ShowsTheStateOnTheRight) {
  struct Case {
    std::string state;
    bool button;
    std::string result;
    std::string line;
  };
  // Only "4" offers the agree button, and only "2" and "3" fill the result label. An unknown state
  // such as "9", or an empty one, leaves a row with the name alone.
  const Case cases[] = {{"1", false, "", "我已申请加李华为好友"},  {"2", false, "已同意", "我已同意李华加我为好友"},
                        {"3", false, "已拒绝", "我已拒绝李华加我为好友"}, {"4", true, "", "想加你为好友"},
                        {"5", false, "", "已同意我的好友申请"},      {"6", false, "", "已拒绝我的好友申请"},
                        {"9", false, "", ""},                        {"", false, "", ""}};
  auto cell = std::make_shared<ZQVAddFriendCell>();
  // One reused row, shown in turn for every state: nothing of an earlier state stays.
  for (const auto& c : cases) {
    const std::vector<std::shared_ptr<ZQVChatPersonModel>> list{requestOf("20015", "李华", c.state)};
    cell->showCellWithDataSource(list, ui::IndexPath::forRow(0, 0));
    EXPECT_EQ(cell->nameLabel()->text(), "李华") << c.state;
    EXPECT_EQ(cell->addReasonLabel()->text(), c.line) << c.state;
    EXPECT_EQ(!cell->addPersonBtn()->isHidden(), c.button) << c.state;
    // A hidden label and an empty one count the same, so a hidden label may keep its old text.
    const bool resultShown = !cell->resultLabel()->isHidden() && !cell->resultLabel()->text().empty();
    EXPECT_EQ(resultShown ? cell->resultLabel()->text() : "", c.result) << c.state;
    EXPECT_EQ(cell->uesrID(), "20015");
  }
  EXPECT_EQ(ZQVAddFriendCell::heightForRowAtIndexPath(), 62);
}

// Puts a local chat client behind the app's shared one, with 20001 as the phone's own account and
// 20015 as the person asking. The reply for /06/1 is the friend list that is fetched again after
// an agreement.
class FriendRequestScreens : public GroupScreensFixture {
 protected:
  FriendRequestScreens() {
    hub->registerAccount("20001", "pw");
    hub->registerAccount("20015", "pw");
    chat->registerSDKWithAppKey("vavo#parents", "", Json::object());
    kits::ChatClient::setSharedInstance(chat);
    service.reply("/06/1", {{"result", "1"}, {"msg", ""}, {"data", Json::array({{{"userId", "20015"}, {"realName", "李华"}}})}});
  }
  // The shared pointer is process-wide, so it is cleared before this fixture's own client goes
  // away and the next test starts without one.
  ~FriendRequestScreens() override { kits::ChatClient::setSharedInstance(nullptr); }

  // The order matters: 20001 signs in first, then 20015 asks, so the kit has a pending request to
  // accept or refuse. requestBuddy gives back an error, so a false result means it was sent.
  void signInToChat() {
    chat->asyncLogin("20001", "pw", {});
    env.runUntilIdle();
    ASSERT_FALSE(hub->requestBuddy("20015", "20001", "我是李华"));
    env.runUntilIdle();
  }
  std::shared_ptr<ZQVAddFriendViewController> openList() {
    auto list = std::make_shared<ZQVAddFriendViewController>();
    push(list);
    env.runUntilIdle();
    return list;
  }
  // Null when the table has no cell at that row or the cell is of another type.
  std::shared_ptr<ZQVAddFriendCell> rowAt(const std::shared_ptr<ZQVAddFriendViewController>& list, int row) {
    return std::dynamic_pointer_cast<ZQVAddFriendCell>(list->tableview()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
  }

  // Declared before chat because members are built in this order and the client is created from
  // the hub.
  std::shared_ptr<kits::ChatHub> hub = kits::ChatHub::create();
  std::shared_ptr<kits::LocalChatClient> chat = kits::LocalChatClient::create(hub);
};

TEST_F(FriendRequestScreens, AgreeingFromTheRowMakesAFriend) {
  signInToChat();
  env.advance(1);
  ZQVChatAddFriendDB::insertOrUpdatePersons({requestOf("20016", "赵六", "6")});
  // The clock moves between the two inserts, so 20015 is stored one second after 20016 and must
  // come first in the list.
  env.advance(1);
  ZQVChatAddFriendDB::insertOrUpdatePersons({requestOf("20015", "李华", "4")});
  auto list = openList();
  ASSERT_EQ(list->dataSource().size(), 2u);
  EXPECT_EQ(list->dataSource()[0]->userId, "20015") << "newest first";
  auto row = rowAt(list, 0);
  ASSERT_TRUE(row);
  ASSERT_FALSE(row->addPersonBtn()->isHidden());
  auto image = screenshot("new-friends");
  EXPECT_GT(test::UiEnvironment::pixelsNear(image, test::UiEnvironment::frameInWindow(*row->addPersonBtn()),
                                            ui::Color::rgb256(141, 201, 55)),
            100)
      << "the green agree button";

  env.tap(*row->addPersonBtn());
  env.runUntilIdle();
  EXPECT_TRUE(shows("已处理"));
  // The tap has to do three things in one go: accept on the kit, store state "2", and fetch the
  // friend list once. The checks from here on take them one by one.
  EXPECT_EQ(service.requestsTo("/06/1").size(), 1u) << "the friend list is fetched again";
  const auto buddies = chat->buddyList();
  EXPECT_NE(std::find(buddies.begin(), buddies.end(), "20015"), buddies.end()) << "the kit accepted";
  ASSERT_EQ(list->dataSource().size(), 2u);
  EXPECT_EQ(list->dataSource()[0]->addStatus, "2");
  // Asked for again, because the table may have given the row another cell since the answer.
  row = rowAt(list, 0);
  EXPECT_EQ(row->resultLabel()->text(), "已同意");
  EXPECT_EQ(row->addReasonLabel()->text(), "我已同意李华加我为好友");

  // Leaving the list marks every request seen.
  EXPECT_GT(ZQVChatAddFriendDB::unreadMessagesCount(), 0);
  navigation->popViewControllerAnimated(false);
  env.runUntilIdle();
  EXPECT_EQ(ZQVChatAddFriendDB::unreadMessagesCount(), 0);
}

// Because signInToChat() is left out, the agreement fails and the stored state has to remain "4",
// which lets the parent try again.
TEST_F(FriendRequestScreens, AFailedAnswerKeepsTheRequest) {
  // Not signed in to the messaging service: the kit refuses.
  ZQVChatAddFriendDB::insertOrUpdatePersons({requestOf("20015", "李华", "4")});
  auto list = openList();
  env.tap(*rowAt(list, 0)->addPersonBtn());
  env.runUntilIdle();
  EXPECT_TRUE(shows("网络异常稍后重试"));
  EXPECT_EQ(ZQVChatAddFriendDB::loadGroupWithPersonID("20015")->addStatus, "4");
}

TEST_F(FriendRequestScreens, OnlyAWaitingRequestOpensItsDetail) {
  // Each state gets a fresh table and a fresh list, and the stack is taken back to its root, so a
  // detail screen opened for one state cannot be found on top for another.
  for (const std::string state : {"1", "2", "3", "5", "6", "9", "4"}) {
    ZQVChatAddFriendDB::deleteAllPersons();
    ZQVChatAddFriendDB::insertOrUpdatePersons({requestOf("20015", "李华", state)});
    auto list = openList();
    list->tableViewDidSelectRowAtIndexPath(*list->tableview(), ui::IndexPath::forRow(0, 0));
    env.runUntilIdle();
    const bool opened = std::dynamic_pointer_cast<ZQVAddFriendDetailViewController>(top()) != nullptr;
    EXPECT_EQ(opened, state == "4") << state;
    navigation->popToRootViewControllerAnimated(false);
    env.runUntilIdle();
  }
}

TEST_F(FriendRequestScreens, EmptyingTheListLeavesTheEmptyState) {
  ZQVChatAddFriendDB::insertOrUpdatePersons({requestOf("20015", "李华", "4"), requestOf("20016", "赵六", "5")});
  auto list = openList();
  list->rightItemAction();
  // The menu has to be on screen before its entry is looked up, as the result of findByText is
  // dereferenced at once.
  env.runUntilIdle();
  env.tap(*env.findByText("清空消息"));
  env.runUntilIdle();
  EXPECT_TRUE(list->dataSource().empty());
  EXPECT_TRUE(shows("暂时没有新朋友"));
  EXPECT_TRUE(ZQVChatAddFriendDB::loadAllPersons().empty());
}

TEST_F(FriendRequestScreens, TheDetailAnswersOnceAndGoesBack) {
  signInToChat();
  ZQVChatAddFriendDB::insertOrUpdatePersons({requestOf("20015", "李华", "4")});
  struct Case {
    const char* button;
    std::string state;
  };
  // Refusing comes first, since a refusal leaves the two accounts apart and 20015 can ask again.
  // After an agreement they would already be friends.
  for (const Case& c : {Case{"拒绝", "3"}, Case{"同意", "2"}}) {
    auto detail = std::make_shared<ZQVAddFriendDetailViewController>();
    detail->setPerson(ZQVChatAddFriendDB::loadGroupWithPersonID("20015"));
    // The first round stores "3", so the second round sets the loaded request back to waiting
    // before the screen shows it.
    detail->person()->addStatus = "4";
    push(detail);
    EXPECT_TRUE(shows("好友申请"));
    EXPECT_TRUE(shows("我是李华"));
    if (c.state == "3") screenshot("friend-request");
    const auto button = c.state == "2" ? detail->agreeBtn() : detail->disagreeBtn();
    EXPECT_EQ(button->titleForState(ui::ControlState::Normal), c.button);
    env.tap(*button);
    env.runUntilIdle();
    EXPECT_TRUE(shows("已处理")) << c.button;
    EXPECT_EQ(ZQVChatAddFriendDB::loadGroupWithPersonID("20015")->addStatus, c.state) << c.button;
    env.tap(*button);  // answered: nothing more
    // Past the two seconds after which the screen leaves by itself.
    env.advance(2.5);
    env.runUntilIdle();
    EXPECT_NE(top(), detail) << "back after 2 s";
    if (c.state == "3") {
      // The refusal reached the kit with an empty reason; ask again for the agreement.
      ASSERT_FALSE(hub->requestBuddy("20015", "20001", "再加"));
      env.advance(5);  // the notice goes away
      env.runUntilIdle();
    }
  }
  const auto buddies = chat->buddyList();
  EXPECT_NE(std::find(buddies.begin(), buddies.end(), "20015"), buddies.end());
}

// The request is never stored here, so the card must be built from the person the detail screen
// holds. Its member carries the user id and a true isImUser made from the text "1", and an empty
// groupId because the person was not reached through a group.
TEST_F(FriendRequestScreens, TheSenderPanelOpensTheirCard) {
  auto detail = std::make_shared<ZQVAddFriendDetailViewController>();
  detail->setPerson(requestOf("20015", "李华", "4"));
  push(detail);
  env.tap(*detail->userBtn());
  env.runUntilIdle();
  auto card = std::dynamic_pointer_cast<ZQVChatGroupCardViewController>(top());
  ASSERT_TRUE(card);
  EXPECT_EQ(card->member()->userId, "20015");
  EXPECT_TRUE(card->member()->isImUser);
  EXPECT_TRUE(card->member()->groupId.empty());
}
