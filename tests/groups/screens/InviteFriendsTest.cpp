/*
 * Runs the friend invitation screen against a scripted service and a real contact table. Both
 * tests store friends first, then open the screen, tick rows by position and read the outcome from
 * three places: the button title, the screen's own selection and the requests the service logged.
 * Time moves only when a test advances it, so a reply can be held back while a second tap is
 * tried. In the case table, whatever one case leaves on display is cleared before the next begins.
 */
#include "GroupScreensFixture.h"
#include "foundation/IMSearchBar.h"
#include "foundation/IMSearchDisplayController.h"
#include "groups/ZQVChatContactDB.h"
#include "groups/ZQVChatPersonModel.h"
#include "groups/screens/ZQVContactCell.h"
#include "groups/screens/ZQVCreationGroupViewController.h"
#include "groups/screens/ZQVGroupListViewController.h"
#include "groups/screens/ZQVInviteAddContactViewController.h"
#include "ui/ImageView.h"
#include "ui/TableView.h"
#include "ui/TextField.h"

using sys::Json;

// Ticking friends and inviting them into a group, and the offer after a group was created.
class InviteFriends : public GroupScreensFixture {
 protected:
  // Ids count up from 21000 and names from Amy0, so with three friends row 1 is user 21001. Every
  // name starts with A, which puts all friends in the one section that tick and tickPicture
  // address.
  void storeFriends(int count) {
    ZQVChatContactDB::Persons persons;
    for (int i = 0; i < count; ++i) {
      auto person = std::make_shared<ZQVChatPersonModel>();
      person->userId = std::to_string(21000 + i);
      person->realName = "Amy" + std::to_string(i);
      person->isImUser = "1";
      person->isFromFriendList = "1";
      persons.push_back(person);
    }
    ZQVChatContactDB::insertOrUpdatePersons(persons);
  }
  // The group list with the invitation screen above it (or the invitation screen alone).
  std::shared_ptr<ZQVInviteAddContactViewController> open(bool aboveGroupList = true) {
    // Scripted before any screen is pushed, so a request made while a screen loads already finds
    // its answer.
    service.reply("/05/0", {{"result", "1"}, {"msg", ""}, {"data", Json::array()}});
    showNavigation();
    // Without the group list there is no such screen to return to, and then even an accepted
    // invitation leaves this screen on top.
    if (aboveGroupList) push(std::make_shared<ZQVGroupListViewController>());
    auto invite = std::make_shared<ZQVInviteAddContactViewController>();
    invite->groupId = "3004";
    push(invite);
    env.advance(0.5);
    env.runUntilIdle();
    return invite;
  }
  // Selecting toggles: a second call for the same row takes the tick away again.
  void tick(ZQVInviteAddContactViewController& invite, int row) {
    invite.tableViewDidSelectRowAtIndexPath(*invite.tableview(), {2, row});  // section "A"
    env.runUntilIdle();
  }
  std::string tickPicture(ZQVInviteAddContactViewController& invite, int row) {
    // A cell of another class makes the cast null and gives an empty name instead of a null
    // dereference.
    auto cell = std::dynamic_pointer_cast<ZQVChooseContactCell>(
        invite.tableViewCellForRowAtIndexPath(*invite.tableview(), {2, row}));
    return cell ? cell->choseImage()->image()->name() : "";
  }
};

