/*
 * Checks the group list screen: where its rows come from, what they show and what they open.
 * Groups are put in the store or in the fake service's reply before the screen is pushed, because
 * its appearance decides between the two: stored groups are shown as they are, an empty store
 * leads to a request. Chats are not really opened; a hook records the chat asked for and hands
 * back a blank screen. The last test changes a group through a chat hub and watches the rows being
 * read again.
 */
#include <algorithm>
#include <optional>

#include "GroupScreensFixture.h"
#include "foundation/BaseViewController.h"
#include "groups/GroupsHooks.h"
#include "groups/ZQVChatGroupListDB.h"
#include "groups/ZQVChatGroupModel.h"
#include "groups/screens/ZQVAddGroupViewController.h"
#include "groups/screens/ZQVChatGroupListCell.h"
#include "groups/screens/ZQVCreationGroupViewController.h"
#include "groups/screens/ZQVGroupListViewController.h"
#include "kits/ChatClient.h"
#include "kits/ChatHub.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

using sys::Json;

namespace {

// The first group has a classId and is managed by someone else; the second has none and is managed
// by the signed-in 20001. groupId and imGroupId differ on purpose-sized checks: chats go by the
// second, 90001 and not 3001.
const Json kGroups = Json::array({{{"groupId", "3001"}, {"imGroupId", "90001"}, {"classId", "7001"},
                                   {"groupName", "一年级一班"}, {"groupType", "1"}, {"userCount", "3"},
                                   {"managers", {"20009"}}},
                                  {{"groupId", "3002"}, {"imGroupId", "90002"}, {"groupName", "王家群"},
                                   {"groupType", "9"}, {"isMaster", "1"}, {"userCount", "2"}, {"managers", {"20001"}}}});

// Goes through the same dictionary initialiser the other tests use, so one JSON value can serve
// both as stored groups and as a service reply.
void storeGroups(const Json& groups) {
  std::vector<std::shared_ptr<ZQVChatGroupModel>> made;
  for (const auto& g : groups) made.push_back(ZQVChatGroupModel::initNSDictionary(g));
  ZQVChatGroupListDB::insertOrUpdateGroups(made);
}

}  // namespace

class GroupList : public GroupScreensFixture {
 protected:
  // The hook is installed before any screen exists, so the first tap on a row already reaches it.
  GroupList() {
    GroupsHooks hooks;
    hooks.chatViewController = [this](const ChatToOpen& chat) {
      opened.push_back(chat);
      return std::make_shared<BaseViewController>();
    };
    setGroupsHooks(hooks);
  }
  // The hook holds `this`, so it must be taken out before the fixture goes.
  ~GroupList() override { setGroupsHooks({}); }

  std::shared_ptr<ZQVGroupListViewController> open() {
    showNavigation();
    list = std::make_shared<ZQVGroupListViewController>();
    push(list);
    env.advance(0.5);
    env.runUntilIdle();
    return list;
  }
  // Gives null when the table has no such cell or the cell is of another type, so callers check
  // the result before using it.
  std::shared_ptr<ZQVChatGroupListCell> row(int index) {
    return std::dynamic_pointer_cast<ZQVChatGroupListCell>(list->tableview()->cellForRowAtIndexPath({0, index}));
  }

  std::shared_ptr<ZQVGroupListViewController> list;
  std::vector<ChatToOpen> opened;
};

TEST_F(GroupList, StoredGroupsShowWithoutAsking) {
  // The store is filled before the push; the empty request log below then proves that the store
  // alone fed the rows.
  storeGroups(kGroups);
  open();
  EXPECT_TRUE(service.requestsTo("/05/0").empty());
  ASSERT_EQ(list->dataSource().size(), 2u);
  EXPECT_TRUE(shows("我的群组"));
  auto first = row(0);
  auto last = row(1);
  ASSERT_TRUE(first && last);
  EXPECT_EQ(first->nameLabel()->text(), "一年级一班");
  EXPECT_EQ(first->userCountLabel()->text(), "(3人)");
  // The line under a row starts 72 points in, except under the last one, where it starts at the
  // left edge.
  EXPECT_EQ(first->lineView()->frame().x(), 72);
  EXPECT_EQ(last->lineView()->frame().x(), 0) << "the last row's line spans the width";
  EXPECT_FALSE(list->noContentTitleImageView());
  auto image = screenshot("group-list");
  // A label can hold the right text and still be invisible, so the test also counts near-black
  // pixels inside its frame.
  EXPECT_GT(test::UiEnvironment::pixelsNear(image, test::UiEnvironment::frameInWindow(*first->nameLabel()),
                                            ui::Color::black(), 2, 0.3),
            20)
      << "the group's name is drawn";
}

