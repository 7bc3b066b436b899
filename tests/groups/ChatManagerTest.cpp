/*
 * Checks the chat manager's list of groups: lookups by three different ids, updates and removals
 * by group id, and how often its delegate hears of a change. The manager is a shared instance, so
 * the fixture attaches a counting listener for the test and detaches it afterwards. Tests fill the
 * list with setGroupInfo, which replaces what was there, and read it back through the manager. The
 * last test needs no fixture, since it turns a request's state text into a number with a static
 * call.
 */
#include "GroupsFixture.h"
#include "groups/ZQVChatGroupListDB.h"
#include "groups/ZQVChatGroupModel.h"
#include "groups/ZQVChatManager.h"
#include "groups/ZQVChatPersonModel.h"

namespace {

struct Listener : ZQVChatManagerDelegate {
  int updates = 0;
  void groupUpdated() override { ++updates; }
};

// The imGroupId is derived from the id, "3001" giving "im3001", so a lookup by the wrong kind of
// id finds nothing.
std::shared_ptr<ZQVChatGroupModel> group(const std::string& id, const std::string& classId = "") {
  auto g = std::make_shared<ZQVChatGroupModel>();
  g->groupId = id;
  g->imGroupId = "im" + id;
  g->classId = classId;
  return g;
}

}  // namespace

class ChatManager : public GroupsFixture {
 protected:
  ChatManager() { manager->addDelegate(listener); }
  ~ChatManager() override { manager->removeDelegate(); }
  std::shared_ptr<ZQVChatManager> manager = ZQVChatManager::sharedInstance();
  std::shared_ptr<Listener> listener = std::make_shared<Listener>();
};

TEST_F(ChatManager, GroupsAreFoundByAnyOfTheirIds) {
  manager->setGroupInfo({group("3001", "7001"), group("3002")});
  EXPECT_EQ(listener->updates, 1);
  EXPECT_EQ(manager->getGroupWithGroupID("3002")->imGroupId, "im3002");
  EXPECT_EQ(manager->getGroupWithIMGroupID("im3001")->groupId, "3001");
  EXPECT_EQ(manager->getGroupWithClassID("7001")->groupId, "3001");
  // "30" starts both stored ids, so a null here shows that ids are compared whole.
  EXPECT_EQ(manager->getGroupWithGroupID("30"), nullptr);
  EXPECT_EQ(manager->getGroupWithClassID("7002"), nullptr);
  EXPECT_EQ(manager->ZQVAllGroupIDs(), (std::vector<std::string>{"3001", "3002"}));
  for (const auto& [type, isClass] : std::vector<std::pair<std::string, bool>>{{"1", true}, {"2", true}, {"9", false}, {"", false}}) {
    EXPECT_EQ(ZQVChatManager::isClassGroupWithGroupType(type), isClass) << type;
  }
  manager->setGroupInfo({});
  EXPECT_TRUE(manager->groupInfo().empty());
  EXPECT_EQ(listener->updates, 2);
}

TEST_F(ChatManager, UpdatesAndRemovalsFollowTheStoredGroups) {
  EXPECT_FALSE(manager->updateGroupWithGroup(group("3001")));  // no groups yet: nothing inserted
  EXPECT_TRUE(manager->groupInfo().empty());
  EXPECT_TRUE(manager->removeGroupWithGroup(group("3001")));   // nothing to remove from
  EXPECT_EQ(listener->updates, 0);

  manager->setGroupInfo({group("3001"), group("3002")});
  // A new object with the same groupId: the stored group is found by id, not by pointer.
  auto renamed = group("3002");
  renamed->groupName = "新名字";
  EXPECT_TRUE(manager->updateGroupWithGroup(renamed));
  EXPECT_EQ(manager->getGroupWithGroupID("3002")->groupName, "新名字");
  EXPECT_FALSE(manager->updateGroupWithGroup(nullptr));

  // Restarted so that the counts below come from removals alone.
  listener->updates = 0;
  // With groups stored, an unknown id fails but still tells the delegate; on the empty list above,
  // removal succeeded silently.
  EXPECT_FALSE(manager->removeGroupWithGroup(group("3999")));
  EXPECT_EQ(listener->updates, 1);
  EXPECT_EQ(manager->groupInfo().size(), 2u);
  EXPECT_FALSE(manager->removeGroupWithGroup(std::shared_ptr<ZQVChatGroupModel>()));
  EXPECT_TRUE(manager->removeGroupWithGroupID("3001"));
  EXPECT_TRUE(manager->removeGroupWithGroup(group("3002")));
  EXPECT_TRUE(manager->groupInfo().empty());
  // Unknown id, 3001 and 3002 make three; the null group added nothing.
  EXPECT_EQ(listener->updates, 3);

  manager->removeDelegate();
  manager->setGroupInfo({group("3003")});
  EXPECT_EQ(listener->updates, 3);
}

TEST(ChatManagerApplyType, TheFriendRequestStateIsReadAsANumber) {
  // Leading zeros and trailing blanks are tolerated ("04" gives 4, "2 " gives 2); what is no
  // number from 1 to 6 gives 7.
  const std::pair<std::string, int> cases[] = {
      {"1", 1}, {"6", 6}, {"04", 4}, {"2 ", 2}, {"0", 7}, {"7", 7}, {"9", 7}, {"", 7}, {"x", 7}, {"-3", 7}};
  for (const auto& [state, type] : cases) {
    ZQVChatPersonModel person;
    person.addStatus = state;
    EXPECT_EQ(ZQVChatManager::applyTypeWithPerson(person), type) << '"' << state << '"';
  }
}