TEST_F(InviteFriends, TicksAreCountedOnTheRightItem) {
  storeFriends(3);
  auto invite = open();
  EXPECT_TRUE(shows("邀请好友进群"));
  EXPECT_TRUE(shows("确定"));
  EXPECT_EQ(invite->tableview()->numberOfRowsInSection(0), 0) << "no fixed entries";
  EXPECT_FALSE(shows("班级通讯录"));
  EXPECT_EQ(invite->tableview()->sectionIndexTitles().front(), ui::TableView::kIndexSearch);
  for (int row = 0; row < 3; ++row) tick(*invite, row);
  EXPECT_TRUE(shows("确定(3)"));
  EXPECT_EQ(tickPicture(*invite, 1), ZQVChooseContactCell::kChoose);
  screenshot("invite-friends");
  // Unticking the middle one of three leaves 21000 and 21002, so index 1 of the selection must now
  // be 21002.
  tick(*invite, 1);
  EXPECT_TRUE(shows("确定(2)"));
  EXPECT_EQ(tickPicture(*invite, 1), ZQVChooseContactCell::kUnchoose);
  ASSERT_EQ(invite->selectedArray().size(), 2u);
  EXPECT_EQ(invite->selectedArray()[1]->userId, "21002");

  // A friend ticked among the search results shows ticked in the list afterwards.
  auto bar = invite->searchBar();
  // The search calls come in the order a user causes them. "Amy1" matches one of Amy0 to Amy2, and
  // the queue is drained before the result row is used.
  invite->searchBarTextDidBeginEditing(*bar);
  invite->searchBarTextDidChange(*bar, "Amy1");
  env.runUntilIdle();
  ASSERT_EQ(invite->searchController()->resultsSource().size(), 1u);
  invite->searchControllerTableViewDidSelectRowAtIndexPath(*invite->searchController()->searchResultsTableView(), {0, 0});
  invite->searchBarCancelButtonClicked(*bar);
  env.runUntilIdle();
  EXPECT_EQ(tickPicture(*invite, 1), ZQVChooseContactCell::kChoose);
  EXPECT_TRUE(shows("确定(3)"));

  ZQVChatContactDB::deletePerson("21000");  // still listed, no longer in the table
  // Row 0 is already ticked, so an ordinary tap would bring the count from 3 down to 2. It stays
  // at 3, because a tap on a person without a stored record changes nothing.
  tick(*invite, 0);
  EXPECT_EQ(invite->selectedArray().size(), 3u) << "a person the table lacks is not ticked";
}

TEST_F(InviteFriends, SendingFollowsTheCountAndTheAnswer) {
  storeFriends(61);
  struct Case {
    const char* what;
    int ticks;
    bool aboveGroupList;
    std::optional<Json> reply;  // none: nothing may be sent
    bool leaves;
    std::string shown;
  };
  // The limit includes 60: 60 ticks are sent and 61 are refused before any request. With no ticks
  // the screen closes without a request.
  const Case cases[] = {
      {"nothing ticked", 0, true, std::nullopt, true, ""},
      {"61 ticked", 61, true, std::nullopt, false, "被邀请人数不能大于60个"},
      {"60 ticked", 60, true, Json{{"result", "1"}, {"msg", ""}}, true, ""},
      {"refused", 2, true, Json{{"result", "0"}, {"msg", "你不在此群中"}}, false, "你不在此群中"},
      {"no group list below", 1, false, Json{{"result", "1"}, {"msg", ""}}, false, ""},
  };
  for (const auto& c : cases) {
    service.clearLog();
    // The half second of delay keeps the request open long enough to check isSending and to tap
    // again.
    if (c.reply) service.reply("/001/03/17/1", fake::Reply::json(*c.reply).delayed(0.5));
    auto invite = open(c.aboveGroupList);
    for (int i = 0; i < c.ticks; ++i) tick(*invite, i);
    env.runUntilIdle();
    invite->rightItemAction();
    if (c.reply) {
      EXPECT_TRUE(invite->isSending()) << c.what;
      EXPECT_EQ(top(), invite) << c.what << ": waits for the answer";
      invite->rightItemAction();  // a second tap while sending
    }
    env.runUntilIdle();
    env.advance(1);
    env.runUntilIdle();
    const auto sent = service.requestsTo("/001/03/17/1");
    // One request after two taps shows that the second was dropped. The assertion also has to
    // stand before sent[0] is read.
    ASSERT_EQ(sent.size(), c.reply ? 1u : 0u) << c.what;
    if (c.reply) {
      EXPECT_EQ(sent[0].params["groupId"], "3004") << c.what;
      EXPECT_EQ(sent[0].params["userId"], "20001") << c.what;
      ASSERT_EQ(sent[0].params["userIds"].size(), std::size_t(c.ticks)) << c.what;
      EXPECT_EQ(sent[0].params["userIds"][0], "21000") << c.what;
    }
    EXPECT_EQ(top() != invite, c.leaves) << c.what;
    if (c.leaves) {
      EXPECT_TRUE(std::dynamic_pointer_cast<ZQVGroupListViewController>(top())) << c.what;
    } else {
      EXPECT_EQ(invite->selectedArray().size(), std::size_t(c.ticks)) << c.what << ": ticks stay";
    }
    if (!c.shown.empty()) {
      EXPECT_TRUE(shows(c.shown)) << c.what;
    }
    // Alerts are dismissed and four seconds pass, so a text from this case cannot satisfy the
    // check of the next one.
    for (auto& alert : ui::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
    env.advance(4);
    env.runUntilIdle();
  }
}