TEST_F(GroupList, AnEmptyListAsksOncePerAppearanceAndFillsFromTheReply) {
  service.reply("/05/0", {{"result", "1"}, {"msg", ""}, {"data", Json::array()}});
  open();
  // The extra second would let a repeated request show up, if the empty reply set one off.
  env.advance(1);
  env.runUntilIdle();
  EXPECT_EQ(service.requestsTo("/05/0").size(), 1u) << "an empty reply starts no fetch loop";
  EXPECT_TRUE(list->noContentTitleImageView()) << "the empty view";
  screenshot("group-list-empty");

  service.reply("/05/0", {{"result", "1"}, {"msg", ""}, {"data", kGroups}});
  // Stands for coming back to the screen. The log is not cleared, so the total goes from one
  // request to two.
  list->viewWillAppear(false);
  env.advance(1);
  env.runUntilIdle();
  EXPECT_EQ(service.requestsTo("/05/0").size(), 2u);
  ASSERT_EQ(list->dataSource().size(), 2u);
  EXPECT_EQ(list->dataSource()[0]->groupId, "3001") << "in the reply's order";
  EXPECT_FALSE(list->noContentTitleImageView());
}

TEST_F(GroupList, ARowOpensItsChatAClassGroupWithItsClass) {
  // The parent's child is in the class of the first group: the parent writes there as the child's
  // parent.
  Json parentInClass = parent();
  // The child's class 7001 is the classId of the first stored group, and this match gives that
  // chat its sender name and class. The second group has no class, so both stay empty in its row
  // below.
  parentInClass["genearChilds"][0]["classes"] = Json::array({{{"classId", "7001"}, {"className", "一年级一班"}}});
  signIn(parentInClass);
  storeGroups(kGroups);
  open();
  struct Case {
    int row;
    ChatToOpen chat;
  } const cases[] = {
      {0, {ChatToOpen::Kind::Group, "90001", "一年级一班", "", "", "王小明其他", "7001", "", "", ""}},
      {1, {ChatToOpen::Kind::Group, "90002", "王家群", "", "", "", "", "", "", ""}},
  };
  for (const auto& c : cases) {
    opened.clear();
    list->tableViewDidSelectRowAtIndexPath(*list->tableview(), {0, c.row});
    ASSERT_EQ(opened.size(), 1u) << c.row;
    EXPECT_EQ(opened[0], c.chat) << c.row;
    navigation->popToViewController(list, false);
    env.runUntilIdle();
  }
  opened.clear();
  // Only rows 0 and 1 exist; index 5 must be ignored and not read past the end of the groups.
  list->tableViewDidSelectRowAtIndexPath(*list->tableview(), {0, 5});
  EXPECT_TRUE(opened.empty()) << "a row gone after a reload opens nothing";
}

TEST_F(GroupList, TheMenuOpensJoiningAndCreationAndBackGoesToTheRoot) {
  storeGroups(kGroups);
  open();
  for (bool join : {true, false}) {
    struct {
      bool join;
    } c{join};
    list->rightItemAction();
    ASSERT_TRUE(list->groupMenu());
    EXPECT_EQ(list->groupMenu()->buttonTitleAtIndex(0), "加入群组");
    EXPECT_EQ(list->groupMenu()->buttonTitleAtIndex(1), "创建群组");
    auto item = env.findByText(c.join ? "加入群组" : "创建群组");
    ASSERT_TRUE(item);
    env.tap(*item);
    env.advance(0.3);
    env.runUntilIdle();
    if (c.join) EXPECT_TRUE(std::dynamic_pointer_cast<ZQVAddGroupViewController>(top()));
    else EXPECT_TRUE(std::dynamic_pointer_cast<ZQVCreationGroupViewController>(top()));
    navigation->popToViewController(list, false);
    env.runUntilIdle();
    env.advance(ui::ViewController::kTransitionDuration);  // the opened screen's slide has ended
  }
  // One more screen is pushed and popped before going back, and the stack must then hold the root
  // alone: the back action leaves the list as well.
  push(std::make_shared<BaseViewController>());
  navigation->popToViewController(list, false);
  list->leftBackNavBar();
  env.runUntilIdle();
  EXPECT_EQ(navigation->viewControllers().size(), 1u) << "back pops to the root";
}

// The messaging kit's word that a group's information changed, sent by its service: the rows are
// read again, unless the word carries an error.
TEST_F(GroupList, TheKitsGroupInformationChangeReloadsUnlessItFailed) {
  // Made before the list is opened, so the kit is already the app's shared one by then. The login
  // is finished by the main loop, which open() runs.
  ChatKitOnHub kit({"20001"});
  kit.login("20001");
  auto& hub = kit.hub;
  hub->putGroup({"90002", "王家群", "20001", {"20001"}});
  storeGroups(kGroups);
  open();
  ASSERT_EQ(list->dataSource().size(), 2u);
  // The failed change comes first: its rows must stay the same objects, while the one without an
  // error must replace them.
  struct Case {
    std::optional<sys::Error> error;
    bool reloads;
  } cases[] = {{kits::chatError(kits::chat_error::kGroupNotFound, "你不是该群的成员"), false}, {std::nullopt, true}};
  for (const auto& c : cases) {
    const auto shown = list->dataSource();
    hub->updateGroupInfo({"90002", "王家的群", "20001", {"20001"}}, c.error);
    env.runUntilIdle();
    ASSERT_EQ(list->dataSource().size(), 2u);
    // Compares pointers, not contents. Reading the store again makes new group objects, so a
    // different pointer in the first row means a reload even where the texts are equal.
    EXPECT_EQ(list->dataSource()[0] != shown[0], c.reloads) << "rows read afresh";
  }
}
